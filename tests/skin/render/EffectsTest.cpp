// The threaded timer on the virtual clock, glow windows and the form animations.

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/framework/StdCtrls.h"
#include "skin/render/sGraphUtils.h"
#include "skin/render/sSectionPaint.h"
#include "tests/skin/render/EffectsTestSupport.h"

namespace effectstest {
namespace {

using namespace std::chrono_literals;

size_t TopLevelWindowCount() {
  size_t n = 0;
  win::EnumWindows(
      [&](win::HWND, win::LPARAM) -> win::BOOL {
        ++n;
        return TRUE;
      },
      0);
  return n;
}

// Runs the loop until a handler posts the quit message.
void RunUntilQuit() {
  win::MSG m;
  while (win::GetMessageW(&m, nullptr, 0, 0) > 0) {
    win::TranslateMessage(&m);
    win::DispatchMessageW(&m);
  }
}

// Runs the loop, idle waits included, until the virtual clock has moved by ms.
void RunFor(uint64_t ms) {
  win::SetTimer(
      nullptr, 0, win::UINT(ms), +[](win::HWND, win::UINT, win::UINT_PTR id, win::DWORD) {
        win::KillTimer(nullptr, id);
        win::PostQuitMessage(0);
      });
  RunUntilQuit();
}

// --- Threaded timer ---

// The idle loop lets the virtual clock run to each tick and waits there for the worker, so the
// ticks come exactly one interval after the previous one ran, however slowly the worker wakes.
TEST_F(EffectsTest, ThreadedTimerTicksExactlyOnTheVirtualClock) {
  auto* timer = NewComponent<TacThreadedTimer>(Application);
  std::vector<uint64_t> ticks;
  const uint64_t t0 = win::GetTickCount64();
  timer->SetInterval(12);
  timer->SetOnTimer([&](TObject* sender) {
    EXPECT_TRUE(win::IsUiThread());
    EXPECT_TRUE(static_cast<TacThreadedTimer*>(sender)->InHandler);
    ticks.push_back(win::GetTickCount64());
    if (ticks.size() == 4) win::PostQuitMessage(0);
  });
  RunUntilQuit();
  EXPECT_EQ(ticks, (std::vector<uint64_t>{t0 + 12, t0 + 24, t0 + 36, t0 + 48}));
  EXPECT_FALSE(timer->InHandler);

  // A new interval takes effect from now.
  ticks.clear();
  const uint64_t t1 = win::GetTickCount64();
  timer->SetInterval(30);
  timer->SetOnTimer([&](TObject*) {
    ticks.push_back(win::GetTickCount64());
    if (ticks.size() == 2) win::PostQuitMessage(0);
  });
  RunUntilQuit();
  EXPECT_EQ(ticks, (std::vector<uint64_t>{t1 + 30, t1 + 60}));
  timer->Free();
}

// A timer freed or stopped inside its own tick ticks no more; a tick the worker handed over just
// before the timer was freed never reaches it; and freeing never waits on the worker.
TEST_F(EffectsTest, ThreadedTimerStopsAndGoesSafely) {
  int freedTicks = 0;
  auto* freedInTick = NewComponent<TacThreadedTimer>(Application);
  freedInTick->SetInterval(10);
  freedInTick->SetOnTimer([&](TObject* sender) {
    ++freedTicks;
    static_cast<TacThreadedTimer*>(sender)->Free();
  });
  int stoppedTicks = 0;
  auto* stoppedInTick = NewComponent<TacThreadedTimer>(Application);
  stoppedInTick->SetInterval(10);
  stoppedInTick->SetOnTimer([&](TObject* sender) {
    ++stoppedTicks;
    static_cast<TacThreadedTimer*>(sender)->SetEnabled(false);
  });
  RunFor(100);
  EXPECT_EQ(freedTicks, 1);
  EXPECT_EQ(stoppedTicks, 1);
  EXPECT_FALSE(stoppedInTick->Running());

  // The clock passes the tick's time without the loop: the worker hands the tick over and waits
  // for it to run. Freeing the timer then ends the worker at once, and the queued tick finds
  // nobody.
  int lateTicks = 0;
  auto* late = NewComponent<TacThreadedTimer>(Application);
  late->SetInterval(10);
  late->SetOnTimer([&](TObject*) { ++lateTicks; });
  backend->VClock().Advance(10);
  std::this_thread::sleep_for(60ms);  // the worker looks at the clock every 10 ms
  late->Free();
  Pump();
  EXPECT_EQ(lateTicks, 0);
  stoppedInTick->Free();
}

// --- Glow windows ---

class GlowTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    manager = NewManager();
    form = NewShownForm(win::RECT{100, 100, 400, 300});
    target = NewComponent<TButton>(form);
    target->SetParent(form);
    target->SetBounds(40, 40, 120, 30);
    target->OnClick = [this](TObject*) { ++clicks; };
    Pump();
    win::GetWindowRect(target->Handle(), &targetRect);
    mask = manager->GetMaskIndex(manager->GetSkinIndex(u"BUTTON"), u"BUTTON", u"GLOW0");
    ASSERT_TRUE(manager->IsValidImgIndex(mask));
    margin = manager->gd[size_t(manager->GetSkinIndex(u"BUTTON"))].GlowMargin;
  }

