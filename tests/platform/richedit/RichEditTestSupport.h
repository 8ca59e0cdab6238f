/*
 * Each test gets a fresh headless backend, with the rich-edit class and a parent window class
 * registered and a popup parent created in SetUp. Make puts a focused child control inside that
 * parent and asks it for change and selection notifications. The parent's procedure appends these
 * to a process-wide log and runs an optional change handler. Type and Key drive the backend's
 * keyboard, and Settle then pumps the queued messages. TearDown clears the handler, destroys the
 * parent and removes the backend, and SetUp empties the log and handler before each test.
 */
#pragma once
// A rich-text control in a parent window on a fresh headless screen, with the parent recording
// the notifications it receives.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/graphics/Gdi.h"
#include "platform/richedit/RichEdit.h"

namespace richtest {

using namespace win;

struct Notification {
  UINT code;
  CHARRANGE range;  // EN_SELCHANGE's selection
};

// The log is a function-local static, so it outlives each fixture and is only emptied by SetUp.
inline std::vector<Notification>& Notifications() {
  static std::vector<Notification> log;
  return log;
}
// Runs inside the parent's EN_CHANGE, as an owner's change handler does.
inline std::function<void()>& OnParentChange() {
  static std::function<void()> handler;
  return handler;
}

// EN_CHANGE arrives as WM_COMMAND with its code in the high word of wParam; EN_SELCHANGE arrives
// as WM_NOTIFY, whose NMHDR starts a SELCHANGE, so the cast reads its chrg. Every other WM_NOTIFY
// is answered with 0 and not logged.
inline LRESULT ParentProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_COMMAND && HIWORD(w) == EN_CHANGE) {
    Notifications().push_back({EN_CHANGE, {}});
    if (OnParentChange()) OnParentChange()();
    return 0;
  }
  if (m == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(l);
    if (header->code == EN_SELCHANGE)
      Notifications().push_back({EN_SELCHANGE, reinterpret_cast<const SELCHANGE*>(l)->chrg});
    return 0;
  }
  return DefWindowProcW(h, m, w, l);
}

class RichEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend = &InstallHeadlessBackend();
    RegisterRichEditClass();
    WNDCLASSEXW info;
    // The class outlives a single test, so it is registered only when it is not found yet.
    if (!GetClassInfoExW(nullptr, u"QRichParent", &info)) {
      WNDCLASSEXW wc;
      wc.lpfnWndProc = ProcToken(&ParentProc);
      wc.lpszClassName = u"QRichParent";
      ASSERT_NE(RegisterClassExW(&wc), 0);
    }
    Notifications().clear();
    OnParentChange() = nullptr;
    parent = CreateWindowExW(0, u"QRichParent", u"parent", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                             nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    OnParentChange() = nullptr;
    if (parent) DestroyWindow(parent);
    InstallBackend(nullptr);
  }

  // A control of the given client size at (10, 10) in the parent, focused.
  HWND Make(int width, int height, DWORD style = DWORD(WS_VSCROLL) | ES_MULTILINE | ES_NOHIDESEL,
            TRichDocument* document = nullptr) {
    HWND h = CreateWindowExW(0, RICHEDIT_CLASSW, u"", WS_CHILD | WS_VISIBLE | style, 10, 10, width, height,
                             parent, reinterpret_cast<HMENU>(uintptr_t(7)), nullptr, document);
    EXPECT_NE(h, nullptr);
    // Turns on the change and selection notifications that ParentProc logs.
    SendMessageW(h, EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_SELCHANGE);
    SetFocus(h);
    // Lets the focus messages run before the test starts sending input.
    ProcessPendingMessages();
    return h;
  }

  static CHARRANGE Sel(HWND h) {
    CHARRANGE r;
    SendMessageW(h, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
    return r;
  }
  static void SetSel(HWND h, int from, int to) {
    CHARRANGE r{from, to};
    SendMessageW(h, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
  }
  static String Text(HWND h) {
    // The length plus one leaves room for the terminator; resizing to WM_GETTEXT's count then
    // drops it.
    String text(size_t(SendMessageW(h, WM_GETTEXTLENGTH, 0, 0)) + 1, u'\0');
    text.resize(size_t(SendMessageW(h, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
  }
  static void Replace(HWND h, StringView text, bool canUndo = true) {
    const String s(text);
    SendMessageW(h, EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(s.c_str()));
  }
  static POINT PosOf(HWND h, int position) {
    POINT p{};
    // Rich-edit form of the message: wParam points at the POINT to fill, and lParam is the
    // character position.
    SendMessageW(h, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), position);
    return p;
  }
  // Types through the keyboard and lets every message through.
  void Type(StringView text) {
    backend->TypeText(text);
    Settle();
  }
  // Modifiers go down shift first and come up in reverse order, so both are held while the key is
  // pressed.
  void Key(uint32_t vk, bool shift = false, bool control = false) {
    if (shift) backend->KeyDown(VK_SHIFT);
    if (control) backend->KeyDown(VK_CONTROL);
    backend->Key(vk);
    if (control) backend->KeyUp(VK_CONTROL);
    if (shift) backend->KeyUp(VK_SHIFT);
    Settle();
  }
  static void Settle() {
    // Several passes also run messages that were posted while earlier ones were being handled.
    for (int i = 0; i < 4; ++i) ProcessPendingMessages();
  }

  HeadlessBackend* backend = nullptr;
  HWND parent = nullptr;
};

}  // namespace richtest

namespace richtest {

// Makes the control's default font fixed-pitch, so that widths in tests are whole multiples of
// one character's advance; answers that advance.
inline int UseMonospace(HWND h) {
  CHARFORMATW cf;
  cf.dwMask = CFM_FACE | CFM_SIZE;
  const String face = u"DejaVu Sans Mono";
  std::copy(face.begin(), face.end(), cf.szFaceName);
  cf.yHeight = 200;
  SendMessageW(h, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf));
  SendMessageW(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"MMMM"));
  POINT a{}, b{};
  SendMessageW(h, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&a), 0);
  SendMessageW(h, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&b), 4);
  SendMessageW(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u""));
  // Position 4 lies just after the fourth M, so the difference spans four advances. For example, 1
  // and 33 give (33 - 1) / 4 = 8.
  return (b.x - a.x) / 4;
}

}  // namespace richtest
