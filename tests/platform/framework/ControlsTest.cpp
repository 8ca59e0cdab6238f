// Controls through the headless screen: layout, message path, focus, keys, mouse, windows.

#include <gtest/gtest.h>

#include "tests/platform/framework/FrameworkTestSupport.h"

namespace {

using namespace fwtest;
using namespace win;

// A windowed control that can hold others and records what reaches its default handling.
class TTestPanel : public TCustomControl {
 public:
  // Accepting controls lets a panel act as a parent, which the mouse, anchor and recreate tests
  // rely on; 50 by 40 is only a starting size.
  explicit TTestPanel(TComponent* AOwner) : TCustomControl(AOwner) {
    SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls});
    SetBounds(0, 0, 50, 40);
  }
  String ClassName() const override { return u"TTestPanel"; }
  // Holds the Msg of each message that falls through to default handling, in order; the tests
  // count WM_CHAR and WM_KEYDOWN here to tell whether a key was let through or swallowed, and
  // clear it before each step.
  std::vector<UINT> defaulted;
  void DefaultHandler(TMessage& Message) override {
    defaulted.push_back(Message.Msg);
    TCustomControl::DefaultHandler(Message);
  }
};

// A windowless control that fills its client rectangle with red and counts its paints, so tests
// can check both the paint count and the pixels on screen.
class TTestShape : public TGraphicControl {
 public:
  explicit TTestShape(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 20, 20); }
  String ClassName() const override { return u"TTestShape"; }
  int paints = 0;

 protected:
  void Paint() override {
    ++paints;
    Canvas()->Brush()->SetColor(clRed);
    Canvas()->FillRect(ClientRect());
  }
};

class ControlsTest : public FrameworkTest {
 protected:
  // Turning the border off makes the client area match the bounds, so a child's screen position is
  // the form's left and top plus the child's own offset; the default Bounds(100, 100, 400, 300) is
  // left, top, width and height.
  TForm* MakeForm(RECT bounds = Bounds(100, 100, 400, 300)) {
    TForm* form = NewComponent<TForm>(Application);
    form->SetBorderStyle(bsNone);
    form->SetBoundsRect(bounds);
    return form;
  }
  // Bounds come before the alignment and the parent comes last, so the control joins its parent's
  // layout only once, with its final size and alignment.
  template <class T>
  T* Add(TWinControl* parent, TAlign align = alNone, RECT bounds = Bounds(0, 0, 50, 40)) {
    // The owner is the parent's form, not the parent itself, so a control added to a panel still
    // belongs to the form.
    T* c = NewComponent<T>(parent->GetParentForm());
    c->SetBoundsRect(bounds);
    c->SetAlign(align);
    c->SetParent(parent);
    return c;
  }
  // Backend input and posted notices only reach handlers once the queue is drained, so every
  // injected action is followed by this before anything is checked.
  void Pump() { Application->ProcessMessages(); }
};

