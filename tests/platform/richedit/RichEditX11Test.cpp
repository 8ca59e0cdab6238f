// The rich-text control on a real X server: keys typed through XTest appear in it, under other
// layouts too, and text goes both ways between it and another X program through the clipboard
// and the primary selection.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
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

// The layout the server's keyboard has now, as setxkbmap reports it.
std::string CurrentLayout() {
  std::string layout = "us";
  if (FILE* query = popen("setxkbmap -query", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, query)) {
      std::string text(line);
      if (text.rfind("layout:", 0) == 0) {
        text = text.substr(7);
        text.erase(0, text.find_first_not_of(' '));
        text.erase(text.find_last_not_of("\r\n ") + 1);
        layout = text;
      }
    }
    pclose(query);
  }
  return layout;
}

String TextOf(HWND h) {
  String text(size_t(SendMessageW(h, WM_GETTEXTLENGTH, 0, 0)) + 1, u'\0');
  text.resize(size_t(SendMessageW(h, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

// A rich-text control in a top-level window of its own on the X server.
class RichEditX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    RegisterX11Backend();
    InstallBackend(CreateBackend("x11"));
    installed = true;
    RegisterRichEditClass();
    h = CreateWindowExW(0, RICHEDIT_CLASSW, u"", WS_POPUP | WS_VISIBLE | ES_MULTILINE, 200, 150,
                        300, 120, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(h, nullptr);
  }
  void TearDown() override {
    if (h) DestroyWindow(h);
    if (installed) InstallBackend(nullptr);
  }

  // What a person does first: waits for the window to show and clicks into the control, here
  // through `outside`, another client of the server.
  ::testing::AssertionResult ClickInto(Display* outside) {
    const x11::XWindow xw = static_cast<x11::X11Backend&>(CurrentBackend()).XWindowOf(h);
    if (!Pump([&] {
          XWindowAttributes attrs{};
          return XGetWindowAttributes(outside, xw, &attrs) && attrs.map_state == IsViewable;
        }))
      return ::testing::AssertionFailure() << "the window did not show";
    XTestFakeMotionEvent(outside, -1, 250, 200, CurrentTime);
    XTestFakeButtonEvent(outside, 1, True, CurrentTime);
    XTestFakeButtonEvent(outside, 1, False, CurrentTime);
    XSync(outside, False);
    if (!Pump([&] { return GetFocus() == h; }))
      return ::testing::AssertionFailure() << "the click gave no focus";
    return ::testing::AssertionSuccess();
  }

  HWND h = nullptr;
  bool installed = false;
};

TEST_F(RichEditX11, TypedKeysAppearAndTextGoesBothWaysWithAnotherProgram) {
  Display* outside = XOpenDisplay(nullptr);
  ASSERT_NE(outside, nullptr);
  ASSERT_TRUE(ClickInto(outside));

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

  // The other way: what this program copies, and what it has selected, the other one reads
  // (while this one answers its requests).
  const auto readFromOther = [&](const std::function<ClipboardData()>& read) {
    std::atomic<bool> done{false};
    ClipboardData result;
    std::thread reader([&] {
      result = read();
      done = true;
    });
    Pump([&] { return done.load(); });
    reader.join();
    return result;
  };
  SendMessageW(h, EM_SETSEL, 0, 5);
  key(XK_Control_L, true), key(XK_c, true), key(XK_c, false), key(XK_Control_L, false);
  XSync(outside, False);
  Pump([] { return IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE; });
  EXPECT_EQ(readFromOther([&] { return other.GetClipboard(); }).text.value_or(u""), u"hello");
  SendMessageW(h, EM_SETSEL, 6, 10);
  const ClipboardData primary = readFromOther([&] { return other.GetPrimarySelection(); });
  EXPECT_EQ(primary.text.value_or(u""), u"wfro");
  EXPECT_TRUE(primary.rtf.has_value());

  // The other program's selection pastes where the middle button goes down: at the end here.
  other.SetPrimarySelection([] {
    ClipboardData data;
    data.text = u" and more";
    return data;
  });
  stop = false;
  std::thread answering([&] {
    while (!stop) other.WaitForEvents(10);
  });
  XTestFakeMotionEvent(outside, -1, 480, 250, CurrentTime);
  XTestFakeButtonEvent(outside, 2, True, CurrentTime);
  XTestFakeButtonEvent(outside, 2, False, CurrentTime);
  XSync(outside, False);
  const bool middle = Pump([&] { return TextOf(h) == u"hello\r\nwfrom afar \u0436 and more"; });
  stop = true;
  answering.join();
  EXPECT_TRUE(middle) << StringToUtf8(TextOf(h));
  XCloseDisplay(outside);
}

// A user who switched to a German keyboard while the program runs types its letters, a dead
// accent and an AltGr character; a typing tool that binds the characters the layout lacks to a
// spare key for a moment gets them through too.
TEST_F(RichEditX11, KeysOfAnotherLayoutTypeTheirCharacters) {
  const std::string layout = CurrentLayout();
  ASSERT_EQ(std::system("setxkbmap -layout de"), 0);
  struct Restore {
    std::string layout;
    ~Restore() { (void)std::system(("setxkbmap -layout " + layout).c_str()); }
  } restore{layout};

  // Opened after the switch, so that its keycodes are those of the new layout.
  Display* outside = XOpenDisplay(nullptr);
  ASSERT_NE(outside, nullptr);
  ASSERT_TRUE(ClickInto(outside));

  const auto key = [&](KeySym sym, bool down) {
    const KeyCode code = XKeysymToKeycode(outside, sym);
    ASSERT_NE(code, 0) << "no key for keysym " << sym;
    XTestFakeKeyEvent(outside, code, down, CurrentTime);
  };
  const auto stroke = [&](KeySym sym) { key(sym, true), key(sym, false); };
  for (KeySym sym : {XK_odiaeresis, XK_adiaeresis, XK_udiaeresis, XK_ssharp}) stroke(sym);
  key(XK_Shift_L, true), stroke(XK_odiaeresis), key(XK_Shift_L, false);
  stroke(XK_dead_acute), stroke(XK_e);                                   // é through the accent
  key(XK_ISO_Level3_Shift, true), stroke(XK_e), key(XK_ISO_Level3_Shift, false);  // AltGr+E: €
  XSync(outside, False);
  const String typed = u"\u00F6\u00E4\u00FC\u00DF\u00D6\u00E9\u20AC";
  EXPECT_TRUE(Pump([&] { return TextOf(h) == typed; })) << StringToUtf8(TextOf(h));

  // The typing tool runs beside the program, as a person's would.
  std::atomic<int> status{-1};
  std::thread tool([&] { status = std::system("xdotool type --delay 30 'Héllo € ж'"); });
  const bool arrived = Pump([&] { return TextOf(h) == typed + u"H\u00E9llo \u20AC \u0436"; });
  tool.join();
  EXPECT_EQ(status, 0) << "xdotool (scripts/setup installs it)";
  EXPECT_TRUE(arrived) << StringToUtf8(TextOf(h));
  XCloseDisplay(outside);
}

}  // namespace
}  // namespace win
