// The modal menu loop: popup menus in windows of the class "#32768", menu bars tracked from the
// mouse and the keyboard, cascading submenus, the loop's notifications, and the entry points
// the default window procedure uses (SC_MOUSEMENU, SC_KEYMENU, the caption's context menu).
//
// One loop runs at a time. It holds the mouse capture, so every mouse message reaches it, and it
// takes keys from the queue before they are dispatched; everything else (posted messages,
// timers, painting, hand-overs) is dispatched as usual.

#include <algorithm>
#include <cwctype>
#include <optional>

#include "platform/windows/MenuInternal.h"
#include "platform/windows/Metrics.h"
#include "platform/windows/NonClient.h"

namespace win {

namespace {

// Timer id for the delayed opening of a submenu. It is set on the popup window of one level, and
// Handle recognizes it by matching WM_TIMER's wParam with a null lParam.
constexpr UINT_PTR kCascadeTimer = 0x4D454E55;
// Time between hovering an item that has a submenu and that submenu opening on its own.
constexpr UINT kCascadeDelayMs = 400;
// Frame width on each side of a popup window. WM_NCCALCSIZE insets the client by it and OpenPopup
// adds it twice to the laid-out size, so a 100x60 client becomes a 106x66 window. Cascades overlap
// their parent by it.
constexpr int kBorder = 3;

// One open layer of the loop. When a bar is tracked, index 0 is the bar and each open popup pushes
// one more level; selected is -1 when nothing is highlighted.
struct Level {
  HMENU menu = nullptr;
  HWND window = nullptr;  // null for the bar
  int selected = -1;
};

// A mouse hit. The default {-1,-1} means off every menu; a level with pos -1 means over that
// menu's window but not on a selectable item.
struct Hit {
  int level = -1;
  int pos = -1;
};

// Where a popup goes: at a point (TrackPopupMenu), below a bar item, or beside a parent item.
struct Anchor {
  // point and flags serve Kind::Point, item serves BarItem and Cascade, and parent serves only
  // Cascade.
  enum class Kind { Point, BarItem, Cascade } kind = Kind::Point;
  POINT point;
  UINT flags = 0;
  // A screen rectangle the popup must not cover, taken from TPMPARAMS. Only a non-empty one is
  // stored.
  std::optional<RECT> exclude;
  RECT item;    // screen
  RECT parent;  // screen: the parent popup's window
};

// Double-clicks count as presses, so a quick second click acts like the first one.
bool IsButtonDown(UINT m) {
  return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN || m == WM_LBUTTONDBLCLK ||
         m == WM_RBUTTONDBLCLK || m == WM_MBUTTONDBLCLK || m == WM_NCLBUTTONDOWN ||
         m == WM_NCRBUTTONDOWN || m == WM_NCMBUTTONDOWN || m == WM_NCLBUTTONDBLCLK ||
         m == WM_NCRBUTTONDBLCLK || m == WM_NCMBUTTONDBLCLK;
}

// The remaining mouse messages, which Handle swallows so they never reach a window under the
// capture.
bool IsMouse(UINT m) {
  return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK) ||
         m == WM_MOUSELEAVE || m == WM_NCMOUSELEAVE || m == WM_MOUSEHOVER || m == WM_NCMOUSEHOVER;
}

// Case-insensitive comparison of access keys, one UTF-16 unit at a time.
char16_t Fold(char16_t c) { return char16_t(std::towupper(wint_t(c))); }

// Uses the monitor nearest the point, so a point off every screen still gets a work area.
RECT WorkAreaAt(POINT p) {
  MONITORINFO mi;
  GetMonitorInfoW(MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST), &mi);
  return mi.rcWork;
}

// Keeps a window of size (w, h) with its top-left corner at (x, y) on the work area.
RECT Place(const Anchor& a, int w, int h) {
  // Example for Point: with point.x 1800, w 200 and a work area right edge of 1920, x starts at
  // 1800. Since 2000 > 1920 and 1600 fits, x flips to 1600. TPM_RIGHTALIGN with point.x 500 and w
  // 200 gives x 300 directly.
  int x = 0, y = 0;
  RECT work;
  switch (a.kind) {
    case Anchor::Kind::Point: {
      work = WorkAreaAt(a.point);
      x = (a.flags & TPM_RIGHTALIGN) ? a.point.x - w : (a.flags & TPM_CENTERALIGN) ? a.point.x - w / 2 : a.point.x;
      y = (a.flags & TPM_BOTTOMALIGN) ? a.point.y - h : (a.flags & TPM_VCENTERALIGN) ? a.point.y - h / 2 : a.point.y;
      // Too far right or down: open towards the other side of the point.
      if (x + w > work.right && a.point.x - w >= work.left) x = a.point.x - w;
      if (y + h > work.bottom && a.point.y - h >= work.top) y = a.point.y - h;
      // Only y moves. The popup goes below the excluded rect when it fits there, otherwise above
      // it.
      if (a.exclude) {
        RECT r = Bounds(x, y, w, h), overlap;
        if (IntersectRect(&overlap, &r, &*a.exclude))
          y = a.exclude->bottom + h <= work.bottom ? a.exclude->bottom : a.exclude->top - h;
      }
      break;
    }
    // Opens below the bar item and flips above it only when there is no room below but room above.
    case Anchor::Kind::BarItem:
      work = WorkAreaAt(POINT{a.item.left, a.item.bottom});
      x = a.item.left;
      y = a.item.bottom;
      if (y + h > work.bottom && a.item.top - h >= work.top) y = a.item.top - h;
      break;
    // The submenu overlaps the parent window by kBorder, and its top moves up by kBorder so its
    // first item lines up with the parent item. Example: parent right 400, w 150, work right 500
    // gives 397+150 > 500, so x = parent.left - 150 + 3.
    case Anchor::Kind::Cascade:
      work = WorkAreaAt(POINT{a.item.right, a.item.top});
      x = a.parent.right - kBorder;
      y = a.item.top - kBorder;
      if (x + w > work.right) x = a.parent.left - w + kBorder;
      break;
  }
  // A final clamp keeps the window on the work area. Because max runs last, a window wider than
  // the work area keeps its left edge on it. With w 200 and x 1800 on 0..1920, x becomes 1720.
  x = std::max<int>(work.left, std::min<int>(x, work.right - w));
  y = std::max<int>(work.top, std::min<int>(y, work.bottom - h));
  return Bounds(x, y, w, h);
}

