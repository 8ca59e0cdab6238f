// The control as a person sees it: layout into display lines, painting, caret places, scrolling.

#include <fstream>

#include "platform/graphics/ImageCodecs.h"
#include "platform/graphics/Text.h"
#include "platform/windows/Metrics.h"
#include "platform/richedit/RtfReader.h"
#include "tests/platform/richedit/RichEditTestSupport.h"

namespace richtest {
namespace {

DWORD ReadString(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb) {
  auto* source = reinterpret_cast<std::string*>(cookie);
  const size_t n = std::min(source->size(), size_t(cb));
  std::copy_n(source->data(), n, buffer);
  source->erase(0, n);
  *pcb = LONG(n);
  return 0;
}

void StreamRtf(HWND h, std::string rtf) {
  EDITSTREAM stream;
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(&rtf);
  stream.pfnCallback = &ReadString;
  SendMessageW(h, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
}

const char* kFormatted =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}"
    "{\\colortbl;\\red200\\green0\\blue0;\\red0\\green120\\blue0;}"
    "\\f0\\fs20 Plain text, \\b bold\\b0 , \\i italic\\i0 , \\ul underlined\\ul0 , "
    "\\cf1 red\\cf0  and \\cf2 green\\cf0  words.\\par "
    "\\qc\\fs36 A centred heading\\par "
    "\\qr\\fs20 Right-aligned line\\par "
    "\\ql{\\*\\pn\\pnlvlblt\\pnf0{\\pntxtb\\'b7}}\\fi-360\\li360 First bullet\\par "
    "{\\*\\pn\\pnlvlblt\\pnf0{\\pntxtb\\'b7}}\\fi-360\\li360 Second bullet that is long enough to wrap onto "
    "a second line inside the control\\par "
    "\\pard\\f1\\fs28 Serif text at fourteen points\\par}";

TEST_F(RichEditTest, FormattedDocumentShowsItsFormatsAndSelection) {
  HWND h = Make(400, 260);
  StreamRtf(h, kFormatted);
  SetSel(h, 18, 40);
  UpdateWindow(h);
  Settle();
  const Bitmap shot = backend->Screenshot();
  const std::vector<uint8_t> png = EncodePng(shot);
  std::ofstream(std::string(QUILLET_BINARY_DIR) + "/richedit_formatted.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));

  // The selection is drawn in the highlight colour where its characters are.
  const POINT inSel = PosOf(h, 25);
  const Bgra highlight = backend->ScreenPixel(10 + inSel.x + 1, 10 + inSel.y + 1);
  const COLORREF hl = GetSysColor(COLOR_HIGHLIGHT);
  EXPECT_EQ(highlight, (Bgra{GetBValue(hl), GetGValue(hl), GetRValue(hl), 255}));
  // The centred heading's first character sits right of the middle's left half, the right-aligned
  // line ends at the right edge.
  const int heading = int(SendMessageW(h, EM_LINEINDEX, 1, 0));
  EXPECT_GT(PosOf(h, heading).x, 60);
  const int right = int(SendMessageW(h, EM_LINEINDEX, 2, 0));
  const int rightLength = int(SendMessageW(h, EM_LINELENGTH, right, 0));
  EXPECT_NEAR(PosOf(h, right + rightLength).x, 400 - 1, 1);  // no scroll bar: everything fits
  // Bullets indent their text; the wrapped bullet line starts where its text does.
  const int bullet2 = int(SendMessageW(h, EM_LINEINDEX, 4, 0));
  EXPECT_EQ(PosOf(h, bullet2).x, PosOf(h, int(SendMessageW(h, EM_LINEINDEX, 5, 0))).x);
  EXPECT_GT(PosOf(h, bullet2).x, 15);
}

// The window draws characters from pictures it keeps of each one; printing draws the text
// through the text engine line by line. At the screen's resolution both give the same pixels,
// also where a combining mark joins the character before it.
TEST_F(RichEditTest, KeptCharacterPicturesPaintWhatTheTextEngineDraws) {
  HWND h = Make(400, 300, ES_MULTILINE);
  StreamRtf(h, std::string(kFormatted).substr(0, std::string(kFormatted).size() - 1) +
                   "\\pard\\f0\\fs22 Gr\\u252?\\u223?e \\u937?\\u956?\\u941?\\u947?\\u945? "
                   "\\u1046?\\u1078? e\\u769?t\\u8364?\\par}");
  RECT client{};
  GetClientRect(h, &client);
  const auto picture = [&](const std::function<void(HDC)>& paint) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
    HGDIOBJ old = SelectObject(dc, bitmap);
    FillSolidRect(dc, &client, GetSysColor(COLOR_WINDOW));
    paint(dc);
    Bitmap pixels = *LookupBitmap(bitmap);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
  };
  const Bitmap window = picture([&](HDC dc) { SendMessageW(h, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT); });
  const Bitmap printed = picture([&](HDC dc) {
    FORMATRANGE range;
    range.hdc = range.hdcTarget = dc;
    range.rc = RECT{15, 0, (client.right - 1) * 15, client.bottom * 15};  // the text area, in twips
    range.rcPage = range.rc;
    range.chrg = CHARRANGE{0, -1};
    EXPECT_EQ(SendMessageW(h, EM_FORMATRANGE, TRUE, reinterpret_cast<LPARAM>(&range)),
              RichEditDocument(h)->Length())
        << "everything fits";
    SendMessageW(h, EM_FORMATRANGE, FALSE, 0);
  });
  // Where two characters' ink overlaps, the engine adds their coverage where the window blends
  // one over the other: a few levels apart.
  int inked = 0, different = 0;
  for (int y = 0; y < client.bottom; ++y)
    for (int x = 0; x < client.right; ++x) {
      const Bgra a = window.Pixel32(x, y), b = printed.Pixel32(x, y);
      inked += a.r < 128 ? 1 : 0;
      different += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 3 * 12 ? 1 : 0;
    }
  EXPECT_GT(inked, 2000);
  EXPECT_EQ(different, 0);

}

}  // namespace
}  // namespace richtest

