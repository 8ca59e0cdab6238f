// The common-dialog components as a form description holds them: their published properties
// and events, and each one driven through the application's own loop.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/base/Files.h"
#include "platform/dialogs/FindDialogs.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/Printers.h"
#include "tests/platform/framework/FrameworkTestSupport.h"

namespace {

using namespace fwtest;
using namespace win;

// The editor's use of the dialogs, in small.
class TDialogsForm : public TForm {
 public:
  using TForm::TForm;
  String ClassName() const override { return u"TDialogsForm"; }
  // Sender is whichever dialog raised OnFind, the find or the replace dialog, since the
  // description binds both OnFind events to this handler; each call records the search text and
  // the options as they stand at that moment.
  void FindDialogFind(TObject* Sender) {
    auto* d = dynamic_cast<TFindDialog*>(Sender);
    finds.push_back({d->FindText(), d->Options()});
  }
  // Joins the two texts with a bar so that one comparison checks both: find text "cat" and replace
  // text "dog" are recorded as "cat|dog".
  void ReplaceDialogReplace(TObject* Sender) {
    auto* d = dynamic_cast<TReplaceDialog*>(Sender);
    replaces.push_back({d->FindText() + u"|" + d->ReplaceText(), d->Options()});
  }
  // The handlers append here in call order, so the tests read both how many events fired and which
  // options each one carried.
  std::vector<std::pair<String, TFindOptions>> finds, replaces;
  // These six fields are set by the reader through RegisterField when the description creates the
  // component of the same name; a field stays null if the description has no such component.
  TOpenDialog* OpenDialog = nullptr;
  TSaveDialog* SaveDialog = nullptr;
  TFindDialog* FindDialog = nullptr;
  TReplaceDialog* ReplaceDialog = nullptr;
  TFontDialog* FontDialog = nullptr;
  TPrintDialog* PrintDialog = nullptr;
};

// In this description, each child block creates a dialog owned by the form, an Options list names
// the flags that are set, and "OnFind -> FindDialogFind" binds the event to the handler registered
// under that name. The save dialog lists no Options, and the first test relies on that when it
// expects ofOverwritePrompt to be absent.
constexpr char kDescription[] = R"(MainForm: TDialogsForm {
  Left = 100
  Top = 80
  Width = 500
  Height = 300
  OpenDialog: TOpenDialog {
    DefaultExt = "*.rtf"
    Filter = "Rich Text Format (*.rtf)|*.rtf"
    Options = [ofHideReadOnly, ofFileMustExist, ofEnableSizing]
  }
  SaveDialog: TSaveDialog {
    DefaultExt = "*.rtf"
    Filter = "Rich Text Format (*.rtf)|*.rtf"
  }
  ReplaceDialog: TReplaceDialog {
    Options = [frDown, frHideUpDown]
    OnFind -> FindDialogFind
    OnReplace -> ReplaceDialogReplace
  }
  FindDialog: TFindDialog {
    Options = [frDown, frHideUpDown]
    OnFind -> FindDialogFind
  }
  FontDialog: TFontDialog {
    Font = { Name = "MS Sans Serif" Size = 8 Color = clWindowText }
    MinFontSize = 0
    MaxFontSize = 0
  }
  PrintDialog: TPrintDialog { }
}
)";

class DialogsTest : public FrameworkTest {
 protected:
  // The registrations fill name tables that outlive one test, so the static flag makes sure they
  // happen only once per process, however many tests gtest runs.
  void SetUp() override {
    FrameworkTest::SetUp();
    static bool registered = false;
    if (!registered) {
      registered = true;
      RegisterHandler<TDialogsForm>(u"FindDialogFind", &TDialogsForm::FindDialogFind);
      RegisterHandler<TDialogsForm>(u"ReplaceDialogReplace", &TDialogsForm::ReplaceDialogReplace);
      RegisterField<TDialogsForm>(u"OpenDialog", &TDialogsForm::OpenDialog);
      RegisterField<TDialogsForm>(u"SaveDialog", &TDialogsForm::SaveDialog);
      RegisterField<TDialogsForm>(u"FindDialog", &TDialogsForm::FindDialog);
      RegisterField<TDialogsForm>(u"ReplaceDialog", &TDialogsForm::ReplaceDialog);
      RegisterField<TDialogsForm>(u"FontDialog", &TDialogsForm::FontDialog);
      RegisterField<TDialogsForm>(u"PrintDialog", &TDialogsForm::PrintDialog);
    }
    // The form is owned by Application and starts empty. The parsed description is then applied to
    // this existing instance, so its properties and child dialogs land on this object and in its
    // fields.
    form = NewComponent<TDialogsForm>(Application);
    // The name "dialogs.qfm" is what error messages would cite. The empty directory means no file
    // references are resolved, and this description has none.
    ReadComponentFromDescription(form, ParseFormText(kDescription, u"dialogs.qfm", ""));
    // Show makes the window, and ProcessMessages then drains what it posted, so every test starts
    // with a visible, settled form.
    form->Show();
    Application->ProcessMessages();
  }
  // Runs one burst of simulated input and then pumps the loop. Each key therefore reaches the
  // modeless dialog, and any handler it fires has run before the next assertion.
  void Keys(std::function<void()> input) {
    input();
    Application->ProcessMessages();
  }
  // Holding Alt around the letter selects the dialog control whose label carries that mnemonic.
  // Releasing Alt afterwards keeps the keys that follow from arriving as Alt combinations.
  void Alt(UINT letter) {
    backend->KeyDown(VK_MENU);
    backend->Key(letter);
    backend->KeyUp(VK_MENU);
  }
  // Returns the dialog's window, which is null whenever the dialog is closed.
  HWND Dialog(TFindDialog* d) { return d->Handle(); }
  TDialogsForm* form = nullptr;
};

