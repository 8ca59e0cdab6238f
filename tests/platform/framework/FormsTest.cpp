// Forms and the application: showing, closing, modal loops, placement and state.

#include <gtest/gtest.h>

#include "platform/framework/IniFiles.h"
#include "tests/platform/framework/FrameworkTestSupport.h"

namespace {

using namespace fwtest;
using namespace win;

// A bare windowed control that tests can click, focus and give a cursor.
class TClickArea : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  String ClassName() const override { return u"TClickArea"; }
};

class FormsTest : public FrameworkTest {
 protected:
  // The form is owned by Application. Bounds and caption are set before the form has any window.
  TForm* MakeForm(RECT bounds, const char16_t* caption) {
    TForm* form = NewComponent<TForm>(Application);
    form->SetBoundsRect(bounds);
    form->SetCaption(caption);
    return form;
  }
};

TEST_F(FormsTest, ShowModalAnsweredByScriptedInputDisablesTheOtherWindows) {
  TForm* main = MakeForm(Bounds(50, 50, 400, 300), u"Main");
  TForm* other = MakeForm(Bounds(500, 50, 200, 200), u"Other");
  main->Show();
  other->Show();
  TForm* dialog = MakeForm(Bounds(100, 100, 200, 150), u"Dialog");
  dialog->SetBorderStyle(bsDialog);
  auto* ok = NewComponent<TClickArea>(dialog);
  ok->SetBounds(10, 10, 60, 25);
  ok->SetParent(dialog);
  ok->OnClick = [&](TObject*) { dialog->SetModalResult(mrOk); };
  bool mainDisabled = false, otherDisabled = false, dialogEnabled = false;
  // This step runs from inside ShowModal's loop, so it sees the window states during the modal
  // run. The click lands 5 pixels into the button, whose OnClick sets mrOk and ends the loop.
  backend->Script([&] {
    mainDisabled = !IsWindowEnabled(main->Handle());
    otherDisabled = !IsWindowEnabled(other->Handle());
    dialogEnabled = IsWindowEnabled(dialog->Handle()) && dialog->Visible();
    backend->Click(ok->ClientToScreen(POINT{5, 5}));
  });
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_TRUE(mainDisabled);
  EXPECT_TRUE(otherDisabled);
  EXPECT_TRUE(dialogEnabled);
  EXPECT_TRUE(IsWindowEnabled(main->Handle()));
  EXPECT_TRUE(IsWindowEnabled(other->Handle()));
  // Ending the modal run hides the dialog again and re-enables the windows that were disabled for
  // it.
  EXPECT_FALSE(dialog->Visible());
  EXPECT_FALSE(IsWindowVisible(dialog->Handle()));

  // The close box answers mrCancel; a second ShowModal of the same form works again.
  backend->Script([&] { PostMessageW(dialog->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); });
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  EXPECT_TRUE(IsWindowEnabled(main->Handle()));
}

TEST_F(FormsTest, ModalCloseStillAsksOnCloseQuery) {
  TForm* dialog = MakeForm(Bounds(100, 100, 200, 150), u"Dialog");
  int asked = 0;
  // The first query sees asked equal to 1 and refuses, so mrYes is dropped and the dialog stays
  // open. The second sees 2 and allows the close, so ShowModal returns mrNo.
  dialog->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++asked > 1; };
  // Each step wakes the loop with a message, as input would.
  backend->Script([&] {
    dialog->SetModalResult(mrYes);
    // A modal result set from a step is only noticed when the loop wakes, and WM_NULL provides
    // that wake-up.
    PostMessageW(dialog->Handle(), WM_NULL, 0, 0);
  });
  backend->Script([&] {
    EXPECT_TRUE(dialog->Visible());
    dialog->SetModalResult(mrNo);
    PostMessageW(dialog->Handle(), WM_NULL, 0, 0);
  });
  EXPECT_EQ(dialog->ShowModal(), mrNo);
  EXPECT_EQ(asked, 2);
}

