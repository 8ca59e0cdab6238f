// TRichEdit: the framework's editor over the rich-text control.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/base/Files.h"
#include "platform/framework/RichEdit.h"
#include "platform/graphics/Gdi.h"
#include "platform/richedit/RichEdit.h"
#include "tests/platform/framework/FrameworkTestSupport.h"

namespace {

using namespace fwtest;
using namespace win;

class RichEditTest : public FrameworkTest {
 protected:
  TRichEdit* MakeEditor() {
    TForm* form = NewComponent<TForm>(Application);
    form->SetBorderStyle(bsNone);
    form->SetBoundsRect(Bounds(50, 50, 400, 300));
    auto* edit = NewComponent<TRichEdit>(form);
    edit->SetParent(form);
    edit->SetAlign(alClient);
    edit->SetScrollBars(ssVertical);
    edit->SetWantTabs(true);
    form->Show();
    edit->SetFocus();
    Application->ProcessMessages();
    return edit;
  }
  std::string TempPath(const char* name) { return ::testing::TempDir() + name; }
};

// The editor's lines text and line count inside OnChange are those of the change just made.
TEST_F(RichEditTest, OnChangeSeesTheCurrentLines) {
  TRichEdit* edit = MakeEditor();
  std::vector<String> seen;
  edit->OnChange = [&](TObject*) { seen.push_back(IntToStr(edit->Lines()->Count()) + u":" + edit->Lines()->Text()); };
  int selections = 0;
  edit->OnSelectionChange = [&](TObject*) { ++selections; };
  backend->TypeText(u"ab\rc");
  Application->ProcessMessages();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[2], u"2:ab\r\n");  // the empty last line is left out
  EXPECT_EQ(seen[3], u"2:ab\r\nc\r\n");
  EXPECT_GE(selections, 4);
  EXPECT_EQ(edit->Text(), u"ab\r\nc");
  EXPECT_TRUE(edit->Modified());
}

// Attributes and paragraph formats reach the document; re-creating the window (as a skin going
// away does) keeps content, selection, formats, the modified flag and the undo history.
TEST_F(RichEditTest, RecreateWndKeepsEverything) {
  TRichEdit* edit = MakeEditor();
  backend->TypeText(u"Heading\rbody text");
  Application->ProcessMessages();
  edit->SetSelStart(0);
  edit->SetSelLength(7);
  edit->SelAttributes()->SetStyle(TFontStyles{fsBold});
  edit->SelAttributes()->SetSize(18);
  edit->Paragraph()->SetAlignment(taCenter);
  const HWND before = edit->Handle();
  edit->RecreateWnd();
  EXPECT_NE(edit->Handle(), before);
  EXPECT_EQ(edit->Text(), u"Heading\r\nbody text");
  EXPECT_EQ(edit->SelStart(), 0);
  EXPECT_EQ(edit->SelLength(), 7);
  EXPECT_EQ(edit->SelText(), u"Heading");
  EXPECT_TRUE(edit->SelAttributes()->Style().Contains(fsBold));
  EXPECT_EQ(edit->SelAttributes()->Size(), 18);
  EXPECT_EQ(edit->Paragraph()->Alignment(), taCenter);
  EXPECT_TRUE(edit->Modified());
  EXPECT_EQ(edit->Lines()->Count(), 2);
  edit->Undo();  // the alignment
  EXPECT_EQ(edit->Paragraph()->Alignment(), taLeftJustify);
  // The new window edits the same document.
  edit->SetSelStart(edit->Text().size());
  backend->TypeText(u"!");
  Application->ProcessMessages();
  EXPECT_EQ(edit->Text(), u"Heading\r\nbody text!");
}

