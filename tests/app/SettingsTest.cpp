// The settings file as the program reads it at start and writes it at the end.

#include <fstream>

#include "platform/framework/IniFiles.h"
#include "tests/app/MainWindowTestSupport.h"

namespace {

using namespace apptest;
using namespace win;

class SettingsTest : public MainWindowTest {
 protected:
  SettingsTest() { keepSettings = true; }
  void WriteSettings(const char* text) { std::ofstream(StringToUtf8(settingsFile)) << text; }
  TWindowSettings Written() { return ReadWindowSettings(settingsFile); }
};

TEST_F(SettingsTest, FirstRunWritesAllFiveKeys) {
  StartProgram();
  const RECT outer = MainForm->BoundsRect();
  ASSERT_TRUE(CloseProgram());
  std::vector<String> keys;
  TMemIniFile(settingsFile).ReadSection(u"Main", keys);
  EXPECT_EQ(keys, (std::vector<String>{u"Left", u"Top", u"Width", u"Height", u"Maximized"}));
  const TWindowSettings s = Written();
  EXPECT_EQ(s.Left, 427);
  EXPECT_EQ(s.Top, 159);
  EXPECT_EQ(s.Width, outer.Width());
  EXPECT_EQ(s.Height, outer.Height());
  EXPECT_FALSE(s.Maximized);
  EXPECT_TRUE(errors.empty());
}

TEST_F(SettingsTest, BoundsAreAppliedOnlyWhenWholeAndOnTheScreen) {
  struct Case { const char* text; RECT expected; };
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
    const RECT designed{427, 159, 427 + MainForm->Width(), 159 + MainForm->Height()};
    const RECT expected = c.expected == RECT{} ? designed : c.expected;
    EXPECT_EQ(MainForm->BoundsRect(), expected) << c.text;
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
  EXPECT_EQ(MainForm->BoundsRect(), Bounds(120, 80, 800, 600));

  // Quitting maximised keeps the restored rectangle and the maximised state.
  MainForm->SetWindowState(wsMaximized);
  Pump();
  ASSERT_TRUE(CloseProgram());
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
  PostMessageW(MainForm->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  Pump();
  ASSERT_TRUE(IsIconic(MainForm->Handle()));
  ASSERT_TRUE(CloseProgram());
  const TWindowSettings s = Written();
  EXPECT_EQ(s.Left, 120);
  EXPECT_EQ(s.Top, 80);
  EXPECT_EQ(s.Width, 800);
  EXPECT_EQ(s.Height, 600);
  EXPECT_FALSE(s.Maximized);
  EXPECT_TRUE(errors.empty());
}

// The file cannot be written (a folder has its name): the error is shown once, the program
// still ends normally.
TEST_F(SettingsTest, AFailedWriteIsShownOnce) {
  std::filesystem::create_directories(StringToUtf8(settingsFile));
  StartProgram();
  ASSERT_TRUE(CloseProgram());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], u"Unable to write to " + settingsFile + u".");
}

}  // namespace
