// The settings file as the program reads it at start and writes it at the end.

#include <fstream>

#include "platform/framework/IniFiles.h"
#include "resources/BuiltinSkins.h"
#include "skin/data/sSkinManager.h"
#include "tests/app/MainWindowTestSupport.h"

namespace {

using namespace apptest;
using namespace win;

class SettingsTest : public MainWindowTest {
 protected:
  // The tests here start the program themselves, and with keepSettings set, the file a test writes
  // beforehand is what that start finds.
  SettingsTest() { keepSettings = true; }
  // std::ofstream truncates by default, so each call replaces the whole file and a case sees only
  // its own text.
  void WriteSettings(const char* text) { std::ofstream(StringToUtf8(settingsFile)) << text; }
  TWindowSettings Written() { return ReadWindowSettings(settingsFile); }
};

TEST_F(SettingsTest, FirstRunWritesAllFiveKeys) {
  StartProgram();
  // The outer rectangle is taken while the window is up, so it can be checked against the Width
  // and Height written at close.
  const RECT outer = MainForm->BoundsRect();
  ASSERT_TRUE(CloseProgram());
  std::vector<String> keys;
  TMemIniFile(settingsFile).ReadSection(u"Main", keys);
  // The expected vector also fixes the order the keys appear in under [Main].
  EXPECT_EQ(keys, (std::vector<String>{u"Left", u"Top", u"Width", u"Height", u"Maximized"}));
  const TWindowSettings s = Written();
  // With no settings file, the window sits at the form's designed position, 427,159, and that is
  // what gets written.
  EXPECT_EQ(s.Left, 427);
  EXPECT_EQ(s.Top, 159);
  EXPECT_EQ(s.Width, outer.Width());
  EXPECT_EQ(s.Height, outer.Height());
  EXPECT_FALSE(s.Maximized);
  EXPECT_TRUE(errors.empty());
}

TEST_F(SettingsTest, BoundsAreAppliedOnlyWhenWholeAndOnTheScreen) {
  struct Case { const char* text; RECT expected; };
  // RECT{} stands for the designed bounds. A whole, on-screen rectangle applies as given. A zero
  // Width or a missing Height keeps the designed bounds. Left=abc applies as 0 while the other
  // three still apply. 300x200 grows to 775x400. A rectangle at 9000,9000 or 90000 wide keeps the
  // designed bounds.
  const Case cases[] = {
      {"[Main]\nLeft=120\nTop=80\nWidth=800\nHeight=600\n", Bounds(120, 80, 800, 600)},
      {"[Main]\nLeft=120\nTop=80\nWidth=0\nHeight=600\n", RECT{}},
      {"[Main]\nLeft=120\nTop=80\nWidth=800\n", RECT{}},
      {"[Main]\nLeft=abc\nTop=80\nWidth=800\nHeight=600\n", Bounds(0, 80, 800, 600)},
      {"[Main]\nLeft=120\nTop=80\nWidth=300\nHeight=200\n", Bounds(120, 80, 775, 400)},  // grows to the minimum
      {"[Main]\nLeft=9000\nTop=9000\nWidth=800\nHeight=600\n", RECT{}},  // off every screen
      {"[Main]\nLeft=0\nTop=0\nWidth=90000\nHeight=600\n", RECT{}},      // beyond the screen
  };
  for (const Case& c : cases) {
    WriteSettings(c.text);
    StartProgram();
    // The designed position with the form's current size, since the fallback cases keep both.
    const RECT designed{427, 159, 427 + MainForm->Width(), 159 + MainForm->Height()};
    // No expected rectangle in the table is all zero, so RECT{} can serve as the marker for the
    // designed bounds.
    const RECT expected = c.expected == RECT{} ? designed : c.expected;
    EXPECT_EQ(MainForm->BoundsRect(), expected) << c.text;
    // No case sets Maximized, so every start must leave the window normal.
    EXPECT_EQ(MainForm->WindowState(), wsNormal);
    EndProgram();
  }
}

TEST_F(SettingsTest, MaximisedStateComesBackAndRestoresToTheBounds) {
  WriteSettings("[Main]\nLeft=120\nTop=80\nWidth=800\nHeight=600\nMaximized=1\n");
  StartProgram();
  EXPECT_EQ(MainForm->WindowState(), wsMaximized);
  MainForm->SetWindowState(wsNormal);
  Pump();
  // Leaving the maximised state must land on the rectangle read from the file, not on a default.
  EXPECT_EQ(MainForm->BoundsRect(), Bounds(120, 80, 800, 600));

  // Quitting maximised keeps the restored rectangle and the maximised state.
  MainForm->SetWindowState(wsMaximized);
  Pump();
  ASSERT_TRUE(CloseProgram());
  // The file must hold the restored 120/800, not the maximised size the window had at close.
  const TWindowSettings s = Written();
  EXPECT_EQ(s.Left, 120);
  EXPECT_EQ(s.Width, 800);
  EXPECT_TRUE(s.Maximized);
}

// A window minimised at shutdown (here from maximised, through the window's own minimise
// command) keeps its restored rectangle, and is not saved as maximised.
TEST_F(SettingsTest, MinimisedAtShutdownWritesTheRestoredBounds) {
  WriteSettings("[Main]\nLeft=120\nTop=80\nWidth=800\nHeight=600\nMaximized=1\n");
  StartProgram();
  ASSERT_EQ(MainForm->WindowState(), wsMaximized);
  // The minimise is posted as the window's own system command, not set through SetWindowState, so
  // it goes through the window's message handling. Pump delivers it.
  PostMessageW(MainForm->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  Pump();
  ASSERT_TRUE(IsIconic(MainForm->Handle()));
  ASSERT_TRUE(CloseProgram());
  const TWindowSettings s = Written();
  EXPECT_EQ(s.Left, 120);
  EXPECT_EQ(s.Top, 80);
  EXPECT_EQ(s.Width, 800);
  EXPECT_EQ(s.Height, 600);
  // The window was maximised before it was minimised, yet only the restored rectangle is written,
  // without the maximised flag.
  EXPECT_FALSE(s.Maximized);
  EXPECT_TRUE(errors.empty());
}

TEST_F(SettingsTest, TheSkinChoiceSurvivesARestart) {
  // The dusk skin is installed before the start, so the name in [Skin] can be found.
  InstallDuskSkin();
  WriteSettings("[Skin]\nName=VarnelDusk\nHueOffset=40\nSaturation=-20\nActive=1\n");
  StartProgram();
  TsSkinManager* manager = MainForm->sSkinManager1;
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->SkinName(), u"VarnelDusk");
  EXPECT_EQ(manager->HueOffset(), 40);
  EXPECT_EQ(manager->Saturation(), -20);
  EXPECT_TRUE(manager->Active());
  EXPECT_EQ(manager->SkinData.Description, u"Dark grey surfaces, light text and a bright blue accent");

  manager->SetHueOffset(100);
  manager->SetActive(false);
  ASSERT_TRUE(CloseProgram());
  // TSkinSettings is compared as {name, hue, saturation, active}: the changes made after the start
  // are the ones written.
  EXPECT_EQ(ReadSkinSettings(settingsFile), (TSkinSettings{u"VarnelDusk", 100, -20, false}));
  EXPECT_GT(Written().Width, 0);  // the window's section is written beside it

  StartProgram();
  EXPECT_EQ(MainForm->sSkinManager1->SkinName(), u"VarnelDusk");
  EXPECT_EQ(MainForm->sSkinManager1->HueOffset(), 100);
  EXPECT_FALSE(MainForm->sSkinManager1->Active());
  EndProgram();
  EXPECT_TRUE(errors.empty());
}

TEST_F(SettingsTest, AnUnknownOrBrokenSkinChoiceFallsBackToTheBuiltInSkin) {
  InstallDuskSkin();
  std::ofstream(UserSkins() / "Broken.asz") << "ASzF this is no archive";
  struct Case {
    const char* text;
    const char16_t* name;
    int hue;
    size_t errorCount;
  } cases[] = {
      {"[Skin]\nName=Nothing\nHueOffset=30\n", kBuiltinSkinName, 30, 0},
      {"[Skin]\nName=../quillet/skins/VarnelDusk\n", kBuiltinSkinName, 0, 0},
      {"[Skin]\nName=VarnelDusk\nHueOffset=999\n", u"VarnelDusk", 0, 0},
      {"[Skin]\nName=Broken\n", kBuiltinSkinName, 0, 1},  // told once, then the program starts
  };
  for (const Case& c : cases) {
    // errors is cleared for each case, so errorCount counts only that case's start.
    errors.clear();
    WriteSettings(c.text);
    StartProgram();
    EXPECT_EQ(MainForm->sSkinManager1->SkinName(), c.name) << c.text;
    EXPECT_EQ(MainForm->sSkinManager1->HueOffset(), c.hue) << c.text;
    EXPECT_TRUE(MainForm->sSkinManager1->Active()) << c.text;
    // A non-empty gd shows the fallback skin was actually loaded, not just named.
    EXPECT_FALSE(MainForm->sSkinManager1->gd.empty()) << c.text;
    EXPECT_EQ(errors.size(), c.errorCount) << c.text;
    EndProgram();
  }
}

// The file cannot be written (a folder has its name): the error is shown once, the program
// still ends normally.
TEST_F(SettingsTest, AFailedWriteIsShownOnce) {
  // A folder created at the settings path makes the write at close fail.
  std::filesystem::create_directories(StringToUtf8(settingsFile));
  StartProgram();
  ASSERT_TRUE(CloseProgram());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], u"Unable to write to " + settingsFile + u".");
}

}  // namespace
