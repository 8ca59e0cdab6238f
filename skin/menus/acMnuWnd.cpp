/*
 * Subclasses a standard popup-menu window so that its background, its three-pixel frame and, when
 * no item is owner-drawn, its items are painted from skin bitmaps. The constructor swaps in a
 * procedure that forwards to WndProc, and Restore hands the previous one back. Backgrounds come
 * from the menu painter's cached picture when it matches the window's size, and otherwise from the
 * adapter's own cache painted from its skin section. When the last open menu window is destroyed,
 * every adapter moves to a closed list and a message is posted, so they are freed only after their
 * procedures have returned.
 */
#include "skin/menus/acMnuWnd.h"

#include "platform/framework/Forms.h"
#include "platform/graphics/Gdi.h"
#include "platform/windows/Menus.h"
#include "platform/windows/Messages.h"
#include "platform/windows/Windows.h"
#include "skin/data/sConst.h"
#include "skin/data/sSkinManager.h"
#include "skin/menus/sSkinMenus.h"
#include "skin/render/sGraphUtils.h"
#include "skin/render/sSectionPaint.h"

using namespace win;

namespace {

constexpr int kMenuFrame = 3;

// Adapters taken out of MenuAdapters when the last menu closed; they are owned here until
// FreeClosedMenuAdapters empties the list.
std::vector<std::unique_ptr<TacMnuWnd>>& Closed() {
  static std::vector<std::unique_ptr<TacMnuWnd>> closed;
  return closed;
}

// The destination takes the size of from, and its top-left corner lands at (x, y) in dc.
void CopyTo(HDC dc, int x, int y, win::Bitmap& picture, RECT from) {
  TacBitmapDC source(&picture, RECT{0, 0, picture.Width(), picture.Height()});
  BitBlt(dc, x, y, from.Width(), from.Height(), source.Handle(), from.left, from.top, SRCCOPY);
}

}  // namespace

std::vector<std::unique_ptr<TacMnuWnd>>& MenuAdapters() {
  static std::vector<std::unique_ptr<TacMnuWnd>> adapters;
  return adapters;
}

void FreeClosedMenuAdapters() { Closed().clear(); }
size_t ClosedMenuAdapterCount() { return Closed().size(); }

TacMnuWnd::TacMnuWnd(HWND Wnd, TsSkinManager* Manager, String Section)
    : CtrlHandle(Wnd), SkinManager(Manager), SkinSection(std::move(Section)),
      FProc([this](HWND h, UINT m, WPARAM w, LPARAM l) { return WndProc(h, m, w, l); }) {
  // SetWindowLongPtrW returns the procedure it replaced. That procedure is kept so unhandled
  // messages still reach it and so Restore can put it back.
  FOldProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(Wnd, GWLP_WNDPROC, LONG_PTR(reinterpret_cast<uintptr_t>(FProc.Get()))));
}

TacMnuWnd::~TacMnuWnd() { Restore(); }

void TacMnuWnd::Restore() {
  if (!FOldProc) return;
  // The old procedure is written back only while ours is still the window's current one, so a
  // subclass installed on top of it is not cut out. FOldProc is cleared either way, which makes a
  // second call do nothing.
  if (IsWindow(CtrlHandle) &&
      reinterpret_cast<WNDPROC>(GetWindowLongPtrW(CtrlHandle, GWLP_WNDPROC)) == FProc.Get())
    SetWindowLongPtrW(CtrlHandle, GWLP_WNDPROC, LONG_PTR(reinterpret_cast<uintptr_t>(FOldProc)));
  FOldProc = nullptr;
}

void TacMnuWnd::PrepareCache() {
  RECT wr{};
  GetWindowRect(CtrlHandle, &wr);
  // The cache is reused while nothing has marked it stale and the window keeps its size. For
  // example, a window grown from 120x80 to 140x80 gets a new bitmap.
  if (!BGChanged && FCacheBmp && FCacheBmp->Width() == wr.Width() && FCacheBmp->Height() == wr.Height()) return;
  FCacheBmp = MakeBitmap32(wr.Width(), wr.Height());
  // With no manager or no such section, the new bitmap is left as MakeBitmap32 made it.
  const int index = SkinManager ? SkinManager->GetSkinIndex(SkinSection) : -1;
  if (index >= 0)
    PaintSection(index, SkinSection, MakeCacheInfo(nullptr), -1, -1, SkinManager, FCacheBmp.get(), POINT{0, 0},
                 RECT{0, 0, wr.Width(), wr.Height()}, 0, true);
  BGChanged = false;
}

