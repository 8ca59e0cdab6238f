#pragma once
// What the common dialogs share: template items, placing a dialog over its owner, messages in
// the dialog's name, and the dialog's state object behind DWLP_USER. Internal to
// platform/dialogs.

#include <memory>
#include <utility>

#include "platform/controls/Dialogs.h"
#include "platform/controls/MessageBox.h"

namespace win::dialogs {

// A control of a template; coordinates in dialog units.
DialogItemTemplate Item(const char16_t* className, const char16_t* text, int id, DWORD style,
                        short x, short y, short cx, short cy, DWORD exStyle = 0);
inline DialogItemTemplate Label(const char16_t* text, short x, short y, short cx, short cy = 8,
                                int id = -1) {
  return Item(WC_STATIC, text, id, SS_LEFT | WS_VISIBLE, x, y, cx, cy);
}

// The rectangle moved, not resized, so that as much as possible lies on the work area.
RECT KeepOnWorkArea(RECT bounds);
// Centres a dialog over its owner's window (or the work area without one).
void CenterOver(HWND dialog, HWND owner);
// A message box owned by the dialog, with the dialog's caption.
int DialogMessage(HWND dialog, const String& text, UINT type);
// Moves the focus to a control of the dialog, as the dialog's keys do.
void FocusItem(HWND dialog, int id);
// Says why the dialog does not close yet and puts the focus on the control to mend.
void Refuse(HWND dialog, const String& text, int focusId, UINT icon = MB_ICONWARNING);
// Asks whether the existing file `name` may be replaced (No is the default answer).
bool ConfirmReplace(HWND dialog, const String& name);

// The background of an owner-drawn list item (the highlight when selected, the field colour
// otherwise) with the DC's text colour and a transparent background set to match; the focus
// rectangle is the caller's, drawn last with DrawItemFocus.
void DrawItemBackground(const DRAWITEMSTRUCT& item);
void DrawItemFocus(const DRAWITEMSTRUCT& item);

// A dialog procedure that hands every message to the dialog's state object (T::Proc), which it
// keeps alive as long as the dialog needs it.
template <class T>
DialogMethod StateProc(std::shared_ptr<T> state) {
  return [state = std::move(state)](HWND h, UINT m, WPARAM w, LPARAM l) {
    return state->Proc(h, m, w, l);
  };
}

// Runs a modal dialog answered by its state object; TRUE when it ended with TRUE (OK).
template <class T>
BOOL RunModal(const DialogTemplate& t, HWND owner, std::shared_ptr<T> state) {
  return DialogBoxIndirectParamW(nullptr, &t, owner, StateProc(std::move(state)), 0) == TRUE
             ? TRUE
             : FALSE;
}

// The object a dialog procedure keeps for its window.
template <class T>
T* DialogObject(HWND dialog) {
  return reinterpret_cast<T*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

}  // namespace win::dialogs
