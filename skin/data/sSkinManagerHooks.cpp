/*
 * Connects the skin manager to the window system through the process-wide SkinManagerLinks table.
 * A thread CBT hook, set only for the default manager, attaches a menu adapter to each popup menu
 * window as it is created. A hook on the application's main window records minimize and restore
 * requests, drops the main form's skinned system menu, refreshes forms, draws menu borders and
 * frees menu adapters. A WM_COPYDATA handler reads a fixed-layout block from the skin editor and
 * loads the skin it names. InstallSkinManagerHooks must run before the manager can reach any of
 * these.
 */
#include "skin/data/sSkinManagerHooks.h"

#include <cstring>

#include "platform/framework/Forms.h"
#include "platform/windows/Menus.h"
#include "platform/windows/Windows.h"
#include "skin/data/sConst.h"
#include "skin/data/sSkinManager.h"
#include "skin/menus/acMnuWnd.h"
#include "skin/menus/sSkinMenus.h"
#include "skin/window/sSkinProvider.h"

using namespace win;

namespace {

// Handle of this thread's CBT hook; null when no hook is set.
HHOOK gCBTHook = nullptr;
// Blocks a second editor load from starting while one is running; the TacDone guard clears it.
bool gApplyingEditorSkin = false;
// Id returned by HookMainWindow; -1 means the main-window hook is not attached.
TApplication::THookId gAppHookId = -1;

bool ApplicationGoing() {
  return !Application || Application->ComponentState().Contains(csDestroying);
}

bool AnswersSkinned(HWND wnd) {
  return SendMessageW(wnd, SM_ALPHACMD, MAKEWPARAM(0, CMD_QUERY_IS_SKINNED), 0) != 0;
}

// The next hook is called first, so other hooks always run and their result is passed back
// unchanged. Only HCBT_CREATEWND is handled, and only for windows whose class is the popup-menu
// atom rather than a class name.
LRESULT SkinHookCBTProc(int code, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CallNextHookEx(gCBTHook, code, wParam, lParam);
  if (ApplicationGoing()) return result;
  TsSkinManager* manager = DefaultManager();
  if (!manager) return result;
  if (code == HCBT_CREATEWND) {
    const HWND wnd = reinterpret_cast<HWND>(wParam);
    const auto* cw = reinterpret_cast<const CBT_CREATEWNDW*>(lParam);
    const bool popupMenu = cw && cw->lpcs && IS_INTRESOURCE(cw->lpcs->lpszClass) &&
                           reinterpret_cast<uintptr_t>(cw->lpcs->lpszClass) == kPopupMenuClassAtom;
    if (popupMenu && manager->SkinnedPopups() && !AnswersSkinned(wnd)) {
      // Closed menus' adapters are freed before a new one is added, so the list does not grow.
      FreeClosedMenuAdapters();
      MenuAdapters().push_back(std::make_unique<TacMnuWnd>(wnd, manager, u"MAINMENU"));
    }
  }
  return result;
}

// The window whose lParam names a menu (by handle) or a menu window, and its cached background.
void DrawMenuRegion(TsSkinManager& Manager, TMessage& Message) {
  // Without a menu painter linked in there is nothing to draw.
  auto* menus = static_cast<TsSkinableMenus*>(Manager.SkinableMenus());
  if (!menus) return;
  TacMenuInfo* info = nullptr;
  HWND wnd = nullptr;
  if (Message.Msg == WM_ACMENUREGION_BYMENU) {
    const HMENU menu = reinterpret_cast<HMENU>(Message.LParam);
    // A menu closed meanwhile has a dead handle: nothing to do.
    if (!IsMenu(menu)) return;
    RECT r{};
    if (!GetMenuItemRect(nullptr, menu, 0, &r)) return;
    // The menu's window is the one under the centre of its first item: an item at (10,20)-(110,40)
    // gives the point (60,30).
    wnd = WindowFromPoint(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    if (!wnd) return;
    MENUITEMINFOW mii;
    // Only the item data is read; it holds the TMenuItem pointer the painter stored.
    mii.fMask = MIIM_DATA;
    if (!GetMenuItemInfoW(menu, 0, TRUE, &mii) || !mii.dwItemData) return;
    info = menus->GetMenuInfo(reinterpret_cast<TMenuItem*>(mii.dwItemData), 0, 0);
  } else {
    wnd = reinterpret_cast<HWND>(Message.LParam);
    info = menus->GetMenuInfo(nullptr, 0, 0, wnd);
  }
  // The border is drawn only when the painter has a cached background picture for that menu.
  if (info && info->Bmp) menus->DrawWndBorder(wnd, info->Bmp.get());
}

}  // namespace

bool CBTHookInstalled() { return gCBTHook != nullptr; }

bool InstallCBTHook(TsSkinManager& Manager) {
  // A manager that is not the default, or is in design mode, changes nothing and reports its
  // current GlobalHookInstalled.
  if (!Manager.IsDefault() || Manager.ComponentState().Contains(csDesigning)) return Manager.GlobalHookInstalled;
  // Menus are updated on every call, even when the hook is already in place.
  if (auto* menus = static_cast<TsSkinableMenus*>(Manager.SkinableMenus())) menus->UpdateMenus();
  if (Manager.GlobalHookInstalled && gCBTHook) return true;
  gCBTHook = SetWindowsHookExW(WH_CBT, &SkinHookCBTProc, nullptr, GetCurrentThreadId());
  return gCBTHook != nullptr;
}

// Uses the same conditions as InstallCBTHook, so only the default manager at run time removes the
// hook.
void UnInstallCBTHook(TsSkinManager& Manager) {
  if (!Manager.IsDefault() || Manager.ComponentState().Contains(csDesigning)) return;
  // An open menu keeps its window; it goes back to the platform's own look.
  MenuAdapters().clear();
  FreeClosedMenuAdapters();
  ClearMenuCache();
  if (auto* menus = static_cast<TsSkinableMenus*>(Manager.SkinableMenus())) menus->SetActive(false);
  if (gCBTHook) UnhookWindowsHookEx(gCBTHook);
  gCBTHook = nullptr;
}

// Answers true when the message is handled and must go no further; false lets normal processing
// continue.
bool AppWindowHook(TsSkinManager& Manager, TMessage& Message) {
  switch (Message.Msg) {
    case WM_SYSCOMMAND:
      // ShowState is recorded only while a skin is active; any other system command resets it to
      // saIgnore.
      if (!Manager.SkinData.Active) return false;
      if (Message.WParam == SC_MINIMIZE) Manager.ShowState = saMinimize;
      else if (Message.WParam == SC_RESTORE) Manager.ShowState = saRestore;
      else Manager.ShowState = saIgnore;
      return false;
    case 0x0313: {
      // The task bar's window menu: the main form's skinned system menu at the cursor.
      TCustomForm* main = Application ? Application->MainForm() : nullptr;
      if (!main || !main->HandleAllocated()) return false;
      auto* link = reinterpret_cast<TacFormSkinLink*>(
          SendMessageW(main->Handle(), SM_ALPHACMD, MAKEWPARAM(0, CMD_QUERY_FORM_SKINNER), 0));
      // The cast gives null for a null answer or for a skinning object that is not a
      // TsSkinProvider, and the menu is then left to the system.
      auto* provider = dynamic_cast<TsSkinProvider*>(link);
      if (!provider) return false;
      POINT p{};
      GetCursorPos(&p);
      provider->DropSysMenu(p.x, p.y);
      return true;
    }
    case 0x031A:
      return true;
    case 0xB000:
      if (Screen) {
        for (int i = Screen->FormCount() - 1; i >= 0; --i) {
          TCustomForm* f = Screen->Forms(i);
          if (f->HandleAllocated()) SendMessageW(f->Handle(), SM_ALPHACMD, MAKEWPARAM(0, CMD_REFRESH_NOW), 0);
        }
      }
      return false;
    case WM_ACMENUREGION_BYMENU:
    case WM_ACMENUREGION_BYWND:
      // With unskinned popups these messages pass on unhandled.
      if (!Manager.SkinnedPopups()) return false;
      DrawMenuRegion(Manager, Message);
      return true;
    case WM_ACFREEMENUADAPTERS:
      FreeClosedMenuAdapters();
      return true;
    default:
      return false;
  }
}

LRESULT ApplyEditorSkin(TsSkinManager& Manager, WPARAM Kind, const COPYDATASTRUCT* Data) {
  // Answers 1 after a load and 0 when it rejects the data: a load already running, a wrong kind,
  // no data, or a block shorter than kEditorBlockSize.
  if (gApplyingEditorSkin || Kind != kEditorDataKind || !Data || !Data->lpData || Data->cbData < kEditorBlockSize)
    return 0;
  const auto* block = static_cast<const uint8_t*>(Data->lpData);
  uint32_t marker = 0;
  // memcpy reads the marker without relying on the block's alignment.
  std::memcpy(&marker, block, sizeof marker);
  if (marker != kEditorMarker) return 0;
  // Each text field ends at its first zero or at the end of its field, whichever comes first.
  auto field = [&](size_t offset, size_t size) {
    const auto* begin = reinterpret_cast<const char*>(block + offset);
    const void* zero = std::memchr(begin, 0, size);
    const size_t n = zero ? size_t(static_cast<const char*>(zero) - begin) : size;
    return AnsiToString(std::string_view(begin, n));
  };
  gApplyingEditorSkin = true;
  // The guard's destructor drops the pushed text and clears the flag on every exit from here on,
  // exceptions included.
  struct TacDone {
    ~TacDone() {
      ExternalSkinText.reset();
      gApplyingEditorSkin = false;
    }
  } done;
  ExternalEditorLink = true;
  // BeginUpdate holds back window notices until EndUpdate(true, false), which repaints once
  // without animation.
  Manager.BeginUpdate();
  std::vector<String> lines;
  const String text = field(kEditorTextOffset, kEditorTextSize);
  size_t start = 0;
  // With <= a text ending in a newline yields a trailing empty line and an empty text yields one
  // empty line; "a\r\nb" gives "a" and "b".
  while (start <= text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == String::npos) end = text.size();
    String line = text.substr(start, end - start);
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  ExternalSkinText = std::move(lines);
  // The directory is set before the name so that the name is looked up in the new directory.
  Manager.SetSkinDirectory(field(kEditorDirOffset, kEditorDirSize));
  Manager.SetSkinName(field(kEditorNameOffset, kEditorNameSize));
  Manager.EndUpdate(true, false);
  return 1;
}

void InstallSkinManagerHooks() {
  // The static flag makes repeated calls do nothing.
  static bool done = false;
  if (done) return;
  done = true;
  InstallSkinMenus();
  TacSkinManagerLinks& links = SkinManagerLinks();
  links.OnInstallHook = &InstallCBTHook;
  links.OnUnInstallHook = &UnInstallCBTHook;
  links.OnAttachAppWindowHook = [](TsSkinManager& Manager) {
    if (!Application || Manager.ComponentState().Contains(csDesigning)) return;
    TsSkinManager* m = &Manager;
    // The lambda keeps a pointer to the manager, so the hook must be detached before that manager
    // is destroyed.
    gAppHookId = Application->HookMainWindow([m](TMessage& Message) { return AppWindowHook(*m, Message); });
  };
  links.OnDetachAppWindowHook = [](TsSkinManager&) {
    if (Application && gAppHookId >= 0) Application->UnhookMainWindow(gAppHookId);
    gAppHookId = -1;
  };
  links.OnEditorData = [](TsSkinManager& Manager, WPARAM wParam, LPARAM lParam) {
    return ApplyEditorSkin(Manager, wParam, reinterpret_cast<const COPYDATASTRUCT*>(lParam));
  };
}
