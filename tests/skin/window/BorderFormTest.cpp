// Extended borders on the headless screen: the border window's geometry with the built-in skin,
// its hit codes, the shadow letting presses through, the border double-click and the blend step.

#include <vector>

#include "FrameFixture.h"
#include "platform/windows/Metrics.h"
#include "skin/window/acBorderForm.h"

using namespace win;

namespace frametest {
namespace {

class BorderFormTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // Layered windows are made available before extended borders are switched on; the
    // no-layered-windows test below switches the borders off and on again so they are applied
    // afresh after availability changes.
    backend->SetLayeredWindowsAvailable(true);
    manager->SetExtendedBorders(true);
  }
  TacBorderForm* Border() { return provider->BorderForm(); }
  // Runs the loop, idle waits included, until the virtual clock has moved by ms.
  static void Run(uint64_t ms) {
    // The unary plus turns the captureless lambda into a plain timer callback; it kills its own
    // timer and posts WM_QUIT, so the loop below ends once ms have passed.
    SetTimer(nullptr, 0, UINT(ms), +[](HWND, UINT, UINT_PTR id, DWORD) {
      KillTimer(nullptr, id);
      PostQuitMessage(0);
    });
    MSG m;
    // GetMessageW gives 0 on WM_QUIT and -1 on error, so "> 0" leaves the loop in both cases.
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  }
  RECT BorderRect() {
    RECT r{};
    GetWindowRect(Border()->AForm, &r);
    return r;
  }
  RECT FormRect(TForm* f) {
    RECT r{};
    GetWindowRect(f->Handle(), &r);
    return r;
  }
};

TEST_F(BorderFormTest, WorkedGeometryOfTheBuiltInSkin) {
  TForm* f = NewForm(bsSizeable, 3);
  ASSERT_NE(Border(), nullptr);
  const int fr = GetSystemMetrics(SM_CXFRAME), c = GetSystemMetrics(SM_CYCAPTION);
  EXPECT_EQ(manager->FormShadowSize, (RECT{16, 16, 16, 16}));
  // The built-in skin's shadow is 16 on each side. The left offset 42 - fr is that 16 plus the
  // border delta 26 - fr, and the top offset 67 - fr - c is 16 plus the title delta 51 - c - fr.
  EXPECT_EQ(Frame().ExBorderDelta(), 26 - fr);
  EXPECT_EQ(Frame().ExTitleDelta(), 51 - c - fr);
  const RECT form = FormRect(f), border = BorderRect();
  // The width adds both side offsets, 2 * (42 - fr). The height adds the top offset 67 - fr - c
  // and the bottom offset 43 - fr, so the bottom is one pixel more than the sides.
  EXPECT_EQ(border.Width(), form.Width() + 84 - 2 * fr);
  EXPECT_EQ(border.Height(), form.Height() + 110 - 2 * fr - c);
  EXPECT_EQ(form.left - border.left, 42 - fr);
  EXPECT_EQ(form.top - border.top, 67 - fr - c);
  EXPECT_EQ(border.right - form.right, 42 - fr);
  EXPECT_EQ(border.bottom - form.bottom, 43 - fr);
  ASSERT_NE(Frame().CacheBmp, nullptr);
  // The cached frame bitmap spans the whole border window, shadow included.
  EXPECT_EQ(Frame().CacheBmp->Width(), border.Width());
  EXPECT_TRUE(IsWindowVisible(Border()->AForm));
  // WS_EX_NOACTIVATE keeps a click on the border window from activating it.
  EXPECT_TRUE(GetWindowLongW(Border()->AForm, GWL_EXSTYLE) & WS_EX_NOACTIVATE);

  // The border window lies directly behind the form.
  EXPECT_EQ(GetWindow(f->Handle(), GW_HWNDNEXT), Border()->AForm);

  // Moving the form takes the border along.
  f->SetBounds(150, 120, 400, 300);
  Pump();
  const RECT moved = BorderRect();
  // After the move the border keeps the same offsets from the form's new outer position.
  EXPECT_EQ(moved.left, 150 - (42 - fr));
  EXPECT_EQ(moved.top, 120 - (67 - fr - c));
}

TEST_F(BorderFormTest, MaximisedFormCutsShadowAndOuterBorder) {
  TForm* f = NewForm(bsSizeable, 1);
  ASSERT_NE(Border(), nullptr);
  f->SetWindowState(wsMaximized);
  Pump();
  const RECT border = BorderRect();
  // This point lies 3 pixels inside the left edge, in the shadow band of a normal window.
  // Maximised, that band is cut away.
  POINT inShadow{border.left + 3, border.top + 200};
  EXPECT_FALSE(Border()->MouseAboveTheShadow(inShadow));
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(Border()->AForm, rgn), ERROR);
  // Window regions are relative to the window's top-left corner, so (3, 200) is the same spot as
  // inShadow.
  EXPECT_FALSE(PtInRegion(rgn, 3, 200));  // the shadow is cut off the screen edge
  DeleteObject(rgn);
}

