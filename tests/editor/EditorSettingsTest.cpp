// The settings file: where it lives, what reading accepts, which bounds are applied, and writing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "editor/EditorSettings.h"
#include "platform/base/Files.h"
#include "platform/framework/IniFiles.h"
#include "tests/platform/framework/FrameworkTestSupport.h"

namespace {

namespace fs = std::filesystem;

// Puts an environment variable back as it was.
class TSavedEnvironment {
 public:
  // The value is copied into a std::string because a later setenv may invalidate the pointer
  // getenv returned.
  explicit TSavedEnvironment(const char* name) : FName(name), FHad(std::getenv(name) != nullptr) {
    if (FHad) FValue = std::getenv(name);
  }
  // Restores the old value, or unsets a variable that was absent, so tests that change HOME or
  // XDG_CONFIG_HOME do not affect later tests.
  ~TSavedEnvironment() {
    if (FHad)
      setenv(FName, FValue.c_str(), 1);
    else
      unsetenv(FName);
  }

 private:
  const char* FName;
  bool FHad;
  std::string FValue;
};

// Each test starts with an empty quillet-settings folder under the gtest temp dir, removed and
// recreated in SetUp.
class EditorSettingsTest : public fwtest::FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    dir = fs::path(::testing::TempDir()) / "quillet-settings";
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  String Path(const char* name) const { return Utf8ToString((dir / name).string()); }
  // The temporary ofstream is closed at the end of the statement, so the text is on disk before it
  // is read.
  void WriteText(const char* name, const char* text) { std::ofstream(dir / name) << text; }
  fs::path dir;
};

TEST_F(EditorSettingsTest, TheFileLivesBesideTheProgramWhenItsFolderIsWritable) {
  // The program's extension is replaced or, when missing, added: both "quillet" and "quillet.bin"
  // give quillet.ini beside them.
  EXPECT_EQ(SettingsFileName(Path("quillet")), Path("quillet.ini"));
  EXPECT_EQ(SettingsFileName(Path("quillet.bin")), Path("quillet.ini"));

  // /proc/1 takes no new files from anyone, root included: the file goes to the user's folder.
  const TSavedEnvironment xdg("XDG_CONFIG_HOME"), home("HOME");
  setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  EXPECT_EQ(SettingsFileName(u"/proc/1/quillet"), Path("quillet/quillet.ini"));
  setenv("XDG_CONFIG_HOME", "relative/config", 1);  // not absolute: ignored
  setenv("HOME", dir.c_str(), 1);
  EXPECT_EQ(SettingsFileName(u"/proc/1/quillet"), Path(".config/quillet/quillet.ini"));
}

TEST_F(EditorSettingsTest, ReadingTakesIntegersAndDefaultsToZero) {
  // A missing file is not an error: every number reads as 0 and Maximized as false.
  const TWindowSettings missing = ReadWindowSettings(Path("none.ini"));
  EXPECT_EQ(missing.Width, 0);
  EXPECT_FALSE(missing.Maximized);

  // "abc" fails and reads as 0, while 0x20 and $100 are taken as hexadecimal: 32 and 256.
  WriteText("q.ini", "[Main]\nLeft=abc\nTop=0x20\nWidth=$100\nHeight=300\nMaximized=1\n");
  const TWindowSettings s = ReadWindowSettings(Path("q.ini"));
  EXPECT_EQ(s.Left, 0);
  EXPECT_EQ(s.Top, 32);
  EXPECT_EQ(s.Width, 256);
  EXPECT_EQ(s.Height, 300);
  EXPECT_TRUE(s.Maximized);
}

