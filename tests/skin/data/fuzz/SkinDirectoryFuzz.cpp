// libFuzzer target for loading a skin from a directory: the options text and the picture files
// it names. The input is split into files: everything before the first line that starts with
// "@@" is "Options.dat"; each "@@NAME" line starts a file called NAME (letters, digits, '.', '-'
// and '_'; anything else becomes '_'). The files are written to a directory of their own and
// loaded as a skin: that may fail with the framework's errors, never crash, loop or read out of
// bounds.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/base/Errors.h"
#include "platform/base/Files.h"
#include "skin/data/acSkinContent.h"

namespace {

struct TSkinFile {
  String Name;
  std::string_view Data;
};

String SafeName(std::string_view name) {
  String out;
  for (char c : name.substr(0, 40)) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-' || c == '_';
    out.push_back(plain ? char16_t(c) : u'_');
  }
  if (out.empty() || out == u"." || out == u"..") out = u"_";
  return out;
}

std::vector<TSkinFile> SplitFiles(std::string_view input) {
  constexpr size_t npos = std::string_view::npos;
  std::vector<TSkinFile> files;
  String name = u"Options.dat";
  size_t bodyStart = 0;
  for (;;) {
    size_t marker = input.find("@@", bodyStart);
    while (marker != npos && marker > 0 && input[marker - 1] != '\n') marker = input.find("@@", marker + 1);
    // The line break before a marker belongs to the marker.
    const size_t bodyEnd = marker == npos ? input.size() : marker > bodyStart ? marker - 1 : marker;
    files.push_back({name, input.substr(bodyStart, bodyEnd - bodyStart)});
    if (marker == npos) return files;
    const size_t lineEnd = input.find('\n', marker + 2);
    name = SafeName(input.substr(marker + 2, lineEnd == npos ? npos : lineEnd - marker - 2));
    bodyStart = lineEnd == npos ? input.size() : lineEnd + 1;
  }
}

const String& SkinDirectory() {
  static const String directory = [] {
    char pattern[] = "/tmp/quillet-fuzz-skin-XXXXXX";
    if (!::mkdtemp(pattern)) std::abort();
    return NativeToPath(pattern);
  }();
  return directory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const String& directory = SkinDirectory();
  for (const DirEntry& e : ListDirectory(directory)) ::unlink(PathToNative(PathJoin(directory, e.name)).c_str());
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (const TSkinFile& file : SplitFiles(input))
    WriteFileAtomic(PathJoin(directory, file.Name), file.Data.data(), file.Data.size());
  try {
    TacSkinContent content = LoadSkinDirectory(directory + u"/");
    for (size_t i = 0; i < content.ma.size(); ++i) {
      content.MaskWidthLeft(int(i));
      content.MaskWidthTop(int(i));
    }
    for (const TsGeneralData& d : content.gd)
      content.GetMaskIndex(content.GetSkinIndex(d.ClassName), d.ClassName, u"X");
  } catch (const Exception&) {
  }
  return 0;
}