TEST_F(ControlsTest, AlignLaysOutTopBottomLeftRightClientInCreationOrder) {
  TForm* form = MakeForm();
  form->Show();
  // Created in this order, and inserted out of order to show that creation order counts.
  auto* left = NewComponent<TTestPanel>(form);
  auto* top1 = NewComponent<TTestPanel>(form);
  auto* client = NewComponent<TTestPanel>(form);
  auto* bottom = NewComponent<TTestShape>(form);  // windowless controls take part as well
  auto* top2 = NewComponent<TTestPanel>(form);
  auto* right = NewComponent<TTestPanel>(form);
  struct Setup {
    TControl* c;
    TAlign align;
    int w, h;
  };
  // The loop runs in a different order from creation, so the layout below can only come out right
  // if the framework orders same-edge controls by creation rather than by insertion.
  for (Setup s : {Setup{client, alClient, 10, 10}, Setup{right, alRight, 60, 10},
                  Setup{bottom, alBottom, 10, 19}, Setup{top2, alTop, 10, 22},
                  Setup{left, alLeft, 30, 10}, Setup{top1, alTop, 10, 29}}) {
    s.c->SetBounds(0, 0, s.w, s.h);
    s.c->SetAlign(s.align);
    s.c->SetParent(form);
  }
  struct Expect {
    TControl* c;
    RECT r;
  };
  // Each failure names the control by comparing its pointer with the locals, since the message
  // would otherwise show only rectangles.
  auto check = [&](std::initializer_list<Expect> expected, const char* when) {
    for (const Expect& e : expected)
      EXPECT_EQ(e.c->BoundsRect(), e.r)
          << when << ": control " << (e.c == left ? "left" : e.c == top1 ? "top1" : e.c == top2 ? "top2"
                                      : e.c == bottom ? "bottom" : e.c == right ? "right" : "client");
  };
  // On a 400 by 300 form, top1 (created first) takes rows 0 to 29 and top2 rows 29 to 51; bottom
  // takes 300 - 19 = 281 to 300; left is 30 wide and right 60 wide (400 - 60 = 340) between 51 and
  // 281; client gets the remaining 30..340 by 51..281.
  check({{top1, Rect(0, 0, 400, 29)}, {top2, Rect(0, 29, 400, 51)},
         {bottom, Rect(0, 281, 400, 300)}, {left, Rect(0, 51, 30, 281)},
         {right, Rect(340, 51, 400, 281)}, {client, Rect(30, 51, 340, 281)}},
        "initial");

  // At 500 by 200 the bottom moves to 200 - 19 = 181 and the right to 500 - 60 = 440; heights of
  // the top rows and widths of the side columns stay as set.
  form->SetBounds(100, 100, 500, 200);
  check({{top1, Rect(0, 0, 500, 29)}, {top2, Rect(0, 29, 500, 51)},
         {bottom, Rect(0, 181, 500, 200)}, {left, Rect(0, 51, 30, 181)},
         {right, Rect(440, 51, 500, 181)}, {client, Rect(30, 51, 440, 181)}},
        "resized");

  // With top1 and bottom hidden, top2 moves up to row 0 and the side columns and client run from
  // 22 down to the full height of 200.
  top1->Hide();
  bottom->Hide();
  check({{top2, Rect(0, 0, 500, 22)}, {left, Rect(0, 22, 30, 200)},
         {right, Rect(440, 22, 500, 200)}, {client, Rect(30, 22, 440, 200)}},
        "hidden");

  top1->Show();
  // Showing top1 again puts it back above top2 by creation order, and top2's new height of 40
  // spans 29 to 69, pushing the client down to 69.
  top2->SetHeight(40);  // an aligned control keeps the size along its edge
  check({{top1, Rect(0, 0, 500, 29)}, {top2, Rect(0, 29, 500, 69)}, {client, Rect(30, 69, 440, 200)}},
        "shown again");
  // Windowed children's windows follow.
  RECT r;
  // The borderless form sits at (100, 100), so the client's (30, 69, 440, 200) becomes (130, 169,
  // 540, 300) on screen.
  GetWindowRect(client->Handle(), &r);
  EXPECT_EQ(r, Rect(130, 169, 540, 300));
}