TEST_F(EditorSettingsTest, OnlyBoundsOnAScreenAreUsed) {
  // On a 1280 x 800 screen, -200,-50 at 800 x 600 reaches to 600,550 and so overlaps it; -900 +
  // 800 ends at -100, left of it. 2147483000 + 1000 is past INT_MAX (2147483647) and must be
  // rejected, not wrapped.
  backend->SetScreenSize({1280, 800});
  struct Case { int left, top, width, height; bool usable; };
  const Case cases[] = {
      {120, 80, 800, 600, true},
      {-200, -50, 800, 600, true},         // partly on the screen
      {120, 80, 0, 600, false},            // no width
      {120, 80, 800, -5, false},
      {5000, 80, 800, 600, false},         // off every screen
      {-900, 80, 800, 600, false},
      {0, 0, 1281, 600, false},            // wider than the screen
      {0, 0, 800, 100000, false},
      {2147483000, 0, 1000, 600, false},   // the right edge would overflow
  };
  for (const Case& c : cases)
    EXPECT_EQ(UsableWindowBounds({c.left, c.top, c.width, c.height, false}), c.usable)
        << c.left << "," << c.top << " " << c.width << "x" << c.height;
}

TEST_F(EditorSettingsTest, WritesTheFiveKeysInOrderAndMakesTheFolder) {
  const String file = Path("sub/dir/quillet.ini");
  // The Rect takes left, top, right and bottom: 920 - 120 = 800 wide and 680 - 80 = 600 high, as
  // the values read back show.
  WriteWindowSettings(file, win::Rect(120, 80, 920, 680), true);
  std::vector<String> keys;
  TMemIniFile(file).ReadSection(u"Main", keys);
  EXPECT_EQ(keys, (std::vector<String>{u"Left", u"Top", u"Width", u"Height", u"Maximized"}));
  const TWindowSettings s = ReadWindowSettings(file);
  EXPECT_EQ(s.Left, 120);
  EXPECT_EQ(s.Top, 80);
  EXPECT_EQ(s.Width, 800);
  EXPECT_EQ(s.Height, 600);
  EXPECT_TRUE(s.Maximized);
}

TEST_F(EditorSettingsTest, AFileThatCannotBeWrittenRaisesTheIniError) {
  // A folder already at the file's path makes the write fail, and the message names that path.
  fs::create_directories(dir / "taken.ini");  // a folder where the file would go
  try {
    WriteWindowSettings(Path("taken.ini"), win::Rect(0, 0, 800, 600), false);
    FAIL() << "no error";
  } catch (const EIniFileException& e) {
    EXPECT_EQ(e.Message(), u"Unable to write to " + Path("taken.ini"));
  }
}

TEST_F(EditorSettingsTest, TheSkinChoiceHasASectionOfItsOwnAndBadValuesFallBack) {
  EXPECT_EQ(ReadSkinSettings(Path("none.ini")), TSkinSettings{});

  const String file = Path("skin.ini");
  WriteWindowSettings(file, win::Rect(120, 80, 920, 680), false);
  // A name holding brackets, a semicolon and "=" must come back unchanged, and adding [Skin]
  // leaves [Main] as it was.
  const TSkinSettings chosen{u"Dark [2]; x=y", 200, -40, false};
  WriteSkinSettings(file, chosen);
  EXPECT_EQ(ReadSkinSettings(file), chosen);
  EXPECT_EQ(ReadWindowSettings(file).Width, 800);  // the window's section is left as it was

  struct Case {
    const char* text;
    TSkinSettings expected;
  } cases[] = {
      {"[Skin]\nName=Blue\nHueOffset=360\nSaturation=101\nActive=x\n", {u"Blue", 0, 0, true}},
      {"[Skin]\nHueOffset=-1\nSaturation=-101\nActive=0\n", {u"", 0, 0, false}},
      {"[Skin]\nHueOffset=abc\nSaturation=0x10\n", {u"", 0, 16, true}},
      {"[Skin]\nHueOffset=359\nSaturation=-100\n", {u"", 359, -100, true}},
  };
  for (const Case& c : cases) {
    WriteText("bad.ini", c.text);
    EXPECT_EQ(ReadSkinSettings(Path("bad.ini")), c.expected) << c.text;
  }
}

}  // namespace
