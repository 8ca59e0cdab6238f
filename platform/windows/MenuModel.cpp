// Menu objects and their items, menu bars of windows, and the system menu.

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "platform/windows/MenuInternal.h"
#include "platform/windows/Metrics.h"

namespace win {

namespace {

// Menu handles are not pointers but keys into the table below; the first menu created gets
// 0x4D000004, since the counter is stepped before it is used, and each later one is 4 higher.
constexpr uintptr_t kMenuHandleBase = 0x4D000000;
constexpr uintptr_t kMenuHandleStep = 4;
// Nesting limit shared by the recursive walks, so that a chain of submenus that loops back on
// itself stops instead of recursing without end.
constexpr int kMaxDepth = 64;

// Process-wide table that owns every live menu, keyed by its handle value; erasing an entry
// destroys the Menu it holds.
struct MenuTable {
  std::unordered_map<uintptr_t, std::unique_ptr<Menu>> menus;
  uintptr_t next = kMenuHandleBase;
};

// The table is a function-local static, so it is built on first use.
MenuTable& Table() {
  static MenuTable table;
  return table;
}

HMENU NewMenu(bool popup) {
  auto m = std::make_unique<Menu>();
  // The handle is taken from the counter before the menu moves into the table; it is read back
  // through MenuHandle only after it has been set.
  m->handle = Table().next += kMenuHandleStep;
  m->popup = popup;
  HMENU h = MenuHandle(*m);
  Table().menus.emplace(m->handle, std::move(m));
  return h;
}

// Searches depth first, so an item inside a submenu can be found and returned with the submenu's
// Menu rather than m. An item whose submenu handle is not in the table is skipped entirely.
ItemRef FindByCommand(Menu& m, UINT id, int depth) {
  if (depth > kMaxDepth) return {};
  for (size_t i = 0; i < m.items.size(); ++i) {
    MenuItem& it = m.items[i];
    if (!it.submenu && it.id == id) return {&m, int(i)};
    if (Menu* sub = FindMenu(it.submenu)) {
      if (ItemRef r = FindByCommand(*sub, id, depth + 1); r.menu) return r;
      // An item that opens a submenu answers to its own command only when no item below does.
      if (it.id == id && id != 0) return {&m, int(i)};
    }
  }
  return {};
}

// Whether candidate is menu or holds it somewhere below (adding it would make a loop).
bool Contains(HMENU candidate, HMENU menu, int depth) {
  // Walks down from candidate; the lookup fails for a handle that is not in the table, and that
  // branch counts as not containing menu.
  if (candidate == menu) return true;
  Menu* c = FindMenu(candidate);
  // Going past kMaxDepth returns true, so nesting that is too deep is treated the same as a loop
  // and rejected.
  if (!c || depth > kMaxDepth) return depth > kMaxDepth;
  return std::any_of(c->items.begin(), c->items.end(),
                     [&](const MenuItem& it) { return it.submenu && Contains(it.submenu, menu, depth + 1); });
}

// A null submenu is always accepted. Otherwise it must be a live menu that does not already hold
// parent; for example, adding A as a submenu of B fails when B already sits somewhere below A.
bool SubmenuAcceptable(HMENU parent, HMENU sub) {
  return !sub || (FindMenu(sub) && !Contains(sub, parent, 0));
}

// An item as the MF_ calls describe it.
bool ItemFromFlags(HMENU menu, UINT flags, uintptr_t newItem, const char16_t* text, MenuItem* out) {
  MenuItem it;
  if (flags & MF_POPUP) {
    // With MF_POPUP the newItem argument carries a menu handle instead of a command id, so the
    // item gets no id.
    it.submenu = reinterpret_cast<HMENU>(newItem);
    if (!SubmenuAcceptable(menu, it.submenu)) return false;
  } else {
    it.id = UINT(newItem);
  }
  if (flags & MF_SEPARATOR) {
    it.type = MFT_SEPARATOR;
  } else if (flags & MF_OWNERDRAW) {
    it.type = MFT_OWNERDRAW;
    // For owner-drawn and bitmap items the text pointer is not read as text: its value is stored
    // as item data or as the bitmap handle.
    it.data = reinterpret_cast<uintptr_t>(text);
  } else if (flags & MF_BITMAP) {
    it.type = MFT_BITMAP;
    it.bitmap = reinterpret_cast<HBITMAP>(const_cast<char16_t*>(text));
  } else if (text) {
    it.text = text;
  }
  it.type |= flags & (MF_MENUBARBREAK | MF_MENUBREAK | MF_RIGHTJUSTIFY);
  // MF_USECHECKBITMAPS is recorded as MFT_RADIOCHECK, and StateFlags maps that bit back, so the
  // two survive a round trip.
  if (flags & MF_USECHECKBITMAPS) it.type |= MFT_RADIOCHECK;
  it.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
  *out = std::move(it);
  return true;
}

void DestroySubmenu(HMENU sub) {
  if (sub) DestroyMenu(sub);
}

// The position a new item goes to: before the item named, or at the end.
int InsertionPoint(HMENU menu, UINT item, bool byPosition, Menu** target) {
  // target receives the menu the item will go into; it stays null when menu is not a live handle,
  // which callers treat as failure.
  Menu* m = FindMenu(menu);
  *target = m;
  if (!m) return -1;
  // An out-of-range position appends: for a menu of 3 items, position 7 gives 3.
  if (byPosition) return item >= m->items.size() ? int(m->items.size()) : int(item);
  if (item == UINT(-1)) return int(m->items.size());
  ItemRef r = FindItem(menu, item, false);
  // A command id that is not found also appends to menu itself.
  if (!r.menu) return int(m->items.size());
  *target = r.menu;
  return r.pos;
}

UINT StateFlags(const MenuItem& it) {
  // Converts an item back into the MF_ flag word the older query calls report.
  UINT flags = it.state & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
  flags |= it.type & (MF_SEPARATOR | MF_OWNERDRAW | MF_BITMAP | MF_MENUBARBREAK | MF_MENUBREAK |
                      MF_RIGHTJUSTIFY);
  if (it.type & MFT_RADIOCHECK) flags |= MF_USECHECKBITMAPS;
  return flags;
}

// One entry of the default system menu; an entry with null text stands for a separator.
struct SystemItem {
  UINT id;
  const char16_t* text;
};
// Seven entries in order, with a separator before the close item, which also carries its shortcut
// text after a tab.
constexpr SystemItem kSystemItems[] = {
    {SC_RESTORE, u"&Restore"}, {SC_MOVE, u"&Move"},         {SC_SIZE, u"&Size"},
    {SC_MINIMIZE, u"Mi&nimise"}, {SC_MAXIMIZE, u"Ma&ximise"}, {0, nullptr},
    {SC_CLOSE, u"Close\tAlt+F4"},
};

// Only direct items of m with this id and no submenu are touched. Ungraying clears MF_DISABLED as
// well, so an item disabled by the program becomes enabled again.
void SetGrayed(Menu& m, UINT id, bool grayed) {
  for (MenuItem& it : m.items)
    if (!it.submenu && it.id == id) {
      if (grayed) it.state |= MF_GRAYED;
      else it.state &= ~UINT(MF_GRAYED | MF_DISABLED);
    }
}

}  // namespace

Menu* FindMenu(HMENU menu) {
  auto& menus = Table().menus;
  auto it = menus.find(reinterpret_cast<uintptr_t>(menu));
  return it == menus.end() ? nullptr : it->second.get();
}

ItemRef FindItem(HMENU menu, UINT item, bool byPosition) {
  Menu* m = FindMenu(menu);
  if (!m) return {};
  // By position only the menu's own items count; by command the search goes down through submenus.
  if (byPosition) return item < m->items.size() ? ItemRef{m, int(item)} : ItemRef{};
  return FindByCommand(*m, item, 0);
}

// Returns the character after the first single '&', with "&&" skipped as an escaped ampersand:
// "Save &As" gives 'A'. Without such a marker the first character is used, so "A&&B" gives 'A',
// while an empty text or one starting with '&', such as "&&x", gives 0.
char16_t AccessKey(const MenuItem& it) {
  const String& t = it.text;
  for (size_t i = 0; i + 1 < t.size(); ++i) {
    if (t[i] != u'&') continue;
    if (t[i + 1] != u'&') return t[i + 1];
    ++i;
  }
  return t.empty() || t[0] == u'&' ? 0 : t[0];
}

// ---------------------------------------------------------------------------------------------
// Menu objects

HMENU CreateMenu() { return NewMenu(false); }

HMENU CreatePopupMenu() { return NewMenu(true); }

BOOL DestroyMenu(HMENU menu) {
  Menu* m = FindMenu(menu);
  if (!m) return FALSE;
  // The menu is looked up again after MenuDestroyed; if it is already gone from the table the call
  // still reports success.
  MenuDestroyed(*m);
  if (!(m = FindMenu(menu))) return TRUE;
  // Submenu handles are copied out first because erasing the table entry destroys the Menu and its
  // items.
  std::vector<HMENU> subs;
  for (const MenuItem& it : m->items)
    if (it.submenu) subs.push_back(it.submenu);
  // A window that still shows this menu as its bar or system menu has the reference cleared, so it
  // does not keep a dead handle.
  if (Window* w = Wm().Find(m->barOf); w && w->menu == menu) w->menu = nullptr;
  if (Window* w = Wm().Find(m->systemOf); w && w->systemMenu == menu) w->systemMenu = nullptr;
  Table().menus.erase(reinterpret_cast<uintptr_t>(menu));
  // Submenus are destroyed after the parent is erased, so the recursion cannot reach the parent
  // again.
  for (HMENU sub : subs) DestroyMenu(sub);
  return TRUE;
}

BOOL IsMenu(HMENU menu) { return FindMenu(menu) != nullptr; }

BOOL AppendMenuW(HMENU menu, UINT flags, uintptr_t newItem, const char16_t* text) {
  // UINT(-1) by position is past every item, so InsertionPoint places the item at the end.
  return InsertMenuW(menu, UINT(-1), flags | MF_BYPOSITION, newItem, text);
}

BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, uintptr_t newItem, const char16_t* text) {
  Menu* target = nullptr;
  int at = InsertionPoint(menu, position, (flags & MF_BYPOSITION) != 0, &target);
  if (!target) return FALSE;
  MenuItem it;
  // The submenu check is made against the menu that will actually receive the item, which can be a
  // submenu when inserting by command.
  if (!ItemFromFlags(MenuHandle(*target), flags, newItem, text, &it)) return FALSE;
  target->items.insert(target->items.begin() + at, std::move(it));
  return TRUE;
}

BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, uintptr_t newItem, const char16_t* text) {
  ItemRef r = FindItem(menu, position, (flags & MF_BYPOSITION) != 0);
  if (!r.menu) return FALSE;
  MenuItem it;
  if (!ItemFromFlags(MenuHandle(*r.menu), flags, newItem, text, &it)) return FALSE;
  HMENU old = r.Item().submenu;
  // The whole item is replaced, so any field not described by flags is reset to its default.
  r.Item() = std::move(it);
  // A submenu that the item no longer opens goes with it.
  if (old && old != r.Item().submenu) DestroySubmenu(old);
  return TRUE;
}

BOOL InsertMenuItemW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info) {
  if (!info || info->cbSize != sizeof(MENUITEMINFOW)) return FALSE;
  Menu* target = nullptr;
  int at = InsertionPoint(menu, item, byPosition != FALSE, &target);
  if (!target) return FALSE;
  // The submenu is checked before anything is inserted, so a refused submenu leaves the menu
  // unchanged.
  if ((info->fMask & MIIM_SUBMENU) && !SubmenuAcceptable(MenuHandle(*target), info->hSubMenu))
    return FALSE;
  // An empty item is inserted first and then filled through SetMenuItemInfoW by position; if
  // filling fails, the empty item is removed again.
  target->items.insert(target->items.begin() + at, MenuItem{});
  if (!SetMenuItemInfoW(MenuHandle(*target), UINT(at), TRUE, info)) {
    target->items.erase(target->items.begin() + at);
    return FALSE;
  }
  return TRUE;
}

BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOW* info) {
  if (!info || info->cbSize != sizeof(MENUITEMINFOW)) return FALSE;
  ItemRef r = FindItem(menu, item, byPosition != FALSE);
  if (!r.menu) return FALSE;
  // System menu items are regraded from the window's current style before being reported.
  if (r.menu->systemOf) RefreshSystemMenu(*r.menu);
  const MenuItem& it = r.Item();
  UINT mask = info->fMask;
  if (mask & (MIIM_FTYPE | MIIM_TYPE)) info->fType = it.type;
  if (mask & MIIM_STATE) info->fState = it.state;
  if (mask & MIIM_ID) info->wID = it.id;
  // A submenu handle that is no longer live is reported as null.
  if (mask & MIIM_SUBMENU) info->hSubMenu = FindMenu(it.submenu) ? it.submenu : nullptr;
  if (mask & MIIM_CHECKMARKS) {
    info->hbmpChecked = it.checkedBitmap;
    info->hbmpUnchecked = it.uncheckedBitmap;
  }
  if (mask & MIIM_DATA) info->dwItemData = it.data;
  if (mask & MIIM_BITMAP) info->hbmpItem = it.bitmap;
  if (mask & (MIIM_STRING | MIIM_TYPE)) {
    bool textual = !(it.type & (MFT_SEPARATOR | MFT_OWNERDRAW | MFT_BITMAP));
    if ((mask & MIIM_TYPE) && !textual) {
      // The old-style type answer holds the item data or bitmap in place of a text.
      if (it.type & MFT_OWNERDRAW) info->dwTypeData = reinterpret_cast<char16_t*>(it.data);
      else if (it.type & MFT_BITMAP) info->dwTypeData = reinterpret_cast<char16_t*>(it.bitmap);
      info->cch = 0;
    } else {
      // Separator, owner-drawn and bitmap items report a length of 0.
      UINT length = textual ? UINT(it.text.size()) : 0;
      if (info->dwTypeData && info->cch > 0) {
        // The copy is cut to fit the buffer with room for the terminator: with cch 5 and text
        // "Close", four characters and a 0 are written. cch then receives the full length of 5,
        // not the number copied.
        UINT n = std::min(length, info->cch - 1);
        std::copy_n(it.text.data(), n, info->dwTypeData);
        info->dwTypeData[n] = 0;
      }
      info->cch = length;
    }
  }
  return TRUE;
}

BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info) {
  if (!info || info->cbSize != sizeof(MENUITEMINFOW)) return FALSE;
  ItemRef r = FindItem(menu, item, byPosition != FALSE);
  if (!r.menu) return FALSE;
  UINT mask = info->fMask;
  // The submenu is validated before any field is written, so a refused submenu leaves the item
  // untouched.
  if ((mask & MIIM_SUBMENU) && !SubmenuAcceptable(MenuHandle(*r.menu), info->hSubMenu)) return FALSE;
  MenuItem& it = r.Item();
  if (mask & MIIM_FTYPE) it.type = info->fType;
  if (mask & MIIM_TYPE) {
    it.type = info->fType;
    // Like the MF_ calls, the older MIIM_TYPE form stores the dwTypeData pointer as item data or
    // as a bitmap handle when the type says so.
    if (info->fType & MFT_OWNERDRAW) it.data = reinterpret_cast<uintptr_t>(info->dwTypeData);
    else if (info->fType & MFT_BITMAP) it.bitmap = reinterpret_cast<HBITMAP>(info->dwTypeData);
    else if (!(info->fType & MFT_SEPARATOR)) it.text = info->dwTypeData ? String(info->dwTypeData) : String();
  }
  if (mask & MIIM_STRING) {
    it.text = info->dwTypeData ? String(info->dwTypeData) : String();
    // Setting a string makes the item textual by clearing the separator and bitmap type bits.
    it.type &= ~UINT(MFT_SEPARATOR | MFT_BITMAP);
  }
  if (mask & MIIM_STATE) it.state = info->fState & (MFS_GRAYED | MFS_CHECKED | MFS_HILITE | MFS_DEFAULT);
  if (mask & MIIM_ID) it.id = info->wID;
  if (mask & MIIM_SUBMENU) it.submenu = info->hSubMenu;
  if (mask & MIIM_CHECKMARKS) {
    it.checkedBitmap = info->hbmpChecked;
    it.uncheckedBitmap = info->hbmpUnchecked;
  }
  if (mask & MIIM_DATA) it.data = info->dwItemData;
  if (mask & MIIM_BITMAP) it.bitmap = info->hbmpItem;
  // Only one default item per menu.
  if ((mask & MIIM_STATE) && (it.state & MFS_DEFAULT))
    for (MenuItem& other : r.menu->items)
      if (&other != &it) other.state &= ~UINT(MFS_DEFAULT);
  return TRUE;
}