// This test only checks what the description set; it opens no dialog.
TEST_F(DialogsTest, TheDescriptionSetsPropertiesAndBindsEvents) {
  ASSERT_TRUE(form->OpenDialog && form->SaveDialog && form->FindDialog && form->ReplaceDialog && form->FontDialog);
  EXPECT_EQ(form->OpenDialog->Filter(), u"Rich Text Format (*.rtf)|*.rtf");
  EXPECT_EQ(form->OpenDialog->DefaultExt(), u"*.rtf");
  EXPECT_TRUE(form->OpenDialog->Options().Contains(ofFileMustExist));
  EXPECT_FALSE(form->SaveDialog->Options().Contains(ofOverwritePrompt));
  EXPECT_EQ(form->FindDialog->Options(), (TFindOptions{frDown, frHideUpDown}));
  // OnFind and OnReplace test true only when the description's "->" line bound a handler to them.
  EXPECT_TRUE(form->FindDialog->OnFind);
  EXPECT_TRUE(form->ReplaceDialog->OnReplace);
  EXPECT_EQ(form->FontDialog->Font()->Name(), u"MS Sans Serif");
  EXPECT_EQ(form->FontDialog->Font()->Size(), 8);
}

// Execute on the find dialog returns at once because the dialog is modeless. The tests then work
// the dialog's window through the ordinary application loop.
TEST_F(DialogsTest, FindRunsBesideTheFormThroughTheApplicationsLoopAndKeepsItsState) {
  TFindDialog* find = form->FindDialog;
  int closes = 0;
  // This counts every close of the window, whether by Escape or by CloseDialog, and the test
  // expects 1 and then 2.
  find->OnClose = [&](TObject*) { ++closes; };
  // Execute only starts the dialog; its window exists once the loop has run.
  ASSERT_TRUE(find->Execute());
  Application->ProcessMessages();
  HWND dlg = Dialog(find);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(GetWindow(dlg, GW_OWNER), form->Handle()) << "owned by the calling form";
  EXPECT_TRUE(IsWindowEnabled(form->Handle())) << "modeless";
  // DialogHandle follows the active modeless dialog. The Tab and Enter keys below rely on the
  // dialog's own navigation to move between its controls.
  EXPECT_EQ(Application->DialogHandle(), dlg);
  // "cat" goes into the Find What edit, Alt+C turns on Match Case, Tab moves the focus to Find
  // Next, and Return presses it, which raises OnFind exactly once.
  Keys([&] { backend->TypeText(u"cat"); });
  Keys([&] { Alt('C'); });
  Keys([&] { backend->Key(VK_TAB); });  // to Find Next through the dialog's own Tab order
  Keys([&] { backend->Key(VK_RETURN); });
  ASSERT_EQ(form->finds.size(), 1u);
  EXPECT_EQ(form->finds[0].first, u"cat");
  // Intersecting with these four flags drops the others, such as frHideUpDown from the
  // description. With Match Case on, Whole Word untouched and the direction down, what remains is
  // frMatchCase, frFindNext and frDown.
  const TFindOptions reported = form->finds[0].second * TFindOptions{frMatchCase, frWholeWord, frFindNext, frDown};
  EXPECT_EQ(reported, (TFindOptions{frMatchCase, frFindNext, frDown}));

  // Escape closes it; Execute brings it back with the same text and check boxes.
  Keys([&] { backend->Key(VK_ESCAPE); });
  // After Escape, OnClose has fired, the component has let go of its handle, the window is
  // destroyed, and the application no longer names it as its dialog.
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(find->Handle(), nullptr);
  EXPECT_FALSE(IsWindow(dlg));
  EXPECT_EQ(Application->DialogHandle(), nullptr);
  // The second Execute builds a new window and fills it from the text and options the component
  // kept while it was closed.
  find->Execute();
  Application->ProcessMessages();
  dlg = Dialog(find);
  EXPECT_EQ(GetWindowText(GetDlgItem(dlg, kFindWhatId)), u"cat");
  EXPECT_EQ(IsDlgButtonChecked(dlg, kMatchCaseId), UINT(BST_CHECKED));
  // A second Execute while it is open shows the texts as they are now.
  find->SetFindText(u"dog");
  // Calling Execute on a dialog that is already open still returns true. It reuses the same window
  // and rewrites its edit with the current FindText.
  EXPECT_TRUE(find->Execute());
  EXPECT_EQ(Dialog(find), dlg) << "one dialog";
  EXPECT_EQ(GetWindowText(GetDlgItem(dlg, kFindWhatId)), u"dog");
  // Closing the dialog from code also raises OnClose once the loop has processed it, which brings
  // the count to 2.
  find->CloseDialog();
  Application->ProcessMessages();
  EXPECT_EQ(closes, 2);
}

