#pragma once
// The popup-menu window adapter: attached by the skin manager's window hook to every standard
// popup-menu window, it paints the window's background and its three-pixel frame from the
// menu's cached background (sSkinMenus.h) and answers the skin commands for the window.

#include <memory>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/GdiObjects.h"
#include "platform/windows/WinDef.h"
#include "platform/windows/WndProc.h"
#include "platform/base/Strings.h"

class TsSkinManager;

class TacMnuWnd {
 public:
  TacMnuWnd(win::HWND Wnd, TsSkinManager* Manager, String Section = u"MAINMENU");
  // Gives the window its own procedure back when it is still alive.
  ~TacMnuWnd();
  TacMnuWnd(const TacMnuWnd&) = delete;
  TacMnuWnd& operator=(const TacMnuWnd&) = delete;

  win::HWND CtrlHandle = nullptr;
  TsSkinManager* SkinManager = nullptr;
  String SkinSection;
  bool Destroyed = false;
  bool RgnChanged = false;
  bool BGChanged = true;

 private:
  win::LRESULT WndProc(win::HWND hwnd, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
  void PrepareCache();
  void Restore();
  // A menu of plain items (the system menu's): the adapter paints its items itself.
  bool ShowsPlainMenu();
  void PaintPlainItems(win::HDC DC);

  std::unique_ptr<win::Bitmap> FCacheBmp;
  int FPlainMenu = -1;  // -1 not known yet
  win::WNDPROC FOldProc = nullptr;
  win::ScopedWndProc FProc;
};

// The adapters of the open popup-menu windows, in creation order.
std::vector<std::unique_ptr<TacMnuWnd>>& MenuAdapters();
// Adapters whose menus have all closed wait here until no window procedure of theirs runs; the
// window hook frees them at its next call, or the application window on the message below.
void FreeClosedMenuAdapters();
size_t ClosedMenuAdapterCount();
inline constexpr win::UINT WM_ACFREEMENUADAPTERS = 0xBCB5;
