// The control under a person's keyboard and mouse, through the headless backend's scripted input.

#include "tests/platform/richedit/RichEditTestSupport.h"

namespace richtest {
namespace {

TEST_F(RichEditTest, TypingTabsAndEnterPlaceTheCaretBetweenGlyphs) {
  HWND h = Make(300, 200);
  const int w = UseMonospace(h);
  Type(u"ab\tc\rxyz");
  EXPECT_EQ(Text(h), u"ab\tc\r\nxyz");
  EXPECT_EQ(Sel(h).cpMin, 8);
  // A tab reaches the next half-inch stop (48 pixels at 96 dpi), the text starts one pixel in.
  EXPECT_EQ(PosOf(h, 3).x, 1 + 48);
  EXPECT_EQ(PosOf(h, 4).x, 1 + 48 + w);
  const POINT secondLine = PosOf(h, 5);
  EXPECT_EQ(secondLine.x, 1);
  EXPECT_GT(secondLine.y, 0);
  EXPECT_EQ(PosOf(h, 8).x, 1 + 3 * w);
  EXPECT_EQ(PosOf(h, 8).y, secondLine.y);
}

TEST_F(RichEditTest, KeyboardSelectionExtendsFromTheAnchor) {
  HWND h = Make(400, 200);
  UseMonospace(h);
  Type(u"one two three\rfour five");
  struct Step {
    uint32_t vk;
    bool shift, control;
    LONG from, to;
  };
  const Step steps[] = {
      {VK_HOME, false, true, 0, 0},
      {VK_RIGHT, true, true, 0, 4},      // Shift+Ctrl+Right: the word and its blank
      {VK_RIGHT, true, true, 0, 8},
      {VK_END, true, false, 0, 13},      // to the end of the line, before the break
      {VK_DOWN, true, false, 0, 23},     // the next line is shorter: its end
      {VK_LEFT, true, true, 0, 19},      // back to the word start
      {VK_LEFT, false, false, 0, 0},     // collapses to the selection's start
      {VK_END, true, true, 0, 23},       // Shift+Ctrl+End
      {VK_UP, true, false, 0, 9},        // up keeps the column
      {VK_RIGHT, false, false, 9, 9},    // collapses to the end
      {'A', false, true, 0, 23},         // Ctrl+A
  };
  for (const Step& s : steps) {
    Key(s.vk, s.shift, s.control);
    const CHARRANGE r = Sel(h);
    EXPECT_EQ(r.cpMin, s.from) << s.vk;
    EXPECT_EQ(r.cpMax, s.to) << s.vk;
  }
  // Each change of selection was announced with the new range.
  ASSERT_FALSE(Notifications().empty());
  EXPECT_EQ(Notifications().back().code, UINT(EN_SELCHANGE));
  EXPECT_EQ(Notifications().back().range.cpMax, 23);
}

TEST_F(RichEditTest, DeletingByCharacterAndWord) {
  HWND h = Make(400, 200);
  Type(u"alpha beta gamma");
  Key(VK_BACK, false, true);  // Ctrl+Backspace: the word before the caret
  EXPECT_EQ(Text(h), u"alpha beta ");
  Key(VK_HOME, false, true);
  Key(VK_DELETE, false, true);  // Ctrl+Delete: the word and its blank
  EXPECT_EQ(Text(h), u"beta ");
  Key(VK_DELETE);
  Key(VK_END);
  Key(VK_BACK);
  EXPECT_EQ(Text(h), u"eta");
}

TEST_F(RichEditTest, OverwriteModeReplacesTheNextCharacterButNotABreak) {
  HWND h = Make(400, 200);
  Type(u"abc\rdef");
  Key(VK_HOME, false, true);
  Key(VK_INSERT);
  Type(u"XYZW");
  EXPECT_EQ(Text(h), u"XYZW\r\ndef");
  Key(VK_INSERT);
  Type(u"!");
  EXPECT_EQ(Text(h), u"XYZW!\r\ndef");
}

TEST_F(RichEditTest, OwnerShortcutsAreNotActedOn) {
  HWND h = Make(400, 200);
  Type(u"text");
  Key('A', false, true);
  for (uint32_t vk : {uint32_t('B'), uint32_t('I'), uint32_t('U'), uint32_t('L'), uint32_t('E'), uint32_t('R'),
                      uint32_t('1'), uint32_t('2'), uint32_t('5')})
    Key(vk, false, true);
  EXPECT_EQ(Text(h), u"text");
  CHARFORMATW cf;
  SendMessageW(h, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  EXPECT_EQ(cf.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE), 0u);
  PARAFORMAT2 pf;
  SendMessageW(h, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
  EXPECT_EQ(pf.wAlignment, PFA_LEFT);
}

TEST_F(RichEditTest, UndoAndRedoThroughKeys) {
  HWND h = Make(400, 200);
  Type(u"hello world");
  Key('Z', false, true);
  EXPECT_EQ(Text(h), u"hello ");
  Key('Z', false, true);
  EXPECT_EQ(Text(h), u"");
  EXPECT_EQ(SendMessageW(h, EM_CANUNDO, 0, 0), FALSE);
  Key('Y', false, true);
  EXPECT_EQ(Text(h), u"hello ");
  Key('Z', true, true);  // Ctrl+Shift+Z redoes too
  EXPECT_EQ(Text(h), u"hello world");
  EXPECT_EQ(Sel(h).cpMin, 11);
}

TEST_F(RichEditTest, LinesAreCurrentInsideTheChangeNotification) {
  HWND h = Make(200, 200, ES_MULTILINE);
  const int w = UseMonospace(h);
  SetWindowPos(h, nullptr, 0, 0, 2 + 10 * w, 200, SWP_NOMOVE | SWP_NOZORDER);
  std::vector<std::pair<LRESULT, String>> seen;
  OnParentChange() = [&] {
    const LRESULT count = SendMessageW(h, EM_GETLINECOUNT, 0, 0);
    WCHAR buffer[32] = {32};
    const LRESULT n = SendMessageW(h, EM_GETLINE, count - 1, reinterpret_cast<LPARAM>(buffer));
    seen.emplace_back(count, String(buffer, size_t(n)));
  };
  Type(u"aaaa bbbb cc");
  ASSERT_EQ(seen.size(), 12u);
  EXPECT_EQ(seen[9], (std::pair<LRESULT, String>(1, u"aaaa bbbb ")));
  EXPECT_EQ(seen[10], (std::pair<LRESULT, String>(2, u"c")));
  Key(VK_RETURN);
  EXPECT_EQ(seen.back(), (std::pair<LRESULT, String>(3, u"")));
}

TEST_F(RichEditTest, MouseClicksAndDragsSelect) {
  HWND h = Make(400, 200);
  const int w = UseMonospace(h);
  Type(u"first second third\rnext paragraph");
  const auto at = [&](int column, int line) {
    const POINT p = PosOf(h, int(SendMessageW(h, EM_LINEINDEX, line, 0)));
    return POINT{10 + p.x + column * w + 1, 10 + p.y + 3};  // the control's client is at (10, 10)
  };
  backend->Click(at(3, 0));
  Settle();
  EXPECT_EQ(Sel(h).cpMin, 3);
  EXPECT_EQ(Sel(h).cpMax, 3);
  // Shift+click extends from the caret.
  backend->KeyDown(VK_SHIFT);
  backend->Click(at(8, 0));
  backend->KeyUp(VK_SHIFT);
  Settle();
  EXPECT_EQ(Sel(h).cpMin, 3);
  EXPECT_EQ(Sel(h).cpMax, 8);
  // A drag selects from where the button went down to where it is.
  backend->MoveTo(at(1, 0));
  backend->Press();
  backend->MoveTo(at(4, 1));
  backend->Release();
  Settle();
  EXPECT_EQ(Sel(h).cpMin, 1);
  EXPECT_EQ(Sel(h).cpMax, 19 + 4);
  // A double click takes the word and its blank, a third click the paragraph with its break.
  backend->DoubleClick(at(8, 0));
  Settle();
  EXPECT_EQ(Sel(h).cpMin, 6);
  EXPECT_EQ(Sel(h).cpMax, 13);
  backend->Click(at(8, 0));
  Settle();
  EXPECT_EQ(Sel(h).cpMin, 0);
  EXPECT_EQ(Sel(h).cpMax, 19);
}

// A drag that leaves the window below keeps scrolling and selecting while the button is held.
TEST_F(RichEditTest, DragBelowTheWindowScrollsOn) {
  HWND h = Make(300, 100);
  String text;
  for (int i = 0; i < 100; ++i) text += u"line " + IntToStr(i) + u"\r\n";
  SendMessageW(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  backend->MoveTo(POINT{11, 15});  // before the first character
  backend->Press();
  backend->MoveTo(POINT{30, 150});  // 40 pixels below the control
  Settle();
  const LRESULT first = SendMessageW(h, EM_GETFIRSTVISIBLELINE, 0, 0);
  for (int i = 0; i < 20; ++i) {
    backend->VClock().Advance(50);
    Settle();
  }
  const LRESULT later = SendMessageW(h, EM_GETFIRSTVISIBLELINE, 0, 0);
  EXPECT_GE(later, first + 10);
  backend->Release();
  Settle();
  backend->VClock().Advance(500);
  Settle();
  EXPECT_EQ(SendMessageW(h, EM_GETFIRSTVISIBLELINE, 0, 0), later);  // stops with the button
  EXPECT_EQ(Sel(h).cpMin, 0);
  EXPECT_GT(Sel(h).cpMax, SendMessageW(h, EM_LINEINDEX, later, 0));
}

// What the user selects becomes the primary selection; the middle button pastes it (or another
// program's) where it goes down, and a click that empties the selection gives it up.
TEST_F(RichEditTest, MiddleButtonPastesThePrimarySelection) {
  HWND h = Make(400, 200);
  const int w = UseMonospace(h);
  Type(u"alpha beta\rgamma");
  const auto at = [&](int column, int line) {
    const POINT p = PosOf(h, int(SendMessageW(h, EM_LINEINDEX, line, 0)));
    return POINT{10 + p.x + column * w + 1, 10 + p.y + 3};
  };
  const auto primaryText = [&] { return backend->GetPrimarySelection().text.value_or(u"(none)"); };
  EXPECT_EQ(primaryText(), u"(none)");
  backend->MoveTo(at(6, 0));
  backend->Press();
  backend->MoveTo(at(2, 1));
  backend->Release();
  Settle();
  EXPECT_EQ(primaryText(), u"beta\nga");  // lines break with LF on the desktop
  EXPECT_TRUE(backend->GetPrimarySelection().rtf.has_value());
  backend->Click(at(5, 1), MouseButton::Middle);
  Settle();
  EXPECT_EQ(Text(h), u"alpha beta\r\ngammabeta\r\nga");
  EXPECT_EQ(Sel(h).cpMin, 23);
  EXPECT_EQ(Sel(h).cpMax, 23);
  EXPECT_EQ(primaryText(), u"(none)");  // the paste left nothing selected

  // Another program's selection pastes the same way; a read-only control only beeps.
  backend->SetPrimarySelection([] {
    ClipboardData data;
    data.text = u"far\naway ";
    return data;
  });
  backend->Click(at(0, 0), MouseButton::Middle);
  Settle();
  EXPECT_EQ(Text(h), u"far\r\naway alpha beta\r\ngammabeta\r\nga");
  SendMessageW(h, EM_SETREADONLY, TRUE, 0);
  const int beeps = backend->BeepCount();
  backend->Click(at(0, 0), MouseButton::Middle);
  Settle();
  EXPECT_EQ(backend->BeepCount(), beeps + 1);
  EXPECT_EQ(Text(h), u"far\r\naway alpha beta\r\ngammabeta\r\nga");

  // Selecting by keys offers the selection too; the window going away gives it up.
  Key(VK_END, true, false);
  EXPECT_EQ(primaryText(), u"alpha beta");
  DestroyWindow(h);
  EXPECT_EQ(primaryText(), u"(none)");
}

TEST_F(RichEditTest, RightClickAsksForTheContextMenu) {
  HWND h = Make(400, 200);
  int menus = 0;
  POINT where{};
  const WNDPROC old = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(h, GWLP_WNDPROC));
  ScopedWndProc counting([&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_CONTEXTMENU) {
      ++menus;
      where = POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      return 0;
    }
    return CallWindowProcW(old, w, m, wp, lp);
  });
  SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(counting.Get()));
  backend->Click(POINT{60, 40}, MouseButton::Right);
  Settle();
  SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
  EXPECT_EQ(menus, 1);
  EXPECT_EQ(where.x, 60);
  EXPECT_EQ(where.y, 40);
}

}  // namespace
}  // namespace richtest

