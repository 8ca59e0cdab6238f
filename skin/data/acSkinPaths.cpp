/*
 * Turns skin directory settings into absolute paths, builds the ordered list of folders searched
 * for skins, and finds skin files and directories on disk without regard to letter case. FindEntry
 * underlies FindSkinFile and FindSkinDirectory, which LocateSkin uses to test each search folder
 * for "name.asz" or "name/Options.dat".
 */
#include "skin/data/acSkinPaths.h"

#include <algorithm>
#include <cstdlib>

#include "platform/base/Files.h"

namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// Finds the last path part case-insensitively in its parent; the parent itself must exist as
// written or be found the same way.
String FindEntry(StringView path, bool directory) {
  if (path.empty()) return String();
  if (directory ? DirectoryExists(path) : FileExists(path)) return String(path);
  String trimmed(path);
  while (trimmed.size() > 1 && IsSeparator(trimmed.back())) trimmed.pop_back();
  String name = ExtractFileName(trimmed);
  if (name.empty() || name == u"." || name == u"..") return String();
  String parent = ExtractFileDir(trimmed);
  // For "/skins", ExtractFileDir gives nothing though the path is longer than the name, so the
  // parent is the root; a bare "skins" is sought in ".".
  if (parent.empty() && trimmed.size() > name.size()) parent = u"/";  // "/name"
  if (parent.empty()) parent = u".";
  // The parent is resolved the same way, recursively, so any level of the path may differ in case
  // from what is on disk.
  String found = FindEntry(parent, true);
  if (found.empty()) return String();
  // The exact-case pass comes first, so with both "Blue" and "BLUE" present, asking for "Blue"
  // returns that entry rather than whichever the listing shows first.
  for (const DirEntry& e : ListDirectory(found)) {
    if (e.isDirectory == directory && e.name == name) return PathJoin(found, e.name);
  }
  for (const DirEntry& e : ListDirectory(found)) {
    if (e.isDirectory == directory && SameTextAscii(e.name, name)) return PathJoin(found, e.name);
  }
  return String();
}

}  // namespace

String EnsureDirSlash(StringView path) {
  if (path.empty()) return String();
  if (path.back() == u'\\') return String(path);
  if (path.back() == u'/') return String(path.substr(0, path.size() - 1)) + u"\\";
  if (path.size() == 1) return String(path) + u":\\";
  return String(path) + u"\\";
}

String GetFullSkinDirectory(StringView skinDirectory, StringView appDir) {
  StringView s = skinDirectory;
  // For appDir "/opt/q/bin/" and "..\Skins": the trailing separator is dropped, characters are
  // removed back to the previous separator leaving "/opt/q/", and the three characters "..\" are
  // skipped, giving "/opt/q/Skins".
  if (s.starts_with(u"..")) {
    String parent(appDir);
    if (!parent.empty()) parent.pop_back();
    while (!parent.empty() && !IsSeparator(parent.back())) parent.pop_back();
    return parent + String(s.size() > 3 ? s.substr(3) : StringView());
  }
  if (s.starts_with(u".\\") || s.starts_with(u"./")) return String(appDir) + String(s.substr(2));
  if (s.starts_with(u"/")) return String(s);  // absolute on this platform
  if (s.find(u':') == StringView::npos && s.find(u"\\\\") == StringView::npos) {
    return String(appDir) + String(s);
  }
  return String(s);
}

String FindSkinFile(StringView path) { return FindEntry(NormalizePath(path), false); }

String FindSkinDirectory(StringView path) { return FindEntry(NormalizePath(path), true); }

namespace {

// An XDG variable's value when it is set to an absolute path; the standard says relative
// values are to be ignored.
String AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? Utf8ToString(value) : String();
}

bool IsSkinName(StringView name) {
  if (name.empty() || name == u"." || name == u"..") return false;
  return std::none_of(name.begin(), name.end(), IsSeparator);
}

}  // namespace

std::vector<String> SkinSearchDirectories(StringView skinDirectory, StringView appDir) {
  if (!SameTextAscii(skinDirectory, kDesignedSkinDirectory)) {
    return {GetFullSkinDirectory(skinDirectory, appDir)};
  }
  std::vector<String> dirs;
  auto add = [&dirs](const String& dataDir) {
    const String dir = PathJoin(dataDir, u"quillet/skins");
    if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.push_back(dir);
  };
  String dataHome = AbsoluteEnv("XDG_DATA_HOME");
  if (dataHome.empty()) {
    const char* home = std::getenv("HOME");
    dataHome = PathJoin(Utf8ToString(home ? home : ""), u".local/share");
  }
  add(dataHome);
  const char* dataDirs = std::getenv("XDG_DATA_DIRS");
  const String list = Utf8ToString(dataDirs && dataDirs[0] ? dataDirs : "/usr/local/share:/usr/share");
  size_t start = 0;
  // Using <= lets the entry after the last ':' be read; empty and relative entries, as from "a::b"
  // or a trailing ':', are skipped.
  while (start <= list.size()) {
    size_t end = list.find(u':', start);
    if (end == String::npos) end = list.size();
    const String dir = list.substr(start, end - start);
    if (!dir.empty() && dir[0] == u'/') add(dir);
    start = end + 1;
  }
  // The program's own prefix: bin/quillet beside share/quillet/skins.
  if (!appDir.empty()) add(PathJoin(ExtractFileDir(ExtractFileDir(String(appDir) + u"x")), u"share"));
  return dirs;
}

TacSkinLocation LocateSkin(const std::vector<String>& directories, StringView name,
                           bool preferDirectory) {
  if (!IsSkinName(name)) return {};
  for (const String& dir : directories) {
    // Both forms are checked in a folder before deciding, so preferDirectory can choose a
    // directory lying beside an archive; a later folder is tried only when this one holds neither.
    const bool packed = !FindSkinFile(PathJoin(dir, String(name) + u".asz")).empty();
    const String skinDir = FindSkinDirectory(PathJoin(dir, name));
    const bool unpacked = !skinDir.empty() && !FindSkinFile(PathJoin(skinDir, u"Options.dat")).empty();
    if (packed && !(preferDirectory && unpacked)) return {dir, true};
    if (unpacked) return {dir, false};
  }
  return {};
}
