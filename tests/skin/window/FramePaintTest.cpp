// The frame on the screen: the window region's corner cuts, the plain frame coming back when the
// skin goes and the skinned one when it returns, WM_PRINT, and the provider leaving the form's
// message path in either order with another subclasser.

#include "platform/graphics/Region.h"
#include "tests/skin/window/FrameFixture.h"

namespace frametest {
namespace {

using namespace win;

// The part of the screen a window covers.
Bitmap ScreenPart(const HeadlessBackend& backend, HWND wnd) {
  RECT r{};
  GetWindowRect(wnd, &r);
  const Bitmap screen = backend.Screenshot();
  Bitmap part(r.Width(), r.Height());
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x) part.Pixel32(x, y) = screen.Pixel32(r.left + x, r.top + y);
  return part;
}

int DifferentPixels(const Bitmap& a, const Bitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
  int n = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      const Bgra p = a.Pixel32(x, y), q = b.Pixel32(x, y);
      n += p.r != q.r || p.g != q.g || p.b != q.b;
    }
  return n;
}

TEST_F(FrameTest, TheRegionCutsTheSkinsCornersAndAMaximisedWindowIsCutToItsWorkArea) {
  TForm* form = NewForm(bsSizeable);
  const HWND wnd = form->Handle();
  const std::vector<RECT> cuts = Frame().ArOR;
  ASSERT_FALSE(cuts.empty());
  // Every cut is a one-row run inside a corner block of the frame or of the title's border.
  for (const RECT& r : cuts) {
    EXPECT_EQ(r.Height(), 1);
    EXPECT_TRUE(r.right <= 8 || r.left >= 400 - 8) << r.left << "," << r.top;
    EXPECT_TRUE(r.bottom <= 8 || r.top >= 300 - 4) << r.left << "," << r.top;
  }
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(wnd, rgn), ERROR);
  for (const RECT& r : cuts) EXPECT_FALSE(PtInRegion(rgn, r.left, r.top));
  for (POINT p : {POINT{0, 0}, POINT{399, 0}, POINT{0, 299}, POINT{399, 299}})
    EXPECT_FALSE(PtInRegion(rgn, p.x, p.y)) << p.x << "," << p.y;
  for (POINT p : {POINT{200, 0}, POINT{0, 150}, POINT{399, 150}, POINT{200, 299}, POINT{8, 8}})
    EXPECT_TRUE(PtInRegion(rgn, p.x, p.y)) << p.x << "," << p.y;
  // The desktop shows through the cut corner.
  const Bgra desktop = backend->ScreenPixel(5, 5);
  const Bgra corner = backend->ScreenPixel(100, 80);
  EXPECT_TRUE(corner.r == desktop.r && corner.g == desktop.g && corner.b == desktop.b);

  form->SetWindowState(wsMaximized);
  Pump();
  ASSERT_NE(GetWindowRgn(wnd, rgn), ERROR);
  RECT box{}, wr{};
  GetRgnBox(rgn, &box);
  GetWindowRect(wnd, &wr);
  EXPECT_EQ(box, (RECT{4, 4, wr.Width() - 4, wr.Height() - 4}));
  EXPECT_EQ(GetRgnBox(rgn, &box), SIMPLEREGION);
  DeleteObject(rgn);
}

TEST_F(FrameTest, SkinGoneBringsThePlainFrameBackAndSkinNewTheSkinnedOnePixelForPixel) {
  TForm* form = NewForm(bsSizeable, 3, false);
  const HWND wnd = form->Handle();
  const Bitmap plain = ScreenPart(*backend, wnd);
  provider = NewComponent<TsSkinProvider>(form);  // made by code on a showing form
  Pump();
  const Bitmap skinned = ScreenPart(*backend, wnd);
  EXPECT_GT(DifferentPixels(plain, skinned), 1000);

  SendMessageW(wnd, SM_ALPHACMD, MakeAlphaCmd(CMD_SKIN_GONE), LPARAM(reinterpret_cast<uintptr_t>(manager)));
  Pump();
  EXPECT_EQ(DifferentPixels(plain, ScreenPart(*backend, wnd)), 0);
  EXPECT_TRUE(GetWindowLongPtrW(wnd, GWL_STYLE) & WS_SYSMENU);

  SendMessageW(wnd, SM_ALPHACMD, MakeAlphaCmd(CMD_SKIN_NEW), LPARAM(reinterpret_cast<uintptr_t>(manager)));
  Pump();
  EXPECT_EQ(DifferentPixels(skinned, ScreenPart(*backend, wnd)), 0);
  EXPECT_FALSE(GetWindowLongPtrW(wnd, GWL_STYLE) & WS_SYSMENU);
}