namespace richtest {
namespace {

// Lines wrap after blanks, inside a word only when it is wider than the line, and always at
// breaks; positions at a wrapped line's end belong to the next line.
TEST_F(RichEditTest, WrapsIntoDisplayLines) {
  HWND h = Make(200, 200, ES_MULTILINE);
  const int w = UseMonospace(h);
  ASSERT_GT(w, 3);
  SetWindowPos(h, nullptr, 0, 0, 2 + 10 * w, 200, SWP_NOMOVE | SWP_NOZORDER);  // ten characters a line
  struct Case {
    const char16_t* text;
    std::vector<int> starts;
    std::vector<String> lines;
  };
  const Case cases[] = {
      {u"aaaa bbbb cccc", {0, 10}, {u"aaaa bbbb ", u"cccc"}},
      {u"abcdefghijklmno", {0, 10}, {u"abcdefghij", u"klmno"}},
      {u"aaaaaaaaaa bb", {0, 11}, {u"aaaaaaaaaa ", u"bb"}},
      {u"ab\r\ncd\r\n", {0, 3, 6}, {u"ab", u"cd", u""}},
      {u"a-b-c-d-eeeeee", {0, 8}, {u"a-b-c-d-", u"eeeeee"}},
      {u"", {0}, {u""}},
  };
  for (const Case& c : cases) {
    SendMessageW(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.text));
    SCOPED_TRACE(testing::Message() << String(c.text).size());
    ASSERT_EQ(SendMessageW(h, EM_GETLINECOUNT, 0, 0), LRESULT(c.starts.size()));
    for (size_t line = 0; line < c.starts.size(); ++line) {
      EXPECT_EQ(SendMessageW(h, EM_LINEINDEX, line, 0), c.starts[line]);
      EXPECT_EQ(SendMessageW(h, EM_LINEFROMCHAR, c.starts[line], 0), LRESULT(line));
      WCHAR buffer[64] = {64};
      const LRESULT n = SendMessageW(h, EM_GETLINE, line, reinterpret_cast<LPARAM>(buffer));
      EXPECT_EQ(String(buffer, size_t(n)), c.lines[line]);
      if (line > 0) {
        // The last position before a line start is on the line before it.
        EXPECT_EQ(SendMessageW(h, EM_LINEFROMCHAR, c.starts[line] - 1, 0), LRESULT(line - 1));
      }
    }
    EXPECT_EQ(SendMessageW(h, EM_LINEINDEX, c.starts.size(), 0), -1);
  }
  // Inside a word that was cut, positions follow the cut.
  SendMessageW(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"abcdefghijklmno"));
  EXPECT_EQ(SendMessageW(h, EM_LINEFROMCHAR, 12, 0), 1);
  EXPECT_EQ(PosOf(h, 12).x, PosOf(h, 2).x);
  // The same text in a wide control is one line.
  SetWindowPos(h, nullptr, 0, 0, 2 + 40 * w, 200, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(SendMessageW(h, EM_GETLINECOUNT, 0, 0), 1);
}

}  // namespace
}  // namespace richtest

