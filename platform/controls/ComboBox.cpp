// The "ComboBox" class: a selection field (an edit child, or drawn by the box) with a list of
// class "ComboLBox", always shown below the field (CBS_SIMPLE) or dropped down as a popup.

#include <algorithm>
#include <unordered_map>

#include "platform/base/Colors.h"
#include "platform/controls/ControlSupport.h"
#include "platform/windows/Metrics.h"

namespace win::controls {

namespace {

// Child id given to the edit; WM_COMMAND from the edit is matched by its handle, not by this id.
constexpr int kEditId = 1001;
// Child id of the list when it is a child of a CBS_SIMPLE box; the popup list of a drop-down box
// is created with no id.
constexpr int kListId = 1000;
// Width of the sunken border around a drop-down field; ButtonRect and ItemRect are inset by it.
constexpr int kEdge = 2;

struct ComboState;

// The live combo boxes: framework classes wrap the box under class names of their own, so the
// state is found by the window, not by the class name.
std::unordered_map<HWND, ComboState*>& Combos() {
  // Filled at WM_NCCREATE and emptied by the state's destructor, so a handle maps to a state only
  // while that box exists.
  static std::unordered_map<HWND, ComboState*> combos;
  return combos;
}

// Gives null for any window that is not a live box; ComboListChosen, ComboListCancelled and
// GetComboBoxInfo return early on that.
ComboState* ComboOf(HWND hwnd) {
  auto it = Combos().find(hwnd);
  return it == Combos().end() ? nullptr : it->second;
}

// The state of one box: messages reach it through Handle, the list and the optional edit are
// created in WM_CREATE, and curSel holds the selection the box reports.
struct ComboState {
  HWND hwnd = nullptr;
  HWND edit = nullptr;
  HWND list = nullptr;
  HFONT font = nullptr;
  // Index of the selected item, or -1 for none; while the list is open its highlight can differ,
  // and Commit makes the highlight the selection.
  int curSel = -1;
  // curSel when the list last opened; Cancel restores it.
  int selAtDrop = -1;
  bool dropped = false;
  bool focused = false;
  int droppedWidth = 0;
  int droppedHeight = 0;  // the whole box's height when dropped, as its creator sized it
  // Height of the item shown in the field; zero until WM_CREATE measures it, which keeps
  // WM_WINDOWPOSCHANGING from clamping the height before then.
  int fieldItemHeight = 0;
  // True while the box writes the edit itself, so EN_UPDATE and EN_CHANGE from that write raise no
  // CBN_EDITUPDATE or CBN_EDITCHANGE and no completion.
  bool settingEditText = false;
  bool listScroll = false;  // the list has a vertical scroll bar when it needs one
  // The edit's text as last seen, so OnEditChange can tell text added at the end from other
  // changes.
  String lastEditText;
  TypeAhead typeAhead;
  // Owns the procedure that sends the edit's messages to EditHook; editProc is the edit's previous
  // procedure, which EditHook calls for whatever it does not swallow.
  std::unique_ptr<ScopedWndProc> editHook;
  WNDPROC editProc = nullptr;

  ~ComboState() { Combos().erase(hwnd); }
  // The IsWindow check leaves a list that is already gone alone.
  void OnNcDestroy() {
    if (list && IsWindow(list)) DestroyWindow(list);
  }
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);