TEST_F(DialogsTest, ReplaceTellsReplaceFromReplaceAll) {
  TReplaceDialog* replace = form->ReplaceDialog;
  // The replace text is set before Execute, so the window opens with "dog" already in Replace
  // With, and only the find text needs to be typed.
  replace->SetReplaceText(u"dog");
  replace->Execute();
  Application->ProcessMessages();
  Keys([&] { backend->TypeText(u"cat"); });
  // The order is Replace All, then Replace, then Find Next. The first replace event carries
  // frReplaceAll, the second carries frReplace, and the third key raises OnFind instead of
  // OnReplace.
  Keys([&] { Alt('A'); });
  Keys([&] { Alt('R'); });
  Keys([&] { Alt('F'); });
  ASSERT_EQ(form->replaces.size(), 2u);
  EXPECT_EQ(form->replaces[0].first, u"cat|dog");
  EXPECT_TRUE(form->replaces[0].second.Contains(frReplaceAll));
  EXPECT_FALSE(form->replaces[0].second.Contains(frReplace));
  EXPECT_TRUE(form->replaces[1].second.Contains(frReplace));
  EXPECT_FALSE(form->replaces[1].second.Contains(frReplaceAll));
  ASSERT_EQ(form->finds.size(), 1u) << "Find Next of the replace dialog is OnFind";
  EXPECT_TRUE(form->finds[0].second.Contains(frFindNext));
  // The find and the replace dialog can be open together; each gets its keys when active.
  form->FindDialog->Execute();
  Application->ProcessMessages();
  EXPECT_EQ(Application->DialogHandle(), form->FindDialog->Handle());
  Keys([&] { backend->TypeText(u"x"); });
  Keys([&] { backend->Key(VK_RETURN); });
  EXPECT_EQ(form->finds.back().first, u"x");
  // Activating the replace window moves DialogHandle over to it once the loop has seen the
  // activation.
  SetActiveWindow(replace->Handle());
  Application->ProcessMessages();
  EXPECT_EQ(Application->DialogHandle(), replace->Handle());
  // Freeing the form also frees the dialogs it owns and closes both windows. The pointer is
  // cleared because the object no longer exists.
  form->Free();
  form = nullptr;
  Application->ProcessMessages();
  EXPECT_EQ(Application->DialogHandle(), nullptr) << "the dialogs went with their form";
}

// Execute on these dialogs runs its own loop until the dialog closes. The input is therefore
// queued with Script beforehand and played back from inside that loop.
TEST_F(DialogsTest, OpenAndSaveGiveTheChosenPathAndCancelGivesNothing) {
  char tmpl[] = "/tmp/quillet-fwdlg-XXXXXX";
  // mkdtemp replaces the XXXXXX with a unique suffix and creates the directory, writing the final
  // name back into tmpl.
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const String dir = Utf8ToString(tmpl);
  // The file must exist because the open dialog's Options include ofFileMustExist. Typing "letter"
  // gives letter.rtf, which shows the extension from DefaultExt "*.rtf" being added without its
  // "*".
  WriteFileAtomic(PathJoin(dir, u"letter.rtf"), Bytes{'{', '}'});
  form->OpenDialog->SetInitialDir(dir);
  backend->Script([&] {
    backend->TypeText(u"letter");
    backend->Key(VK_RETURN);
  });
  ASSERT_TRUE(form->OpenDialog->Execute());
  EXPECT_EQ(form->OpenDialog->FileName(), PathJoin(dir, u"letter.rtf"));
  // Escape makes Execute return false and leaves the earlier FileName in place.
  backend->Script([&] { backend->Key(VK_ESCAPE); });
  EXPECT_FALSE(form->OpenDialog->Execute());
  EXPECT_EQ(form->OpenDialog->FileName(), PathJoin(dir, u"letter.rtf"));

  // The save dialog starts where the open dialog ended and adds the default extension.
  backend->Script([&] {
    backend->TypeText(u"copy");
    backend->Key(VK_RETURN);
  });
  ASSERT_TRUE(form->SaveDialog->Execute());
  // The typed name "copy" is stored as copy.rtf inside dir, even though no InitialDir was set on
  // the save dialog.
  EXPECT_EQ(form->SaveDialog->FileName(), PathJoin(dir, u"copy.rtf"));
  // The directory name comes from the fixed template plus the suffix mkdtemp chose, and the single
  // quotes keep it as one shell argument.
  std::system(("rm -rf '" + std::string(tmpl) + "'").c_str());
}