// Anchors keep each anchored edge's distance to the same parent edge as the form grows from 400 by
// 300 to 500 by 350.
TEST_F(ControlsTest, AnchorsKeepDistancesWhenTheParentResizes) {
  TForm* form = MakeForm(Bounds(0, 0, 400, 300));
  auto* rightBottom = Add<TTestPanel>(form, alNone, Bounds(300, 250, 50, 20));
  rightBottom->SetAnchors({akRight, akBottom});
  auto* stretch = Add<TTestPanel>(form, alNone, Bounds(10, 10, 380, 30));
  stretch->SetAnchors({akLeft, akTop, akRight});
  auto* fixed = Add<TTestShape>(form, alNone, Bounds(5, 60, 20, 20));
  form->SetBounds(0, 0, 500, 350);
  // The right gap of 400 - 350 = 50 and bottom gap of 300 - 270 = 30 are kept, giving left 500 -
  // 50 - 50 = 400 and top 350 - 30 - 20 = 300 at the same size.
  EXPECT_EQ(rightBottom->BoundsRect(), Bounds(400, 300, 50, 20));
  // Anchored left and right, the panel keeps its 10-pixel gap on both sides, so its width grows
  // from 380 to 480.
  EXPECT_EQ(stretch->BoundsRect(), Bounds(10, 10, 480, 30));
  // Without anchors set here, the control is expected to stay exactly where it was put.
  EXPECT_EQ(fixed->BoundsRect(), Bounds(5, 60, 20, 20));
  // Shrinking and growing back lands where it started, not off by the clamping on the way.
  form->SetBounds(0, 0, 100, 100);
  form->SetBounds(0, 0, 400, 300);
  // Exact original bounds after the 100 by 100 detour show the anchor distances are kept as
  // remembered values, not recomputed from the shrunken, clamped positions.
  EXPECT_EQ(rightBottom->BoundsRect(), Bounds(300, 250, 50, 20));
  EXPECT_EQ(stretch->BoundsRect(), Bounds(10, 10, 380, 30));
}

TEST_F(ControlsTest, ConstraintsHoldThroughTheSizingLoop) {
  TForm* form = NewComponent<TForm>(Application);
  form->SetBorderStyle(bsSizeable);
  form->SetBounds(100, 100, 900, 500);
  form->Constraints()->SetMinWidth(775);
  form->Constraints()->SetMinHeight(400);
  form->Show();
  Pump();
  // Drag the bottom-right corner far up and left, as a person would.
  const POINT corner{100 + 900 - 2, 100 + 500 - 2};
  backend->MoveTo(corner);
  backend->Press();
  backend->MoveTo(POINT{corner.x - 500, corner.y - 300});
  // The drag asks for 300 by 150, well under the minimums, so the size stops at 775 by 400 rather
  // than following the pointer.
  backend->MoveTo(POINT{corner.x - 600, corner.y - 350});
  backend->Release();
  Pump();
  EXPECT_EQ(form->Width(), 775);
  EXPECT_EQ(form->Height(), 400);
  RECT r;
  GetWindowRect(form->Handle(), &r);
  // Dragging the bottom-right corner leaves the top-left at (100, 100); only the size is held by
  // the constraints.
  EXPECT_EQ(r, Bounds(100, 100, 775, 400));
  // Code is held to the same limits.
  form->SetBounds(100, 100, 300, 200);
  // A request for 300 by 200 from code is raised to the same 775 by 400 minimum.
  EXPECT_EQ(form->BoundsRect(), Bounds(100, 100, 775, 400));
}

