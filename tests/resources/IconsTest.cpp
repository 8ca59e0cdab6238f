// The committed pictures of resources/icons as the program and the desktop receive them: the
// file names the form descriptions refer to, each picture's size, its 32-bit RGBA layout and a
// real alpha channel (the tool bars draw them transparently), and the pencil's direction.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/Files.h"
#include "platform/graphics/ImageCodecs.h"

namespace {

const String kIcons = PathJoin(Utf8ToString(QUILLET_SOURCE_DIR), u"resources/icons");

struct Folder {
  const char* name;
  std::vector<std::string> files;  // in image-list order
};

// The names the editor's form descriptions refer to.
const Folder kFolders[] = {
    {"alpha",
     {"00-new.png", "01-open.png", "02-save.png", "03-saveas.png", "04-print.png", "05-cut.png",
      "06-copy.png", "07-paste.png", "08-format.png", "09-bold.png", "10-italic.png",
      "11-underline.png", "12-alignleft.png", "13-aligncenter.png", "14-alignright.png",
      "15-changecase.png", "16-find.png", "17-replace.png", "18-bullets.png"}},
    {"tools",
     {"00-new.png", "01-open.png", "02-save.png", "03-print.png", "04-cut.png", "05-copy.png",
      "06-paste.png", "07-undo.png", "08-bold.png", "09-italic.png", "10-underline.png",
      "11-alignleft.png", "12-aligncenter.png", "13-alignright.png", "14-bullets.png"}},
    {"align", {"center.png", "left.png", "right.png"}},
};

struct PngHeader {
  int bitDepth = -1;
  int colourType = -1;
};

// The IHDR fields the decoder expands away: bits per channel and colour type (6 is RGBA).
PngHeader HeaderOf(const Bytes& png) {
  if (png.size() < 33) return {};
  return {png[24], png[25]};
}

// Checks one picture file: size x size pixels, 8-bit RGBA, with both clear and opaque pixels.
void ExpectIcon(const String& path, int size) {
  SCOPED_TRACE(StringToUtf8(path));
  const Bytes png = ReadWholeFile(path);
  const PngHeader header = HeaderOf(png);
  EXPECT_EQ(header.bitDepth, 8);
  EXPECT_EQ(header.colourType, 6);
  const win::Bitmap picture = win::DecodePng(png.data(), png.size());
  ASSERT_EQ(picture.Width(), size);
  ASSERT_EQ(picture.Height(), size);
  int clear = 0, opaque = 0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      clear += picture.Pixel32(x, y).a == 0;
      opaque += picture.Pixel32(x, y).a == 255;
    }
  }
  EXPECT_GT(clear, 0) << "nothing of the background would show through";
  EXPECT_GT(opaque, 0);
}

TEST(Icons, EveryImageListPictureIs16By16WithAlpha) {
  for (const Folder& folder : kFolders) {
    const String dir = PathJoin(kIcons, Utf8ToString(folder.name));
    std::vector<std::string> found;
    for (const DirEntry& e : ListDirectory(dir)) found.push_back(StringToUtf8(e.name));
    std::vector<std::string> expected = folder.files;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected) << folder.name;
    for (const std::string& name : folder.files) ExpectIcon(PathJoin(dir, Utf8ToString(name)), 16);
  }
}

TEST(Icons, ProgramIconIsAPencilFromTopLeftToBottomRight) {
  ExpectIcon(PathJoin(kIcons, u"quillet.png"), 16);
  ExpectIcon(PathJoin(kIcons, u"quillet-48.png"), 48);

  for (const char16_t* name : {u"quillet.png", u"quillet-48.png"}) {
    SCOPED_TRACE(StringToUtf8(name));
    const Bytes png = ReadWholeFile(PathJoin(kIcons, name));
    const win::Bitmap picture = win::DecodePng(png.data(), png.size());
    const int n = picture.Width();
    // Solid along the falling diagonal, clear in the two corners off it.
    for (int i = n / 4; i < n * 3 / 4; ++i) EXPECT_EQ(picture.Pixel32(i, i).a, 255) << i;
    EXPECT_EQ(picture.Pixel32(n - 1, 0).a, 0);
    EXPECT_EQ(picture.Pixel32(0, n - 1).a, 0);
    EXPECT_EQ(picture.Pixel32(0, 0).a, 0);
    // Grey: the body's pixels have no colour cast.
    const win::Bgra body = picture.Pixel32(n / 2, n / 2);
    EXPECT_LE(std::max({body.r, body.g, body.b}) - std::min({body.r, body.g, body.b}), 24);
  }
}

}  // namespace
