// Hints of windowed and windowless controls, shown by the application on the virtual clock.

#include <gtest/gtest.h>

#include "platform/framework/ComCtrls.h"
#include "platform/framework/Hints.h"
#include "tests/platform/framework/FrameworkTestSupport.h"

namespace {

using namespace fwtest;
using namespace win;

// TTipPanel derives from TCustomControl and TTipButton from TGraphicControl. Each overrides
// ClassName with a name of its own.
class TTipPanel : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  String ClassName() const override { return u"TTipPanel"; }
};

class TTipButton : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  String ClassName() const override { return u"TTipButton"; }
};

// The fixture is a borderless form with hints on. It holds a panel with a two-part hint, a button
// with a one-part hint, and a third control whose own ShowHint is off.
class HintsTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    form = NewComponent<TForm>(Application);
    form->SetBorderStyle(bsNone);
    form->SetBounds(100, 100, 400, 200);
    form->SetShowHint(true);
    // Only the text before '|' is expected on screen, which is "New".
    panel = Place(NewComponent<TTipPanel>(form), Bounds(10, 10, 100, 50), u"New|Creates a new document");
    button = Place(NewComponent<TTipButton>(form), Bounds(150, 10, 30, 30), u"Open");
    silent = Place(NewComponent<TTipPanel>(form), Bounds(250, 10, 100, 50), u"Not shown");
    silent->SetShowHint(false);
    form->Show();
  }
  template <class T>
  T* Place(T* c, RECT bounds, const char16_t* hint) {
    c->SetBoundsRect(bounds);
    c->SetHint(hint);
    c->SetParent(form);
    return c;
  }
  // Advances the virtual clock in 10 ms steps and pumps messages after each one. Run(600) is
  // therefore 60 steps, and anything timed within them comes due in order.
  void Run(unsigned ms) {
    for (unsigned t = 0; t < ms; t += 10) {
      backend->VClock().Advance(10);
      Application->ProcessMessages();
    }
  }
  void MoveOver(TControl* c, int dx = 5, int dy = 5) {
    // Moves the cursor to the point (dx, dy) of c's client area, in screen coordinates, and pumps
    // once so the move is seen.
    backend->MoveTo(c->ClientToScreen(POINT{dx, dy}));
    Application->ProcessMessages();
  }
  // The hint on screen now ("" when none).
  String ShownHint() {
    // The hint window is found by its class, and a hidden one counts as no hint.
    HWND h = FindWindowByClass(u"THintWindow");
    return h && IsWindowVisible(h) ? GetWindowText(h) : String();
  }
  TForm* form = nullptr;
  TTipPanel* panel = nullptr;
  TTipButton* button = nullptr;
  TTipPanel* silent = nullptr;
};

TEST_F(HintsTest, TheShortHintShowsBelowTheRestingMouseAndGoesAfterTheHidePause) {
  MoveOver(panel);
  Run(300);
  MoveOver(panel, 8, 8);  // still moving: the pause starts again
  // The second move restarts the wait. After this run it has been 400 ms since the last move, with
  // no hint yet, and the 200 ms that follow bring the hint.
  Run(400);
  EXPECT_EQ(ShownHint(), u"");
  Run(200);
  ASSERT_EQ(ShownHint(), u"New");
  HWND tip = FindWindowByClass(u"THintWindow");
  RECT r;
  GetWindowRect(tip, &r);
  const POINT cursor = panel->ClientToScreen(POINT{8, 8});
  EXPECT_EQ(r.left, cursor.x);
  // The hint sits at the cursor's x and 20 px below its y, where the cursor is the last point
  // moved to, (8,8).
  EXPECT_EQ(r.top, cursor.y + 20);
  EXPECT_NE(GetActiveWindow(), tip) << "a hint never takes the activation";
  const COLORREF info = GetSysColor(COLOR_INFOBK);
  // GetSysColor gives red in the low byte, while Bgra takes blue first, so the parts are read out
  // in that order.
  EXPECT_EQ(backend->ScreenPixel(r.left + 2, r.top + 2),
            (Bgra{GetBValue(info), GetGValue(info), GetRValue(info), 255}));

  Run(2500);
  EXPECT_EQ(ShownHint(), u"") << "gone after the hide pause";
  MoveOver(panel, 20, 20);
  Run(1000);
  // Moving within the same control does not bring the hint back.
  EXPECT_EQ(ShownHint(), u"") << "not again until the mouse has been elsewhere";
}

TEST_F(HintsTest, MovingOnShowsTheNextHintAtOnceAndPressesKeysAndSettingsHideIt) {
  MoveOver(panel);
  Run(600);
  ASSERT_EQ(ShownHint(), u"New");
  MoveOver(button);  // a windowless control
  EXPECT_EQ(ShownHint(), u"");
  Run(60);
  // Once a hint has been shown, the next control's hint comes after 60 ms instead of the full
  // wait.
  EXPECT_EQ(ShownHint(), u"Open");

  backend->Click(button->ClientToScreen(POINT{3, 3}));
  Application->ProcessMessages();
  EXPECT_EQ(ShownHint(), u"") << "a press hides it";
  MoveOver(panel);
  Run(600);
  ASSERT_EQ(ShownHint(), u"New");
  backend->Key(VK_SHIFT);
  Application->ProcessMessages();
  EXPECT_EQ(ShownHint(), u"") << "a key hides it";

  MoveOver(silent);
  Run(1000);
  EXPECT_EQ(ShownHint(), u"") << "a control whose ShowHint is off";
  // Hints can also be switched off for the whole application, as well as per control.
  Application->SetShowHint(false);
  MoveOver(button);
  Run(1000);
  EXPECT_EQ(ShownHint(), u"") << "hints switched off for the program";
  Application->SetShowHint(true);

  // No hint for a form that waits for a modal one.
  MoveOver(silent);
  // Passing over silent first makes the move onto button a fresh entry.
  MoveOver(button);
  // A disabled form stands for one waiting on a modal form.
  EnableWindow(form->Handle(), FALSE);
  Run(1000);
  EXPECT_EQ(ShownHint(), u"");
  EnableWindow(form->Handle(), TRUE);

  // A control freed under its hint takes the hint with it.
  MoveOver(panel);
  Run(600);
  ASSERT_EQ(ShownHint(), u"New");
  panel->Free();
  EXPECT_EQ(ShownHint(), u"");
  // This long run has no check. It lets any hint timing still pending come due after the panel is
  // gone.
  Run(3000);
}

TEST_F(HintsTest, TheButtonsOfAToolBarWithHintsShownTellWhatTheyDo) {
  TForm* window = NewComponent<TForm>(Application);
  window->SetBorderStyle(bsNone);
  window->SetBounds(100, 400, 300, 100);
  auto* bar = NewComponent<TToolBar>(window);
  bar->SetShowHint(true);
  bar->SetParent(window);
  TToolButton* buttons[2];
  const char16_t* hints[2] = {u"New", u"Open"};
  for (int i = 0; i < 2; ++i) {
    buttons[i] = NewComponent<TToolButton>(window);
    // The two buttons sit 40 px apart on the bar, so each MoveOver lands on one button.
    buttons[i]->SetLeft(i * 40);
    buttons[i]->SetHint(hints[i]);
    buttons[i]->SetParent(bar);
  }
  window->Show();
  MoveOver(buttons[0]);
  Run(600);
  EXPECT_EQ(ShownHint(), u"New");
  MoveOver(buttons[1]);
  Run(60);
  EXPECT_EQ(ShownHint(), u"Open");
}

}  // namespace