// State of one running loop. FLevels is a stack of open layers. Run turns until FEnded is set,
// Choose records FChosen, Finish tears the windows down, and PostChoice delivers the command.
class MenuTracker {
 public:
  MenuTracker(HWND owner, UINT flags, bool bar, bool system)
      : FOwner(owner), FFlags(flags), FBar(bar), FSystem(system) {}

  bool Notifies() const { return !(FFlags & TPM_NONOTIFY); }
  bool OnBar(HWND hwnd) const { return FBar && FOwner == hwnd; }
  // True when a popup level exists above the bar, or any level exists for a plain popup.
  bool PopupOpen() const { return FLevels.size() > (FBar ? 1u : 0u); }
  bool Uses(HMENU menu) const {
    return std::any_of(FLevels.begin(), FLevels.end(), [&](const Level& l) { return l.menu == menu; });
  }
  const std::vector<Level>& Levels() const { return FLevels; }
  // Only sets the flag. Run notices it on its next turn, and Finish closes the windows.
  void Cancel() { FEnded = true; }
  std::optional<UINT> Chosen() const { return FChosen; }

  // Starts on the owner's bar with an item selected, its popup open or not.
  void StartBar(int pos, bool open, bool selectFirst) {
    // The bar level has no window; the capture goes to the owner because the bar is part of its
    // frame.
    Begin(GetMenu(FOwner));
    FLevels.push_back(Level{GetMenu(FOwner), nullptr, -1});
    FCaptor = FOwner;
    SetCapture(FOwner);
    // Select sends WM_MENUSELECT, whose handler may end the loop, so FEnded is checked before the
    // popup opens.
    Select(0, pos);
    if (open && !FEnded) OpenSubmenu(0, selectFirst);
  }

  // Starts with a popup at a point.
  bool StartPopup(HMENU menu, const Anchor& anchor) {
    // A false answer means nothing was shown, and RunTracker then skips Run. The capture goes to
    // the first popup window.
    Begin(menu);
    if (FEnded || !OpenPopup(menu, 0, anchor)) return false;
    FCaptor = FLevels[0].window;
    SetCapture(FCaptor);
    return true;
  }

