/*
 * Tests for locating, listing and storing skins. They cover: turning directory text into a
 * normalised path and resolving it against the program directory; mapping the designed skin
 * directory onto the XDG data folders; finding a skin by name in the first folder that holds it;
 * looking up files without regard to case; and listing, copying and extracting stored skins. The
 * tests that touch disk build their folders inside a skintest::TempDir before calling the code
 * under test. TEnvironment changes process environment variables and puts them back when the scope
 * ends, so later tests see the original values.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "skin/data/acSkinPaths.h"
#include "skin/data/acSkinStore.h"
#include "SkinFixtures.h"

namespace {

using skintest::Text;

TEST(SkinPaths, EnsureDirSlash) {
  // An empty path stays empty, and a trailing forward slash becomes a backslash. A lone letter
  // becomes a drive root, "D:\". A POSIX path still gets a backslash appended.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"", u""},
      {u"D:\\Out\\", u"D:\\Out\\"},
      {u"D:\\Out/", u"D:\\Out\\"},
      {u"D", u"D:\\"},
      {u"D:\\Out", u"D:\\Out\\"},
      {u"/tmp/skins", u"/tmp/skins\\"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(EnsureDirSlash(in), out) << StringToUtf8(in);
}

TEST(SkinPaths, GetFullSkinDirectory) {
  struct Case {
    const char16_t *dir, *app, *expected;
  } cases[] = {
      {u"..\\Skins", u"C:\\Apps\\Editor\\", u"C:\\Apps\\Skins"},
      {u"../Skins", u"/opt/quillet/bin/", u"/opt/quillet/Skins"},
      {u".\\Skins", u"C:\\Apps\\Editor\\", u"C:\\Apps\\Editor\\Skins"},
      {u"./Skins", u"/opt/q/", u"/opt/q/Skins"},
      {u"Skins", u"/opt/q/", u"/opt/q/Skins"},
      {u"c:\\Skins", u"/opt/q/", u"c:\\Skins"},
      {u"\\\\server\\Skins", u"/opt/q/", u"\\\\server\\Skins"},
      {u"/usr/share/skins", u"/opt/q/", u"/usr/share/skins"},
      {u"..", u"/opt/q/", u"/opt/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetFullSkinDirectory(c.dir, c.app), c.expected) << StringToUtf8(c.dir);
  }
}

// Sets environment variables for one scope and puts them back as they were.
class TEnvironment {
 public:
  ~TEnvironment() {
    // Restoring in reverse order means a variable set several times ends with the first value
    // saved, which is the one it had before the scope.
    for (auto it = FSaved.rbegin(); it != FSaved.rend(); ++it) {
      if (it->second)
        setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        unsetenv(it->first.c_str());
    }
  }
  // A null value unsets the variable.
  void Set(const char* name, const char* value) {
    // The old value is copied into a std::string before setenv runs, because setenv may invalidate
    // the storage that getenv returned.
    const char* old = std::getenv(name);
    // An absent variable is recorded as nullopt, so the destructor unsets it rather than setting
    // it to empty.
    FSaved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

TEST(SkinPaths, TheDesignedDirectoryStandsForTheDataFolders) {
  struct Case {
    const char* what;
    const char16_t* skinDirectory;
    const char *dataHome, *dataDirs;
    std::vector<String> expected;
  } cases[] = {
      {"both set", u"c:\\Skins", "/home/u/data", "/opt/a:/opt/b/",
       {u"/home/u/data/quillet/skins", u"/opt/a/quillet/skins", u"/opt/b/quillet/skins",
        u"/opt/q/share/quillet/skins"}},
      {"unset: the standard defaults", u"C:\\SKINS", nullptr, nullptr,
       {u"/home/u/.local/share/quillet/skins", u"/usr/local/share/quillet/skins",
        u"/usr/share/quillet/skins", u"/opt/q/share/quillet/skins"}},
      {"relative and empty entries are ignored", u"c:\\Skins", "rel/data", "::rel:/usr/share",
       {u"/home/u/.local/share/quillet/skins", u"/usr/share/quillet/skins",
        u"/opt/q/share/quillet/skins"}},
      {"the program's prefix is listed once", u"c:\\Skins", "/home/u/data", "/opt/q/share",
       {u"/home/u/data/quillet/skins", u"/opt/q/share/quillet/skins"}},
      {"an explicit path is used as written", u"/srv/skins", "/home/u/data", "/opt/a",
       {u"/srv/skins"}},
      {"a relative one is under the program", u"Skins", "/home/u/data", "/opt/a",
       {u"/opt/q/bin/Skins"}},
  };
  TEnvironment env;
  // HOME is set so that the default XDG_DATA_HOME case has a known value.
  env.Set("HOME", "/home/u");
  for (const Case& c : cases) {
    // A null value in a case unsets the variable.
    env.Set("XDG_DATA_HOME", c.dataHome);
    env.Set("XDG_DATA_DIRS", c.dataDirs);
    EXPECT_EQ(SkinSearchDirectories(c.skinDirectory, u"/opt/q/bin/"), c.expected) << c.what;
  }
}

TEST(SkinPaths, ASkinIsFoundInTheFirstFolderThatHoldsIt) {
  skintest::TempDir dir;
  const String user = dir / u"user", system = dir / u"system", missing = dir / u"missing";
  for (const String& folder : {user, system}) ASSERT_TRUE(ForceDirectories(PathJoin(folder, u"Both")));
  skintest::WriteFile(PathJoin(user, u"Both.asz"), Text("a"));
  skintest::WriteFile(PathJoin(system, u"Both.asz"), Text("a"));
  skintest::WriteFile(PathJoin(system, u"Both/Options.dat"), Text(""));
  skintest::WriteFile(PathJoin(user, u"Both/Options.dat"), Text(""));
  ASSERT_TRUE(ForceDirectories(PathJoin(system, u"Dark")));
  skintest::WriteFile(PathJoin(system, u"Dark/OPTIONS.DAT"), Text(""));
  // A folder with no options file is not a skin, so Empty resolves to the archive in the system
  // folder.
  ASSERT_TRUE(ForceDirectories(PathJoin(user, u"Empty")));  // no options text: not a skin
  skintest::WriteFile(PathJoin(system, u"Empty.asz"), Text("a"));
  skintest::WriteFile(dir / u"Outside.asz", Text("a"));

  // The folders are searched in order. The missing one does not exist and is passed over.
  const std::vector<String> folders = {missing, user, system};
  struct Case {
    const char16_t* name;
    bool preferDirectory;
    String directory;
    bool packed;
  } cases[] = {
      {u"Both", false, user, true},  // in both folders: the user's, the archive within it
      {u"Both", true, user, false},  // the external editor's unpacked copy
      {u"Dark", false, system, false},
      {u"Empty", false, system, true},
      {u"Nothing", false, u"", false},
      {u"../Outside", false, u"", false},
      {u"..", false, u"", false},
      {u"", false, u"", false},
  };
  for (const Case& c : cases) {
    const TacSkinLocation at = LocateSkin(folders, c.name, c.preferDirectory);
    EXPECT_EQ(at.Directory, c.directory) << StringToUtf8(c.name);
    EXPECT_EQ(at.Packed, c.packed) << StringToUtf8(c.name);
  }

  std::vector<String> names;
  GetSkinNames(TsStoredSkins(), folders, names);
  // Each name is listed once across all the folders. The archive in the parent of the search
  // folders is not listed.
  EXPECT_EQ(names, (std::vector<String>{u"Both", u"Dark", u"Empty"}));
}

TEST(SkinPaths, FilesAreFoundWithoutRegardToCase) {
  skintest::TempDir dir;
  ASSERT_TRUE(ForceDirectories(dir / u"Blue"));
  skintest::WriteFile(dir / u"Blue/Master.bmp", Text("x"));
  // FindSkinFile returns the path with its case as stored on disk and accepts backslashes. It
  // returns an empty string for a missing file or for a directory.
  EXPECT_EQ(FindSkinFile(dir / u"Blue/Master.bmp"), dir / u"Blue/Master.bmp");
  EXPECT_EQ(FindSkinFile(dir / u"BLUE\\MASTER.BMP"), dir / u"Blue/Master.bmp");
  EXPECT_EQ(FindSkinFile(dir / u"Blue/Other.bmp"), u"");
  EXPECT_EQ(FindSkinFile(dir / u"Blue"), u"");  // a directory is not a file
  EXPECT_EQ(FindSkinDirectory(dir / u"blue"), dir / u"Blue");
}

struct Listing : ::testing::Test {
  void SetUp() override {
    // Two archives differing only in case should list as one name. Dot-named entries, the text
    // file and a folder without an options file must all be left out.
    skintest::WriteFile(dir / u"Blue.asz", Text("a"));
    skintest::WriteFile(dir / u"blue.ASZ", Text("a"));
    skintest::WriteFile(dir / u"My.Skin.asz", Text("a"));
    skintest::WriteFile(dir / u".hidden.asz", Text("a"));
    skintest::WriteFile(dir / u"notes.txt", Text("a"));
    ASSERT_TRUE(ForceDirectories(dir / u"Green"));
    skintest::WriteFile(dir / u"Green/OPTIONS.DAT", Text("[GLOBALINFO]"));
    ASSERT_TRUE(ForceDirectories(dir / u"Red"));  // no options text: not a skin
    ASSERT_TRUE(ForceDirectories(dir / u".git"));
    skintest::WriteFile(dir / u".git/Options.dat", Text(""));
    skins.Add().Name = u"zeta (internal)";
    skins.Add().Name = u"Alpha (internal)";
  }
  skintest::TempDir dir;
  TsStoredSkins skins;
};

TEST_F(Listing, NamesByKind) {
  struct Case {
    TacSkinTypes type;
    std::vector<String> external;
  } cases[] = {
      {stAllSkins, {u"Blue", u"Green", u"My.Skin"}},
      {stPacked, {u"Blue", u"My.Skin"}},
      {stUnpacked, {u"Green"}},
  };
  for (const Case& c : cases) {
    // The list starts with a stale entry, so the check also shows the list is cleared before names
    // are added.
    std::vector<String> list{u"stale"};
    GetExternalSkinNames(dir.Path, list, c.type);
    EXPECT_EQ(list, c.external);
  }
  // The skin directory itself is found without regard to case, as when a skin is loaded.
  ASSERT_TRUE(ForceDirectories(dir / u"Skins/Green"));
  skintest::WriteFile(dir / u"Skins/Green/Options.dat", Text("[GLOBALINFO]"));
  std::vector<String> list;
  GetExternalSkinNames(dir / u"SKINS", list, stAllSkins);
  EXPECT_EQ(list, (std::vector<String>{u"Green"}));
  std::vector<String> all;
  // The result is the first name found: the first built-in skin, before sorting.
  EXPECT_EQ(GetSkinNames(skins, dir.Path, all, stUnpacked), u"zeta (internal)");
  EXPECT_EQ(all, (std::vector<String>{u"Alpha (internal)", u"Green", u"zeta (internal)"}));

  std::vector<String> none;
  TsStoredSkins empty;
  // With nothing stored and no folder on disk, the results are an empty name and an empty list.
  EXPECT_EQ(GetSkinNames(empty, dir / u"missing", none), u"");
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(GetRandomSkin(empty, dir / u"missing"), u"");
  // The random pick must be one of the names in the full list.
  const String pick = GetRandomSkin(skins, dir.Path);
  GetSkinNames(skins, dir.Path, all);
  EXPECT_NE(std::find(all.begin(), all.end(), pick), all.end());
}

TEST(StoredSkins, IndexOfAndAssign) {
  TsStoredSkins skins;
  TsStoredSkin& a = skins.Add();
  a.Name = u"VarnelWhite (internal)";
  a.PackedData = Text("ASzf");
  a.Shadow1Blur = 3;
  a.Author = u"me";
  EXPECT_EQ(skins.IndexOf(u"VarnelWhite (internal)"), 0);
  // IndexOf is case-sensitive: the lower-case spelling finds nothing.
  EXPECT_EQ(skins.IndexOf(u"varnelwhite (internal)"), -1);

  TsStoredSkin& b = skins.Add();
  b.Assign(&a);
  EXPECT_EQ(b.Name, a.Name);
  EXPECT_EQ(b.PackedData, a.PackedData);
  EXPECT_EQ(b.Shadow1Blur, 3);
  EXPECT_EQ(b.Author, u"me");
  // Assigning from null leaves b as it was.
  b.Assign(nullptr);
  EXPECT_EQ(b.Name, a.Name);
  EXPECT_EQ(skins.IndexOf(a.Name), 0);  // the first of equal names

  TsStoredSkins other;
  other.Assign(skins);
  EXPECT_EQ(other.Count(), 0);
}

TEST(StoredSkins, Extraction) {
  skintest::TempDir dir;
  TsStoredSkins skins;
  TsStoredSkin& s = skins.Add();
  s.Name = u"VarnelWhite (internal)";
  // The 300 bytes run 0 to 255 and then wrap round to 0 to 43.
  for (int i = 0; i < 300; ++i) s.PackedData.push_back(uint8_t(i));
  std::vector<String> errors;
  auto show = [&errors](StringView m) { errors.emplace_back(m); };

  // The skin's packed bytes are written unchanged to a file named after the skin, with "
  // extracted.asz" added.
  ExtractInternalSkin(skins, u"VarnelWhite (internal)", dir.Path, show);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(ReadWholeFile(dir / u"VarnelWhite (internal) extracted.asz"), s.PackedData);

  // ExtractInternalSkin never creates the directory. A missing directory and an unknown skin each
  // give their own message.
  ExtractInternalSkin(skins, u"VarnelWhite (internal)", dir / u"missing", show);
  ExtractInternalSkin(skins, u"Nothing", dir.Path, show);
  EXPECT_EQ(errors, (std::vector<String>{u"Directory does not exists.", u"Skin does not exists."}));
  EXPECT_FALSE(DirectoryExists(dir / u"missing"));

  // ExtractByIndex creates the directory, and reports a directory it cannot create.
  errors.clear();
  // The nested directory is created before the file is written.
  ExtractByIndex(skins, 0, dir / u"new/sub", show);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(ReadWholeFile(dir / u"new/sub/VarnelWhite (internal) extracted.asz"), s.PackedData);
  // An index past the last skin produces no message and creates no directory.
  ExtractByIndex(skins, 1, dir / u"other", show);  // no such skin: nothing happens
  EXPECT_TRUE(errors.empty());
  EXPECT_FALSE(DirectoryExists(dir / u"other"));
  skintest::WriteFile(dir / u"file", Text("x"));
  // A directory cannot be made under a plain file, and the message names the path with a trailing
  // separator.
  ExtractByIndex(skins, 0, dir / u"file/sub", show);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], u"Directory " + EnsureDirSlash(dir / u"file/sub") + u" creation error.");
}

}  // namespace
