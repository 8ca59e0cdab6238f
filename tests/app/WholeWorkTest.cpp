// A whole piece of work: a letter typed and formatted from the toolbar, saved, the program
// closed and started again, the letter opened, and everything found as it was.

#include "platform/windows/VirtualKeys.h"
#include "tests/app/MainWindowTestSupport.h"

namespace {

using namespace apptest;
using namespace win;

class WholeWorkTest : public MainWindowTest {};

TEST_F(WholeWorkTest, TypeFormatSaveCloseReopen) {
  TRichEdit* edit = MainForm->EditWin;
  Type(u"Shopping list\rbread\rred apples\rMind the price.");

  // The heading: 18 points, bold, centred.
  Select(0, 13);
  Click(MainForm->FontSizeComboBox);
  MainForm->FontSizeComboBox->SetText(u"");
  Type(u"18");
  backend->Key(VK_RETURN);
  Pump();
  Click(MainForm->BoldButton);
  Click(MainForm->AlignCenterButton);

  // The two items bulleted; "red" in red.
  Select(14, 16);
  Click(MainForm->BulletButton);
  Select(20, 3);
  ChooseItem(MainForm->FontColourComboBox, 9);
  // The last line italic and underlined from the keyboard.
  Select(31, 15);
  Chord({VK_CONTROL}, 'I');
  Chord({VK_CONTROL}, 'U');
  EXPECT_EQ(MainForm->WordCountPanel->Caption(), u"  Word Count : 8");

  EXPECT_EQ(edit->Text(), u"Shopping list\r\nbread\r\nred apples\r\nMind the price.");
  const String path = TempFile("shopping.rtf");
  AnswerFileDialog(path);
  Click(MainForm->SaveBtn);
  EXPECT_EQ(MainForm->Caption(), u"Quillet : [shopping.rtf]");
  EXPECT_FALSE(edit->Modified());
  ASSERT_TRUE(CloseProgram());
  EXPECT_TRUE(boxes.empty()) << "a saved document closes without a question";

  StartProgram();
  edit = MainForm->EditWin;
  EXPECT_EQ(edit->Text(), u"");
  AnswerFileDialog(path);
  Click(MainForm->OpenBtn);
  EXPECT_EQ(MainForm->Caption(), u"Quillet : [shopping.rtf]");
  EXPECT_EQ(edit->Text(), u"Shopping list\r\nbread\r\nred apples\r\nMind the price.");
  EXPECT_FALSE(edit->Modified());
  EXPECT_EQ(edit->SelStart(), 0);
  EXPECT_TRUE(MainForm->AlignCenterButton->Down());  // the caret is in the heading
  EXPECT_TRUE(MainForm->BoldButton->Down());
  EXPECT_EQ(MainForm->FontSizeComboBox->Text(), u"18");

  const TRichDocument& doc = edit->Document();
  EXPECT_TRUE(doc.CharFormatAt(3).Bold);
  EXPECT_EQ(doc.CharFormatAt(3).Size, 18);
  EXPECT_EQ(doc.ParagraphFormat(0).Alignment, paCenter);
  EXPECT_EQ(doc.ParagraphFormat(1).Numbering, pnBullet);
  EXPECT_EQ(doc.ParagraphFormat(2).Numbering, pnBullet);
  EXPECT_EQ(doc.ParagraphFormat(3).Numbering, pnNone);
  EXPECT_EQ(doc.CharFormatAt(21).Color, 0x0000FF);
  EXPECT_NE(doc.CharFormatAt(25).Color, 0x0000FF);
  EXPECT_TRUE(doc.CharFormatAt(35).Italic);
  EXPECT_TRUE(doc.CharFormatAt(35).Underline);
  EXPECT_FALSE(doc.CharFormatAt(16).Bold);

  Select(21, 0);
  EXPECT_EQ(MainForm->FontColourComboBox->ItemIndex(), 9);
  EXPECT_TRUE(MainForm->AlignLeftButton->Down());
  EXPECT_EQ(MainForm->WordCountPanel->Caption(), u"  Word Count : 8");
}

}  // namespace
