// Undo, cut, copy and paste with the context menu's enabling rule, Change Case from the toolbar,
// and the About box.

#include "platform/windows/VirtualKeys.h"
#include "tests/app/MainWindowTestSupport.h"

namespace {

using namespace apptest;
using namespace win;

class EditCommandsTest : public MainWindowTest {
 protected:
  // Opens the context menu over the text and closes it again; answers whether Cut, Copy and Paste
  // were enabled while it was open.
  struct TEnabled { bool cut, copy, paste, undo, about; };
  TEnabled OpenContextMenu() {
    TEnabled seen{};
    backend->Script([&] {
      seen = {MainForm->Cut1->Enabled(), MainForm->Copy1->Enabled(), MainForm->Paste1->Enabled(),
              MainForm->Undo1->Enabled(), MainForm->About1->Enabled()};
      backend->Key(VK_ESCAPE);
    });
    backend->Click(MainForm->EditWin->ClientToScreen(POINT{60, 10}), MouseButton::Right);
    Pump();
    return seen;
  }
};

TEST_F(EditCommandsTest, ContextMenuEnabling) {
  Type(u"some text");
  Clipboard().Clear();
  TEnabled e = OpenContextMenu();
  EXPECT_FALSE(e.cut);
  EXPECT_FALSE(e.copy);
  EXPECT_FALSE(e.paste);
  EXPECT_TRUE(e.undo);
  EXPECT_TRUE(e.about);

  Select(0, 4);
  Clipboard().SetAsText(u"pasted");
  e = OpenContextMenu();
  EXPECT_TRUE(e.cut);
  EXPECT_TRUE(e.copy);
  EXPECT_TRUE(e.paste);

  // Rich text without plain text on the clipboard leaves Paste greyed.
  Clipboard().Clear();
  Clipboard().SetRtf("{\\rtf1 only rich}");
  e = OpenContextMenu();
  EXPECT_FALSE(e.paste);

  // The menu's shortcuts follow the enabling as it is when the key is pressed, not as the menu
  // showed it last: Ctrl+C copies a selection made after the menu was opened without one.
  Select(0, 0);
  OpenContextMenu();
  Select(5, 4);
  Chord({VK_CONTROL}, 'C');
  EXPECT_EQ(Clipboard().AsText(), u"text");
  Clipboard().Clear();
  Chord({VK_CONTROL}, 'V');  // nothing to paste: used up, nothing happens
  EXPECT_EQ(MainForm->EditWin->Text(), u"some text");
}

TEST_F(EditCommandsTest, ClipboardAndUndoThroughTheMenus) {
  Type(u"cut this");
  Select(0, 4);
  MainForm->CutMenuItem->Click();
  EXPECT_EQ(MainForm->EditWin->Text(), u"this");
  EXPECT_EQ(Clipboard().AsText(), u"cut ");
  Select(4, 0);
  MainForm->PasteMenuItem->Click();
  EXPECT_EQ(MainForm->EditWin->Text(), u"thiscut ");
  MainForm->UndoMenuItem->Click();
  EXPECT_EQ(MainForm->EditWin->Text(), u"this");
  Select(0, 4);
  Chord({VK_CONTROL}, 'C');
  EXPECT_EQ(Clipboard().AsText(), u"this");
  EXPECT_TRUE(MainForm->EditWin->Focused());
}

TEST_F(EditCommandsTest, ChangeCaseFromTheToolbar) {
  Type(u"hELLO wORLD");
  Select(0, 11);
  backend->Script([&] {
    ASSERT_TRUE(ChangeCaseDlg->Visible());
    ASSERT_TRUE(ClickChildByText(*backend, ChangeCaseDlg->Handle(), u"&Title Case"));
    ASSERT_TRUE(ClickChildByText(*backend, ChangeCaseDlg->Handle(), u"&OK"));
  });
  Click(MainForm->CaseChangeButton);
  EXPECT_EQ(MainForm->EditWin->Text(), u"Hello World");
  EXPECT_EQ(MainForm->EditWin->SelStart(), 11);
  EXPECT_EQ(MainForm->EditWin->SelLength(), 0);
  EXPECT_EQ(MainForm->WordCountPanel->Caption(), u"  Word Count : 2");

  // Cancel changes nothing.
  Select(0, 5);
  backend->Script([&] { ClickChildByText(*backend, ChangeCaseDlg->Handle(), u"&Cancel"); });
  Chord({VK_CONTROL, VK_SHIFT}, 'C');  // the menu's shortcut
  EXPECT_EQ(MainForm->EditWin->Text(), u"Hello World");
  EXPECT_EQ(MainForm->EditWin->SelLength(), 5);

  // Confirmed without a style: the message, and the text untouched.
  ChangeCaseDlg->RadioGroup->SetItemIndex(-1);
  backend->Script([&] { ClickChildByText(*backend, ChangeCaseDlg->Handle(), u"&OK"); });
  AnswerBox(u"OK");
  Click(MainForm->CaseChangeButton);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Caption, u"Quillet");
  EXPECT_EQ(boxes[0].Text, u"Error: Unknown formatting selected!");
  EXPECT_EQ(MainForm->EditWin->Text(), u"Hello World");
}

