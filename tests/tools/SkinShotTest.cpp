/*
 * Each test gets a fresh directory holding the demo skin in Demo, written by WriteDemoSkin. Tests
 * run skinshot to paint one section in one state, or a contact sheet of every section, then decode
 * the PNG and compare single pixels as 0xAARRGGBB words. TearDown removes the directory even after
 * a failed ASSERT.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/base/Files.h"
#include "platform/graphics/ImageCodecs.h"
#include "skin/render/sGraphUtils.h"
#include "tests/skin/render/DemoSkin.h"
#include "tests/tools/ToolRun.h"

namespace {

struct SkinShot : testing::Test {
  void SetUp() override {
    char tmpl[] = "/tmp/quillet-skinshot-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
    ASSERT_TRUE(ForceDirectories(Utf8ToString(dir + "/Demo")));
    demoskin::WriteDemoSkin(Utf8ToString(dir + "/Demo"));
  }
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

  // Prepends the executable. The caller quotes paths itself.
  ToolRun Shot(const std::string& args) { return Exec(std::string(SKINSHOT_EXE) + " " + args); }
  win::Bitmap Png(const std::string& name) {
    const Bytes bytes = ReadWholeFile(Utf8ToString(dir + "/" + name));
    return win::DecodePng(bytes.data(), bytes.size());
  }
  // Packs alpha into the top byte, then red, green and blue, so a constant like 0xFF3C8CE6 reads
  // opaque first.
  static uint32_t At(const win::Bitmap& b, int x, int y) {
    const win::Bgra p = b.Pixel32(x, y);
    return uint32_t(p.a) << 24 | uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b;
  }

  std::string dir;
};

TEST_F(SkinShot, PaintsOneSectionInAStateFromADirectoryOrAnArchive) {
  // The same skin is packed with skinpack, and every state must give the same pixels from the
  // directory and from the archive.
  const ToolRun pack = Exec(std::string(SKINPACK_EXE) + " '" + dir + "/Demo' '" + dir + "/Demo.asz'");
  ASSERT_EQ(pack.status, 0) << pack.out;
  for (const std::string& skin : {dir + "/Demo", dir + "/Demo.asz"}) {
    for (int state : {0, 1, 2}) {
      const std::string out = "b" + std::to_string(state) + ".png";
      // Arguments in order: skin, section, state number, WIDTHxHEIGHT, output file, then the
      // caption after --text.
      const ToolRun r = Shot("'" + skin + "' BUTTON " + std::to_string(state) + " 120x30 '" + dir +
                             "/" + out + "' --text OK");
      ASSERT_EQ(r.status, 0) << r.out;
      const win::Bitmap b = Png(out);
      ASSERT_EQ(b.Width(), 120);
      ASSERT_EQ(b.Height(), 30);
      // The border line of the state's frame, stretched along the top edge.
      const uint32_t lines[] = {0xFF9A9A9A, 0xFF3C8CE6, 0xFF1E5AB4};
      EXPECT_EQ(At(b, 60, 0), lines[state]) << skin << " state " << state;
      // The corner's key pixel shows the neutral background.
      EXPECT_EQ(At(b, 0, 0), 0xFFCACACA);
    }
  }
  // A hue turns the pictures: the hot line is no longer blue.
  ASSERT_EQ(Shot("'" + dir + "/Demo' BUTTON 1 120x30 '" + dir + "/h.png' --hue 120").status, 0);
  // The expected pixel is the state-1 line run through ShiftPixelHue with the same 120, so the
  // tool must apply the same shift to the pictures.
  EXPECT_EQ(At(Png("h.png"), 60, 0), ShiftPixelHue(0xFF3C8CE6, 120));
}

TEST_F(SkinShot, ContactSheetHasARowPerSection) {
  const ToolRun r = Shot("'" + dir + "/Demo' --sheet '" + dir + "/sheet.png'");
  ASSERT_EQ(r.status, 0) << r.out;
  const win::Bitmap sheet = Png("sheet.png");
  // Rows sit 44 pixels apart below a 24-pixel band, as the cell lambda in the next test also
  // assumes: 24 + 10 * 44 + 8 = 472.
  EXPECT_EQ(sheet.Height(), 24 + 10 * (36 + 8) + 8);  // ten sections
  EXPECT_GT(sheet.Width(), 500);
}

TEST_F(SkinShot, ContactSheetShowsEveryStateUpToEight) {
  ASSERT_TRUE(ForceDirectories(Utf8ToString(dir + "/States")));
  // MANY claims 100000 states to test the cap. COLOR=255 is expected back as 0xFFFF0000, so the
  // low byte of the number is red.
  const std::string options =
      "[SIX]\nSTATES=6\nCOLOR=255\nHOTCOLOR=65280\n[MANY]\nSTATES=100000\nCOLOR=16711680\n"
      "HOTCOLOR=65280\n";
  WriteFileAtomic(Utf8ToString(dir + "/States/Options.dat"), Bytes(options.begin(), options.end()));
  ASSERT_EQ(Shot("'" + dir + "/States' --sheet '" + dir + "/states.png'").status, 0);
  const win::Bitmap sheet = Png("states.png");
  // Eight columns of 128 pixels: 170 + 8 * 128 + 8 = 1202. MANY's 100000 states are capped at
  // eight.
  EXPECT_EQ(sheet.Width(), 170 + 8 * (120 + 8) + 8);
  // The middle of column c in row r.
  auto cell = [&](int row, int column) { return At(sheet, 170 + 8 + column * 128 + 10, 24 + row * 44 + 4); };
  EXPECT_EQ(cell(0, 0), 0xFFFF0000u);
  EXPECT_EQ(cell(0, 5), 0xFF00FF00u);
  // SIX has states 0 to 5, so column 6 is left as the sheet's background.
  EXPECT_EQ(cell(0, 6), 0xFFF4F4F4u) << "SIX has no seventh state";
  // MANY still fills column 7, the eighth and last column shown.
  EXPECT_EQ(cell(1, 7), 0xFF00FF00u);
}

TEST_F(SkinShot, PaintsTheBuiltInSkin) {
  ASSERT_EQ(Shot("internal --sheet '" + dir + "/internal.png'").status, 0);
  // 24 + 64 * 44 + 8 = 2848.
  EXPECT_EQ(Png("internal.png").Height(), 24 + 64 * (36 + 8) + 8);  // its 64 sections
  // Holes the frame's picture leaves show the backdrop, not the key colour.
  ASSERT_EQ(Shot("internal FORM 0 200x80 '" + dir + "/form.png'").status, 0);
  const win::Bitmap form = Png("form.png");
  for (int y = 0; y < form.Height(); ++y)
    for (int x = 0; x < form.Width(); ++x) ASSERT_NE(At(form, x, y) & 0xFFFFFF, 0xFF00FFu) << x << "," << y;
}

TEST_F(SkinShot, ReportsBadArgumentsAndSkins) {
  // No arguments, a zero width, a non-numeric state and --sheet without a file are usage errors
  // (2).
  EXPECT_EQ(Shot("").status, 2);
  EXPECT_EQ(Shot("'" + dir + "/Demo' BUTTON 0 0x30 '" + dir + "/x.png'").status, 2);
  EXPECT_EQ(Shot("'" + dir + "/Demo' BUTTON x 10x30 '" + dir + "/x.png'").status, 2);
  EXPECT_EQ(Shot("'" + dir + "/Demo' --sheet").status, 2);
  // A section or skin that cannot be found is a runtime error (1), reported with a message.
  const ToolRun missing = Shot("'" + dir + "/Demo' NOSUCH 0 10x10 '" + dir + "/x.png'");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.out.find("no section \"NOSUCH\""), std::string::npos) << missing.out;
  const ToolRun noSkin = Shot("'" + dir + "/Nowhere' BUTTON 0 10x10 '" + dir + "/x.png'");
  EXPECT_EQ(noSkin.status, 1);
  EXPECT_NE(noSkin.out.find("No skin archive or skin directory"), std::string::npos) << noSkin.out;
  // None of the failing runs may leave an output file.
  EXPECT_FALSE(FileExists(Utf8ToString(dir + "/x.png")));
}

}  // namespace
