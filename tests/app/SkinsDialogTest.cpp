// The Skins dialog driven as a person would: choosing a skin changes every open form at once and
// tells each form once, the sliders tint the running program, Cancel puts everything back, and a
// skin that cannot be loaded is reported while the current one stays.

#include <fstream>
#include <functional>
#include <map>

#include "app/SkinsDlg.h"
#include "resources/BuiltinSkins.h"
#include "skin/data/sSkinManager.h"
#include "tests/app/MainWindowTestSupport.h"

namespace {

using namespace apptest;
using namespace win;

class SkinsDialogTest : public MainWindowTest {
 protected:
  SkinsDialogTest() { keepSettings = true; }
  void SetUp() override {
    MainWindowTest::SetUp();
    InstallDuskSkin();
    StartProgram();
    manager = MainForm->sSkinManager1;
    ASSERT_NE(manager, nullptr);
  }

  // Opens Tools > Skins...; 'work' runs once the dialog is up and must close it.
  void WithDialog(std::function<void(TSkinsDlg*)> work) {
    backend->Script([this, work] {
      auto* dialog = dynamic_cast<TSkinsDlg*>(FindControl(GetActiveWindow()));
      ASSERT_NE(dialog, nullptr) << "the dialog is not up";
      work(dialog);
    });
    MainForm->SkinsMenuItem->Click();
    Pump();
  }
  void ClickListItem(TListBox* list, int index) {
    RECT item;
    SendMessageW(list->Handle(), LB_GETITEMRECT, WPARAM(index), LPARAM(&item));
    ClickAt(list->ClientToScreen(POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2}));
  }
  // Counts the skin commands each window of a form receives.
  struct TCommandCounter {
    TCommandCounter(TWinControl* control) : Control(control), Old(control->WindowProc) {
      control->WindowProc = [this](TMessage& m) {
        if (m.Msg == SM_ALPHACMD) ++Counts[HIWORD(m.WParam)];
        Old(m);
      };
    }
    ~TCommandCounter() { Control->WindowProc = Old; }
    TWinControl* Control;
    TWndMethod Old;
    std::map<int, int> Counts;
  };
  Bgra PixelOf(TControl* control) {
    const POINT p = control->ClientToScreen(POINT{6, control->Height() / 2});
    return backend->ScreenPixel(p.x, p.y);
  }

  TsSkinManager* manager = nullptr;
};

TEST_F(SkinsDialogTest, ListsTheBuiltInSkinFirstAndChoosingOneChangesEveryOpenFormOnce) {
  std::ofstream(UserSkins() / "Aardvark.asz") << "not yet a skin";
  WithDialog([this](TSkinsDlg* dialog) {
    std::vector<String> items;
    for (int i = 0; i < dialog->SkinList->Items()->Count(); ++i) items.push_back(dialog->SkinList->Items()->Get(i));
    EXPECT_EQ(items, (std::vector<String>{kBuiltinSkinName, u"Aardvark", u"VarnelDusk"}));
    EXPECT_EQ(dialog->SkinList->ItemIndex(), 0);
    EXPECT_EQ(dialog->DescriptionLabel->Caption(), u"Light surfaces, a soft blue accent and rounded corners");

    const Bgra before = PixelOf(dialog->CancelBtn);
    TCommandCounter mainCount(MainForm), dialogCount(dialog);
    ClickListItem(dialog->SkinList, 2);
    EXPECT_EQ(manager->SkinName(), u"VarnelDusk");
    EXPECT_EQ(dialog->DescriptionLabel->Caption(), u"Dark grey surfaces, light text and a bright blue accent");
    for (TCommandCounter* c : {&mainCount, &dialogCount}) {
      EXPECT_EQ(c->Counts[CMD_SKIN_NEW], 1);
      EXPECT_EQ(c->Counts[CMD_REPAINT_ALL], 1);
    }
    EXPECT_FALSE(PixelOf(dialog->CancelBtn) == before) << "the dialog's button kept the old skin";
    Click(dialog->OKBtn);
  });
  EXPECT_EQ(manager->SkinName(), u"VarnelDusk");
}

TEST_F(SkinsDialogTest, SlidersTintTheRunningProgramAndCancelPutsEverythingBack) {
  const String skinBefore = manager->SkinName();
  WithDialog([this](TSkinsDlg* dialog) {
    ClickListItem(dialog->SkinList, 1);
    ASSERT_EQ(manager->SkinName(), u"VarnelDusk");
    const Bgra untinted = PixelOf(dialog->CancelBtn);
    dialog->HueBar->SetFocus();
    backend->Key(VK_NEXT);  // one page: 15 degrees
    Pump();
    EXPECT_EQ(manager->HueOffset(), 15);
    EXPECT_EQ(dialog->HueLabel->Caption(), u"&Hue: 15\u00B0");
    dialog->SaturationBar->SetFocus();
    backend->Key(VK_HOME);
    Pump();
    EXPECT_EQ(manager->Saturation(), -100);
    EXPECT_FALSE(PixelOf(dialog->CancelBtn) == untinted) << "the tint did not reach the window";
    Click(dialog->ActiveCheck);
    EXPECT_FALSE(manager->Active());
    Click(dialog->CancelBtn);
  });
  EXPECT_EQ(manager->SkinName(), skinBefore);
  EXPECT_EQ(manager->HueOffset(), 0);
  EXPECT_EQ(manager->Saturation(), 0);
  EXPECT_TRUE(manager->Active());
  EXPECT_FALSE(manager->gd.empty());
}

TEST_F(SkinsDialogTest, AMalformedArchiveShowsTheErrorAndKeepsTheCurrentSkin) {
  std::ofstream(UserSkins() / "Broken.asz") << "ASzF this is no archive";
  WithDialog([this](TSkinsDlg* dialog) {
    ClickListItem(dialog->SkinList, 1);  // "Broken"
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], u"Loaded data is not a packed Ormisk file.");
    EXPECT_EQ(manager->SkinName(), kBuiltinSkinName);
    EXPECT_EQ(dialog->SkinList->ItemIndex(), 0);  // the list shows the skin that stays
    EXPECT_FALSE(manager->gd.empty());
    Click(dialog->OKBtn);
  });
  EXPECT_EQ(manager->SkinName(), kBuiltinSkinName);
}

}  // namespace
