// A tool tip on a real X server: the pointer, moved by XTest onto a tool, makes the tip appear
// after the hover delay as an override-redirect X window below it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/backends/x11/X11Backend.h"
#include "platform/controls/Controls.h"
#include "platform/controls/ToolTips.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace win {
namespace {

// Every message goes to DefWindowProcW; the owner only has to exist and be shown so the button has
// a parent and the tip has an owner.
LRESULT OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST(X11ToolTip, ATipAppearsAsAnOverrideRedirectWindowAfterTheDelay) {
  // Without DISPLAY there is no X server to reach, so the test is skipped rather than failed.
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  RegisterX11Backend();
  // The x11 backend is registered, then created by its name and installed, before any class or
  // window is made.
  InstallBackend(CreateBackend("x11"));
  RegisterControlClasses();
  WNDCLASSEXW wc;
  wc.lpfnWndProc = ProcToken(OwnerProc);
  wc.lpszClassName = u"QuilletX11TipOwner";
  ASSERT_NE(RegisterClassExW(&wc), 0);
  HWND owner = CreateWindowExW(0, u"QuilletX11TipOwner", u"Owner", WS_POPUP | WS_VISIBLE, 100, 100,
                               300, 200, nullptr, nullptr, nullptr, nullptr);
  HWND button = CreateWindowExW(0, WC_BUTTON, u"Save", WS_CHILD | WS_VISIBLE, 20, 20, 100, 30, owner,
                                nullptr, nullptr, nullptr);
  HWND tip = CreateToolTipWindow(owner, TTS_ALWAYSTIP);
  TOOLINFOW ti;
  // TTF_IDISHWND makes uId the button's handle, so the tool covers the whole button; TTF_SUBCLASS
  // lets the tip watch the button's mouse messages itself, so the test relays nothing.
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = owner;
  ti.uId = UINT_PTR(button);
  ti.lpszText = const_cast<char16_t*>(u"Save the document");
  ASSERT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, LPARAM(&ti)));

  // A second connection of its own to the server: the fake pointer motion and the attribute
  // queries go through it, beside the backend's.
  Display* outside = XOpenDisplay(nullptr);
  ASSERT_NE(outside, nullptr);
  // Let the owner map before the pointer comes.
  auto pump = [](int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      ProcessPendingMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  };
  pump(300);
  POINT at{50, 15};
  // XTestFakeMotionEvent with screen -1 takes root coordinates, so the point 50,15 inside the
  // button is turned into screen coordinates first.
  ClientToScreen(button, &at);
  XTestFakeMotionEvent(outside, -1, at.x, at.y, CurrentTime);
  // XSync sends the fake motion and waits for the server, so the motion is there to be read by the
  // next pump.
  XSync(outside, False);
  pump(100);
  // 100 ms after the pointer arrives the hover delay must not have run out yet.
  EXPECT_FALSE(IsWindowVisible(tip)) << "not before the delay";

  // The tip is polled in 20 ms pumps for at most five seconds, stopping as soon as it shows.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!IsWindowVisible(tip) && std::chrono::steady_clock::now() < deadline) pump(20);
  ASSERT_TRUE(IsWindowVisible(tip));
  pump(100);
  auto& backend = static_cast<x11::X11Backend&>(CurrentBackend());
  const unsigned long xwindow = backend.XWindowOf(tip);
  ASSERT_NE(xwindow, 0u);
  XWindowAttributes attrs{};
  ASSERT_TRUE(XGetWindowAttributes(outside, xwindow, &attrs));
  // Override-redirect keeps the window manager from placing or framing the tip, so its position is
  // the one the tip chose.
  EXPECT_TRUE(attrs.override_redirect);
  EXPECT_EQ(attrs.map_state, IsViewable);
  int x = 0, y = 0;
  Window child;
  // The tip's origin, translated to the root window, is its screen position: left edge at the
  // pointer, top 20 pixels below it, e.g. a pointer at (170, 135) expects (170, 155).
  XTranslateCoordinates(outside, xwindow, DefaultRootWindow(outside), 0, 0, &x, &y, &child);
  EXPECT_EQ(x, at.x);
  EXPECT_EQ(y, at.y + 20);

  // Moving off the tool takes it away.
  XTestFakeMotionEvent(outside, -1, at.x + 400, at.y + 300, CurrentTime);
  XSync(outside, False);
  const auto gone = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (IsWindowVisible(tip) && std::chrono::steady_clock::now() < gone) pump(20);
  EXPECT_FALSE(IsWindowVisible(tip));

  XCloseDisplay(outside);
  DestroyWindow(tip);
  DestroyWindow(owner);
  // No backend is left installed for the tests that follow.
  InstallBackend(nullptr);
}

}  // namespace
}  // namespace win