  // Each turn first ends the loop if the owner is gone, another window took the capture, or any
  // menu on the stack was destroyed by a handler. PeekMessage comes first so WM_ENTERIDLE goes out
  // only when the queue is empty, just before blocking in GetMessage.
  void Run() {
    while (!FEnded) {
      if (!IsWindow(FOwner) || Wm().capture != FCaptor ||
          std::any_of(FLevels.begin(), FLevels.end(), [](const Level& l) { return !FindMenu(l.menu); })) {
        FEnded = true;
        break;
      }
      MSG msg;
      if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (Notifies()) SendMessageW(FOwner, WM_ENTERIDLE, MSGF_MENU, LPARAM(DeepestWindow()));
        if (FEnded) break;
        BOOL r = GetMessageW(&msg, nullptr, 0, 0);
        if (r < 0) {
          FEnded = true;
          break;
        }
        if (r == 0) msg.message = WM_QUIT;
      }
      if (msg.message == WM_QUIT) {
        // A quit ends the menu and is posted again, so the application's own loop still receives
        // it.
        PostQuitMessage(int(msg.wParam));
        FEnded = true;
        break;
      }
      Handle(msg);
    }
  }

  // Closing every level sends WM_UNINITMENUPOPUP for each popup before the final notifications.
  // The capture is released only if this loop still holds it. WM_MENUSELECT with flags 0xFFFF and
  // a null menu tells the owner the menu closed.
  void Finish() {
    CloseAbove(-1);
    if (FCaptor && Wm().capture == FCaptor) ReleaseCapture();
    if (!IsWindow(FOwner) || !Notifies()) return;
    SendMessageW(FOwner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    SendMessageW(FOwner, WM_EXITMENULOOP, FBar ? FALSE : TRUE, 0);
  }

  void PostChoice() {
    // The command is posted rather than sent, so it arrives after the tracking call has returned.
    // With TPM_RETURNCMD the caller receives it instead.
    if (!FChosen || (FFlags & TPM_RETURNCMD) || !IsWindow(FOwner)) return;
    PostMessageW(FOwner, FSystem ? WM_SYSCOMMAND : WM_COMMAND, WPARAM(*FChosen), 0);
  }

 private:
  // Sends WM_ENTERMENULOOP (wParam TRUE for a popup) and WM_INITMENU before any level is pushed.
  void Begin(HMENU top) {
    if (Notifies()) {
      SendMessageW(FOwner, WM_ENTERMENULOOP, FBar ? FALSE : TRUE, 0);
      SendMessageW(FOwner, WM_INITMENU, WPARAM(top), 0);
    }
  }

  // Looks the menu up again on every use, because handlers can destroy menus; the answer is null
  // then.
  Menu* MenuAt(int level) const { return FindMenu(FLevels[size_t(level)].menu); }

  // The topmost popup window, passed with WM_ENTERIDLE; null while only the bar is tracked.
  HWND DeepestWindow() const {
    for (auto it = FLevels.rbegin(); it != FLevels.rend(); ++it)
      if (it->window) return it->window;
    return nullptr;
  }

  void RedrawBar() {
    // WM_NCPAINT with wParam 1 repaints the whole frame, the bar included.
    if (FBar && IsWindow(FOwner)) SendMessageW(FOwner, WM_NCPAINT, 1, 0);
  }

  // Invalidates and updates at once, so the highlight changes before the next message is handled.
  // A level without a window is the bar, which is repainted whole.
  void RedrawItem(int level, int pos) {
    Menu* m = MenuAt(level);
    if (!m || pos < 0 || size_t(pos) >= m->items.size()) return;
    HWND window = FLevels[size_t(level)].window;
    if (!window) {
      RedrawBar();
      return;
    }
    RECT r = m->items[size_t(pos)].rect;
    InvalidateRect(window, &r, TRUE);
    UpdateWindow(window);
  }

  // pos -1 clears the highlight, and a position past the end is ignored. The old item loses
  // MFS_HILITE and the new one gains it. The menu is looked up again after the redraws because
  // owner-drawn painting may destroy it. WM_MENUSELECT carries the item id, or the position for an
  // item with a submenu, plus the item's state and type bits.
  void Select(int level, int pos) {
    Menu* m = MenuAt(level);
    if (!m || pos >= int(m->items.size())) return;
    Level& lv = FLevels[size_t(level)];
    if (lv.selected == pos) return;
    int old = lv.selected;
    if (old >= 0 && size_t(old) < m->items.size()) m->items[size_t(old)].state &= ~UINT(MFS_HILITE);
    lv.selected = pos;
    if (pos >= 0) m->items[size_t(pos)].state |= MFS_HILITE;
    RedrawItem(level, old);
    RedrawItem(level, pos);
    if (pos < 0 || !Notifies() || !(m = MenuAt(level))) return;
    const MenuItem& it = m->items[size_t(pos)];
    UINT flags = MF_HILITE | (it.state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)) |
                 (it.type & (MF_SEPARATOR | MF_OWNERDRAW | MF_BITMAP));
    if (it.submenu) flags |= MF_POPUP;
    if (FSystem) flags |= MF_SYSMENU;
    if (FMouse) flags |= MF_MOUSESELECT;
    SendMessageW(FOwner, WM_MENUSELECT, MAKEWPARAM(it.submenu ? pos : int(it.id), int(flags)),
                 LPARAM(FLevels[size_t(level)].menu));
  }

  // The order matters: the system menu is refreshed, then WM_INITMENUPOPUP lets the owner change
  // items, and only then is the menu laid out. Any of these sends may destroy the menu or end the
  // loop, so both are checked again.
  bool OpenPopup(HMENU menu, int parentPos, const Anchor& anchor) {
    if (Menu* m = FindMenu(menu); m && m->systemOf) RefreshSystemMenu(*m);
    if (Notifies()) SendMessageW(FOwner, WM_INITMENUPOPUP, WPARAM(menu), MAKELPARAM(parentPos, FSystem ? 1 : 0));
    Menu* m = FindMenu(menu);
    if (!m || FEnded || !IsWindow(FOwner)) return false;
    m->owner = FOwner;
    SIZE size = LayoutPopup(*m, FOwner);
    if (!(m = FindMenu(menu)) || FEnded) return false;
    RECT r = Place(anchor, size.cx + 2 * kBorder, size.cy + 2 * kBorder);
    FLevels.push_back(Level{menu, nullptr, -1});
    // Created hidden and shown only after its level holds the window, so MenuOfWindow finds the
    // menu when the first paint arrives. No-activate keeps the owner active.
    HWND window = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE,
                                  MAKEINTATOM(kPopupMenuClassAtom), u"", WS_POPUP | WS_BORDER | WS_CLIPSIBLINGS,
                                  r.left, r.top, r.Width(), r.Height(), RootOf(FOwner), nullptr, nullptr,
                                  nullptr);
    if (!window) {
      FLevels.pop_back();
      return false;
    }
    FLevels.back().window = window;
    // shownIn lets GetMenuItemRect map this menu's item rects to the screen while it is open.
    if ((m = FindMenu(menu))) m->shownIn = window;
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    UpdateWindow(window);
    return true;
  }

  // Opens the submenu of the selected item of a level.
  bool OpenSubmenu(int level, bool selectFirst) {
    Menu* m = MenuAt(level);
    int pos = FLevels[size_t(level)].selected;
    if (!m || pos < 0) return false;
    const MenuItem& it = m->items[size_t(pos)];
    if (!FindMenu(it.submenu) || IsDisabled(it)) return false;
    CloseAbove(level);
    Anchor a;
    HWND window = FLevels[size_t(level)].window;
    RECT item = it.rect;
    if (window) {
      a.kind = Anchor::Kind::Cascade;
      MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&item), 2);
      GetWindowRect(window, &a.parent);
    } else {
      a.kind = Anchor::Kind::BarItem;
      Window* w = Wm().Find(FOwner);
      if (!w) return false;
      POINT o = WindowOrigin(*w);
      OffsetRect(&item, o.x, o.y);
    }
    a.item = item;
    HMENU sub = it.submenu;
    if (!OpenPopup(sub, pos, a)) return false;
    if (!window) RedrawBar();
    // Next from -1 going forward gives the first selectable item of the new level.
    if (selectFirst) Select(int(FLevels.size()) - 1, Next(int(FLevels.size()) - 1, -1, 1));
    return true;
  }

  // Closes every level above the given one (-1 closes them all).
  void CloseAbove(int level) {
    // The timer is killed first, since it lives on a window that may be destroyed below.
    KillCascade();
    bool barChanged = false;
    // For each popup popped: the highlight is cleared, shownIn and owner are reset, the window is
    // destroyed, and WM_UNINITMENUPOPUP is sent. The bar level is popped only when level is -1.
    while (int(FLevels.size()) > level + 1) {
      Level lv = FLevels.back();
      FLevels.pop_back();
      if (Menu* m = FindMenu(lv.menu)) {
        if (lv.selected >= 0 && size_t(lv.selected) < m->items.size())
          m->items[size_t(lv.selected)].state &= ~UINT(MFS_HILITE);
        if (lv.window) m->shownIn = m->owner = nullptr;
      }
      if (!lv.window) {
        barChanged = true;
        continue;
      }
      DestroyWindow(lv.window);
      if (Notifies() && IsWindow(FOwner))
        SendMessageW(FOwner, WM_UNINITMENUPOPUP, WPARAM(lv.menu), MAKELPARAM(0, FSystem ? int(MF_SYSMENU) : 0));
    }
    // The bar item shows pressed only while its popup is open.
    if (barChanged || (FBar && level == 0)) RedrawBar();
  }

  // Only separators are skipped. Disabled items can be highlighted, but Choose refuses them.
  bool Selectable(const MenuItem& it) const { return !IsSeparator(it); }

  // The next selectable item from a position in a direction, wrapping; -1 when there is none.
  int Next(int level, int from, int dir) const {
    Menu* m = MenuAt(level);
    if (!m || m->items.empty()) return -1;
    int n = int(m->items.size());
    int pos = from;
    for (int step = 0; step < n; ++step) {
      pos = from < 0 && step == 0 ? (dir > 0 ? 0 : n - 1) : (pos + dir + n) % n;
      if (Selectable(m->items[size_t(pos)])) return pos;
    }
    return -1;
  }

  // Separators and disabled items do nothing. An item with a submenu opens it with the first item
  // selected instead of ending the loop.
  void Choose(int level, int pos) {
    Menu* m = MenuAt(level);
    if (!m || pos < 0) return;
    const MenuItem& it = m->items[size_t(pos)];
    if (IsSeparator(it) || IsDisabled(it)) return;
    if (FindMenu(it.submenu)) {
      OpenSubmenu(level, true);
      return;
    }
    FChosen = it.id;
    FEnded = true;
  }

  // Only one cascade can be pending; its timer lives on the window of the recorded level.
  void KillCascade() {
    if (FCascade.level >= 0 && size_t(FCascade.level) < FLevels.size())
      KillTimer(FLevels[size_t(FCascade.level)].window, kCascadeTimer);
    FCascade = Hit{};
  }

  void ScheduleCascade(int level, int pos) {
    KillCascade();
    FCascade = Hit{level, pos};
    SetTimer(FLevels[size_t(level)].window, kCascadeTimer, kCascadeDelayMs, nullptr);
  }

  // Searches from the deepest level down, so a submenu overlapping its parent wins. A hit inside a
  // popup window but off any selectable item answers {level,-1} and stops the search there. Bar
  // items are compared in window coordinates.
  Hit HitAt(POINT p) const {
    for (int level = int(FLevels.size()) - 1; level >= 0; --level) {
      const Level& lv = FLevels[size_t(level)];
      Menu* m = MenuAt(level);
      if (!m) continue;
      if (lv.window) {
        RECT wr;
        if (!GetWindowRect(lv.window, &wr) || !PtInRect(&wr, p)) continue;
        POINT c = p;
        ScreenToClient(lv.window, &c);
        for (size_t i = 0; i < m->items.size(); ++i)
          if (PtInRect(&m->items[i].rect, c)) return {level, Selectable(m->items[i]) ? int(i) : -1};
        return {level, -1};
      }
      Window* w = Wm().Find(FOwner);
      if (!w) continue;
      POINT o = WindowOrigin(*w);
      POINT c{p.x - o.x, p.y - o.y};
      for (size_t i = 0; i < m->items.size(); ++i)
        if (PtInRect(&m->items[i].rect, c)) return {level, int(i)};
    }
    return {};
  }

  // The bar moves to another item, opening its popup when one was open.
  void SwitchBar(int pos, bool open, bool selectFirst) {
    CloseAbove(0);
    Select(0, pos);
    if (open) OpenSubmenu(0, selectFirst);
  }

  // A move that repeats the last point is dropped, so it leaves a keyboard selection alone.
  void OnMouseMove(POINT p) {
    if (FLastMove && FLastMove->x == p.x && FLastMove->y == p.y) return;
    FLastMove = p;
    FMouse = true;
    Hit h = HitAt(p);
    if (h.level < 0) {
      // Off the menus the selection stays only where it holds an open submenu.
      int deepest = int(FLevels.size()) - 1;
      if (deepest >= 0 && FLevels[size_t(deepest)].window) Select(deepest, -1);
      return;
    }
    // On the bar, moving to another item switches to it. If a popup was open, the new item's popup
    // opens with nothing selected.
    if (!FLevels[size_t(h.level)].window) {
      if (h.pos >= 0 && h.pos != FLevels[0].selected) {
        if (PopupOpen()) SwitchBar(h.pos, true, false);
        else Select(0, h.pos);
      }
      return;
    }
    if (h.pos < 0) return;
    // Moving to another item of a level whose submenu is open closes that submenu at once; the
    // hovered item's own submenu waits for the timer.
    if (int(FLevels.size()) > h.level + 1 && FLevels[size_t(h.level)].selected != h.pos) CloseAbove(h.level);
    Select(h.level, h.pos);
    Menu* m = MenuAt(h.level);
    // A pending timer for this level is kept, not restarted. When it fires, OnTimer opens a
    // submenu only if its recorded item is still selected.
    if (m && int(FLevels.size()) == h.level + 1 && FindMenu(m->items[size_t(h.pos)].submenu) &&
        !IsDisabled(m->items[size_t(h.pos)]) && FCascade.level != h.level)
      ScheduleCascade(h.level, h.pos);
  }

  // A press off every menu ends the loop. On the bar, pressing the item whose popup is open ends
  // it; any other bar item switches and opens. In a popup, a submenu opens at once, without the
  // timer.
  void OnButtonDown(POINT p) {
    FMouse = true;
    Hit h = HitAt(p);
    if (h.level < 0) {
      FEnded = true;
      return;
    }
    if (!FLevels[size_t(h.level)].window) {
      if (h.pos < 0) return;
      if (h.pos == FLevels[0].selected && PopupOpen()) FEnded = true;
      else SwitchBar(h.pos, true, false);
      return;
    }
    if (h.pos < 0) return;
    Select(h.level, h.pos);
    if (int(FLevels.size()) == h.level + 1) OpenSubmenu(h.level, false);
  }

  void OnButtonUp(POINT p, bool right) {
    // Right releases count only in popups tracked with TPM_RIGHTBUTTON. Releases over the bar or
    // on a submenu item choose nothing, so a popup opened by the press stays open.
    if (right && (FBar || !(FFlags & TPM_RIGHTBUTTON))) return;
    Hit h = HitAt(p);
    if (h.level < 0 || h.pos < 0 || !FLevels[size_t(h.level)].window) return;
    Menu* m = MenuAt(h.level);
    if (m && !FindMenu(m->items[size_t(h.pos)].submenu)) Choose(h.level, h.pos);
  }

  // Keys act on the deepest level. minPopup is the index of the first popup level.
  void OnKey(WPARAM vk) {
    FMouse = false;
    int deepest = int(FLevels.size()) - 1;
    if (deepest < 0) return;
    bool onBar = !FLevels[size_t(deepest)].window;
    int sel = FLevels[size_t(deepest)].selected;
    int minPopup = FBar ? 1 : 0;
    switch (vk) {
      case VK_ESCAPE:
        // Example with the bar and two popups: deepest 2 > 1, so CloseAbove(1) leaves the first
        // popup. With one popup over the bar, the bar keeps its selection.
        if (deepest > minPopup) CloseAbove(deepest - 1);
        else if (FBar && deepest == 1) CloseAbove(0);
        else FEnded = true;
        return;
      // Alt and F10 leave the menu without a choice.
      case VK_MENU:
      case VK_F10:
        FEnded = true;
        return;
      case VK_UP:
      case VK_DOWN:
        // On the bar, Up and Down open the item's popup with its first item selected.
        if (onBar) OpenSubmenu(0, true);
        else Select(deepest, Next(deepest, sel, vk == VK_DOWN ? 1 : -1));
        return;
      case VK_HOME:
      case VK_END:
        if (!onBar) Select(deepest, Next(deepest, -1, vk == VK_HOME ? 1 : -1));
        return;
      case VK_RIGHT:
        // Right opens the selected item's submenu when it can; otherwise it moves the bar to the
        // next item and keeps its popup open if one was open.
        if (!onBar && sel >= 0 && OpenSubmenu(deepest, true)) return;
        if (FBar) SwitchBar(Next(0, FLevels[0].selected, 1), PopupOpen(), true);
        return;
      case VK_LEFT:
        if (deepest > minPopup) CloseAbove(deepest - 1);
        else if (FBar) SwitchBar(Next(0, FLevels[0].selected, -1), PopupOpen(), true);
        return;
      // On the bar, Enter opens the popup, or chooses the item when it has none.
      case VK_RETURN:
        if (sel < 0) return;
        if (onBar && !OpenSubmenu(0, true)) Choose(0, sel);
        else if (!onBar) Choose(deepest, sel);
        return;
      default:
        return;
    }
  }

  void OnChar(char16_t ch) {
    // Control characters are ignored; Enter and Escape arrive through OnKey.
    if (ch < 0x20) return;
    int level = int(FLevels.size()) - 1;
    Menu* m = level >= 0 ? MenuAt(level) : nullptr;
    if (!m) return;
    std::vector<int> matches;
    for (size_t i = 0; i < m->items.size(); ++i)
      if (Selectable(m->items[i]) && Fold(AccessKey(m->items[i])) == Fold(ch)) matches.push_back(int(i));
    int sel = FLevels[size_t(level)].selected;
    if (matches.size() == 1) {
      ActOn(level, matches[0]);
      return;
    }
    if (!matches.empty()) {
      // Several items share the key: each press selects the next of them.
      auto next = std::upper_bound(matches.begin(), matches.end(), sel);
      Select(level, next == matches.end() ? matches[0] : *next);
      return;
    }
    // With no match, WM_MENUCHAR decides. The high word is an MNC_ code and the low word a
    // position. When notifications are off the answer stays 0, which falls to the beep.
    LRESULT answer = 0;
    if (Notifies()) {
      UINT flags = (FLevels[size_t(level)].window ? MF_POPUP : 0u) | (FSystem ? MF_SYSMENU : 0u);
      answer = SendMessageW(FOwner, WM_MENUCHAR, MAKEWPARAM(ch, int(flags)), LPARAM(FLevels[size_t(level)].menu));
    }
    int pos = LOWORD(uintptr_t(answer));
    switch (HIWORD(uintptr_t(answer))) {
      case MNC_EXECUTE:
        if ((m = MenuAt(level)) && size_t(pos) < m->items.size()) ActOn(level, pos);
        return;
      case MNC_SELECT:
        if ((m = MenuAt(level)) && size_t(pos) < m->items.size()) Select(level, pos);
        return;
      case MNC_CLOSE:
        FEnded = true;
        return;
      default:
        MessageBeep(0);
        return;
    }
  }

  // An access key picked an item: a submenu opens with its first item selected, a command runs.
  void ActOn(int level, int pos) {
    Select(level, pos);
    Menu* m = MenuAt(level);
    if (!m) return;
    if (FindMenu(m->items[size_t(pos)].submenu)) OpenSubmenu(level, true);
    else Choose(level, pos);
  }

  // Only a timer on the recorded level's window counts. It is killed before acting because
  // SetTimer timers repeat.
  void OnTimer(const MSG& msg) {
    if (FCascade.level < 0 || size_t(FCascade.level) >= FLevels.size() ||
        msg.hwnd != FLevels[size_t(FCascade.level)].window) {
      return;
    }
    Hit c = FCascade;
    KillCascade();
    if (FLevels[size_t(c.level)].selected == c.pos && int(FLevels.size()) == c.level + 1)
      OpenSubmenu(c.level, false);
  }

  // Keys go through TranslateMessage, so their WM_CHAR and WM_SYSCHAR arrive later for OnChar. Key
  // messages are never dispatched, so the focus window does not see them.
  void Handle(MSG& msg) {
    UINT m = msg.message;
    if (m == WM_MOUSEMOVE || m == WM_NCMOUSEMOVE) {
      OnMouseMove(msg.pt);
    } else if (IsButtonDown(m)) {
      OnButtonDown(msg.pt);
    } else if (m == WM_LBUTTONUP || m == WM_NCLBUTTONUP || m == WM_RBUTTONUP || m == WM_NCRBUTTONUP) {
      OnButtonUp(msg.pt, m == WM_RBUTTONUP || m == WM_NCRBUTTONUP);
    } else if (IsMouse(m)) {
      // Wheel, middle release, hover and leave mean nothing to a menu.
    } else if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) {
      TranslateMessage(&msg);
      OnKey(msg.wParam);
    } else if (m == WM_CHAR || m == WM_SYSCHAR) {
      OnChar(char16_t(msg.wParam));
    } else if (m == WM_KEYUP || m == WM_SYSKEYUP || m == WM_DEADCHAR || m == WM_SYSDEADCHAR) {
      // Taken by the menu.
    } else if (m == WM_TIMER && msg.wParam == kCascadeTimer && !msg.lParam) {
      OnTimer(msg);
    } else {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  HWND FOwner;
  UINT FFlags;
  bool FBar;
  bool FSystem;
  // The window given the capture. Run ends the loop once the capture leaves it.
  HWND FCaptor = nullptr;
  std::vector<Level> FLevels;
  bool FEnded = false;
  // True when the last selection came from the mouse; it adds MF_MOUSESELECT to WM_MENUSELECT.
  bool FMouse = false;
  std::optional<UINT> FChosen;
  std::optional<POINT> FLastMove;
  Hit FCascade;
};

