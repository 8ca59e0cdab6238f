// Find and Replace through their modeless dialogs, typed into and clicked as a person does.

#include "tests/app/MainWindowTestSupport.h"

namespace {

using namespace apptest;
using namespace win;

class FindReplaceTest : public MainWindowTest {
 protected:
  // The dialog's controls as a person finds them: by their texts, an edit box right after its
  // label.
  HWND Child(HWND dialog, StringView text) {
    for (HWND h = GetWindow(dialog, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
      if (GetWindowText(h) == text) return h;
    return nullptr;
  }
  HWND EditAfter(HWND dialog, StringView label) {
    const HWND l = Child(dialog, label);
    return l ? GetWindow(l, GW_HWNDNEXT) : nullptr;
  }
  // Opens a dialog with its button, types the texts and sets the boxes as given.
  HWND OpenDialog(TToolButton* button, StringView find, StringView replace = {},
                  bool wholeWord = false, bool matchCase = false) {
    Click(button);
    const HWND dialog = GetActiveWindow();
    EXPECT_EQ(GetClassName(dialog), u"#32770");
    SetText(EditAfter(dialog, u"Fi&nd what:"), find);
    if (HWND edit = EditAfter(dialog, u"Re&place with:")) SetText(edit, replace);
    SetCheck(Child(dialog, u"Match &whole word only"), wholeWord);
    SetCheck(Child(dialog, u"Match &case"), matchCase);
    return dialog;
  }
  void SetText(HWND edit, StringView text) {
    ASSERT_NE(edit, nullptr);
    backend->Click(WindowCenter(edit));
    Pump();
    SendMessageW(edit, EM_SETSEL, 0, -1);
    if (text.empty()) {
      backend->Key(VK_DELETE);
      Pump();
    } else {
      Type(text);
    }
  }
  void SetCheck(HWND box, bool on) {
    ASSERT_NE(box, nullptr);
    if ((SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED) != on) {
      backend->Click(WindowCenter(box));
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
  EXPECT_FALSE(IsWindowVisible(Child(dialog, u"&Up")));  // no direction choice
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
  SetText(EditAfter(dialog, u"Fi&nd what:"), u"x");
  SetText(EditAfter(dialog, u"Re&place with:"), u"y");
  Press(dialog, u"&Replace");
  EXPECT_EQ(Edit()->Text(), u"x1 x2 y3");
  EXPECT_EQ(Selection(), std::make_pair(6, 1));
  EXPECT_TRUE(Edit()->Modified());

  // An empty replacement removes every match, also those before the selection.
  Edit()->SetText(u"x1 x2 x3");
  Select(3, 2);
  SetText(EditAfter(dialog, u"Re&place with:"), u"");
  AnswerBox(u"OK");
  Press(dialog, u"Replace &All");
  EXPECT_EQ(boxes.back().Text, u"3 replacements made.");
  EXPECT_EQ(Edit()->Text(), u"1 2 3");
}

}  // namespace
