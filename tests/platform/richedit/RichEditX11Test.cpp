// The rich-text control on a real X server: keys typed through XTest appear in it, and text
// another X program holds on the clipboard pastes into it.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/backends/x11/X11Backend.h"
#include "platform/richedit/RichEdit.h"

// Xlib's macros after our headers, which use some of the same names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace win {
namespace {

bool Pump(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < deadline) {
    CurrentBackend().WaitForEvents(20);
    ProcessPendingMessages();
    if (done()) return true;
  }
  return false;
}

String TextOf(HWND h) {
  String text(size_t(SendMessageW(h, WM_GETTEXTLENGTH, 0, 0)) + 1, u'\0');
  text.resize(size_t(SendMessageW(h, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

TEST(RichEditX11, TypedKeysAppearAndAnotherProgramsTextPastes) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  RegisterX11Backend();
  InstallBackend(CreateBackend("x11"));
  Display* outside = XOpenDisplay(nullptr);
  ASSERT_NE(outside, nullptr);
  RegisterRichEditClass();
  HWND h = CreateWindowExW(0, RICHEDIT_CLASSW, u"", WS_POPUP | WS_VISIBLE | ES_MULTILINE, 200, 150, 300, 120,
                           nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  const x11::XWindow xw = static_cast<x11::X11Backend&>(CurrentBackend()).XWindowOf(h);
  ASSERT_TRUE(Pump([&] {
    XWindowAttributes attrs{};
    return XGetWindowAttributes(outside, xw, &attrs) && attrs.map_state == IsViewable;
  }));
  XTestFakeMotionEvent(outside, -1, 250, 200, CurrentTime);
  XTestFakeButtonEvent(outside, 1, True, CurrentTime);
  XTestFakeButtonEvent(outside, 1, False, CurrentTime);
  XSync(outside, False);
  ASSERT_TRUE(Pump([&] { return GetFocus() == h; }));

  const auto key = [&](KeySym sym, bool down) {
    XTestFakeKeyEvent(outside, XKeysymToKeycode(outside, sym), down, CurrentTime);
  };
  for (KeySym sym : {XK_h, XK_e, XK_l, XK_l, XK_o, XK_Return, XK_w}) key(sym, true), key(sym, false);
  XSync(outside, False);
  EXPECT_TRUE(Pump([&] { return TextOf(h) == u"hello\r\nw"; })) << StringToUtf8(TextOf(h));

  // Another program owns the clipboard and answers while this one pastes with Ctrl+V.
  x11::X11Backend other;
  ClipboardData data;
  data.text = u"from afar \u0436";
  other.SetClipboard(data);
  std::atomic<bool> stop{false};
  std::thread owner([&] {
    while (!stop) other.WaitForEvents(10);
  });
  key(XK_Control_L, true), key(XK_v, true), key(XK_v, false), key(XK_Control_L, false);
  XSync(outside, False);
  const bool pasted = Pump([&] { return TextOf(h) == u"hello\r\nwfrom afar \u0436"; });
  stop = true;
  owner.join();
  EXPECT_TRUE(pasted) << StringToUtf8(TextOf(h));

  DestroyWindow(h);
  XCloseDisplay(outside);
  InstallBackend(nullptr);
}

}  // namespace
}  // namespace win
