// The framework's standard controls, radio groups, panels and message dialogs, driven through
// the headless backend.

#include <gtest/gtest.h>

#include "platform/controls/MessageBox.h"
#include "platform/controls/StandardIcons.h"
#include "platform/framework/ExtCtrls.h"
#include "platform/framework/IniFiles.h"
#include "platform/framework/MessageDialogs.h"
#include "tests/platform/framework/FrameworkTestSupport.h"

namespace {

using namespace fwtest;
using namespace win;

// Fixture whose SetUp shows a 500x400 form at (50, 50) before each test body; controls made with
// Make sit on that form or inside a parent placed on it.
class StdCtrlsTest : public FrameworkTest {
 protected:
  // The base SetUp runs before the form is made, so whatever it prepares is in place before any
  // control exists.
  void SetUp() override {
    FrameworkTest::SetUp();
    form = NewComponent<TForm>(Application);
    form->SetBoundsRect(Bounds(50, 50, 500, 400));
    form->Show();
  }
  // Creates a T owned by the form. With no parent given it sits directly on the form; otherwise it
  // sits inside parent, as the panel tests do with bounds such as (5, 5).
  template <class T>
  T* Make(RECT bounds, TWinControl* parent = nullptr) {
    T* c = NewComponent<T>(form);
    c->SetParent(parent ? parent : form);
    c->SetBoundsRect(bounds);
    return c;
  }
  // The point (default 5, 5) is in the control's client coordinates and is turned into screen
  // coordinates for the backend. Advancing the backend's virtual clock by 1000 first keeps
  // successive clicks apart in time, and ProcessMessages lets the click's events run before the
  // test checks them.
  void ClickOn(TControl* c, int x = 5, int y = 5) {
    backend->VClock().Advance(1000);
    backend->Click(c->ClientToScreen(POINT{x, y}));
    Application->ProcessMessages();
  }
  // Sends the key with its optional character text, then runs the queued messages so the control
  // has reacted before the next check.
  void Key(UINT vk, StringView text = {}) {
    backend->Key(vk, text);
    Application->ProcessMessages();
  }
  // Null until SetUp runs; every control from Make is owned by it.
  TForm* form = nullptr;
};

// ShowModal does not return until the dialog ends, so the click is a scripted step run inside its
// loop. The step first checks that SetDefault(true) gave the window the BS_DEFPUSHBUTTON style;
// the click then fires OnClick, and the button's ModalResult ends the loop with mrOk.
TEST_F(StdCtrlsTest, ButtonsClickAndEndModalForms) {
  TForm* dialog = NewComponent<TForm>(Application);
  dialog->SetBoundsRect(Bounds(100, 100, 250, 120));
  auto* ok = NewComponent<TButton>(dialog);
  ok->SetParent(dialog);
  ok->SetBounds(10, 10, 75, 25);
  ok->SetCaption(u"OK");
  ok->SetModalResult(mrOk);
  ok->SetDefault(true);
  int clicks = 0;
  ok->OnClick = [&](TObject*) { ++clicks; };
  backend->Script([&] {
    EXPECT_EQ(GetWindowLongPtrW(ok->Handle(), GWL_STYLE) & BS_TYPEMASK, LONG_PTR(BS_DEFPUSHBUTTON));
    backend->Click(ok->ClientToScreen(POINT{10, 10}));
  });
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_EQ(clicks, 1);
  // The default button takes Enter when the form offers it; a plain one does not.
  dialog->Show();
  // Return reaches the default button as a dialog key: it answers 1 and clicks, taking clicks from
  // 1 to 2. Escape is not taken (0), since the button was never made a Cancel button.
  EXPECT_EQ(ok->Perform(CM_DIALOGKEY, VK_RETURN, 0), 1);
  EXPECT_EQ(ok->Perform(CM_DIALOGKEY, VK_ESCAPE, 0), 0);
  EXPECT_EQ(clicks, 2);
}

// With AllowGrayed, each click moves the state one step: Unchecked, Checked, Grayed, then back to
// Unchecked. OnClick sees the state after the move.
TEST_F(StdCtrlsTest, CheckBoxStatesAndRadioButtonsOfOneParent) {
  auto* box = Make<TCheckBox>(Bounds(10, 10, 120, 20));
  box->SetCaption(u"Keep");
  box->SetAllowGrayed(true);
  std::vector<TCheckBoxState> seen;
  box->OnClick = [&](TObject*) { seen.push_back(box->State()); };
  for (int i = 0; i < 3; ++i) ClickOn(box);
  EXPECT_EQ(seen, (std::vector<TCheckBoxState>{cbChecked, cbGrayed, cbUnchecked}));
  box->SetState(cbGrayed);
  // cbGrayed is shown by the window as BST_INDETERMINATE.
  EXPECT_EQ(SendMessageW(box->Handle(), BM_GETCHECK, 0, 0), BST_INDETERMINATE);
  box->SetAlignment(lrLeftJustify);  // a new window: the state survives
  EXPECT_EQ(SendMessageW(box->Handle(), BM_GETCHECK, 0, 0), BST_INDETERMINATE);
  // lrLeftJustify puts the caption left of the box, which the new window carries as BS_LEFTTEXT.
  EXPECT_TRUE(GetWindowLongPtrW(box->Handle(), GWL_STYLE) & BS_LEFTTEXT);

  // Both radio buttons have the form as parent, so they act as one group. Checking b unchecks a,
  // both in the object and in a's window.
  auto* a = Make<TRadioButton>(Bounds(10, 40, 100, 20));
  auto* b = Make<TRadioButton>(Bounds(10, 60, 100, 20));
  a->SetChecked(true);
  ClickOn(b);
  EXPECT_TRUE(b->Checked());
  EXPECT_FALSE(a->Checked());
  EXPECT_EQ(SendMessageW(a->Handle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

// Five items in two columns: the first column takes ceil(5/2) = 3 buttons, counted as those
// sharing button 0's Left.
TEST_F(StdCtrlsTest, RadioGroupArrangesItsButtonsInColumns) {
  auto* group = Make<TRadioGroup>(Bounds(10, 10, 200, 120));
  group->SetCaption(u" Change Case ");
  for (const char16_t* s : {u"one", u"two", u"three", u"four", u"five"}) group->Items()->Add(s);
  group->SetColumns(2);
  ASSERT_EQ(group->ButtonCount(), 5);
  EXPECT_EQ(group->Buttons(0)->ClassName(), u"TGroupButton");
  int firstColumn = 0;
  for (int i = 0; i < 5; ++i) firstColumn += group->Buttons(i)->Left() == group->Buttons(0)->Left();
  EXPECT_EQ(firstColumn, 3);
  // Columns stays within 1..16: 0 becomes 1 and 20 becomes 16.
  group->SetColumns(0);
  EXPECT_EQ(group->Columns(), 1);
  group->SetColumns(20);
  EXPECT_EQ(group->Columns(), 16);
  // Back to one column, so each button has a row of its own before the click.
  group->SetColumns(1);

  int clicks = 0;
  group->OnClick = [&](TObject*) { ++clicks; };
  // A click on button 3 selects it through the group and fires the group's OnClick once.
  ClickOn(group->Buttons(3));
  EXPECT_EQ(group->ItemIndex(), 3);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(group->Buttons(3)->Checked());
  // Moving the index to another item unchecks button 3.
  group->SetItemIndex(9);
  EXPECT_EQ(group->ItemIndex(), 4) << "clamped to the last item";
  EXPECT_FALSE(group->Buttons(3)->Checked());
  // Item 4 is the selected one; deleting it leaves 4 buttons, and the index falls back from 4 to
  // 3, the new last item.
  group->Items()->Delete(4);
  EXPECT_EQ(group->ButtonCount(), 4);
  EXPECT_EQ(group->ItemIndex(), 3);
}

// The ampersands make S, L and T access keys of the group's buttons, K of the check box and O of
// the button. The last two are nested in the panel, one level below the form.
TEST_F(StdCtrlsTest, KeyboardChoosesInRadioGroupsAndAccessKeysReachNestedControls) {
  auto* group = Make<TRadioGroup>(Bounds(10, 10, 200, 100));
  for (const char16_t* s : {u"&Sentence", u"&lower", u"&Title"}) group->Items()->Add(s);
  group->SetItemIndex(0);
  auto* panel = Make<TPanel>(Bounds(10, 120, 300, 60));
  auto* box = Make<TCheckBox>(Bounds(5, 5, 120, 20), panel);
  box->SetCaption(u"&Keep");
  auto* ok = Make<TButton>(Bounds(150, 5, 75, 25), panel);
  ok->SetCaption(u"&OK");
  int okClicks = 0;
  ok->OnClick = [&](TObject*) { ++okClicks; };
  auto* edit = Make<TEdit>(Bounds(10, 200, 100, 22));

  // From button 0 the down arrow goes 0, 1, 2 and then wraps to 0; the up arrow from 0 wraps to 2.
  group->Buttons(0)->SetFocus();
  Key(VK_DOWN);
  EXPECT_EQ(group->ItemIndex(), 1) << "an arrow chooses the next button";
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(group->ItemIndex(), 0) << "and wraps inside the group";
  Key(VK_UP);
  EXPECT_EQ(group->ItemIndex(), 2);

  // A letter where the focus takes no characters is an access key; Alt+letter is one anywhere.
  Key('L', u"l");
  // Focus is on a radio button, which takes no characters, so 'l' is read as the access key of
  // "&lower". That chooses item 1 and moves the focus there.
  EXPECT_EQ(group->ItemIndex(), 1);
  EXPECT_TRUE(group->Buttons(1)->Focused());
  // 'k' reaches the check box inside the panel, toggling it on and focusing it.
  Key('K', u"k");
  EXPECT_TRUE(box->Checked());
  EXPECT_TRUE(box->Focused());
  edit->SetFocus();
  Key('O', u"o");
  EXPECT_EQ(okClicks, 0) << "an edit keeps the letters typed into it";
  EXPECT_EQ(edit->Text(), u"o");
  // With Alt held, 'o' is an access key even in the edit: OK is clicked once and the edit's text
  // stays "o".
  backend->KeyDown(VK_MENU);
  Key('O', u"o");
  backend->KeyUp(VK_MENU);
  Application->ProcessMessages();
  EXPECT_EQ(okClicks, 1);
  EXPECT_EQ(edit->Text(), u"o");
}

// Out-of-range indexes, above (7) or below (-5), leave the combo with no selection (-1) rather
// than raising.
TEST_F(StdCtrlsTest, ComboBoxToleratesIndexesAndKeepsItsStateAcrossStyles) {
  auto* combo = Make<TComboBox>(Bounds(10, 10, 150, 21));
  combo->SetStyle(csDropDownList);
  for (const char16_t* s : {u"Arial", u"Courier", u"Times"}) combo->Items()->Add(s);
  combo->SetItemIndex(7);
  EXPECT_EQ(combo->ItemIndex(), -1);
  combo->SetItemIndex(-5);
  EXPECT_EQ(combo->ItemIndex(), -1);
  combo->SetItemIndex(1);
  EXPECT_EQ(combo->Text(), u"Courier");
  // Each other style is visited and then csDropDownList again. After every change the three items,
  // index 1 and the text "Courier" must remain.
  for (TComboBoxStyle style : {csDropDown, csSimple, csOwnerDrawFixed, csDropDownList}) {
    combo->SetStyle(style);
    EXPECT_EQ(combo->Items()->Count(), 3);
    EXPECT_EQ(combo->ItemIndex(), 1) << style;
    EXPECT_EQ(combo->Text(), u"Courier") << style;
  }
  std::vector<String> events;
  combo->OnChange = [&](TObject*) { events.push_back(u"change"); };
  combo->OnSelect = [&](TObject*) { events.push_back(u"select"); };
  combo->OnClick = [&](TObject*) { events.push_back(u"click"); };
  combo->OnDropDown = [&](TObject*) { events.push_back(u"dropdown"); };
  combo->OnCloseUp = [&](TObject*) { events.push_back(u"closeup"); };
  // Down moves the index from 1 to 2 and gives click, select and change in that order. F4 drops
  // the list (dropdown) and Escape closes it (closeup).
  combo->SetFocus();
  Key(VK_DOWN);
  EXPECT_EQ(combo->ItemIndex(), 2);
  Key(VK_F4);
  EXPECT_TRUE(combo->DroppedDown());
  Key(VK_ESCAPE);
  EXPECT_EQ(events, (std::vector<String>{u"click", u"select", u"change", u"dropdown", u"closeup"}));
}

// OnDrawItem records the canvas brush and font colours as they stand when it is called, so the
// test sees how the control prepared the canvas.
TEST_F(StdCtrlsTest, OwnerDrawnComboBoxDrawsRealItemsWithAPreparedCanvas) {
  auto* combo = Make<TComboBox>(Bounds(10, 10, 150, 21));
  combo->SetStyle(csOwnerDrawFixed);
  combo->SetColor(clWhite);
  for (const char16_t* s : {u"Red", u"Green"}) combo->Items()->Add(s);
  struct Draw {
    int index;
    TColor brush;
    TColor font;
    bool selected;
  };
  std::vector<Draw> draws;
  combo->OnDrawItem = [&](TWinControl*, int index, const RECT&, TOwnerDrawState state) {
    draws.push_back({index, combo->Canvas()->Brush()->Color(), combo->Canvas()->Font()->Color(),
                     state.Contains(odSelected)});
  };
  combo->Repaint();  // nothing selected: the field is item -1
  combo->SetItemIndex(1);
  combo->SetFocus();
  combo->Repaint();
  // Dropping the list asks for each item, so both a selected and an unselected draw occur.
  combo->SetDroppedDown(true);
  Application->ProcessMessages();
  combo->SetDroppedDown(false);
  ASSERT_FALSE(draws.empty());
  bool sawSelected = false, sawNormal = false;
  // Selected items must arrive with the system highlight colours already set; others with the
  // brush in the combo's Color, clWhite.
  for (const Draw& d : draws) {
    EXPECT_GE(d.index, 0) << "never asked to draw item -1";
    if (d.selected) {
      sawSelected = true;
      EXPECT_EQ(d.brush, clHighlight);
      EXPECT_EQ(d.font, clHighlightText);
    } else {
      sawNormal = true;
      EXPECT_EQ(d.brush, clWhite);
    }
  }
  EXPECT_TRUE(sawSelected);
  EXPECT_TRUE(sawNormal);
}

// With MaxLength 4, typing six characters keeps "abcd". OnChange fires once for each accepted
// character, 4 in all; the two rejected ones fire nothing.
TEST_F(StdCtrlsTest, EditListBoxLabelAndPanel) {
  auto* edit = Make<TEdit>(Bounds(10, 10, 120, 21));
  int changes = 0;
  edit->OnChange = [&](TObject*) { ++changes; };
  edit->SetMaxLength(4);
  edit->SetFocus();
  backend->TypeText(u"abcdef");
  Application->ProcessMessages();
  EXPECT_EQ(edit->Text(), u"abcd");
  EXPECT_EQ(changes, 4);
  EXPECT_TRUE(edit->Modified());

  // The sorted list stores apple, fig, pear. A click at y = item height + 2 lands in the second
  // row, index 1.
  auto* list = Make<TListBox>(Bounds(10, 40, 120, 80));
  list->SetSorted(true);
  for (const char16_t* s : {u"pear", u"apple", u"fig"}) list->Items()->Add(s);
  EXPECT_EQ(list->Items()->Get(0), u"apple");
  int clicks = 0;
  list->OnClick = [&](TObject*) { ++clicks; };
  int h = int(SendMessageW(list->Handle(), LB_GETITEMHEIGHT, 0, 0));
  ClickOn(list, 5, h + 2);
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(clicks, 1);

  // The label starts 10 pixels wide and grows to fit "&Name:".
  auto* label = Make<TLabel>(Bounds(200, 10, 10, 10));
  label->SetCaption(u"&Name:");
  EXPECT_GT(label->Width(), 20) << "sized to its text";
  label->SetFocusControl(edit);
  list->SetFocus();
  // 'n' matches the label's access key; the label answers 1 and hands the focus to its
  // FocusControl, the edit, even though the list had it.
  EXPECT_EQ(label->Perform(CM_DIALOGCHAR, 'n', 0), 1);
  EXPECT_TRUE(edit->Focused());

  // Border width and bevels together inset the client area by 4 on each side: 100x40 at (0, 0)
  // becomes 92x32 at (4, 4).
  auto* panel = Make<TPanel>(Bounds(200, 40, 100, 40));
  panel->SetBevelInner(bvLowered);
  panel->SetBorderWidth(2);
  RECT client = panel->ClientRect();
  panel->AdjustClientRect(client);
  EXPECT_EQ(client, Bounds(4, 4, 92, 32));
}

// Each dialog type has its own caption. mtCustom takes the application title and, unlike the
// others, has no icon.
TEST_F(StdCtrlsTest, MessageDialogsShowTheKindAndAnswerTheButton) {
  Application->SetTitle(u"Quillet");
  struct Case {
    TMsgDlgType type;
    const char16_t* caption;
  };
  for (Case c : {Case{mtInformation, u"Information"}, Case{mtConfirmation, u"Confirm"},
                 Case{mtWarning, u"Warning"}, Case{mtError, u"Error"}, Case{mtCustom, u"Quillet"}}) {
    // Each dialog is only created, checked and freed; it is never shown.
    TMessageForm* dlg = CreateMessageDialog(u"Text", c.type, mbYesNoCancel);
    EXPECT_EQ(dlg->ClassName(), u"TMessageForm");
    EXPECT_EQ(dlg->Caption(), String(c.caption));
    EXPECT_EQ(dlg->Icon() != nullptr, c.type != mtCustom);
    dlg->Free();
  }
  String seenCaption;
  // The step reads the active window's caption, then presses No, which MessageDlg returns as mrNo.
  backend->Script([&] {
    HWND box = GetActiveWindow();
    seenCaption = GetWindowText(box);
    ClickChildByText(*backend, box, u"&No");
  });
  EXPECT_EQ(MessageDlg(u"Save changes?", mtConfirmation, mbYesNoCancel), mrNo);
  EXPECT_EQ(seenCaption, u"Confirm");
  // Closing the box through WM_CLOSE rather than a button gives mrCancel.
  backend->Script([&] { PostMessageW(GetActiveWindow(), WM_CLOSE, 0, 0); });
  EXPECT_EQ(MessageDlg(u"Save changes?", mtConfirmation, mbYesNoCancel), mrCancel)
      << "closing a Yes/No/Cancel box gives Cancel";
  backend->Script([&] { backend->Key(VK_RETURN); });
  EXPECT_EQ(MessageDlg(u"Save changes?", mtConfirmation, mbYesNoCancel), mrYes) << "Yes is the default";
  // ShowMessage's box carries the application title; Escape dismisses it.
  backend->Script([&] {
    seenCaption = GetWindowText(GetActiveWindow());
    backend->Key(VK_ESCAPE);
  });
  ShowMessage(u"Done");
  EXPECT_EQ(seenCaption, u"Quillet");
}

// InstallErrorBox routes ShowException to a standard message box, found below by the dialog class
// "#32770". Its caption is the application title and its icon is the system error icon.
TEST_F(StdCtrlsTest, ErrorBoxEndsMessagesWithAFullStopAfterLettersAndDigits) {
  InstallErrorBox();
  Application->SetTitle(u"Quillet");
  struct Case {
    const char16_t* message;
    const char16_t* shown;
  };
  // A full stop is added after "found", "42" and "?"; text already ending in '.' or '!' is left as
  // it is, and an empty message stays empty.
  const Case cases[] = {{u"File not found", u"File not found."},
                        {u"Disk full.", u"Disk full."},
                        {u"Stop!", u"Stop!"},
                        {u"Why?", u"Why?."},
                        {u"code 42", u"code 42."},
                        {u"", u""}};
  for (const Case& c : cases) {
    String text, caption;
    bool hasErrorIcon = false;
    backend->Script([&] {
      HWND box = FindWindowByClass(u"#32770");
      ASSERT_NE(box, nullptr);
      caption = GetWindowText(box);
      text = GetWindowText(GetDlgItem(box, kMessageBoxTextId));
      // The icon the static control holds is compared by handle with the shared system error icon.
      hasErrorIcon = SendMessageW(GetDlgItem(box, kMessageBoxIconId), STM_GETICON, 0, 0) ==
                     LRESULT(reinterpret_cast<uintptr_t>(LoadIconW(nullptr, MAKEINTRESOURCEW(IDI_ERROR))));
      ClickChildByText(*backend, box, u"OK");
    });
    Application->ShowException(Exception(c.message));
    EXPECT_EQ(text, String(c.shown));
    EXPECT_EQ(caption, u"Quillet");
    EXPECT_TRUE(hasErrorIcon);
  }
}

// The main form's OnDestroy throws while the application shuts down. The error box must appear,
// with the main form still visible behind it, and Run must end only after the box is answered.
TEST_F(StdCtrlsTest, AnErrorWhileTheMainFormIsFreedAtShutdownIsShownUntilAnswered) {
  InstallErrorBox();
  TForm* main = nullptr;
  // CreateForm sets main, and as the first form created it becomes the application's main form.
  Application->CreateForm(main);
  main->OnDestroy = [](TObject*) { throw EIniFileException(u"Unable to write to /ro/Quillet.ini"); };
  // The first step closes the main form, starting the shutdown. The second must find the error box
  // it causes and click OK.
  backend->Script([&] { PostMessageW(main->Handle(), WM_CLOSE, 0, 0); });
  String shown;
  backend->Script([&] {
    HWND box = FindWindowByClass(u"#32770");
    ASSERT_NE(box, nullptr);
    shown = GetWindowText(GetDlgItem(box, kMessageBoxTextId));
    EXPECT_TRUE(IsWindowVisible(main->Handle())) << "the main form is still there behind the box";
    ClickChildByText(*backend, box, u"OK");
  });
  // Run ends once shutdown has gone through. FreeApplication follows, after which the shown text
  // is checked with the full stop the error box adds.
  Application->Run();
  EXPECT_TRUE(Application->Terminated());
  FreeApplication();
  EXPECT_EQ(shown, u"Unable to write to /ro/Quillet.ini.");
  // Zero pending steps proves both scripted steps ran.
  EXPECT_EQ(backend->PendingSteps(), 0u);
}

}  // namespace