TEST_F(BorderFormTest, WithoutLayeredWindowsThereIsNoBorderWindow) {
  backend->SetLayeredWindowsAvailable(false);
  manager->SetExtendedBorders(false);
  manager->SetExtendedBorders(true);
  NewForm(bsSizeable, 1);
  EXPECT_EQ(Border(), nullptr);
  EXPECT_FALSE(Frame().Extended());
}

TEST_F(BorderFormTest, HitCodesAsAGrid) {
  TForm* f = NewForm(bsSizeable, 1);
  ASSERT_NE(Border(), nullptr);
  const RECT b = BorderRect();
  const int fr = GetSystemMetrics(SM_CXFRAME);
  // sh is the skin's 16-pixel shadow. Resize bands run from sh to sh + fr - 1 inward; a point 2
  // pixels past that, still in the wide border, answers -1.
  const int sh = 16;
  const int midX = (b.left + b.right) / 2, midY = (b.top + b.bottom) / 2;
  struct Case {
    const char* name;
    POINT p;
    int hit;
  } cases[] = {
      {"left band", {b.left + sh, midY}, HTLEFT},
      {"left band inner edge", {b.left + sh + fr - 1, midY}, HTLEFT},
      {"wide border inside the band", {b.left + sh + fr + 2, midY}, -1},
      {"right band", {b.right - sh - 1, midY}, HTRIGHT},
      {"top band", {midX, b.top + sh}, HTTOP},
      {"bottom band", {midX, b.bottom - sh - 1}, HTBOTTOM},
      {"top-left corner", {b.left + sh, b.top + sh}, HTTOPLEFT},
      {"bottom-right corner", {b.right - sh - 1, b.bottom - sh - 1}, HTBOTTOMRIGHT},
      {"caption", {midX - 60, b.top + sh + 20}, HTCAPTION},
  };
  for (const Case& c : cases) EXPECT_EQ(Border()->Ex_WMNCHitTest(c.p), c.hit) << c.name;
  // The close button answers its code.
  const RECT close = Frame().ButtonClose.Rect;
  ASSERT_FALSE(IsRectEmpty(&close));
  // Button rects are relative to the border window, so the window's left and top are added to get
  // a screen point.
  EXPECT_EQ(Border()->Ex_WMNCHitTest(POINT{b.left + (close.left + close.right) / 2,
                                           b.top + (close.top + close.bottom) / 2}),
            HTCLOSE);
  // A disabled form makes nothing on the border react.
  EnableWindow(f->Handle(), FALSE);
  // The caption point that answered HTCAPTION above answers -1 once the form is disabled.
  EXPECT_EQ(Border()->Ex_WMNCHitTest(POINT{midX - 60, b.top + sh + 20}), -1);
}

TEST_F(BorderFormTest, PressInTheShadowReachesTheWindowBelow) {
  // A plain form under where the shadow will be.
  TForm* below = NewComponent<TForm>(Application);
  below->SetBorderStyle(bsNone);
  below->SetBounds(0, 0, 600, 500);
  int clicks = 0;
  below->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++clicks; };
  below->Show();
  Pump();
  TForm* f = NewForm(bsSizeable, 1);
  ASSERT_NE(Border(), nullptr);
  const RECT b = BorderRect();
  // Only 4 pixels in from the edge, well inside the 16-pixel shadow, so the press should fall
  // through to the form below.
  const POINT shadow{b.left + 4, (b.top + b.bottom) / 2};
  EXPECT_TRUE(Border()->MouseAboveTheShadow(shadow));
  EXPECT_EQ(WindowFromPoint(shadow), below->Handle());
  // The frame itself is not transparent.
  EXPECT_EQ(WindowFromPoint(POINT{(b.left + b.right) / 2 - 60, b.top + 16 + 20}), Border()->AForm);
  backend->Click(shadow);
  Pump();
  EXPECT_EQ(clicks, 1);
  (void)f;
}

