// The "ListBox" class: its messages, keyboard navigation, type-ahead, mouse selection and
// owner-drawn items.

#include "ControlTestSupport.h"

namespace ctltest {
namespace {

// Fixture adding two helpers to ControlTest: one builds a list box child holding the given items,
// and one reads an item's text back.
class ListBoxTest : public ControlTest {
 protected:
  // Creates a child list box at (10, 10), 150 wide, with control id 100 and a client edge. It then
  // appends each item with LB_ADDSTRING in the order given, so a sorted style reorders the items
  // as they arrive.
  HWND MakeList(DWORD style, std::initializer_list<const char16_t*> items, int height = 100) {
    HWND list = Make(WC_LISTBOX, u"", style, Bounds(10, 10, 150, height), 100, WS_EX_CLIENTEDGE);
    for (const char16_t* item : items) SendMessageW(list, LB_ADDSTRING, 0, LPARAM(item));
    return list;
  }
  String Text(HWND list, int i) {
    // The length is queried first so the string has room for exactly the characters LB_GETTEXT
    // copies in.
    String s(size_t(SendMessageW(list, LB_GETTEXTLEN, WPARAM(i), 0)), u'\0');
    SendMessageW(list, LB_GETTEXT, WPARAM(i), LPARAM(s.data()));
    return s;
  }
};

TEST_F(ListBoxTest, ItemMessagesKeepOrderSelectionAndData) {
  // LBS_SORT orders the items without regard to case, so "Apple" comes before "banana" and "pear"
  // even though it was added second.
  HWND list = MakeList(LBS_SORT | LBS_HASSTRINGS, {u"pear", u"Apple", u"banana"});
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(Text(list, 0), u"Apple");
  EXPECT_EQ(Text(list, 1), u"banana");
  EXPECT_EQ(Text(list, 2), u"pear");
  // LB_ADDSTRING returns the sorted index of the new item: "cherry" lands between "banana" and
  // "pear", at 2.
  EXPECT_EQ(SendMessageW(list, LB_ADDSTRING, 0, LPARAM(u"cherry")), 2);

  // This selects "cherry". Inserting "first" at 0 ignores the sort order and pushes "cherry" and
  // its selection to index 3.
  EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 2, 0), 2);
  // Inserting above the selection moves it with its item; deleting the selected item clears it.
  EXPECT_EQ(SendMessageW(list, LB_INSERTSTRING, 0, LPARAM(u"first")), 0);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 3);
  // Index 99 is past the count of 5, so the insert fails. An index of -1 appends at the end (index
  // 5), again without sorting.
  EXPECT_EQ(SendMessageW(list, LB_INSERTSTRING, 99, LPARAM(u"x")), LB_ERR);
  EXPECT_EQ(SendMessageW(list, LB_INSERTSTRING, WPARAM(-1), LPARAM(u"last")), 5);
  // The delete returns the remaining count, 6 → 5. Index 3 is "cherry", the selected item, which
  // is why the selection is cleared.
  EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 3, 0), 5);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 9, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 9, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(list, LB_GETTEXTLEN, 9, 0), LB_ERR);

  // Searches: a prefix without regard to case, starting after the given item and wrapping.
  // Items now: first, Apple, banana, pear, last.
  EXPECT_EQ(SendMessageW(list, LB_FINDSTRING, WPARAM(-1), LPARAM(u"BAN")), 2);
  // The search starts after 3 ("pear"). "last" does not start with "a", so it wraps to 0
  // ("first"), which fails, then 1 ("Apple").
  EXPECT_EQ(SendMessageW(list, LB_FINDSTRING, 3, LPARAM(u"a")), 1) << "wraps to the start";
  // An exact search also ignores case but needs the whole string, so "pea" finds nothing.
  EXPECT_EQ(SendMessageW(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(u"PEAR")), 3);
  EXPECT_EQ(SendMessageW(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(u"pea")), LB_ERR);
  // LB_SELECTSTRING searches like LB_FINDSTRING and also selects. Only "last" starts with "la".
  EXPECT_EQ(SendMessageW(list, LB_SELECTSTRING, WPARAM(-1), LPARAM(u"la")), 4);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 4);

  // Setting item data returns 0 on success. Index 7 is beyond the five items, so reading it gives
  // LB_ERR.
  EXPECT_EQ(SendMessageW(list, LB_SETITEMDATA, 1, 0x1234), 0);
  EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 1, 0), 0x1234);
  EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 7, 0), LB_ERR);

  // A reset removes the items and the selection together.
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(ListBoxTest, GeometryTopIndexAndScrollBar) {
  // LBS_NOINTEGRALHEIGHT keeps the full height even if it cuts through a row, so the number of
  // whole visible rows is the client height divided by the item height.
  HWND list = MakeList(WS_VSCROLL | LBS_NOINTEGRALHEIGHT, {});
  for (int i = 0; i < 30; ++i) {
    String s = u"item " + IntToStr(i);
    SendMessageW(list, LB_ADDSTRING, 0, LPARAM(s.c_str()));
  }
  int h = int(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(h, 8);
  RECT r;
  EXPECT_EQ(SendMessageW(list, LB_GETITEMRECT, 2, LPARAM(&r)), 1);
  RECT client;
  GetClientRect(list, &client);
  // Rows stack from y = 0 across the full client width. With h = 16, item 2 spans {0, 32, right,
  // 48}.
  EXPECT_EQ(r, (RECT{0, 2 * h, client.right, 3 * h}));
  int visible = client.Height() / h;

  EXPECT_EQ(SendMessageW(list, LB_SETTOPINDEX, 5, 0), 0);
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 5);
  // Asking for 29 is clamped so the last page stays full. For example, 96 client pixels and h = 16
  // give 6 visible rows and a top index of 24.
  SendMessageW(list, LB_SETTOPINDEX, 29, 0);
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 30 - visible) << "the last page stays full";
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  // The scroll bar counts in items: a range of 0..29, a page of the visible rows, and a position
  // equal to the top index.
  ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &si));
  EXPECT_EQ(si.nMax, 29);
  EXPECT_EQ(si.nPage, UINT(visible));
  EXPECT_EQ(si.nPos, 30 - visible);

  // Selecting an item scrolls it into view.
  SendMessageW(list, LB_SETCURSEL, 0, 0);
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0);
  // The low word holds the item index and the high word is 0 while the point lies inside an item.
  // y = h + 1 falls in row 1.
  EXPECT_EQ(SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, h + 1)), MAKELPARAM(1, 0));

  // The wheel scrolls three lines a notch.
  SetFocus(list);
  // The pointer must be over the list for the wheel to reach it. One notch down (a negative delta)
  // moves the top index from 0 to 3.
  backend->MoveTo(At(list, 5, 5));
  backend->Wheel(-WHEEL_DELTA);
  wintest::Pump();
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 3);
}