TEST_F(ControlsTest, KeyEventsComeBeforeDefaultProcessingAndZeroSwallows) {
  TForm* form = MakeForm();
  // Key preview makes the form's key handlers run before the focused control's, which is the order
  // checked below.
  form->SetKeyPreview(true);
  auto* panel = Add<TTestPanel>(form);
  std::vector<std::string> order;
  form->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { order.push_back("form down " + std::to_string(key)); };
  form->OnKeyPress = [&](TObject*, char16_t& key) { order.push_back(std::string("form press ") + char(key)); };
  form->OnKeyUp = [&](TObject*, WORD&, TShiftState) { order.push_back("form up"); };
  panel->OnKeyDown = [&](TObject*, WORD& key, TShiftState shift) {
    order.push_back("panel down " + std::to_string(key) + (shift.Contains(ssShift) ? " shift" : ""));
  };
  panel->OnKeyPress = [&](TObject*, char16_t& key) {
    order.push_back(std::string("panel press ") + char(key));
    // Setting the character to zero swallows it, so the panel's default handling never sees the
    // WM_CHAR for 'b'.
    if (key == 'b') key = 0;
  };
  panel->OnKeyUp = [&](TObject*, WORD&, TShiftState) { order.push_back("panel up"); };
  form->Show();
  panel->SetFocus();
  Pump();
  ASSERT_TRUE(panel->Focused());

  panel->defaulted.clear();
  backend->Key('A', u"a");
  Pump();
  // 'A' has the key code 65; each stage (down, press, up) goes to the form first and then to the
  // panel.
  EXPECT_EQ(order, (std::vector<std::string>{"form down 65", "panel down 65", "form press a",
                                             "panel press a", "form up", "panel up"}));
  EXPECT_EQ(std::count(panel->defaulted.begin(), panel->defaulted.end(), WM_CHAR), 1);

  order.clear();
  panel->defaulted.clear();
  backend->Key('B', u"b");
  Pump();
  EXPECT_EQ(std::count(panel->defaulted.begin(), panel->defaulted.end(), WM_CHAR), 0);
  // Zeroing the character in OnKeyPress does not reach back to the key-down, which still falls
  // through to default handling once.
  EXPECT_EQ(std::count(panel->defaulted.begin(), panel->defaulted.end(), WM_KEYDOWN), 1);

  // The form's preview can take a key away from the control (its character, translated
  // before, still comes as a key press).
  order.clear();
  panel->defaulted.clear();
  // This handler replaces the one that recorded "form down", so the order below holds only key
  // presses; KeyDown without KeyUp leaves out the "up" entries.
  form->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { key = 0; };
  backend->KeyDown('C', u"c");
  Pump();
  EXPECT_EQ(order, (std::vector<std::string>{"form press c", "panel press c"}));
  EXPECT_EQ(std::count(panel->defaulted.begin(), panel->defaulted.end(), WM_KEYDOWN), 0);
}

TEST_F(ControlsTest, TabMovesTheFocusUnlessTheControlWantsTabs) {
  TForm* form = MakeForm();
  auto* a = Add<TTestPanel>(form);
  auto* skipped = Add<TTestPanel>(form, alNone, Bounds(60, 0, 50, 40));
  auto* b = Add<TTestPanel>(form, alNone, Bounds(120, 0, 50, 40));
  // Only a and b are tab stops, so Tab passes over the panel between them even though it is a
  // focusable windowed control.
  a->SetTabStop(true);
  b->SetTabStop(true);
  form->Show();
  Pump();
  // Showing the form focuses the first tab stop.
  ASSERT_TRUE(a->Focused());
  backend->Key(VK_TAB, u"\t");
  Pump();
  EXPECT_TRUE(b->Focused());
  EXPECT_FALSE(skipped->Focused());
  // The tab that moved the focus is consumed, so its character never reaches a's default handling.
  EXPECT_EQ(std::count(a->defaulted.begin(), a->defaulted.end(), WM_CHAR), 0);
  backend->Key(VK_TAB, u"\t");  // round the end
  Pump();
  EXPECT_TRUE(a->Focused());
  // Holding Shift reverses the direction, so from a the focus wraps backwards to b.
  backend->KeyDown(VK_SHIFT);
  backend->Key(VK_TAB, u"\t");
  backend->KeyUp(VK_SHIFT);
  Pump();
  EXPECT_TRUE(b->Focused());

  // An editor asking for tabs keeps the focus and gets its tab character.
  TWndMethod old = b->WindowProc;
  b->WindowProc = [&](TMessage& m) {
    if (m.Msg == WM_GETDLGCODE) {
      // Answering WM_GETDLGCODE with DLGC_WANTTAB tells the framework this control takes Tab
      // itself, so the key is not used for moving the focus.
      m.Result = DLGC_WANTTAB;
      return;
    }
    old(m);
  };
  b->defaulted.clear();
  backend->Key(VK_TAB, u"\t");
  Pump();
  EXPECT_TRUE(b->Focused());
  EXPECT_EQ(std::count(b->defaulted.begin(), b->defaulted.end(), WM_CHAR), 1);
  // The replacement lambda captures the local old by reference, so the original procedure has to
  // be put back before this test's locals go away.
  b->WindowProc = old;
}