// The item leaves its menu, but any submenu it opened stays alive for the caller to keep or
// destroy.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  ItemRef r = FindItem(menu, position, (flags & MF_BYPOSITION) != 0);
  if (!r.menu) return FALSE;
  r.menu->items.erase(r.menu->items.begin() + r.pos);
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  ItemRef r = FindItem(menu, position, (flags & MF_BYPOSITION) != 0);
  if (!r.menu) return FALSE;
  HMENU sub = r.Item().submenu;
  r.menu->items.erase(r.menu->items.begin() + r.pos);
  // Unlike RemoveMenu, the submenu is destroyed, after the item has been erased.
  DestroySubmenu(sub);
  return TRUE;
}

int GetMenuItemCount(HMENU menu) {
  Menu* m = FindMenu(menu);
  return m ? int(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  Menu* m = FindMenu(menu);
  if (!m || position < 0 || size_t(position) >= m->items.size()) return UINT(-1);
  const MenuItem& it = m->items[size_t(position)];
  // Items that open a submenu report UINT(-1), as does a bad position.
  return it.submenu ? UINT(-1) : it.id;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  ItemRef r = FindItem(menu, item, (flags & MF_BYPOSITION) != 0);
  if (!r.menu) return UINT(-1);
  if (r.menu->systemOf) RefreshSystemMenu(*r.menu);
  const MenuItem& it = r.Item();
  UINT state = StateFlags(it);
  if (Menu* sub = FindMenu(it.submenu))
    return MF_POPUP | (state & 0xFF) | (UINT(std::min<size_t>(sub->items.size(), 0xFF)) << 8);
  return state;
}

int GetMenuStringW(HMENU menu, UINT item, char16_t* buffer, int maxCount, UINT flags) {
  ItemRef r = FindItem(menu, item, (flags & MF_BYPOSITION) != 0);
  if (!r.menu) return 0;
  const MenuItem& it = r.Item();
  if (it.type & (MFT_SEPARATOR | MFT_OWNERDRAW | MFT_BITMAP)) {
    if (buffer && maxCount > 0) buffer[0] = 0;
    return 0;
  }
  // With a null buffer the call returns the text length without copying.
  if (!buffer) return int(it.text.size());
  if (maxCount <= 0) return 0;
  int n = std::min(int(it.text.size()), maxCount - 1);
  std::copy_n(it.text.data(), n, buffer);
  buffer[n] = 0;
  return n;
}

HMENU GetSubMenu(HMENU menu, int position) {
  Menu* m = FindMenu(menu);
  if (!m || position < 0 || size_t(position) >= m->items.size()) return nullptr;
  HMENU sub = m->items[size_t(position)].submenu;
  // Returns null both for items without a submenu and for a submenu handle that is no longer live.
  return FindMenu(sub) ? sub : nullptr;
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  ItemRef r = FindItem(menu, item, (enable & MF_BYPOSITION) != 0);
  if (!r.menu) return UINT(-1);
  MenuItem& it = r.Item();
  UINT old = it.state & (MF_GRAYED | MF_DISABLED);
  // Only the grayed and disabled bits change; the old pair is returned, or UINT(-1) when the item
  // is not found.
  it.state = (it.state & ~UINT(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return old;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
  ItemRef r = FindItem(menu, item, (check & MF_BYPOSITION) != 0);
  if (!r.menu) return DWORD(-1);
  MenuItem& it = r.Item();
  DWORD old = it.state & MF_CHECKED;
  if (check & MF_CHECKED) it.state |= MF_CHECKED;
  else it.state &= ~UINT(MF_CHECKED);
  return old;
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
  bool byPosition = (flags & MF_BYPOSITION) != 0;
  ItemRef chosen = FindItem(menu, check, byPosition);
  if (!chosen.menu) return FALSE;
  Menu* m = chosen.menu;
  // Only the menu that holds the chosen item is scanned, which may be a submenu when checking by
  // command. The range applies to positions or to ids according to the flags, and items outside it
  // keep their check state.
  for (size_t i = 0; i < m->items.size(); ++i) {
    MenuItem& it = m->items[i];
    UINT key = byPosition ? UINT(i) : it.id;
    if (key < first || key > last || (!byPosition && it.submenu)) continue;
    // The chosen item is checked and marked as a radio item only if it lies inside the range
    // itself.
    if (int(i) == chosen.pos) {
      it.state |= MF_CHECKED;
      it.type |= MFT_RADIOCHECK;
    } else {
      it.state &= ~UINT(MF_CHECKED);
    }
  }
  return TRUE;
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition) {
  Menu* m = FindMenu(menu);
  if (!m) return FALSE;
  int pos = -1;
  // UINT(-1) leaves pos at -1, so the loop below clears the default from every item.
  if (item != UINT(-1)) {
    if (byPosition) {
      if (item >= m->items.size()) return FALSE;
      pos = int(item);
    } else {
      // Unlike FindItem, the command is only looked for among this menu's own items, not in
      // submenus.
      auto it = std::find_if(m->items.begin(), m->items.end(),
                             [&](const MenuItem& i) { return !i.submenu && i.id == item; });
      if (it == m->items.end()) return FALSE;
      pos = int(it - m->items.begin());
    }
  }
  for (size_t i = 0; i < m->items.size(); ++i) {
    if (int(i) == pos) m->items[i].state |= MFS_DEFAULT;
    else m->items[i].state &= ~UINT(MFS_DEFAULT);
  }
  return TRUE;
}

UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT) {
  Menu* m = FindMenu(menu);
  if (!m) return UINT(-1);
  for (size_t i = 0; i < m->items.size(); ++i)
    if (m->items[i].state & MFS_DEFAULT) return byPosition ? UINT(i) : m->items[i].id;
  return UINT(-1);
}

BOOL SetMenuInfo(HMENU menu, const MENUINFO* info) {
  Menu* m = FindMenu(menu);
  if (!m || !info || info->cbSize != sizeof(MENUINFO)) return FALSE;
  if (info->fMask & MIM_STYLE) m->style = info->dwStyle;
  if (info->fMask & MIM_MAXHEIGHT) m->cyMax = info->cyMax;
  if (info->fMask & MIM_BACKGROUND) m->background = info->hbrBack;
  if (info->fMask & MIM_HELPID) m->helpId = info->dwContextHelpID;
  if (info->fMask & MIM_MENUDATA) m->menuData = info->dwMenuData;
  if (info->fMask & MIM_APPLYTOSUBMENUS) {
    MENUINFO below = *info;
    // Menu data stays specific to each menu and is not copied down to submenus, while the other
    // fields, together with the apply flag, pass on so that the whole tree below is updated.
    below.fMask &= ~DWORD(MIM_MENUDATA);
    std::vector<HMENU> subs;
    for (const MenuItem& it : m->items)
      if (it.submenu) subs.push_back(it.submenu);
    for (HMENU sub : subs)
      if (!Contains(sub, menu, 0)) SetMenuInfo(sub, &below);
  }
  return TRUE;
}

BOOL GetMenuInfo(HMENU menu, MENUINFO* info) {
  Menu* m = FindMenu(menu);
  if (!m || !info || info->cbSize != sizeof(MENUINFO)) return FALSE;
  if (info->fMask & MIM_STYLE) info->dwStyle = m->style;
  if (info->fMask & MIM_MAXHEIGHT) info->cyMax = m->cyMax;
  if (info->fMask & MIM_BACKGROUND) info->hbrBack = m->background;
  if (info->fMask & MIM_HELPID) info->dwContextHelpID = m->helpId;
  if (info->fMask & MIM_MENUDATA) info->dwMenuData = m->menuData;
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Menu bars

BOOL SetMenu(HWND hwnd, HMENU menu) {
  Window* w = Wm().Find(hwnd);
  // Only top-level windows without WS_CHILD can have a menu bar.
  if (!w || w->parent || (w->style & WS_CHILD)) return FALSE;
  Menu* m = menu ? FindMenu(menu) : nullptr;
  if (menu && !m) return FALSE;
  // The old bar is only unlinked from this window, not destroyed.
  if (Menu* old = FindMenu(w->menu); old && old->barOf == hwnd) old->barOf = nullptr;
  w->menu = menu;
  if (m) m->barOf = hwnd;
  else w->menuRows = 0;
  // A frame change makes the window recompute its non-client area, so the bar's height is taken
  // into account.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

HMENU GetMenu(HWND hwnd) {
  Window* w = Wm().Find(hwnd);
  if (!w || w->parent) return nullptr;
  return FindMenu(w->menu) ? w->menu : nullptr;
}

BOOL DrawMenuBar(HWND hwnd) {
  Window* w = Wm().Find(hwnd);
  if (!w || w->parent) return FALSE;
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

int LayoutWindowMenuBar(Window& w, const RECT& bar) {
  Menu* m = FindMenu(w.menu);
  if (!m) return 0;
  // Returns 0 when the window has no live menu bar.
  return LayoutMenuBar(*m, HandleToHwnd(w.handle), bar);
}

// Unlike SetMenu, this links the bar without checks and without starting a frame change.
void AdoptMenuBar(Window& w, HMENU menu) {
  Menu* m = FindMenu(menu);
  if (!m) return;
  w.menu = menu;
  m->barOf = HandleToHwnd(w.handle);
}

void ForgetWindowMenus(HWND hwnd) {
  Window* w = Wm().Find(hwnd);
  if (!w) return;
  HMENU bar = w->menu, sys = w->systemMenu;
  // The window's fields are cleared before anything is destroyed.
  w->menu = w->systemMenu = nullptr;
  // The window's menus die with it, as a menu bar given to a window belongs to it.
  if (Menu* m = FindMenu(bar); m && m->barOf == hwnd) DestroyMenu(bar);
  if (Menu* m = FindMenu(sys); m && m->systemOf == hwnd) DestroyMenu(sys);
}

// ---------------------------------------------------------------------------------------------
// The system menu

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  Window* w = Wm().Find(hwnd);
  if (!w || w->parent) return nullptr;
  // Reverting destroys the window's own copy and returns null; the next plain call builds a fresh
  // default menu.
  if (revert) {
    HMENU old = w->systemMenu;
    w->systemMenu = nullptr;
    DestroyMenu(old);
    return nullptr;
  }
  Menu* m = FindMenu(w->systemMenu);
  if (!m) {
    HMENU h = CreatePopupMenu();
    for (const SystemItem& s : kSystemItems)
      AppendMenuW(h, s.text ? MF_STRING : MF_SEPARATOR, s.id, s.text);
    m = FindMenu(h);
    m->systemOf = hwnd;
    // The close item is made the default.
    SetMenuDefaultItem(h, SC_CLOSE, FALSE);
    // The window is looked up again before the new handle is stored in it, and null is returned if
    // it is gone.
    if (!(w = Wm().Find(hwnd))) return nullptr;
    w->systemMenu = h;
  }
  RefreshSystemMenu(*m);
  return MenuHandle(*m);
}

// Recomputes the grayed state of the standard commands from the window's style each time the menu
// is read.
void RefreshSystemMenu(Menu& m) {
  Window* w = Wm().Find(m.systemOf);
  if (!w) return;
  bool maximized = (w->style & WS_MAXIMIZE) != 0;
  bool minimized = (w->style & WS_MINIMIZE) != 0;
  // For example, a maximized window with WS_THICKFRAME gets Restore enabled and Move, Size and
  // Maximize grayed, while Minimize is enabled only if it has WS_MINIMIZEBOX.
  SetGrayed(m, SC_RESTORE, !maximized && !minimized);
  SetGrayed(m, SC_MOVE, maximized);
  SetGrayed(m, SC_SIZE, maximized || minimized || !(w->style & WS_THICKFRAME));
  SetGrayed(m, SC_MINIMIZE, minimized || !(w->style & WS_MINIMIZEBOX));
  SetGrayed(m, SC_MAXIMIZE, maximized || !(w->style & WS_MAXIMIZEBOX));
  // The close item is left as the program set it.
}

}  // namespace win
