// Character and paragraph formatting from the toolbar and the keyboard, and the toolbar
// following the caret.

#include "platform/windows/VirtualKeys.h"
#include "tests/app/MainWindowTestSupport.h"

namespace {

using namespace apptest;
using namespace win;

class FormattingTest : public MainWindowTest {
 protected:
  TTextAttributes* Sel() { return MainForm->EditWin->SelAttributes(); }
  // Types into the size box and leaves it with Enter, as a person does.
  void TypeSize(StringView text) {
    TComboBox* box = MainForm->FontSizeComboBox;
    Click(box);
    box->SetText(u"");
    Type(text);
    backend->Key(VK_RETURN);
    Pump();
  }
};

TEST_F(FormattingTest, BoldButtonAndCtrlBToggleTheSelection) {
  Type(u"plain words");
  Select(0, 5);
  Click(MainForm->BoldButton);
  EXPECT_TRUE(Sel()->Style().Contains(fsBold));
  EXPECT_TRUE(MainForm->BoldButton->Down());
  EXPECT_TRUE(MainForm->EditWin->Focused());
  Click(MainForm->BoldButton);
  EXPECT_FALSE(Sel()->Style().Contains(fsBold));
  EXPECT_FALSE(MainForm->BoldButton->Down());

  // The keyboard toggles act when the letter comes up, and the button follows then.
  struct Case { uint32_t key; TFontStyle style; TToolButton* button; };
  for (const Case& c : {Case{'B', fsBold, MainForm->BoldButton},
                        Case{'I', fsItalic, MainForm->ItalicButton},
                        Case{'U', fsUnderline, MainForm->UnderlineButton}}) {
    backend->KeyDown(VK_CONTROL);
    backend->KeyDown(c.key);
    Pump();
    EXPECT_FALSE(Sel()->Style().Contains(c.style)) << char(c.key) << " acted on key-down";
    backend->KeyUp(c.key);
    backend->KeyUp(VK_CONTROL);
    Pump();
    EXPECT_TRUE(Sel()->Style().Contains(c.style)) << char(c.key);
    EXPECT_TRUE(c.button->Down()) << char(c.key);
    Chord({VK_CONTROL}, c.key);
    EXPECT_FALSE(Sel()->Style().Contains(c.style)) << char(c.key);
    EXPECT_FALSE(c.button->Down()) << char(c.key);
  }
  EXPECT_EQ(MainForm->EditWin->Text(), u"plain words");  // no tab from Ctrl+I

  // Ctrl released before the letter: nothing toggles.
  backend->KeyDown(VK_CONTROL);
  backend->KeyDown('B');
  backend->KeyUp(VK_CONTROL);
  backend->KeyUp('B');
  Pump();
  EXPECT_FALSE(Sel()->Style().Contains(fsBold));
}

TEST_F(FormattingTest, SizeBox) {
  Type(u"some text");
  Select(0, 4);
  TypeSize(u"14");  // not in the list, but typed
  EXPECT_EQ(Sel()->Size(), 14);
  EXPECT_TRUE(MainForm->EditWin->Focused());

  struct Case { const char16_t* typed; };
  for (Case c : {Case{u"abc"}, Case{u"0"}, Case{u"-3"}, Case{u"10.5"}, Case{u"99999999999"}}) {
    boxes.clear();
    AnswerBox(u"OK");
    TypeSize(c.typed);
    ASSERT_EQ(boxes.size(), 1u) << StringToUtf8(c.typed) << ": one box, and only one";
    EXPECT_EQ(boxes[0].Caption, u"Information");
    EXPECT_EQ(boxes[0].Text, Format(u"Invalid Font size: %s.", c.typed));
    EXPECT_EQ(MainForm->FontSizeComboBox->Text(), u"14");  // the selection's size is back
    EXPECT_EQ(Sel()->Size(), 14);
    Pump();
  }
}

// Leaving the size box by clicking into the text applies what the box shows to the selection as
// it was, even untouched: a selection of mixed sizes gets one size.
TEST_F(FormattingTest, LeavingTheSizeBoxAppliesItsSize) {
  Type(u"small big");
  Select(6, 3);
  Sel()->SetSize(20);
  Select(0, 9);
  EXPECT_EQ(MainForm->FontSizeComboBox->Text(), u"12");  // the first character's size
  Click(MainForm->FontSizeComboBox);
  ClickText(5, 5);
  EXPECT_EQ(MainForm->EditWin->Document().CharFormatAt(7).Size, 12);
}

TEST_F(FormattingTest, ColourAndFontBoxesFollowTheSelection) {
  Type(u"red text and more");
  Select(0, 3);
  Sel()->SetColor(0x0000FF);
  Select(0, 0);
  Select(1, 0);  // inside the red word
  EXPECT_EQ(MainForm->FontColourComboBox->ItemIndex(), 9);  // Red
  Select(4, 4);
  Sel()->SetColor(0x123456);  // not in the table
  Select(5, 0);
  EXPECT_EQ(MainForm->FontColourComboBox->ItemIndex(), 0);  // shown as Black

  // A font nothing stands in for, or a mixed selection, shows the first font.
  Select(4, 4);
  Sel()->SetName(u"No Such Font Here");
  Select(0, 0);
  Select(4, 4);
  EXPECT_EQ(MainForm->FontNameComboBox->ItemIndex(), 0);
  Select(0, 8);
  EXPECT_EQ(Sel()->Name(), u"");
  EXPECT_EQ(MainForm->FontNameComboBox->ItemIndex(), 0);

  // Choosing a colour in the box applies it.
  Select(9, 3);
  ChooseItem(MainForm->FontColourComboBox, 12);
  EXPECT_EQ(MainForm->FontColourComboBox->ItemIndex(), 12);
  EXPECT_EQ(Sel()->Color(), 0xFF0000);  // Blue
  EXPECT_TRUE(MainForm->EditWin->Focused());
}

TEST_F(FormattingTest, AlignmentButtonsFollowTheParagraph) {
  Type(u"first\rsecond");
  Click(MainForm->AlignCenterButton);
  EXPECT_TRUE(MainForm->AlignCenterButton->Down());
  EXPECT_FALSE(MainForm->AlignLeftButton->Down());
  EXPECT_FALSE(MainForm->AlignRightButton->Down());
  EXPECT_EQ(MainForm->EditWin->Paragraph()->Alignment(), taCenter);
  Select(1, 0);  // into the first, left-aligned paragraph
  EXPECT_TRUE(MainForm->AlignLeftButton->Down());
  EXPECT_FALSE(MainForm->AlignCenterButton->Down());
  Click(MainForm->AlignRightButton);
  EXPECT_EQ(MainForm->EditWin->Paragraph()->Alignment(), taRightJustify);
  EXPECT_TRUE(MainForm->AlignRightButton->Down());
}

// The bullet button knows only its own clicks, not the paragraph.
TEST_F(FormattingTest, BulletButtonFlipsOnEachClick) {
  Type(u"item");
  MainForm->EditWin->Paragraph()->SetNumbering(nsBullet);
  Click(MainForm->BulletButton);
  EXPECT_TRUE(MainForm->BulletButton->Down());
  EXPECT_EQ(MainForm->EditWin->Paragraph()->Numbering(), nsBullet);
  Click(MainForm->BulletButton);
  EXPECT_FALSE(MainForm->BulletButton->Down());
  EXPECT_EQ(MainForm->EditWin->Paragraph()->Numbering(), nsNone);
}

// The boxes are never read at an index they do not have: none chosen, or a font list that is
// empty.
TEST_F(FormattingTest, BoxesWithoutAChoiceAreLeftAlone) {
  Type(u"text");
  Select(0, 4);
  MainForm->FontColourComboBox->SetItemIndex(-1);
  MainForm->ColourComboChange(MainForm->FontColourComboBox);
  MainForm->FontNameComboBox->SetItemIndex(-1);
  MainForm->FontComboChange(MainForm->FontNameComboBox);
  EXPECT_EQ(Sel()->Color(), clWindowText);
  EXPECT_EQ(Sel()->Name(), u"MS Sans Serif");

  MainForm->FontNameComboBox->Items()->Clear();
  Type(u"more");  // every key's release refreshes the toolbar
  EXPECT_EQ(MainForm->FontNameComboBox->ItemIndex(), -1);
  EXPECT_TRUE(errors.empty());
}

// The size and name boxes' lists, worked with the mouse: a size chosen from the list is applied
// when the box hands the focus back, a name as it is chosen.
TEST_F(FormattingTest, ChoosingANameAndASizeFromTheLists) {
  Type(u"some words");
  Select(5, 5);
  TComboBox* sizes = MainForm->FontSizeComboBox;
  ChooseItem(sizes, sizes->Items()->IndexOf(u"24"));
  EXPECT_EQ(Sel()->Size(), 24);
  EXPECT_EQ(sizes->Text(), u"24");
  EXPECT_TRUE(MainForm->EditWin->Focused());

  TComboBox* names = MainForm->FontNameComboBox;
  const int serif = names->Items()->IndexOf(u"DejaVu Serif");
  ASSERT_GE(serif, 0);
  ChooseItem(names, serif);
  EXPECT_EQ(Sel()->Name(), u"DejaVu Serif");
  EXPECT_EQ(names->ItemIndex(), serif);
  EXPECT_TRUE(MainForm->EditWin->Focused());
  // Only the selection changed.
  EXPECT_EQ(MainForm->EditWin->Document().CharFormatAt(0).Size, 12);
  Select(0, 4);
  EXPECT_EQ(Sel()->Name(), u"MS Sans Serif");
  EXPECT_EQ(sizes->Text(), u"12");
  EXPECT_TRUE(errors.empty());
}

// A new document's "MS Sans Serif" is not installed, but the fonts' configuration draws it with an
// installed family: the name box shows that family, and choosing it keeps the text's look. A
// name nothing stands in for still shows the first family.
TEST_F(FormattingTest, TheNameBoxShowsTheFamilyTextIsDrawnWith) {
  Type(u"Quite ordinary words");
  Select(0, 20);
  TComboBox* names = MainForm->FontNameComboBox;
  ASSERT_GT(names->ItemIndex(), 0);
  EXPECT_EQ(names->Items()->Get(names->ItemIndex()), u"DejaVu Sans");  // the tests' fonts

  const RECT area = [&] {
    RECT r;
    GetWindowRect(MainForm->EditWin->Handle(), &r);
    return r;
  }();
  auto picture = [&] {
    const Bitmap screen = backend->Screenshot();
    std::vector<Bgra> pixels;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) pixels.push_back(screen.Pixel32(x, y));
    return pixels;
  };
  const std::vector<Bgra> before = picture();
  // The list only acts on a change of its item: it is left on another one, as a mixed selection
  // leaves it, before the family is chosen.
  const int family = names->ItemIndex();
  names->SetItemIndex(0);
  ChooseItem(names, family);
  EXPECT_EQ(Sel()->Name(), u"DejaVu Sans");
  EXPECT_TRUE(picture() == before) << "the text changed its look";

