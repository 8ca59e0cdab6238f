#pragma once
// Menus: menu objects and their items, menu bars in the non-client area, popup menus shown in
// windows of the class "#32768" (atom 0x8000), the modal menu loop and the system menu.
//
// Menu handles are opaque ids like every other handle: never reused within a run, and every
// call given a dead one answers 0 (or -1 where the call answers a position or a state).

#include "platform/graphics/GdiObjects.h"
#include "platform/windows/Windows.h"

namespace win {

// --- Item flags of the MF_ calls (AppendMenuW, InsertMenuW, ModifyMenuW, GetMenuState ...) ---
enum : UINT {
  MF_BYCOMMAND = 0x0000,
  MF_BYPOSITION = 0x0400,
  MF_STRING = 0x0000,
  MF_ENABLED = 0x0000,
  MF_UNCHECKED = 0x0000,
  MF_GRAYED = 0x0001,
  MF_DISABLED = 0x0002,
  MF_BITMAP = 0x0004,
  MF_CHECKED = 0x0008,
  MF_POPUP = 0x0010,
  MF_MENUBARBREAK = 0x0020,
  MF_MENUBREAK = 0x0040,
  MF_HILITE = 0x0080,
  MF_OWNERDRAW = 0x0100,
  MF_USECHECKBITMAPS = 0x0200,
  MF_SEPARATOR = 0x0800,
  MF_DEFAULT = 0x1000,
  MF_SYSMENU = 0x2000,
  MF_RIGHTJUSTIFY = 0x4000,
  MF_MOUSESELECT = 0x8000,
};

// --- MENUITEMINFOW ---
enum : UINT {
  MIIM_STATE = 0x0001,
  MIIM_ID = 0x0002,
  MIIM_SUBMENU = 0x0004,
  MIIM_CHECKMARKS = 0x0008,
  MIIM_TYPE = 0x0010,
  MIIM_DATA = 0x0020,
  MIIM_STRING = 0x0040,
  MIIM_BITMAP = 0x0080,
  MIIM_FTYPE = 0x0100,
};
enum : UINT {
  MFT_STRING = 0x0000,
  MFT_BITMAP = 0x0004,
  MFT_MENUBARBREAK = 0x0020,
  MFT_MENUBREAK = 0x0040,
  MFT_OWNERDRAW = 0x0100,
  MFT_RADIOCHECK = 0x0200,
  MFT_SEPARATOR = 0x0800,
  MFT_RIGHTORDER = 0x2000,
  MFT_RIGHTJUSTIFY = 0x4000,
};
enum : UINT {
  MFS_ENABLED = 0x0000,
  MFS_UNCHECKED = 0x0000,
  MFS_UNHILITE = 0x0000,
  MFS_GRAYED = 0x0003,
  MFS_DISABLED = 0x0003,
  MFS_CHECKED = 0x0008,
  MFS_HILITE = 0x0080,
  MFS_DEFAULT = 0x1000,
};

struct MENUITEMINFOW {
  UINT cbSize = sizeof(MENUITEMINFOW);
  UINT fMask = 0;
  UINT fType = 0;
  UINT fState = 0;
  UINT wID = 0;
  HMENU hSubMenu = nullptr;
  HBITMAP hbmpChecked = nullptr;
  HBITMAP hbmpUnchecked = nullptr;
  uintptr_t dwItemData = 0;
  // MIIM_STRING: the text to set, or the buffer GetMenuItemInfoW fills (cch characters with
  // the terminating zero); GetMenuItemInfoW always answers the text's length in cch.
  char16_t* dwTypeData = nullptr;
  UINT cch = 0;
  HBITMAP hbmpItem = nullptr;
};

// --- MENUINFO ---
enum : DWORD {
  MIM_MAXHEIGHT = 0x00000001,
  MIM_BACKGROUND = 0x00000002,
  MIM_HELPID = 0x00000004,
  MIM_MENUDATA = 0x00000008,
  MIM_STYLE = 0x00000010,
  MIM_APPLYTOSUBMENUS = 0x80000000,
};
enum : DWORD {
  MNS_NOCHECK = 0x80000000,
  MNS_MODELESS = 0x40000000,
  MNS_DRAGDROP = 0x20000000,
  MNS_AUTODISMISS = 0x10000000,
  MNS_NOTIFYBYPOS = 0x08000000,
  MNS_CHECKORBMP = 0x04000000,
};
struct MENUINFO {
  DWORD cbSize = sizeof(MENUINFO);
  DWORD fMask = 0;
  DWORD dwStyle = 0;
  UINT cyMax = 0;
  HBRUSH hbrBack = nullptr;  // the popup's background (the menu colour when null)
  DWORD dwContextHelpID = 0;
  uintptr_t dwMenuData = 0;
};

// --- GetMenuBarInfo ---
constexpr LONG OBJID_SYSMENU = -1;
constexpr LONG OBJID_MENU = -3;
// OBJID_CLIENT (-4) is declared with the scroll-bar objects in Windows.h.
struct MENUBARINFO {
  DWORD cbSize = sizeof(MENUBARINFO);
  RECT rcBar;              // screen coordinates: the bar, or item idItem (1-based)
  HMENU hMenu = nullptr;
  HWND hwndMenu = nullptr;  // the open submenu's window, if any
  BOOL fBarFocused = FALSE; // the bar (or the popup) is in a menu loop
  BOOL fFocused = FALSE;    // the item asked for is the selected one
};

// --- TrackPopupMenu ---
enum : UINT {
  TPM_LEFTBUTTON = 0x0000,
  TPM_RIGHTBUTTON = 0x0002,
  TPM_LEFTALIGN = 0x0000,
  TPM_CENTERALIGN = 0x0004,
  TPM_RIGHTALIGN = 0x0008,
  TPM_TOPALIGN = 0x0000,
  TPM_VCENTERALIGN = 0x0010,
  TPM_BOTTOMALIGN = 0x0020,
  TPM_NONOTIFY = 0x0080,
  TPM_RETURNCMD = 0x0100,
  TPM_NOANIMATION = 0x4000,
};
struct TPMPARAMS {
  UINT cbSize = sizeof(TPMPARAMS);
  RECT rcExclude;  // screen coordinates the menu must not cover
};

// --- Menu objects ---
HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and every submenu it holds. A menu that is open is closed first.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);