// A large selection is converted inside one update: the live count runs once, not once per
// character, and the toolbar is not refreshed for every step.
TEST_F(EditCommandsTest, ChangeCaseOfALargeSelectionCountsOnce) {
  String text;
  for (int i = 0; i < 2000; ++i) text += u"lower words ";
  MainForm->EditWin->SetText(text);
  Select(0, int(text.size()));
  int changes = 0, selections = 0;
  const TNotifyEvent change = MainForm->EditWin->OnChange;
  const TNotifyEvent selection = MainForm->EditWin->OnSelectionChange;
  MainForm->EditWin->OnChange = [&](TObject* s) { ++changes; change(s); };
  MainForm->EditWin->OnSelectionChange = [&](TObject* s) { ++selections; selection(s); };
  backend->Script([&] {
    ClickChildByText(*backend, ChangeCaseDlg->Handle(), u"&UPPERCASE");
    ClickChildByText(*backend, ChangeCaseDlg->Handle(), u"&OK");
  });
  MainForm->ChangeCase1->Click();
  Pump();
  EXPECT_EQ(MainForm->EditWin->Text().substr(0, 12), u"LOWER WORDS ");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(selections, 0);
  EXPECT_EQ(MainForm->WordCountPanel->Caption(), u"  Word Count : 4000");
}

TEST_F(EditCommandsTest, AboutBox) {
  AnswerBox(u"OK");
  MainForm->About1->Click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].Caption.find(u"Quillet"), String::npos);
  EXPECT_NE(boxes[0].Caption.find(u"1.0"), String::npos);
  EXPECT_NE(boxes[0].Caption.find(u"2010"), String::npos);
  EXPECT_NE(boxes[0].Text.find(u"https://"), String::npos);
}

// Print: the print dialog, then one job of the whole document named after its file.
TEST_F(EditCommandsTest, PrintingAfterThePrintDialog) {
  String text;
  for (int i = 1; i <= 90; ++i) text += u"Line " + IntToStr(i) + u" of the letter.\r";
  MainForm->EditWin->SetText(text);
  std::vector<String> titles;
  backend->Script([&] {
    titles.push_back(GetWindowText(GetActiveWindow()));
    backend->Key(VK_ESCAPE);
  });
  Click(MainForm->PrintBtn);
  EXPECT_EQ(titles, (std::vector<String>{u"Print"}));
  EXPECT_TRUE(backend->PrintJobs().empty()) << "a cancelled print dialog prints nothing";

  backend->Script([&] { backend->Key(VK_RETURN); });
  Chord({VK_CONTROL}, 'P');  // the menu's shortcut
  ASSERT_EQ(backend->PrintJobs().size(), 1u);
  const auto& job = *backend->PrintJobs().front();
  EXPECT_TRUE(job.finished);
  EXPECT_EQ(job.info.title, u"Untitled");
  ASSERT_GE(job.pages.size(), 2u);
  EXPECT_EQ(job.pages.front()->Text().substr(0, 7), u"Line 1 ");
  EXPECT_NE(job.pages.back()->Text().find(u"Line 90 of the letter."), String::npos);

  // A named document's job carries its full path.
  const String path = TempFile("letter.rtf");
  MainForm->EditWin->Lines()->SaveToFile(path);
  MainForm->OpenDocumentFile(path);
  backend->Script([&] { backend->Key(VK_RETURN); });
  Click(MainForm->PrintBtn);
  ASSERT_EQ(backend->PrintJobs().size(), 2u);
  EXPECT_EQ(backend->PrintJobs().back()->info.title, path);
  EXPECT_TRUE(backend->PrintJobs().back()->finished);
}

}  // namespace
