#pragma once
// The menu code's own state, shared by MenuModel.cpp, MenuPaint.cpp and MenuLoop.cpp. Not for
// use outside platform/windows.

#include <vector>

#include "platform/windows/Menus.h"
#include "platform/windows/WindowManager.h"

namespace win {

struct MenuItem {
  UINT type = MFT_STRING;
  UINT state = 0;  // MFS_* / MF_* state bits
  UINT id = 0;
  HMENU submenu = nullptr;
  HBITMAP checkedBitmap = nullptr;
  HBITMAP uncheckedBitmap = nullptr;
  HBITMAP bitmap = nullptr;  // hbmpItem, or the picture of an MFT_BITMAP item
  uintptr_t data = 0;
  String text;
  // Where the last layout put the item: client coordinates of the popup window, or window
  // coordinates of the frame for a bar.
  RECT rect;
};

struct Menu {
  uintptr_t handle = 0;
  bool popup = false;  // made by CreatePopupMenu (or a system menu)
  std::vector<MenuItem> items;
  DWORD style = 0;
  UINT cyMax = 0;
  HBRUSH background = nullptr;
  DWORD helpId = 0;
  uintptr_t menuData = 0;
  HWND systemOf = nullptr;  // the window whose system menu this is
  HWND barOf = nullptr;     // the window whose menu bar this is
  HWND shownIn = nullptr;   // the popup window showing it while it is open
  HWND owner = nullptr;     // the window that gets its notifications while it is open
  SIZE size;                // the popup's client size after the last layout
};

Menu* FindMenu(HMENU menu);
inline HMENU MenuHandle(const Menu& m) { return reinterpret_cast<HMENU>(m.handle); }

// An item found by command (searching submenus depth first) or by position.
struct ItemRef {
  Menu* menu = nullptr;
  int pos = -1;
  MenuItem& Item() const { return menu->items[size_t(pos)]; }
};
ItemRef FindItem(HMENU menu, UINT item, bool byPosition);

inline bool IsSeparator(const MenuItem& it) { return (it.type & MFT_SEPARATOR) != 0; }
inline bool IsGrayed(const MenuItem& it) { return (it.state & MF_GRAYED) != 0; }
inline bool IsDisabled(const MenuItem& it) { return (it.state & (MF_GRAYED | MF_DISABLED)) != 0; }
inline bool StartsColumn(const MenuItem& it) {
  return (it.type & (MFT_MENUBREAK | MFT_MENUBARBREAK)) != 0;
}
// The access key of an item: the character after a single "&", else its first character.
char16_t AccessKey(const MenuItem& it);

// The system menu's items that follow the window's state are brought up to date.
void RefreshSystemMenu(Menu& m);

// --- Layout and the plain look (MenuPaint.cpp) ---
// Measures every item (owner-drawn ones through WM_MEASUREITEM to owner) and places them in
// columns; answers the client size.
SIZE LayoutPopup(Menu& m, HWND owner);
// Places the bar's items in rows inside bar (window coordinates; its top row's height is one
// menu row); answers the number of rows.
int LayoutMenuBar(Menu& m, HWND hwnd, const RECT& bar);
// Paints one item of an open popup (owner-drawn ones through WM_DRAWITEM to owner).
void PaintPopupItem(HDC dc, Menu& m, int pos, HWND owner);
void PaintPopupBackground(HDC dc, const Menu& m, const RECT& client);
void PaintPopupBorder(HWND window);
// The open bar item (hilited with its popup showing) is drawn pressed; a hilited item without
// a popup is drawn hot.
void PaintBarItems(HDC dc, Menu& m, HWND hwnd, bool popupOpen);
// The rows of a menu bar, in pixels, for a given number of rows.
int MenuBarHeight(int rows);

// --- The loop (MenuLoop.cpp) ---
// Called by DestroyMenu: a menu that is open ends the loop.
void MenuDestroyed(Menu& m);
// Whether the loop runs on the bar of hwnd, and whether its popup is open.
bool BarTracked(HWND hwnd, bool* popupOpen);

}  // namespace win