bool TacMnuWnd::ShowsPlainMenu() {
  if (FPlainMenu < 0 && FOldProc) {
    // The menu handle is asked of the original procedure, because ours does not answer
    // MN_GETHMENU.
    const HMENU menu = reinterpret_cast<HMENU>(CallWindowProcW(FOldProc, CtrlHandle, MN_GETHMENU, 0, 0));
    const int count = GetMenuItemCount(menu);
    if (count <= 0) return false;  // not laid out yet: ask again later
    // The menu counts as plain until any of its items turns out to be owner-drawn.
    FPlainMenu = 1;
    for (int i = 0; i < count; ++i) {
      MENUITEMINFOW mii;
      mii.fMask = MIIM_FTYPE;
      if (GetMenuItemInfoW(menu, UINT(i), TRUE, &mii) && (mii.fType & MFT_OWNERDRAW)) FPlainMenu = 0;
    }
    if (FPlainMenu == 1) {
      // Its region is cut once, from the border's corners, as an owner-drawn menu's is.
      if (TsSkinableMenus* menus = SkinableMenusOf(SkinManager)) {
        PrepareCache();
        menus->CollectBorderCorners(FCacheBmp->Width(), FCacheBmp->Height());
        menus->DrawWndBorder(CtrlHandle, FCacheBmp.get());
      }
    }
  }
  return FPlainMenu == 1;
}

void TacMnuWnd::PaintPlainItems(HDC DC) {
  TsSkinableMenus* menus = SkinableMenusOf(SkinManager);
  const HMENU menu = reinterpret_cast<HMENU>(CallWindowProcW(FOldProc, CtrlHandle, MN_GETHMENU, 0, 0));
  if (!menus || !menu) return;
  PrepareCache();
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    RECT r{};
    // GetMenuItemRect gives screen coordinates. Items with no area are skipped.
    if (!GetMenuItemRect(nullptr, menu, UINT(i), &r) || r.Width() <= 0 || r.Height() <= 0) continue;
    POINT at{r.left, r.top};
    ScreenToClient(CtrlHandle, &at);
    // The cache covers the whole window, whose client area begins kMenuFrame pixels in. An item at
    // client (0, 20) therefore reads its background from (3, 23).
    const POINT bg{kMenuFrame + at.x, kMenuFrame + at.y};
    auto picture = MakeBitmap32(r.Width(), r.Height());
    const UINT state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
    if (state & MF_SEPARATOR) {
      // A separator takes the background under it, clipped to the cache, and gets the skin's
      // divider drawn over it.
      for (int y = 0; y < picture->Height(); ++y)
        for (int x = 0; x < picture->Width(); ++x)
          if (bg.x + x < FCacheBmp->Width() && bg.y + y < FCacheBmp->Height())
            picture->Pixel32(x, y) = FCacheBmp->Pixel32(bg.x + x, bg.y + y);
      menus->PaintDivider(*picture, 0);
    } else {
      char16_t buffer[256];
      const int n = GetMenuStringW(menu, UINT(i), buffer, 256, MF_BYPOSITION);
      const String text(buffer, size_t(std::max(0, n)));
      // Text after a tab is the shortcut drawn at the right: "Close\tAlt+F4" gives the caption
      // "Close" and the shortcut "Alt+F4".
      const size_t tab = text.find(u'\t');
      TacMenuItemLook look;
      look.Caption = text.substr(0, tab);
      if (tab != String::npos) look.ShortCut = text.substr(tab + 1);
      look.Enabled = !(state & (MF_GRAYED | MF_DISABLED));
      look.Checked = (state & MF_CHECKED) != 0;
      look.Default = (state & MF_DEFAULT) != 0;
      // Only an enabled item shows as highlighted.
      const bool hot = look.Enabled && (state & MF_HILITE);
      menus->PaintItem(*picture, look, FCacheBmp.get(), bg, hot, false);
      if (!look.Enabled) FadeDisabledItem(*picture, *FCacheBmp, bg);
    }
    CopyTo(DC, at.x, at.y, *picture, RECT{0, 0, picture->Width(), picture->Height()});
  }
}

