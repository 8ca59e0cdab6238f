// A popup menu on a real X server: it appears as an X window while the menu loop runs, a click
// injected through XTest on one of its items ends the loop, and the item's command arrives.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/backends/x11/X11Backend.h"
#include "platform/windows/Menus.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace win {
namespace {

// What the loop publishes for the person clicking: where the item is and which X window shows it.
std::atomic<bool> gReady{false};
std::atomic<int> gItemX{0}, gItemY{0};
std::atomic<unsigned long> gMenuXWindow{0};
std::vector<WPARAM> gCommands;
HMENU gMenu = nullptr;

LRESULT OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_ENTERIDLE && wParam == MSGF_MENU && !gReady) {
    RECT r{};
    if (GetMenuItemRect(hwnd, gMenu, 1, &r)) {
      auto& backend = static_cast<x11::X11Backend&>(CurrentBackend());
      gMenuXWindow = backend.XWindowOf(reinterpret_cast<HWND>(lParam));
      gItemX = (r.left + r.right) / 2;
      gItemY = (r.top + r.bottom) / 2;
      gReady = true;
    }
  }
  if (msg == WM_COMMAND) gCommands.push_back(wParam);
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

Display* OpenOutside() {
  Display* outside = nullptr;
  for (int attempt = 0; attempt < 10 && !outside; ++attempt) {
    if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(20 * attempt));
    outside = XOpenDisplay(nullptr);
  }
  return outside;
}

TEST(X11Menu, AClickOnAPopupItemSendsItsCommand) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  RegisterX11Backend();
  InstallBackend(CreateBackend("x11"));
  WNDCLASSEXW wc;
  wc.lpfnWndProc = ProcToken(OwnerProc);
  wc.lpszClassName = u"QuilletX11MenuOwner";
  ASSERT_NE(RegisterClassExW(&wc), 0);
  HWND owner = CreateWindowExW(0, u"QuilletX11MenuOwner", u"Owner", WS_POPUP | WS_VISIBLE, 100, 100,
                               300, 200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  gMenu = CreatePopupMenu();
  AppendMenuW(gMenu, MF_STRING, 41, u"&First");
  AppendMenuW(gMenu, MF_STRING, 42, u"&Second");
  AppendMenuW(gMenu, MF_STRING, 43, u"&Third");

  std::atomic<bool> clicked{false};
  std::atomic<bool> loopEnded{false};
  std::thread person([&] {
    Display* d = OpenOutside();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    auto viewable = [&] {
      XWindowAttributes attrs{};
      return gReady && XGetWindowAttributes(d, gMenuXWindow, &attrs) && attrs.map_state == IsViewable;
    };
    while (d && !viewable() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (d && viewable()) {
      XTestFakeMotionEvent(d, -1, gItemX, gItemY, CurrentTime);
      XSync(d, False);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      XTestFakeButtonEvent(d, 1, True, CurrentTime);
      XTestFakeButtonEvent(d, 1, False, CurrentTime);
      XSync(d, False);
      clicked = true;
    }
    if (d) XCloseDisplay(d);
    // A menu that never saw the click must not keep the test waiting.
    while (!loopEnded && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!loopEnded) RunOnUiThread([] { EndMenu(); }, false);
  });

  EXPECT_TRUE(TrackPopupMenuEx(gMenu, TPM_LEFTALIGN, 150, 120, owner, nullptr));
  loopEnded = true;
  person.join();
  EXPECT_TRUE(clicked);
  ProcessPendingMessages();
  EXPECT_EQ(gCommands, std::vector<WPARAM>{42});
  DestroyMenu(gMenu);
  DestroyWindow(owner);
  InstallBackend(nullptr);
}

}  // namespace
}  // namespace win
