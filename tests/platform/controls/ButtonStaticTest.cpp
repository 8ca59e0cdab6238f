// The "Button" and "Static" classes: check states and state bits across clicks and keys,
// notifications, owner-draw and hit testing.

#include "ControlTestSupport.h"

namespace ctltest {
namespace {

// Adds nothing to ControlTest; each test uses its parent window, its log and its click helpers.
class ButtonTest : public ControlTest {};

struct ClickCase {
  DWORD type;
  // One entry per click. The number of entries is also the number of BN_CLICKED notifications
  // expected.
  std::vector<LRESULT> checksAfterClicks;  // BM_GETCHECK after each of successive clicks
};

TEST_F(ButtonTest, ClicksMoveTheCheckStateByButtonType) {
  // Only the automatic types change on a click. BS_AUTO3STATE cycles 0, 1, 2, 0, 1, passing
  // through indeterminate. An automatic radio button stays checked when clicked again.
  const ClickCase cases[] = {
      {BS_PUSHBUTTON, {0, 0}},
      {BS_CHECKBOX, {0, 0}},  // not automatic: only the parent changes it
      {BS_AUTOCHECKBOX, {1, 0, 1}},
      {BS_3STATE, {0, 0}},
      {BS_AUTO3STATE, {1, 2, 0, 1}},
      {BS_RADIOBUTTON, {0}},
      {BS_AUTORADIOBUTTON, {1, 1}},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.type);
    HWND b = Make(WC_BUTTON, u"&Choice", c.type | WS_TABSTOP, Bounds(10, 10, 120, 24));
    // Clears the entries that creation added so that the notification count covers only the
    // clicks.
    ClearLog();
    for (LRESULT expected : c.checksAfterClicks) {
      backend->VClock().Advance(1000);  // single clicks, never a double click
      ClickAt(b, 20, 12);
      EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), expected);
    }
    // Every type sends one BN_CLICKED per click, even the ones whose check state never moves.
    EXPECT_EQ(Notifications(parent, b),
              std::vector<UINT>(c.checksAfterClicks.size(), BN_CLICKED));
    // The button took the focus on the first press and shows it in its state.
    EXPECT_EQ(GetFocus(), b);
    // After the release the pushed bit must be clear and only the focus bit is left.
    EXPECT_EQ(SendMessageW(b, BM_GETSTATE, 0, 0) & (BST_FOCUS | BST_PUSHED), BST_FOCUS);
    DestroyWindow(b);
  }
}

TEST_F(ButtonTest, PushedBitFollowsTheMouseAndAClickNeedsTheReleaseInside) {
  HWND b = Make(WC_BUTTON, u"OK", BS_PUSHBUTTON, Bounds(10, 10, 80, 24));
  ClearLog();
  backend->MoveTo(At(b, 5, 5));
  backend->Press();
  wintest::Pump();
  // A press alone pushes and focuses the button but does not click it; the check at 161 confirms
  // that no click came.
  EXPECT_EQ(SendMessageW(b, BM_GETSTATE, 0, 0), BST_PUSHED | BST_FOCUS);
  backend->MoveTo(At(b, 200, 5));  // dragged off: no longer pushed
  wintest::Pump();
  EXPECT_EQ(SendMessageW(b, BM_GETSTATE, 0, 0), BST_FOCUS);
  backend->MoveTo(At(b, 6, 6));
  wintest::Pump();
  // The button still has the mouse captured, so coming back inside sets the pushed bit again
  // before any release.
  EXPECT_EQ(SendMessageW(b, BM_GETSTATE, 0, 0), BST_PUSHED | BST_FOCUS);
  backend->MoveTo(At(b, 200, 5));
  backend->Release();
  wintest::Pump();
  EXPECT_TRUE(Notifications(parent, b).empty()) << "released outside: no click";
  // A release ends the capture, even when it happens outside the button.
  EXPECT_EQ(GetCapture(), nullptr);

  // A press and a release both inside give exactly one BN_CLICKED.
  ClickAt(b, 5, 5);
  EXPECT_EQ(Notifications(parent, b), std::vector<UINT>{BN_CLICKED});
}

