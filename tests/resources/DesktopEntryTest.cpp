// The desktop entry as a desktop environment reads it, and what `cmake --install` puts under
// the prefix for it: the entry among the applications and its icon in the hicolor theme at
// each size.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/base/Files.h"
#include "platform/graphics/ImageCodecs.h"
#include "tests/tools/ToolRun.h"

namespace {

const std::string kEntry = QUILLET_SOURCE_DIR "/resources/quillet.desktop";

// The value of 'key' in the entry's text, or "" without it.
std::string ValueOf(const std::string& text, const std::string& key) {
  const size_t at = text.find("\n" + key + "=");
  if (at == std::string::npos) return {};
  const size_t from = at + key.size() + 2;
  return text.substr(from, text.find('\n', from) - from);
}

TEST(DesktopEntry, ValidatesWithoutAnyRemark) {
  const ToolRun run = Exec("desktop-file-validate '" + kEntry + "'");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "");
}

TEST(DesktopEntry, InstallPlacesTheEntryAndItsIconUnderThePrefix) {
  char tmpl[] = "/tmp/quillet-install-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string prefix = tmpl;
  const ToolRun install =
      Exec("'" CMAKE_COMMAND "' --install '" QUILLET_BINARY_DIR "' --component desktop --prefix '" +
           prefix + "'");
  ASSERT_EQ(install.status, 0) << install.out;

  const String share = PathJoin(Utf8ToString(prefix), u"share");
  const Bytes entry = ReadWholeFile(PathJoin(share, u"applications/quillet.desktop"));
  EXPECT_TRUE(entry == ReadWholeFile(Utf8ToString(kEntry)));
  const std::string text(entry.begin(), entry.end());
  EXPECT_EQ(ValueOf(text, "MimeType"), "application/rtf;text/rtf;");

  // The entry's Icon name is what the theme directories hold, each at its own size.
  const String icon = Utf8ToString(ValueOf(text, "Icon"));
  for (int size : {16, 48}) {
    const String dir = Utf8ToString("icons/hicolor/" + std::to_string(size) + "x" +
                                    std::to_string(size) + "/apps");
    const Bytes png = ReadWholeFile(PathJoin(PathJoin(share, dir), icon + u".png"));
    const win::Bitmap picture = win::DecodePng(png.data(), png.size());
    EXPECT_EQ(picture.Width(), size);
    EXPECT_EQ(picture.Height(), size);
  }
  EXPECT_TRUE(FileExists(PathJoin(share, u"icons/hicolor/scalable/apps/" + icon + u".svg")));
  std::system(("rm -rf '" + prefix + "'").c_str());
}

}  // namespace
