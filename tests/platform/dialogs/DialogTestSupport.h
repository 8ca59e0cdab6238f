#pragma once
// Set-up for the common-dialog tests: a headless screen, an owner window, and helpers that
// drive a dialog the way a person does (typing, keys, clicks on controls found by their text).

#include <cstdlib>

#include "../controls/ControlTestSupport.h"
#include "platform/base/Files.h"
#include "platform/graphics/ImageCodecs.h"

namespace dlgtest {

using namespace win;

class DialogTest : public ctltest::ControlTest {
 protected:
  // Input a dialog left queued when it closed (the release of Alt after Alt+Y ended it) is
  // handled, so no key stays down for the next test.
  void TearDown() override {
    PumpWith(nullptr);
    ControlTest::TearDown();
  }
  // Runs everything queued, handing a modeless dialog's messages to IsDialogMessageW as the
  // owner's loop does.
  void PumpWith(HWND dialog) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (dialog && IsWindow(dialog) && IsDialogMessageW(dialog, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  void KeyIn(HWND dialog, UINT vk, StringView text = {}) {
    backend->Key(vk, text);
    PumpWith(dialog);
  }
  void TypeIn(HWND dialog, StringView text) {
    backend->TypeText(text);
    PumpWith(dialog);
  }
  // Alt+letter, as a person presses an access key.
  void AltKey(UINT letter) {
    backend->KeyDown(VK_MENU);
    backend->Key(letter);
    backend->KeyUp(VK_MENU);
  }
  void ClickIn(HWND dialog, StringView text) {
    ASSERT_TRUE(ClickChildByText(*backend, dialog, text)) << StringToUtf8(text);
    PumpWith(dialog);
  }
  HWND Control(HWND dialog, int id) { return GetDlgItem(dialog, id); }
  bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
  bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
  bool Shown(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }
  // With QUILLET_SHOTS naming a folder, the window as it shows on the screen goes there as
  // <name>.png, for looking at the dialogs by eye.
  void Shot(HWND window, const char* name) {
    const char* folder = std::getenv("QUILLET_SHOTS");
    if (!folder) return;
    RECT r;
    GetWindowRect(window, &r);
    Bitmap screen = backend->Screenshot();
    Bitmap picture(r.Width(), r.Height());
    for (int y = 0; y < r.Height(); ++y)
      for (int x = 0; x < r.Width(); ++x)
        if (r.left + x >= 0 && r.top + y >= 0 && r.left + x < screen.Width() && r.top + y < screen.Height())
          picture.Pixel32(x, y) = screen.Pixel32(r.left + x, r.top + y);
    WriteFileAtomic(PathJoin(Utf8ToString(folder), Utf8ToString(name) + u".png"), EncodePng(picture));
  }
  // The topmost visible dialog window.
  HWND ShownDialog() {
    HWND found = nullptr;
    EnumWindows([&](HWND h, LPARAM) {
      if (GetClassName(h) == u"#32770" && IsWindowVisible(h)) found = h;
      return found ? FALSE : TRUE;
    }, 0);
    return found;
  }
};

}  // namespace dlgtest
