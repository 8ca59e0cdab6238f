// iconart draws exactly the pictures committed under resources/icons, so the committed files
// can always be remade from their descriptions.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/Files.h"
#include "platform/graphics/ImageCodecs.h"
#include "tests/tools/ToolRun.h"

namespace {

// Every file below 'dir', as paths relative to it.
std::vector<String> FilesBelow(const String& dir, const String& prefix = u"") {
  std::vector<String> result;
  for (const DirEntry& e : ListDirectory(PathJoin(dir, prefix))) {
    const String path = prefix.empty() ? e.name : prefix + u"/" + e.name;
    if (e.isDirectory) {
      for (const String& inner : FilesBelow(dir, path)) result.push_back(inner);
    } else {
      result.push_back(path);
    }
  }
  return result;
}

TEST(IconArt, RedrawsTheCommittedPictures) {
  char tmpl[] = "/tmp/quillet-iconart-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  const std::string sheet = dir + "/sheet.png";
  const ToolRun art =
      Exec(std::string(ICONART_EXE) + " '" + dir + "/icons' --sheet '" + sheet + "'");
  ASSERT_EQ(art.status, 0) << art.out;

  const String drawn = Utf8ToString(dir + "/icons");
  const String committed = PathJoin(Utf8ToString(QUILLET_SOURCE_DIR), u"resources/icons");
  const std::vector<String> expected = FilesBelow(committed);
  EXPECT_EQ(FilesBelow(drawn), expected);
  EXPECT_EQ(expected.size(), 19u + 15u + 3u + 3u);
  for (const String& name : expected) {
    EXPECT_TRUE(ReadWholeFile(PathJoin(drawn, name)) == ReadWholeFile(PathJoin(committed, name)))
        << StringToUtf8(name) << " differs from what iconart draws";
  }
  // The contact sheet shows each picture of the widest list enlarged four times.
  const Bytes png = ReadWholeFile(Utf8ToString(sheet));
  EXPECT_GE(win::DecodePng(png.data(), png.size()).Width(), 19 * 16 * 4);

  EXPECT_EQ(Exec(std::string(ICONART_EXE)).status, 2);
  EXPECT_EQ(Exec(std::string(ICONART_EXE) + " '" + dir + "' --sheets x").status, 2);
  std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