  win::RECT HaloRect(win::RECT r) const {
    return win::RECT{r.left - manager->MaskWidthLeft(mask) + margin,
                     r.top - manager->MaskWidthTop(mask) + margin,
                     r.right + manager->MaskWidthRight(mask) - margin,
                     r.bottom + manager->MaskWidthBottom(mask) - margin};
  }

  int Show(win::RECT visible) {
    return ShowGlow(targetRect, visible, u"BUTTON", manager, form->Handle(), 255, margin, u"GLOW");
  }

  TsSkinManager* manager = nullptr;
  TForm* form = nullptr;
  TButton* target = nullptr;
  win::RECT targetRect{};
  int mask = -1;
  int margin = 0;
  int clicks = 0;
};

// The halo frames the control by the glow image's slices less the margin, shows the image's
// nine-slice picture with its own alpha, stays above the form, and lets a click through to the
// control under it.
TEST_F(GlowTest, HaloWindowPictureAndClickThrough) {
  const int id = Show(win::RECT{0, 0, 120, 30});
  ASSERT_GE(id, 0);
  win::HWND glow = GlowWindow(id);
  ASSERT_NE(glow, nullptr);
  win::RECT r{};
  win::GetWindowRect(glow, &r);
  EXPECT_EQ(r, HaloRect(targetRect));
  EXPECT_TRUE(win::IsWindowVisible(glow));
  EXPECT_EQ(win::GetWindow(glow, win::GW_HWNDNEXT), form->Handle()) << "directly above its form";

  // The picture: the glow image painted as a border over transparent black.
  auto expected = MakeBitmap32(r.Width(), r.Height());
  PaintBorderMask(expected.get(), win::RECT{0, 0, r.Width(), r.Height()}, false, 0, *manager, mask,
                  TCacheInfo{});
  EXPECT_TRUE(SamePixels(WindowPixels(glow), *expected, Channels::Alpha));
  bool translucent = false;
  for (int x = 0; x < expected->Width(); ++x)
    translucent |= expected->Pixel32(x, expected->Height() / 2).a > 0 &&
                   expected->Pixel32(x, expected->Height() / 2).a < 255;
  EXPECT_TRUE(translucent) << "a soft halo, not an opaque frame";

  backend->VClock().Advance(1000);
  backend->Click(win::POINT{targetRect.left + 10, targetRect.top + 10});
  Pump();
  EXPECT_EQ(clicks, 1) << "the click passed through the halo";
}

// A control cut by its parent's right edge gets a halo cut there too; freed slots are taken
// again, so showing and hiding never grows the table.
TEST_F(GlowTest, CroppedHaloAndSlotsReused) {
  const int id = Show(win::RECT{0, 0, 70, 30});
  ASSERT_GE(id, 0);
  win::RECT r{};
  win::GetWindowRect(GlowWindow(id), &r);
  const win::RECT full = HaloRect(targetRect);
  EXPECT_EQ(r.left, full.left);
  EXPECT_EQ(r.right, targetRect.left + 70) << "cut where the control stops showing";
  EXPECT_EQ(r.top, full.top);
  EXPECT_EQ(r.bottom, full.bottom);

  for (int i = 0; i < 5; ++i) {
    HideGlow(id);
    EXPECT_EQ(Show(win::RECT{0, 0, 120, 30}), id);
  }
  const int second = Show(win::RECT{0, 0, 120, 30});
  EXPECT_EQ(GlowSlotCount(), 2);
  HideGlow(id);
  EXPECT_EQ(Show(win::RECT{0, 0, 120, 30}), id) << "the free slot before the used one";
  win::HWND last = GlowWindow(second);
  HideAllGlows();
  EXPECT_EQ(GlowSlotCount(), 0);
  EXPECT_FALSE(win::IsWindow(last));
  HideGlow(7);  // an unknown id is ignored
  backend->SetLayeredWindowsAvailable(false);
  EXPECT_EQ(Show(win::RECT{0, 0, 120, 30}), -1) << "no halo without layered windows";
}

// A manager that goes takes every halo with it.
TEST_F(GlowTest, FreeingTheManagerHidesEveryHalo) {
  const int id = Show(win::RECT{0, 0, 120, 30});
  win::HWND glow = GlowWindow(id);
  ASSERT_TRUE(win::IsWindow(glow));
  manager->Free();
  EXPECT_FALSE(win::IsWindow(glow));
  EXPECT_EQ(GlowSlotCount(), 0);
}

