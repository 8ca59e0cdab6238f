// The skinned tool bar, combo box and radio group: the tool buttons' look by item state, hot
// tracking on a non-flat bar, where a combo box's text is drawn from, the keys a read-only box
// refuses, and how a radio group arranges its buttons.

#include <gtest/gtest.h>

#include "platform/framework/ComCtrls.h"
#include "platform/framework/ExtCtrls.h"
#include "platform/windows/VirtualKeys.h"
#include "resources/BuiltinSkins.h"
#include "skin/controls/sCheckBox.h"
#include "skin/controls/sComboBox.h"
#include "skin/controls/sGroupBox.h"
#include "skin/controls/sRichEdit.h"
#include "skin/controls/sSkinControls.h"
#include "skin/controls/sToolBar.h"
#include "skin/data/acSkinPack.h"
#include "skin/data/sSkinManager.h"
#include "tests/platform/framework/FrameworkTestSupport.h"
#include "tests/skin/render/DemoSkin.h"

namespace {

using namespace win;

TEST(ToolButtonStateIndexTest, FollowsTheItemStateAndTheButtonsOwnFlags) {
  struct Case {
    const char* name;
    TCustomDrawState state;
    bool marked, indeterminate;
    int expected;
  };
  // Index 0 is normal, 1 hot and 2 pressed. Disabled alone stays 0 but disabled and hot gives 1.
  // Marked or indeterminate gives 2 even when the button is disabled, and focus alone gives 1.
  const Case cases[] = {
      {"normal", {}, false, false, 0},
      {"hot", {cdsHot}, false, false, 1},
      {"pressed", {cdsSelected, cdsHot}, false, false, 2},
      {"checked (a Down button)", {cdsChecked}, false, false, 2},
      {"disabled alone", {cdsDisabled}, false, false, 0},
      {"disabled and hot", {cdsDisabled, cdsHot}, false, false, 1},
      {"marked", {}, true, false, 2},
      {"indeterminate", {cdsDisabled}, false, true, 2},
      {"focused", {cdsFocused}, false, false, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ToolButtonStateIndex(c.state, c.marked, c.indeterminate), c.expected) << c.name;

  // The arrow part of a drop-down button has a look of its own.
  EXPECT_EQ(ToolButtonArrowState({}, false, false), 0);
  // Unlike the body, selected alone gives 0 for the arrow. A true second argument turns hot into
  // 2, and a true third argument gives 2 by itself.
  EXPECT_EQ(ToolButtonArrowState({cdsHot}, false, false), 1);
  EXPECT_EQ(ToolButtonArrowState({cdsHot}, true, false), 2);
  EXPECT_EQ(ToolButtonArrowState({}, false, true), 2);
  EXPECT_EQ(ToolButtonArrowState({cdsSelected}, false, false), 0);
}

TEST(ReadOnlyComboKeysTest, EveryEditingKeyIsRefusedAndTheListStillOpens) {
  // With the second argument false, every editing key is refused, including digits, letters,
  // space, Down and the numeric pad.
  for (WPARAM key : {WPARAM(VK_DELETE), WPARAM(VK_BACK), WPARAM('0'), WPARAM('5'), WPARAM('9'),
                     WPARAM('A'), WPARAM('Z'), WPARAM(VK_SPACE), WPARAM(VK_DOWN), WPARAM(VK_HOME),
                     WPARAM(VK_NUMPAD7), WPARAM(VK_OEM_PERIOD)})
    EXPECT_TRUE(ReadOnlyComboRefusesKey(key, false)) << key;
  // F4 still opens the list. Down with the second argument true, Tab and Escape also pass through.
  EXPECT_FALSE(ReadOnlyComboRefusesKey(VK_F4, false));
  EXPECT_FALSE(ReadOnlyComboRefusesKey(VK_DOWN, true));
  EXPECT_FALSE(ReadOnlyComboRefusesKey(VK_TAB, false));
  EXPECT_FALSE(ReadOnlyComboRefusesKey(VK_ESCAPE, false));
}

TEST(RadioGroupLayoutTest, ItemsFillColumnsTopToBottom) {
  // 5 items in 2 columns: three in the first column, two in the second.
  const int textHeight = 13;
  std::vector<RECT> r;
  // Five items in two columns need three rows. With a width of 210 and a height of 113, the column
  // width is (210 - 10) / 2 = 100. The row height is (113 - 13 - 5) / 3 = 31, and 95 % 3 = 2
  // leaves a spare pixel above the first row.
  for (int i = 0; i < 5; ++i) r.push_back(RadioGroupButtonBounds(i, 5, 2, 210, 113, textHeight));
  const int columnWidth = (210 - 10) / 2, rowHeight = (113 - 13 - 5) / 3;
  // The first column starts at 8 and the second one column width further on, at 108.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(r[size_t(i)].left, 8) << i;
  for (int i = 3; i < 5; ++i) EXPECT_EQ(r[size_t(i)].left, 8 + columnWidth) << i;
  EXPECT_EQ(r[0].top, r[3].top);
  EXPECT_EQ(r[1].top - r[0].top, rowHeight);
  EXPECT_EQ(r[0].Width(), columnWidth);
  // The first row's top is half the spare, 1, plus the caption height 13 plus 1, which gives 15.
  EXPECT_EQ(r[0].top, ((113 - 13 - 5) % 3) / 2 + 13 + 1);

  // One column of six, as in the Change Case dialog.
  const RECT last = RadioGroupButtonBounds(5, 6, 1, 177, 153, textHeight);
  EXPECT_EQ(last.left, 8);
  // A single column takes the group's whole width less 10: 177 - 10 = 167.
  EXPECT_EQ(last.Width(), 167);
  EXPECT_LE(last.bottom, 153);

  // A group lower than its caption gives its buttons no height, never a negative one.
  for (int i = 0; i < 4; ++i) {
    // A group 10 high is lower than the caption of 13, so every button is given height 0 and
    // starts at 13 + 1 = 14.
    const RECT tiny = RadioGroupButtonBounds(i, 4, 1, 100, 10, textHeight);
    EXPECT_EQ(tiny.Height(), 0) << i;
    EXPECT_EQ(tiny.top, textHeight + 1) << i;
  }
}

class SkinnedControlsTest : public fwtest::FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    RegisterSkinControls();
    manager = NewComponent<TsSkinManager>(Application);
    TsStoredSkin& s = manager->InternalSkins()->Add();
    s.Name = u"Demo";
    s.PackedData = PackSkinArchive(
        {{u"Options.dat", skintest::Text(demoskin::Options())},
         {u"MASTER.BMP", skintest::MakeBmp(demoskin::kMasterWidth, demoskin::kMasterHeight,
                                           demoskin::MasterPixel)}});
    manager->SetSkinName(u"Demo");
    ASSERT_TRUE(manager->SkinData.Active);
    form = NewComponent<TForm>(Application);
    form->SetBoundsRect(Bounds(40, 40, 400, 240));
    form->Show();
  }
  void Settle() {
    backend->VClock().Advance(100);
    Application->ProcessMessages();
  }
  TsSkinManager* manager = nullptr;
  TForm* form = nullptr;
};