TEST_F(ListBoxTest, KeyboardNavigationAndTypeAhead) {
  // LBS_NOTIFY makes user-driven changes send LBN_SELCHANGE. ClearLog drops earlier notifications
  // so that only the steps below are counted.
  HWND list = MakeList(LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                       {u"alpha", u"beta", u"bravo", u"charlie", u"delta", u"echo"});
  SetFocus(list);
  ClearLog();
  struct Step {
    UINT vk;
    const char16_t* text;
    int expected;
    bool pauseBefore = false;  // longer than the type-ahead's second
  };
  const Step steps[] = {
      {VK_DOWN, nullptr, 0},  // nothing selected yet: the first arrow selects the caret item
      {VK_DOWN, nullptr, 1}, {VK_END, nullptr, 5}, {VK_UP, nullptr, 4}, {VK_HOME, nullptr, 0},
      {VK_UP, nullptr, 0},   // stays at the top, no change
      {'C', u"c", 3},        // type-ahead
      {'B', u"b", 1, true},  // after a pause: a new first letter
      {'B', u"b", 2},        // the same letter again steps on
      {'R', u"r", 2},        // "bbr" is no longer a repeat: "bbr" matches nothing, stay
  };
  // Counts the steps whose expected selection differs from the one before; last starts at -1 so
  // the first step counts. The sequence 0,1,5,4,0,0,3,1,2,2 gives 8.
  size_t changes = 0;
  int last = -1;
  for (const Step& s : steps) {
    // Virtual time, not the wall clock, ends the type-ahead prefix, so 1500 ms is enough to start
    // a new one.
    if (s.pauseBefore) backend->VClock().Advance(1500);
    Key(s.vk, s.text ? StringView(s.text) : StringView());
    // The failure message shows the key as a character to identify the step.
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), s.expected) << char(s.vk);
    if (s.expected != last) ++changes;
    last = s.expected;
  }
  EXPECT_EQ(Notifications(parent, list).size(), changes)
      << "LBN_SELCHANGE for each change made by the user, none without a change";

  // After a pause the prefix starts again.
  backend->VClock().Advance(1500);
  // After the pause, the prefix "br" matches only "bravo", at index 2, whatever item "b" alone
  // reached first.
  Type(u"br");
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);

  // Programmatic changes do not notify.
  ClearLog();
  SendMessageW(list, LB_SETCURSEL, 5, 0);
  EXPECT_TRUE(Notifications(parent, list).empty());
}