  DWORD Style() const { return StyleOf(hwnd); }
  // A style with no type bits counts as CBS_DROPDOWN, so such a box gets an edit and a popup list.
  DWORD Type() const {
    DWORD t = Style() & CBS_TYPEMASK;
    return t == 0 ? CBS_DROPDOWN : t;
  }
  bool Simple() const { return Type() == CBS_SIMPLE; }
  bool OwnerDraw() const { return (Style() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }
  int Count() const { return int(SendMessageW(list, LB_GETCOUNT, 0, 0)); }
  // A bad index makes LB_GETTEXTLEN negative and the text empty; owner-drawn items without
  // CBS_HASSTRINGS have no text, so they also read as empty.
  String ItemText(int i) const {
    LRESULT n = SendMessageW(list, LB_GETTEXTLEN, WPARAM(i), 0);
    if (n < 0) return String();
    if (OwnerDraw() && !(Style() & CBS_HASSTRINGS)) return String();
    String s(size_t(n), u'\0');
    SendMessageW(list, LB_GETTEXT, WPARAM(i), LPARAM(s.data()));
    return s;
  }
  // The item height plus a border and two pixels of padding on each side; a line height of 16
  // gives 16 + 4 + 4 = 24.
  int FieldHeight() const { return fieldItemHeight + 2 * kEdge + 4; }
  RECT Client() const {
    RECT r;
    GetClientRect(hwnd, &r);
    return r;
  }
  // A button one vertical scroll bar wide at the right, inset kEdge on three sides; with a 120 by
  // 24 client and a 17-pixel scroll bar it is {101, 2, 118, 22}, and a simple box has none.
  RECT ButtonRect() const {
    if (Simple()) return RECT{};
    RECT c = Client();
    int w = GetSystemMetrics(SM_CXVSCROLL);
    return RECT{c.right - kEdge - w, kEdge, c.right - kEdge, c.bottom - kEdge};
  }
  // For a simple box the top band of field height; otherwise the inside of the border up to one
  // pixel left of the button, {3, 3, 100, 21} in the example above.
  RECT ItemRect() const {
    RECT c = Client();
    if (Simple()) return RECT{0, 0, c.right, FieldHeight()};
    return RECT{kEdge + 1, kEdge + 1, ButtonRect().left - 1, c.bottom - kEdge - 1};
  }
  void Redraw() { InvalidateRect(hwnd, nullptr, TRUE); }
  // lastEditText takes the new text too, so a text the box wrote is never taken for typing.
  void SetEditText(const String& text, bool selectAll) {
    if (!edit) return;
    settingEditText = true;
    SetWindowTextW(edit, text.c_str());
    settingEditText = false;
    lastEditText = text;
    if (selectAll) SendMessageW(edit, EM_SETSEL, 0, -1);
  }
  // An out-of-range index clears the selection and the edit's text; the edit text is selected as a
  // whole only when the box has the focus. Nobody is notified here: UserSelect and the other
  // callers send CBN_SELCHANGE themselves.
  void SetCurSel(int index) {
    if (index < 0 || index >= Count()) index = -1;
    curSel = index;
    SendMessageW(list, LB_SETCURSEL, WPARAM(index), 0);
    if (edit) SetEditText(index >= 0 ? ItemText(index) : String(), focused);
    Redraw();
  }
  // A selection the user made: the box and its parent hear of it when it changed.
  void UserSelect(int index) {
    // -1 and the current index are ignored, so a key that cannot move the selection sends no
    // CBN_SELCHANGE.
    if (index == curSel || index < 0) return;
    SetCurSel(index);
    NotifyParent(hwnd, CBN_SELCHANGE);
  }
  // The font's line height, unless the box is owner-drawn: then the parent is asked with itemID -1
  // (the field) and that height as the default, and a reply of zero still gives a height of 1.
  int MeasureField() {
    int h = FontLineHeight(font);
    if (!OwnerDraw()) return h;
    MEASUREITEMSTRUCT mis;
    mis.CtlType = ODT_COMBOBOX;
    mis.CtlID = UINT(ControlId(hwnd));
    mis.itemID = UINT(-1);
    mis.itemHeight = UINT(h);
    if (HWND parent = GetParent(hwnd)) SendMessageW(parent, WM_MEASUREITEM, WPARAM(mis.CtlID), LPARAM(&mis));
    return std::max(1, int(mis.itemHeight));
  }
  void Layout();
  void Drop();
  void CloseUp();
  void Commit();
  // Escape or a click elsewhere: the selection goes back to what it was when the list opened,
  // unless Revert is false (the box lost the focus: a handler moved it after the user chose by
  // keys, and the choice stands).
  void Cancel(bool Revert = true);
  bool OnKey(WPARAM vk, bool alt);
  void GotFocus() {
    if (focused) return;
    focused = true;
    if (edit) SendMessageW(edit, EM_SETSEL, 0, -1);
    Redraw();
    NotifyParent(hwnd, CBN_SETFOCUS);
  }
  void LostFocus() {
    if (!focused) return;
    HWND self = hwnd;
    if (dropped) Cancel(false);
    if (!IsWindow(self)) return;
    focused = false;
    Redraw();
    NotifyParent(self, CBN_KILLFOCUS);
  }
  void OnEditChange();
  LRESULT EditHook(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
  void Paint(HDC dc);
};

// A simple box stacks the edit over a list that fills the rest, whose height is clamped at zero; a
// drop-down box only places the edit in the item area, since Drop places the popup list.
void ComboState::Layout() {
  RECT c = Client();
  if (Simple()) {
    if (edit) MoveWindow(edit, 0, 0, c.right, FieldHeight(), TRUE);
    if (list) MoveWindow(list, 0, FieldHeight(), c.right, std::max(0, int(c.bottom) - FieldHeight()), TRUE);
    return;
  }
  if (edit) {
    RECT r = ItemRect();
    MoveWindow(edit, r.left, r.top, r.Width(), r.Height(), TRUE);
  }
}

// The parent hears CBN_DROPDOWN first and may destroy the box or open it itself, so both are
// checked again after it.
void ComboState::Drop() {
  if (dropped || Simple() || !IsWindowEnabled(hwnd)) return;
  HWND self = hwnd;
  NotifyParent(self, CBN_DROPDOWN);
  if (!IsWindow(self) || dropped) return;
  if (GetFocus() != hwnd && GetFocus() != edit) SetFocus(edit ? edit : hwnd);
  RECT box;
  GetWindowRect(hwnd, &box);
  int count = Count();
  int itemsHeight = 0;
  // At least one row is counted, so an empty list still opens one item high.
  for (int i = 0; i < std::max(count, 1); ++i)
    itemsHeight += int(SendMessageW(list, LB_GETITEMHEIGHT, WPARAM(i), 0));
  // The room under the field is the creator's dropped height less the box's, but never under one
  // item; e.g. droppedHeight 200 and a 24-pixel box leave 176.
  int room = std::max(droppedHeight - box.Height(), int(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0)));
  RECT listWindow, listClient;
  GetWindowRect(list, &listWindow);
  GetClientRect(list, &listClient);
  // Items and room are client heights, so the list's frame is added back; three 16-pixel items in
  // 176 of room give 48 plus the frame.
  int height = std::min(room, itemsHeight) + (listWindow.Height() - listClient.Height());
  int width = std::max<int>(box.Width(), droppedWidth);
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  int y = box.bottom;
  // Above the box when it does not fit below and there is more room above.
  if (y + height > work.bottom && box.top - work.top > work.bottom - box.bottom)
    y = std::max<int>(work.top, box.top - height);
  // Keeps the list inside the work area horizontally, or at its left edge if it is wider; with a 0
  // to 1920 work area, a width of 300 and box.left 1800, x becomes 1620.
  int x = std::clamp<int>(box.left, work.left, std::max<int>(work.left, work.right - width));
  selAtDrop = curSel;
  SendMessageW(list, LB_SETCURSEL, WPARAM(curSel), 0);
  SetWindowPos(list, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  dropped = true;
  // Mouse input goes to the list until CloseUp releases it.
  SetCapture(list);
  Redraw();
}

// dropped is cleared before capture is released and the list hidden, so a CloseUp reached again
// during those calls returns at once.
void ComboState::CloseUp() {
  if (!dropped) return;
  dropped = false;
  if (GetCapture() == list) ReleaseCapture();
  ShowWindow(list, SW_HIDE);
  Redraw();
  NotifyParent(hwnd, CBN_CLOSEUP);
}

// The open list closes and its highlighted item becomes the selection.
void ComboState::Commit() {
  // The highlight is read before the parent hears CBN_SELENDOK, and each later step checks that
  // the box still exists, since the parent or CloseUp's notice may destroy it.
  HWND self = hwnd;
  int chosen = int(SendMessageW(list, LB_GETCURSEL, 0, 0));
  NotifyParent(self, CBN_SELENDOK);
  if (!IsWindow(self)) return;
  CloseUp();
  if (!IsWindow(self)) return;
  if (chosen >= 0 && chosen != curSel) {
    SetCurSel(chosen);
    NotifyParent(self, CBN_SELCHANGE);
  } else if (edit && chosen >= 0) {
    // The same item chosen again puts its text back over what was typed.
    SetEditText(ItemText(chosen), focused);
  }
}

// The open list closes without taking its highlighted item.
void ComboState::Cancel(bool Revert) {
  // selAtDrop is checked against Count because items may be deleted while the list is open; a
  // selAtDrop of -1 restores no selection.
  HWND self = hwnd;
  NotifyParent(self, CBN_SELENDCANCEL);
  if (!IsWindow(self)) return;
  CloseUp();
  if (!IsWindow(self)) return;
  if (Revert && selAtDrop != curSel && selAtDrop < Count()) {
    SetCurSel(selAtDrop);
    NotifyParent(self, CBN_SELCHANGE);
  }
}

// Returns true when it used the key, so the caller neither passes it on nor lets the edit see it.
// Alt+Up, Alt+Down and F4 toggle the list; Enter and Escape act only while it is open.
bool ComboState::OnKey(WPARAM vk, bool alt) {
  if (alt) {
    if (vk != VK_DOWN && vk != VK_UP) return false;
    if (dropped) Commit();
    else Drop();
    return true;
  }
  switch (vk) {
    case VK_F4:
      if (dropped) Commit();
      else Drop();
      return true;
    case VK_RETURN:
      if (!dropped) return false;
      Commit();
      return true;
    case VK_ESCAPE:
      if (!dropped) return false;
      Cancel();
      return true;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END: {
      // In an edit field Home and End move the caret unless the list is open.
      if (edit && !dropped && (vk == VK_HOME || vk == VK_END)) return false;
      int count = Count();
      if (count == 0) return true;
      // A page is a fixed 8 items: from 3 in 20 items Page Down gives 11, and from 15 it gives 23,
      // clamped to 19; Up or Down with no selection gives 0.
      int page = 8;
      int from = dropped ? int(SendMessageW(list, LB_GETCURSEL, 0, 0)) : curSel;
      int next;
      switch (vk) {
        case VK_UP: next = from < 0 ? 0 : from - 1; break;
        case VK_DOWN: next = from < 0 ? 0 : from + 1; break;
        case VK_PRIOR: next = from - page; break;
        case VK_NEXT: next = from + page; break;
        case VK_HOME: next = 0; break;
        default: next = count - 1; break;
      }
      next = std::clamp(next, 0, count - 1);
      // Moving onto the selected item still puts its text back over what was typed.
      if (next == curSel && edit) SetEditText(ItemText(next), true);
      UserSelect(next);
      return true;
    }
    default:
      return false;
  }
}

// Typing at the end of the edit field completes the text with the first item that starts with it.
void ComboState::OnEditChange() {
  // With items "apple" and "apricot", a field going from "ap" to "apr" with the caret at the end
  // finds "apricot" and shows "apricot" with "icot" selected; typed "APR" keeps the user's letters
  // and gives "APRicot". Shorter text or a caret elsewhere completes nothing. The selection moves
  // without CBN_SELCHANGE.
  String text = GetWindowText(edit);
  String before = lastEditText;
  lastEditText = text;
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
  // Completion needs text added at the end of the old text, no selection, and the caret at the
  // very end.
  bool typedAtEnd = text.size() > before.size() && start == end && end == text.size() &&
                    StartsWithNoCase(text, before);
  if (!typedAtEnd || text.empty()) return;
  int found = int(SendMessageW(list, LB_FINDSTRING, WPARAM(-1), LPARAM(text.c_str())));
  if (found < 0) return;
  String item = ItemText(found);
  String completed = text + item.substr(text.size());
  curSel = found;
  SendMessageW(list, LB_SETCURSEL, WPARAM(found), 0);
  SetEditText(completed, false);
  SendMessageW(edit, EM_SETSEL, WPARAM(text.size()), LPARAM(completed.size()));
  // What the user typed, not the completion: typing on over the selected rest completes again,
  // deleting it does not.
  lastEditText = text;
}

// Keys go to OnKey before the edit sees them, so arrows, F4, Enter and Escape work in the field.
LRESULT ComboState::EditHook(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_KEYDOWN:
      if (OnKey(wParam, false)) return 0;
      break;
    case WM_SYSKEYDOWN:
      if (OnKey(wParam, true)) return 0;
      break;
    case WM_CHAR:
      // The Enter and Escape that closed the list go no further.
      if ((wParam == u'\r' || wParam == 0x1B) && (dropped || GetKeyState(int(VK_RETURN)) < 0)) return 0;
      break;
    case WM_GETDLGCODE:
      // While the list is open the box asks for every key, so a dialog does not take Enter or
      // Escape for its buttons.
      return CallWindowProcW(editProc, h, msg, wParam, lParam) | (dropped ? LRESULT(DLGC_WANTALLKEYS) : 0);
    case WM_KILLFOCUS: {
      LRESULT r = CallWindowProcW(editProc, h, msg, wParam, lParam);
      // Focus moving to the box itself or to its list is not a loss for the box as a whole.
      if (reinterpret_cast<HWND>(wParam) != hwnd && reinterpret_cast<HWND>(wParam) != list) LostFocus();
      return r;
    }
    default:
      break;
  }
  return CallWindowProcW(editProc, h, msg, wParam, lParam);
}

// A simple box only fills its face, which its edit and list cover. A drop-down box draws the
// sunken border, the background brush the parent gives through ControlColors, the button and its
// arrow, and, with no edit, the selected item in the field.
void ComboState::Paint(HDC dc) {
  RECT c = Client();
  bool enabled = IsWindowEnabled(hwnd) != FALSE;
  SaveDC(dc);
  SelectObject(dc, DrawingFont(font));
  if (Simple()) {
    FillRect(dc, &c, GetSysColorBrush(COLOR_BTNFACE));
    RestoreDC(dc, -1);
    return;
  }
  HBRUSH back = ControlColors(hwnd, dc, edit ? WM_CTLCOLOREDIT : WM_CTLCOLORLISTBOX);
  COLORREF textColor = GetTextColor(dc);
  RECT inner = c;
  DrawEdge(dc, &inner, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  FillRect(dc, &inner, enabled ? back : GetSysColorBrush(COLOR_BTNFACE));
  RECT button = ButtonRect();
  FillSolidRect(dc, &button, GetSysColor(COLOR_BTNFACE));
  RECT arrowArea = button;
  if (dropped) {
    FrameRect(dc, &button, GetSysColorBrush(COLOR_BTNSHADOW));
    OffsetRect(&arrowArea, 1, 1);
  } else {
    RECT e = button;
    DrawEdge(dc, &e, EDGE_RAISED, BF_RECT);
  }
  // The down arrow: a small filled triangle.
  int cx = (arrowArea.left + arrowArea.right) / 2, cy = (arrowArea.top + arrowArea.bottom) / 2 - 1;
  COLORREF arrow = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  for (int i = 0; i < 4; ++i) {
    RECT run{cx - 3 + i, cy + i, cx + 4 - i, cy + i + 1};
    FillSolidRect(dc, &run, arrow);
  }
  if (!edit) {
    RECT item = ItemRect();
    // The field shows the selection highlight only while the box has the focus and the list is
    // closed.
    bool highlight = focused && !dropped;
    if (OwnerDraw()) {
      DRAWITEMSTRUCT dis;
      dis.CtlType = ODT_COMBOBOX;
      dis.CtlID = UINT(ControlId(hwnd));
      // With nothing selected this is UINT(-1) and itemData is 0.
      dis.itemID = UINT(curSel);
      dis.itemAction = ODA_DRAWENTIRE;
      dis.itemState = UINT(ODS_COMBOBOXEDIT) | (highlight ? UINT(ODS_SELECTED | ODS_FOCUS) : 0u) |
                      (enabled ? 0u : UINT(ODS_DISABLED));
      dis.hwndItem = hwnd;
      dis.hDC = dc;
      dis.rcItem = item;
      dis.itemData = curSel >= 0 ? uintptr_t(SendMessageW(list, LB_GETITEMDATA, WPARAM(curSel), 0)) : 0;
      if (HWND parent = GetParent(hwnd)) SendMessageW(parent, WM_DRAWITEM, WPARAM(dis.CtlID), LPARAM(&dis));
    } else {
      if (highlight) {
        FillSolidRect(dc, &item, GetSysColor(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      } else {
        SetTextColor(dc, enabled ? textColor : GetSysColor(COLOR_GRAYTEXT));
      }
      if (curSel >= 0) {
        String text = ItemText(curSel);
        RECT t = item;
        t.left += 2;
        SetBkMode(dc, TRANSPARENT);
        DrawTextW(dc, text.c_str(), int(text.size()), &t,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
      }
      if (highlight) DrawFocusRect(dc, &item);
    }
  }
  RestoreDC(dc, -1);
}

// Carries the box's owner-draw, strings, sort and scroll styles over to the list;
// LBS_NOINTEGRALHEIGHT lets the list take exactly the height Drop works out.
DWORD ListStyleFor(DWORD style) {
  DWORD s = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_COMBOBOX;
  if (style & CBS_OWNERDRAWFIXED) s |= LBS_OWNERDRAWFIXED;
  if (style & CBS_OWNERDRAWVARIABLE) s |= LBS_OWNERDRAWVARIABLE;
  if (style & CBS_HASSTRINGS) s |= LBS_HASSTRINGS;
  if (style & CBS_SORT) s |= LBS_SORT;
  if (style & CBS_DISABLENOSCROLL) s |= LBS_DISABLENOSCROLL;
  return s;
}

LRESULT ComboState::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND self = hwnd;
  switch (msg) {
    case WM_NCCREATE:
      // Registered at WM_NCCREATE, so ComboOf finds the box while its creation is still running.
      Combos()[hwnd] = this;
      // The scroll-bar styles belong to the list, not to the box's own frame.
      listScroll = (Style() & WS_VSCROLL) != 0;
      SetWindowLongPtrW(hwnd, GWL_STYLE, LONG_PTR(Style() & ~DWORD(WS_VSCROLL | WS_HSCROLL)));
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_CREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
      // The height the creator asked for is the height of the box with its list open; the resize
      // below shrinks the window to its field.
      droppedHeight = cs ? cs->cy : 0;
      fieldItemHeight = MeasureField();
      DWORD listStyle = ListStyleFor(Style()) | (listScroll ? DWORD(WS_VSCROLL) : 0u);
      if (Simple()) {
        list = CreateWindowExW(WS_EX_CLIENTEDGE, WC_COMBOLBOX, u"", WS_CHILD | WS_VISIBLE | listStyle,
                               0, 0, 0, 0, hwnd, reinterpret_cast<HMENU>(uintptr_t(kListId)),
                               nullptr, hwnd);
      } else {
        // A hidden popup that Drop shows and places: WS_EX_NOACTIVATE keeps the box's window
        // active while the list is open.
        list = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, WC_COMBOLBOX,
                               u"", WS_POPUP | WS_BORDER | listStyle, 0, 0, 10, 10, hwnd, nullptr,
                               nullptr, hwnd);
      }
      // Returning -1 from WM_CREATE makes the creation of the box fail.
      if (!list) return -1;
      // A CBS_DROPDOWNLIST box has no edit: the box draws the selected item itself in Paint.
      if (Type() != CBS_DROPDOWNLIST) {
        DWORD editStyle = WS_CHILD | WS_VISIBLE;
        if (Style() & CBS_AUTOHSCROLL) editStyle |= ES_AUTOHSCROLL;
        if (Style() & CBS_UPPERCASE) editStyle |= ES_UPPERCASE;
        if (Style() & CBS_LOWERCASE) editStyle |= ES_LOWERCASE;
        // The edit starts with the title the box was created with.
        edit = CreateWindowExW(Simple() ? DWORD(WS_EX_CLIENTEDGE) : 0u, WC_EDIT, cs && cs->lpszName ? cs->lpszName : u"",
                               editStyle, 0, 0, 0, 0, hwnd,
                               reinterpret_cast<HMENU>(uintptr_t(kEditId)), nullptr, nullptr);
        if (!edit) return -1;
        lastEditText = GetWindowText(edit);
        editHook = std::make_unique<ScopedWndProc>(
            [this](HWND h, UINT m, WPARAM w, LPARAM l) { return EditHook(h, m, w, l); });
        // The edit is subclassed, and editProc keeps its own procedure for EditHook to call.
        editProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(edit, GWLP_WNDPROC, LONG_PTR(editHook->Get())));
      }
      if (!Simple()) {
        RECT w;
        GetWindowRect(hwnd, &w);
        SetWindowPos(hwnd, nullptr, 0, 0, w.Width(), FieldHeight(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      Layout();
      return 0;
    }
    case WM_WINDOWPOSCHANGING: {
      // A drop-down box keeps the height of its field; the height asked for is the dropped one.
      auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
      // Setting a drop-down box to 120 by 200 when its field is 24 high stores 200 as
      // droppedHeight and makes the window 24 high; before WM_CREATE fieldItemHeight is 0 and
      // nothing changes.
      if (wp && !(wp->flags & SWP_NOSIZE) && !Simple() && fieldItemHeight > 0 && wp->cy != FieldHeight()) {
        droppedHeight = wp->cy;
        wp->cy = FieldHeight();
      }
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    case WM_SIZE:
      Layout();
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_SETFONT:
      font = reinterpret_cast<HFONT>(wParam);
      if (edit) SendMessageW(edit, WM_SETFONT, wParam, lParam);
      SendMessageW(list, WM_SETFONT, wParam, lParam);
      fieldItemHeight = MeasureField();
      if (!Simple()) {
        RECT w;
        GetWindowRect(hwnd, &w);
        // droppedHeight is saved and restored around the resize, so the dropped height the creator
        // set survives a change of font.
        int keep = droppedHeight;
        SetWindowPos(hwnd, nullptr, 0, 0, w.Width(), FieldHeight(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        droppedHeight = keep;
      }
      Layout();
      // The low word of lParam is WM_SETFONT's redraw flag.
      if (LOWORD(lParam)) Redraw();
      return 0;
    case WM_GETFONT:
      return LRESULT(reinterpret_cast<uintptr_t>(font));
    case WM_SETTEXT: {
      auto* t = reinterpret_cast<const char16_t*>(lParam);
      String text = t ? String(t) : String();
      // DefWindowProc stores the text as the window's own text as well.
      DefWindowProcW(hwnd, msg, wParam, lParam);
      // With an edit any text is accepted, and the selection becomes its exact match or -1 without
      // notice; without one the text must match an item exactly, else CB_ERR and the selection
      // stays, while an empty text clears the selection.
      if (edit) {
        SetEditText(text, false);
        int exact = int(SendMessageW(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(text.c_str())));
        curSel = exact;
        SendMessageW(list, LB_SETCURSEL, WPARAM(exact), 0);
        return TRUE;
      }
      int exact = text.empty() ? -1 : int(SendMessageW(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(text.c_str())));
      if (exact < 0 && !text.empty()) return CB_ERR;
      SetCurSel(exact);
      return TRUE;
    }
    case WM_GETTEXT: {
      String text = edit ? GetWindowText(edit) : (curSel >= 0 ? ItemText(curSel) : String());
      auto* buffer = reinterpret_cast<char16_t*>(lParam);
      if (!buffer || wParam == 0) return 0;
      // At most wParam - 1 characters and a terminator; "apple" into a buffer of 4 gives "app" and
      // returns 3.
      size_t n = std::min(text.size(), size_t(wParam) - 1);
      std::copy_n(text.data(), n, buffer);
      buffer[n] = 0;
      return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
      return LRESULT(edit ? GetWindowTextLengthW(edit) : (curSel >= 0 ? ItemText(curSel).size() : 0));
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
      LRESULT r = msg == CB_ADDSTRING ? SendMessageW(list, LB_ADDSTRING, 0, lParam)
                                      : SendMessageW(list, LB_INSERTSTRING, wParam, lParam);
      // An item placed at or before the selection moves it down one: with curSel 2, an insert at 1
      // makes it 3. For a sorted list, CB_ADDSTRING's result is the sorted position.
      if (r >= 0 && r <= curSel) ++curSel;
      if (r == LB_ERR) return CB_ERR;
      return r;
    }
    case CB_DELETESTRING: {
      LRESULT r = SendMessageW(list, LB_DELETESTRING, wParam, 0);
      if (r < 0) return CB_ERR;
      int i = int(wParam);
      // Deleting the selected item clears the selection but leaves the edit's text.
      if (i == curSel) {
        curSel = -1;
        Redraw();
      } else if (i < curSel) {
        --curSel;
      }
      return r;
    }
    case CB_RESETCONTENT:
      SendMessageW(list, LB_RESETCONTENT, 0, 0);
      curSel = -1;
      if (edit) SetEditText(String(), false);
      Redraw();
      return CB_OKAY;
    case CB_GETCOUNT:
      return Count();
    case CB_GETCURSEL:
      return curSel;
    case CB_SETCURSEL:
      // Any out-of-range index, -1 among them, clears the selection and returns CB_ERR.
      if (int(wParam) < 0 || int(wParam) >= Count()) {
        SetCurSel(-1);
        return CB_ERR;
      }
      SetCurSel(int(wParam));
      return curSel;
    case CB_SELECTSTRING: {
      // wParam is the index the prefix search starts after; a match is selected without
      // CBN_SELCHANGE.
      LRESULT found = SendMessageW(list, LB_FINDSTRING, wParam, lParam);
      if (found < 0) return CB_ERR;
      SetCurSel(int(found));
      return found;
    }
    case CB_FINDSTRING:
      return SendMessageW(list, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT:
      return SendMessageW(list, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_GETLBTEXT:
      return SendMessageW(list, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN:
      return SendMessageW(list, LB_GETTEXTLEN, wParam, 0);
    case CB_GETITEMDATA:
      return SendMessageW(list, LB_GETITEMDATA, wParam, 0);
    case CB_SETITEMDATA:
      return SendMessageW(list, LB_SETITEMDATA, wParam, lParam);
    case CB_GETTOPINDEX:
      return SendMessageW(list, LB_GETTOPINDEX, 0, 0);
    case CB_SETTOPINDEX:
      return SendMessageW(list, LB_SETTOPINDEX, wParam, 0);
    case CB_SHOWDROPDOWN:
      // Closing this way goes through CloseUp alone: only CBN_CLOSEUP is sent, and the highlight
      // is neither taken nor reverted.
      if (wParam) Drop();
      else if (dropped) CloseUp();
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return dropped ? TRUE : FALSE;
    case CB_SETITEMHEIGHT: {
      int h = int(lParam);
      // Item heights from 1 to 255 are accepted.
      if (h <= 0 || h > 255) return CB_ERR;
      // Index -1 is the field: its height changes the box's own height, not the list's.
      if (int(wParam) == -1) {
        fieldItemHeight = h;
        if (!Simple()) {
          RECT w;
          GetWindowRect(hwnd, &w);
          int keep = droppedHeight;
          SetWindowPos(hwnd, nullptr, 0, 0, w.Width(), FieldHeight(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
          droppedHeight = keep;
        }
        Layout();
        Redraw();
        return 0;
      }
      return SendMessageW(list, LB_SETITEMHEIGHT, wParam, lParam);
    }
    case CB_GETITEMHEIGHT:
      if (int(wParam) == -1) return fieldItemHeight;
      return SendMessageW(list, LB_GETITEMHEIGHT, wParam, 0);
    case CB_SETDROPPEDWIDTH:
      droppedWidth = std::max(0, int(wParam));
      // Falls through so setting returns the width in effect, never under the box's width: a
      // dropped width of 80 on a 120-pixel box gives 120.
      [[fallthrough]];
    case CB_GETDROPPEDWIDTH: {
      RECT w;
      GetWindowRect(hwnd, &w);
      return std::max<LRESULT>(droppedWidth, w.Width());
    }
    case CB_GETDROPPEDCONTROLRECT: {
      auto* out = reinterpret_cast<RECT*>(lParam);
      if (!out) return CB_ERR;
      RECT w;
      GetWindowRect(hwnd, &w);
      // In screen coordinates: when open, the list's rectangle stretched up to the box's top; when
      // closed, the rectangle the list would take, droppedHeight high from the box's top.
      if (dropped) {
        GetWindowRect(list, out);
        out->top = w.top;
      } else {
        *out = RECT{w.left, w.top, w.left + std::max<LONG>(w.Width(), droppedWidth), w.top + droppedHeight};
      }
      return 1;
    }
    case CB_GETCOMBOBOXINFO:
      return GetComboBoxInfo(hwnd, reinterpret_cast<COMBOBOXINFO*>(lParam));
    case CB_LIMITTEXT:
      if (!edit) return CB_ERR;
      SendMessageW(edit, EM_LIMITTEXT, wParam, 0);
      return TRUE;
    case CB_GETEDITSEL:
      if (!edit) return CB_ERR;
      return SendMessageW(edit, EM_GETSEL, wParam, lParam);
    case CB_SETEDITSEL:
      if (!edit) return CB_ERR;
      // Low word is the start and high word the end, sign-extended so -1 reaches EM_SETSEL as -1.
      SendMessageW(edit, EM_SETSEL, WPARAM(int16_t(LOWORD(lParam))), LPARAM(int16_t(HIWORD(lParam))));
      return TRUE;
    case WM_COMMAND: {
      HWND from = reinterpret_cast<HWND>(lParam);
      // Only the box's own edit is heard; commands from anything else are dropped.
      if (from != edit || !edit) return 0;
      switch (HIWORD(wParam)) {
        case EN_SETFOCUS: GotFocus(); break;
        case EN_UPDATE:
          if (!settingEditText) NotifyParent(self, CBN_EDITUPDATE);
          break;
        case EN_CHANGE:
          if (settingEditText) break;
          OnEditChange();
          if (IsWindow(self)) NotifyParent(self, CBN_EDITCHANGE);
          break;
        default: break;
      }
      return 0;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
      // The box's children ask the box; its parent answers for them.
      if (HWND parent = GetParent(hwnd)) return SendMessageW(parent, msg, wParam, lParam);
      return 0;
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
      if (HWND parent = GetParent(hwnd)) return SendMessageW(parent, msg, wParam, lParam);
      return 0;
    case WM_GETDLGCODE:
      // While the list is open a dialog passes every key to the box, so Enter and Escape close the
      // list.
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (dropped ? LRESULT(DLGC_WANTALLKEYS) : 0);
    case WM_SETFOCUS:
      // The focus goes on to the edit, and GotFocus runs when the edit's EN_SETFOCUS comes back.
      if (edit) {
        SetFocus(edit);
        return 0;
      }
      GotFocus();
      return 0;
    case WM_KILLFOCUS:
      // Focus moving to the box's own edit or list is not a loss for the box as a whole.
      if (reinterpret_cast<HWND>(wParam) != edit && reinterpret_cast<HWND>(wParam) != list) LostFocus();
      return 0;
    case WM_KEYDOWN:
      if (!OnKey(wParam, false)) return DefWindowProcW(hwnd, msg, wParam, lParam);
      return 0;
    case WM_SYSKEYDOWN:
      if (!OnKey(wParam, true)) return DefWindowProcW(hwnd, msg, wParam, lParam);
      return 0;
    case WM_CHAR: {
      // With an edit the characters are the edit's; control characters are ignored. Type-ahead
      // starts from the open list's highlight, or from the selection.
      if (edit || wParam < 0x20) return 0;
      int from = dropped ? int(SendMessageW(list, LB_GETCURSEL, 0, 0)) : curSel;
      int i = typeAhead.Next(char16_t(wParam), GetMessageTime(), from, Count(),
                             [&](int k) { return ItemText(k); });
      if (i >= 0) UserSelect(i);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // The click takes the focus first, and a focus handler may destroy the box, so its existence
      // is checked.
      if (GetFocus() != hwnd && GetFocus() != edit) SetFocus(edit ? edit : hwnd);
      if (!IsWindow(self)) return 0;
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT button = ButtonRect();
      if (Simple()) return 0;
      // With an edit only the button opens or closes the list; without one the whole field does.
      if (edit && !PtInRect(&button, p)) return 0;
      if (dropped) Cancel();
      else Drop();
      return 0;
    }
    case WM_MOUSEWHEEL:
      if (!dropped && focused) {
        // A positive wheel delta selects the previous item, as Up would, and a negative one the
        // next.
        OnKey(int16_t(HIWORD(wParam)) > 0 ? VK_UP : VK_DOWN, false);
        return 0;
      }
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_ENABLE:
      // The edit and the list are enabled and disabled with the box.
      if (edit) EnableWindow(edit, BOOL(wParam));
      EnableWindow(list, BOOL(wParam));
      Redraw();
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the whole client area itself, so nothing is erased beforehand.
      return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      PaintWith(hwnd, wParam, [&](HDC dc) { Paint(dc); });
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

// The window procedure registered for WC_COMBOBOX; its messages go to the ComboState of the
// window.
LRESULT ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return WithState<ComboState>(hwnd, msg, wParam, lParam);
}

}  // namespace

// In a simple box the chosen item is selected at once and the list stays; in a drop-down box it is
// highlighted and committed, which closes the list and notifies as Enter would.
void ComboListChosen(HWND combo, int index) {
  ComboState* s = ComboOf(combo);
  if (!s) return;
  if (s->Simple()) {
    s->UserSelect(index);
    return;
  }
  SendMessageW(s->list, LB_SETCURSEL, WPARAM(index), 0);
  s->Commit();
}

// Closes the box's open list as Escape would, reverting the selection.
void ComboListCancelled(HWND combo) {
  ComboState* s = ComboOf(combo);
  if (!s) return;
  s->Cancel();
}

void RegisterComboBoxClass() {
  // CS_DBLCLKS makes double clicks arrive as WM_LBUTTONDBLCLK, which Handle treats as a click.
  RegisterControlClass(WC_COMBOBOX, &ComboBoxProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW);
}

}  // namespace win::controls

namespace win {

BOOL GetComboBoxInfo(HWND combo, COMBOBOXINFO* info) {
  auto* s = controls::ComboOf(combo);
  // FALSE for a window that is not a live box, a null info or a cbSize other than
  // sizeof(COMBOBOXINFO).
  if (!s || !info || info->cbSize != sizeof(COMBOBOXINFO)) return FALSE;
  info->rcItem = s->ItemRect();
  info->rcButton = s->ButtonRect();
  info->stateButton = s->dropped ? DWORD(STATE_SYSTEM_PRESSED) : 0u;
  info->hwndCombo = combo;
  // The item window is the edit, or the box itself when it has none.
  info->hwndItem = s->edit ? s->edit : combo;
  info->hwndList = s->list;
  return TRUE;
}

}  // namespace win