TEST_F(SkinnedControlsTest, ANonFlatBarTracksTheHotButtonAndSkipsDisabledOnes) {
  auto* bar = NewComponent<TsToolBar>(form);
  bar->SetParent(form);
  // A non-flat bar is used, so the test covers hot tracking where the bar is not flat.
  bar->SetFlat(false);
  bar->SkinData()->SetSkinSection(u"TOOLBAR");
  TToolButton* buttons[3];
  for (int i = 0; i < 3; ++i) {
    buttons[i] = NewComponent<TToolButton>(bar);
    buttons[i]->SetLeft(i * 30);
    buttons[i]->SetParent(bar);
  }
  buttons[1]->SetEnabled(false);
  Settle();
  ASSERT_TRUE(bar->SkinData()->Skinned(true));
  auto centre = [&](int i) {
    const RECT r = bar->ToolButtonRect(buttons[i]->Index());
    return bar->ClientToScreen(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  };
  backend->MoveTo(centre(0));
  Settle();
  EXPECT_EQ(bar->HotButtonIndex, buttons[0]->Index());
  // A disabled button never becomes hot, so the hot index stays on the first button.
  backend->MoveTo(centre(1));  // disabled: the previous hot button stays
  Settle();
  EXPECT_EQ(bar->HotButtonIndex, buttons[0]->Index());
  backend->MoveTo(centre(2));
  Settle();
  EXPECT_EQ(bar->HotButtonIndex, buttons[2]->Index());
  // With the pointer off the bar, no button is hot, and the index is -1.
  backend->MoveTo(form->ClientToScreen(POINT{300, 200}));
  Settle();
  EXPECT_EQ(bar->HotButtonIndex, -1);
}

TEST_F(SkinnedControlsTest, SeparatorsShowTheDividerLineOnFlatBarsAndDividersOnAnyBar) {
  // The built-in skin has a "DIVIDER" section with a border picture.
  AddBuiltinSkins(*manager->InternalSkins());
  manager->SetSkinName(kBuiltinSkinName);
  ASSERT_TRUE(manager->SkinData.Active);
  struct Case {
    bool flat;
    TToolButtonStyle style;
    bool line;
  };
  // On a flat bar both styles draw the line. On a non-flat bar only the divider does.
  const Case cases[] = {{true, tbsSeparator, true},
                        {true, tbsDivider, true},
                        {false, tbsSeparator, false},
                        {false, tbsDivider, true}};
  for (const Case& c : cases) {
    auto* bar = NewComponent<TsToolBar>(form);
    bar->SetParent(form);
    bar->SetFlat(c.flat);
    bar->SkinData()->SetSkinSection(u"TOOLBAR");
    auto* left = NewComponent<TToolButton>(bar);
    left->SetParent(bar);
    auto* separator = NewComponent<TToolButton>(bar);
    separator->SetStyle(c.style);
    separator->SetLeft(30);
    separator->SetWidth(8);
    separator->SetParent(bar);
    Settle();
    // UpdateWindow carries out any pending paint at once, so the screenshot shows the new bar.
    UpdateWindow(form->Handle());
    const RECT r = bar->ToolButtonRect(separator->Index());
    ASSERT_GT(r.Width(), 0);
    const Bitmap screen = backend->Screenshot();
    const POINT mid = bar->ClientToScreen(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    const POINT side = bar->ClientToScreen(POINT{r.left, (r.top + r.bottom) / 2});
    // The line is the separator's middle column; its edge shows the bar's background.
    int differing = 0;
    // The four columns around the separator's middle are compared with its left edge, which shows
    // the bar's background; any difference counts as a line being drawn.
    for (int dx = -2; dx <= 1; ++dx) {
      const Bgra a = screen.Pixel32(mid.x + dx, mid.y), b = screen.Pixel32(side.x, side.y);
      differing += a.r != b.r || a.g != b.g || a.b != b.b;
    }
    EXPECT_EQ(differing > 0, c.line) << "flat " << c.flat << ", style " << c.style;
    // Each case builds its bar on the same form, so the bar is freed before the next case creates
    // its own.
    bar->Free();
  }
}

TEST_F(SkinnedControlsTest, TheEditChildDrawsOnlyWhileTheBoxIsFocused) {
  auto* other = NewComponent<TEdit>(form);
  other->SetParent(form);
  other->SetBoundsRect(Bounds(10, 100, 80, 22));
  auto* box = NewComponent<TsComboBox>(form);
  box->SetParent(form);
  box->SetBoundsRect(Bounds(10, 10, 120, 22));
  box->SkinData()->SetSkinSection(u"EDIT");
  box->Items()->Add(u"Alpha");
  box->SetText(u"Alpha");
  other->SetFocus();
  Settle();
  ASSERT_TRUE(box->SkinData()->Skinned(true));
  ASSERT_NE(box->EditChild(), nullptr);
  // While another control has the focus, the box's edit child does not draw. It draws once the box
  // is focused, and stops again as soon as the box turns read-only.
  EXPECT_FALSE(box->EditChildPaints());
  box->SetFocus();
  Settle();
  EXPECT_TRUE(box->EditChildPaints());
  box->SetReadOnly(true);
  EXPECT_FALSE(box->EditChildPaints());
}

TEST_F(SkinnedControlsTest, AReadOnlyBoxKeepsItsTextAndStillOpensItsList) {
  auto* box = NewComponent<TsComboBox>(form);
  box->SetParent(form);
  box->SetBoundsRect(Bounds(10, 10, 120, 22));
  box->SkinData()->SetSkinSection(u"EDIT");
  for (const char16_t* item : {u"10", u"12", u"14"}) box->Items()->Add(item);
  box->SetItemIndex(1);
  box->SetReadOnly(true);
  box->SetFocus();
  Settle();
  // Keys go to the edit child when the box has one, otherwise to the box itself.
  const HWND target = box->EditChild() ? box->EditChild() : box->Handle();
  for (WPARAM key : {WPARAM(VK_DELETE), WPARAM('5'), WPARAM(VK_BACK), WPARAM(VK_DOWN)}) {
    SendMessageW(target, WM_KEYDOWN, key, 0);
    // For '5' the character message is sent as well as the key-down, as typing would produce both.
    if (key == '5') SendMessageW(target, WM_CHAR, u'5', 0);
  }
  SendMessageW(target, WM_PASTE, 0, 0);
  // The deletes, the digit, the arrow and the paste all leave the text and the selected item as
  // they were.
  EXPECT_EQ(box->Text(), u"12");
  EXPECT_EQ(box->ItemIndex(), 1);
  // F4 is not refused, so the list still opens on a read-only box.
  SendMessageW(target, WM_KEYDOWN, VK_F4, 0);
  Settle();
  EXPECT_TRUE(box->DroppedDown());
}

TEST_F(SkinnedControlsTest, ACheckBoxShowsTheSkinsBoxForEachStateAndLook) {
  AddBuiltinSkins(*manager->InternalSkins());
  manager->SetSkinName(kBuiltinSkinName);
  // With glowing off and no AnimatEvents, a single Settle brings the box to its final look.
  manager->SetAllowGlowing(false);
  auto* box = NewComponent<TsCheckBox>(form);
  box->SetParent(form);
  box->SetBoundsRect(Bounds(10, 10, 120, 20));
  box->SkinData()->SetSkinSection(u"CHECKBOX");
  box->SetAnimatEvents({});
  box->SetCaption(u"Show Font Style");
  backend->MoveTo(form->ClientToScreen(POINT{300, 200}));
  Settle();
  ASSERT_TRUE(box->SkinData()->Skinned(true));
  // The glyph sits Margin from the left, vertically centred.
  auto glyph = [&] {
    UpdateWindow(form->Handle());
    const Bitmap screen = backend->Screenshot();
    // The 16x16 glyph sample starts at Margin and 2 pixels down, which centres it in the 20-high
    // box: (20 - 16) / 2 = 2.
    const POINT o = box->ClientToScreen(POINT{box->Margin(), 2});
    Bitmap part(16, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) part.Pixel32(x, y) = screen.Pixel32(o.x + x, o.y + y);
    return part;
  };
  auto same = [](const Bitmap& a, const Bitmap& b) {
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x) {
        const Bgra p = a.Pixel32(x, y), q = b.Pixel32(x, y);
        if (p.r != q.r || p.g != q.g || p.b != q.b) return false;
      }
    return true;
  };
  const Bitmap unchecked = glyph();
  box->SetChecked(true);
  Settle();
  const Bitmap checked = glyph();
  EXPECT_FALSE(same(unchecked, checked));
  backend->MoveTo(box->ClientToScreen(POINT{60, 10}));
  Settle();
  EXPECT_EQ(box->GlyphState(), 1);
  EXPECT_FALSE(same(checked, glyph()));
  // The hot look is dropped at once; no Settle is needed before GlyphState reads 0.
  box->SetReadOnly(true);  // a read-only box never looks hot
  EXPECT_EQ(box->GlyphState(), 0);
}

TEST_F(SkinnedControlsTest, TheEditorTakesTheSkinsColoursAndKeepsTheDocumentsOwn) {
  auto* edit = NewComponent<TsRichEdit>(form);
  edit->SetParent(form);
  edit->SetBoundsRect(Bounds(10, 10, 300, 100));
  edit->SetColor(clWhite);
  edit->Font()->SetColor(clBlack);
  edit->SetSelText(u"plain red");
  // The selection covers characters 6 to 8, the word "red", and only those are coloured red.
  edit->SetSelStart(6);
  edit->SetSelLength(3);
  edit->SelAttributes()->SetColor(clRed);
  // A skin change rebinds the editor and gives it the section's colours.
  SendMessageW(edit->Handle(), SM_ALPHACMD, MakeAlphaCmd(CMD_REPAINT_ALL),
               reinterpret_cast<LPARAM>(manager));
  Settle();
  const TsGeneralData* section = edit->SkinData()->Section();
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(ColorToRGB(edit->Color()), ColorToRGB(section->Color));
  EXPECT_EQ(ColorToRGB(edit->Font()->Color()), ColorToRGB(section->Props[0].FontColor.Color));
  // Character 7 lies inside "red", so it shows whether the document's own colour survived the
  // skin's colours.
  edit->SetSelStart(7);
  edit->SetSelLength(1);
  EXPECT_EQ(ColorToRGB(edit->SelAttributes()->Color()), ColorToRGB(clRed));
  EXPECT_EQ(edit->MaxLength(), 0x7FFFFFF0);

  edit->SetEnabled(false);
  // A disabled editor's text mixes the section's font colour with its background colour.
  EXPECT_EQ(ColorToRGB(edit->Font()->Color()),
            ColorToRGB(DisabledEditTextColour(section->Props[0].FontColor.Color, section->Color)));
  // Without the skin the editor shows the window colours again.
  SendMessageW(edit->Handle(), SM_ALPHACMD, MakeAlphaCmd(CMD_SKIN_GONE),
               reinterpret_cast<LPARAM>(manager));
  // Taking the skin away gives back the system window colours.
  EXPECT_EQ(edit->Color(), clWindow);
  EXPECT_EQ(edit->Font()->Color(), clWindowText);
}

TEST(DisabledEditTextColourTest, MixesTheTextColourAndTheBackgroundAlmostEvenly) {
  // Black on white gives 0x80 in each channel, but white on black gives 0x7E, so the mix is not
  // symmetric.
  EXPECT_EQ(DisabledEditTextColour(0x000000, 0xFFFFFF), TColor(0x808080));
  EXPECT_EQ(DisabledEditTextColour(0xFFFFFF, 0x000000), TColor(0x7E7E7E));
  EXPECT_EQ(DisabledEditTextColour(0x3366FF, 0x3366FF), TColor(0x3366FF));  // a colour with itself
}

TEST_F(SkinnedControlsTest, ARadioGroupMakesSkinnedButtons) {
  auto* group = NewComponent<TsRadioGroup>(form);
  group->SetParent(form);
  group->SetBoundsRect(Bounds(10, 10, 177, 153));
  group->SkinData()->SetSkinSection(u"CHECKBOX");
  for (const char16_t* item : {u"One", u"Two", u"Three"}) group->Items()->Add(item);
  group->SetItemIndex(0);
  Settle();
  ASSERT_EQ(group->ButtonCount(), 3);
  for (int i = 0; i < 3; ++i) {
    // Each button must be a skinned group button bound to RADIOBUTTON, even though the group
    // itself uses the CHECKBOX section.
    auto* b = dynamic_cast<TsGroupButton*>(group->Buttons(i));
    ASSERT_NE(b, nullptr) << i;
    EXPECT_EQ(b->SkinData()->SkinSection(), u"RADIOBUTTON");
  }
  group->Buttons(2)->SetChecked(true);
  // A press and release on the checked third button must move the group's ItemIndex to 2.
  SendMessageW(group->Buttons(2)->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageW(group->Buttons(2)->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  Settle();
  EXPECT_EQ(group->ItemIndex(), 2);
}

}  // namespace