LRESULT TacMnuWnd::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_DESTROY:
    case WM_NCDESTROY: {
      // Once Restore has run, the message goes to the window's current procedure instead.
      if (!FOldProc) return SendMessageW(hwnd, msg, wParam, lParam);
      // The original procedure handles the destruction first; only then is the procedure handed
      // back and the cached menu backgrounds dropped.
      const LRESULT result = CallWindowProcW(FOldProc, hwnd, msg, wParam, lParam);
      Restore();
      Destroyed = true;
      RgnChanged = false;
      ClearMenuCache();
      bool othersOpen = false;
      // Menu windows still open, such as a parent whose submenu just closed, have their frame and
      // client redrawn.
      for (const auto& a : MenuAdapters()) {
        if (a.get() == this || a->Destroyed) continue;
        othersOpen = true;
        RedrawWindow(a->CtrlHandle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
      }
      if (!othersOpen) {
        // This procedure is still running: the adapters are freed later, not here.
        for (auto& a : MenuAdapters()) Closed().push_back(std::move(a));
        MenuAdapters().clear();
        if (Application) PostMessageW(Application->Handle(), WM_ACFREEMENUADAPTERS, 0, 0);
      }
      MenuShowing = false;
      return result;
    }
    case SM_ALPHACMD:
      switch (HIWORD(wParam)) {
        case CMD_QUERY_IS_SKINNED:
          return 1;
        case CMD_MENU_REGION_CHANGED:
          // A region change is recorded only for a visible window; the next background erase
          // clears the mark.
          if (IsWindowVisible(hwnd)) RgnChanged = true;
          return 0;
        case CMD_QUERY_APPLICATION:
          return LRESULT(reinterpret_cast<uintptr_t>(Application));
        default:
          return 0;
      }
    case WM_PAINT:
      if (ShowsPlainMenu()) {
        PAINTSTRUCT ps;
        // A DC passed in wParam is painted into as given. Otherwise the update region is painted
        // between BeginPaint and EndPaint.
        if (HDC dc = wParam ? reinterpret_cast<HDC>(wParam) : BeginPaint(hwnd, &ps)) {
          PaintPlainItems(dc);
          if (!wParam) EndPaint(hwnd, &ps);
        }
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      // MenuShowing is set while skinned items are being measured, so the background is skinned
      // for those menus and for plain ones.
      if (MenuShowing || ShowsPlainMenu()) {
        PrepareCache();
        HDC dc = wParam ? reinterpret_cast<HDC>(wParam) : GetDC(hwnd);
        RECT client{};
        GetClientRect(hwnd, &client);
        // The source starts kMenuFrame pixels into the window-sized cache, so the client's origin
        // shows window pixel (3, 3).
        CopyTo(dc, 0, 0, *FCacheBmp, RECT{kMenuFrame, kMenuFrame, kMenuFrame + client.right, kMenuFrame + client.bottom});
        if (!wParam) ReleaseDC(hwnd, dc);
        RgnChanged = false;
        // Returning 1 tells the system the background is erased.
        return 1;
      }
      break;
    case WM_NCPAINT:
      if (MenuShowing || ShowsPlainMenu()) {
        RECT wr{};
        GetWindowRect(hwnd, &wr);
        win::Bitmap* picture = nullptr;
        // The menu's background is built at the window's size; another size is a stale one.
        if (TacMenuInfo* info = SkinManager ? SkinableMenusOf(SkinManager)->GetMenuInfo(nullptr, 0, 0, hwnd) : nullptr;
            info && info->Bmp && info->Bmp->Width() == wr.Width() && info->Bmp->Height() == wr.Height())
          picture = info->Bmp.get();
        if (!picture) {
          PrepareCache();
          picture = FCacheBmp.get();
        }
        // Four strips are copied from the same positions they take on screen: left, top, right and
        // bottom, each kMenuFrame thick. In a 200x100 window the right strip covers x 197 to 199;
        // the interior is left alone.
        const int w = wr.Width(), h = wr.Height(), f = kMenuFrame;
        HDC dc = GetWindowDC(hwnd);
        CopyTo(dc, 0, 0, *picture, RECT{0, 0, f, h});
        CopyTo(dc, 0, 0, *picture, RECT{0, 0, w, f});
        CopyTo(dc, w - f, 0, *picture, RECT{w - f, 0, w, h});
        CopyTo(dc, 0, h - f, *picture, RECT{0, h - f, w, h});
        ReleaseDC(hwnd, dc);
        return 0;
      }
      break;
    default:
      break;
  }
  return FOldProc ? CallWindowProcW(FOldProc, hwnd, msg, wParam, lParam) : DefWindowProcW(hwnd, msg, wParam, lParam);
}