TEST_F(ControlsTest, EnterAndExitFollowTheActiveControlNotRawFocus) {
  TForm* form = MakeForm();
  auto* a = Add<TTestPanel>(form);
  auto* b = Add<TTestPanel>(form, alNone, Bounds(60, 0, 50, 40));
  a->SetTabStop(true);
  b->SetTabStop(true);
  std::vector<std::string> events;
  a->OnEnter = [&](TObject*) { events.push_back("a enter"); };
  a->OnExit = [&](TObject*) { events.push_back("a exit"); };
  b->OnEnter = [&](TObject*) { events.push_back("b enter"); };
  b->OnExit = [&](TObject*) { events.push_back("b exit"); };
  form->Show();
  Pump();
  // Showing the form gives the first control in tab order the focus.
  EXPECT_EQ(form->ActiveControl(), a);
  b->SetFocus();
  EXPECT_EQ(form->ActiveControl(), b);
  // The "a enter" comes from the focus given on showing; moving to b then gives a's exit before
  // b's enter.
  EXPECT_EQ(events, (std::vector<std::string>{"a enter", "a exit", "b enter"}));

  // Another window taking the focus (a message box) and giving it back changes nothing.
  events.clear();
  // A second form shown on top takes the activation and the raw focus, as a message box would.
  TForm* box = MakeForm(Bounds(200, 200, 100, 80));
  box->Show();
  Pump();
  EXPECT_FALSE(b->Focused());
  box->Hide();
  form->Show();
  SetActiveWindow(form->Handle());
  Pump();
  // Reactivating the form hands the focus back to its remembered active control, and since that
  // control never changed, neither OnExit nor OnEnter runs.
  EXPECT_TRUE(b->Focused());
  EXPECT_TRUE(events.empty());
}

TEST_F(ControlsTest, MouseEnterAndLeaveForWindowedAndWindowlessControls) {
  TForm* form = MakeForm(Bounds(0, 0, 300, 200));
  auto* panel = Add<TTestPanel>(form, alNone, Bounds(10, 10, 100, 100));
  auto* shape = Add<TTestShape>(form, alNone, Bounds(150, 10, 40, 40));
  auto* inner = Add<TTestShape>(panel, alNone, Bounds(10, 10, 30, 30));
  std::vector<std::string> events;
  auto track = [&](TControl* c, const char* name) {
    // The name is captured by value because the lambda outlives the call to track.
    c->OnMouseEnter = [&events, name](TObject*) { events.push_back(std::string(name) + " enter"); };
    c->OnMouseLeave = [&events, name](TObject*) { events.push_back(std::string(name) + " leave"); };
  };
  track(form, "form");
  track(panel, "panel");
  track(shape, "shape");
  track(inner, "inner");
  form->Show();
  Pump();
  // The points visit, in order, the shape, the shape again, bare form, the panel outside inner,
  // inner (panel offset 10 plus inner offset 10 puts it at 20..50 on screen) and bare form again.
  for (POINT p : {POINT{160, 20}, POINT{165, 25}, POINT{250, 150}, POINT{60, 90}, POINT{25, 25},
                  POINT{280, 20}}) {
    backend->MoveTo(p);
    Pump();
  }
  // Enter and leave go only to the innermost control under the pointer: moving onto a child is a
  // leave for its parent, the second shape point adds nothing, and the form is not entered while
  // the pointer is over the shape first.
  EXPECT_EQ(events, (std::vector<std::string>{"shape enter", "shape leave", "form enter",
                                              "form leave", "panel enter", "panel leave",
                                              "inner enter", "inner leave", "form enter"}));
}

