#pragma once
// What the common dialogs share: template items, placing a dialog over its owner, messages in
// the dialog's name, and the dialog's state object behind DWLP_USER. Internal to
// platform/dialogs.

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

// The background of an owner-drawn list item (the highlight when selected, the field colour
// otherwise) with the DC's text colour and a transparent background set to match; the focus
// rectangle is the caller's, drawn last with DrawItemFocus.
void DrawItemBackground(const DRAWITEMSTRUCT& item);
void DrawItemFocus(const DRAWITEMSTRUCT& item);

// The object a dialog procedure keeps for its window.
template <class T>
T* DialogObject(HWND dialog) {
  return reinterpret_cast<T*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

}  // namespace win::dialogs