TEST_F(ListBoxTest, MouseSelectsAndDoubleClickNotifies) {
  HWND list = MakeList(LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, {u"one", u"two", u"three"});
  // The item height is used to aim clicks: h + h/2 is the middle of row 1.
  int h = int(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
  ClearLog();
  // The click focuses the list, which gives LBN_SETFOCUS before that click's LBN_SELCHANGE.
  ClickAt(list, 10, h + h / 2);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(GetFocus(), list);
  // The double click lands in row 2. Its first press changes the selection (a second
  // LBN_SELCHANGE) and its second press adds LBN_DBLCLK.
  backend->DoubleClick(At(list, 10, 2 * h + 2));
  wintest::Pump();
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(Notifications(parent, list),
            (std::vector<UINT>{LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCHANGE, LBN_DBLCLK}));
}

TEST_F(ListBoxTest, OwnerDrawnVariableItemsAreMeasuredAndDrawnWithTheirState) {
  std::vector<MEASUREITEMSTRUCT> measured;
  std::vector<DRAWITEMSTRUCT> drawn;
  // The hook answers the parent's owner-draw messages. Heights of 10 + 5 × itemID give 10, 15 and
  // 20, and every request and draw is recorded for checking.
  wintest::Answers() = [&](HWND h, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (h != parent) return std::nullopt;
    if (m == WM_MEASUREITEM) {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
      mis->itemHeight = 10 + 5 * mis->itemID;
      measured.push_back(*mis);
      return TRUE;
    }
    if (m == WM_DRAWITEM) {
      drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(l));
      return TRUE;
    }
    return std::nullopt;
  };
  HWND list = MakeList(LBS_OWNERDRAWVARIABLE | LBS_NOINTEGRALHEIGHT, {});
  // Without LBS_HASSTRINGS the lParam is kept as item data. LBS_OWNERDRAWVARIABLE measures each
  // item as it is added, so three adds give three measurements.
  for (uintptr_t data : {11u, 22u, 33u}) SendMessageW(list, LB_ADDSTRING, 0, LPARAM(data));
  ASSERT_EQ(measured.size(), 3u);
  EXPECT_EQ(measured[2].itemData, 33u);
  EXPECT_EQ(measured[2].CtlType, UINT(ODT_LISTBOX));
  RECT r;
  SendMessageW(list, LB_GETITEMRECT, 2, LPARAM(&r));
  // Item 2 starts below items 0 and 1: 10 + 15 = 25. Its own height is 20.
  EXPECT_EQ(r.top, 10 + 15);
  EXPECT_EQ(r.Height(), 20);
  // Without LBS_HASSTRINGS the "text" is the item data.
  EXPECT_EQ(SendMessageW(list, LB_FINDSTRING, WPARAM(-1), LPARAM(22)), 1);

  SendMessageW(list, LB_SETCURSEL, 1, 0);
  // The record is cleared so that only the draws from the repaint below are checked.
  drawn.clear();
  InvalidateRect(list, nullptr, TRUE);
  wintest::Pump();
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[1].itemID, 1u);
  EXPECT_EQ(drawn[1].itemData, 22u);
  // Only the selected item, 1, is drawn with ODS_SELECTED.
  EXPECT_EQ(drawn[1].itemState & ODS_SELECTED, UINT(ODS_SELECTED));
  EXPECT_EQ(drawn[0].itemState & ODS_SELECTED, 0u);
}

}  // namespace
}  // namespace ctltest
