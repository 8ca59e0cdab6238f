// The "ListBox" class, and "ComboLBox", the same list serving a combo box: as the child list of
// a simple combo box or as its drop-down popup.

#include <algorithm>

#include "platform/base/Colors.h"
#include "platform/controls/ControlSupport.h"

namespace win::controls {

namespace {

// Items scrolled per WHEEL_DELTA of wheel movement.
constexpr int kWheelLines = 3;

// text is kept for string lists; data holds item data, or the insert's lParam for owner-draw lists
// without strings. height is the measured height in variable owner-draw lists, with 0 meaning
// itemHeight.
struct Item {
  String text;
  uintptr_t data = 0;
  int height = 0;
};

// State of one list: a single selection curSel, with -1 meaning none. caret is the focus item, top
// the first item shown, and item y positions are always relative to top.
struct ListBoxState {
  HWND hwnd = nullptr;
  HWND combo = nullptr;  // the combo box this list serves (ComboLBox)
  std::vector<Item> items;
  int curSel = -1;
  int caret = 0;
  int top = 0;
  int itemHeight = 0;
  HFONT font = nullptr;
  bool focused = false;
  bool mouseSelecting = false;
  bool redrawOff = false;
  // Only a list created with WS_VSCROLL updates its scroll bar.
  bool scrollBar = false;  // created with WS_VSCROLL (the bar hides itself when not needed)
  TypeAhead typeAhead;

  void OnNcDestroy() {}
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);

