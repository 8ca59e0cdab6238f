/*
 * Runs the skin tools as separate processes. First, a small skin directory is packed with
 * skinpack, the archive is parsed in-process with ReadSkinArchive, and skindump must print the
 * same lines for the archive and for the directory. Next, the built-in skin is dumped. Last,
 * skinart output is compared byte for byte with the committed VarnelWhite files. Exit status 2
 * marks a usage error and 1 a missing or unreadable input.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/Files.h"
#include "skin/data/acSkinPack.h"
#include "tests/tools/ToolRun.h"

namespace {

TEST(SkinTools, PackThenDump) {
  char tmpl[] = "/tmp/quillet-tools-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  const String skin = Utf8ToString(dir + "/Demo");
  ASSERT_TRUE(ForceDirectories(skin));
  // SPEEDBUTTON sets no STATES, yet the dump must show states=3, taken through PARENTCLASS from
  // BUTTON. The BOXCHECKED fields come back as rect=(0,0,30,15) frames=2.
  const std::string options =
      "[GLOBALINFO]\nVERSION=2.5\nBOXCHECKED=@0000@0000@0030@0015@2@0\n"
      "[BUTTON]\nSTATES=3\n[SPEEDBUTTON]\nPARENTCLASS=BUTTON\n";
  WriteFileAtomic(PathJoin(skin, u"Options.dat"), Bytes(options.begin(), options.end()));

  const std::string archive = dir + "/Demo.asz";
  ToolRun pack = Exec(std::string(SKINPACK_EXE) + " '" + dir + "/Demo' '" + archive + "'");
  ASSERT_EQ(pack.status, 0) << pack.out;
  const Bytes bytes = ReadWholeFile(Utf8ToString(archive));
  // The packed bytes must parse without an exception.
  EXPECT_NO_THROW(ReadSkinArchive(std::span<const uint8_t>(bytes)));

  // The skin holds only Options.dat, and both forms must still report the glyph OUTSIDE the master
  // bitmap.
  for (const std::string& target : {archive, dir + "/Demo"}) {
    ToolRun dump = Exec(std::string(SKINDUMP_EXE) + " '" + target + "'");
    ASSERT_EQ(dump.status, 0) << dump.out;
    EXPECT_NE(dump.out.find("version=2.5"), std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find("[SPEEDBUTTON] parent=BUTTON states=3"), std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find("GLOBALINFO/BOXCHECKED glyph rect=(0,0,30,15) frames=2"),
              std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find("OUTSIDE the master bitmap"), std::string::npos) << dump.out;
    // find matches literally, so the column padding in the dump is part of what is checked.
    EXPECT_NE(dump.out.find("CheckBoxChecked          0"), std::string::npos) << dump.out;
  }

  EXPECT_EQ(Exec(std::string(SKINPACK_EXE)).status, 2);
  EXPECT_EQ(Exec(std::string(SKINPACK_EXE) + " '" + dir + "/none' '" + dir + "/x.asz'").status, 1);
  // A four-byte file with a wrong header must fail with status 1 and the named message, not crash.
  WriteFileAtomic(Utf8ToString(dir + "/bad.asz"), Bytes{'A', 'S', 'z', 'F'});
  ToolRun bad = Exec(std::string(SKINDUMP_EXE) + " '" + dir + "/bad.asz'");
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.out.find("Loaded data is not a packed Ormisk file"), std::string::npos);
  std::system(("rm -rf '" + dir + "'").c_str());
}

TEST(SkinTools, DumpsTheBuiltInSkin) {
  ToolRun dump = Exec(std::string(SKINDUMP_EXE) + " internal");
  ASSERT_EQ(dump.status, 0) << dump.out;
  EXPECT_NE(dump.out.find("Skin: internal (built-in)"), std::string::npos);
  // Section indices are right-aligned to four characters, so index 0 and index 63 line up.
  EXPECT_NE(dump.out.find("Sections (64):"), std::string::npos);
  EXPECT_NE(dump.out.find("   0 [GLOBALINFO]"), std::string::npos);
  EXPECT_NE(dump.out.find("  63 [ALPHACOMBOBOX] parent=COMBOBOX"), std::string::npos);
  EXPECT_NE(dump.out.find("Pictures outside the master bitmap: 0"), std::string::npos);
  // No picture of the built-in skin may be reported OUTSIDE.
  EXPECT_EQ(dump.out.find("OUTSIDE"), std::string::npos);
}

// The committed skin is what the generator draws: a change to the generator or its look that
// was not regenerated into resources/skins/VarnelWhite shows up here.
TEST(SkinTools, GeneratedSkinMatchesTheCommittedFiles) {
  char tmpl[] = "/tmp/quillet-skinart-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  // skinart writes straight into the given directory.
  ToolRun art = Exec(std::string(SKINART_EXE) + " '" + dir + "'");
  ASSERT_EQ(art.status, 0) << art.out;
  const String committed =
      PathJoin(Utf8ToString(QUILLET_SOURCE_DIR), u"resources/skins/VarnelWhite");
  auto names = [](StringView path) {
    std::vector<String> result;
    // Lists only the top level, in ListDirectory's order. The comparison below needs both listings
    // to come out in the same order.
    for (const DirEntry& e : ListDirectory(path)) result.push_back(e.name);
    return result;
  };
  const std::vector<String> expected = names(committed);
  EXPECT_EQ(names(Utf8ToString(dir)), expected);
  // A fixed count keeps two empty listings from passing as equal.
  EXPECT_EQ(expected.size(), 15u);
  for (const String& name : expected) {
    EXPECT_TRUE(ReadWholeFile(PathJoin(Utf8ToString(dir), name)) ==
                ReadWholeFile(PathJoin(committed, name)))
        << StringToUtf8(name) << " differs from what skinart draws";
  }
  // Without an output directory skinart is a usage error.
  EXPECT_EQ(Exec(std::string(SKINART_EXE)).status, 2);
  std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
