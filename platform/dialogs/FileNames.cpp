// The file dialogs' rules for names.

#include "platform/dialogs/FileNames.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "platform/base/Errors.h"

namespace win {

namespace {

// Only ASCII digits count here, so NaturalLess compares any other digit character as an ordinary
// character.
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Every separator ends a part, so "a||b" gives "a", "" and "b", a trailing separator leaves a
// final empty part, and an empty text gives one empty part. Callers drop the empty parts they do
// not want.
std::vector<String> Split(StringView text, char16_t separator) {
  std::vector<String> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    parts.emplace_back(text.substr(start, at == StringView::npos ? StringView::npos : at - start));
    if (at == StringView::npos) return parts;
    start = at + 1;
  }
}

// When a character fails after a "*", the star takes one more name character and matching restarts
// behind it. For example, "abbc" against "a*c": "a" matches, the star first takes nothing and "b"
// fails against "c", then it takes "b", then "bb", after which "c" matches and the pattern is used
// up, so the answer is true. Trailing stars match the empty rest.
bool Match(StringView name, StringView pattern) {
  // Iterative matching with one backtrack point for the last "*".
  size_t n = 0, p = 0, starP = StringView::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || LowCaseAscii(pattern[p]) == LowCaseAscii(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      starP = p++;
      starN = n;
    } else if (starP != StringView::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

// The extension a pattern of the form "*.ext" asks for, or nothing.
std::optional<String> PatternExtension(StringView pattern) {
  // "*.rtf" gives "rtf". "*." is too short and "*.*" still holds a wildcard, so both give nothing
  // and only a plain extension can be offered as a type's own.
  if (pattern.size() < 3 || pattern.substr(0, 2) != u"*." || HasWildcards(pattern.substr(2))) return std::nullopt;
  return String(pattern.substr(2));
}

// The value of one entry of the user's folder names ("$HOME/Desktop"), or empty.
String XdgUserFolder(StringView key, StringView home) {
  // An unset or empty XDG_CONFIG_HOME falls back to the .config folder under home.
  String config = Utf8ToString(std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "");
  if (config.empty()) config = PathJoin(home, u".config");
  String text;
  try {
    const Bytes bytes = ReadWholeFile(PathJoin(config, u"user-dirs.dirs"));
    text = Utf8ToString(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  } catch (const EFOpenError&) {
    return String();
  }
  for (String line : Split(text, u'\n')) {
    line = Trim(line);
    // Only "KEY=value" lines with at least one character after the equals sign count. The first
    // such line for the key decides, even when its value then turns out unusable.
    if (line.size() <= key.size() + 1 || line.compare(0, key.size(), key) != 0 || line[key.size()] != u'=') continue;
    String value = line.substr(key.size() + 1);
    if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"') value = value.substr(1, value.size() - 2);
    if (value.compare(0, 5, u"$HOME") == 0) value = String(home) + value.substr(5);
    // After "$HOME" is expanded, a value that is still not absolute gives empty so the caller
    // falls back to its own default. For example, "$HOME/Desktop" with home "/home/u" becomes
    // "/home/u/Desktop", normalised by ResolvePath.
    return value.empty() || value[0] != u'/' ? String() : ResolvePath(u"/", value, home);
  }
  return String();
}

}  // namespace

std::vector<FileFilter> ParseFileFilter(StringView text) {
  std::vector<FileFilter> filters;
  if (text.empty()) return filters;
  const std::vector<String> parts = Split(text, u'|');
  // Parts are taken in pairs of a name and its patterns. For example, "Text|*.txt;*.log|All|*"
  // gives Text with "*.txt" and "*.log", and All with "*". An odd count leaves the last name
  // without patterns, which then matches every file.
  for (size_t i = 0; i < parts.size(); i += 2) {
    FileFilter filter;
    filter.name = parts[i];
    if (i + 1 < parts.size())
      for (const String& p : Split(parts[i + 1], u';'))
        if (String pattern = Trim(p); !pattern.empty()) filter.patterns.push_back(pattern);
    // An entry with neither a name nor a pattern is dropped. A trailing "|" produces such an
    // entry.
    if (filter.name.empty() && filter.patterns.empty()) continue;
    filters.push_back(std::move(filter));
  }
  return filters;
}

bool HasWildcards(StringView text) { return text.find_first_of(u"*?") != StringView::npos; }

bool MatchesPattern(StringView name, StringView pattern) {
  // These are special-cased because Match would refuse "README" against "*.*", since the name has
  // no dot.
  if (pattern == u"*" || pattern == u"*.*") return true;
  return Match(name, pattern);
}

bool MatchesFilter(StringView name, const FileFilter& filter) {
  // A filter without patterns, such as a name given alone in the filter text, lets every name
  // through.
  if (filter.patterns.empty()) return true;
  return std::any_of(filter.patterns.begin(), filter.patterns.end(),
                     [&](const String& p) { return MatchesPattern(name, p); });
}

bool NaturalLess(StringView a, StringView b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      // Compare the runs' values: skip leading zeros, then the longer run is larger.
      size_t ie = i, je = j;
      while (ie < a.size() && IsDigit(a[ie])) ++ie;
      while (je < b.size() && IsDigit(b[je])) ++je;
      // Leading zeros are skipped but the last digit of a run is kept, so "000" compares as "0".
      // Runs of equal length then compare digit by digit. For example, "file2" against "file10"
      // compares run lengths 1 and 2, so "file2" comes first, while "007" and "7" tie here.
      size_t iz = i, jz = j;
      while (iz + 1 < ie && a[iz] == u'0') ++iz;
      while (jz + 1 < je && b[jz] == u'0') ++jz;
      if (ie - iz != je - jz) return ie - iz < je - jz;
      if (const int c = a.substr(iz, ie - iz).compare(b.substr(jz, je - jz)); c != 0) return c < 0;
      i = ie;
      j = je;
      continue;
    }
    const char16_t ca = LowCaseAscii(a[i]), cb = LowCaseAscii(b[j]);
    if (ca != cb) return ca < cb;
    ++i;
    ++j;
  }
  // One side is used up at this point, so the shorter remainder sorts first: "a" before "ab".
  if ((a.size() - i) != (b.size() - j)) return a.size() - i < b.size() - j;
  // The exact text breaks ties of case and leading zeros. For example, "A" comes before "a"
  // because u'A' is smaller, and "007" comes before "7".
  return a < b;
}

String ResolvePath(StringView folder, StringView typed, StringView home) {
  String full;
  const String text(typed);
  // A tilde is home only when it stands alone or before a separator. "~x" stays a name relative to
  // folder.
  if (!text.empty() && text[0] == u'~' && (text.size() == 1 || text[1] == u'/')) full = String(home) + text.substr(1);
  else if (!text.empty() && text[0] == u'/') full = text;
  else full = String(folder) + u"/" + text;
  std::vector<String> parts;
  // Empty and "." parts vanish, and ".." drops the previous part but never climbs above the root.
  // For example, folder "/home/u" with "../x/./y" becomes home, x, y, that is "/home/x/y", and
  // "/../a" becomes "/a".
  for (const String& part : Split(full, u'/')) {
    if (part.empty() || part == u".") continue;
    if (part == u"..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  String result;
  for (const String& part : parts) result += u"/" + part;
  return result.empty() ? String(u"/") : result;
}

String ParentFolder(StringView path) {
  // The path is first normalised against the root with "/" as home, so a leading "~" here means
  // the root. An empty directory result becomes "/".
  const String dir = ExtractFileDir(ResolvePath(u"/", path, u"/"));
  return dir.empty() ? String(u"/") : dir;
}

String CleanExtension(StringView defaultExt) {
  size_t start = 0;
  while (start < defaultExt.size() && (defaultExt[start] == u'*' || defaultExt[start] == u'.')) ++start;
  return String(defaultExt.substr(start));
}

String WithDefaultExtension(StringView name, StringView defaultExt, const FileFilter* filter) {
  const String ext = CleanExtension(defaultExt);
  // A name that already has an extension, an empty name or no default extension is returned as it
  // is.
  if (ext.empty() || name.empty() || !ExtractFileExt(name).empty()) return String(name);
  if (filter && MatchesFilter(name, *filter)) return String(name);
  String withDefault = String(name) + u"." + ext;
  // If the default also fails the filter, the first "*.ext" pattern supplies the extension. For
  // example, "letter" with default "rtf" and patterns {"*.txt"} gives "letter.txt". With patterns
  // {"*"} the bare name already matches and stays "letter".
  if (!filter || MatchesFilter(withDefault, *filter)) return withDefault;
  // The default does not fit the chosen type: take the type's own extension.
  for (const String& pattern : filter->patterns)
    if (std::optional<String> own = PatternExtension(pattern)) return String(name) + u"." + *own;
  return withDefault;
}

FolderListing ListFolder(StringView folder, const std::vector<String>& patterns, bool showHidden) {
  FolderListing listing;
  const FileFilter filter{String(), patterns};
  for (DirEntry& e : ReadDirectory(folder)) {
    // The hidden-name rule applies to folders as well as files, while the pattern filter applies
    // to files only.
    if (!showHidden && !e.name.empty() && e.name[0] == u'.') continue;
    if (e.isDirectory) listing.folders.push_back(std::move(e));
    else if (MatchesFilter(e.name, filter)) listing.files.push_back(std::move(e));
  }
  const auto natural = [](const DirEntry& a, const DirEntry& b) { return NaturalLess(a.name, b.name); };
  std::sort(listing.folders.begin(), listing.folders.end(), natural);
  std::sort(listing.files.begin(), listing.files.end(), natural);
  return listing;
}

String HomeFolder() {
  // A set but empty HOME is ignored and the password database is asked instead. The root is the
  // last resort.
  if (const char* home = std::getenv("HOME"); home && *home) return NativeToPath(home);
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return NativeToPath(pw->pw_dir);
  return u"/";
}

std::vector<Place> UsualPlaces() {
  const String home = HomeFolder();
  std::vector<Place> places{{u"Home", home}};
  const std::pair<const char16_t*, const char16_t*> xdg[] = {{u"XDG_DESKTOP_DIR", u"Desktop"},
                                                             {u"XDG_DOCUMENTS_DIR", u"Documents"}};
  for (auto [key, name] : xdg) {
    String path = XdgUserFolder(key, home);
    if (path.empty()) path = PathJoin(home, name);
    // The user's folder names may point a place at home itself, which is listed already.
    if (path != home && DirectoryExists(path)) places.push_back({name, path});
  }
  places.push_back({u"File System", u"/"});
  return places;
}

String FormatFileSize(uint64_t bytes) {
  if (bytes < 1000) return IntToStr(int64_t(bytes)) + (bytes == 1 ? u" byte" : u" bytes");
  const char16_t* units[] = {u"kB", u"MB", u"GB", u"TB", u"PB"};
  double value = double(bytes) / 1000.0;
  size_t unit = 0;
  // The 999.95 threshold moves to the next unit before "%.0f" could round up to "1000". For
  // example, 999,960 bytes is 999.96 kB, which becomes 1.0 MB. Above PB the number simply keeps
  // growing.
  while (value >= 999.95 && unit + 1 < std::size(units)) {
    value /= 1000.0;
    ++unit;
  }
  // One decimal below 10, whole numbers above.
  char buffer[32];
  // Below 9.95 one decimal is shown, so 1234 bytes gives "1.2 kB". At 9.96 "%.1f" would print
  // "10.0", so whole numbers take over and it prints "10".
  std::snprintf(buffer, sizeof buffer, value < 9.95 ? "%.1f" : "%.0f", value);
  return Utf8ToString(buffer) + u" " + units[unit];
}

String FormatFileTime(int64_t seconds) {
  const std::time_t t = std::time_t(seconds);
  std::tm local{};
  // A time that cannot be converted to local time gives an empty text.
  if (!::localtime_r(&t, &local)) return String();
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M", &local);
  return Utf8ToString(buffer);
}

}  // namespace win