// The running loop. While it is set, TrackPopupMenuEx, TrackBar and TrackMenuCommand refuse to
// start another one.
MenuTracker* gTracker = nullptr;

// Runs a tracker to its end; answers the chosen command.
template <typename Start>
std::optional<UINT> RunTracker(MenuTracker& t, Start&& start) {
  gTracker = &t;
  struct Reset {
    ~Reset() { gTracker = nullptr; }
  } reset;
  try {
    if (start()) t.Run();
  } catch (...) {
    // A handler's error ends the menu: its windows and the capture go before the error does.
    t.Cancel();
    t.Finish();
    throw;
  }
  t.Finish();
  gTracker = nullptr;
  t.PostChoice();
  return t.Chosen();
}

// Only windows of the running loop map to a menu; any other window answers null.
Menu* MenuOfWindow(HWND window) {
  if (!gTracker) return nullptr;
  for (const Level& l : gTracker->Levels())
    if (l.window == window) return FindMenu(l.menu);
  return nullptr;
}

// Repaints each item whose rect meets the area, with the owner recorded when the popup opened.
void PaintPopupWindow(HWND window, HDC dc, const RECT& area) {
  Menu* m = MenuOfWindow(window);
  if (!m) return;
  HMENU handle = MenuHandle(*m);
  for (size_t i = 0; i < m->items.size(); ++i) {
    RECT overlap;
    if (!IntersectRect(&overlap, &m->items[i].rect, &area)) continue;
    PaintPopupItem(dc, *m, int(i), m->owner);
    // An owner's drawing may destroy the menu.
    if (!(m = FindMenu(handle))) return;
  }
}

