#pragma once
// Set-up for the standard-control tests: a headless screen, the control classes, and a parent
// window (the recording class of the window tests) that logs what its controls tell it.

#include "../windows/WindowTestSupport.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/MessageBox.h"
#include "platform/controls/StandardIcons.h"

namespace ctltest {

using namespace win;
using wintest::Answers;
using wintest::Log;

// The notification codes a parent received through WM_COMMAND from one control, in order.
inline std::vector<UINT> Notifications(HWND parent, HWND control) {
  std::vector<UINT> out;
  for (const wintest::Entry& e : Log())
    if (e.hwnd == parent && e.msg == WM_COMMAND && reinterpret_cast<HWND>(e.lParam) == control)
      out.push_back(HIWORD(e.wParam));
  return out;
}

class ControlTest : public wintest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    RegisterControlClasses();
    parent = TopLevel(Bounds(100, 100, 500, 400),
                      WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    wintest::Pump();
  }
  HWND Make(const char16_t* cls, const char16_t* text, DWORD style, RECT r, int id = 100,
            DWORD exStyle = 0) {
    return CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                           r.Width(), r.Height(), parent,
                           reinterpret_cast<HMENU>(uintptr_t(id)), nullptr, nullptr);
  }
  POINT At(HWND h, int x, int y) {
    POINT p{x, y};
    ClientToScreen(h, &p);
    return p;
  }
  // Presses the left button over a point of a control, runs the queue, and releases it there.
  void ClickAt(HWND h, int x, int y) {
    backend->Click(At(h, x, y));
    wintest::Pump();
  }
  void Key(UINT vk, StringView text = {}) {
    backend->Key(vk, text);
    wintest::Pump();
  }
  void Type(StringView text) {
    backend->TypeText(text);
    wintest::Pump();
  }
  void ClearLog() { Log().clear(); }

  HWND parent = nullptr;
};

}  // namespace ctltest