TEST_F(ButtonTest, SpaceClicksOnReleaseAndCheckMessagesKeepTheirRules) {
  HWND box = Make(WC_BUTTON, u"Box", BS_AUTOCHECKBOX, Bounds(10, 10, 100, 20));
  HWND two = Make(WC_BUTTON, u"Two", BS_CHECKBOX, Bounds(10, 40, 100, 20), 101);
  SetFocus(box);
  ClearLog();
  backend->KeyDown(VK_SPACE, u" ");
  wintest::Pump();
  // Space down only pushes the button. The click and the change to checked come on key up.
  EXPECT_EQ(SendMessageW(box, BM_GETSTATE, 0, 0), BST_PUSHED | BST_FOCUS);
  EXPECT_TRUE(Notifications(parent, box).empty());
  backend->KeyUp(VK_SPACE);
  wintest::Pump();
  EXPECT_EQ(SendMessageW(box, BM_GETSTATE, 0, 0), BST_CHECKED | BST_FOCUS);
  EXPECT_EQ(Notifications(parent, box), std::vector<UINT>{BN_CLICKED});

  // A two-state box takes "indeterminate" as checked; BM_SETSTATE only paints it pushed.
  SendMessageW(two, BM_SETCHECK, BST_INDETERMINATE, 0);
  EXPECT_EQ(SendMessageW(two, BM_GETCHECK, 0, 0), BST_CHECKED);
  SendMessageW(two, BM_SETSTATE, TRUE, 0);
  // BM_SETSTATE adds BST_PUSHED without touching the check bit. It is cleared again on the next
  // line so that BM_CLICK starts from a released button.
  EXPECT_EQ(SendMessageW(two, BM_GETSTATE, 0, 0), BST_CHECKED | BST_PUSHED);
  SendMessageW(two, BM_SETSTATE, FALSE, 0);

  // BM_CLICK acts like a click, but not on a disabled button.
  SendMessageW(two, BM_CLICK, 0, 0);
  EXPECT_EQ(Notifications(parent, two), std::vector<UINT>{BN_CLICKED});
  EnableWindow(two, FALSE);
  SendMessageW(two, BM_CLICK, 0, 0);
  // The count stays at one, because the disabled button ignored the second BM_CLICK.
  EXPECT_EQ(Notifications(parent, two).size(), 1u);
}