namespace richtest {
namespace {

// A justified paragraph's lines end at the right edge, its last line and a line ended by a line
// break do not; the carets follow the widened blanks.
TEST_F(RichEditTest, JustifiedLinesReachTheRightEdgeExceptTheLast) {
  HWND h = Make(200, 200, ES_MULTILINE);
  const int w = UseMonospace(h);
  SetWindowPos(h, nullptr, 0, 0, 2 + 10 * w, 200, SWP_NOMOVE | SWP_NOZORDER);  // ten characters a line
  Replace(h, u"aa bb cc dd ee\u000Bff gg");
  PARAFORMAT2 pf;
  pf.dwMask = PFM_ALIGNMENT;
  pf.wAlignment = PFA_JUSTIFY;
  SendMessageW(h, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
  ASSERT_EQ(SendMessageW(h, EM_GETLINECOUNT, 0, 0), 3);  // "aa bb cc ", "dd ee", "ff gg"
  EXPECT_EQ(PosOf(h, 8).x, 1 + 10 * w);                  // after "cc": the edge
  EXPECT_EQ(PosOf(h, 3).x, 1 + 2 * w + (w + (10 - 8) * w / 2));  // "bb" moved by half the room
  EXPECT_EQ(PosOf(h, 14).x, 1 + 5 * w);                  // "dd ee" ends at a line break
  EXPECT_EQ(PosOf(h, 20).x, 1 + 5 * w);                  // the last line stays as it is
}

String NumberedLines(int count) {
  String text;
  for (int i = 0; i < count; ++i) text += u"line " + IntToStr(i) + u"\r\n";
  return text;
}

TEST_F(RichEditTest, ScrollsInPixelsThroughTheScrollBar) {
  HWND h = Make(300, 200);
  const String text = NumberedLines(6000);
  SendMessageW(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  const int lineHeight = PosOf(h, int(SendMessageW(h, EM_LINEINDEX, 1, 0))).y - PosOf(h, 0).y;
  ASSERT_GT(lineHeight, 5);

  SCROLLINFO si;
  si.fMask = SIF_ALL;
  ASSERT_EQ(SendMessageW(h, EM_GETLINECOUNT, 0, 0), 6001);  // lays everything out
  ASSERT_TRUE(GetScrollInfo(h, SB_VERT, &si));
  EXPECT_EQ(si.nMax + 1, 6001 * lineHeight);  // the empty last line counts
  RECT client{};
  GetClientRect(h, &client);
  EXPECT_EQ(si.nPage, UINT(client.Height()));

  // The skin's bars set the real position first and send a 16-bit copy.
  const int far = 70000;
  si.fMask = SIF_POS;
  si.nPos = far;
  SetScrollInfo(h, SB_VERT, &si, TRUE);
  SendMessageW(h, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0xFFFF), 0);
  EXPECT_EQ(PosOf(h, 0).y, -far);
  EXPECT_EQ(SendMessageW(h, EM_GETFIRSTVISIBLELINE, 0, 0), far / lineHeight);

  // The platform's own bar: dragging its thumb to the end of the track reaches the last page,
  // beyond what 16 bits hold.
  SendMessageW(h, WM_VSCROLL, SB_TOP, 0);
  RECT bar{};
  GetWindowRect(h, &bar);
  bar.left = bar.right - GetSystemMetrics(SM_CXVSCROLL);
  const int arrow = GetSystemMetrics(SM_CYVSCROLL);
  backend->MoveTo(POINT{(bar.left + bar.right) / 2, bar.top + arrow + 2});
  backend->Press();
  backend->MoveTo(POINT{(bar.left + bar.right) / 2, bar.top + client.Height() / 2});
  backend->MoveTo(POINT{(bar.left + bar.right) / 2, bar.bottom + 50});
  backend->Release();
  Settle();
  si.fMask = SIF_ALL;
  GetScrollInfo(h, SB_VERT, &si);
  EXPECT_EQ(si.nPos, si.nMax + 1 - int(si.nPage));
  EXPECT_EQ(PosOf(h, 0).y, -si.nPos);

  // A wheel notch moves three lines; a page leaves one line of the old page in view.
  SendMessageW(h, WM_VSCROLL, SB_TOP, 0);
  SendMessageW(h, WM_MOUSEWHEEL, MAKEWPARAM(0, uint16_t(-WHEEL_DELTA)), 0);
  EXPECT_EQ(PosOf(h, 0).y, -3 * lineHeight);
  SendMessageW(h, WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(PosOf(h, 0).y, -3 * lineHeight - (client.Height() - lineHeight));
  si.fMask = SIF_POS;
  GetScrollInfo(h, SB_VERT, &si);
  EXPECT_EQ(si.nPos, 3 * lineHeight + client.Height() - lineHeight);

  // Selecting brings the selection into view; EM_LINESCROLL moves by lines.
  SetSel(h, int(text.size()) - 12000, int(text.size()) - 12000);
  const POINT caret = PosOf(h, Sel(h).cpMin);
  EXPECT_GE(caret.y, 0);
  EXPECT_LT(caret.y + lineHeight, client.Height() + 1);
  SendMessageW(h, WM_VSCROLL, SB_TOP, 0);
  SendMessageW(h, EM_LINESCROLL, 0, 10);
  EXPECT_EQ(SendMessageW(h, EM_GETFIRSTVISIBLELINE, 0, 0), 10);
}

// Wrapping anew keeps the line the user was reading at the top of the view; line queries there
// need only the lines down to it. A document that gets shorter than the view scrolls back.
TEST_F(RichEditTest, ResizingAndShorteningKeepTheTextInView) {
  HWND h = Make(600, 200);
  String text;
  for (int i = 0; i < 400; ++i) text += u"paragraph " + IntToStr(i) + u" with words enough to wrap when narrow\r\n";
  SendMessageW(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  SendMessageW(h, EM_LINESCROLL, 0, 150);
  ASSERT_EQ(SendMessageW(h, EM_GETFIRSTVISIBLELINE, 0, 0), 150);
  EXPECT_FALSE(RichEditLayout(h)->Complete());
  const LRESULT top = SendMessageW(h, EM_LINEINDEX, 150, 0);
  SetWindowPos(h, nullptr, 0, 0, 150, 200, SWP_NOMOVE | SWP_NOZORDER);
  const LRESULT first = SendMessageW(h, EM_GETFIRSTVISIBLELINE, 0, 0);
  EXPECT_GT(first, 150);  // more lines above it now
  EXPECT_EQ(SendMessageW(h, EM_LINEINDEX, first, 0), top);
  EXPECT_EQ(PosOf(h, int(top)).y, 0);
  // An owner that shortens the document behind the window's back still finds the text in view.
  TRichDocument* document = RichEditDocument(h);
  document->SetSelection(0, document->Length());
  document->ReplaceSelection(u"short");
  EXPECT_EQ(PosOf(h, 0).y, 0);
}

// Without wrapping a paragraph is one line however long; the view follows the caret sideways,
// the horizontal bar spans the widest line, and clicks land where the text is shown.
TEST_F(RichEditTest, WithoutWrappingTheViewScrollsSideways) {
  HWND h = Make(200, 100, DWORD(WS_HSCROLL) | ES_AUTOHSCROLL | ES_MULTILINE);
  const int w = UseMonospace(h);
  Type(String(100, u'a') + u"Z");
  EXPECT_EQ(SendMessageW(h, EM_GETLINECOUNT, 0, 0), 1);
  RECT client{};
  GetClientRect(h, &client);
  POINT caret{};
  ASSERT_TRUE(GetCaretPos(&caret));
  EXPECT_GE(caret.x, 0);
  EXPECT_LT(caret.x, client.right);
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(h, SB_HORZ, &si));
  EXPECT_EQ(si.nMax + 1, 101 * w + 2);
  EXPECT_EQ(si.nPos, -PosOf(h, 0).x + 1);
  EXPECT_GT(si.nPos, 0);
  // A click on the last character shown selects before it, where it is drawn.
  const POINT z = PosOf(h, 100);
  backend->Click(POINT{10 + z.x + 1, 10 + z.y + 2});
  Settle();
  EXPECT_EQ(Sel(h).cpMin, 100);
  SendMessageW(h, WM_HSCROLL, SB_LEFT, 0);
  EXPECT_EQ(PosOf(h, 0).x, 1);
  SendMessageW(h, WM_HSCROLL, SB_PAGERIGHT, 0);
  EXPECT_EQ(PosOf(h, 0).x, 1 - (client.right - 2));
}

// Counts the paints a window receives, by subclassing it.
class PaintCounter {
 public:
  explicit PaintCounter(HWND h)
      : FWindow(h), FOld(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(h, GWLP_WNDPROC))),
        FProc([this](HWND w, UINT m, WPARAM wp, LPARAM lp) {
          if (m == WM_PAINT) ++Paints;
          return CallWindowProcW(FOld, w, m, wp, lp);
        }) {
    SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FProc.Get()));
  }
  ~PaintCounter() { SetWindowLongPtrW(FWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FOld)); }
  int Paints = 0;

