// The "ToolbarWindow32" class: layout, presses and check groups, drop-downs, hot tracking,
// deleting, and the order of the custom-draw stages.

#include "ControlTestSupport.h"
#include "platform/controls/ToolBar.h"

namespace ctltest {
namespace {

// What a notification said, copied while it was being sent.
struct Heard {
  // code is filled for every recorded WM_NOTIFY. The other fields are filled only for the codes
  // noted beside them.
  UINT code = 0;
  DWORD stage = 0;      // NM_CUSTOMDRAW
  DWORD_PTR item = 0;   // NM_CUSTOMDRAW, NM_CLICK: the command
  UINT state = 0;       // NM_CUSTOMDRAW: CDIS_*
  int command = 0;      // TBN_*: iItem, TBN_HOTITEMCHANGE: idNew
  RECT rect;            // TBN_DROPDOWN: rcButton
};

// SetUp hooks the parent so that every WM_NOTIFY is recorded as a Heard in heard_. The hook
// returns whatever `answer` gives for it, or 0 when `answer` is empty, so a test steers the bar by
// setting `answer`.
class ToolBarTest : public ControlTest {
 protected:
  void SetUp() override {
    // The base SetUp runs first so that parent and the Answers hook exist before the hook is
    // replaced.
    ControlTest::SetUp();
    Answers() = [this](HWND h, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
      if (h != parent || m != WM_NOTIFY) return std::nullopt;
      const auto* hdr = reinterpret_cast<const NMHDR*>(l);
      Heard heard;
      heard.code = hdr->code;
      if (hdr->code == NM_CUSTOMDRAW) {
        const auto* cd = reinterpret_cast<const NMCUSTOMDRAW*>(l);
        heard.stage = cd->dwDrawStage;
        heard.item = cd->dwItemSpec;
        heard.state = cd->uItemState;
      } else if (hdr->code == NM_CLICK) {
        heard.item = reinterpret_cast<const NMMOUSE*>(l)->dwItemSpec;
      } else if (hdr->code == TBN_DROPDOWN || hdr->code == TBN_DELETINGBUTTON) {
        const auto* nm = reinterpret_cast<const NMTOOLBARW*>(l);
        heard.command = nm->iItem;
        heard.rect = nm->rcButton;
      } else if (hdr->code == TBN_HOTITEMCHANGE) {
        heard.command = reinterpret_cast<const NMTBHOTITEM*>(l)->idNew;
      }
      heard_.push_back(heard);
      // `answer` sees the record that was just stored in heard_.
      if (answer) return answer(heard);
      return LRESULT(0);
    };
  }
  HWND MakeBar(DWORD style, std::vector<TBBUTTON> buttons, RECT r = Bounds(0, 0, 400, 30)) {
    // CCS_NORESIZE and CCS_NOPARENTALIGN keep the bar in the given rectangle, where it would
    // otherwise stretch along the parent. It gets control ID 50.
    HWND bar = Make(TOOLBARCLASSNAMEW, u"", style | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER, r, 50);
    // The TBBUTTON size is set before any buttons are added, so TB_ADDBUTTONSW reads the array
    // with it.
    SendMessageW(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageW(bar, TB_ADDBUTTONSW, buttons.size(), LPARAM(buttons.data()));
    wintest::Pump();
    return bar;
  }
  // Defaults to an enabled push button. A state of 0 gives a disabled button.
  static TBBUTTON Button(int command, BYTE style = TBSTYLE_BUTTON, BYTE state = TBSTATE_ENABLED, int image = 0) {
    TBBUTTON b;
    b.iBitmap = image;
    b.idCommand = command;
    b.fsState = state;
    b.fsStyle = style;
    return b;
  }
  // For a separator, iBitmap carries its width. A width of 0 falls back to 8, as the first test
  // shows.
  static TBBUTTON Separator(int width) {
    TBBUTTON b;
    b.iBitmap = width;
    b.fsStyle = TBSTYLE_SEP;
    return b;
  }
  RECT ItemRect(HWND bar, int index) {
    RECT r{};
    SendMessageW(bar, TB_GETITEMRECT, index, LPARAM(&r));
    return r;
  }
  // The clock step before each click keeps consecutive clicks from being paired as a double click.
  // dx is measured from the item's left edge and the click lands 4 pixels below its top.
  void ClickItem(HWND bar, int index, int dx = 4) {
    backend->VClock().Advance(1000);
    RECT r = ItemRect(bar, index);
    ClickAt(bar, r.left + dx, r.top + 4);
  }
  // Command IDs taken from the low word of each WM_COMMAND the parent got from this bar.
  std::vector<int> Commands(HWND bar) {
    std::vector<int> out;
    for (const wintest::Entry& e : Log())
      if (e.hwnd == parent && e.msg == WM_COMMAND && reinterpret_cast<HWND>(e.lParam) == bar)
        out.push_back(LOWORD(e.wParam));
    return out;
  }
  std::vector<Heard> HeardOf(UINT code) const {
    std::vector<Heard> out;
    for (const Heard& h : heard_)
      if (h.code == code) out.push_back(h);
    return out;
  }
  std::vector<Heard> heard_;
  // When set, it decides the return value for each recorded notification.
  std::function<LRESULT(const Heard&)> answer;
};

TEST_F(ToolBarTest, ItemsAreLaidOutLeftToRightAndWrapWhenAsked) {
  HWND bar = MakeBar(TBSTYLE_FLAT, {Button(1), Separator(5), Button(2), Separator(0), Button(3)});
  SendMessageW(bar, TB_SETBUTTONSIZE, 0, MAKELPARAM(29, 24));
  EXPECT_EQ(ItemRect(bar, 0), Bounds(0, 0, 29, 24));
  // The first separator takes the 5 pixels given in its iBitmap.
  EXPECT_EQ(ItemRect(bar, 1), Bounds(29, 0, 5, 24));
  EXPECT_EQ(ItemRect(bar, 2), Bounds(34, 0, 29, 24));
  EXPECT_EQ(ItemRect(bar, 3), Bounds(63, 0, 8, 24)) << "a separator of width 0 takes 8";
  EXPECT_EQ(ItemRect(bar, 4), Bounds(71, 0, 29, 24));

  // Hidden items take no room and have no rectangle.
  SendMessageW(bar, TB_HIDEBUTTON, 2, TRUE);
  RECT r;
  EXPECT_FALSE(SendMessageW(bar, TB_GETITEMRECT, 2, LPARAM(&r)));
  // With the 29-wide item 2 hidden, item 4 moves left from 71 to 71 - 29 = 42.
  EXPECT_EQ(ItemRect(bar, 4).left, 42);
  SendMessageW(bar, TB_HIDEBUTTON, 2, FALSE);

  // Hit testing: buttons by index, separators and misses negative.
  const struct {
    POINT p;
    LRESULT expected;
  } hits[] = {{{5, 5}, 0}, {{30, 5}, -2}, {{40, 5}, 2}, {{99, 23}, 4}, {{300, 5}, -5}};
  for (const auto& h : hits) {
    POINT p = h.p;
    EXPECT_EQ(SendMessageW(bar, TB_HITTEST, 0, LPARAM(&p)), h.expected) << p.x;
  }

  // A wrapping bar narrower than its items starts new rows, and the row break shows as a wrap.
  HWND narrow = MakeBar(TBSTYLE_WRAPABLE, {Button(1), Button(2), Button(3)}, Bounds(0, 40, 60, 60));
  // Only two 24-wide buttons fit across 60 pixels, so the third starts a second row at y 22.
  EXPECT_EQ(SendMessageW(narrow, TB_GETROWS, 0, 0), 2);
  EXPECT_EQ(ItemRect(narrow, 2), Bounds(0, 22, 24, 22));
  EXPECT_TRUE(SendMessageW(narrow, TB_GETSTATE, 2, 0) & TBSTATE_WRAP);
  // An explicit wrap ends its row too.
  SendMessageW(narrow, TB_SETSTATE, 2, TBSTATE_ENABLED | TBSTATE_WRAP);
  EXPECT_EQ(ItemRect(narrow, 2), Bounds(0, 22, 24, 22));
  SendMessageW(narrow, TB_SETSTATE, 2, TBSTATE_ENABLED);
  MoveWindow(narrow, 0, 40, 200, 60, TRUE);
  // At 200 wide all three buttons fit, so the bar drops back to one row.
  EXPECT_EQ(SendMessageW(narrow, TB_GETROWS, 0, 0), 1);
}

TEST_F(ToolBarTest, ReleasingOverAButtonClicksItAndCheckButtonsFlipFirst) {
  HWND bar = MakeBar(0, {Button(10), Button(11, TBSTYLE_CHECK), Button(12, TBSTYLE_BUTTON, 0),
                         Button(20, TBSTYLE_CHECKGROUP), Button(21, TBSTYLE_CHECKGROUP),
                         Button(22, TBSTYLE_CHECKGROUP)});
  // The check state when WM_COMMAND arrives.
  std::vector<LRESULT> checkedAtCommand;
  // The fixture's hook is kept and called from the new one, so notifications are still recorded in
  // heard_.
  auto previous = Answers();
  Answers() = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
    if (h == parent && m == WM_COMMAND && reinterpret_cast<HWND>(l) == bar)
      checkedAtCommand.push_back(SendMessageW(bar, TB_ISBUTTONCHECKED, LOWORD(w), 0));
    return previous(h, m, w, l);
  };
  ClickItem(bar, 0);
  ClickItem(bar, 1);
  ClickItem(bar, 2);  // disabled: nothing
  ClickItem(bar, 1);
  EXPECT_EQ(Commands(bar), (std::vector<int>{10, 11, 11}));
  // Command 10 is a plain button (0). The first click on 11 checks it (1) and the second unchecks
  // it (0). The disabled 12 sent nothing.
  EXPECT_EQ(checkedAtCommand, (std::vector<LRESULT>{0, 1, 0}));
  // NM_CLICK comes before each command.
  ASSERT_EQ(HeardOf(NM_CLICK).size(), 3u);
  // Only 3 NM_CLICKs because the disabled button sent none. The second one belongs to command 11.
  EXPECT_EQ(HeardOf(NM_CLICK)[1].item, 11u);