TEST_F(FormsTest, CloseQueryCanRefuseAndAnExceptionThereLeavesTheFormOpen) {
  TForm* form = MakeForm(Bounds(0, 0, 200, 100), u"Editor");
  std::vector<std::string> events;
  bool allow = false;
  form->OnCloseQuery = [&](TObject*, bool& canClose) {
    events.push_back("query");
    canClose = allow;
  };
  form->OnClose = [&](TObject*, TCloseAction& action) {
    events.push_back("close");
    EXPECT_EQ(action, caHide);
  };
  form->Show();
  // A refusal from OnCloseQuery stops the close before OnClose, so only "query" is logged.
  form->Close();
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(events, std::vector<std::string>{"query"});

  // The exception does not escape the message. The form shows its text as an error, with a full
  // stop added ("Disk full" becomes "Disk full."), and stays open.
  form->OnCloseQuery = [&](TObject*, bool&) { throw EInOutError(u"Disk full"); };
  SendMessageW(form->Handle(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(form->Visible());
  EXPECT_TRUE(IsWindow(form->Handle()));
  EXPECT_EQ(errors, std::vector<String>{u"Disk full."});

  form->OnCloseQuery = nullptr;
  events.clear();
  // With no query handler, the close goes ahead and OnClose receives caHide for this form, which
  // is not the main form.
  SendMessageW(form->Handle(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(events, std::vector<std::string>{"close"});
}

TEST_F(FormsTest, OnDestroyRunsOnceWithTheComponentsStillThere) {
  TForm* form = MakeForm(Bounds(0, 0, 200, 100), u"Editor");
  auto* area = NewComponent<TClickArea>(form);
  area->SetParent(form);
  area->SetName(u"EditWin");
  std::vector<std::string> events;
  form->OnDestroy = [&](TObject*) {
    // The handler checks that the form's components can still be found by name at the moment
    // OnDestroy runs.
    events.push_back(form->FindComponent(u"EditWin") == area ? "destroy with EditWin" : "destroy");
  };
  form->OnDeactivate = [&](TObject*) { events.push_back("deactivate"); };
  area->OnExit = [&](TObject*) { events.push_back("exit"); };
  form->Show();
  area->SetFocus();
  // The form is shown and area has the focus, yet freeing it raises no deactivate or exit events,
  // only OnDestroy.
  form->Free();
  EXPECT_EQ(events, std::vector<std::string>{"destroy with EditWin"});
  EXPECT_EQ(Screen->FormCount(), 0);
}

// A form whose OnCreate and OnDestroy fail, as a settings file that cannot be written does.
class TFailingForm : public TForm {
 public:
  explicit TFailingForm(TComponent* AOwner) : TForm(AOwner) {
    // Both handlers throw, so the test can check that an error raised during creation and one
    // raised during destruction are each shown instead of escaping.
    OnCreate = [](TObject*) { throw EIniFileException(u"Unable to write to /ro/Quillet.ini"); };
    OnDestroy = [](TObject*) { throw EIniFileException(u"Unable to write to /ro/Quillet.ini"); };
  }
  String ClassName() const override { return u"TFailingForm"; }
};

TEST_F(FormsTest, ErrorsInOnCreateAndOnDestroyAreShownAndNeverEscape) {
  TFailingForm* form = nullptr;
  // The form still becomes the main form, and creation completes, even though OnCreate threw.
  Application->CreateForm(form);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Application->MainForm(), form);
  EXPECT_EQ(errors, std::vector<String>{u"Unable to write to /ro/Quillet.ini."});

  // Freed directly, and freed by the application at the end of the run (from a destructor).
  errors.clear();
  form->Free();
  EXPECT_EQ(Screen->FormCount(), 0);
  Application->CreateForm(form);
  errors.clear();
  // Freeing the application frees this second form through its destructor. The OnDestroy error is
  // shown there once, and nothing is thrown out of the call.
  FreeApplication();
  EXPECT_EQ(errors, std::vector<String>{u"Unable to write to /ro/Quillet.ini."});
}

TEST_F(FormsTest, AnErrorWhileRunShowsTheMainFormIsShownAndTheLoopRuns) {
  TForm* main = nullptr;
  Application->CreateForm(main);
  main->OnShow = [](TObject*) { throw EInOutError(u"Cannot open the last document"); };
  bool looped = false;
  backend->Script([&] {
    looped = true;
    // This step runs inside Run after the failed OnShow, which proves the loop started. Closing
    // the main form ends Run.
    PostMessageW(main->Handle(), WM_CLOSE, 0, 0);
  });
  Application->Run();
  EXPECT_TRUE(looped);
  EXPECT_EQ(errors, std::vector<String>{u"Cannot open the last document."});
}

// A form class with a window style of its own.
class TToolForm : public TForm {
 public:
  using TForm::TForm;
  String ClassName() const override { return u"TToolForm"; }

 protected:
  void CreateParams(TCreateParams& Params) override {
    TForm::CreateParams(Params);
    // Base parameters first, then the extra style, so the flag is added to the form's usual styles
    // rather than replacing them.
    Params.ExStyle |= WS_EX_TOOLWINDOW;
  }
};

TEST_F(FormsTest, TheWindowIsMadeOnFirstNeedFromTheCompleteForm) {
  TToolForm* form = NewComponent<TToolForm>(Application);
  form->SetBounds(30, 40, 300, 200);
  form->SetClientWidth(250);
  form->SetClientHeight(150);
  EXPECT_FALSE(form->HandleAllocated()) << "sizing a form does not make its window";
  // The client origin is computed before any window exists. The check below shows that it matches
  // where the real window's client area lands.
  const POINT origin = form->ClientOrigin();
  form->Show();
  // The window's class is registered under the form's ClassName, which is why it is TToolForm
  // here.
  EXPECT_EQ(GetClassName(form->Handle()), u"TToolForm");
  EXPECT_NE(GetWindowLongW(form->Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
  RECT client;
  GetClientRect(form->Handle(), &client);
  EXPECT_EQ(client, Bounds(0, 0, 250, 150));
  POINT p{0, 0};
  ClientToScreen(form->Handle(), &p);
  EXPECT_EQ(p, origin);

  // A form never shown frees itself with Release all the same.
  TForm* unseen = NewComponent<TForm>(Application);
  // The count of 2 covers form and unseen. Release frees unseen only when the loop processes it,
  // which is why ProcessMessages comes before the count drops to 1.
  ASSERT_EQ(Screen->FormCount(), 2);
  unseen->Release();
  Application->ProcessMessages();
  EXPECT_EQ(Screen->FormCount(), 1);
}

TEST_F(FormsTest, RunShowsTheMainFormAndEndsWhenItCloses) {
  TForm* main = nullptr;
  // The first form created through CreateForm becomes MainForm and is Forms(0).
  Application->CreateForm(main);
  TForm* second = nullptr;
  Application->CreateForm(second);
  EXPECT_EQ(Application->MainForm(), main);
  ASSERT_EQ(Screen->FormCount(), 2);
  EXPECT_EQ(Screen->Forms(0), main);
  std::vector<std::string> events;
  main->OnShow = [&](TObject*) { events.push_back("show"); };
  main->OnActivate = [&](TObject*) { events.push_back("activate"); };
  main->OnClose = [&](TObject*, TCloseAction& action) {
    events.push_back("close");
    EXPECT_EQ(action, caFree);
  };
  backend->Script([&] {
    EXPECT_TRUE(IsWindowVisible(main->Handle()));
    EXPECT_EQ(Screen->ActiveForm(), main);
    // This step runs inside Run, after the main form has been shown and activated. Closing the
    // main form ends Run and marks the application Terminated.
    PostMessageW(main->Handle(), WM_CLOSE, 0, 0);
  });
  Application->Run();
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(events, (std::vector<std::string>{"show", "activate", "close"}));
  // No scripted step is left unplayed, so Run processed every queued step before it ended.
  EXPECT_EQ(backend->PendingSteps(), 0u);
}

TEST_F(FormsTest, WindowStateKeepsTheRestoredBounds) {
  TForm* form = MakeForm(Bounds(30, 40, 300, 200), u"State");
  form->Show();
  form->SetWindowState(wsMaximized);
  EXPECT_EQ(form->WindowState(), wsMaximized);
  EXPECT_GT(form->Width(), 300);
  // While the form is maximised, RestoredBounds keeps the normal rectangle, and wsNormal brings it
  // back.
  EXPECT_EQ(form->RestoredBounds(), Bounds(30, 40, 300, 200));
  form->SetWindowState(wsNormal);
  EXPECT_EQ(form->BoundsRect(), Bounds(30, 40, 300, 200));

  // A window made again comes back shown and maximised, with its restored rectangle.
  form->SetWindowState(wsMaximized);
  HWND old = form->Handle();
  // Recreating the window gives a new handle that is shown again and maximised, with the same
  // restored rectangle.
  form->RecreateWnd();
  EXPECT_NE(form->Handle(), old);
  EXPECT_TRUE(IsWindowVisible(form->Handle()));
  EXPECT_TRUE(form->Showing());
  EXPECT_EQ(form->WindowState(), wsMaximized);
  EXPECT_EQ(form->RestoredBounds(), Bounds(30, 40, 300, 200));

  // A state set before showing applies when the form appears.
  TForm* later = MakeForm(Bounds(30, 40, 300, 200), u"Later");
  later->SetWindowState(wsMaximized);
  later->Show();
  EXPECT_TRUE(IsZoomed(later->Handle()));
}

TEST_F(FormsTest, PositionCentresOnTheScreenOrTheOwnerForm) {
  backend->SetScreenSize(SIZE{1000, 800});
  TForm* centred = MakeForm(Bounds(0, 0, 400, 200), u"Centred");
  centred->SetPosition(poScreenCenter);
  centred->Show();
  // On a 1000 by 800 screen, a 400 by 200 form is placed at (1000-400)/2 = 300 and (800-200)/2 =
  // 300.
  EXPECT_EQ(centred->BoundsRect(), Bounds(300, 300, 400, 200));

  TForm* child = NewComponent<TForm>(centred);
  child->SetBounds(0, 0, 120, 50);
  child->SetPosition(poOwnerFormCenter);
  child->Show();
  // The owner covers 300 to 700 and 300 to 500, so its centre is (500, 400). The 120 by 50 child
  // therefore sits at 500-60 = 440 and 400-25 = 375.
  EXPECT_EQ(child->BoundsRect(), Bounds(440, 375, 120, 50));
}

TEST_F(FormsTest, HookMainWindowSeesApplicationWindowMessagesFirst) {
  HWND app = Application->Handle();
  EXPECT_EQ(GetClassName(app), u"TApplication");
  EXPECT_FALSE(IsWindowVisible(app));
  std::vector<UINT> seen;
  auto first = Application->HookMainWindow([&](TMessage& m) {
    seen.push_back(m.Msg);
    return false;
  });
  auto second = Application->HookMainWindow([&](TMessage& m) {
    if (m.Msg != WM_USER + 1) return false;
    m.Result = 42;
    return true;
  });
  // The later hook is asked first. It answers WM_USER+1 with 42, and that message never reaches
  // the first hook, which is why seen holds only WM_USER+2.
  EXPECT_EQ(SendMessageW(app, WM_USER + 1, 0, 0), 42);
  // When no hook handles a message, the application window's own answer of 0 comes back.
  EXPECT_EQ(SendMessageW(app, WM_USER + 2, 0, 0), 0);
  EXPECT_EQ(seen, std::vector<UINT>{WM_USER + 2});
  Application->UnhookMainWindow(second);
  Application->UnhookMainWindow(first);
  // Once both hooks are removed, the message reaches neither of them, and seen keeps its single
  // entry.
  SendMessageW(app, WM_USER + 1, 0, 0);
  EXPECT_EQ(seen.size(), 1u);

  // Activating the program tells the application window (the skin engine listens there).
  auto watch = Application->HookMainWindow([&](TMessage& m) {
    seen.push_back(m.Msg);
    return false;
  });
  TForm* form = MakeForm(Bounds(0, 0, 100, 100), u"A");
  form->Show();
  EXPECT_NE(std::find(seen.begin(), seen.end(), UINT(CM_ACTIVATE)), seen.end());
  Application->UnhookMainWindow(watch);
}

TEST_F(FormsTest, ScreenFollowsTheActiveFormAndItsControlAndSetsTheProgramsCursor) {
  TForm* first = MakeForm(Bounds(0, 0, 300, 200), u"First");
  TForm* second = MakeForm(Bounds(400, 0, 300, 200), u"Second");
  auto* area = NewComponent<TClickArea>(second);
  area->SetBounds(10, 10, 100, 100);
  area->SetCursor(crIBeam);
  area->SetParent(second);
  first->Show();
  second->Show();
  area->SetFocus();
  EXPECT_EQ(Screen->ActiveForm(), second);
  EXPECT_EQ(Screen->ActiveControl(), area);
  // Calling Show on a form that is already shown brings it forward and makes it the active form
  // again.
  first->Show();
  EXPECT_EQ(Screen->ActiveForm(), first);

  backend->MoveTo(area->ClientToScreen(POINT{5, 5}));
  Application->ProcessMessages();
  EXPECT_EQ(backend->CurrentCursorShape(), CursorShape::IBeam) << "the control's own cursor";
  // A program-wide cursor set on Screen overrides the cursor of the control under the mouse.
  Screen->SetCursor(crHourGlass);
  backend->MoveTo(area->ClientToScreen(POINT{6, 6}));
  Application->ProcessMessages();
  EXPECT_EQ(backend->CurrentCursorShape(), CursorShape::Wait) << "the program's cursor wins";
  // Restoring crDefault brings back the control's cursor immediately, without the mouse having to
  // move.
  Screen->SetCursor(crDefault);
  EXPECT_EQ(backend->CurrentCursorShape(), CursorShape::IBeam) << "at once, without a move";

  const std::vector<String>& fonts = Screen->Fonts();
  // The font names are sorted by an ASCII comparison that ignores case.
  EXPECT_TRUE(std::is_sorted(fonts.begin(), fonts.end(),
                             [](const String& a, const String& b) { return CompareTextAscii(a, b) < 0; }));
  EXPECT_NE(std::find(fonts.begin(), fonts.end(), u"DejaVu Sans"), fonts.end());
  EXPECT_EQ(Screen->PixelsPerInch(), 96);
}

TEST_F(FormsTest, TitleAndExeName) {
  Application->SetTitle(u"Quillet");
  // The title becomes the text of the hidden application window.
  EXPECT_EQ(GetWindowText(Application->Handle()), u"Quillet");
  EXPECT_TRUE(Application->ExeName().ends_with(u"framework_tests"));
}

}  // namespace