namespace richtest {
namespace {

TEST_F(RichEditTest, CaretFollowsTypingAndHidesWithoutTheFocus) {
  HWND h = Make(300, 200);
  const int w = UseMonospace(h);
  Type(u"abc\rde");
  POINT caret{};
  ASSERT_TRUE(GetCaretPos(&caret));
  EXPECT_EQ(caret.x, 1 + 2 * w);
  EXPECT_EQ(caret.y, PosOf(h, 4).y);
  Key(VK_HOME, false, true);
  GetCaretPos(&caret);
  EXPECT_EQ(caret.x, 1);
  EXPECT_EQ(caret.y, 0);
  SetFocus(parent);
  Settle();
  EXPECT_FALSE(GetCaretPos(&caret));
}

// An empty control's one line is as high as its default font, and so is the caret on it, also
// when the font changes while the caret shows.
TEST_F(RichEditTest, EmptyControlsCaretIsAsHighAsTheDefaultFont) {
  HWND h = Make(300, 200);
  const auto caretHeight = [&] {
    UpdateWindow(h);
    const Bitmap shot = backend->Screenshot();
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    int height = 0;
    for (int y = 10; y < 210; ++y) height += shot.Pixel32(10 + 1, y).r != GetRValue(window) ? 1 : 0;
    return height;
  };
  const int small = caretHeight();
  CHARFORMATW cf;
  cf.dwMask = CFM_SIZE;
  cf.yHeight = 36 * 20;
  SendMessageW(h, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf));
  const int large = caretHeight();
  EXPECT_GT(small, 8);
  EXPECT_GT(large, 3 * small);
  Type(u"x\r");
  EXPECT_EQ(PosOf(h, 2).y, large);  // the typed line took the same font
}

// Bold, a colour and a size survive copy and paste; the clipboard also holds the plain text.
TEST_F(RichEditTest, CopyAndPasteKeepFormats) {
  HWND h = Make(400, 200);
  Type(u"plain bold red");
  SetSel(h, 6, 14);
  CHARFORMATW cf;
  cf.dwMask = CFM_BOLD | CFM_COLOR | CFM_SIZE;
  cf.dwEffects = CFE_BOLD;
  cf.crTextColor = RGB(200, 0, 0);
  cf.yHeight = 14 * 20;
  SendMessageW(h, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  Key('C', false, true);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(RegisterClipboardFormatW(u"Rich Text Format")));
  Key(VK_END, false, true);
  Type(u"\r");
  Key('V', false, true);
  EXPECT_EQ(Text(h), u"plain bold red\r\nbold red");
  SetSel(h, 16, 19);
  CHARFORMATW pasted;
  SendMessageW(h, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&pasted));
  EXPECT_TRUE(pasted.dwEffects & CFE_BOLD);
  EXPECT_EQ(pasted.crTextColor, RGB(200, 0, 0));
  EXPECT_EQ(pasted.yHeight, 14 * 20);
  // Cut takes the text away and pastes it back; Shift+Insert pastes, Ctrl+Insert copies.
  SetSel(h, 0, 6);
  Key(VK_DELETE, true, false);
  EXPECT_EQ(Text(h), u"bold red\r\nbold red");
  Key(VK_INSERT, true, false);
  EXPECT_EQ(Text(h), u"plain bold red\r\nbold red");
}

TEST_F(RichEditTest, PastesPlainTextFromOtherPrograms) {
  HWND h = Make(400, 200);
  ClipboardData data;
  data.text = u"line one\nline two";
  backend->SetClipboard(data);
  Key('V', false, true);
  EXPECT_EQ(Text(h), u"line one\r\nline two");
  EXPECT_EQ(Sel(h).cpMin, 17);
}

}  // namespace
}  // namespace richtest