TEST_F(ControlsTest, WindowlessControlsArePaintedAndClickedThroughTheirParent) {
  TForm* form = MakeForm(Bounds(0, 0, 200, 100));
  auto* shape = Add<TTestShape>(form, alNone, Bounds(30, 40, 20, 10));
  int clicks = 0;
  shape->OnClick = [&](TObject*) { ++clicks; };
  form->SetColor(clLime);
  form->Show();
  // Both painting paths must draw the windowless control onto the form exactly once per repaint.
  for (bool doubleBuffered : {false, true}) {
    form->SetDoubleBuffered(doubleBuffered);
    shape->paints = 0;
    form->Repaint();
    EXPECT_EQ(shape->paints, 1) << doubleBuffered;
    // (35, 45) lies inside the shape's 30..50 by 40..50 area and shows its red; (25, 45) is just
    // left of it and shows the form's lime.
    EXPECT_EQ(backend->ScreenPixel(35, 45), (Bgra{0, 0, 255, 255})) << doubleBuffered;
    EXPECT_EQ(backend->ScreenPixel(25, 45), (Bgra{0, 255, 0, 255})) << doubleBuffered;
  }
  backend->Click(POINT{35, 45});
  Pump();
  EXPECT_EQ(clicks, 1);
  // Pressed on the control and released elsewhere is no click.
  backend->MoveTo(POINT{35, 45});
  backend->Press();
  // The press lands on the shape but the release lands on bare form, so no click is counted.
  backend->MoveTo(POINT{150, 80});
  backend->Release();
  Pump();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, CancelModeEndsAPressInProgressAndGoesToTheControlLosingTheFocus) {
  TForm* form = MakeForm(Bounds(0, 0, 200, 100));
  auto* shape = Add<TTestShape>(form, alNone, Bounds(30, 40, 20, 10));
  auto* first = Add<TTestPanel>(form, alNone, Bounds(100, 10, 30, 30));
  auto* second = Add<TTestPanel>(form, alNone, Bounds(140, 10, 30, 30));
  std::vector<std::pair<TControl*, LPARAM>> cancels;
  // Only the shape and the first panel are wrapped, so cancel notices sent to the second panel are
  // not recorded.
  for (TControl* c : {static_cast<TControl*>(shape), static_cast<TControl*>(first)}) {
    TWndMethod old = c->WindowProc;
    c->WindowProc = [&cancels, c, old](TMessage& m) {
      if (m.Msg == CM_CANCELMODE) cancels.emplace_back(c, m.LParam);
      old(m);
    };
  }
  int clicks = 0;
  shape->OnClick = [&](TObject*) { ++clicks; };
  form->Show();

  // Pressed, then the form is disabled under the press (as a modal form does): the release
  // is no click.
  backend->MoveTo(POINT{35, 45});
  backend->Press();
  Pump();
  // Disabling the form under the held press sends the cancel notice to the pressed shape with an
  // LParam of 0, so the release afterwards is not taken as a click.
  EnableWindow(form->Handle(), FALSE);
  EnableWindow(form->Handle(), TRUE);
  backend->Release();
  Pump();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(cancels, (std::vector<std::pair<TControl*, LPARAM>>{{shape, 0}}));
  backend->Click(POINT{35, 45});
  Pump();
  EXPECT_EQ(clicks, 1) << "the next press is a click again";

  cancels.clear();
  first->SetFocus();
  second->SetFocus();
  // Moving the focus from first to second sends first the cancel notice with the newly focused
  // control's pointer in LParam.
  EXPECT_EQ(cancels, (std::vector<std::pair<TControl*, LPARAM>>{
                         {first, LPARAM(reinterpret_cast<uintptr_t>(second))}}));
}

