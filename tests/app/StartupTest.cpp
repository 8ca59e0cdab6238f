// The program's start: the main window as its description and FormCreate make it.

#include "platform/windows/VirtualKeys.h"
#include "tests/app/MainWindowTestSupport.h"

namespace {

using namespace apptest;
using namespace win;

// StartupTest adds nothing of its own; each test reads MainForm, backend and the helpers Pump,
// Type, Chord and StatusText from MainWindowTest.
class StartupTest : public MainWindowTest {};

// With no saved settings the window takes its place and client size from its description, and the
// title is checked twice: on the form and on the native window as the backend reports it.
TEST_F(StartupTest, FirstStartWithoutSettings) {
  TMainForm* form = MainForm;
  EXPECT_EQ(form->Left(), 427);
  EXPECT_EQ(form->Top(), 159);
  // 759 wide unless the minimum outer width (775) with this platform's frame asks for more.
  EXPECT_EQ(form->ClientWidth(), std::max(759, 775 - (form->Width() - form->ClientWidth())));
  EXPECT_EQ(form->ClientHeight(), 523);
  EXPECT_EQ(form->Caption(), u"Quillet : [Untitled]");
  EXPECT_EQ(backend->Title(form->Handle()), u"Quillet : [Untitled]");
  EXPECT_EQ(form->FileName(), u"Untitled");
  EXPECT_FALSE(form->EditWin->Modified());
  EXPECT_TRUE(form->AlignLeftButton->Down());
  EXPECT_FALSE(form->AlignCenterButton->Down());
  // StatusText still reads the status panels although the status bar is never shown (see
  // TheWindowIsBuiltAsDescribed).
  EXPECT_EQ(StatusText(1), u"INS");
  EXPECT_EQ(StatusText(0), u"Line: 0  Col: 1");
  EXPECT_TRUE(form->EditWin->Focused());
  // HideSelection false keeps the selection painted while focus is elsewhere, for example in the
  // Find dialog.
  EXPECT_FALSE(form->EditWin->HideSelection());
  EXPECT_EQ(Application->Title(), u"Quillet");
}

TEST_F(StartupTest, TheToolbarBoxesAreFilled) {
  TMainForm* form = MainForm;
  const std::vector<String>& fonts = Screen->Fonts();
  ASSERT_FALSE(fonts.empty());
  // One item per screen font; the loop then compares neighbours from i = 1, so the list must be in
  // ascending order ignoring ASCII case, and a one-font list passes trivially.
  ASSERT_EQ(form->FontNameComboBox->Items()->Count(), int(fonts.size()));
  for (int i = 1; i < form->FontNameComboBox->Items()->Count(); ++i)
    EXPECT_LE(CompareTextAscii(form->FontNameComboBox->Items()->Get(i - 1),
                               form->FontNameComboBox->Items()->Get(i)), 0);
  EXPECT_EQ(form->FontNameComboBox->Style(), csDropDown);

  std::vector<String> sizes;
  for (int i = 0; i < form->FontSizeComboBox->Items()->Count(); ++i)
    sizes.push_back(form->FontSizeComboBox->Items()->Get(i));
  // The fifteen sizes must come in exactly this order; csDropDown also lets a size be typed into
  // the box.
  EXPECT_EQ(sizes, (std::vector<String>{u"8", u"9", u"10", u"11", u"12", u"16", u"18", u"20", u"22",
                                        u"24", u"26", u"28", u"36", u"48", u"72"}));
  EXPECT_EQ(form->FontSizeComboBox->Style(), csDropDown);
  EXPECT_EQ(form->FontSizeComboBox->Text(), u"12");  // the editor's default font

  EXPECT_EQ(form->FontColourComboBox->Style(), csOwnerDrawVariable);
  ASSERT_EQ(form->FontColourComboBox->Items()->Count(), 16);
  // Captions begin with five spaces, and the test compares them literally, spaces included.
  EXPECT_EQ(form->FontColourComboBox->Items()->Get(0), u"     Black");
  EXPECT_EQ(form->FontColourComboBox->Items()->Get(13), u"     Fuchsia");
  EXPECT_EQ(form->FontColourComboBox->ItemIndex(), 0);  // unformatted text shows Black
}

// What the description makes: hidden parts stay hidden, the menu bar is shown with its items,
// and the toolbar's buttons carry their hints, pictures and places.
TEST_F(StartupTest, TheWindowIsBuiltAsDescribed) {
  TMainForm* form = MainForm;
  // The name is streamed into the failure message so a failure says which control was visible.
  for (TControl* hidden : std::initializer_list<TControl*>{form->ToolBar1, form->StatusBar, form->aTopPanel})
    EXPECT_FALSE(hidden->Visible()) << StringToUtf8(hidden->Name());
  EXPECT_FALSE(form->FontMenuItem->Visible());
  EXPECT_EQ(form->Menu(), form->MainMenu1);
  EXPECT_EQ(form->WordCountPanel->Height(), 22);
  EXPECT_EQ(form->WordCountPanel->Align(), alBottom);
  EXPECT_EQ(form->EditWin->Align(), alClient);
  EXPECT_EQ(form->sToolBar1->Images(), form->sAlphaImageList1);
  EXPECT_EQ(form->sAlphaImageList1->Count(), 19);
  EXPECT_EQ(form->ToolIconsImageList->Count(), 15);
  EXPECT_EQ(form->EditWin->PopupMenu(), form->PopupMenu1);
  EXPECT_EQ(form->PopupMenu(), form->PopupMenu1);

  // Each row gives a button's left edge, hint and image index; the hint labels failures. Indexes
  // point into sAlphaImageList1, which holds 19 pictures, so 18 for Bullets is the last one.
  struct Button { TToolButton* button; int left; const char16_t* hint; int image; };
  const Button buttons[] = {
      {form->NewBtn, 0, u"New", 0},           {form->OpenBtn, 29, u"Open", 1},
      {form->SaveBtn, 58, u"Save", 2},        {form->SaveAsBtn, 87, u"Save As", 3},
      {form->PrintBtn, 116, u"Print", 4},     {form->BoldButton, 446, u"Bold", 9},
      {form->ItalicButton, 475, u"Italic", 10}, {form->UnderlineButton, 504, u"Underline", 11},
      {form->AlignLeftButton, 541, u"Align Left", 12},
      {form->AlignCenterButton, 570, u"Align Center", 13},
      {form->AlignRightButton, 599, u"Align Right", 14}, {form->BulletButton, 633, u"Bullets", 18},
      {form->CaseChangeButton, 667, u"Change Case", 15}, {form->FindButton, 696, u"Find", 16},
      {form->ReplaceButton, 725, u"Replace", 17},
  };
  for (const Button& b : buttons) {
    EXPECT_EQ(b.button->Left(), b.left) << StringToUtf8(b.hint);
    EXPECT_EQ(b.button->Hint(), b.hint);
    EXPECT_EQ(b.button->ImageIndex(), b.image) << StringToUtf8(b.hint);
  }
  EXPECT_EQ(form->FontNameComboBox->Left(), 150);
  EXPECT_EQ(form->FontSizeComboBox->Left(), 300);
  EXPECT_EQ(form->FontColourComboBox->Left(), 356);

  // The hidden panel's glyph buttons carry their 16 x 16 pictures.
  for (TBitBtn* b : {form->aALeftBtn, form->aACenterBtn, form->aARightBtn}) {
    EXPECT_EQ(b->Glyph()->Width(), 16);
    EXPECT_EQ(b->Glyph()->Height(), 16);
  }
  EXPECT_EQ(form->aNewBtn->Layout(), blGlyphTop);

  // The status bar's panels are kept although it is never shown.
  ASSERT_EQ(form->StatusBar->Panels()->Count(), 6);
  // The ASSERT above guards this index: Items(5) is the sixth and last panel.
  EXPECT_EQ(form->StatusBar->Panels()->Items(5)->Width(), 300);
}

TEST_F(StartupTest, TheWindowKeepsItsMinimumSize) {
  // A request for 300 x 200; once Pump has handled the messages, the constraints raise it to 775 x
  // 400, the same 775 used in FirstStartWithoutSettings.
  MainForm->SetBounds(100, 100, 300, 200);
  Pump();
  EXPECT_EQ(MainForm->Width(), 775);
  EXPECT_EQ(MainForm->Height(), 400);
}

TEST_F(StartupTest, TabInsertsATabAndRightClickOpensTheEditMenu) {
  // The tab stays in the text and focus stays in the editor, so Tab does not move between
  // controls.
  Type(u"a\tb");
  EXPECT_EQ(MainForm->EditWin->Text(), u"a\tb");
  EXPECT_TRUE(MainForm->EditWin->Focused());

  // Ctrl+Tab types nothing.
  Chord({VK_CONTROL}, VK_TAB);
  EXPECT_EQ(MainForm->EditWin->Text(), u"a\tb");

  bool popped = false;
  // The scripted step records whether the menu was raised for EditWin and sends Escape to close
  // it; popped stays false if no menu appears.
  backend->Script([&] {
    popped = MainForm->PopupMenu1->PopupComponent() == MainForm->EditWin;
    backend->Key(VK_ESCAPE);
  });
  // Client point (50, 50) is turned into screen coordinates because the backend clicks on the
  // screen.
  backend->Click(MainForm->EditWin->ClientToScreen(POINT{50, 50}), MouseButton::Right);
  Pump();
  EXPECT_TRUE(popped);
  EXPECT_FALSE(MainForm->Cut1->Enabled());  // nothing was selected when it opened
}

}  // namespace
