// The "tooltips_class32" class: a tip after the hover delay, its text asked of the tool's
// window, placement below the cursor, and the ways it goes; the toolbar's own tips.

#include "ControlTestSupport.h"
#include "platform/controls/ToolBar.h"
#include "platform/controls/ToolTips.h"

namespace ctltest {
namespace {

class ToolTipsTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    SetActiveWindow(parent);
    // The parent answers every text request with the same text, noting the tool asked about.
    Answers() = [this](HWND h, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
      if (h != parent || m != WM_NOTIFY) return std::nullopt;
      auto* hdr = reinterpret_cast<NMHDR*>(l);
      codes.push_back(hdr->code);
      if (hdr->code == TTN_GETDISPINFOW) {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(l);
        asked.push_back(hdr->idFrom);
        info->lpszText = const_cast<char16_t*>(u"Save the file");
      }
      return LRESULT(0);
    };
  }
  void Rest(POINT screen, uint64_t ms) {
    backend->MoveTo(screen);
    wintest::Pump();
    backend->VClock().Advance(ms);
    wintest::Pump();
  }
  std::vector<UINT> codes;
  std::vector<UINT_PTR> asked;
};

TEST_F(ToolTipsTest, ATipShowsAfterTheDelayBelowTheCursorAndGoesWhenTheMouseLeaves) {
  HWND button = Make(WC_BUTTON, u"Save", BS_PUSHBUTTON, Bounds(20, 20, 80, 24), 7);
  HWND tip = CreateToolTipWindow(parent, TTS_ALWAYSTIP);
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(GetWindowLongPtrW(tip, GWL_EXSTYLE) & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE),
            LONG_PTR(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE));
  TOOLINFOW ti;
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = parent;
  ti.uId = UINT_PTR(button);
  ti.lpszText = LPSTR_TEXTCALLBACKW;
  ASSERT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, LPARAM(&ti)));
  EXPECT_FALSE(SendMessageW(tip, TTM_ADDTOOLW, 0, LPARAM(&ti))) << "a tool is added once";

  const POINT over = At(button, 30, 10);
  Rest(over, 400);
  EXPECT_FALSE(IsWindowVisible(tip)) << "not before the initial delay";
  backend->VClock().Advance(150);
  wintest::Pump();
  ASSERT_TRUE(IsWindowVisible(tip));
  EXPECT_EQ(asked.size(), 1u);
  RECT r;
  GetWindowRect(tip, &r);
  EXPECT_EQ(r.left, over.x);
  EXPECT_EQ(r.top, over.y + 20);
  EXPECT_EQ(r.Width(), MeasureTip(nullptr, u"Save the file", 0).cx);
  EXPECT_EQ(backend->ActivatedWindow(), parent) << "the tip never takes the activation";
  EXPECT_NE(std::find(codes.begin(), codes.end(), TTN_SHOW), codes.end());

  // Leaving the tool for the parent's empty area pops it.
  Rest(At(parent, 300, 250), 150);
  EXPECT_FALSE(IsWindowVisible(tip));
  EXPECT_NE(std::find(codes.begin(), codes.end(), TTN_POP), codes.end());

  // A press hides it, and it does not come back while the mouse stays on the tool.
  Rest(over, 600);
  ASSERT_TRUE(IsWindowVisible(tip));
  backend->Press();
  backend->Release();
  wintest::Pump();
  EXPECT_FALSE(IsWindowVisible(tip));
  Rest(At(button, 31, 11), 1000);
  EXPECT_FALSE(IsWindowVisible(tip));

  // Deleting the tool unhooks the button, which goes on working.
  SendMessageW(tip, TTM_DELTOOLW, 0, LPARAM(&ti));
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
  ClearLog();
  backend->VClock().Advance(1000);
  ClickAt(button, 10, 10);
  EXPECT_EQ(Notifications(parent, button), std::vector<UINT>{BN_CLICKED});
  DestroyWindow(tip);
}

TEST_F(ToolTipsTest, TipsPopByThemselvesAndDestroyingTheTipLeavesTheToolWorking) {
  HWND button = Make(WC_BUTTON, u"Open", BS_PUSHBUTTON, Bounds(20, 20, 80, 24), 8);
  HWND tip = CreateToolTipWindow(parent, TTS_ALWAYSTIP);
  TOOLINFOW ti;
  ti.uFlags = TTF_SUBCLASS;
  ti.hwnd = button;
  ti.uId = 3;
  ti.rect = RECT{0, 0, 40, 24};  // the left half only
  ti.lpszText = const_cast<char16_t*>(u"Open a file");
  SendMessageW(tip, TTM_ADDTOOLW, 0, LPARAM(&ti));
  SendMessageW(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, 2000);
  Rest(At(button, 60, 10), 1000);
  EXPECT_FALSE(IsWindowVisible(tip)) << "outside the tool's rectangle";
  Rest(At(button, 10, 10), 600);
  ASSERT_TRUE(IsWindowVisible(tip));
  char16_t text[32] = {};
  ti.lpszText = text;
  EXPECT_EQ(SendMessageW(tip, TTM_GETTEXTW, 32, LPARAM(&ti)), 11);
  EXPECT_EQ(String(text), u"Open a file");
  backend->VClock().Advance(2100);
  wintest::Pump();
  EXPECT_FALSE(IsWindowVisible(tip)) << "the automatic pop";

  DestroyWindow(tip);
  ClearLog();
  backend->VClock().Advance(1000);
  ClickAt(button, 10, 10);
  EXPECT_EQ(Notifications(parent, button), std::vector<UINT>{BN_CLICKED});
}

TEST_F(ToolTipsTest, AToolBarAsksItsParentForTheTextOfEachButton) {
  HWND bar = Make(TOOLBARCLASSNAMEW, u"", TBSTYLE_TOOLTIPS | TBSTYLE_FLAT | CCS_NORESIZE | CCS_NOPARENTALIGN,
                  Bounds(0, 0, 300, 26), 50);
  TBBUTTON buttons[2];
  buttons[0].idCommand = 41;
  buttons[0].fsState = TBSTATE_ENABLED;
  buttons[1].idCommand = 42;
  buttons[1].fsState = TBSTATE_ENABLED;
  SendMessageW(bar, TB_ADDBUTTONSW, 2, LPARAM(buttons));
  HWND tip = reinterpret_cast<HWND>(SendMessageW(bar, TB_GETTOOLTIPS, 0, 0));
  ASSERT_NE(tip, nullptr);
  EXPECT_NE(std::find(codes.begin(), codes.end(), NM_TOOLTIPSCREATED), codes.end());
  Rest(At(bar, 30, 10), 600);
  ASSERT_TRUE(IsWindowVisible(tip));
  EXPECT_EQ(asked, std::vector<UINT_PTR>{42});
  // Moving to the next button while the tip shows gives its tip after the short delay.
  Rest(At(bar, 5, 10), 150);
  EXPECT_TRUE(IsWindowVisible(tip));
  EXPECT_EQ(asked, (std::vector<UINT_PTR>{42, 41}));
  DestroyWindow(bar);
  EXPECT_FALSE(IsWindow(tip)) << "the bar's tip goes with it";
}

}  // namespace
}  // namespace ctltest