TEST_F(ButtonTest, AutoRadioButtonsUncheckTheirGroupOnlyAndCarryTheTabStop) {
  // WS_GROUP on a starts a group that b joins; c starts a group of its own, so clicking b clears
  // only a.
  HWND a = Make(WC_BUTTON, u"A", BS_AUTORADIOBUTTON | WS_GROUP, Bounds(10, 10, 80, 20), 1);
  HWND b = Make(WC_BUTTON, u"B", BS_AUTORADIOBUTTON, Bounds(10, 30, 80, 20), 2);
  HWND c = Make(WC_BUTTON, u"C", BS_AUTORADIOBUTTON | WS_GROUP, Bounds(10, 60, 80, 20), 3);
  SendMessageW(a, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageW(c, BM_SETCHECK, BST_CHECKED, 0);
  ClickAt(b, 5, 5);
  EXPECT_EQ(SendMessageW(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageW(c, BM_GETCHECK, 0, 0), BST_CHECKED) << "another group";
  // None of the three was given WS_TABSTOP at creation. The click hands the tab stop to the newly
  // checked b.
  EXPECT_FALSE(GetWindowLongPtrW(a, GWL_STYLE) & WS_TABSTOP);
  EXPECT_TRUE(GetWindowLongPtrW(b, GWL_STYLE) & WS_TABSTOP);
}

TEST_F(ButtonTest, OwnerDrawnButtonIsAskedToDrawWithItsState) {
  std::vector<DRAWITEMSTRUCT> draws;
  // Copies each WM_DRAWITEM the parent gets and answers it with TRUE. Other messages get no answer
  // from the hook.
  wintest::Answers() = [&](HWND h, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (h == parent && m == WM_DRAWITEM) {
      draws.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(l));
      return TRUE;
    }
    return std::nullopt;
  };
  HWND b = Make(WC_BUTTON, u"", BS_OWNERDRAW, Bounds(10, 10, 60, 30), 42);
  wintest::Pump();
  backend->MoveTo(At(b, 5, 5));
  backend->Press();
  wintest::Pump();
  UpdateWindow(b);
  // Expects at least one draw from creation and one after the press.
  ASSERT_GE(draws.size(), 2u);
  EXPECT_EQ(draws.front().CtlType, UINT(ODT_BUTTON));
  EXPECT_EQ(draws.front().CtlID, 42u);
  EXPECT_EQ(draws.front().hwndItem, b);
  // rcItem is in client coordinates, so it starts at 0,0 and has the button's 60x30 size.
  EXPECT_EQ(draws.front().rcItem, Bounds(0, 0, 60, 30));
  EXPECT_EQ(draws.front().itemState & (ODS_SELECTED | ODS_FOCUS), 0u);
  EXPECT_EQ(draws.back().itemState & (ODS_SELECTED | ODS_FOCUS), UINT(ODS_SELECTED | ODS_FOCUS));
  backend->Release();
  wintest::Pump();
  // An owner-drawn button reports double clicks.
  ClearLog();
  // Moves the clock on so that the double click is not joined to the earlier press.
  backend->VClock().Advance(1000);
  backend->DoubleClick(At(b, 5, 5));
  wintest::Pump();
  // An owner-drawn button reports a double click as BN_CLICKED followed by BN_DOUBLECLICKED.
  EXPECT_EQ(Notifications(parent, b), (std::vector<UINT>{BN_CLICKED, BN_DOUBLECLICKED}));
}

TEST_F(ButtonTest, GroupBoxesAndPlainStaticsLetTheMouseThrough) {
  HWND group = Make(WC_BUTTON, u"Group", BS_GROUPBOX, Bounds(10, 10, 200, 100));
  HWND label = Make(WC_STATIC, u"Label", SS_LEFT, Bounds(20, 120, 100, 20));
  HWND notify = Make(WC_STATIC, u"Link", SS_LEFT | SS_NOTIFY, Bounds(20, 150, 100, 20), 7);
  POINT p = At(group, 50, 50);
  // The group box answers HTTRANSPARENT, so the point goes through to the parent.
  EXPECT_EQ(SendMessageW(group, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), HTTRANSPARENT);
  EXPECT_EQ(WindowFromPoint(p), parent);
  // A static without SS_NOTIFY lets the mouse through in the same way.
  EXPECT_EQ(WindowFromPoint(At(label, 5, 5)), parent);
  ClearLog();
  ClickAt(notify, 5, 5);
  // SS_NOTIFY makes a static take the click and report STN_CLICKED.
  EXPECT_EQ(Notifications(parent, notify), std::vector<UINT>{STN_CLICKED});
  EXPECT_EQ(SendMessageW(group, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST_F(ButtonTest, StaticsAskTheParentForColoursAndTakeIcons) {
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  wintest::Answers() = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (h == parent && m == WM_CTLCOLORSTATIC) return LRESULT(reinterpret_cast<uintptr_t>(red));
    return std::nullopt;
  };
  HWND label = Make(WC_STATIC, u"", SS_LEFT, Bounds(10, 10, 40, 20));
  wintest::Pump();
  POINT p = At(label, 20, 10);
  // The label has no text, so the pixel at (20,10) shows only the background painted with the
  // parent's brush.
  Bgra px = backend->ScreenPixel(p.x, p.y);
  EXPECT_EQ((std::array<int, 3>{px.r, px.g, px.b}), (std::array<int, 3>{255, 0, 0}));
  // Drops the hook before the brush is deleted, so no later paint is handed a deleted brush.
  wintest::Answers() = nullptr;
  DeleteObject(red);

  HWND icon = Make(WC_STATIC, u"", SS_ICON, Bounds(60, 10, 100, 100));
  HICON question = LoadIconW(nullptr, MAKEINTRESOURCEW(IDI_QUESTION));
  ASSERT_NE(question, nullptr);
  // STM_SETICON returns the previous icon, and there was none.
  EXPECT_EQ(SendMessageW(icon, STM_SETICON, WPARAM(question), 0), 0);
  EXPECT_EQ(SendMessageW(icon, STM_GETICON, 0, 0), LRESULT(reinterpret_cast<uintptr_t>(question)));
  RECT r;
  GetClientRect(icon, &r);
  // The requested 100x100 bounds shrink to the icon's 32x32.
  EXPECT_EQ(r, Bounds(0, 0, 32, 32)) << "an icon static takes the icon's size";
}

}  // namespace
}  // namespace ctltest