TEST_F(ControlsTest, RecreateWndKeepsStateAndChildren) {
  TForm* form = MakeForm();
  auto* panel = Add<TTestPanel>(form, alNone, Bounds(10, 20, 120, 80));
  auto* child = Add<TTestPanel>(panel, alNone, Bounds(5, 5, 30, 30));
  form->Show();
  panel->SetText(u"Kept");
  panel->SetEnabled(false);
  HWND oldPanel = panel->Handle();
  HWND oldChild = child->Handle();
  // Recreating destroys the panel's window and its child's and builds new ones, carrying over the
  // text, disabled state, visibility and position.
  panel->RecreateWnd();
  HWND newPanel = panel->Handle();
  EXPECT_NE(newPanel, oldPanel);
  EXPECT_FALSE(IsWindow(oldPanel));
  EXPECT_EQ(GetWindowText(newPanel), u"Kept");
  EXPECT_FALSE(IsWindowEnabled(newPanel));
  EXPECT_TRUE(IsWindowVisible(newPanel));
  EXPECT_TRUE(panel->Showing());
  EXPECT_TRUE(child->Showing());
  ASSERT_EQ(panel->ControlCount(), 1);
  EXPECT_EQ(panel->Controls(0), child);
  EXPECT_NE(child->Handle(), oldChild);
  EXPECT_EQ(GetParent(child->Handle()), newPanel);
  RECT r;
  GetWindowRect(newPanel, &r);
  // Panel offset (10, 20) inside the form at (100, 100) gives (110, 120) on screen, with the 120
  // by 80 size unchanged.
  EXPECT_EQ(r, Bounds(110, 120, 120, 80));
  // The handle-to-control lookup moves to the new window and no longer answers for the destroyed
  // one.
  EXPECT_EQ(FindControl(newPanel), panel);
  EXPECT_EQ(FindControl(oldPanel), nullptr);
}

TEST_F(ControlsTest, WindowProcCanBeReplacedAndSeesTheFrameworkNotices) {
  TForm* form = MakeForm();
  auto* panel = Add<TTestPanel>(form);
  auto* shape = Add<TTestShape>(form);
  for (TControl* c : {static_cast<TControl*>(panel), static_cast<TControl*>(shape)}) {
    std::vector<UINT> seen;
    TWndMethod old = c->WindowProc;
    // seen is local to each pass of the loop and captured by reference, so the original procedure
    // is put back at the end of the same pass.
    c->WindowProc = [&seen, old](TMessage& m) {
      seen.push_back(m.Msg);
      old(m);
    };
    c->SetVisible(false);
    c->SetEnabled(false);
    c->SetColor(clRed);
    c->SetText(u"x");
    c->Font()->SetSize(12);
    const std::vector<UINT> expected{CM_VISIBLECHANGED, CM_ENABLEDCHANGED, CM_COLORCHANGED,
                                     CM_TEXTCHANGED, CM_FONTCHANGED};
    std::vector<UINT> notices;
    // The windowed panel also gets ordinary window messages, so only the framework notices from
    // CM_BASE up to CN_BASE are compared, in the order of the setter calls.
    for (UINT m : seen)
      if (m >= CM_BASE && m < CN_BASE) notices.push_back(m);
    EXPECT_EQ(notices, expected) << StringToUtf8(c->ClassName());
    // Perform goes straight to WindowProc, window or not.
    seen.clear();
    EXPECT_EQ(c->Perform(CM_MOUSEENTER, 0, 0), 0);
    EXPECT_EQ(seen, std::vector<UINT>{CM_MOUSEENTER});
    c->WindowProc = old;
  }
}