// Flags 0 mean notifications are sent and the choice is posted as WM_COMMAND.
void TrackBar(HWND hwnd, int pos, bool open, bool selectFirst) {
  if (gTracker || !GetMenu(hwnd) || pos < 0) return;
  MenuTracker t(hwnd, 0, true, false);
  RunTracker(t, [&] {
    t.StartBar(pos, open, selectFirst);
    return true;
  });
}

// The system menu just below the system-menu box of the caption (or the frame's top-left).
POINT SystemMenuPoint(HWND hwnd) {
  Window* w = Wm().Find(hwnd);
  if (!w) return {};
  NcGeometry g = ComputeNcGeometry(*w, w->rect.Width(), w->rect.Height(), true);
  POINT o = WindowOrigin(*w);
  int x = g.frame, y = IsRectEmpty(&g.caption) ? g.frame : g.caption.bottom;
  return POINT{o.x + x, o.y + y};
}

// The first non-separator bar item, or -1 for a missing or empty menu, which TrackBar then
// refuses.
int FirstBarItem(HMENU bar) {
  Menu* m = FindMenu(bar);
  if (!m) return -1;
  for (size_t i = 0; i < m->items.size(); ++i)
    if (!IsSeparator(m->items[i])) return int(i);
  return -1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The popup menu window

LRESULT MenuWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // WM_NCCALCSIZE insets the client by kBorder on each side and clamps it at zero size. For
  // example, a 4-pixel-wide window would give left 3 and right 1, and right is raised to 3.
  switch (msg) {
    case WM_NCCALCSIZE: {
      RECT* r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                       : reinterpret_cast<RECT*>(lParam);
      if (!r) return 0;
      InflateRect(r, -kBorder, -kBorder);
      if (r->right < r->left) r->right = r->left;
      if (r->bottom < r->top) r->bottom = r->top;
      return 0;
    }
    case WM_NCHITTEST:
      // Every point counts as client, so the border never sizes or moves the popup.
      return HTCLIENT;
    case WM_NCPAINT:
      PaintPopupBorder(hwnd);
      return 0;
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(hwnd, &client);
      HDC dc = reinterpret_cast<HDC>(wParam);
      if (Menu* m = MenuOfWindow(hwnd)) PaintPopupBackground(dc, *m, client);
      else FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
      return 1;
    }
    // With a DC in wParam the whole client is painted into it. WM_PRINTCLIENT erases first because
    // no BeginPaint does it.
    case WM_PRINTCLIENT:
    case WM_PAINT: {
      if (wParam) {
        RECT client;
        GetClientRect(hwnd, &client);
        if (msg == WM_PRINTCLIENT) SendMessageW(hwnd, WM_ERASEBKGND, wParam, 0);
        PaintPopupWindow(hwnd, reinterpret_cast<HDC>(wParam), client);
        return 0;
      }
      PAINTSTRUCT ps;
      if (HDC dc = BeginPaint(hwnd, &ps)) {
        PaintPopupWindow(hwnd, dc, ps.rcPaint);
        EndPaint(hwnd, &ps);
      }
      return 0;
    }
    // Clicks never activate the popup, so the owner stays active.
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case MN_GETHMENU: {
      Menu* m = MenuOfWindow(hwnd);
      return m ? LRESULT(m->handle) : 0;
    }
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

// ---------------------------------------------------------------------------------------------
// The API

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND hwnd, const TPMPARAMS* params) {
  Menu* m = FindMenu(menu);
  if (gTracker || !m || !IsWindow(hwnd)) return FALSE;
  Anchor a;
  a.point = POINT{x, y};
  a.flags = flags;
  if (params && params->cbSize == sizeof(TPMPARAMS) && !IsRectEmpty(&params->rcExclude))
    a.exclude = params->rcExclude;
  MenuTracker t(hwnd, flags, false, m->systemOf != nullptr);
  bool shown = false;
  std::optional<UINT> chosen = RunTracker(t, [&] { return shown = t.StartPopup(menu, a); });
  if (flags & TPM_RETURNCMD) return chosen ? BOOL(*chosen) : 0;
  return shown ? TRUE : FALSE;
}

