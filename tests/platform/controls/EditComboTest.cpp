// The "Edit" and "ComboBox" classes: editing, selection, clipboard and undo; the combo box's
// selection and text through the keyboard and a drop-down driven by the mouse.

#include "ControlTestSupport.h"
#include "platform/windows/Clipboard.h"
#include "platform/windows/Menus.h"

namespace ctltest {
namespace {

class EditTest : public ControlTest {
 protected:
  // Gives the edit a sunken edge, focuses it and pumps, so the focus messages are handled before a
  // test clears the log.
  HWND MakeEdit(DWORD style = ES_AUTOHSCROLL, const char16_t* text = u"") {
    HWND e = Make(WC_EDIT, text, style, Bounds(10, 10, 200, 22), 100, WS_EX_CLIENTEDGE);
    SetFocus(e);
    wintest::Pump();
    return e;
  }
  // EM_GETSEL fills the start and the end through the two pointers.
  std::pair<DWORD, DWORD> Sel(HWND e) {
    DWORD a = 0, b = 0;
    SendMessageW(e, EM_GETSEL, WPARAM(&a), LPARAM(&b));
    return {a, b};
  }
  // Control is held around a single key for shortcuts such as Ctrl+C.
  void Ctrl(UINT vk) {
    backend->KeyDown(VK_CONTROL);
    backend->Key(vk);
    backend->KeyUp(VK_CONTROL);
    wintest::Pump();
  }
  // Shift stays down through all the presses so the selection keeps growing.
  void Shifted(UINT vk, int times = 1) {
    backend->KeyDown(VK_SHIFT);
    for (int i = 0; i < times; ++i) backend->Key(vk);
    backend->KeyUp(VK_SHIFT);
    wintest::Pump();
  }
};

TEST_F(EditTest, TypingSelectionClipboardAndUndo) {
  HWND e = MakeEdit();
  ClearLog();
  Type(u"hello world");
  EXPECT_EQ(GetWindowText(e), u"hello world");
  // After 11 characters the caret is at 11 and nothing is selected.
  EXPECT_EQ(Sel(e), (std::pair<DWORD, DWORD>{11, 11}));
  EXPECT_TRUE(SendMessageW(e, EM_GETMODIFY, 0, 0));
  // Every typed character is one change, announced by EN_UPDATE then EN_CHANGE.
  std::vector<UINT> n = Notifications(parent, e);
  // 11 characters times 2 notifications each gives 22.
  ASSERT_EQ(n.size(), 22u);
  EXPECT_EQ(n[0], UINT(EN_UPDATE));
  EXPECT_EQ(n[1], UINT(EN_CHANGE));

  Shifted(VK_LEFT, 5);
  // Five Shift+Left from 11 leave the caret at 6. The lower end comes first, so {6,11} selects
  // "world".
  EXPECT_EQ(Sel(e), (std::pair<DWORD, DWORD>{6, 11}));
  Ctrl('C');
  Key(VK_END);
  Type(u" ");
  // Pastes the copied "world" after the appended space.
  Ctrl('V');
  EXPECT_EQ(GetWindowText(e), u"hello world world");
  // One-step undo takes back the paste, a second undo redoes it.
  Ctrl('Z');
  EXPECT_EQ(GetWindowText(e), u"hello world ");
  SendMessageW(e, EM_UNDO, 0, 0);
  EXPECT_EQ(GetWindowText(e), u"hello world world");

  Key(VK_HOME);
  backend->KeyDown(VK_CONTROL);
  backend->KeyDown(VK_SHIFT);
  // Ctrl+Shift+Right from the start selects up to the next word, which includes the space after
  // the first word.
  backend->Key(VK_RIGHT);
  backend->KeyUp(VK_SHIFT);
  backend->KeyUp(VK_CONTROL);
  wintest::Pump();
  EXPECT_EQ(Sel(e), (std::pair<DWORD, DWORD>{0, 6})) << "a word and the blank after it";
  Ctrl('X');
  EXPECT_EQ(GetWindowText(e), u"world world");
  Key(VK_DELETE);
  // Delete at position 0 removes the 'w'. The backspace that follows, also at 0, has nothing to
  // remove, which leaves 10 characters.
  Type(u"\b");
  EXPECT_EQ(GetWindowText(e), u"orld world");
  Ctrl('A');
  EXPECT_EQ(Sel(e), (std::pair<DWORD, DWORD>{0, 10}));
  OpenClipboard(nullptr);
  HGLOBAL block = static_cast<HGLOBAL>(GetClipboardData(CF_UNICODETEXT));
  // The clipboard holds the last cut, "hello ", which replaced the "world" copied earlier.
  EXPECT_EQ(String(static_cast<const char16_t*>(GlobalLock(block))), u"hello ");
  GlobalUnlock(block);
  CloseClipboard();
}

TEST_F(EditTest, MessagesSetSelectionReplaceAndLimit) {
  HWND e = MakeEdit(ES_AUTOHSCROLL, u"abcdef");
  SendMessageW(e, EM_SETSEL, 4, 1);  // the caret stays where the selection was asked to end
  // EM_GETSEL returns the lower end in the low word, so asking for 4 to 1 gives 1 to 4, which
  // selects "bcd".
  EXPECT_EQ(SendMessageW(e, EM_GETSEL, 0, 0), LRESULT(MAKELONG(1, 4)));
  // "bcd" becomes "XY", giving "aXYef". TRUE makes the change undoable, which is why EM_CANUNDO is
  // true.
  SendMessageW(e, EM_REPLACESEL, TRUE, LPARAM(u"XY"));
  EXPECT_EQ(GetWindowText(e), u"aXYef");
  EXPECT_TRUE(SendMessageW(e, EM_CANUNDO, 0, 0));
  SendMessageW(e, EM_SETSEL, 0, -1);
  // An end of -1 means the end of the text, which is 5 here.
  EXPECT_EQ(SendMessageW(e, EM_GETSEL, 0, 0), LRESULT(MAKELONG(0, 5)));
  SendMessageW(e, EM_SETSEL, WPARAM(-1), 0);
  EXPECT_EQ(SendMessageW(e, EM_GETSEL, 0, 0), LRESULT(MAKELONG(5, 5))) << "-1 drops the selection";

  // The text is 5 long and the caret is at 5, so "12" fills it to 7. The "3" is refused with
  // EN_MAXTEXT.
  SendMessageW(e, EM_LIMITTEXT, 7, 0);
  ClearLog();
  Type(u"123");
  EXPECT_EQ(GetWindowText(e), u"aXYef12");
  EXPECT_EQ(Notifications(parent, e).back(), UINT(EN_MAXTEXT));
  EXPECT_EQ(SendMessageW(e, EM_GETLIMITTEXT, 0, 0), 7);

  // Setting the text clears the modified flag and the undo step and still tells the parent.
  ClearLog();
  SetWindowTextW(e, u"new");
  EXPECT_FALSE(SendMessageW(e, EM_GETMODIFY, 0, 0));
  EXPECT_FALSE(SendMessageW(e, EM_CANUNDO, 0, 0));
  EXPECT_EQ(Notifications(parent, e), (std::vector<UINT>{EN_UPDATE, EN_CHANGE}));
  // An edit asks the dialog manager for characters and arrows, and for its selection to be set on
  // tabbing.
  EXPECT_EQ(SendMessageW(e, WM_GETDLGCODE, 0, 0), DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
}

struct FilterCase {
  DWORD style;
  const char16_t* typed;
  const char16_t* expected;
};

TEST_F(EditTest, StylesFilterWhatIsTyped) {
  // ES_NUMBER drops every non-digit, the minus sign included. ES_UPPERCASE also converts é. A
  // read-only field keeps its text "fixed".
  const FilterCase cases[] = {
      {ES_AUTOHSCROLL | ES_NUMBER, u"1a2-3", u"123"},
      {ES_AUTOHSCROLL | ES_UPPERCASE, u"MiXed é", u"MIXED É"},
      {ES_AUTOHSCROLL | ES_LOWERCASE, u"MiXed", u"mixed"},
      {ES_AUTOHSCROLL | ES_READONLY, u"abc", u"fixed"},
  };
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(StringToUtf8(c.typed));
    // Only the read-only case starts with text, so there is something to show it keeps.
    HWND e = MakeEdit(c.style, (c.style & ES_READONLY) ? u"fixed" : u"");
    Type(c.typed);
    EXPECT_EQ(GetWindowText(e), String(c.expected));
    DestroyWindow(e);
  }
  // A password field shows stars and keeps its text off the clipboard.
  HWND secret = MakeEdit(ES_AUTOHSCROLL | ES_PASSWORD);
  Type(u"pw");
  EXPECT_EQ(SendMessageW(secret, EM_GETPASSWORDCHAR, 0, 0), u'*');
  // Sets the clipboard to "before" first, so a copy that went through would show up.
  backend->SetClipboard(ClipboardData{String(u"before"), std::nullopt});
  SendMessageW(secret, EM_SETSEL, 0, -1);
  SendMessageW(secret, WM_COPY, 0, 0);
  EXPECT_EQ(backend->GetClipboard().text, String(u"before"));
  // Without ES_AUTOHSCROLL the text stops at the field's width.
  HWND narrow = Make(WC_EDIT, u"", 0, Bounds(10, 60, 40, 22), 101);
  SetFocus(narrow);
  Type(u"wwwwwwwwwwwwwwwwwwww");
  EXPECT_LT(GetWindowTextLengthW(narrow), 20);
  EXPECT_GT(GetWindowTextLengthW(narrow), 0);
}

TEST_F(EditTest, MouseSelectsAndDoubleClickTakesAWord) {
  HWND e = MakeEdit(ES_AUTOHSCROLL, u"one two three");
  LRESULT pos = SendMessageW(e, EM_POSFROMCHAR, 5, 0);
  // The x position is the low word, read as a signed 16-bit value.
  int x = int(int16_t(LOWORD(pos)));
  backend->VClock().Advance(1000);
  // In "one two three", character 5 is inside "two" at 4 to 6. The double click selects {4,7},
  // without the blank after it.
  backend->DoubleClick(At(e, x + 1, 8));
  wintest::Pump();
  EXPECT_EQ(Sel(e), (std::pair<DWORD, DWORD>{4, 7}));
  // Moves the clock on so that this press is not taken as part of the earlier double click.
  backend->VClock().Advance(1000);
  int x0 = int(int16_t(LOWORD(SendMessageW(e, EM_POSFROMCHAR, 0, 0))));
  int x8 = int(int16_t(LOWORD(SendMessageW(e, EM_POSFROMCHAR, 8, 0))));
  backend->MoveTo(At(e, x0, 8));
  backend->Press();
  backend->MoveTo(At(e, x8, 8));
  backend->Release();
  wintest::Pump();
  // Dragging from character 0 to character 8 selects "one two ".
  EXPECT_EQ(Sel(e), (std::pair<DWORD, DWORD>{0, 8}));
  // The low word of EM_CHARFROMPOS is the character index under the point.
  EXPECT_EQ(SendMessageW(e, EM_CHARFROMPOS, 0, MAKELPARAM(x8, 5)) & 0xFFFF, 8);
}

class ComboTest : public ControlTest {
 protected:
  // The 200-pixel height is kept for the list, not the field. Items keep the order they are added
  // in, as the index checks below rely on.
  HWND MakeCombo(DWORD style, std::initializer_list<const char16_t*> items) {
    HWND c = Make(WC_COMBOBOX, u"", style | WS_VSCROLL, Bounds(10, 10, 150, 200));
    for (const char16_t* item : items) SendMessageW(c, CB_ADDSTRING, 0, LPARAM(item));
    return c;
  }
  HWND ListOf(HWND combo) {
    COMBOBOXINFO info;
    EXPECT_TRUE(GetComboBoxInfo(combo, &info));
    return info.hwndList;
  }
  HWND EditOf(HWND combo) {
    COMBOBOXINFO info;
    GetComboBoxInfo(combo, &info);
    // A drop-down list reports the combo itself as its item; this returns nullptr for that case so
    // callers can tell there is no edit.
    return info.hwndItem == combo ? nullptr : info.hwndItem;
  }
  // Alt stays down around Down, which opens the list.
  void AltDown() {
    backend->KeyDown(VK_MENU);
    backend->Key(VK_DOWN);
    backend->KeyUp(VK_MENU);
    wintest::Pump();
  }
  LRESULT Cur(HWND c) { return SendMessageW(c, CB_GETCURSEL, 0, 0); }
};

TEST_F(ComboTest, DropDownListKeepsTheFieldHeightAndAnswersItsMessages) {
  HWND c = MakeCombo(CBS_DROPDOWNLIST, {u"Times", u"Arial", u"Courier"});
  RECT r;
  GetWindowRect(c, &r);
  EXPECT_LT(r.Height(), 40) << "the box is as high as its field";
  EXPECT_EQ(SendMessageW(c, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(Cur(c), CB_ERR);
  EXPECT_EQ(SendMessageW(c, CB_SETCURSEL, 1, 0), 1);
  EXPECT_EQ(GetWindowText(c), u"Arial");
  // An index out of range returns CB_ERR and also clears the selection and the text.
  EXPECT_EQ(SendMessageW(c, CB_SETCURSEL, 7, 0), CB_ERR);
  EXPECT_EQ(Cur(c), CB_ERR);
  EXPECT_EQ(GetWindowText(c), u"");
  // A start of -1 searches from the top. "cou" matches the prefix of Courier, at index 2, without
  // regard to case.
  EXPECT_EQ(SendMessageW(c, CB_SELECTSTRING, WPARAM(-1), LPARAM(u"cou")), 2);
  // The exact match also ignores case, so "times" finds Times at index 0.
  EXPECT_EQ(SendMessageW(c, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(u"times")), 0);
  char16_t buffer[16];
  // Returns the copied length, 5.
  EXPECT_EQ(SendMessageW(c, CB_GETLBTEXT, 0, LPARAM(buffer)), 5);
  EXPECT_EQ(String(buffer), u"Times");
  // Inserting and deleting above the selection keeps the selected item selected.
  SendMessageW(c, CB_INSERTSTRING, 0, LPARAM(u"Symbol"));
  EXPECT_EQ(Cur(c), 3);
  SendMessageW(c, CB_DELETESTRING, 0, 0);
  EXPECT_EQ(Cur(c), 2);
  SendMessageW(c, CB_DELETESTRING, 2, 0);
  EXPECT_EQ(Cur(c), CB_ERR);
  EXPECT_EQ(SendMessageW(c, CB_SETDROPPEDWIDTH, 300, 0), 300);
  COMBOBOXINFO info;
  ASSERT_TRUE(GetComboBoxInfo(c, &info));
  EXPECT_EQ(info.hwndItem, c) << "a drop-down list has no edit child";
  EXPECT_EQ(GetClassName(info.hwndList), u"ComboLBox");
  EXPECT_FALSE(IsRectEmpty(&info.rcButton));
}

TEST_F(ComboTest, KeyboardChangesTheSelectionAndOpensTheList) {
  HWND c = MakeCombo(CBS_DROPDOWNLIST, {u"Arial", u"Courier", u"Georgia", u"Gill", u"Times"});
  ClearLog();
  SetFocus(c);
  Key(VK_DOWN);
  // Down with nothing selected selects the first item.
  EXPECT_EQ(Cur(c), 0);
  Key(VK_END);
  EXPECT_EQ(Cur(c), 4);
  Type(u"g");
  // From Times at 4, the search for g wraps to Georgia at 2. A second g goes on to Gill at 3.
  EXPECT_EQ(Cur(c), 2);
  Type(u"g");
  EXPECT_EQ(Cur(c), 3) << "the same letter steps to the next match";
  // SetFocus gives CBN_SETFOCUS, then each of the four keys gives one CBN_SELCHANGE.
  EXPECT_EQ(Notifications(parent, c),
            (std::vector<UINT>{CBN_SETFOCUS, CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE}));

  // Alt+Down opens, arrows move, Enter takes the item and closes.
  ClearLog();
  AltDown();
  EXPECT_TRUE(SendMessageW(c, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_TRUE(IsWindowVisible(ListOf(c)));
  // Up from Gill goes to Georgia, and the field text follows while the list is open.
  Key(VK_UP);
  EXPECT_EQ(GetWindowText(c), u"Georgia");
  Key(VK_RETURN);
  EXPECT_FALSE(SendMessageW(c, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_FALSE(IsWindowVisible(ListOf(c)));
  EXPECT_EQ(Cur(c), 2);
  EXPECT_EQ(Notifications(parent, c),
            (std::vector<UINT>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));

  // F4 opens; Escape closes and puts the selection back.
  Key(VK_F4);
  Key(VK_DOWN);
  // F4 opens the list and Down moves to Gill at 3. The parent has not yet accepted this choice.
  EXPECT_EQ(Cur(c), 3);
  ClearLog();
  Key(VK_ESCAPE);
  EXPECT_FALSE(SendMessageW(c, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(Cur(c), 2);
  // Escape puts back Georgia at 2 and reports that restore as a CBN_SELCHANGE after the close.
  EXPECT_EQ(Notifications(parent, c), (std::vector<UINT>{CBN_SELENDCANCEL, CBN_CLOSEUP, CBN_SELCHANGE}));

  // A handler that moves the focus after a choice made by keys (as a toolbar's colour box does)
  // closes the list, and the choice stands.
  HWND other = Make(WC_BUTTON, u"Other", BS_PUSHBUTTON, Bounds(200, 10, 80, 24));
  Key(VK_F4);
  Key(VK_DOWN);
  EXPECT_EQ(Cur(c), 3);
  ClearLog();
  SetFocus(other);
  wintest::Pump();
  EXPECT_FALSE(SendMessageW(c, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(Cur(c), 3);
  // The focus loss closes the list and keeps Gill. No CBN_SELCHANGE is sent because nothing was
  // put back.
  EXPECT_EQ(Notifications(parent, c), (std::vector<UINT>{CBN_SELENDCANCEL, CBN_CLOSEUP, CBN_KILLFOCUS}));
}

TEST_F(ComboTest, MouseDropDownChoosesAnItemAndAClickOutsideCloses) {
  HWND c = MakeCombo(CBS_DROPDOWNLIST, {u"one", u"two", u"three", u"four"});
  COMBOBOXINFO info;
  GetComboBoxInfo(c, &info);
  // The middle of the drop button across, 3 pixels below its top, in the combo's client
  // coordinates.
  POINT button = At(c, (info.rcButton.left + info.rcButton.right) / 2, info.rcButton.top + 3);
  backend->Click(button);
  wintest::Pump();
  HWND list = ListOf(c);
  ASSERT_TRUE(IsWindowVisible(list));
  RECT box, dropped;
  GetWindowRect(c, &box);
  GetWindowRect(list, &dropped);
  EXPECT_EQ(dropped.top, box.bottom) << "the list opens right below the box";
  EXPECT_EQ(dropped.left, box.left);
  EXPECT_EQ(GetAncestor(list, GA_ROOT), list) << "a popup of its own";

  // Hovering highlights, a click on an item takes it.
  RECT item;
  // Item 2's rectangle in list client coordinates; the point is at its vertical middle.
  SendMessageW(list, LB_GETITEMRECT, 2, LPARAM(&item));
  POINT third = At(list, 10, (item.top + item.bottom) / 2);
  backend->MoveTo(third);
  wintest::Pump();
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(Cur(c), CB_ERR) << "hovering does not select yet";
  ClearLog();
  // Moves the clock on so that the click is not joined to the one that opened the list.
  backend->VClock().Advance(1000);
  backend->Click(third);
  wintest::Pump();
  EXPECT_FALSE(IsWindowVisible(list));
  EXPECT_EQ(Cur(c), 2);
  EXPECT_EQ(GetWindowText(c), u"three");
  // With the mouse, CBN_SELCHANGE comes after the close, while keys send it as the selection
  // moves.
  EXPECT_EQ(Notifications(parent, c), (std::vector<UINT>{CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));

  // A click outside closes without changing the selection.
  backend->VClock().Advance(1000);
  backend->Click(button);
  wintest::Pump();
  ASSERT_TRUE(IsWindowVisible(list));
  backend->VClock().Advance(1000);
  // A point on the parent well away from the box and from its list.
  backend->Click(At(parent, 380, 250));
  wintest::Pump();
  EXPECT_FALSE(IsWindowVisible(list));
  EXPECT_EQ(Cur(c), 2);
  // Closing the list also releases the mouse capture.
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ComboTest, DropDownEditCompletesTypedTextAndFollowsSelection) {
  HWND c = MakeCombo(CBS_DROPDOWN | CBS_AUTOHSCROLL, {u"Helvetica", u"Garamond", u"Georgia"});
  HWND edit = EditOf(c);
  ASSERT_NE(edit, nullptr);
  SetFocus(c);
  wintest::Pump();
  EXPECT_EQ(GetFocus(), edit) << "the box hands the focus to its edit field";
  ClearLog();
  Type(u"ge");
  // The first item that starts with "ge" is Georgia. The typed case is kept and "orgia" is added
  // as a selection from 2 to 7.
  EXPECT_EQ(GetWindowText(c), u"georgia") << "the typed letters stay as typed, the rest completes";
  DWORD a = 0, b = 0;
  SendMessageW(edit, EM_GETSEL, WPARAM(&a), LPARAM(&b));
  EXPECT_EQ(a, 2u);
  EXPECT_EQ(b, 7u);
  EXPECT_EQ(Cur(c), 2);
  // Deleting the completed part does not complete again.
  Key(VK_DELETE);
  EXPECT_EQ(GetWindowText(c), u"ge");
  std::vector<UINT> n = Notifications(parent, c);
  EXPECT_NE(std::find(n.begin(), n.end(), UINT(CBN_EDITCHANGE)), n.end());
  // The arrows move through the items and put their text into the field.
  Key(VK_DOWN);
  EXPECT_EQ(Cur(c), 2) << "already at the last item";
  EXPECT_EQ(GetWindowText(c), u"Georgia");
  Key(VK_UP);
  EXPECT_EQ(Cur(c), 1);
  EXPECT_EQ(GetWindowText(c), u"Garamond");
  // Text that exactly equals an item selects that item.
  SetWindowTextW(c, u"Garamond");
  EXPECT_EQ(Cur(c), 1) << "text equal to an item selects it";
}

TEST_F(ComboTest, OwnerDrawnFieldIsDrawnAsTheSelectionField) {
  std::vector<DRAWITEMSTRUCT> drawn;
  std::vector<MEASUREITEMSTRUCT> measured;
  wintest::Answers() = [&](HWND h, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (h != parent) return std::nullopt;
    if (m == WM_DRAWITEM) drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(l));
    if (m == WM_MEASUREITEM) {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
      // Answers a height of 20 for every measure request and records each one; the first request
      // is for the field.
      mis->itemHeight = 20;
      measured.push_back(*mis);
    }
    return (m == WM_DRAWITEM || m == WM_MEASUREITEM) ? std::optional<LRESULT>(TRUE) : std::nullopt;
  };
  HWND c = MakeCombo(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, {u"a", u"b"});
  ASSERT_FALSE(measured.empty());
  EXPECT_EQ(measured[0].itemID, UINT(-1)) << "the field is measured as item -1";
  EXPECT_EQ(measured[0].CtlType, UINT(ODT_COMBOBOX));
  // Item -1 is the field, and its height is the 20 that was answered.
  EXPECT_EQ(SendMessageW(c, CB_GETITEMHEIGHT, WPARAM(-1), 0), 20);
  SendMessageW(c, CB_SETCURSEL, 1, 0);
  SetFocus(c);
  drawn.clear();
  // The pump lets the painting caused by the focus happen. The last draw is of the field showing
  // item 1, with the combo edit, selected and focus states.
  wintest::Pump();
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.back().itemID, 1u);
  EXPECT_EQ(drawn.back().hwndItem, c);
  EXPECT_EQ(drawn.back().itemState & (ODS_COMBOBOXEDIT | ODS_SELECTED | ODS_FOCUS),
            UINT(ODS_COMBOBOXEDIT | ODS_SELECTED | ODS_FOCUS));
}

}  // namespace
}  // namespace ctltest

namespace ctltest {
namespace {

// The items of the popup menu showing now, with whether each is enabled ("-" for a separator).
std::vector<std::pair<String, bool>> ShownMenu() {
  // Takes the last visible popup-menu window found, gets its menu through MN_GETHMENU, and reads
  // each item by position. Text is cut at 31 characters. A separator is shown as "-", and an item
  // counts as enabled unless it is MF_GRAYED.
  std::vector<std::pair<String, bool>> out;
  HWND window = nullptr;
  EnumWindows([&](HWND h, LPARAM) {
    if (GetClassLongPtrW(h, GCW_ATOM) == kPopupMenuClassAtom && IsWindowVisible(h)) window = h;
    return TRUE;
  }, 0);
  // Returns an empty list when no menu is showing.
  HMENU menu = window ? reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0)) : nullptr;
  for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
    char16_t text[32] = {};
    GetMenuStringW(menu, UINT(i), text, 32, MF_BYPOSITION);
    const UINT state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
    out.emplace_back(state & MF_SEPARATOR ? String(u"-") : String(text), !(state & MF_GRAYED));
  }
  return out;
}

TEST_F(EditTest, TheContextMenuOffersTheCommandsTheFieldAllows) {
  HWND e = MakeEdit(ES_AUTOHSCROLL, u"hello world");
  SendMessageW(e, EM_SETSEL, 0, 5);
  // Empties the clipboard so that Paste is greyed.
  OpenClipboard(nullptr);
  EmptyClipboard();
  CloseClipboard();
  std::vector<std::pair<String, bool>> seen;
  // These steps run while the menu opened by the right click is up. They record the items, then
  // choose Cut by its access key.
  backend->Script([&] {
    seen = ShownMenu();
    backend->Key('T', u"t");  // Cut
  });
  backend->Click(At(e, 20, 10), MouseButton::Right);
  wintest::Pump();
  // Undo is greyed because nothing has changed, and Paste because the clipboard is empty. Cut,
  // Copy and Delete are enabled because 0 to 5 is selected.
  const std::vector<std::pair<String, bool>> expected = {
      {u"&Undo", false}, {u"-", true},       {u"Cu&t", true},  {u"&Copy", true},
      {u"&Paste", false}, {u"&Delete", true}, {u"-", true},     {u"Select &All", true}};
  EXPECT_EQ(seen, expected);
  // Cut removed "hello" and left the space.
  EXPECT_EQ(GetWindowText(e), u" world");

  // From the keyboard, on a read-only field: cutting is not offered, copying is.
  SendMessageW(e, EM_SETREADONLY, TRUE, 0);
  SendMessageW(e, EM_SETSEL, 0, -1);
  backend->Script([&] {
    seen = ShownMenu();
    backend->Key('T', u"t");  // greyed: nothing
    backend->Key('C', u"c");
  });
  // The Apps key opens the same menu from the keyboard.
  backend->Key(VK_APPS);
  wintest::Pump();
  ASSERT_EQ(seen.size(), 8u);
  EXPECT_FALSE(seen[2].second) << "Cut";
  EXPECT_TRUE(seen[3].second) << "Copy";
  EXPECT_FALSE(seen[7].second) << "Select All with everything selected";
  EXPECT_EQ(GetWindowText(e), u" world");
  OpenClipboard(nullptr);
  HGLOBAL block = static_cast<HGLOBAL>(GetClipboardData(CF_UNICODETEXT));
  // The greyed Cut did nothing, and Copy still works on a read-only field, so the clipboard now
  // holds " world".
  EXPECT_EQ(String(static_cast<const char16_t*>(GlobalLock(block))), u" world");
  GlobalUnlock(block);
  CloseClipboard();
}

}  // namespace
}  // namespace ctltest