TEST_F(RichEditTest, FilesLoadAsRtfThenPlainTextAndSaveAsRtf) {
  TRichEdit* edit = MakeEditor();
  const std::string rtfPath = TempPath("richedit_in.rtf"), textPath = TempPath("richedit_in.txt");
  std::ofstream(rtfPath) << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 one \\b two\\b0\\par three}";
  std::ofstream(textPath) << "{ not rtf\nsecond line";
  edit->Lines()->LoadFromFile(Utf8ToString(rtfPath));
  EXPECT_EQ(edit->Text(), u"one two\r\nthree");
  EXPECT_FALSE(edit->Modified());
  edit->SetSelStart(4);
  edit->SetSelLength(3);
  EXPECT_TRUE(edit->SelAttributes()->Style().Contains(fsBold));
  EXPECT_EQ(edit->SelAttributes()->Size(), 12);
  EXPECT_EQ(edit->FindText(u"THREE", 0, 100, {}), 8);
  EXPECT_EQ(edit->FindText(u"THREE", 0, 100, {stMatchCase}), -1);

  const std::string savedPath = TempPath("richedit_out.rtf");
  edit->Lines()->SaveToFile(Utf8ToString(savedPath));
  // A file opened while the view shows the end of a long text shows from its start.
  String many;
  for (int i = 0; i < 200; ++i) many += u"line\r\n";
  edit->SetText(many);
  edit->SetSelStart(int(many.size()) / 2);
  ASSERT_GT(SendMessageW(edit->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0), 50);
  edit->Lines()->LoadFromFile(Utf8ToString(textPath));
  EXPECT_EQ(edit->Text(), u"{ not rtf\r\nsecond line");
  EXPECT_EQ(SendMessageW(edit->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  edit->Lines()->LoadFromFile(Utf8ToString(savedPath));
  EXPECT_EQ(edit->Text(), u"one two\r\nthree");
  edit->SetSelStart(4);
  edit->SetSelLength(3);
  EXPECT_TRUE(edit->SelAttributes()->Style().Contains(fsBold));
  // A file that is not there changes nothing.
  EXPECT_THROW(edit->Lines()->LoadFromFile(u"/nonexistent/file.rtf"), EFOpenError);
  EXPECT_EQ(edit->Text(), u"one two\r\nthree");
  for (const std::string& p : {rtfPath, textPath, savedPath}) std::remove(p.c_str());
}

// The live word count: the words of the lines text, from the line table. A word the window cuts
// at its edge is two words there, as in the lines text; the separators outlive the window.
TEST_F(RichEditTest, WordCountIsThatOfTheLinesText) {
  TRichEdit* edit = MakeEditor();
  edit->SetWordSeparators(u" ,.");
  const auto countOfText = [](StringView text) {
    int words = 0;
    bool inWord = false;
    for (char16_t c : text) {
      const bool separator = c == u' ' || c == u',' || c == u'.' || c == u'\r' || c == u'\n';
      words += !separator && !inWord ? 1 : 0;
      inWord = !separator;
    }
    return words;
  };
  edit->SetText(u"One, two. Three\r\n\r\n" + String(200, u'x') + u" end");
  EXPECT_GT(edit->Lines()->Count(), 4);  // the long word is cut by the window's edge
  EXPECT_EQ(edit->Lines()->WordCount(), countOfText(edit->Lines()->Text()));
  EXPECT_GT(edit->Lines()->WordCount(), 5);
  edit->RecreateWnd();
  EXPECT_EQ(edit->Lines()->WordCount(), countOfText(edit->Lines()->Text()));
  // Unwrapped, each paragraph is one line (and the long word one word).
  edit->SetWordWrap(false);
  EXPECT_EQ(edit->Lines()->Count(), 3);
  EXPECT_EQ(edit->Lines()->WordCount(), countOfText(edit->Lines()->Text()));
  edit->SetWordWrap(true);
  int seen = -1;
  edit->OnChange = [&](TObject*) { seen = edit->Lines()->WordCount(); };
  edit->SetSelStart(0);
  backend->TypeText(u"Zero ");
  Application->ProcessMessages();
  EXPECT_EQ(seen, countOfText(edit->Lines()->Text()));
  // Without a window the lines are the paragraphs.
  TRichEdit alone(nullptr);
  alone.SetWordSeparators(u" ");
  alone.SetText(u"a b\r\nc");
  EXPECT_EQ(alone.Lines()->WordCount(), 3);
}

// Between Lines' BeginUpdate and EndUpdate nothing is painted and no change is announced, even
// while messages run; the end brings one repaint and one change notice.
TEST_F(RichEditTest, BeginAndEndUpdateGiveOneRepaint) {
  TRichEdit* edit = MakeEditor();
  edit->SetText(u"abcdefgh");
  Application->ProcessMessages();
  int paints = 0, changes = 0;
  const WNDPROC old = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(edit->Handle(), GWLP_WNDPROC));
  ScopedWndProc counting([&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_PAINT) ++paints;
    return CallWindowProcW(old, w, m, wp, lp);
  });
  SetWindowLongPtrW(edit->Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(counting.Get()));
  edit->OnChange = [&](TObject*) { ++changes; };
  edit->Lines()->BeginUpdate();
  for (int i = 0; i < 8; ++i) {  // as Change Case does: one character at a time, without undo
    edit->SetSelStart(i);
    edit->SetSelLength(1);
    const String upper(1, char16_t(u'A' + i));
    SendMessageW(edit->Handle(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(upper.c_str()));
    Application->ProcessMessages();
  }
  EXPECT_EQ(paints, 0);
  EXPECT_EQ(changes, 0);
  edit->Lines()->EndUpdate();
  Application->ProcessMessages();
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(edit->Text(), u"ABCDEFGH");
  SetWindowLongPtrW(edit->Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
}

// An empty editor's line (and caret) takes a new font or default format at once.
TEST_F(RichEditTest, EmptyEditorTakesItsFontAtOnce) {
  TRichEdit* edit = MakeEditor();
  const auto lineHeight = [&] { return RichEditLayout(edit->Handle())->Line({0, 0}).Height; };
  const int before = lineHeight();
  edit->Font()->SetSize(36);
  EXPECT_GT(lineHeight(), 2 * before);
  edit->DefAttributes()->SetSize(8);
  EXPECT_LE(lineHeight(), before);
}

// A print job's pages: the whole document over the printable area, a page at a time, and a line
// taller than a page on a page of its own, so that the job ends.
TEST_F(RichEditTest, PrintPagesFillPageAfterPage) {
  TRichEdit* edit = MakeEditor();
  String text;
  for (int i = 0; i < 60; ++i) text += u"line " + IntToStr(i) + u"\r\n";
  edit->SetText(text);
  HDC printer = CreateCompatibleDC(nullptr);
  ASSERT_TRUE(SetDeviceResolution(printer, 300));
  HBITMAP page = CreateCompatibleBitmap(printer, 300, 300);
  HGDIOBJ old = SelectObject(printer, page);
  const RECT area{30, 30, 270, 270};  // 0.8 inch square
  int newPages = 0, inkedPages = 0;
  const auto inked = [&] {
    const Bitmap* pixels = LookupBitmap(page);
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 300; ++x)
        if (pixels->Pixel32(x, y).r < 128) return true;
    return false;
  };
  RECT all{0, 0, 300, 300};
  FillSolidRect(printer, &all, RGB(255, 255, 255));
  const int pages = edit->PrintPages(printer, area, [&] {
    inkedPages += inked() ? 1 : 0;
    ++newPages;
    FillSolidRect(printer, &all, RGB(255, 255, 255));
  });
  inkedPages += inked() ? 1 : 0;
  EXPECT_GT(pages, 3);  // ten-point lines, about 40 pixels each at 300 dpi: six a page
  EXPECT_LT(pages, 20);
  EXPECT_EQ(newPages, pages - 1);
  EXPECT_EQ(inkedPages, pages);

  edit->SetSelStart(0);
  edit->SetSelLength(4);
  edit->SelAttributes()->SetSize(300);  // far taller than the page
  const int withTall = edit->PrintPages(printer, area, nullptr);
  EXPECT_GE(withTall, pages);
  EXPECT_LT(withTall, pages + 10);
  SelectObject(printer, old);
  DeleteObject(page);
  DeleteDC(printer);
}

TEST_F(RichEditTest, ContextPopupEventCanTakeTheRightClick) {
  TRichEdit* edit = MakeEditor();
  POINT at{-1, -1};
  edit->OnContextPopup = [&](TObject*, POINT p, bool& handled) {
    at = p;
    handled = true;
  };
  backend->Click(POINT{50 + 30, 50 + 20}, MouseButton::Right);
  Application->ProcessMessages();
  EXPECT_EQ(at.x, 30 - 2);  // client coordinates, inside the two-pixel sunken edge
  EXPECT_EQ(at.y, 20 - 2);
}

}  // namespace
