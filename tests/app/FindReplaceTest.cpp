// Find and Replace through their modeless dialogs, typed into and clicked as a person does.

#include "tests/app/MainWindowTestSupport.h"

namespace {

using namespace apptest;
using namespace win;

class FindReplaceTest : public MainWindowTest {
 protected:
  // Opens a dialog with its button, types the texts and sets the boxes as given.
  HWND OpenDialog(TToolButton* button, StringView find, StringView replace = {},
                  bool wholeWord = false, bool matchCase = false) {
    Click(button);
    const HWND dialog = GetActiveWindow();
    EXPECT_EQ(GetClassName(dialog), u"#32770");
    SetText(dialog, kFindWhatId, find);
    if (GetDlgItem(dialog, kReplaceWithId)) SetText(dialog, kReplaceWithId, replace);
    SetCheck(dialog, kWholeWordId, wholeWord);
    SetCheck(dialog, kMatchCaseId, matchCase);
    return dialog;
  }
  void SetText(HWND dialog, int id, StringView text) {
    backend->Click(WindowCenter(GetDlgItem(dialog, id)));
    Pump();
    SendMessageW(GetDlgItem(dialog, id), EM_SETSEL, 0, -1);
    Type(text.empty() ? StringView(u"\b") : text);
  }
  void SetCheck(HWND dialog, int id, bool on) {
    if ((IsDlgButtonChecked(dialog, id) == BST_CHECKED) != on) {
      backend->Click(WindowCenter(GetDlgItem(dialog, id)));
      Pump();
    }
  }
  void Press(HWND dialog, StringView button) {
    ASSERT_TRUE(ClickChildByText(*backend, dialog, button)) << StringToUtf8(button);
    Pump();
  }
  TRichEdit* Edit() { return MainForm->EditWin; }
  std::pair<int, int> Selection() { return {Edit()->SelStart(), Edit()->SelLength()}; }
};

TEST_F(FindReplaceTest, FindNextWalksFromTheTopAndNeverWraps) {
  Type(u"cat Cat CAT");  // the caret ends at the end, nothing selected
  const HWND dialog = OpenDialog(MainForm->FindButton, u"cat");
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, kUpId)));  // no direction choice
  Press(dialog, u"&Find Next");
  EXPECT_EQ(Selection(), std::make_pair(0, 3));
  Press(dialog, u"&Find Next");
  EXPECT_EQ(Selection(), std::make_pair(4, 3));
  Press(dialog, u"&Find Next");
  EXPECT_EQ(Selection(), std::make_pair(8, 3));
  AnswerBox(u"OK");
  Press(dialog, u"&Find Next");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Caption, u"Information");
  EXPECT_EQ(boxes[0].Text, u"No match found");
  EXPECT_EQ(Selection(), std::make_pair(8, 3));  // the last match stays selected
  Press(dialog, u"Close");
}

TEST_F(FindReplaceTest, MatchCaseAndWholeWord) {
  Type(u"cat Cat CAT");
  Select(11, 0);
  HWND dialog = OpenDialog(MainForm->FindButton, u"Cat", {}, false, true);
  Press(dialog, u"&Find Next");
  EXPECT_EQ(Selection(), std::make_pair(4, 3));
  Press(dialog, u"Close");

  Edit()->SetText(u"concatenate cat");
  dialog = OpenDialog(MainForm->FindButton, u"cat", {}, true, false);
  Press(dialog, u"&Find Next");
  EXPECT_EQ(Selection(), std::make_pair(12, 3));
}

TEST_F(FindReplaceTest, ReplaceAndReplaceAll) {
  Type(u"cat cat");
  Select(0, 0);
  const HWND dialog = OpenDialog(MainForm->ReplaceButton, u"cat", u"dog");
  AnswerBox(u"OK");
  Press(dialog, u"Replace &All");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Caption, u"Quillet");
  EXPECT_EQ(boxes[0].Text, u"2 replacements made.");
  EXPECT_EQ(Edit()->Text(), u"dog dog");
  EXPECT_EQ(Selection(), std::make_pair(4, 3));
  EXPECT_EQ(MainForm->WordCountPanel->Caption(), u"  Word Count : 2");

  // Nothing left to replace.
  AnswerBox(u"OK");
  Press(dialog, u"&Replace");
  EXPECT_EQ(boxes.back().Text, u"No match found");
  AnswerBox(u"OK");
  Press(dialog, u"Replace &All");
  EXPECT_EQ(boxes.back().Text, u"0 replacements made.");

  // Replace takes the match after the selection; the new text is selected.
  Edit()->SetText(u"x1 x2 x3");
  Select(3, 2);
  SetText(dialog, kFindWhatId, u"x");
  SetText(dialog, kReplaceWithId, u"y");
  Press(dialog, u"&Replace");
  EXPECT_EQ(Edit()->Text(), u"x1 x2 y3");
  EXPECT_EQ(Selection(), std::make_pair(6, 1));
  EXPECT_TRUE(Edit()->Modified());

  // An empty replacement removes every match, also those before the selection.
  Edit()->SetText(u"x1 x2 x3");
  Select(3, 2);
  SetText(dialog, kReplaceWithId, u"");
  AnswerBox(u"OK");
  Press(dialog, u"Replace &All");
  EXPECT_EQ(boxes.back().Text, u"3 replacements made.");
  EXPECT_EQ(Edit()->Text(), u"1 2 3");
}

}  // namespace
