// The Skins dialog driven as a person would: choosing a skin changes every open form at once and
// tells each form once, the sliders tint the running program, Cancel puts everything back, and a
// skin that cannot be loaded is reported while the current one stays.

#include <fstream>
#include <functional>
#include <map>

#include "app/SkinWatch.h"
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

// A skin author's folder in the user's skin folder: our dark skin unpacked, under its own name.
class SkinFolderWatchTest : public SkinsDialogTest {
 protected:
  void SetUp() override {
    SkinsDialogTest::SetUp();
    folder = UserSkins() / "Mine";
    std::filesystem::copy(std::filesystem::path(QUILLET_SOURCE_DIR) / "resources/skins/VarnelDusk", folder);
    manager->SetSkinName(u"Mine");
    ASSERT_EQ(manager->SkinName(), u"Mine");
    Tick();
  }
  // One look of the watch at its folder.
  void Tick() {
    backend->VClock().Advance(TSkinFolderWatch::kQuietMs);
    Pump();
  }
  std::filesystem::path folder;
};

TEST_F(SkinFolderWatchTest, APictureRewrittenInTheFolderReloadsTheSkinOnceAfterABurstOfSaves) {
  EXPECT_EQ(MainForm->SkinWatch()->WatchedFolder(), Utf8ToString(folder.string()));
  auto pictures = [this] {
    const win::Bitmap& b = *manager->MasterBitmap;
    return std::string(reinterpret_cast<const char*>(b.Bits()), b.SizeInBytes());
  };
  const std::string before = pictures();
  TCommandCounter counter(MainForm);
  // Three saves of the master bitmap, the last one our light skin's pictures.
  for (const char* skin : {"VarnelDusk", "VarnelDusk", "VarnelWhite"}) {
    std::filesystem::copy_file(std::filesystem::path(QUILLET_SOURCE_DIR) / "resources/skins" / skin / "Master.bmp",
                               folder / "Master.bmp", std::filesystem::copy_options::overwrite_existing);
  }
  Tick();  // the saves are seen; the watch waits for the folder to be quiet
  EXPECT_EQ(counter.Counts[CMD_SKIN_NEW], 0);
  for (int i = 0; i < 3; ++i) Tick();
  EXPECT_EQ(counter.Counts[CMD_SKIN_NEW], 1);
  EXPECT_EQ(counter.Counts[CMD_REPAINT_ALL], 1);
  EXPECT_NE(pictures(), before);
  EXPECT_TRUE(errors.empty());
}

TEST_F(SkinFolderWatchTest, ABrokenOptionsFileShowsTheErrorOnceAndKeepsTheLastGoodSkin) {
  const size_t sections = manager->gd.size();
  std::ofstream(folder / "Options.dat") << "[GLOBALINFO]\nBOXCHECKED=@00x0@0000@0020@0010@2@0\n";
  for (int i = 0; i < 4; ++i) Tick();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(u"00x0"), String::npos);
  EXPECT_EQ(manager->SkinName(), u"Mine");
  EXPECT_EQ(manager->gd.size(), sections);  // the last good skin stays

  // Choosing a skin elsewhere stops the watch.
  manager->SetSkinName(String(kBuiltinSkinName));
  Tick();
  EXPECT_EQ(MainForm->SkinWatch()->WatchedFolder(), u"");
}

}  // namespace
