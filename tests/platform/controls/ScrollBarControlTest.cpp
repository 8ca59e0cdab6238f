// The "ScrollBar" class: the SB_CTL calls, clicks on its parts and the size grip.

#include "ControlTestSupport.h"

namespace ctltest {
namespace {

// Fixture for bare scroll bar controls made with Make; the parent's messages are read back from
// the shared log.
class ScrollBarControlTest : public ControlTest {
 protected:
  // The WM_VSCROLL / WM_HSCROLL codes the parent received from the bar, in order.
  std::vector<int> Codes(HWND bar, UINT msg) {
    std::vector<int> out;
    // Keeps only `msg` entries sent to the parent whose lParam is this bar. The scroll code is the
    // low word of wParam.
    for (const wintest::Entry& e : Log())
      if (e.hwnd == parent && e.msg == msg && reinterpret_cast<HWND>(e.lParam) == bar)
        out.push_back(LOWORD(e.wParam));
    return out;
  }
};

TEST_F(ScrollBarControlTest, ScrollInfoGoesThroughTheControl) {
  HWND bar = Make(WC_SCROLLBAR, u"", SBS_VERT, Bounds(10, 10, 17, 200));
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  si.nMin = 0;
  si.nMax = 99;
  si.nPage = 10;
  si.nPos = 95;
  // With range 0..99 and a page of 10, the highest position is 99 - 10 + 1 = 90, so 95 is clamped
  // to 90. SetScrollInfo returns that new position.
  EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &si, TRUE), 90) << "clamped to the last page";
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 90);
  // SetScrollPos returns the previous position (90) and moves the thumb to 5.
  EXPECT_EQ(SetScrollPos(bar, SB_CTL, 5, TRUE), 90);
  SCROLLINFO out;
  out.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &out));
  EXPECT_EQ(out.nMax, 99);
  EXPECT_EQ(out.nPage, 10u);
  EXPECT_EQ(out.nPos, 5);
  SCROLLBARINFO info;
  ASSERT_TRUE(GetScrollBarInfo(bar, OBJID_CLIENT, &info));
  // The arrow buttons of this vertical bar are as tall as the 17-pixel width it was given.
  EXPECT_EQ(info.dxyLineButton, 17);
  EXPECT_GT(info.xyThumbBottom, info.xyThumbTop);
  EXPECT_TRUE(EnableScrollBar(bar, SB_CTL, ESB_DISABLE_LTUP));
  GetScrollBarInfo(bar, OBJID_CLIENT, &info);
  // rgstate[1] is the top arrow, which ESB_DISABLE_LTUP disables.
  EXPECT_EQ(info.rgstate[1], DWORD(STATE_SYSTEM_UNAVAILABLE));
}

TEST_F(ScrollBarControlTest, ClicksOnArrowsTrackAndThumbTellTheParent) {
  HWND bar = Make(WC_SCROLLBAR, u"", SBS_HORZ, Bounds(10, 10, 200, 17));
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  si.nMax = 99;
  si.nPage = 10;
  si.nPos = 0;
  SetScrollInfo(bar, SB_CTL, &si, TRUE);
  SCROLLBARINFO info;
  GetScrollBarInfo(bar, OBJID_CLIENT, &info);
  // Clears the log so Codes sees only what the clicks below produce.
  ClearLog();
  ClickAt(bar, 190, 8);  // right arrow
  // Moving the virtual clock on keeps the two clicks apart in time, so the second one is not taken
  // as part of a double click.
  backend->VClock().Advance(1000);
  ClickAt(bar, 150, 8);  // the track right of the thumb
  // Each press sends its scroll code and each release sends SB_ENDSCROLL.
  EXPECT_EQ(Codes(bar, WM_HSCROLL),
            (std::vector<int>{SB_LINERIGHT, SB_ENDSCROLL, SB_PAGERIGHT, SB_ENDSCROLL}));

  // Dragging the thumb reports its track positions and the final one.
  ClearLog();
  backend->VClock().Advance(1000);
  int thumb = (info.xyThumbTop + info.xyThumbBottom) / 2;
  backend->MoveTo(At(bar, thumb, 8));
  backend->Press();
  backend->MoveTo(At(bar, thumb + 40, 8));
  backend->Release();
  wintest::Pump();
  std::vector<int> codes = Codes(bar, WM_HSCROLL);
  // A drag yields at least one SB_THUMBTRACK, then SB_THUMBPOSITION, then SB_ENDSCROLL, in that
  // order at the tail.
  ASSERT_GE(codes.size(), 3u);
  EXPECT_EQ(codes[0], SB_THUMBTRACK);
  EXPECT_EQ(codes[codes.size() - 2], SB_THUMBPOSITION);
  EXPECT_EQ(codes.back(), SB_ENDSCROLL);
  EXPECT_EQ(GetCapture(), nullptr);

  // Holding an arrow repeats it.
  ClearLog();
  backend->VClock().Advance(1000);
  backend->MoveTo(At(bar, 5, 8));
  backend->Press();
  // The release is queued 600 ms of script time after the press. The loop below pumps messages
  // until no script step is left and capture is gone, so the bar's repeat timing can fire while
  // the arrow is held.
  backend->ScriptWait(600);
  backend->Script([this] { backend->Release(); });
  MSG m;
  while (backend->PendingSteps() || GetCapture()) {
    if (GetMessageW(&m, nullptr, 0, 0) <= 0) break;
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  codes = Codes(bar, WM_HSCROLL);
  // One SB_LINELEFT comes from the press itself. At least two more must come from repeats during
  // the 600 ms hold.
  EXPECT_GE(std::count(codes.begin(), codes.end(), SB_LINELEFT), 3);
}

TEST_F(ScrollBarControlTest, SizeGripSizesTheWindow) {
  HWND grip = Make(WC_SCROLLBAR, u"", SBS_SIZEGRIP, Bounds(380, 280, 17, 17));
  POINT p = At(grip, 8, 8);
  // The grip answers the hit test for its middle with HTBOTTOMRIGHT, so dragging it sizes the
  // window from that corner.
  EXPECT_EQ(SendMessageW(grip, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), HTBOTTOMRIGHT);
}

}  // namespace
}  // namespace ctltest