  // A check group keeps exactly one button checked.
  ClickItem(bar, 3);
  ClickItem(bar, 5);
  ClickItem(bar, 5);
  EXPECT_EQ(SendMessageW(bar, TB_ISBUTTONCHECKED, 20, 0), 0);
  EXPECT_EQ(SendMessageW(bar, TB_ISBUTTONCHECKED, 22, 0), 1);

  // Pressed follows the mouse; a release outside clicks nothing.
  Log().clear();
  RECT r = ItemRect(bar, 0);
  backend->VClock().Advance(1000);
  backend->MoveTo(At(bar, r.left + 3, 3));
  backend->Press();
  wintest::Pump();
  EXPECT_EQ(SendMessageW(bar, TB_ISBUTTONPRESSED, 10, 0), 1);
  // x 300 lies past the six buttons. The pressed look goes while the bar keeps the mouse captured.
  backend->MoveTo(At(bar, 300, 3));
  wintest::Pump();
  EXPECT_EQ(SendMessageW(bar, TB_ISBUTTONPRESSED, 10, 0), 0);
  backend->Release();
  wintest::Pump();
  EXPECT_TRUE(Commands(bar).empty());
  // The release outside the button still gives up the capture.
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ToolBarTest, DropDownButtonsSendTheirNotificationOnThePress) {
  HWND bar = MakeBar(TBSTYLE_FLAT, {Button(30, BTNS_DROPDOWN), Button(31, BTNS_DROPDOWN | BTNS_WHOLEDROPDOWN)});
  // TBSTYLE_EX_DRAWDDARROWS splits a BTNS_DROPDOWN button into a button part and an arrow part,
  // widening it by kToolBarArrowWidth.
  SendMessageW(bar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
  const RECT first = ItemRect(bar, 0);
  EXPECT_EQ(first.Width(), 24 + kToolBarArrowWidth);
  bool pressedDuring = false;
  // Sets the flag whenever a TBN_DROPDOWN reaches the parent.
  answer = [&](const Heard& h) -> LRESULT {
    if (h.code == TBN_DROPDOWN) pressedDuring = true;
    return 0;
  };
  // The arrow part drops down at once and is no click.
  ClickItem(bar, 0, first.Width() - 3);
  ASSERT_EQ(HeardOf(TBN_DROPDOWN).size(), 1u);
  EXPECT_EQ(HeardOf(TBN_DROPDOWN)[0].command, 30);
  // rcButton is the whole button, arrow part included.
  EXPECT_EQ(HeardOf(TBN_DROPDOWN)[0].rect, first);
  EXPECT_TRUE(pressedDuring);
  EXPECT_TRUE(Commands(bar).empty());
  // The button part is an ordinary button.
  ClickItem(bar, 0, 3);
  EXPECT_EQ(Commands(bar), std::vector<int>{30});
  // A whole drop-down button drops down anywhere; TREATPRESSED turns it into a click.
  ClickItem(bar, 1, 3);
  EXPECT_EQ(HeardOf(TBN_DROPDOWN).size(), 2u);
  EXPECT_EQ(Commands(bar), std::vector<int>{30});
  // Returning TBDDRET_TREATPRESSED makes the bar carry on as for an ordinary press, so the release
  // sends WM_COMMAND 31.
  answer = [](const Heard& h) -> LRESULT { return h.code == TBN_DROPDOWN ? TBDDRET_TREATPRESSED : 0; };
  ClickItem(bar, 1, 3);
  EXPECT_EQ(Commands(bar), (std::vector<int>{30, 31}));
}

TEST_F(ToolBarTest, FlatBarsTrackTheHotButtonAndDeletingNotifies) {
  HWND bar = MakeBar(TBSTYLE_FLAT, {Button(1), Button(2), Button(3, TBSTYLE_BUTTON, 0)});
  RECT second = ItemRect(bar, 1);
  backend->MoveTo(At(bar, second.left + 5, 5));
  wintest::Pump();
  // TB_GETHOTITEM reports the index (1), while the notification's idNew carries the command (2).
  EXPECT_EQ(SendMessageW(bar, TB_GETHOTITEM, 0, 0), 1);
  ASSERT_FALSE(HeardOf(TBN_HOTITEMCHANGE).empty());
  EXPECT_EQ(HeardOf(TBN_HOTITEMCHANGE).back().command, 2);
  // Disabled buttons are never hot; leaving the bar clears it.
  backend->MoveTo(At(bar, ItemRect(bar, 2).left + 5, 5));
  wintest::Pump();
  // Moving onto the disabled command 3 leaves no hot item (-1).
  EXPECT_EQ(SendMessageW(bar, TB_GETHOTITEM, 0, 0), -1);
  backend->MoveTo(At(bar, second.left + 5, 5));
  wintest::Pump();
  backend->MoveTo(At(parent, 300, 200));
  wintest::Pump();
  EXPECT_EQ(SendMessageW(bar, TB_GETHOTITEM, 0, 0), -1);

  // A parent may refuse a change of hot item.
  answer = [](const Heard& h) -> LRESULT { return h.code == TBN_HOTITEMCHANGE; };
  backend->MoveTo(At(bar, 5, 5));
  wintest::Pump();
  EXPECT_EQ(SendMessageW(bar, TB_GETHOTITEM, 0, 0), -1);
  // With `answer` cleared, later notifications are answered with 0.
  answer = nullptr;

  // Deleting index 0 announces its command, 1, through TBN_DELETINGBUTTON.
  EXPECT_TRUE(SendMessageW(bar, TB_DELETEBUTTON, 0, 0));
  ASSERT_EQ(HeardOf(TBN_DELETINGBUTTON).size(), 1u);
  EXPECT_EQ(HeardOf(TBN_DELETINGBUTTON)[0].command, 1);
  EXPECT_EQ(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0), 2);
  // Indices shift down after the delete: command 2 is now at index 0.
  EXPECT_EQ(SendMessageW(bar, TB_COMMANDTOINDEX, 2, 0), 0);
  // Only 2 buttons remain, so index 5 is refused.
  EXPECT_FALSE(SendMessageW(bar, TB_DELETEBUTTON, 5, 0));
  TBBUTTON got;
  EXPECT_TRUE(SendMessageW(bar, TB_GETBUTTON, 1, LPARAM(&got)));
  EXPECT_EQ(got.idCommand, 3);
  // The remaining command 3 keeps its disabled state.
  EXPECT_EQ(got.fsState & TBSTATE_ENABLED, 0);
}

TEST_F(ToolBarTest, CustomDrawStagesComeInOrderWithTheItemStates) {
  HWND bar = MakeBar(TBSTYLE_FLAT, {Button(1), Separator(6), Button(2, TBSTYLE_CHECK, TBSTATE_ENABLED | TBSTATE_CHECKED),
                                    Button(3, TBSTYLE_BUTTON, 0)});
  // At CDDS_PREPAINT the answer asks for item and post-paint stages. It asks for an item
  // post-paint only for command 2.
  answer = [](const Heard& h) -> LRESULT {
    if (h.code != NM_CUSTOMDRAW) return 0;
    if (h.stage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
    if (h.stage == CDDS_ITEMPREPAINT && h.item == 2) return CDRF_NOTIFYPOSTPAINT;
    return CDRF_DODEFAULT;
  };
  heard_.clear();
  // RDW_UPDATENOW paints at once, so every custom-draw notification is recorded when RedrawWindow
  // returns.
  RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  std::vector<std::pair<DWORD, DWORD_PTR>> stages;
  std::vector<UINT> states;
  for (const Heard& h : HeardOf(NM_CUSTOMDRAW)) {
    // The item is kept only for item stages and zeroed otherwise, so the whole-bar stages compare
    // without it.
    stages.emplace_back(h.stage, h.stage & CDDS_ITEM ? h.item : 0);
    if (h.stage == CDDS_ITEMPREPAINT) states.push_back(h.state);
  }
  // The separator gets no item stages. Only command 2 gets CDDS_ITEMPOSTPAINT, and CDDS_POSTPAINT
  // comes last.
  const std::vector<std::pair<DWORD, DWORD_PTR>> expected = {
      {CDDS_PREPAINT, 0},      {CDDS_ITEMPREPAINT, 1}, {CDDS_ITEMPREPAINT, 2},
      {CDDS_ITEMPOSTPAINT, 2}, {CDDS_ITEMPREPAINT, 3}, {CDDS_POSTPAINT, 0}};
  EXPECT_EQ(stages, expected);
  // Plain command 1 has no state bits, the checked command 2 shows CDIS_CHECKED, and the disabled
  // command 3 shows CDIS_DISABLED.
  EXPECT_EQ(states, (std::vector<UINT>{0, CDIS_CHECKED, CDIS_DISABLED}));

  // Without item notifications, skipping the bar's default drawing skips everything.
  answer = [](const Heard& h) -> LRESULT {
    return h.code == NM_CUSTOMDRAW && h.stage == CDDS_PREPAINT ? CDRF_SKIPDEFAULT : 0;
  };
  heard_.clear();
  RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  // Only the CDDS_PREPAINT notification is sent.
  EXPECT_EQ(HeardOf(NM_CUSTOMDRAW).size(), 1u);
}

}  // namespace
}  // namespace ctltest