 private:
  HWND FWindow;
  WNDPROC FOld;
  ScopedWndProc FProc;
};

TEST_F(RichEditTest, RedrawOffGivesOneRepaintAtTheEnd) {
  HWND h = Make(300, 200);
  Settle();
  PaintCounter counter(h);
  SendMessageW(h, WM_SETREDRAW, FALSE, 0);
  for (int i = 0; i < 5; ++i) {
    Replace(h, u"more text ");
    Settle();
  }
  EXPECT_EQ(counter.Paints, 0);
  SendMessageW(h, WM_SETREDRAW, TRUE, 0);
  Settle();
  EXPECT_EQ(counter.Paints, 1);
  EXPECT_EQ(Text(h), u"more text more text more text more text more text ");
}

// A document made and kept outside the window survives the window: content, selection, formats,
// modified flag and undo history are there when a new window takes it.
TEST_F(RichEditTest, RecreatedWindowKeepsTheDocument) {
  TRichDocument document;
  HWND h = Make(300, 200, DWORD(WS_VSCROLL) | ES_MULTILINE, &document);
  Type(u"keep me");
  SetSel(h, 0, 4);
  CHARFORMATW bold;
  bold.dwMask = CFM_BOLD;
  bold.dwEffects = CFE_BOLD;
  SendMessageW(h, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&bold));
  DestroyWindow(h);
  HWND again = Make(300, 200, DWORD(WS_VSCROLL) | ES_MULTILINE, &document);
  EXPECT_EQ(Text(again), u"keep me");
  EXPECT_EQ(Sel(again).cpMin, 0);
  EXPECT_EQ(Sel(again).cpMax, 4);
  EXPECT_EQ(SendMessageW(again, EM_GETMODIFY, 0, 0), TRUE);
  CHARFORMATW cf;
  SendMessageW(again, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  EXPECT_TRUE(cf.dwEffects & CFE_BOLD);
  SendMessageW(again, EM_UNDO, 0, 0);  // the bold
  SendMessageW(again, EM_UNDO, 0, 0);  // the last typed word
  EXPECT_EQ(Text(again), u"keep ");
  DestroyWindow(again);
}

}  // namespace
}  // namespace richtest