TEST_F(BorderFormTest, DoubleClickOnTheLeftBorderStretchesToTheWorkAreaAndBack) {
  TForm* f = NewForm(bsSizeable, 1);
  ASSERT_NE(Border(), nullptr);
  const RECT before = FormRect(f);
  const RECT work{0, 0, 1280, 800};
  const int d = Frame().ExBorderDelta();
  auto leftBand = [&] {
    const RECT b = BorderRect();
    // One pixel past the shadow, inside the left resize band. The lambda rereads the border rect
    // because the first double-click moves it.
    return POINT{b.left + 16 + 1, (b.top + b.bottom) / 2};
  };
  backend->DoubleClick(leftBand());
  Pump();
  RECT now = FormRect(f);
  // The test takes the work area as 0,0,1280,800. The form stretches so that d is left at each
  // side, putting the border's frame on the work area's edges.
  EXPECT_EQ(now.left, work.left + d);
  EXPECT_EQ(now.Width(), work.Width() - 2 * d);
  EXPECT_EQ(now.top, before.top);
  EXPECT_EQ(now.Height(), before.Height());
  backend->DoubleClick(leftBand());
  Pump();
  now = FormRect(f);
  EXPECT_EQ(now, before);
}

TEST(BlendOnMovingStep, ReachesItsTarget) {
  struct Case {
    int blend, time, step;
  } cases[] = {
      {170, 0, 85},     // below one tick: the whole way at once
      {170, 12, 85},
      {170, 13, 78},    // 85 / (13 / 12)
      {170, 1000, 1},   // 85 / 83.3
      {0, 120, 26},     // 255 / 10 rounded
      {250, 1000, 1},   // 5 / 83.3 rounds to 0: never 0
      {255, 1000, 1},
  };
  for (const Case& c : cases) {
    const int step = BlendOnMovingStep(c.blend, c.time);
    EXPECT_EQ(step, c.step) << c.blend << " " << c.time;
    // The steps arrive at the target.
    int alpha = 255, ticks = 0;
    // The tick cap keeps a zero step from looping forever. std::max keeps the last step from
    // passing the target.
    while (alpha > c.blend && ticks < 1000) {
      alpha = std::max(c.blend, alpha - step);
      ++ticks;
    }
    EXPECT_EQ(alpha, c.blend);
  }
}

TEST_F(BorderFormTest, MinimiseAnimationLeavesNoTimerOrWindowBehind) {
  manager->AnimEffects()->Minimizing.Time = 120;
  TForm* f = NewForm(bsSizeable, 1);
  ASSERT_NE(Border(), nullptr);
  Border()->BeginMinimizeAnimation();
  EXPECT_TRUE(Border()->MinimizeRunning());
  Border()->BeginMinimizeAnimation();  // a second start while running changes nothing
  EXPECT_TRUE(Frame().FormState & fsMinimizeAnimation);
  // The form goes during the animation.
  const HWND layered = Border()->AForm;
  // Deleting the form while the animation runs must also destroy its layered border window.
  delete f;
  Pump();
  EXPECT_FALSE(IsWindow(layered));
}

TEST_F(BorderFormTest, MinimiseRunsToTheEndAndRestoreBringsOneCleanWindow) {
  manager->AnimEffects()->Minimizing.Time = 60;
  TForm* f = NewForm(bsSizeable, 1);
  ASSERT_NE(Border(), nullptr);
  SendMessageW(f->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  // 400 ms on the virtual clock is well past the 60 ms animation, so it has time to finish.
  Run(400);
  EXPECT_FALSE(Border()->MinimizeRunning());
  EXPECT_FALSE(Frame().FormState & fsMinimizeAnimation);
  EXPECT_FALSE(IsWindowVisible(Border()->AForm));
  SendMessageW(f->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
  Run(400);
  EXPECT_FALSE(Frame().FormState & (fsMinimizeAnimation | fsRestoreAnimation));
  // After restore the form must no longer be layered, and the border window must sit right behind
  // it again.
  EXPECT_FALSE(GetWindowLongW(f->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
  EXPECT_TRUE(IsWindowVisible(Border()->AForm));
  EXPECT_EQ(GetWindow(f->Handle(), GW_HWNDNEXT), Border()->AForm);
}

}  // namespace
}  // namespace frametest

namespace frametest {
namespace {

TEST_F(BorderFormTest, OneClickOnTheMaximiseButtonMaximisesAndOneMoreRestores) {
  TForm* f = NewForm(bsSizeable, 1);
  ASSERT_NE(Border(), nullptr);
  auto maxButton = [&] {
    const RECT b = BorderRect();
    const RECT r = Frame().ButtonMax.Rect;
    return POINT{b.left + (r.left + r.right) / 2, b.top + (r.top + r.bottom) / 2};
  };
  // Each click comes after a move to the same point and a pump, so the press arrives with the
  // mouse already over the button. The lambda recomputes the point because maximising moves the
  // border window.
  backend->MoveTo(maxButton());
  Pump();
  backend->Click(maxButton());
  Pump();
  EXPECT_TRUE(IsZoomed(f->Handle()));
  backend->MoveTo(maxButton());
  Pump();
  backend->Click(maxButton());
  Pump();
  EXPECT_FALSE(IsZoomed(f->Handle()));
}

}  // namespace
}  // namespace frametest