TEST_F(FrameTest, WMPrintRendersTheSkinnedFrame) {
  TForm* form = NewForm(bsSizeable, 3);
  const Bitmap shown = ScreenPart(*backend, form->Handle());
  Bitmap printed(shown.Width(), shown.Height());
  const HDC dc = CreateDCForSurface(&printed, {0, 0}, {RECT{0, 0, shown.Width(), shown.Height()}});
  SendMessageW(form->Handle(), WM_PRINT, WPARAM(reinterpret_cast<uintptr_t>(dc)),
               PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
  DeleteDC(dc);
  // The same frame as on the screen, apart from the cut corners the screen shows as desktop.
  int differ = 0;
  for (int y = 8; y < 40; ++y)
    for (int x = 8; x < shown.Width() - 8; ++x) {
      const Bgra p = shown.Pixel32(x, y), q = printed.Pixel32(x, y);
      differ += p.r != q.r || p.g != q.g || p.b != q.b;
    }
  EXPECT_EQ(differ, 0);
}

// Another subclasser of the form's message path, the way adapters attach: it keeps the path it
// replaced and calls it.
struct TSubclasser {
  TSubclasser(TControl* c) : Control(c), Old(c->WindowProc) {
    c->WindowProc = [this](TMessage& m) {
      ++Seen;
      Old(m);
    };
  }
  void Detach() { Control->WindowProc = Old; }
  TControl* Control;
  TWndMethod Old;
  int Seen = 0;
};

TEST_F(FrameTest, TheProviderAndAnotherSubclasserDetachInEitherOrder) {
  for (bool providerFirst : {true, false}) {
    SCOPED_TRACE(providerFirst ? "provider first" : "subclasser first");
    TForm* form = NewForm(bsSizeable, 0);
    const HWND wnd = form->Handle();
    TSubclasser other(form);
    if (providerFirst) {
      provider->Free();
      Pump();
      // Still skinned by nobody, the window keeps working through the other subclasser.
      SendMessageW(wnd, WM_SETTEXT, 0, LPARAM(u"Renamed"));
      EXPECT_EQ(form->Caption(), u"Renamed");
      EXPECT_GT(other.Seen, 0);
      other.Detach();
    } else {
      other.Detach();
      provider->Free();
      Pump();
    }
    // The form's path is working and plain again: the default hit test, the system menu style
    // back, the caption settable.
    RECT wr{};
    GetWindowRect(wnd, &wr);
    EXPECT_EQ(SendMessageW(wnd, WM_NCHITTEST, 0, MAKELPARAM(wr.left + 200, wr.top + 12)), HTCAPTION);
    EXPECT_TRUE(GetWindowLongPtrW(wnd, GWL_STYLE) & WS_SYSMENU);
    SendMessageW(wnd, WM_SETTEXT, 0, LPARAM(u"Again"));
    EXPECT_EQ(form->Caption(), u"Again");
    form->Free();
    Pump();
  }
}

// The skin engine's questions to a form: who skins it, whether it is skinned, where its client
// starts in the picture and what lies under a child.
TEST_F(FrameTest, TheProviderAnswersTheSkinCommandsOfItsForm) {
  TForm* form = NewForm(bsSizeable, 3);
  const HWND wnd = form->Handle();
  auto ask = [&](WORD code, LPARAM lParam = 0) { return SendMessageW(wnd, SM_ALPHACMD, MakeAlphaCmd(code), lParam); };
  EXPECT_EQ(ask(CMD_QUERY_FORM_SKINNER),
            LRESULT(reinterpret_cast<uintptr_t>(static_cast<TacFormSkinLink*>(provider))));
  EXPECT_EQ(ask(CMD_QUERY_IS_SKINNED), 1);
  EXPECT_EQ(ask(CMD_QUERY_CLIENT_OFFSET), MAKELPARAM(4, 47));
  ParentBgInfo info;
  info.X = 10;
  info.Y = 20;
  ask(CMD_QUERY_PARENT_BG, LPARAM(reinterpret_cast<uintptr_t>(&info)));
  // The built-in skin's form is one flat colour: children are told the colour.
  EXPECT_TRUE(Frame().CtrlSkinState & 0x1);
  EXPECT_EQ(info.BgType, btFill);
  EXPECT_EQ(info.Color, Frame().FormColor());
  // Skin gone: the form is plain and says so.
  ask(CMD_SKIN_GONE, LPARAM(reinterpret_cast<uintptr_t>(manager)));
  EXPECT_EQ(ask(CMD_QUERY_IS_SKINNED), 0);
  EXPECT_EQ(ask(CMD_QUERY_FORM_SKINNER),
            LRESULT(reinterpret_cast<uintptr_t>(static_cast<TacFormSkinLink*>(provider))));
}

}  // namespace
}  // namespace frametest
