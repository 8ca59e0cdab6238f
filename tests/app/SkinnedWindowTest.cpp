// The editor's windows with every control skinned: the classes the forms name, each bound to
// its section, and the main window's client area painted with the built-in skin compared with a
// reviewed reference picture (QUILLET_WRITE_REFERENCE set writes it instead, for review).

#include <cstdlib>

#include "MainWindowTestSupport.h"
#include "editor/ChangeCaseDlgUnit.h"
#include "platform/base/Files.h"
#include "platform/graphics/ImageCodecs.h"
#include "skin/controls/sCheckBox.h"
#include "skin/controls/sComboBox.h"
#include "skin/controls/sGroupBox.h"
#include "skin/controls/sPanel.h"
#include "skin/controls/sRichEdit.h"
#include "skin/controls/sStatusBar.h"
#include "skin/controls/sToolBar.h"
#include "skin/data/sSkinManager.h"
#include "skin/window/acEditAdapter.h"

namespace apptest {
namespace {

using namespace win;

// The reference picture's path is built at compile time from the source folder, so it does not
// depend on the working directory.
const String kReference =
    AsciiToString(QUILLET_SOURCE_DIR "/tests/app/reference/MainWindowSkinned.png");

// The tests use MainForm and ChangeCaseDlg as the base fixture leaves them, without starting the
// program themselves.
class SkinnedWindowTest : public MainWindowTest {};

TEST_F(SkinnedWindowTest, EveryControlOfBothWindowsIsSkinnedWithItsSection) {
  struct Expected {
    TsCommonData* data;
    const char16_t* section;
  };
  // The lambda turns a failed dynamic_cast into null, so a control of the wrong class fails the
  // ASSERT below with its section name instead of crashing.
  auto data = [](auto* control) -> TsCommonData* {
    return control ? control->SkinData() : nullptr;
  };
  const Expected expected[] = {
      {data(dynamic_cast<TsRichEdit*>(MainForm->EditWin)), u"EDIT"},
      {data(dynamic_cast<TsToolBar*>(MainForm->sToolBar1)), u"TOOLBAR"},
      {data(dynamic_cast<TsToolBar*>(MainForm->ToolBar1)), u"TOOLBAR"},
      {data(dynamic_cast<TsComboBox*>(MainForm->FontNameComboBox)), u"COMBOBOX"},
      {data(dynamic_cast<TsComboBox*>(MainForm->FontSizeComboBox)), u"COMBOBOX"},
      {data(dynamic_cast<TsComboBox*>(MainForm->FontColourComboBox)), u"COMBOBOX"},
      {data(dynamic_cast<TsPanel*>(MainForm->WordCountPanel)), u"PANEL"},
      {data(dynamic_cast<TsPanel*>(MainForm->aTopPanel)), u"PANEL"},
      {data(dynamic_cast<TsCheckBox*>(MainForm->ShowFontStylesCB)), u"CHECKBOX"},
      {data(dynamic_cast<TsStatusBar*>(MainForm->StatusBar)), u"STATUSBAR"},
      {data(dynamic_cast<TsRadioGroup*>(ChangeCaseDlg->RadioGroup)), u"GROUPBOX"},
  };
  for (const Expected& e : expected) {
    ASSERT_NE(e.data, nullptr) << StringToUtf8(e.section);
    EXPECT_EQ(e.data->SkinSection(), e.section);
    EXPECT_TRUE(e.data->Skinned(true)) << StringToUtf8(e.section);
  }
  // The editor takes its background and automatic text colour from the skin's "EDIT" section.
  const TsGeneralData* edit = data(dynamic_cast<TsRichEdit*>(MainForm->EditWin))->Section();
  // ColorToRGB on both sides lets a system colour constant and a plain RGB value compare equal.
  EXPECT_EQ(ColorToRGB(MainForm->EditWin->Color()), ColorToRGB(edit->Color));
  EXPECT_EQ(MainForm->EditWin->MaxLength(), 0x7FFFFFF0);
  auto* group = dynamic_cast<TsRadioGroup*>(ChangeCaseDlg->RadioGroup);
  ASSERT_EQ(group->ButtonCount(), 6);
  EXPECT_NE(dynamic_cast<TsGroupButton*>(group->Buttons(0)), nullptr);
}

// The editor's frame and scroll bars are the edit adapter's while the skin is on, through a
// skin change and a new window.
TEST_F(SkinnedWindowTest, TheEditorHasTheSkinnedFrameAndScrollBars) {
  TRichEdit* editor = MainForm->EditWin;
  // The adapter is looked up from the editor's current handle on each call, because RecreateWnd
  // gives the editor a new window.
  auto adapter = [editor] { return dynamic_cast<TacEditWnd*>(TacMainWnd::FromWindow(editor->Handle())); };
  EXPECT_NE(adapter(), nullptr);
  // Turning the skin off must detach the adapter, and turning it back on must attach it again.
  MainForm->sSkinManager1->SetActive(false);
  Pump();
  EXPECT_EQ(adapter(), nullptr);
  MainForm->sSkinManager1->SetActive(true);
  Pump();
  EXPECT_NE(adapter(), nullptr);
  editor->RecreateWnd();
  Pump();
  EXPECT_NE(adapter(), nullptr);
}

TEST_F(SkinnedWindowTest, TheClientAreaMatchesTheReviewedPicture) {
  // The mouse is moved before the redraw, so the picture does not depend on where earlier input
  // left it.
  backend->MoveTo({1300, 880});  // nothing hot
  Pump();
  // The flags invalidate, erase and repaint every child at once, so the screenshot shows a
  // complete fresh paint.
  RedrawWindow(MainForm->Handle(), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Pump();
  RECT client = MainForm->ClientRect();
  // Only the client area is copied from the screenshot, starting at its screen origin, so the
  // frame and title bar stay out of the comparison.
  const POINT origin = MainForm->ClientToScreen(POINT{0, 0});
  const Bitmap screen = backend->Screenshot();
  Bitmap picture(client.Width(), client.Height());
  for (int y = 0; y < client.Height(); ++y)
    for (int x = 0; x < client.Width(); ++x)
      picture.Pixel32(x, y) = screen.Pixel32(origin.x + x, origin.y + y);
  // When the variable is set, the picture is written as the new reference and nothing is compared.
  if (std::getenv("QUILLET_WRITE_REFERENCE")) {
    WriteFileAtomic(kReference, EncodePng(picture));
    return;
  }
  const Bytes bytes = ReadWholeFile(kReference);
  const Bitmap reference = DecodePng(bytes.data(), bytes.size());
  // Checking the sizes first keeps the loop below from reading past the reference.
  ASSERT_EQ(reference.Width(), picture.Width());
  ASSERT_EQ(reference.Height(), picture.Height());
  int differing = 0;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      const Bgra& a = picture.Pixel32(x, y);
      const Bgra& b = reference.Pixel32(x, y);
      // Alpha is ignored. A pixel counts once however many of its channels differ, since the bool
      // adds 0 or 1.
      differing += a.r != b.r || a.g != b.g || a.b != b.b;
    }
  // The comparison is exact: one differing pixel fails the test.
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace apptest