// --- Form animations ---

// A form stand-in: a plain window and a picture of one colour.
class TestHost : public TacFormAnimationHost {
 public:
  explicit TestHost(win::HWND form) : FForm(form) {}
  win::HWND FormWindow() const override { return FForm; }
  bool CanAnimate() const override { return true; }
  win::HWND BorderWindow() const override { return nullptr; }
  win::POINT BorderOffset() const override { return {0, 0}; }
  void PrepareBorderWindow() override {}
  void RestoreBorderWindow() override {}
  void RebuildPicture() override { Calls.push_back("rebuild"); }
  win::SIZE PictureSize() const override { return {60, 40}; }
  void PaintFormPicture(win::Bitmap& Picture) override {
    FillRect32(&Picture, win::RECT{0, 0, 60, 40}, clRed);
    RunningWhilePainted = AnimationRunning;
  }
  void SetAnimating(bool Value) override { Calls.push_back(Value ? "animating" : "still"); }
  void AfterShowAnimation() override {
    Calls.push_back("after");
    RunningAfter = AnimationRunning;
  }
  bool InHidingState() const override { return false; }
  win::HWND TakeSnapshotWindow() override { return nullptr; }
  void FreeBorderWindow() override { Calls.push_back("free border"); }

  std::vector<std::string> Calls;
  bool RunningWhilePainted = false;
  bool RunningAfter = true;

 private:
  win::HWND FForm;
};

TEST_F(EffectsTest, FormShowAnimationStepsEvery12MsAndShowsShortTimesAtOnce) {
  TForm* form = NewShownForm(win::RECT{50, 50, 110, 90});
  const size_t windowsBefore = TopLevelWindowCount();
  struct Case {
    int time;
    uint64_t clockMoves;  // (time div 12 + 1) steps of 12 ms, none below 12 ms
  } cases[] = {{11, 0}, {12, 24}, {36, 48}, {0, 0}, {-5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    TestHost host(form->Handle());
    const uint64_t t0 = win::GetTickCount64();
    AnimateFormShow(host, c.time, 200, atAero);
    EXPECT_EQ(win::GetTickCount64() - t0, c.clockMoves);
    EXPECT_TRUE(host.RunningWhilePainted);
    EXPECT_FALSE(host.RunningAfter) << "the animation flag is clear once the form is redrawn";
    EXPECT_EQ(host.Calls, (std::vector<std::string>{"animating", "rebuild", "still", "after"}));
    EXPECT_EQ(TopLevelWindowCount(), windowsBefore) << "the animation window is gone";
  }
}

// The hide animation fades a snapshot window out on the threaded timer: the first step at once,
// then one every 12 ms, and the window is freed one tick after the last step.
TEST_F(EffectsTest, HideAnimationRunsOnTheThreadedTimerAndFreesTheSnapshot) {
  static uint64_t destroyedAt;
  destroyedAt = 0;
  win::WNDCLASSEXW wc;
  wc.lpfnWndProc =
      win::ProcToken(+[](win::HWND h, win::UINT m, win::WPARAM w, win::LPARAM l) -> win::LRESULT {
        if (m == win::WM_DESTROY) {
          destroyedAt = win::GetTickCount64();
          win::PostQuitMessage(0);
        }
        return win::DefWindowProcW(h, m, w, l);
      });
  wc.lpszClassName = u"HideSnapshot";
  win::RegisterClassExW(&wc);
  win::HWND snapshot = win::CreateWindowExW(0, u"HideSnapshot", u"", win::WS_POPUP, 10, 10, 60, 40,
                                            nullptr, nullptr, nullptr, nullptr);
  auto picture = MakeBitmap32(60, 40);
  FillRect32(picture.get(), win::RECT{0, 0, 60, 40}, clBlue);
  const uint64_t t0 = win::GetTickCount64();
  StartHideAnimation(snapshot, std::move(picture), 36, atFading, 255);
  EXPECT_TRUE(HideAnimationRunning());
  EXPECT_TRUE(win::IsWindowVisible(snapshot));
  RunUntilQuit();
  EXPECT_EQ(destroyedAt, t0 + 48);
  EXPECT_FALSE(HideAnimationRunning());

  // Below one step there is no animation: the snapshot goes at once.
  snapshot = win::CreateWindowExW(0, u"HideSnapshot", u"", win::WS_POPUP, 10, 10, 60, 40, nullptr,
                                  nullptr, nullptr, nullptr);
  StartHideAnimation(snapshot, MakeBitmap32(60, 40), 11, atAero, 255);
  EXPECT_FALSE(win::IsWindow(snapshot));
  EXPECT_FALSE(HideAnimationRunning());
  Pump();
}

}  // namespace
}  // namespace effectstest
