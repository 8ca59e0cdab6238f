#pragma once
// What the standard classes share: their state object behind the first window-extra slot,
// notifications to the parent, the colours the parent chooses, fonts and the classic text look.
// Internal to platform/controls.

#include <memory>
#include <optional>

#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/graphics/Text.h"

namespace win::controls {

// The state object of a control window, or null before WM_NCCREATE and after WM_NCDESTROY.
template <class T>
T* StateOf(HWND hwnd) {
  return reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, 0));
}

// Runs a class's procedure with its state: the state is made on WM_NCCREATE and freed after
// WM_NCDESTROY, so a subclass that calls the original procedure sees the same object.
template <class T>
LRESULT WithState(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE && !StateOf<T>(hwnd)) {
    auto state = std::make_unique<T>();
    state->hwnd = hwnd;
    SetWindowLongPtrW(hwnd, 0, LONG_PTR(state.release()));
  }
  T* state = StateOf<T>(hwnd);
  if (!state) return DefWindowProcW(hwnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, 0, 0);
    std::unique_ptr<T> owned(state);
    owned->OnNcDestroy();
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  return state->Handle(msg, wParam, lParam);
}

// Registers a control class whose first extra slot holds the state.
void RegisterControlClass(const char16_t* name, WindowFunction proc, UINT style, int cursor);

DWORD StyleOf(HWND hwnd);
int ControlId(HWND hwnd);
// WM_COMMAND (id, code) with the control's handle, to its parent.
void NotifyParent(HWND hwnd, UINT code);
// Asks the parent (or `ask`, when given) for the colours of a WM_CTLCOLOR* message; without an
// answer the classic defaults are set in the DC and a system brush answered.
HBRUSH ControlColors(HWND hwnd, HDC dc, UINT ctlColorMsg, HWND ask = nullptr);
// The font a control draws with: the one set by WM_SETFONT, else DEFAULT_GUI_FONT.
HFONT DrawingFont(HFONT font);
// The height of a line of the font's text (its cell).
int FontLineHeight(HFONT font);
// Text as the classic look draws it: disabled text embossed in highlight and shadow.
void DrawControlText(HDC dc, const String& text, RECT rect, UINT format, bool enabled);
// The three diagonal ridges of a size grip in the bottom-right corner of r.
void DrawSizeGripRidges(HDC dc, RECT r);
// The character after a single "&" in a caption, in upper case; 0 without one.
char16_t AccessKeyOf(const String& caption);
char16_t UpperChar(char16_t c);
bool StartsWithNoCase(const String& text, const String& prefix);
bool EqualsNoCase(const String& a, const String& b);
int CompareNoCase(const String& a, const String& b);

// The paint entry of every control: a DC handed in wParam (WM_PAINT, WM_PRINTCLIENT) is painted
// into as it is, otherwise the window is painted between BeginPaint and EndPaint.
template <class F>
void PaintWith(HWND hwnd, WPARAM dcParam, F&& paint) {
  if (dcParam) {
    paint(reinterpret_cast<HDC>(dcParam));
    return;
  }
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc) paint(dc);
  EndPaint(hwnd, &ps);
}

// Selects an object for the lifetime of the guard.
class SelectGuard {
 public:
  SelectGuard(HDC dc, HGDIOBJ object) : FDc(dc), FOld(SelectObject(dc, object)) {}
  ~SelectGuard() {
    if (FOld) SelectObject(FDc, FOld);
  }
  SelectGuard(const SelectGuard&) = delete;
  SelectGuard& operator=(const SelectGuard&) = delete;

 private:
  HDC FDc;
  HGDIOBJ FOld;
};

}  // namespace win::controls

namespace win::controls {

// Finding an item by typing its first letters: letters typed within a second of each other
// extend the prefix; the same letter typed again steps to the next item starting with it.
class TypeAhead {
 public:
  // The index to select for the character typed at `time`, or -1 when no item matches.
  template <class TextOf>
  int Next(char16_t c, DWORD time, int current, int count, TextOf&& textOf) {
    if (count <= 0) return -1;
    if (FPrefix.empty() || time - FLastTime > 1000) FPrefix.clear();
    FLastTime = time;
    FPrefix += c;
    bool repeated = FPrefix.find_first_not_of(FPrefix[0]) == String::npos;
    String wanted = repeated ? String(1, c) : FPrefix;
    // A longer prefix may still match the current item; a single letter moves on from it.
    int start = (repeated || current < 0) ? current + 1 : current;
    for (int k = 0; k < count; ++k) {
      int i = ((start + k) % count + count) % count;
      if (StartsWithNoCase(textOf(i), wanted)) return i;
    }
    return -1;
  }
  void Reset() { FPrefix.clear(); }

 private:
  String FPrefix;
  DWORD FLastTime = 0;
};

// What the list of a combo box tells the box (the box's own code answers these).
void ComboListChosen(HWND combo, int index);
void ComboListCancelled(HWND combo);

}  // namespace win::controls

namespace win::controls {

void RegisterButtonClass();
void RegisterStaticClass();
void RegisterScrollBarClass();
void RegisterListBoxClasses();
void RegisterDialogClass();
void RegisterEditClass();
void RegisterComboBoxClass();
void RegisterStatusBarClass();
void RegisterToolBarClass();
void RegisterToolTipClass();

}  // namespace win::controls

namespace win::controls {

// Puts text on the clipboard as the owner; false when the clipboard could not be opened.
bool CopyTextToClipboard(HWND owner, const String& text);
// The clipboard's text, if it holds any.
std::optional<String> ClipboardText(HWND owner);

}  // namespace win::controls
