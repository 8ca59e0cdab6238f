// The "msctls_statusbar32" class: parts and their rectangles, texts and owner-drawn parts,
// simple mode, placement along the parent and the size grip.

#include "ControlTestSupport.h"
#include "platform/controls/StatusBar.h"

namespace ctltest {
namespace {

class StatusBarTest : public ControlTest {
 protected:
  HWND MakeBar(DWORD style = 0) {
    // Created with zero size under control ID 60. The bar places and sizes itself along the
    // parent's bottom edge, and the first test checks this.
    HWND bar = CreateWindowExW(0, STATUSCLASSNAMEW, u"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                               parent, reinterpret_cast<HMENU>(uintptr_t(60)), nullptr, nullptr);
    // Pumps so the messages from creation are handled before callers measure the bar.
    wintest::Pump();
    return bar;
  }
  RECT PartRect(HWND bar, int part) {
    RECT r{};
    // On failure the EXPECT reports it and the caller gets the zeroed rectangle.
    EXPECT_TRUE(SendMessageW(bar, SB_GETRECT, part, LPARAM(&r)));
    return r;
  }
};

TEST_F(StatusBarTest, PartsSpanTheirRightEdgesAndTheBarSitsAtTheBottom) {
  HWND bar = MakeBar();
  RECT client, mine;
  GetClientRect(parent, &client);
  GetWindowRect(bar, &mine);
  POINT topLeft{mine.left, mine.top};
  ScreenToClient(parent, &topLeft);
  EXPECT_EQ(mine.Width(), client.Width());
  EXPECT_EQ(topLeft.y + mine.Height(), client.bottom);
  EXPECT_EQ(topLeft.x, 0);

  // Right edges in bar coordinates. The -1 stretches the last part to the bar's right edge.
  const int rights[] = {120, 155, -1};
  EXPECT_TRUE(SendMessageW(bar, SB_SETPARTS, 3, LPARAM(rights)));
  const int height = mine.Height();
  // Worked through: part 0 spans 0..120. Part 1 starts 2 past the previous edge, at 122, and ends
  // at 155. Part 2 starts at 157 and, because of the -1, runs to the client width. Every part's
  // top is 2.
  EXPECT_EQ(PartRect(bar, 0), (RECT{0, 2, 120, height}));
  EXPECT_EQ(PartRect(bar, 1), (RECT{122, 2, 155, height}));
  EXPECT_EQ(PartRect(bar, 2), (RECT{157, 2, client.Width(), height}));
  RECT r;
  // Index 3 is past the three parts, so SB_GETRECT fails.
  EXPECT_FALSE(SendMessageW(bar, SB_GETRECT, 3, LPARAM(&r)));
  int got[5] = {};
  // Asked for up to 5 edges, the bar fills only its 3 and returns that count.
  EXPECT_EQ(SendMessageW(bar, SB_GETPARTS, 5, LPARAM(got)), 3);
  EXPECT_EQ(got[1], 155);
  // Out of range part counts are refused and change nothing.
  EXPECT_FALSE(SendMessageW(bar, SB_SETPARTS, 0, LPARAM(rights)));
  EXPECT_FALSE(SendMessageW(bar, SB_SETPARTS, SB_MAXPARTS + 1, LPARAM(rights)));
  // A wParam of 0 asks only for the count, which the refused calls left at 3.
  EXPECT_EQ(SendMessageW(bar, SB_GETPARTS, 0, 0), 3);

  // The parent passes its WM_SIZE on: the bar follows the new bottom edge.
  MoveWindow(parent, 100, 100, 450, 300, TRUE);
  // Forwards the parent's WM_SIZE by hand so the bar re-lays itself along the moved parent before
  // it is measured.
  SendMessageW(bar, WM_SIZE, 0, 0);
  GetClientRect(parent, &client);
  GetWindowRect(bar, &mine);
  EXPECT_EQ(mine.Width(), client.Width());
}

TEST_F(StatusBarTest, TextsKeepTheirTypeAndOwnerDrawnPartsAskTheParent) {
  HWND bar = MakeBar();
  const int rights[] = {100, 200, -1};
  SendMessageW(bar, SB_SETPARTS, 3, LPARAM(rights));
  // The part index and the drawing type share wParam: part 1 ORed with SBT_POPOUT. The type is
  // stored with the text.
  EXPECT_TRUE(SendMessageW(bar, SB_SETTEXTW, 1 | SBT_POPOUT, LPARAM(u"INS")));
  const LRESULT info = SendMessageW(bar, SB_GETTEXTLENGTHW, 1, 0);
  // SB_GETTEXTLENGTHW packs the length (3 for "INS") in the low word and the stored type in the
  // high word.
  EXPECT_EQ(LOWORD(uintptr_t(info)), 3);
  EXPECT_EQ(HIWORD(uintptr_t(info)), SBT_POPOUT);
  char16_t buffer[8] = {};
  SendMessageW(bar, SB_GETTEXTW, 1, LPARAM(buffer));
  EXPECT_EQ(String(buffer), u"INS");
  // No part 7 exists, so the text is refused.
  EXPECT_FALSE(SendMessageW(bar, SB_SETTEXTW, 7, LPARAM(u"nowhere")));

  // An owner-drawn part keeps its value and is painted by the parent, inside its frame.
  std::vector<DRAWITEMSTRUCT> drawn;
  // The DRAWITEMSTRUCT is copied by value because it lives only for the duration of the send.
  Answers() = [&](HWND h, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (h == parent && m == WM_DRAWITEM) {
      drawn.push_back(*reinterpret_cast<const DRAWITEMSTRUCT*>(l));
      return TRUE;
    }
    return std::nullopt;
  };
  // With SBT_OWNERDRAW, lParam is kept as a value rather than read as text, and SB_GETTEXTW hands
  // it back unchanged.
  SendMessageW(bar, SB_SETTEXTW, 2 | SBT_OWNERDRAW, 0x1234);
  EXPECT_EQ(SendMessageW(bar, SB_GETTEXTW, 2, 0), 0x1234);
  // UpdateWindow paints synchronously, so the WM_DRAWITEM has already been recorded by the next
  // line.
  UpdateWindow(bar);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].itemID, 2u);
  EXPECT_EQ(drawn[0].itemData, 0x1234u);
  EXPECT_EQ(drawn[0].hwndItem, bar);
  RECT part = PartRect(bar, 2);
  // The parent is given the part's rectangle shrunk by one pixel on every side.
  InflateRect(&part, -1, -1);
  EXPECT_EQ(drawn[0].rcItem, part);

