#pragma once
// The file dialogs' rules for names, without any window: filters, patterns, the natural order
// of names, typed names resolved against a folder, default extensions, the usual places and the
// listing of a folder as the dialogs show it.

#include <optional>
#include <vector>

#include "platform/base/Files.h"

namespace win {

// One entry of a filter text: "Rich Text Format (*.rtf)" and its patterns ("*.rtf").
struct FileFilter {
  String name;
  std::vector<String> patterns;
};

// "Name|pattern;pattern|Name|pattern": pairs of a name and its ";"-separated patterns. A name
// without patterns matches every file; an empty text gives no filters.
std::vector<FileFilter> ParseFileFilter(StringView text);

// Shell-style patterns: "*" any run, "?" one character, letters compared without regard to
// ASCII case (so "*.rtf" shows "LETTER.RTF"). "*" and "*.*" match every name.
bool MatchesPattern(StringView name, StringView pattern);
bool MatchesFilter(StringView name, const FileFilter& filter);
bool HasWildcards(StringView text);

// The order people expect: letters without regard to case, runs of digits by their value
// ("file2" before "file10"), then the exact text as the tie-break.
bool NaturalLess(StringView a, StringView b);

// A typed name made into a full path: "~" and "~/..." start at home, an absolute path stays,
// anything else is relative to folder; "." and ".." parts are resolved, repeated separators
// dropped. The result has no trailing separator except for the root.
String ResolvePath(StringView folder, StringView typed, StringView home);
// The folder above path ("/" for "/" itself).
String ParentFolder(StringView path);

// The default extension as the caller gave it ("rtf", ".rtf" or "*.rtf"), without dot or star.
String CleanExtension(StringView defaultExt);
// The name with the default extension added when it has none and the filter's patterns would
// not show it as it is; unchanged otherwise.
String WithDefaultExtension(StringView name, StringView defaultExt, const FileFilter* filter);

// A folder's content as the dialogs list it: folders, then files that pass the filter, each
// in natural order; names starting with "." only when hidden ones are shown. Raises
// EFOpenError when the folder cannot be read.
struct FolderListing {
  std::vector<DirEntry> folders;
  std::vector<DirEntry> files;
};
FolderListing ListFolder(StringView folder, const std::vector<String>& patterns, bool showHidden);

// The usual places: home, the desktop and documents folders (from the user's XDG folder names,
// where they exist) and the file system's root.
struct Place {
  String name;
  String path;
};
std::vector<Place> UsualPlaces();
String HomeFolder();

// File sizes as people read them: "512 bytes", "1.2 kB", "34 MB".
String FormatFileSize(uint64_t bytes);
// A modification time in local time, "2024-05-01 14:03".
String FormatFileTime(int64_t seconds);

}  // namespace win
