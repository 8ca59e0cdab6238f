// Extended borders on a real desktop: a private Xvfb with a window manager (openbox) and a
// compositor (picom). The border window is a 32-bit window outside the task bar, lets the mouse
// through its shadow, stays right behind the form's frame and follows the form when its
// caption is dragged.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "X11Probe.h"
#include "platform/backends/x11/X11Backend.h"
#include "platform/framework/Forms.h"
#include "platform/windows/Messages.h"
#include "platform/windows/Metrics.h"
#include "platform/windows/Windows.h"
#include "resources/BuiltinSkins.h"
#include "skin/data/sSkinManager.h"
#include "skin/window/acBorderForm.h"
#include "skin/window/sSkinProvider.h"

using namespace win;
using namespace x11probe;

namespace {

class BorderFormX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* p : {"Xvfb", "openbox", "picom"})
      if (!HaveProgram(p)) GTEST_SKIP() << p << " is not installed (scripts/setup installs it)";
    FDesktop = std::make_unique<x11probe::Desktop>();
    ASSERT_TRUE(FDesktop->Start()) << "no desktop with a compositor";
    RegisterX11Backend();
    InstallBackend(CreateBackend("x11"));
    InitApplication();
    RegisterSkinProviderClasses();
    manager = NewComponent<TsSkinManager>(Application);
    AddBuiltinSkins(*manager->InternalSkins());
    manager->SetSkinName(kBuiltinSkinName);
    manager->SetExtendedBorders(true);
    ASSERT_TRUE(x11probe::Open());
  }
  void TearDown() override {
    x11probe::Close();
    if (Application) FreeApplication();
    InstallBackend(nullptr);
    FDesktop.reset();
  }
  bool PumpUntil(const std::function<bool()>& done, int ms = 3000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      CurrentBackend().WaitForEvents(20);
      Application->ProcessMessages();
      if (done()) return true;
    }
    return false;
  }
  void PumpFor(int ms) {
    PumpUntil([] { return false; }, ms);
  }
  x11::X11Backend& Backend() { return static_cast<x11::X11Backend&>(CurrentBackend()); }
  std::unique_ptr<x11probe::Desktop> FDesktop;
  TsSkinManager* manager = nullptr;
};

TEST_F(BorderFormX11Test, BorderWindowBehavesOnAComposedDesktop) {
  EXPECT_TRUE(LayeredWindowsAvailable());
  EXPECT_TRUE(IsCompositionEnabled());

  TForm* f = NewComponent<TForm>(Application);
  f->SetBorderStyle(bsSizeable);
  f->SetBounds(200, 150, 500, 350);
  f->SetCaption(u"Border on a desktop");
  auto* provider = NewComponent<TsSkinProvider>(f);
  f->Show();
  TacBorderForm* border = provider->BorderForm();
  ASSERT_NE(border, nullptr);
  const unsigned long bx = Backend().XWindowOf(border->AForm), fx = Backend().XWindowOf(f->Handle());
  ASSERT_TRUE(PumpUntil([&] { return Viewable(bx) && Viewable(fx); }));
  PumpFor(300);

  EXPECT_EQ(Depth(bx), 32);
  // Outside the window manager: never focused, never in a task bar, pager or Alt+Tab list.
  EXPECT_TRUE(OverrideRedirect(bx));

  // The input shape leaves the shadow out; the frame takes the mouse.
  const RECT sh = manager->FormShadowSize;
  const Box before = ServerBounds(bx), formBefore = ServerBounds(fx);
  EXPECT_FALSE(InputShapeHolds(bx, sh.left / 2, before.height / 2));
  EXPECT_FALSE(InputShapeHolds(bx, before.width / 2, sh.top / 2));
  EXPECT_TRUE(InputShapeHolds(bx, before.width / 2 - 60, sh.top + 20));

  // Directly behind the form's frame.
  EXPECT_EQ(StackIndex(bx) + 1, StackIndex(fx));

  // Dragging the caption moves both.
  const int px = before.left + before.width / 2 - 60, py = before.top + sh.top + 20;
  // The press starts the move loop, which keeps this thread until the release: the hand moves
  // from another one.
  std::thread hand([px, py] {
    FakeMotion(px, py);
    FakeButton(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (int step = 1; step <= 8; ++step) {
      FakeMotion(px + step * 10, py + step * 5);
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    FakeButton(false);
  });
  const bool moved = PumpUntil([&] {
    const Box now = ServerBounds(fx);
    return now.left == formBefore.left + 80 && now.top == formBefore.top + 40;
  });
  hand.join();
  EXPECT_TRUE(moved);
  PumpFor(200);
  const Box after = ServerBounds(bx), formAfter = ServerBounds(fx);
  EXPECT_EQ(formAfter.left - after.left, formBefore.left - before.left);
  EXPECT_EQ(formAfter.top - after.top, formBefore.top - before.top);
  EXPECT_EQ(StackIndex(bx) + 1, StackIndex(fx));
}

}  // namespace