TEST_F(ControlsTest, ParentFontAndColorReachChildrenThatFollowThem) {
  TForm* form = MakeForm();
  auto* panel = Add<TTestPanel>(form);
  auto* follower = Add<TTestShape>(panel);
  auto* own = Add<TTestShape>(panel);
  // Setting a font property on the control clears its ParentFont, so later changes to the parent's
  // font pass it by.
  own->Font()->SetName(u"Courier New");  // a font of its own stops following
  EXPECT_FALSE(own->ParentFont());
  form->Font()->SetSize(14);
  // The form's size of 14 passes down through the panel to the follower because both follow their
  // parent's font.
  EXPECT_EQ(panel->Font()->Size(), 14);
  EXPECT_EQ(follower->Font()->Size(), 14);
  EXPECT_NE(own->Font()->Size(), 14);
  panel->SetColor(clYellow);
  EXPECT_EQ(follower->Color(), clYellow);
  form->SetColor(clRed);
  // Setting the panel's colour clears its ParentColor, so the form's red stops at the panel and
  // the follower keeps the panel's yellow.
  EXPECT_EQ(follower->Color(), clYellow);  // the panel has a colour of its own now
}

TEST_F(ControlsTest, ReflectedNotificationsReachTheChildConcerned) {
  TForm* form = MakeForm();
  auto* child = Add<TTestPanel>(form);
  std::vector<std::pair<UINT, WPARAM>> seen;
  TWndMethod old = child->WindowProc;
  child->WindowProc = [&](TMessage& m) {
    // Reflected notices are answered here with 77 and not passed on, so the value returned to the
    // form's sender shows the reflection reached this child.
    if (m.Msg >= CN_BASE) {
      seen.emplace_back(m.Msg, m.WParam);
      m.Result = 77;
      return;
    }
    old(m);
  };
  // Asking for the handle creates the child's window even though the form is never shown.
  HWND h = child->Handle();
  EXPECT_EQ(SendMessageW(form->Handle(), WM_COMMAND, 5, LPARAM(reinterpret_cast<uintptr_t>(h))), 77);
  EXPECT_EQ(SendMessageW(form->Handle(), WM_CTLCOLORBTN, 1, LPARAM(reinterpret_cast<uintptr_t>(h))), 77);
  // WM_DRAWITEM names its control by the ID in WParam rather than a handle in LParam, and is still
  // reflected to the child with that ID.
  EXPECT_EQ(SendMessageW(form->Handle(), WM_DRAWITEM, WPARAM(GetDlgCtrlID(h)), 0), 77);
  EXPECT_EQ(seen, (std::vector<std::pair<UINT, WPARAM>>{
                      {CN_COMMAND, 5}, {CN_CTLCOLORBTN, 1}, {CN_DRAWITEM, WPARAM(GetDlgCtrlID(h))}}));
  child->WindowProc = old;
}

TEST_F(ControlsTest, AnExceptionInAHandlerReachesTheDefaultHandlerAndTheLoopGoesOn) {
  TForm* form = MakeForm(Bounds(0, 0, 200, 100));
  auto* panel = Add<TTestPanel>(form, alNone, Bounds(10, 10, 50, 50));
  int clicks = 0;
  panel->OnClick = [&](TObject*) {
    // Only the first click throws; the second click still being counted shows the loop went on
    // after the error.
    if (++clicks == 1) throw EInOutError(u"Cannot write the file");
  };
  form->Show();
  backend->Click(POINT{20, 20});
  backend->Click(POINT{20, 20});
  Pump();
  EXPECT_EQ(clicks, 2);
  // With no OnException set, the message is recorded by default handling with a final period
  // added.
  EXPECT_EQ(errors, std::vector<String>{u"Cannot write the file."});

  // OnException takes over when set.
  std::vector<std::string> handled;
  // Once set, OnException gets the exception and the control that raised it in place of the
  // default report.
  Application->OnException = [&](TObject* sender, const std::exception& e) {
    handled.push_back(std::string(e.what()) + (sender == panel ? " from panel" : ""));
  };
  // Resetting the count makes the next click the first again, so the handler throws once more.
  clicks = 0;
  backend->Click(POINT{20, 20});
  Pump();
  EXPECT_EQ(handled, std::vector<std::string>{"Cannot write the file from panel"});
  // The error list stays at the one earlier entry, so the default report was skipped this time.
  EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
