/*
 * Builds dialog template items, places dialogs on the screen, paints owner-drawn list items in
 * system colours and shows message boxes titled with the dialog's caption. Placement ends in
 * KeepOnWorkArea, which CenterOver uses as its last step. Refuse chains DialogMessage and
 * FocusItem, and ConfirmReplace is a DialogMessage with a Yes/No answer.
 */
#include "platform/dialogs/DialogSupport.h"

#include <algorithm>

#include "platform/graphics/Text.h"
#include "platform/windows/Metrics.h"

namespace win::dialogs {

DialogItemTemplate Item(const char16_t* className, const char16_t* text, int id, DWORD style,
                        short x, short y, short cx, short cy, DWORD exStyle) {
  DialogItemTemplate item;
  item.className = className;
  item.text = text;
  item.id = id;
  // WS_CHILD is always added, so callers pass only the control's own styles.
  item.style = style | WS_CHILD;
  item.exStyle = exStyle;
  item.x = x;
  item.y = y;
  item.cx = cx;
  item.cy = cy;
  return item;
}

RECT KeepOnWorkArea(RECT bounds) {
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int width = bounds.Width(), height = bounds.Height();
  // Clamping the left edge, for example: work area 0..1000 and a box 300 wide at left 900 gives
  // clamp(900, 0, 700) = 700. For a box wider than the area, std::max makes the upper bound equal
  // work.left, so the top-left corner stays visible.
  const int x = std::clamp<int>(bounds.left, work.left, std::max<int>(work.left, work.right - width));
  const int y = std::clamp<int>(bounds.top, work.top, std::max<int>(work.top, work.bottom - height));
  return RECT{x, y, x + width, y + height};
}

void CenterOver(HWND dialog, HWND owner) {
  RECT own, area;
  GetWindowRect(dialog, &own);
  // The owner's root window is used only when it exists and is visible; otherwise the dialog is
  // centred on the work area. The result is clamped to the work area either way.
  if (owner && IsWindow(owner) && IsWindowVisible(owner)) GetWindowRect(GetAncestor(owner, GA_ROOT), &area);
  else SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  RECT placed{area.left + (area.Width() - own.Width()) / 2, area.top + (area.Height() - own.Height()) / 2, 0, 0};
  placed.right = placed.left + own.Width();
  placed.bottom = placed.top + own.Height();
  placed = KeepOnWorkArea(placed);
  SetWindowPos(dialog, nullptr, placed.left, placed.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void DrawItemBackground(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  const bool selected = item.itemState & ODS_SELECTED;
  const bool disabled = item.itemState & ODS_DISABLED;
  // A disabled item never gets the highlight, even when it is selected; its text is grey instead.
  FillSolidRect(dc, &item.rcItem, GetSysColor(selected && !disabled ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  SetTextColor(dc, GetSysColor(disabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  SetBkMode(dc, TRANSPARENT);
}

void DrawItemFocus(const DRAWITEMSTRUCT& item) {
  // The closed field of a combo box gets no focus rectangle.
  if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_COMBOBOXEDIT)) DrawFocusRect(item.hDC, &item.rcItem);
}

int DialogMessage(HWND dialog, const String& text, UINT type) {
  return MessageBoxW(dialog, text.c_str(), GetWindowText(dialog).c_str(), type);
}

void FocusItem(HWND dialog, int id) {
  // Because lParam is TRUE, wParam is a control handle, and the dialog manager moves the focus
  // itself and updates the default button.
  SendMessageW(dialog, WM_NEXTDLGCTL, WPARAM(GetDlgItem(dialog, id)), TRUE);
}

void Refuse(HWND dialog, const String& text, int focusId, UINT icon) {
  DialogMessage(dialog, text, MB_OK | icon);
  FocusItem(dialog, focusId);
}

bool ConfirmReplace(HWND dialog, const String& name) {
  return DialogMessage(dialog, u"\"" + name + u"\" already exists.\nDo you want to replace it?",
                       MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

}  // namespace win::dialogs