  DWORD Style() const { return StyleOf(hwnd); }
  int Count() const { return int(items.size()); }
  // Owner-draw lists keep text only with LBS_HASSTRINGS. Otherwise the lParam of an insert is
  // stored as data, and searches compare data.
  bool OwnerDraw() const { return (Style() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
  bool Variable() const { return (Style() & LBS_OWNERDRAWVARIABLE) != 0; }
  bool HasStrings() const { return !OwnerDraw() || (Style() & LBS_HASSTRINGS); }
  // True only for the drop-down of a combo box, which behaves differently for mouse and
  // activation.
  bool IsPopup() const { return combo && (Style() & WS_POPUP); }
  // Out-of-range indices and unmeasured items fall back to itemHeight.
  int HeightOf(int i) const {
    return Variable() && i >= 0 && i < Count() && items[size_t(i)].height > 0 ? items[size_t(i)].height
                                                                            : itemHeight;
  }
  RECT Client() const {
    RECT r;
    GetClientRect(hwnd, &r);
    return r;
  }
  // Sums heights between top and i. Items above top get negative y: with 16-pixel items and top 3,
  // item 5 starts at 32 and item 1 at -32.
  RECT ItemRect(int i) const {
    RECT c = Client();
    int y = 0;
    if (i >= top) {
      for (int k = top; k < i; ++k) y += HeightOf(k);
    } else {
      for (int k = i; k < top; ++k) y -= HeightOf(k);
    }
    return RECT{0, y, c.right, y + HeightOf(i)};
  }
  // How many items fit wholly from the top (at least one).
  int FullyVisible() const {
    int h = Client().Height(), n = 0, y = 0;
    for (int i = top; i < Count(); ++i) {
      y += HeightOf(i);
      if (y > h) break;
      ++n;
    }
    if (!Variable() && itemHeight > 0) n = std::max(n, h / itemHeight);
    return std::max(1, n);
  }
  // Walks up from the last item while items fit. Ten 16-pixel items in 50 pixels fit items 9, 8
  // and 7 (48 pixels), so the result is 7.
  int MaxTop() const {
    // The top index that shows the last item at the bottom.
    int h = Client().Height(), y = 0, i = Count() - 1;
    while (i >= 0 && y + HeightOf(i) <= h) y += HeightOf(i--);
    return std::clamp(i + 1, 0, std::max(0, Count() - 1));
  }
  // An empty list gives -1. A point above the client gives the item before top, so a drag upward
  // can reach it. A point below all items gives the last item.
  int ItemFromPoint(POINT p) const {
    if (Count() == 0) return -1;
    int y = 0;
    for (int i = top; i < Count(); ++i) {
      int h = HeightOf(i);
      if (p.y < y + h) return p.y < 0 ? std::max(0, top - 1) : i;
      y += h;
    }
    return Count() - 1;
  }
  const String& TextOf(int i) const { return items[size_t(i)].text; }

  void Redraw() {
    if (!redrawOff) InvalidateRect(hwnd, nullptr, TRUE);
  }
  // Range and position count items, not pixels; the page is the number fully visible.
  void UpdateScrollBar() {
    if (!scrollBar) return;
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    if (Style() & LBS_DISABLENOSCROLL) si.fMask |= SIF_DISABLENOSCROLL;
    si.nMin = 0;
    si.nMax = std::max(0, Count() - 1);
    si.nPage = UINT(FullyVisible());
    si.nPos = top;
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
  }
  // Every scroll path clamps here, between 0 and MaxTop.
  void SetTop(int index) {
    index = std::clamp(index, 0, MaxTop());
    if (index == top) return;
    top = index;
    UpdateScrollBar();
    Redraw();
  }
  // An item above top becomes the top. For one below, items are dropped from the top until it
  // fits: 16-pixel items, 50 pixels, top 0 and item 5 sum to 96, and dropping four items leaves 32
  // with top 4.
  void EnsureVisible(int i) {
    if (i < 0 || i >= Count()) return;
    if (i < top) {
      SetTop(i);
      return;
    }
    int h = Client().Height(), y = 0;
    for (int k = top; k <= i; ++k) y += HeightOf(k);
    int t = top;
    while (y > h && t < i) y -= HeightOf(t++);
    SetTop(t);
  }
  // Any invalid index clears the selection. Only a real item moves the caret and scrolls into
  // view.
  void Select(int index) {
    if (index < -1 || index >= Count()) index = -1;
    if (index != curSel) {
      curSel = index;
      Redraw();
    }
    if (index >= 0) {
      caret = index;
      EnsureVisible(index);
    }
  }
  // A selection the user made: notifies when it changed.
  void UserSelect(int index) {
    // A combo box's list never sends LBN_SELCHANGE; it reports through ComboListChosen instead.
    int before = curSel;
    Select(index);
    if (curSel != before && !combo && (Style() & LBS_NOTIFY)) NotifyParent(hwnd, LBN_SELCHANGE);
  }
  // Owner-draw messages go to the parent; a combo box's list speaks for the combo box.
  HWND OwnerWindow() const { return combo ? GetParent(combo) : GetParent(hwnd); }
  // A combo box's list identifies itself as the combo box, with the combo box's id and handle, in
  // owner-draw messages.
  UINT OwnerType() const { return combo ? ODT_COMBOBOX : ODT_LISTBOX; }
  UINT OwnerId() const { return UINT(ControlId(combo ? combo : hwnd)); }
  HWND OwnerItem() const { return combo ? combo : hwnd; }
  // The owner starts from itemHeight and may change it; any answer below 1 becomes 1.
  int Measure(int index, uintptr_t data) {
    MEASUREITEMSTRUCT mis;
    mis.CtlType = OwnerType();
    mis.CtlID = OwnerId();
    mis.itemID = UINT(index);
    mis.itemHeight = UINT(itemHeight);
    mis.itemData = data;
    if (HWND owner = OwnerWindow()) SendMessageW(owner, WM_MEASUREITEM, WPARAM(mis.CtlID), LPARAM(&mis));
    return std::max(1, int(mis.itemHeight));
  }
  LRESULT Insert(int index, LPARAM lParam, bool sorted);
  LRESULT Delete(int index);
  // Searches circularly, starting after start and wrapping. With 5 items and start 3 the order is
  // 4, 0, 1, 2, 3; a negative start searches from 0. Matching ignores case, as a whole string or
  // as a prefix.
  int Find(int start, const String& text, bool exact) const {
    int n = Count();
    for (int k = 1; k <= n; ++k) {
      int i = ((start + k) % n + n) % n;
      if (start < 0) i = k - 1;
      bool match = exact ? EqualsNoCase(TextOf(i), text) : StartsWithNoCase(TextOf(i), text);
      if (match) return i;
    }
    return -1;
  }
  void Paint(HDC dc);
  void PaintItem(HDC dc, int i, HBRUSH back);
  void OnKey(WPARAM vk);
};

// Sorted inserts compare without case and go after equal texts, through upper_bound. Otherwise -1
// appends and an index past the end fails. Selection and caret indices move up to stay on their
// items.
LRESULT ListBoxState::Insert(int index, LPARAM lParam, bool sorted) {
  Item item;
  if (HasStrings()) {
    auto* text = reinterpret_cast<const char16_t*>(lParam);
    item.text = text ? String(text) : String();
  } else {
    item.data = uintptr_t(lParam);
  }
  if (sorted && HasStrings()) {
    auto at = std::upper_bound(items.begin(), items.end(), item.text,
                               [](const String& t, const Item& it) { return CompareNoCase(t, it.text) < 0; });
    index = int(at - items.begin());
  } else if (index < 0) {
    index = Count();
  } else if (index > Count()) {
    return LB_ERR;
  }
  items.insert(items.begin() + index, std::move(item));
  if (curSel >= index) ++curSel;
  // The first item into an empty list leaves the caret at 0 rather than moving it to 1.
  if (caret >= index && Count() > 1) ++caret;
  if (Variable()) items[size_t(index)].height = Measure(index, items[size_t(index)].data);
  UpdateScrollBar();
  Redraw();
  return index;
}

// Returns the remaining count. Deleting the selected item clears the selection; the caret and top
// are kept within range.
LRESULT ListBoxState::Delete(int index) {
  if (index < 0 || index >= Count()) return LB_ERR;
  items.erase(items.begin() + index);
  if (curSel == index) curSel = -1;
  else if (curSel > index) --curSel;
  if (caret >= Count()) caret = std::max(0, Count() - 1);
  else if (caret > index) --caret;
  top = std::clamp(top, 0, MaxTop());
  UpdateScrollBar();
  Redraw();
  return Count();
}

// Owner-draw items get their background filled, then one WM_DRAWITEM that always asks to draw the
// whole item. Only standalone lists show the focus rectangle.
void ListBoxState::PaintItem(HDC dc, int i, HBRUSH back) {
  RECT r = ItemRect(i);
  bool selected = i == curSel;
  bool enabled = IsWindowEnabled(hwnd) != FALSE;
  bool focusRect = focused && i == caret && !combo;
  if (OwnerDraw()) {
    DRAWITEMSTRUCT dis;
    dis.CtlType = OwnerType();
    dis.CtlID = OwnerId();
    dis.itemID = UINT(i);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = (selected ? UINT(ODS_SELECTED) : 0u) | (focusRect ? UINT(ODS_FOCUS) : 0u) |
                    (enabled ? 0u : UINT(ODS_DISABLED));
    dis.hwndItem = OwnerItem();
    dis.hDC = dc;
    dis.rcItem = r;
    dis.itemData = items[size_t(i)].data;
    FillRect(dc, &r, back);
    if (HWND owner = OwnerWindow()) SendMessageW(owner, WM_DRAWITEM, WPARAM(dis.CtlID), LPARAM(&dis));
    return;
  }
  if (selected) {
    FillSolidRect(dc, &r, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else {
    FillRect(dc, &r, back);
  }
  RECT text = r;
  text.left += 2;
  UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
  if (Style() & LBS_USETABSTOPS) format |= DT_EXPANDTABS;
  int oldMode = SetBkMode(dc, TRANSPARENT);
  COLORREF normal = GetTextColor(dc);
  if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  DrawTextW(dc, TextOf(i).c_str(), int(TextOf(i).size()), &text, format);
  SetBkMode(dc, oldMode);
  // A disabled item's grey text colour is left in place; Paint resets the colour before each item.
  if (selected) SetTextColor(dc, normal);
  if (focusRect) DrawFocusRect(dc, &r);
}

// Draws from top until an item starts below the client area. The text colour is restored before
// every item because PaintItem can change it.
void ListBoxState::Paint(HDC dc) {
  SaveDC(dc);
  SelectObject(dc, DrawingFont(font));
  // A combo box's list asks the box, which asks its own parent.
  HBRUSH back = ControlColors(hwnd, dc, WM_CTLCOLORLISTBOX, combo);
  COLORREF text = GetTextColor(dc);
  RECT client = Client();
  FillRect(dc, &client, back);
  int y = 0;
  for (int i = top; i < Count() && y < client.bottom; ++i) {
    SetTextColor(dc, text);
    PaintItem(dc, i, back);
    y += HeightOf(i);
  }
  // An empty focused list still shows where its first item would go.
  if (Count() == 0 && focused && !combo) {
    RECT r{0, 0, client.right, itemHeight};
    DrawFocusRect(dc, &r);
  }
  RestoreDC(dc, -1);
}

// With no selection, Up and Down select the caret item instead of moving. Page keys step one less
// than the visible count: 6 visible items move 5.
void ListBoxState::OnKey(WPARAM vk) {
  if (Count() == 0) return;
  int from = curSel >= 0 ? curSel : caret;
  int page = std::max(1, FullyVisible() - 1);
  int next;
  switch (vk) {
    case VK_UP: next = curSel < 0 ? from : from - 1; break;
    case VK_DOWN: next = curSel < 0 ? from : from + 1; break;
    case VK_PRIOR: next = from - page; break;
    case VK_NEXT: next = from + page; break;
    case VK_HOME: next = 0; break;
    case VK_END: next = Count() - 1; break;
    default: return;
  }
  UserSelect(std::clamp(next, 0, Count() - 1));
}

LRESULT ListBoxState::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND self = hwnd;
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
      // A "ComboLBox" receives its combo box through the create parameters.
      if (GetClassName(hwnd) == WC_COMBOLBOX && cs) combo = reinterpret_cast<HWND>(cs->lpCreateParams);
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    // Without LBS_NOINTEGRALHEIGHT, a fixed-height standalone list drops the partial row: a
    // 100-pixel client with 16-pixel items loses 4 pixels. This applies only when the client is
    // taller than one item.
    case WM_CREATE: {
      scrollBar = (Style() & WS_VSCROLL) != 0;
      itemHeight = FontLineHeight(font);
      // A fixed owner-draw list measures once, with index 0 and no data, for all items.
      if (Style() & LBS_OWNERDRAWFIXED) itemHeight = Measure(0, 0);
      if (!combo && !(Style() & LBS_NOINTEGRALHEIGHT) && !Variable() && itemHeight > 0) {
        RECT w, c;
        GetWindowRect(hwnd, &w);
        GetClientRect(hwnd, &c);
        int extra = c.Height() % itemHeight;
        if (extra && c.Height() > itemHeight)
          SetWindowPos(hwnd, nullptr, 0, 0, w.Width(), w.Height() - extra,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      UpdateScrollBar();
      return 0;
    }
    // Only LB_ADDSTRING honours LBS_SORT; LB_INSERTSTRING keeps the given position.
    case LB_ADDSTRING:
      return Insert(-1, lParam, (Style() & LBS_SORT) != 0);
    case LB_INSERTSTRING:
      return Insert(int(wParam), lParam, false);
    case LB_DELETESTRING:
      return Delete(int(wParam));
    case LB_RESETCONTENT:
      items.clear();
      curSel = -1;
      caret = top = 0;
      UpdateScrollBar();
      Redraw();
      return 0;
    case LB_GETCOUNT:
      return Count();
    case LB_GETCURSEL:
      return curSel;
    // -1 clears the selection and therefore returns LB_ERR.
    case LB_SETCURSEL:
      if (int(wParam) >= Count() || int(wParam) < -1) return LB_ERR;
      Select(int(wParam));
      return curSel < 0 ? LB_ERR : curSel;
    case LB_GETSEL:
      if (int(wParam) < 0 || int(wParam) >= Count()) return LB_ERR;
      return int(wParam) == curSel ? 1 : 0;
    case LB_SETSEL:
      // Single selection: selecting an item selects it alone; -1 with FALSE clears.
      if (int(lParam) == -1) {
        // FALSE on the selected item clears it; FALSE on any other item leaves the selection as it
        // is.
        if (!wParam) Select(-1);
        return 0;
      }
      if (int(lParam) < 0 || int(lParam) >= Count()) return LB_ERR;
      Select(wParam ? int(lParam) : (curSel == int(lParam) ? -1 : curSel));
      return 0;
    case LB_GETTEXT: {
      int i = int(wParam);
      if (i < 0 || i >= Count()) return LB_ERR;
      if (!HasStrings()) {
        if (lParam) *reinterpret_cast<uintptr_t*>(lParam) = items[size_t(i)].data;
        // Lists without strings write the item data through lParam and return its size.
        return sizeof(uintptr_t);
      }
      auto* out = reinterpret_cast<char16_t*>(lParam);
      if (!out) return LB_ERR;
      std::copy(TextOf(i).begin(), TextOf(i).end(), out);
      out[TextOf(i).size()] = 0;
      return LRESULT(TextOf(i).size());
    }
    case LB_GETTEXTLEN: {
      int i = int(wParam);
      if (i < 0 || i >= Count()) return LB_ERR;
      return HasStrings() ? LRESULT(TextOf(i).size()) : LRESULT(sizeof(uintptr_t));
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_SELECTSTRING: {
      auto* text = reinterpret_cast<const char16_t*>(lParam);
      if (!text || Count() == 0) return LB_ERR;
      // A start at or past the end, or -1, searches from the first item.
      int start = int(wParam) >= Count() ? -1 : int(wParam);
      int found;
      if (HasStrings()) {
        found = Find(start, text, msg == LB_FINDSTRINGEXACT);
      } else {
        // Lists without strings compare lParam with each item's data.
        found = -1;
        for (int k = 0; k < Count() && found < 0; ++k)
          if (items[size_t(k)].data == uintptr_t(lParam)) found = k;
      }
      if (found < 0) return LB_ERR;
      if (msg == LB_SELECTSTRING) Select(found);
      return found;
    }
    case LB_GETTOPINDEX:
      return top;
    case LB_SETTOPINDEX:
      // An empty list accepts 0.
      if (int(wParam) < 0 || (int(wParam) >= Count() && Count() > 0)) return LB_ERR;
      SetTop(int(wParam));
      return 0;
    case LB_GETITEMRECT: {
      int i = int(wParam);
      auto* out = reinterpret_cast<RECT*>(lParam);
      // Index 0 is allowed in an empty list and gives the first row's rectangle.
      if (!out || i < 0 || (i >= Count() && !(i == 0 && Count() == 0))) return LB_ERR;
      *out = ItemRect(i);
      return 1;
    }
    case LB_ITEMFROMPOINT: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT c = Client();
      int i = ItemFromPoint(p);
      RECT itemRect = i >= 0 ? ItemRect(i) : RECT{};
      bool outside = !PtInRect(&c, p) || i < 0 || !PtInRect(&itemRect, p);
      // The low word is the item and the high word is 1 when the point lies outside the client
      // area or outside that item.
      return MAKELPARAM(std::max(i, 0), outside ? 1 : 0);
    }
    case LB_SETITEMHEIGHT: {
      int h = int(LOWORD(lParam));
      // Heights must fit 1..255. Variable lists set one item; others set the shared height.
      if (h <= 0 || h > 255) return LB_ERR;
      if (Variable()) {
        int i = int(wParam);
        if (i < 0 || i >= Count()) return LB_ERR;
        items[size_t(i)].height = h;
      } else {
        itemHeight = h;
      }
      UpdateScrollBar();
      Redraw();
      return 0;
    }
    case LB_GETITEMHEIGHT:
      if (Variable() && int(wParam) >= 0 && int(wParam) < Count()) return HeightOf(int(wParam));
      return itemHeight;
    case LB_GETITEMDATA: {
      int i = int(wParam);
      if (i < 0 || i >= Count()) return LB_ERR;
      return LRESULT(items[size_t(i)].data);
    }
    case LB_SETITEMDATA: {
      int i = int(wParam);
      if (i < 0 || i >= Count()) return LB_ERR;
      items[size_t(i)].data = uintptr_t(lParam);
      return 0;
    }
    case LB_GETCARETINDEX:
      return caret;
    case LB_SETCARETINDEX:
      if (int(wParam) < 0 || int(wParam) >= Count()) return LB_ERR;
      caret = int(wParam);
      EnsureVisible(caret);
      Redraw();
      return 0;
    case WM_SETFONT:
      font = reinterpret_cast<HFONT>(wParam);
      // Owner-draw heights are left to the owner; other lists follow the font's line height.
      if (!OwnerDraw()) itemHeight = FontLineHeight(font);
      UpdateScrollBar();
      if (LOWORD(lParam)) Redraw();
      return 0;
    case WM_GETFONT:
      return LRESULT(reinterpret_cast<uintptr_t>(font));
    case WM_SETREDRAW:
      // While off, Redraw does nothing; turning it on repaints once.
      redrawOff = !wParam;
      if (wParam) Redraw();
      return 0;
    case WM_SIZE:
      // A taller window may allow fewer scrolled rows, so top is clamped again.
      top = std::clamp(top, 0, MaxTop());
      UpdateScrollBar();
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_VSCROLL: {
      int page = std::max(1, FullyVisible() - 1);
      switch (LOWORD(wParam)) {
        case SB_LINEUP: SetTop(top - 1); break;
        case SB_LINEDOWN: SetTop(top + 1); break;
        case SB_PAGEUP: SetTop(top - page); break;
        case SB_PAGEDOWN: SetTop(top + page); break;
        case SB_TOP: SetTop(0); break;
        case SB_BOTTOM: SetTop(MaxTop()); break;
        case SB_THUMBTRACK:
        // The thumb position arrives as 16 bits in the high word.
        case SB_THUMBPOSITION: SetTop(int(HIWORD(wParam))); break;
        default: break;
      }
      return 0;
    }
    case WM_MOUSEWHEEL: {
      // A positive delta, wheel away from the user, scrolls up. One notch of 120 moves 3 items;
      // partial notches are dropped by integer division.
      int notches = int(int16_t(HIWORD(wParam))) / WHEEL_DELTA;
      SetTop(top - notches * kWheelLines);
      return 0;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
      focused = true;
      Redraw();
      if (!combo && (Style() & LBS_NOTIFY)) NotifyParent(self, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      focused = false;
      Redraw();
      if (!combo && (Style() & LBS_NOTIFY)) NotifyParent(self, LBN_KILLFOCUS);
      return 0;
    case WM_KEYDOWN:
      OnKey(wParam);
      return 0;
    case WM_CHAR: {
      // Type-ahead search needs text; control characters are ignored.
      if (wParam < 0x20 || !HasStrings()) return 0;
      int i = typeAhead.Next(char16_t(wParam), GetMessageTime(), curSel, Count(),
                             [&](int k) -> const String& { return TextOf(k); });
      if (i >= 0) UserSelect(i);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT c = Client();
      // The drop-down has the mouse captured. A press in its non-client area, such as its scroll
      // bar, releases capture, runs the non-client press, then captures again. A press elsewhere
      // outside it cancels the list.
      if (IsPopup()) {
        if (!PtInRect(&c, p)) {
          RECT w;
          GetWindowRect(hwnd, &w);
          POINT screen = p;
          ClientToScreen(hwnd, &screen);
          if (PtInRect(&w, screen)) {
            // The list's own scroll bar: track it, then take the mouse back.
            ReleaseCapture();
            LRESULT hit = SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
            SendMessageW(hwnd, WM_NCLBUTTONDOWN, WPARAM(hit), MAKELPARAM(screen.x, screen.y));
            if (IsWindow(self) && IsWindowVisible(self)) SetCapture(self);
          } else {
            ComboListCancelled(combo);
          }
          return 0;
        }
        mouseSelecting = true;
        Select(ItemFromPoint(p));
        return 0;
      }
      // A standalone list takes focus itself; a combo box's list gives focus to the combo box.
      // Either change may destroy the window.
      if (!focused && !combo) SetFocus(hwnd);
      if (combo && GetFocus() != combo) SetFocus(combo);
      if (!IsWindow(self)) return 0;
      if (!PtInRect(&c, p)) return 0;
      int i = ItemFromPoint(p);
      if (i < 0) return 0;
      mouseSelecting = true;
      SetCapture(hwnd);
      if (combo) {
        Select(i);
        ComboListChosen(combo, i);
      } else {
        UserSelect(i);
        if (msg == WM_LBUTTONDBLCLK && IsWindow(self) && (Style() & LBS_NOTIFY))
          NotifyParent(self, LBN_DBLCLK);
      }
      return 0;
    }
    case WM_MOUSEMOVE: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT c = Client();
      // An open drop-down tracks the mouse even with no button down.
      if (IsPopup()) {
        // The open list follows the mouse, pressed or not.
        if (PtInRect(&c, p)) Select(ItemFromPoint(p));
        return 0;
      }
      if (!mouseSelecting || GetCapture() != hwnd) return 0;
      // Dragging above or below the client scrolls one item per move. y is then clamped inside so
      // an edge item is hit.
      if (p.y < 0) SetTop(top - 1);
      else if (p.y >= c.bottom) SetTop(top + 1);
      int i = ItemFromPoint(POINT{p.x, std::clamp<int>(p.y, 0, std::max(0, int(c.bottom) - 1))});
      if (i >= 0) {
        if (combo) {
          Select(i);
          ComboListChosen(combo, i);
        } else {
          UserSelect(i);
        }
      }
      return 0;
    }
    // wasSelecting separates a press made inside the list from the release of the press that
    // opened it.
    case WM_LBUTTONUP: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      bool wasSelecting = mouseSelecting;
      mouseSelecting = false;
      if (IsPopup()) {
        RECT c = Client();
        // A release over an item chooses it; the release of the press that opened the list
        // (outside it) leaves the list open.
        if (PtInRect(&c, p)) {
          int i = ItemFromPoint(p);
          if (i >= 0) ComboListChosen(combo, i);
        } else if (wasSelecting) {
          ComboListCancelled(combo);
        }
        return 0;
      }
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    }
    case WM_CAPTURECHANGED:
      mouseSelecting = false;
      return 0;
    case WM_MOUSEACTIVATE:
      // Clicking the drop-down does not activate it, so the window holding the combo box stays
      // active.
      return IsPopup() ? LRESULT(MA_NOACTIVATE) : DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_ENABLE:
      Redraw();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      PaintWith(hwnd, wParam, [&](HDC dc) { Paint(dc); });
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return WithState<ListBoxState>(hwnd, msg, wParam, lParam);
}

}  // namespace

// Both classes share one procedure; WM_NCCREATE tells them apart by class name. CS_SAVEBITS suits
// the popup list, which covers other windows briefly.
void RegisterListBoxClasses() {
  RegisterControlClass(WC_LISTBOX, &ListBoxProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW);
  RegisterControlClass(WC_COMBOLBOX, &ListBoxProc, CS_DBLCLKS | CS_SAVEBITS, IDC_ARROW);
}

}  // namespace win::controls