TEST_F(DialogsTest, FontDialogGivesTheEditedFontAndKeepsAnUntouchedSystemColour) {
  // This is the dialog's own font object. Execute edits it in place when the user confirms, so the
  // pointer stays valid across all three runs.
  TFont* font = form->FontDialog->Font();
  backend->Script([&] {
    // The keys type the name into the font list, move to the style list with Alt+Y, and take its
    // last entry with End. Alt+S then moves to the size, "14" is typed, and Return confirms.
    backend->TypeText(u"DejaVu Serif");
    Alt('Y');
    backend->Key(VK_END);  // Bold Italic
    Alt('S');
    backend->TypeText(u"14");
    backend->Key(VK_RETURN);
  });
  ASSERT_TRUE(form->FontDialog->Execute());
  EXPECT_EQ(font->Name(), u"DejaVu Serif");
  EXPECT_EQ(font->Size(), 14);
  EXPECT_EQ(font->Style(), (TFontStyles{fsBold, fsItalic}));
  // The colour was not touched, so it keeps the system colour clWindowText from the description
  // rather than becoming a fixed value.
  EXPECT_EQ(font->Color(), clWindowText);

  backend->Script([&] {
    // This run changes only the colour, so the size of 14 from the previous run has to survive it.
    Alt('C');
    backend->Key(VK_END);  // White
    backend->Key(VK_RETURN);
  });
  ASSERT_TRUE(form->FontDialog->Execute());
  EXPECT_EQ(font->Color(), clWhite);
  EXPECT_EQ(font->Size(), 14);

  // Cancelling returns false and leaves every value from the earlier confirmed runs, including the
  // name.
  backend->Script([&] { backend->Key(VK_ESCAPE); });
  EXPECT_FALSE(form->FontDialog->Execute());
  EXPECT_EQ(font->Name(), u"DejaVu Serif");
}

TEST_F(DialogsTest, PrintDialogMakesTheChoiceThePrintersOwn) {
  // Printer() is shared by every test, which is why the test sets index -1 and one copy here and
  // sets index -1 again at the end.
  TPrinter* printer = Printer();
  printer->SetPrinterIndex(-1);
  printer->SetCopies(1);
  backend->Script([&] {
    // Alt+C moves to the copies field, and the typed "4" replaces the 1 set above. After
    // confirming, the dialog's count has been copied into the printer.
    Alt('C');
    backend->TypeText(u"4");
    backend->Key(VK_RETURN);
  });
  ASSERT_TRUE(form->PrintDialog->Execute());
  EXPECT_EQ(form->PrintDialog->Copies(), 4);
  EXPECT_EQ(printer->Copies(), 4);
  EXPECT_EQ(printer->PrinterName(), u"Recording printer");
  EXPECT_FALSE(form->PrintDialog->PrintToFile());

  // TempDir ends with a separator, so the file name is appended to it directly.
  const String path = Utf8ToString(::testing::TempDir()) + u"quillet-dialog-print.pdf";
  backend->Script([&] {
    // Down selects the next printer in the list, which the expectations show is the PDF file
    // printer. The path typed after Alt+F becomes the printer's FileName.
    backend->Key(VK_DOWN);
    Alt('F');
    backend->TypeText(path);
    backend->Key(VK_RETURN);
  });
  ASSERT_TRUE(form->PrintDialog->Execute());
  EXPECT_TRUE(form->PrintDialog->PrintToFile());
  EXPECT_EQ(printer->PrinterName(), u"Print to file (PDF)");
  EXPECT_EQ(printer->FileName(), path);

  // Cancel leaves the printer as it was.
  backend->Script([&] {
    // Up would move back to the first printer, but Escape cancels the dialog, so the printer stays
    // the PDF one.
    backend->Key(VK_UP);
    backend->Key(VK_ESCAPE);
  });
  EXPECT_FALSE(form->PrintDialog->Execute());
  EXPECT_EQ(printer->PrinterName(), u"Print to file (PDF)");
  printer->SetPrinterIndex(-1);
}

}  // namespace