namespace richtest {
namespace {

// Pages for a 600-dpi device: whole lines per page, each call starting where the last stopped,
// and a line taller than the page still placed, so that printing always ends.
TEST_F(RichEditTest, FormatRangeBreaksPagesBetweenLines) {
  HWND h = Make(300, 200);
  UseMonospace(h);
  const String text = NumberedLines(40);
  SendMessageW(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  HDC printer = CreateCompatibleDC(nullptr);
  ASSERT_TRUE(SetDeviceResolution(printer, 600));
  HBITMAP page = CreateCompatibleBitmap(printer, 1200, 1200);
  HGDIOBJ old = SelectObject(printer, page);
  RECT all{0, 0, 1200, 1200};
  FillSolidRect(printer, &all, RGB(255, 255, 255));

  // The line height at 600 dpi, from the font the page uses (10 points = 83 pixels).
  HFONT font = CreateFontW(-83, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"DejaVu Sans Mono");
  HGDIOBJ oldFont = SelectObject(printer, font);
  TEXTMETRICW tm;
  GetTextMetricsW(printer, &tm);
  SelectObject(printer, oldFont);
  DeleteObject(font);
  const int perPage = 600 / tm.tmHeight;  // a one-inch page
  ASSERT_GT(perPage, 1);

  FORMATRANGE range;
  range.hdc = range.hdcTarget = printer;
  range.rcPage = RECT{0, 0, 2880, 2880};
  range.rc = RECT{720, 720, 2160, 2160};  // one inch square, half an inch in
  range.chrg = CHARRANGE{0, -1};
  const int length = int(SendMessageW(h, WM_GETTEXTLENGTH, 0, 0)) - 40;  // breaks count once
  std::vector<int> starts;
  while (range.chrg.cpMin < length && starts.size() < 100) {
    starts.push_back(range.chrg.cpMin);
    const bool first = starts.size() == 1;
    range.chrg.cpMin = LONG(SendMessageW(h, EM_FORMATRANGE, first, reinterpret_cast<LPARAM>(&range)));
  }
  ASSERT_EQ(starts.size(), size_t((41 + perPage - 1) / perPage));
  for (size_t i = 1; i < starts.size(); ++i)
    EXPECT_EQ(starts[i], int(SendMessageW(h, EM_LINEINDEX, i * size_t(perPage), 0))) << i;
  // Only the first page was drawn, inside its rectangle.
  const Bitmap* pixels = LookupBitmap(page);
  int inked = 0, outside = 0;
  for (int y = 0; y < 1200; ++y)
    for (int x = 0; x < 1200; ++x) {
      const uint8_t* p = pixels->Row(y) + x * 4;
      if (p[0] >= 128) continue;
      if (x >= 300 && x < 900 && y >= 300 && y < 900) ++inked;
      else ++outside;
    }
  EXPECT_GT(inked, 1000);
  EXPECT_EQ(outside, 0);
  SendMessageW(h, EM_FORMATRANGE, FALSE, 0);

  // One character far taller than the page gets a page of its own, and the next call goes on.
  SetSel(h, 7, 8);
  CHARFORMATW huge;
  huge.dwMask = CFM_SIZE;
  huge.yHeight = 200 * 20;  // 200 points: 1,667 pixels at 600 dpi
  SendMessageW(h, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&huge));
  range.chrg = CHARRANGE{0, -1};
  int pages = 0;
  LONG at = 0;
  while (at < length && pages < 100) {
    range.chrg.cpMin = at;
    const LONG next = LONG(SendMessageW(h, EM_FORMATRANGE, FALSE, reinterpret_cast<LPARAM>(&range)));
    ASSERT_GT(next, at);
    if (pages == 1) {
      EXPECT_EQ(next, 8) << "the tall character is a line of its own, wider and taller than the page";
    }
    at = next;
    ++pages;
  }
  SendMessageW(h, EM_FORMATRANGE, FALSE, 0);
  SelectObject(printer, old);
  DeleteObject(page);
  DeleteDC(printer);
}

TEST_F(RichEditTest, SelectionStaysVisibleWithoutTheFocusOnlyWhenAsked) {
  const COLORREF hl = GetSysColor(COLOR_HIGHLIGHT);
  const Bgra highlight{GetBValue(hl), GetGValue(hl), GetRValue(hl), 255};
  for (bool keep : {true, false}) {
    HWND h = Make(300, 100, ES_MULTILINE | (keep ? DWORD(ES_NOHIDESEL) : 0));
    Type(u"selected words");
    SetSel(h, 0, 8);
    SetFocus(parent);
    UpdateWindow(h);
    const POINT p = PosOf(h, 3);
    EXPECT_EQ(backend->ScreenPixel(10 + p.x, 10 + p.y + 1) == highlight, keep);
    DestroyWindow(h);
  }
}

// The background colour, and painting into a DC handed in with WM_PAINT or WM_PRINTCLIENT
// (as the skin does for its pictures of the control).
TEST_F(RichEditTest, PaintsItsBackgroundColourIntoAGivenDc) {
  HWND h = Make(200, 100);
  Type(u"MMMM");
  const COLORREF cream = RGB(250, 240, 200);
  EXPECT_EQ(COLORREF(SendMessageW(h, EM_SETBKGNDCOLOR, 0, LPARAM(cream))), GetSysColor(COLOR_WINDOW));
  const auto paintInto = [&](UINT msg) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 200, 100);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SendMessageW(h, msg, reinterpret_cast<WPARAM>(dc), msg == WM_PRINTCLIENT ? LPARAM(PRF_CLIENT) : 0);
    Bitmap pixels = *LookupBitmap(bitmap);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
  };
  for (UINT msg : {UINT(WM_PAINT), UINT(WM_PRINTCLIENT)}) {
    const Bitmap pixels = paintInto(msg);
    EXPECT_EQ(pixels.Pixel32(150, 80), (Bgra{200, 240, 250, 255})) << msg;
    int ink = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 60; ++x) ink += pixels.Pixel32(x, y).r < 100 ? 1 : 0;
    EXPECT_GT(ink, 20) << msg;
  }
  SendMessageW(h, EM_SETBKGNDCOLOR, 1, 0);  // back to the system's window colour
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  EXPECT_EQ(paintInto(WM_PRINTCLIENT).Pixel32(150, 80), (Bgra{GetBValue(window), GetGValue(window), GetRValue(window), 255}));
}

TEST_F(RichEditTest, AutomaticTextTakesTheControlsTextColour) {
  HWND h = Make(300, 100);
  Type(u"MMMM");
  SendMessageW(h, EM_SETMODIFY, FALSE, 0);
  SetRichEditTextColor(h, RGB(0, 0, 255));
  SetFocus(parent);
  UpdateWindow(h);
  int blue = 0;
  const Bitmap shot = backend->Screenshot();
  for (int x = 10; x < 60; ++x)
    for (int y = 10; y < 30; ++y) {
      const uint8_t* p = shot.Row(y) + x * 4;
      const Bgra px{p[0], p[1], p[2], p[3]};
      blue += px.b > 200 && px.r < 60 && px.g < 60 ? 1 : 0;
    }
  EXPECT_GT(blue, 20);
  EXPECT_EQ(SendMessageW(h, EM_GETMODIFY, 0, 0), FALSE);
}

}  // namespace
}  // namespace richtest