// The reserved argument and the rect are ignored.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND hwnd, const RECT*) {
  return TrackPopupMenuEx(menu, flags, x, y, hwnd, nullptr);
}

BOOL EndMenu() {
  // Only flags the loop; it ends on its next turn, after the current handler has returned.
  if (!gTracker) return FALSE;
  gTracker->Cancel();
  return TRUE;
}

void MenuDestroyed(Menu& m) {
  if (gTracker && gTracker->Uses(MenuHandle(m))) gTracker->Cancel();
}

bool BarTracked(HWND hwnd, bool* popupOpen) {
  // popupOpen is written only when the answer is true.
  if (!gTracker || !gTracker->OnBar(hwnd)) return false;
  *popupOpen = gTracker->PopupOpen();
  return true;
}

void TrackSystemMenuAt(HWND hwnd, POINT screen) {
  HMENU sys = GetSystemMenu(hwnd, FALSE);
  if (!sys || gTracker) return;
  // TPM_RIGHTBUTTON lets a right-button release choose an item.
  TrackPopupMenuEx(sys, TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, hwnd, nullptr);
}

void TrackMenuCommand(HWND hwnd, WPARAM command, LPARAM lParam) {
  Window* w = Wm().Find(hwnd);
  if (!w || gTracker) return;
  bool hasSysMenu = (w->style & WS_SYSMENU) != 0;
  // The low four bits of an SC_MOUSEMENU command carry the hit-test code, and lParam carries the
  // screen point.
  if ((command & 0xFFF0) == SC_MOUSEMENU) {
    if ((command & 0x000F) == HTSYSMENU) {
      if (hasSysMenu) TrackSystemMenuAt(hwnd, SystemMenuPoint(hwnd));
      return;
    }
    HMENU bar = GetMenu(hwnd);
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    int pos = MenuItemFromPoint(hwnd, bar, p);
    if (Menu* m = FindMenu(bar); m && pos >= 0 && !IsSeparator(m->items[size_t(pos)]))
      TrackBar(hwnd, pos, true, false);
    return;
  }
  // For SC_KEYMENU, lParam is the key. Space opens the system menu, and 0 (Alt alone) selects the
  // first bar item without opening it. Any other key opens the bar item whose access key matches,
  // with its first item selected, or beeps.
  char16_t key = char16_t(lParam);
  if (key == u' ') {
    if (hasSysMenu) TrackSystemMenuAt(hwnd, SystemMenuPoint(hwnd));
    return;
  }
  HMENU bar = GetMenu(hwnd);
  if (key == 0) {
    TrackBar(hwnd, FirstBarItem(bar), false, false);
    return;
  }
  Menu* m = FindMenu(bar);
  if (m)
    for (size_t i = 0; i < m->items.size(); ++i)
      if (!IsSeparator(m->items[i]) && std::towupper(wint_t(AccessKey(m->items[i]))) == std::towupper(wint_t(key))) {
        TrackBar(hwnd, int(i), true, true);
        return;
      }
  MessageBeep(0);
}