// newItem is the command id, or the submenu with MF_POPUP. text is the item's text (MF_STRING),
// or its item data (MF_OWNERDRAW), or its bitmap (MF_BITMAP).
BOOL AppendMenuW(HMENU menu, UINT flags, uintptr_t newItem, const char16_t* text);
BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, uintptr_t newItem, const char16_t* text);
BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, uintptr_t newItem, const char16_t* text);
BOOL InsertMenuItemW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info);
BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOW* info);
BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info);
// RemoveMenu keeps the item's submenu alive; DeleteMenu destroys it.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);

// -1 for a dead menu.
int GetMenuItemCount(HMENU menu);
// The command of the item at a position; -1 for an item that opens a submenu or none.
UINT GetMenuItemID(HMENU menu, int position);
// MF_ flags of the item (for a submenu item, the submenu's item count in the high byte);
// 0xFFFFFFFF when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Copies at most maxCount - 1 characters; answers the number copied (the length when buffer is
// null).
int GetMenuStringW(HMENU menu, UINT item, char16_t* buffer, int maxCount, UINT flags);
HMENU GetSubMenu(HMENU menu, int position);
// Answer the previous state (MF_ENABLED/MF_GRAYED/MF_DISABLED, or MF_CHECKED/MF_UNCHECKED);
// 0xFFFFFFFF when there is no such item.
UINT EnableMenuItem(HMENU menu, UINT item, UINT enable);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
// Checks one item of a range as a radio item and unchecks the others.
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
// item -1 removes the default item.
BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition);
UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT flags);
// The item's rectangle in screen coordinates, once the menu has been laid out (a bar of a
// window, or an open popup). hwnd is ignored for popups.
BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT position, RECT* rect);
// The position of the item at a screen point, -1 when none.
int MenuItemFromPoint(HWND hwnd, HMENU menu, POINT screen);
BOOL SetMenuInfo(HMENU menu, const MENUINFO* info);
BOOL GetMenuInfo(HMENU menu, MENUINFO* info);

// --- Menu bars ---
// Gives a top-level window its menu bar (null removes it) and recalculates the frame. The
// previous menu is not destroyed; a window's menu is destroyed with the window.
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetMenu(HWND hwnd);
// Lays the bar out again and repaints the frame.
BOOL DrawMenuBar(HWND hwnd);
// idObject OBJID_MENU (the bar), OBJID_SYSMENU (the system menu box) or OBJID_CLIENT (a popup
// menu window); idItem 0 for the whole bar, else the item's 1-based position.
BOOL GetMenuBarInfo(HWND hwnd, LONG idObject, LONG idItem, MENUBARINFO* info);

// --- Popup menus and the menu loop ---
// Shows a popup menu at a screen point and runs the menu loop until an item is chosen or the
// menu is dismissed. Without TPM_RETURNCMD the chosen item's command is posted to hwnd as
// WM_COMMAND (answer TRUE when the menu was shown); with it, the command is answered (0 when
// nothing was chosen). TPM_NONOTIFY sends no notifications to hwnd. Only one menu loop runs at
// a time: a call while one runs fails.
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND hwnd, const TPMPARAMS* params);
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND hwnd,
                    const RECT* reserved2);
// Ends the running menu loop, as if the user had dismissed it.
BOOL EndMenu();

// --- The system menu ---
// Each top-level window gets its own copy on the first call with revert FALSE, whether or not
// it has WS_SYSMENU; its restore, move, size, minimise and maximise items follow the window's
// state whenever they are asked or shown. revert TRUE drops the copy and answers null.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);

}  // namespace win
