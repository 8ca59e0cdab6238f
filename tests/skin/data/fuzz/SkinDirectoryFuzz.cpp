// libFuzzer target for loading a skin from a directory: the options text and the picture files
// it names. The input is split into files: everything before the first line that starts with
// "@@" is "Options.dat"; each "@@NAME" line starts a file called NAME (letters, digits, '.', '-'
// and '_'; anything else becomes '_'). The files are written to a directory of their own and
// loaded as a skin: that may fail with the framework's errors, never crash, loop or read out of
// bounds.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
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

void EmptyDirectory(const String& directory) {
  for (const DirEntry& e : ListDirectory(directory)) ::unlink(PathToNative(PathJoin(directory, e.name)).c_str());
}

// A directory of the run's own, removed when the run ends.
struct TSkinDirectory {
  String Path;
  TSkinDirectory() {
    char pattern[] = "/tmp/quillet-fuzz-skin-XXXXXX";
    if (!::mkdtemp(pattern)) std::abort();
    Path = NativeToPath(pattern);
  }
  ~TSkinDirectory() {
    EmptyDirectory(Path);
    ::rmdir(PathToNative(Path).c_str());
  }
};

const String& SkinDirectory() {
  static const TSkinDirectory directory;
  return directory.Path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const String& directory = SkinDirectory();
  EmptyDirectory(directory);
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // Plain writes: a replace made safe against crashes would flush every file to the disk.
  for (const TSkinFile& file : SplitFiles(input)) {
    if (FILE* f = std::fopen(PathToNative(PathJoin(directory, file.Name)).c_str(), "wb")) {
      std::fwrite(file.Data.data(), 1, file.Data.size(), f);
      std::fclose(f);
    }
  }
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