// position is an index. An open popup's client rect maps to the screen. Otherwise the rect is
// taken as a bar rect in window coordinates, using barOf ahead of hwnd, and the call fails if that
// window's menu is another one.
BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT position, RECT* rect) {
  Menu* m = FindMenu(menu);
  if (!m || !rect || position >= m->items.size()) return FALSE;
  RECT r = m->items[position].rect;
  if (m->shownIn && IsWindow(m->shownIn)) {
    MapWindowPoints(m->shownIn, nullptr, reinterpret_cast<POINT*>(&r), 2);
  } else {
    HWND barWindow = m->barOf ? m->barOf : hwnd;
    Window* w = Wm().Find(barWindow);
    if (!w || w->menu != menu) return FALSE;
    POINT o = WindowOrigin(*w);
    OffsetRect(&r, o.x, o.y);
  }
  *rect = r;
  return TRUE;
}

// Answers the first item whose screen rect holds the point. It only finds items of open popups or
// of a bar shown by its window.
int MenuItemFromPoint(HWND hwnd, HMENU menu, POINT screen) {
  Menu* m = FindMenu(menu);
  if (!m) return -1;
  for (size_t i = 0; i < m->items.size(); ++i) {
    RECT r;
    if (GetMenuItemRect(hwnd, menu, UINT(i), &r) && PtInRect(&r, screen)) return int(i);
  }
  return -1;
}