  // Simple mode shows one part over the whole bar, with a text of its own.
  ClearLog();
  SendMessageW(bar, SB_SIMPLE, TRUE, 0);
  EXPECT_TRUE(SendMessageW(bar, SB_ISSIMPLE, 0, 0));
  SendMessageW(bar, SB_SETTEXTW, SB_SIMPLEID, LPARAM(u"Printing"));
  RECT whole;
  GetClientRect(bar, &whole);
  // In simple mode part 0 covers the whole client width, from 0 to the right edge, still starting
  // 2 from the top.
  EXPECT_EQ(PartRect(bar, 0), (RECT{0, 2, whole.right, whole.bottom}));
  char16_t simple[16] = {};
  SendMessageW(bar, SB_GETTEXTW, SB_SIMPLEID, LPARAM(simple));
  EXPECT_EQ(String(simple), u"Printing");
  SendMessageW(bar, SB_SIMPLE, FALSE, 0);
  SendMessageW(bar, SB_GETTEXTW, 1, LPARAM(buffer));
  // The same buffer is reused. Reading "INS" again shows that leaving simple mode brought back
  // part 1's earlier text.
  EXPECT_EQ(String(buffer), u"INS") << "the parts kept their texts";
}

TEST_F(StatusBarTest, TheGripSizesTheWindowOnlyWhileItCanBeSized) {
  HWND sizable = TopLevel(Bounds(50, 50, 300, 200),
                          WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE);
  HWND bar = CreateWindowExW(0, STATUSCLASSNAMEW, u"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0,
                             0, 0, sizable, nullptr, nullptr, nullptr);
  RECT r;
  GetWindowRect(bar, &r);
  // corner lies 3 pixels inside the bar's bottom-right corner. middle lies on the same row, 40
  // pixels from the left edge.
  POINT corner{r.right - 3, r.bottom - 3};
  POINT middle{r.left + 40, r.bottom - 3};
  EXPECT_EQ(SendMessageW(bar, WM_NCHITTEST, 0, MAKELPARAM(corner.x, corner.y)), HTBOTTOMRIGHT);
  EXPECT_NE(SendMessageW(bar, WM_NCHITTEST, 0, MAKELPARAM(middle.x, middle.y)), HTBOTTOMRIGHT);
  // Once the window is maximized it cannot be sized. WM_SIZE is sent by hand so the bar re-lays
  // itself before its new rectangle is read.
  ShowWindow(sizable, SW_MAXIMIZE);
  SendMessageW(bar, WM_SIZE, 0, 0);
  GetWindowRect(bar, &r);
  EXPECT_NE(SendMessageW(bar, WM_NCHITTEST, 0, MAKELPARAM(r.right - 3, r.bottom - 3)), HTBOTTOMRIGHT);

  HWND fixed = MakeBar(SBARS_SIZEGRIP);  // the test's parent has no sizing frame
  GetWindowRect(fixed, &r);
  EXPECT_NE(SendMessageW(fixed, WM_NCHITTEST, 0, MAKELPARAM(r.right - 3, r.bottom - 3)), HTBOTTOMRIGHT);
}

TEST_F(StatusBarTest, ClicksNameThePart) {
  HWND bar = MakeBar();
  const int rights[] = {100, -1};
  SendMessageW(bar, SB_SETPARTS, 2, LPARAM(rights));
  // Each WM_NOTIFY to the parent is recorded as its code paired with the part index from NMMOUSE.
  std::vector<std::pair<UINT, DWORD_PTR>> clicks;
  Answers() = [&](HWND h, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (h == parent && m == WM_NOTIFY) {
      const auto* nm = reinterpret_cast<const NMMOUSE*>(l);
      clicks.emplace_back(nm->hdr.code, nm->dwItemSpec);
      return 0;
    }
    return std::nullopt;
  };
  // x 150 lies in part 1 (from 100 to the right edge). The right click at x 20 lies in part 0.
  ClickAt(bar, 150, 8);
  // The clock step keeps the right click from pairing with the left click before it.
  backend->VClock().Advance(1000);
  backend->Click(At(bar, 20, 8), MouseButton::Right);
  wintest::Pump();
  const std::vector<std::pair<UINT, DWORD_PTR>> expected = {{NM_CLICK, 1}, {NM_RCLICK, 0}};
  EXPECT_EQ(clicks, expected);
}

}  // namespace
}  // namespace ctltest
