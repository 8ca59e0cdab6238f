// Menus: the menu objects and their items, popup menus and the menu loop driven by scripted
// keys and mouse, menu bars, owner-drawn items, and the system menu.

#include <set>
#include <stdexcept>

#include "WindowTestSupport.h"
#include "platform/graphics/Gdi.h"
#include "platform/windows/Menus.h"
#include "platform/windows/Metrics.h"

namespace wintest {
namespace {

// Command ids for the test menus. All are nonzero, because 0 is what a TPM_RETURNCMD loop returns
// when nothing was chosen.
enum : UINT { kNew = 101, kOpen = 102, kSave = 103, kExit = 104, kAlpha = 201, kBeta = 202 };

// "&New", "&Open...", separator, "&Save" (greyed), "&Recent" > {"&Alpha", "&Beta"}, "E&xit".
HMENU MakeFileMenu(HMENU* recent = nullptr) {
  // Item positions come out as 0 New, 1 Open, 2 separator, 3 Save, 4 Recent, 5 Exit. Many tests
  // below address items by these positions, so appending in a different order would break them.
  HMENU popup = CreatePopupMenu();
  AppendMenuW(popup, MF_STRING, kNew, u"&New\tCtrl+N");
  AppendMenuW(popup, MF_STRING, kOpen, u"&Open...\tCtrl+O");
  AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(popup, MF_STRING | MF_GRAYED, kSave, u"&Save");
  HMENU sub = CreatePopupMenu();
  AppendMenuW(sub, MF_STRING, kAlpha, u"&Alpha");
  AppendMenuW(sub, MF_STRING, kBeta, u"&Beta");
  // With MF_POPUP the id slot carries the submenu handle. The submenu then belongs to this item
  // and is destroyed along with it by DeleteMenu or DestroyMenu.
  AppendMenuW(popup, MF_POPUP, reinterpret_cast<uintptr_t>(sub), u"&Recent");
  AppendMenuW(popup, MF_STRING, kExit, u"E&xit");
  if (recent) *recent = sub;
  return popup;
}

// Walks the top-level windows and keeps the visible ones of the popup-menu class. An empty result
// means no menu is open. One entry is one open level; two means a cascade.
std::vector<HWND> MenuWindows() {
  std::vector<HWND> out;
  EnumWindows([&](HWND h, LPARAM) {
    if (GetClassLongPtrW(h, GCW_ATOM) == kPopupMenuClassAtom && IsWindowVisible(h)) out.push_back(h);
    return TRUE;
  }, 0);
  return out;
}

// The centre of an item of an open popup (or of a bar item), in screen coordinates.
POINT ItemCenter(HWND hwnd, HMENU menu, UINT pos) {
  RECT r;
  EXPECT_TRUE(GetMenuItemRect(hwnd, menu, pos, &r));
  // Integer midpoint of the item's rectangle. For example, left 200, right 291, top 153, bottom
  // 172 gives (245, 162).
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Compares only the low word of wParam. For WM_COMMAND the high word carries the notification
// code, and for WM_SYSCOMMAND the whole value is the command.
size_t CommandsOf(HWND h, UINT msg, WPARAM id) {
  size_t n = 0;
  for (const Entry& e : Log())
    if (e.hwnd == h && e.msg == msg && LOWORD(e.wParam) == id) ++n;
  return n;
}

// ---------------------------------------------------------------------------------------------
// Menu objects

TEST(MenuModelTest, HandlesAreNeverReusedAndDeadOnesAnswerNothing) {
  // Destroys a menu and then calls each API on the dead handle; every call must report failure
  // rather than act.
  HMENU a = CreatePopupMenu();
  AppendMenuW(a, MF_STRING, 1, u"One");
  ASSERT_TRUE(DestroyMenu(a));
  HMENU b = CreatePopupMenu();
  // b is made right after a was freed, yet gets a different handle.
  EXPECT_NE(a, b);
  EXPECT_FALSE(IsMenu(a));
  EXPECT_FALSE(DestroyMenu(a));
  // The failure values differ by call: -1 for the item count and UINT(-1) for a state.
  EXPECT_EQ(GetMenuItemCount(a), -1);
  EXPECT_EQ(GetMenuState(a, 1, MF_BYCOMMAND), UINT(-1));
  EXPECT_FALSE(AppendMenuW(a, MF_STRING, 2, u"Two"));
  EXPECT_EQ(GetSubMenu(a, 0), nullptr);
  MENUITEMINFOW info;
  info.fMask = MIIM_ID;
  EXPECT_FALSE(GetMenuItemInfoW(a, 0, TRUE, &info));
  EXPECT_FALSE(TrackPopupMenuEx(a, 0, 0, 0, nullptr, nullptr));
  DestroyMenu(b);
}

TEST(MenuModelTest, ItemsAreFoundByCommandInSubmenusAndByPosition) {
  HMENU recent = nullptr;
  HMENU file = MakeFileMenu(&recent);
  // The separator counts as an item, so there are six.
  EXPECT_EQ(GetMenuItemCount(file), 6);
  EXPECT_EQ(GetMenuItemID(file, 1), UINT(kOpen));
  // An item that opens a submenu has no command id and reports -1.
  EXPECT_EQ(GetMenuItemID(file, 4), UINT(-1));  // opens a submenu
  EXPECT_EQ(GetSubMenu(file, 4), recent);
  // The state of a submenu item carries its item count in the high byte.
  EXPECT_EQ(GetMenuState(file, 4, MF_BYPOSITION), UINT(MF_POPUP | (2u << 8)));
  EXPECT_EQ(GetMenuState(file, kSave, MF_BYCOMMAND), UINT(MF_GRAYED));
  EXPECT_EQ(GetMenuState(file, 2, MF_BYPOSITION), UINT(MF_SEPARATOR));
  // By command the search reaches into submenus.
  EXPECT_EQ(EnableMenuItem(file, kBeta, MF_GRAYED), UINT(MF_ENABLED));
  EXPECT_EQ(GetMenuState(recent, kBeta, MF_BYCOMMAND), UINT(MF_GRAYED));
  EXPECT_EQ(EnableMenuItem(file, kBeta, MF_ENABLED), UINT(MF_GRAYED));
  // Returns the previous check state, MF_UNCHECKED; Alpha at position 0 of Recent is now checked.
  EXPECT_EQ(CheckMenuItem(file, kAlpha, MF_CHECKED), DWORD(MF_UNCHECKED));
  EXPECT_EQ(GetMenuState(recent, 0, MF_BYPOSITION), UINT(MF_CHECKED));
  // A command found nowhere in the tree gives -1.
  EXPECT_EQ(EnableMenuItem(file, 999, MF_GRAYED), UINT(-1));

  char16_t text[6];
  // Six slots hold five characters plus the terminator, so "&Open" comes back with a count of 5.
  // With no buffer the full length is returned: "&Open..." is 8 characters, the tab makes 9, and
  // "Ctrl+O" makes 15.
  EXPECT_EQ(GetMenuStringW(file, kOpen, text, 6, MF_BYCOMMAND), 5);
  EXPECT_EQ(String(text), u"&Open");
  EXPECT_EQ(GetMenuStringW(file, kOpen, nullptr, 0, MF_BYCOMMAND), 15);

  // Inserting by command places the new item before the item holding kOpen. The new item takes
  // position 1 and Open moves to 2.
  ASSERT_TRUE(InsertMenuW(file, kOpen, MF_BYCOMMAND | MF_STRING, 105, u"Before &Open"));
  EXPECT_EQ(GetMenuItemID(file, 1), 105u);
  // Changes the id, text and state of the item in place, at the same position.
  ASSERT_TRUE(ModifyMenuW(file, 105, MF_BYCOMMAND | MF_STRING | MF_CHECKED, 106, u"Changed"));
  EXPECT_EQ(GetMenuItemID(file, 1), 106u);
  EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION), UINT(MF_CHECKED));
  // Removing the item by its new id moves Open back to position 1.
  ASSERT_TRUE(RemoveMenu(file, 106, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuItemID(file, 1), UINT(kOpen));

  // Radio items: one checked in the range, the others cleared; one default item per menu.
  ASSERT_TRUE(CheckMenuRadioItem(recent, kAlpha, kBeta, kBeta, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuState(recent, kAlpha, MF_BYCOMMAND) & MF_CHECKED, 0u);
  EXPECT_EQ(GetMenuState(recent, kBeta, MF_BYCOMMAND) & MF_CHECKED, UINT(MF_CHECKED));
  // The second call sets the item at position 5 (Exit) as the default. A menu keeps only one
  // default, so New loses its default flag.
  ASSERT_TRUE(SetMenuDefaultItem(file, kNew, FALSE));
  ASSERT_TRUE(SetMenuDefaultItem(file, 5, TRUE));
  // With FALSE the default is reported by command id, not by position.
  EXPECT_EQ(GetMenuDefaultItem(file, FALSE, 0), UINT(kExit));
  EXPECT_EQ(GetMenuState(file, kNew, MF_BYCOMMAND) & MF_DEFAULT, 0u);
  DestroyMenu(file);
}

TEST(MenuModelTest, ItemInfoRoundTripsAndReportsTextLengths) {
  HMENU menu = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  MENUITEMINFOW in;
  // Every field is set, so each one can be compared after the round trip.
  in.fMask = MIIM_STRING | MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_DATA | MIIM_SUBMENU;
  in.fType = MFT_RADIOCHECK | MFT_MENUBARBREAK;
  in.fState = MFS_CHECKED | MFS_GRAYED | MFS_DEFAULT;
  in.wID = 7;
  in.dwItemData = 0xDA7A;
  in.hSubMenu = sub;
  String caption = u"&Seven\tF7";
  in.dwTypeData = caption.data();
  ASSERT_TRUE(InsertMenuItemW(menu, 0, TRUE, &in));

  MENUITEMINFOW out;
  out.fMask = in.fMask;
  char16_t small[4];
  out.dwTypeData = small;
  // The buffer holds four characters. The copy is cut to three plus the terminator, while cch
  // reports the full caption length, 9 for "&Seven\tF7".
  out.cch = 4;
  ASSERT_TRUE(GetMenuItemInfoW(menu, 0, TRUE, &out));
  EXPECT_EQ(out.fType, in.fType);
  EXPECT_EQ(out.fState, in.fState);
  EXPECT_EQ(out.wID, 7u);
  EXPECT_EQ(out.dwItemData, 0xDA7Au);
  EXPECT_EQ(out.hSubMenu, sub);
  EXPECT_EQ(String(small), u"&Se");  // cut to the buffer
  EXPECT_EQ(out.cch, UINT(caption.size()));

  // A bad size or a submenu that would hold its own parent is refused.
  MENUITEMINFOW bad = in;
  // 12 is not the size of the structure, so the call is rejected before anything changes.
  bad.cbSize = 12;
  EXPECT_FALSE(SetMenuItemInfoW(menu, 0, TRUE, &bad));
  // menu already holds sub, so adding menu under sub would make a loop. The same goes for a menu
  // placed under itself.
  EXPECT_FALSE(AppendMenuW(sub, MF_POPUP, reinterpret_cast<uintptr_t>(menu), u"Loop"));
  EXPECT_FALSE(AppendMenuW(menu, MF_POPUP, reinterpret_cast<uintptr_t>(menu), u"Self"));
  // sub belongs to an item of menu, so it dies with menu.
  DestroyMenu(menu);
  EXPECT_FALSE(IsMenu(sub));
}

TEST(MenuModelTest, DeleteMenuDestroysTheSubmenuAndRemoveMenuKeepsIt) {
  HMENU recent = nullptr;
  HMENU file = MakeFileMenu(&recent);
  // RemoveMenu only detaches the submenu, so Recent stays a valid menu and can be inserted again.
  ASSERT_TRUE(RemoveMenu(file, 4, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(recent));
  ASSERT_TRUE(InsertMenuW(file, 4, MF_BYPOSITION | MF_POPUP, reinterpret_cast<uintptr_t>(recent), u"&Recent"));
  // DeleteMenu destroys the submenu that the item held.
  ASSERT_TRUE(DeleteMenu(file, 4, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(recent));
  HMENU other = CreatePopupMenu();
  AppendMenuW(file, MF_POPUP, reinterpret_cast<uintptr_t>(other), u"Other");
  // DestroyMenu also destroys every submenu still attached to it.
  ASSERT_TRUE(DestroyMenu(file));
  EXPECT_FALSE(IsMenu(other));
}

// ---------------------------------------------------------------------------------------------
// Popup menus and the loop

class MenuLoopTest : public WindowTest {
 protected:
  // The owner is shown and pumped before the log is cleared, so each test sees only the messages
  // its own menu causes.
  void SetUp() override {
    WindowTest::SetUp();
    owner = TopLevel(Bounds(100, 100, 400, 300));
    ShowWindow(owner, SW_SHOWNORMAL);
    Pump();
    Log().clear();
  }
  // Opens a popup and runs it to its end.
  UINT Track(HMENU menu, UINT flags = TPM_RETURNCMD, POINT at = {200, 150}) {
    // Blocks until the menu loop ends, which is why keys and scripts are queued on the backend
    // before calling it. With TPM_RETURNCMD the result is the chosen id, or 0.
    return UINT(TrackPopupMenuEx(menu, flags, at.x, at.y, owner, nullptr));
  }
  HWND owner = nullptr;
};

TEST_F(MenuLoopTest, KeyboardChoiceSendsTheLoopMessagesAndOneCommand) {
  HMENU recent = nullptr;
  HMENU file = MakeFileMenu(&recent);
  // Down to New, Open, (over the separator) Save, Enter on the greyed item does nothing,
  // Down to Recent, Right opens it on Alpha, Down to Beta, Enter.
  for (uint32_t vk : {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN})
    backend->Key(vk);
  // Flags 0 leaves out TPM_RETURNCMD. The call then only reports success, and the choice is posted
  // as WM_COMMAND instead of returned.
  ASSERT_TRUE(TrackPopupMenuEx(file, 0, 200, 150, owner, nullptr));
  std::vector<UINT> loop = MessagesOf(owner, {WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP,
                                              WM_UNINITMENUPOPUP, WM_EXITMENULOOP, WM_COMMAND});
  // Each cascade level is initialised and uninitialised once, for File and then Recent. No
  // WM_COMMAND is sent while the loop runs.
  EXPECT_EQ(loop, (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_INITMENUPOPUP,
                                     WM_UNINITMENUPOPUP, WM_UNINITMENUPOPUP, WM_EXITMENULOOP}));
  EXPECT_EQ(LastOf(owner, WM_ENTERMENULOOP)->wParam, WPARAM(TRUE));
  const Entry* cascade = LastOf(owner, WM_INITMENUPOPUP);
  EXPECT_EQ(cascade->wParam, WPARAM(recent));
  // The low word is Recent's position, 4, in its parent menu. The high word 0 says this is not the
  // system menu.
  EXPECT_EQ(cascade->lParam, MAKELPARAM(4, 0));
  // The last selection named Beta; the loop's end is announced with 0xFFFF and no menu.
  std::vector<Entry> selects;
  for (const Entry& e : Log())
    if (e.hwnd == owner && e.msg == WM_MENUSELECT) selects.push_back(e);
  // At least two selections are needed: Beta, then the closing announcement.
  ASSERT_GE(selects.size(), 2u);
  EXPECT_EQ(LOWORD(selects[selects.size() - 2].wParam), kBeta);
  EXPECT_EQ(selects[selects.size() - 2].lParam, LPARAM(recent));
  EXPECT_EQ(selects.back().wParam, MAKEWPARAM(0, 0xFFFF));
  EXPECT_EQ(selects.back().lParam, 0);
  EXPECT_TRUE(MenuWindows().empty());
  // The command is posted: it arrives once, when the caller's loop runs.
  EXPECT_EQ(CommandsOf(owner, WM_COMMAND, kBeta), 0u);
  Pump();
  Pump();
  EXPECT_EQ(CountOf(owner, WM_COMMAND), 1u);
  EXPECT_EQ(CommandsOf(owner, WM_COMMAND, kBeta), 1u);
  DestroyMenu(file);
}

TEST_F(MenuLoopTest, KeysPickTheExpectedItem) {
  struct Case {
    const char* name;
    std::vector<std::pair<uint32_t, const char16_t*>> keys;
    UINT expected;
  };
  // Each key carries its character text, or nullptr for keys that make none. Some traces: "up
  // wraps" goes from no selection to the last enabled item, Exit. "down wraps" goes End to Exit,
  // then Down back to New. "left closes the submenu" opens Recent, returns to it, then goes down
  // to Exit. A greyed item's access key chooses nothing, so Escape ends with 0.
  const Case cases[] = {
      {"escape", {{VK_ESCAPE, u"\x1B"}}, 0},
      {"access key", {{'N', u"n"}}, kNew},
      {"access key not first", {{'X', u"x"}}, kExit},
      {"end", {{VK_END, nullptr}, {VK_RETURN, u"\r"}}, kExit},
      {"up wraps", {{VK_UP, nullptr}, {VK_RETURN, u"\r"}}, kExit},
      {"down wraps", {{VK_END, nullptr}, {VK_DOWN, nullptr}, {VK_RETURN, u"\r"}}, kNew},
      {"access key into a submenu", {{'R', u"r"}, {'B', u"b"}}, kBeta},
      {"left closes the submenu", {{'R', u"r"}, {VK_LEFT, nullptr}, {VK_DOWN, nullptr}, {VK_RETURN, u"\r"}}, kExit},
      {"escape closes one level", {{'R', u"r"}, {VK_ESCAPE, u"\x1B"}, {'N', u"n"}}, kNew},
      {"greyed item by its key", {{'S', u"s"}, {VK_ESCAPE, u"\x1B"}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HMENU file = MakeFileMenu();
    // A null text becomes an empty StringView, which gives a key with no character.
    for (auto [vk, text] : c.keys) backend->Key(vk, text ? StringView(text) : StringView());
    EXPECT_EQ(Track(file), c.expected);
    // Every case, whether chosen or cancelled, must leave no menu window behind.
    EXPECT_TRUE(MenuWindows().empty());
    DestroyMenu(file);
  }
}

TEST_F(MenuLoopTest, UnknownKeysAskTheOwnerWithMenuChar) {
  HMENU file = MakeFileMenu();
  Answers() = [&](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    // "q" executes the item at position 1.
    if (h == owner && m == WM_MENUCHAR && LOWORD(w) == u'q') return MAKELONG(1, MNC_EXECUTE);
    return std::nullopt;
  };
  // No item has the access key z. The owner is asked and gives no answer, so the loop beeps. For q
  // the owner answers, which accounts for both WM_MENUCHAR messages.
  backend->Key('Z', u"z");
  backend->Key('Q', u"q");
  EXPECT_EQ(Track(file), UINT(kOpen));
  const Entry* asked = LastOf(owner, WM_MENUCHAR);
  ASSERT_NE(asked, nullptr);
  // The high word is MF_POPUP because the menu asking is a popup, and lParam names that menu.
  EXPECT_EQ(HIWORD(asked->wParam), MF_POPUP);
  EXPECT_EQ(asked->lParam, LPARAM(file));
  EXPECT_EQ(CountOf(owner, WM_MENUCHAR), 2u);
  EXPECT_EQ(backend->BeepCount(), 1);  // "z" was ignored
  DestroyMenu(file);
}

TEST_F(MenuLoopTest, PopupWindowsAreOfTheMenuClassWithAThreePixelBorder) {
  HMENU file = MakeFileMenu();
  std::vector<HWND> seenByHook;
  // Records only creations of the popup-menu class made by atom. Answering 0 lets every creation
  // proceed.
  HHOOK hook = SetWindowsHookExW(WH_CBT, HookMethod([&](int code, WPARAM w, LPARAM l) -> LRESULT {
    if (code == HCBT_CREATEWND) {
      auto* cbt = reinterpret_cast<CBT_CREATEWNDW*>(l);
      if (IS_INTRESOURCE(cbt->lpcs->lpszClass) &&
          reinterpret_cast<uintptr_t>(cbt->lpcs->lpszClass) == kPopupMenuClassAtom)
        seenByHook.push_back(reinterpret_cast<HWND>(w));
    }
    return 0;
  }), nullptr, 0);
  // The scripted step runs while the menu is open, so it can inspect the live menu window.
  backend->Script([&] {
    std::vector<HWND> windows = MenuWindows();
    ASSERT_EQ(windows.size(), 1u);
    HWND menuWindow = windows[0];
    EXPECT_EQ(GetClassName(menuWindow), u"#32768");
    EXPECT_EQ(SendMessageW(menuWindow, MN_GETHMENU, 0, 0), LRESULT(file));
    RECT wr, cr;
    GetWindowRect(menuWindow, &wr);
    GetClientRect(menuWindow, &cr);
    // The border is three pixels on each side, so the window is 3 + 3 = 6 pixels larger than its
    // client area on both axes.
    EXPECT_EQ(wr.Width() - cr.Width(), 6);
    EXPECT_EQ(wr.Height() - cr.Height(), 6);
    // The menu fits at the requested point, so its top-left corner is exactly (200, 150).
    EXPECT_EQ(wr.left, 200);
    EXPECT_EQ(wr.top, 150);
    // The popup never takes the activation from the owner.
    EXPECT_EQ(GetActiveWindow(), owner);
    MENUBARINFO mbi;
    ASSERT_TRUE(GetMenuBarInfo(menuWindow, OBJID_CLIENT, 0, &mbi));
    EXPECT_EQ(mbi.hMenu, file);
    // For OBJID_CLIENT of a menu window, rcBar is the whole window rectangle.
    EXPECT_EQ(mbi.rcBar, wr);
    backend->Key(VK_ESCAPE);
  });
  EXPECT_EQ(Track(file), 0u);
  // Exactly one menu window is created by the whole loop.
  EXPECT_EQ(seenByHook.size(), 1u);
  UnhookWindowsHookEx(hook);
  DestroyMenu(file);
}

TEST_F(MenuLoopTest, HoveringASubmenuOpensItAfterTheDelayAndAClickChooses) {
  HMENU recent = nullptr;
  HMENU file = MakeFileMenu(&recent);
  // The first step only moves the pointer over Recent; the next step checks the state before any
  // delay passes.
  backend->Script([&] { backend->MoveTo(ItemCenter(owner, file, 4)); });
  backend->Script([&] {
    // Selected at once, opened only after the delay.
    EXPECT_EQ(GetMenuState(file, 4, MF_BYPOSITION) & MF_HILITE, UINT(MF_HILITE));
    EXPECT_EQ(MenuWindows().size(), 1u);
  });
  // Lets the open delay elapse before the next step runs.
  backend->ScriptWait(500);
  backend->Script([&] {
    ASSERT_EQ(MenuWindows().size(), 2u);
    // The submenu opens beside its item: its first item level with the parent item.
    RECT item, first;
    ASSERT_TRUE(GetMenuItemRect(owner, file, 4, &item));
    ASSERT_TRUE(GetMenuItemRect(owner, recent, 0, &first));
    EXPECT_EQ(first.top, item.top);
    EXPECT_GE(first.left, item.right);
    // Beta is at position 1 of Recent, so this click is the choice that Track returns.
    backend->Click(ItemCenter(owner, recent, 1));
  });
  EXPECT_EQ(Track(file), UINT(kBeta));
  DestroyMenu(file);
}

TEST_F(MenuLoopTest, ClicksOutsideOrOnDisabledItemsChooseNothing) {
  HMENU file = MakeFileMenu();
  backend->Script([&] {
    // Neither click closes the menu, because neither item can be chosen.
    backend->Click(ItemCenter(owner, file, 3));  // greyed: the menu stays open
    backend->Click(ItemCenter(owner, file, 2));  // separator: likewise
  });
  backend->Script([&] {
    EXPECT_EQ(MenuWindows().size(), 1u);
    // (20, 20) lies outside both the owner, which starts at (100, 100), and the menu. The click
    // cancels, so Track returns 0 and no capture remains.
    backend->Click(POINT{20, 20});
  });
  EXPECT_EQ(Track(file), 0u);
  EXPECT_TRUE(MenuWindows().empty());
  EXPECT_EQ(GetCapture(), nullptr);
  DestroyMenu(file);
}

TEST_F(MenuLoopTest, RightButtonChoosesOnlyWithTpmRightButton) {
  // Both runs right-click New. The result is kNew only with TPM_RIGHTBUTTON, and 0 without it.
  for (UINT flags : {UINT(TPM_RETURNCMD), UINT(TPM_RETURNCMD | TPM_RIGHTBUTTON)}) {
    HMENU file = MakeFileMenu();
    backend->Script([&] { backend->Click(ItemCenter(owner, file, 0), MouseButton::Right); });
    EXPECT_EQ(Track(file, flags), (flags & TPM_RIGHTBUTTON) ? UINT(kNew) : 0u);
    DestroyMenu(file);
  }
}

TEST_F(MenuLoopTest, PopupsStayOnTheWorkArea) {
  // Every placement below must fall inside this 1280×760 area.
  backend->SetWorkArea(Bounds(0, 0, 1280, 760));
  struct Case {
    POINT at;
    UINT flags;
  };
  // Three cases: near the bottom-right corner with default alignment, near the top-left with right
  // and bottom alignment (which would push the menu off the top-left), and centred near the
  // bottom. Each must be moved back inside.
  for (Case c : {Case{{1275, 755}, 0u}, Case{{5, 5}, UINT(TPM_RIGHTALIGN | TPM_BOTTOMALIGN)},
                 Case{{640, 700}, UINT(TPM_CENTERALIGN)}}) {
    HMENU file = MakeFileMenu();
    RECT placed{};
    backend->Script([&] {
      GetWindowRect(MenuWindows().at(0), &placed);
      backend->Key(VK_ESCAPE);
    });
    Track(file, c.flags, c.at);
    EXPECT_GE(placed.left, 0);
    EXPECT_GE(placed.top, 0);
    EXPECT_LE(placed.right, 1280);
    EXPECT_LE(placed.bottom, 760);
    DestroyMenu(file);
  }
  // Opened towards the other side of the point when there is room there.
  HMENU file = MakeFileMenu();
  RECT placed{};
  backend->Script([&] {
    GetWindowRect(MenuWindows().at(0), &placed);
    backend->Key(VK_ESCAPE);
  });
  // At (1275, 700) there is no room to the right or below. The menu opens to the left and upward,
  // so its right edge is 1275 and its bottom is 700.
  Track(file, 0, {1275, 700});
  EXPECT_EQ(placed.right, 1275);
  EXPECT_EQ(placed.bottom, 700);
  DestroyMenu(file);
}

TEST_F(MenuLoopTest, OwnerDrawnItemsAreMeasuredAndDrawnWithTheirStates) {
  HMENU menu = CreatePopupMenu();
  // For MF_OWNERDRAW the string argument carries item data instead of text. Each item gets a
  // distinct value, checked later through itemData.
  AppendMenuW(menu, MF_OWNERDRAW, 1, reinterpret_cast<const char16_t*>(uintptr_t(0xA1)));
  AppendMenuW(menu, MF_OWNERDRAW | MF_GRAYED, 2, reinterpret_cast<const char16_t*>(uintptr_t(0xA2)));
  AppendMenuW(menu, MF_OWNERDRAW | MF_CHECKED, 3, reinterpret_cast<const char16_t*>(uintptr_t(0xA3)));
  // Makes item 1 the default, so its draw state includes ODS_DEFAULT.
  SetMenuDefaultItem(menu, 1, FALSE);
  std::vector<MEASUREITEMSTRUCT> measured;
  std::vector<DRAWITEMSTRUCT> drawn;
  std::vector<HWND> drawnIn;
  Answers() = [&](HWND h, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (h != owner) return std::nullopt;
    if (m == WM_MEASUREITEM) {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
      measured.push_back(*mis);
      mis->itemWidth = 90;
      mis->itemHeight = 24;
      return TRUE;
    }
    if (m == WM_DRAWITEM) {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(l);
      drawn.push_back(*dis);
      // Records which window's DC each draw came in, so the test can tell the item was painted in
      // the menu window.
      drawnIn.push_back(WindowFromDC(dis->hDC));
      return TRUE;
    }
    return std::nullopt;
  };
  HWND menuWindow = nullptr;
  backend->Script([&] {
    menuWindow = MenuWindows().at(0);
    // Discards the first paint, so that `drawn` ends with the redraw caused by the Down key.
    drawn.clear();
    drawnIn.clear();
    backend->Key(VK_DOWN);
  });
  backend->Script([&] { backend->Key(VK_ESCAPE); });
  EXPECT_EQ(Track(menu), 0u);

  // Each item is measured once, in order, with its id and item data.
  ASSERT_EQ(measured.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(measured[i].CtlType, UINT(ODT_MENU));
    EXPECT_EQ(measured[i].itemID, UINT(i + 1));
    EXPECT_EQ(measured[i].itemData, uintptr_t(0xA1 + i));
  }
  // Down selects the first item: it is drawn again, selected, in the menu window's DC.
  ASSERT_FALSE(drawn.empty());
  const DRAWITEMSTRUCT& sel = drawn.back();
  EXPECT_EQ(sel.itemID, 1u);
  EXPECT_EQ(sel.itemState, UINT(ODS_SELECTED | ODS_DEFAULT));
  // For menu items, hwndItem carries the menu handle rather than a window.
  EXPECT_EQ(sel.hwndItem, reinterpret_cast<HWND>(menu));
  EXPECT_EQ(sel.rcItem.Width(), 90);
  EXPECT_EQ(sel.rcItem.Height(), 24);
  EXPECT_EQ(drawnIn.back(), menuWindow);
  DestroyMenu(menu);

  // The states of a first paint, item by item.
  HMENU again = CreatePopupMenu();
  AppendMenuW(again, MF_OWNERDRAW | MF_GRAYED, 2, nullptr);
  AppendMenuW(again, MF_OWNERDRAW | MF_CHECKED, 3, nullptr);
  AppendMenuW(again, MF_OWNERDRAW | MF_DISABLED, 4, nullptr);
  drawn.clear();
  backend->Script([&] { backend->Key(VK_ESCAPE); });
  Track(again);
  std::map<UINT, UINT> states;
  // Keeps the last state drawn for each id; an id never drawn would read as 0.
  for (const DRAWITEMSTRUCT& d : drawn) states[d.itemID] = d.itemState;
  EXPECT_EQ(states[2], UINT(ODS_GRAYED));
  EXPECT_EQ(states[3], UINT(ODS_CHECKED));
  EXPECT_EQ(states[4], UINT(ODS_DISABLED));
  DestroyMenu(again);
}

TEST_F(MenuLoopTest, TheLoopPumpsTimersAndPostedMessagesAndEndMenuEndsIt) {
  HMENU file = MakeFileMenu();
  bool nested = true;
  Answers() = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (h == owner && m == WM_APP) {
      // Only one menu loop at a time.
      nested = TrackPopupMenuEx(file, TPM_RETURNCMD, 0, 0, owner, nullptr) != 0;
      // The timer must fire inside the menu loop. Its handler ends the menu, which is how Track
      // returns 0.
      SetTimer(owner, 5, 100, nullptr);
      return 0;
    }
    if (h == owner && m == WM_TIMER) {
      KillTimer(owner, 5);
      EndMenu();
      return 0;
    }
    return std::nullopt;
  };
  // Posting WM_APP from inside the loop shows that posted messages are dispatched while the menu
  // is open.
  backend->Script([&] { PostMessageW(owner, WM_APP, 0, 0); });
  EXPECT_EQ(Track(file), 0u);
  EXPECT_FALSE(nested);
  EXPECT_EQ(CountOf(owner, WM_TIMER), 1u);
  // While waiting for input, the loop sends WM_ENTERIDLE with MSGF_MENU.
  EXPECT_GT(CountOf(owner, WM_ENTERIDLE), 0u);
  EXPECT_EQ(LastOf(owner, WM_ENTERIDLE)->wParam, WPARAM(MSGF_MENU));
  EXPECT_TRUE(MenuWindows().empty());
  // With no menu open, EndMenu reports failure.
  EXPECT_FALSE(EndMenu());
  DestroyMenu(file);
}

TEST_F(MenuLoopTest, AnErrorInAHandlerClosesTheMenuBeforeItPasses) {
  HMENU recent = nullptr;
  HMENU file = MakeFileMenu(&recent);
  Answers() = [&](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    // Throws only once Recent's popup is being opened, which the queued r causes.
    if (h == owner && m == WM_INITMENUPOPUP && w == WPARAM(recent)) throw std::runtime_error("handler");
    return std::nullopt;
  };
  backend->Key('R', u"r");
  // The exception leaves Track, but only after the menu window is gone, capture is released and
  // WM_EXITMENULOOP has been sent once.
  EXPECT_THROW(Track(file), std::runtime_error);
  EXPECT_TRUE(MenuWindows().empty());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(CountOf(owner, WM_EXITMENULOOP), 1u);
  // The next menu runs as usual.
  Answers() = nullptr;
  backend->Key('N', u"n");
  EXPECT_EQ(Track(file), UINT(kNew));
  DestroyMenu(file);
}

TEST_F(MenuLoopTest, NoNotifySendsNothingButStillPostsTheCommand) {
  HMENU file = MakeFileMenu();
  backend->Key('N', u"n");
  // TPM_NONOTIFY without TPM_RETURNCMD: the call reports success and nothing is sent during the
  // loop.
  ASSERT_TRUE(TrackPopupMenuEx(file, TPM_NONOTIFY, 200, 150, owner, nullptr));
  EXPECT_TRUE(MessagesOf(owner, {WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_MENUSELECT,
                                 WM_UNINITMENUPOPUP, WM_EXITMENULOOP, WM_ENTERIDLE}).empty());
  Pump();
  EXPECT_EQ(CommandsOf(owner, WM_COMMAND, kNew), 1u);
  DestroyMenu(file);
}

// ---------------------------------------------------------------------------------------------
// Menu bars

class MenuBarTest : public MenuLoopTest {
 protected:
  // The bar holds File at position 0, Edit at 1, and Go at 2, a plain command with id 401. It is
  // only attached to the owner by the tests themselves through SetMenu. MakeFileMenu fills the
  // `recent` member.
  void SetUp() override {
    MenuLoopTest::SetUp();
    bar = CreateMenu();
    file = MakeFileMenu(&recent);
    edit = CreatePopupMenu();
    AppendMenuW(edit, MF_STRING, 301, u"&Undo\tCtrl+Z");
    AppendMenuW(edit, MF_STRING, 302, u"Cu&t\tCtrl+X");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<uintptr_t>(file), u"&File");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<uintptr_t>(edit), u"&Edit");
    AppendMenuW(bar, MF_STRING, 401, u"&Go");
  }
  HMENU bar = nullptr, file = nullptr, recent = nullptr, edit = nullptr;
};

TEST_F(MenuBarTest, TheBarTakesRowsOfTheFrameAndWrapsWhenNarrow) {
  RECT before;
  GetClientRect(owner, &before);
  POINT origin{0, 0};
  ClientToScreen(owner, &origin);
  ASSERT_TRUE(SetMenu(owner, bar));
  EXPECT_EQ(GetMenu(owner), bar);
  POINT moved{0, 0};
  ClientToScreen(owner, &moved);
  // Attaching the bar moves the client area down by one menu row, SM_CYMENU.
  EXPECT_EQ(moved.y - origin.y, GetSystemMetrics(SM_CYMENU));
  MENUBARINFO mbi;
  ASSERT_TRUE(GetMenuBarInfo(owner, OBJID_MENU, 0, &mbi));
  EXPECT_EQ(mbi.hMenu, bar);
  // Index 0 means the whole bar, which ends exactly where the client area begins.
  EXPECT_EQ(mbi.rcBar.bottom, moved.y);
  EXPECT_EQ(mbi.rcBar.Height(), GetSystemMetrics(SM_CYMENU));
  // Here index 2 names the second item, which GetMenuItemRect calls position 1.
  ASSERT_TRUE(GetMenuBarInfo(owner, OBJID_MENU, 2, &mbi));
  RECT second;
  ASSERT_TRUE(GetMenuItemRect(owner, bar, 1, &second));
  EXPECT_EQ(mbi.rcBar, second);
  // The point lies two pixels inside the second item, so the position returned is 1.
  EXPECT_EQ(MenuItemFromPoint(owner, bar, POINT{second.left + 2, second.top + 2}), 1);

  // Too narrow for one row: the items wrap and the frame gives the bar more rows.
  for (const char16_t* more : {u"&Tools", u"&Window", u"&Help", u"&Options"})
    AppendMenuW(bar, MF_STRING, 0, more);
  // At 90 pixels wide the seven items cannot fit on one row. The rows are counted as the distinct
  // tops of the items.
  SetWindowPos(owner, nullptr, 0, 0, 90, 200, SWP_NOMOVE | SWP_NOZORDER);
  POINT narrow{0, 0};
  ClientToScreen(owner, &narrow);
  std::set<LONG> tops;
  for (UINT i = 0; i < 7; ++i) {
    RECT r;
    ASSERT_TRUE(GetMenuItemRect(owner, bar, i, &r));
    tops.insert(r.top);
  }
  int rows = int(tops.size());
  EXPECT_GE(rows, 2);
  // Rows share one border line: n rows take n × (SM_CYMENU − 1) + 1. For example, with SM_CYMENU
  // 20 and 2 rows the client moves down 2 × 19 + 1 = 39 pixels.
  EXPECT_EQ(narrow.y - origin.y, rows * (GetSystemMetrics(SM_CYMENU) - 1) + 1);
  // Removing the bar gives the rows back; the menu is not destroyed.
  ASSERT_TRUE(SetMenu(owner, nullptr));
  POINT none{0, 0};
  ClientToScreen(owner, &none);
  EXPECT_EQ(none.y, origin.y);
  EXPECT_TRUE(IsMenu(bar));
  DestroyMenu(bar);
}

TEST_F(MenuBarTest, ClickingTheBarOpensThePopupBelowAndACommandArrivesOnce) {
  SetMenu(owner, bar);
  Pump();
  Log().clear();
  POINT fileItem = ItemCenter(owner, bar, 0);
  // The click starts the bar's menu loop, and the scripted steps below run inside it.
  backend->Click(fileItem);
  backend->Script([&] {
    ASSERT_EQ(MenuWindows().size(), 1u);
    RECT item, popup;
    GetMenuItemRect(owner, bar, 0, &item);
    GetWindowRect(MenuWindows()[0], &popup);
    EXPECT_EQ(popup.left, item.left);
    // A bar popup opens directly below its item, aligned with the item's left edge.
    EXPECT_EQ(popup.top, item.bottom);
    MENUBARINFO mbi;
    // Index 1 is File. Both the bar and the item report focus, and hwndMenu is the open popup
    // window.
    ASSERT_TRUE(GetMenuBarInfo(owner, OBJID_MENU, 1, &mbi));
    EXPECT_TRUE(mbi.fBarFocused);
    EXPECT_TRUE(mbi.fFocused);
    EXPECT_EQ(mbi.hwndMenu, MenuWindows()[0]);
    // Across the bar to Edit: its popup replaces File's.
    backend->MoveTo(ItemCenter(owner, bar, 1));
  });
  backend->Script([&] {
    ASSERT_EQ(MenuWindows().size(), 1u);
    EXPECT_EQ(SendMessageW(MenuWindows()[0], MN_GETHMENU, 0, 0), LRESULT(edit));
    // Cut is at position 1 of Edit, so the command posted is 302.
    backend->Click(ItemCenter(owner, edit, 1));
  });
  Pump();
  Pump();
  EXPECT_EQ(CommandsOf(owner, WM_COMMAND, 302), 1u);
  EXPECT_EQ(CountOf(owner, WM_COMMAND), 1u);
  // FALSE marks a loop entered through the bar, not through TrackPopupMenu.
  EXPECT_EQ(LastOf(owner, WM_ENTERMENULOOP)->wParam, WPARAM(FALSE));
  EXPECT_EQ(LastOf(owner, WM_INITMENU)->wParam, WPARAM(bar));
  std::vector<WPARAM> opened;
  for (const Entry& e : Log())
    if (e.hwnd == owner && e.msg == WM_INITMENUPOPUP) opened.push_back(e.wParam);
  // The popups were initialised in the order they were opened: File, then Edit.
  EXPECT_EQ(opened, (std::vector<WPARAM>{WPARAM(file), WPARAM(edit)}));
  EXPECT_TRUE(MenuWindows().empty());
  // Once the loop ends, no bar item is left highlighted.
  EXPECT_EQ(GetMenuState(bar, 1, MF_BYPOSITION) & MF_HILITE, 0u);
}

TEST_F(MenuBarTest, AltF10AndAccessKeysDriveTheBar) {
  SetMenu(owner, bar);
  Pump();
  struct Case {
    const char* name;
    std::function<void()> keys;
    UINT command;
  };
  const Case cases[] = {
      {"alt, right, down, enter",
       [&] {
         // Alt alone selects File on the bar. Right moves to Edit, Down opens it on Undo, and
         // Return chooses 301.
         backend->Key(VK_MENU);
         backend->Key(VK_RIGHT);
         backend->Key(VK_DOWN);
         backend->Key(VK_RETURN, u"\r");
       },
       301},
      {"f10, enter on a bar command",
       [&] {
         // F10 also selects File. Two Rights reach Go, a bar item with no popup, so Return chooses
         // 401 directly.
         backend->Key(VK_F10);
         backend->Key(VK_RIGHT);
         backend->Key(VK_RIGHT);
         backend->Key(VK_RETURN, u"\r");
       },
       401},
      {"alt+f, then o",
       [&] {
         // Alt+F opens File's popup, and the plain o is Open's access key.
         backend->KeyDown(VK_MENU);
         backend->Key('F', u"f");
         backend->KeyUp(VK_MENU);
         backend->Key('O', u"o");
       },
       kOpen},
      {"alt+e, left to file's popup, r, a",
       [&] {
         // Alt+E opens Edit. Left moves across the bar to File's popup, r opens Recent, and a
         // chooses Alpha.
         backend->KeyDown(VK_MENU);
         backend->Key('E', u"e");
         backend->KeyUp(VK_MENU);
         backend->Key(VK_LEFT);
         backend->Key('R', u"r");
         backend->Key('A', u"a");
       },
       kAlpha},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log().clear();
    c.keys();
    Pump();
    Pump();
    EXPECT_EQ(CountOf(owner, WM_COMMAND), 1u);
    EXPECT_EQ(CommandsOf(owner, WM_COMMAND, c.command), 1u);
    EXPECT_TRUE(MenuWindows().empty());
  }
  // Escape from a popup returns to the bar; Escape again leaves it.
  Log().clear();
  backend->KeyDown(VK_MENU);
  backend->Key('F', u"f");
  backend->KeyUp(VK_MENU);
  // Escape closes File's popup but keeps the bar active, with File still highlighted.
  backend->Key(VK_ESCAPE);
  backend->Script([&] {
    EXPECT_TRUE(MenuWindows().empty());
    EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION) & MF_HILITE, UINT(MF_HILITE));
    backend->Key(VK_ESCAPE);
  });
  Pump();
  EXPECT_EQ(CountOf(owner, WM_EXITMENULOOP), 1u);
  EXPECT_EQ(CountOf(owner, WM_COMMAND), 0u);
}

TEST_F(MenuBarTest, AWindowsMenusDieWithIt) {
  SetMenu(owner, bar);
  // Asking for the system menu makes the window's own copy, which must then die with the window.
  HMENU sys = GetSystemMenu(owner, FALSE);
  DestroyWindow(owner);
  // The bar and the File menu it holds are both destroyed with the owner.
  EXPECT_FALSE(IsMenu(bar));
  EXPECT_FALSE(IsMenu(file));
  EXPECT_FALSE(IsMenu(sys));
  // A menu given at creation is the window's bar.
  HMENU given = CreateMenu();
  AppendMenuW(given, MF_STRING, 1, u"&One");
  // For a top-level window the menu argument is its bar, so the bar is destroyed along with w.
  HWND w = CreateWindowExW(0, kRecClass, u"w", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, given,
                           nullptr, nullptr);
  EXPECT_EQ(GetMenu(w), given);
  DestroyWindow(w);
  EXPECT_FALSE(IsMenu(given));
}

// ---------------------------------------------------------------------------------------------
// The system menu

TEST_F(MenuLoopTest, TheSystemMenuHasTheUsualItemsEnabledByTheWindowState) {
  // WS_OVERLAPPEDWINDOW gives the window a system menu.
  HWND w = TopLevel(Bounds(50, 50, 300, 200), WS_OVERLAPPEDWINDOW);
  ShowWindow(w, SW_SHOWNORMAL);
  HMENU sys = GetSystemMenu(w, FALSE);
  ASSERT_NE(sys, nullptr);
  // Repeated calls with FALSE return the same copy.
  EXPECT_EQ(GetSystemMenu(w, FALSE), sys);
  EXPECT_NE(GetSystemMenu(owner, FALSE), sys);  // each window its own copy
  // Seven entries in menu order; the separator at position 5 has id 0 and no text.
  const std::pair<UINT, const char16_t*> items[] = {
      {SC_RESTORE, u"&Restore"}, {SC_MOVE, u"&Move"}, {SC_SIZE, u"&Size"}, {SC_MINIMIZE, u"Mi&nimise"},
      {SC_MAXIMIZE, u"Ma&ximise"}, {0, nullptr}, {SC_CLOSE, u"Close\tAlt+F4"}};
  ASSERT_EQ(GetMenuItemCount(sys), 7);
  for (UINT i = 0; i < 7; ++i) {
    if (!items[i].second) {
      EXPECT_EQ(GetMenuState(sys, i, MF_BYPOSITION), UINT(MF_SEPARATOR));
      continue;
    }
    char16_t text[32];
    GetMenuStringW(sys, i, text, 32, MF_BYPOSITION);
    EXPECT_EQ(String(text), items[i].second);
    EXPECT_EQ(GetMenuItemID(sys, int(i)), items[i].first);
  }
  auto grayed = [&](UINT cmd) { return (GetMenuState(sys, cmd, MF_BYCOMMAND) & MF_GRAYED) != 0; };
  struct Case {
    int show;
    bool restore, move, size, minimize, maximize;
  };
  // Normal and restored windows grey only Restore. A minimised window greys Size and Minimise. A
  // maximised one greys Move, Size and Maximise. Close is never greyed in any state.
  for (Case c : {Case{SW_SHOWNORMAL, true, false, false, false, false},
                 Case{SW_MINIMIZE, false, false, true, true, false},
                 Case{SW_RESTORE, true, false, false, false, false},
                 Case{SW_MAXIMIZE, false, true, true, false, true}}) {
    SCOPED_TRACE(c.show);
    ShowWindow(w, c.show);
    EXPECT_EQ(grayed(SC_RESTORE), c.restore);
    EXPECT_EQ(grayed(SC_MOVE), c.move);
    EXPECT_EQ(grayed(SC_SIZE), c.size);
    EXPECT_EQ(grayed(SC_MINIMIZE), c.minimize);
    EXPECT_EQ(grayed(SC_MAXIMIZE), c.maximize);
    EXPECT_FALSE(grayed(SC_CLOSE));
  }
  // Still there once a frame painter takes WS_SYSMENU away; revert drops the copy.
  SetWindowLongW(w, GWL_STYLE, GetWindowLongW(w, GWL_STYLE) & ~LONG(WS_SYSMENU));
  EXPECT_EQ(GetSystemMenu(w, FALSE), sys);
  // Greys Close only to show that the copy made after the revert does not keep it.
  EnableMenuItem(sys, SC_CLOSE, MF_GRAYED);
  EXPECT_EQ(GetSystemMenu(w, TRUE), nullptr);
  EXPECT_FALSE(IsMenu(sys));
  // A new copy is built from scratch, so Close is enabled again.
  HMENU fresh = GetSystemMenu(w, FALSE);
  EXPECT_EQ(GetMenuState(fresh, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED, 0u);
  DestroyWindow(w);
}

TEST_F(MenuLoopTest, AltSpaceOpensTheSystemMenuAndItsChoiceIsASystemCommand) {
  // The owner is remade with WS_OVERLAPPEDWINDOW so it has a caption and a system menu for
  // Alt+Space to open.
  DestroyWindow(owner);
  owner = TopLevel(Bounds(100, 100, 400, 300), WS_OVERLAPPEDWINDOW);
  ShowWindow(owner, SW_SHOWNORMAL);
  Pump();
  Log().clear();
  backend->KeyDown(VK_MENU);
  backend->Key(VK_SPACE, u" ");
  backend->KeyUp(VK_MENU);
  backend->Script([&] {
    ASSERT_EQ(MenuWindows().size(), 1u);
    EXPECT_EQ(SendMessageW(MenuWindows()[0], MN_GETHMENU, 0, 0), LRESULT(GetSystemMenu(owner, FALSE)));
    // Below the system-menu box at the caption's left.
    RECT popup, client;
    GetWindowRect(MenuWindows()[0], &popup);
    GetWindowRect(owner, &client);
    // Both positions are measured from the window rectangle: frame width to the left, and frame
    // plus caption height from the top.
    EXPECT_EQ(popup.left, client.left + GetSystemMetrics(SM_CXFRAME));
    EXPECT_EQ(popup.top, client.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION));
    backend->Key('X', u"x");  // Maximise
  });
  Pump();
  Pump();
  const Entry* cmd = LastOf(owner, WM_SYSCOMMAND);
  ASSERT_NE(cmd, nullptr);
  // A system-menu choice arrives as WM_SYSCOMMAND, here SC_MAXIMIZE, and is carried out: the
  // window ends up maximised.
  EXPECT_EQ(cmd->wParam, WPARAM(SC_MAXIMIZE));
  EXPECT_TRUE(IsZoomed(owner));
  const Entry* init = LastOf(owner, WM_INITMENUPOPUP);
  ASSERT_NE(init, nullptr);
  EXPECT_EQ(HIWORD(init->lParam), 1);  // the system menu
  EXPECT_EQ(CountOf(owner, WM_COMMAND), 0u);
}

TEST_F(MenuLoopTest, ThePlainLookShowsTheSelectionBorderAndSubmenu) {
  HMENU recent = nullptr;
  HMENU file = MakeFileMenu(&recent);
  Bitmap shot;
  // Reads one pixel of the latest screenshot as a COLORREF, so it can be compared with
  // GetSysColor.
  auto screen = [&](POINT p) {
    Bgra c = shot.Pixel32(p.x, p.y);
    return RGB(c.r, c.g, c.b);
  };
  backend->Script([&] {
    // The access key r opens Recent with Alpha selected.
    backend->Key('R', u"r");  // opens Recent on Alpha
  });
  backend->Script([&] {
    ASSERT_EQ(MenuWindows().size(), 2u);
    shot = backend->Screenshot();
    RECT outer, item;
    GetWindowRect(MenuWindows()[1], &outer);
    ASSERT_TRUE(GetMenuItemRect(owner, recent, 0, &item));
    // The selected item is filled with the highlight colour, the next one is not.
    EXPECT_EQ(screen(POINT{item.left + 2, item.top + 1}), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(screen(POINT{item.left + 2, item.bottom + 1}), GetSysColor(COLOR_MENU));
    // Its 3-pixel frame: a raised edge, then a ring of the menu colour.
    EXPECT_EQ(screen(POINT{outer.left, outer.top + 5}), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(screen(POINT{outer.right - 1, outer.top + 5}), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(screen(POINT{outer.left + 2, outer.top + 5}), GetSysColor(COLOR_MENU));
    // The parent's Recent item stays selected while its submenu shows, with its text drawn.
    RECT parentItem;
    ASSERT_TRUE(GetMenuItemRect(owner, file, 4, &parentItem));
    // Counts pixels in Recent's item that are drawn in the highlight text colour. More than 20
    // shows the caption is painted in selected colours while the submenu is open.
    int textPixels = 0;
    for (int x = parentItem.left; x < parentItem.right; ++x)
      for (int y = parentItem.top; y < parentItem.bottom; ++y)
        textPixels += screen(POINT{x, y}) == GetSysColor(COLOR_HIGHLIGHTTEXT);
    EXPECT_GT(textPixels, 20);
    // The first Escape closes Recent and the second closes File, so Track returns 0.
    backend->Key(VK_ESCAPE);
    backend->Key(VK_ESCAPE);
  });
  EXPECT_EQ(Track(file), 0u);
  DestroyMenu(file);
}

TEST_F(MenuLoopTest, ContextMenuKeysAskForAContextMenuAtNoPoint) {
  // The context-menu key and Shift+F10 each send WM_CONTEXTMENU with lParam −1, meaning no point.
  // Shift+F10 must not also act as the menu bar's F10.
  backend->Key(VK_APPS);
  Pump();
  const Entry* asked = LastOf(owner, WM_CONTEXTMENU);
  ASSERT_NE(asked, nullptr);
  EXPECT_EQ(asked->lParam, LPARAM(-1));
  Log().clear();
  backend->KeyDown(VK_SHIFT);
  backend->Key(VK_F10);
  backend->KeyUp(VK_SHIFT);
  Pump();
  ASSERT_NE(LastOf(owner, WM_CONTEXTMENU), nullptr);
  EXPECT_EQ(LastOf(owner, WM_CONTEXTMENU)->lParam, LPARAM(-1));
  EXPECT_EQ(LastOf(owner, WM_SYSCOMMAND), nullptr);  // not the menu bar's F10
}

}  // namespace
}  // namespace wintest