BOOL GetMenuBarInfo(HWND hwnd, LONG idObject, LONG idItem, MENUBARINFO* info) {
  Window* w = Wm().Find(hwnd);
  // idItem 0 describes the whole menu and n describes item n-1.
  if (!w || !info || info->cbSize != sizeof(MENUBARINFO) || idItem < 0) return FALSE;
  MENUBARINFO out;
  const std::vector<Level> none;
  const std::vector<Level>& levels = gTracker ? gTracker->Levels() : none;
  auto levelOf = [&](HMENU menu) -> const Level* {
    for (const Level& l : levels)
      if (l.menu == menu) return &l;
    return nullptr;
  };
  HMENU menu = nullptr;
  RECT whole;
  if (idObject == OBJID_MENU) {
    menu = GetMenu(hwnd);
    // A child window's menu is not reported as a bar.
    if (!menu || w->parent) return FALSE;
    NcGeometry g = ComputeNcGeometry(*w, w->rect.Width(), w->rect.Height(), true);
    POINT o = WindowOrigin(*w);
    whole = g.menu;
    OffsetRect(&whole, o.x, o.y);
    out.fBarFocused = gTracker && gTracker->OnBar(hwnd);
  } else if (idObject == OBJID_SYSMENU) {
    menu = GetSystemMenu(hwnd, FALSE);
    if (!menu) return FALSE;
    NcGeometry g = ComputeNcGeometry(*w, w->rect.Width(), w->rect.Height(), true);
    POINT o = WindowOrigin(*w);
    whole = g.sysMenu;
    OffsetRect(&whole, o.x, o.y);
    out.fBarFocused = levelOf(menu) != nullptr;
  } else if (idObject == OBJID_CLIENT) {
    // OBJID_CLIENT applies to a popup window of the running loop.
    Menu* m = MenuOfWindow(hwnd);
    if (!m) return FALSE;
    menu = MenuHandle(*m);
    GetWindowRect(hwnd, &whole);
    out.fBarFocused = TRUE;
  } else {
    return FALSE;
  }
  out.hMenu = menu;
  out.rcBar = whole;
  const Level* level = levelOf(menu);
  if (idItem > 0) {
    if (!GetMenuItemRect(hwnd, menu, UINT(idItem - 1), &out.rcBar)) return FALSE;
    out.fFocused = level && level->selected == idItem - 1;
  }
  // The window of the submenu open from this menu, if any.
  if (level) {
    // The level's index comes from its address within the vector; the next level, if any, holds
    // the submenu's window.
    auto it = levels.begin() + (level - levels.data());
    if (it + 1 != levels.end()) out.hwndMenu = (it + 1)->window;
  }
  *info = out;
  return TRUE;
}

}  // namespace win
