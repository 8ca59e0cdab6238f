#pragma once
// Files and paths. Paths are UTF-16 in the API and UTF-8 on disk. Only '/' separates path parts
// ('\' is an ordinary character of a file name); a leading '/' makes a path absolute.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Strings.h"

using Bytes = std::vector<uint8_t>;

// The path with every '\' turned into '/': for paths a skin writes with either separator.
String NormalizePath(StringView path);
// File names on disk are bytes, usually UTF-8. A name that is not valid UTF-8 still has a text
// of its own: each byte that is not part of a valid sequence becomes U+DC80 + (byte - 0x80), a
// lone surrogate that no valid text holds, which PathToNative turns back into the byte. Such a
// name shows U+FFFD where the bytes were and still opens.
std::string PathToNative(StringView path);
String NativeToPath(std::string_view native);

bool FileExists(StringView path);       // a regular file (after following links)
bool DirectoryExists(StringView path);
// Creates the directory and any missing parents; true when it exists afterwards.
bool ForceDirectories(StringView path);

struct DirEntry {
  String name;
  bool isDirectory = false;
  uint64_t size = 0;     // bytes, for files
  int64_t modified = 0;  // seconds since 1970
};
// The entries of a directory, without "." and "..", sorted by name. Empty when it can't be read.
std::vector<DirEntry> ListDirectory(StringView path);
// The same, raising EFOpenError with the system's reason when the directory cannot be read.
std::vector<DirEntry> ReadDirectory(StringView path);

// Reads a whole file; raises EFOpenError when it cannot be opened or read.
Bytes ReadWholeFile(StringView path);
// Replaces a file as a whole: the data goes to a temporary file in the same folder, which is
// flushed and renamed over the target. On any failure the previous file is left untouched, the
// temporary file is removed and EFCreateError is raised.
void WriteFileAtomic(StringView path, const void* data, size_t size);
void WriteFileAtomic(StringView path, const Bytes& data);

// The program file's full path and its directory with a trailing separator.
String ProgramPath();
String ProgramDirectory();

// Joins path parts with '/' (a part that is absolute replaces what came before).
String PathJoin(StringView a, StringView b);
String ExtractFileName(StringView path);  // after the last separator
String ExtractFileDir(StringView path);   // before the last separator, without it
String ExtractFileExt(StringView path);   // from the last '.' of the file name, or empty
String ChangeFileExt(StringView path, StringView ext);
String IncludeTrailingPathDelimiter(StringView path);

// Finds the entry of a directory whose name equals 'name' without regard to ASCII letter case.
// Returns the full path of the entry as it is on disk, or an empty string.
String FindFileCaseInsensitive(StringView directory, StringView name);