  Sel()->SetName(u"No Such Font Here");
  Select(0, 0);
  Select(0, 5);
  EXPECT_EQ(names->ItemIndex(), 0);
}

// The font dialog starts from the selection's font and, confirmed, gives it to the selection.
TEST_F(FormattingTest, FontDialog) {
  Type(u"some words");
  Select(0, 4);
  Sel()->SetStyle(TFontStyles{fsItalic});
  Sel()->SetSize(16);
  bool startedFromSelection = false;
  backend->Script([&] {
    const HWND dialog = GetActiveWindow();
    ASSERT_EQ(GetWindowText(dialog), u"Font");
    HWND size = nullptr;  // the edit box after the "&Size:" label
    for (HWND h = GetWindow(dialog, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
      if (GetWindowText(h) == u"&Size:") size = GetWindow(h, GW_HWNDNEXT);
    ASSERT_NE(size, nullptr);
    startedFromSelection = GetWindowText(size) == u"16";
    backend->Click(WindowCenter(size));
    backend->Key(VK_END);
    backend->Key(VK_BACK);
    backend->Key(VK_BACK);
    backend->TypeText(u"20");
    ClickChildByText(*backend, dialog, u"&Underline");
    ClickChildByText(*backend, dialog, u"OK");
  });
  MainForm->FontMenuItem->Click();
  EXPECT_TRUE(startedFromSelection);
  EXPECT_EQ(Sel()->Size(), 20);
  EXPECT_TRUE(Sel()->Style().Contains(fsItalic));
  EXPECT_TRUE(Sel()->Style().Contains(fsUnderline));
  EXPECT_EQ(MainForm->FontSizeComboBox->Text(), u"20");  // the toolbar follows
  EXPECT_TRUE(MainForm->UnderlineButton->Down());
}

// The hidden "Show Font Style" box turns the font list into one that draws each name in its own
// font, and back into a plain list.
TEST_F(FormattingTest, ShowFontStylesSwitchesTheFontList) {
  const int fonts = MainForm->FontNameComboBox->Items()->Count();
  MainForm->ShowFontStylesCB->SetChecked(true);
  EXPECT_EQ(MainForm->FontNameComboBox->Style(), csOwnerDrawFixed);
  Click(MainForm->FontNameComboBox);  // the list opens and its items are drawn
  backend->Key(VK_ESCAPE);
  Pump();
  EXPECT_EQ(MainForm->FontNameComboBox->Items()->Count(), fonts);
  MainForm->ShowFontStylesCB->SetChecked(false);
  EXPECT_EQ(MainForm->FontNameComboBox->Style(), csDropDownList);
  EXPECT_TRUE(errors.empty());
}

}  // namespace
