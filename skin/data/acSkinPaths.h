#pragma once
// Paths of skin directories and skin files. Both '\' and '/' separate path parts; skins name
// their files in upper case, so files are found without regard to letter case.

#include <vector>

#include "platform/base/Strings.h"

// Makes a directory path end with a separator: empty stays empty, a final '\' is kept, a final
// '/' becomes '\', a one-character path (a drive letter) gets ":\", anything else gets '\'.
String EnsureDirSlash(StringView path);

// The skin directory made absolute against the program's directory 'appDir' (which ends with
// a separator): "..\x" is taken from appDir's parent, ".\x" and "./x" from appDir, a path
// beginning with '/' or holding ':' or "\\" is used unchanged, anything else is put under appDir.
String GetFullSkinDirectory(StringView skinDirectory, StringView appDir);

// The file as it is on disk, with '/' separators: the path itself when it exists, else the entry
// of its directory whose name matches without regard to ASCII case; empty when there is neither.
String FindSkinFile(StringView path);
// The same for a directory.
String FindSkinDirectory(StringView path);

// The skin directory the manager is designed with. It names nothing on this platform, so it
// stands for the data folders where users and installed programs keep Quillet's skins.
inline constexpr char16_t kDesignedSkinDirectory[] = u"c:\\Skins";

// The folders searched for skins, in order: the designed directory (compared without regard to
// case) gives $XDG_DATA_HOME/quillet/skins (~/.local/share/quillet/skins when XDG_DATA_HOME is
// unset or not absolute), then quillet/skins under every absolute folder of $XDG_DATA_DIRS
// (/usr/local/share and /usr/share when unset), then share/quillet/skins beside the program's
// folder (an installed program in any prefix, and the build tree); folders listed twice appear
// once. Any other directory is the one folder GetFullSkinDirectory makes of it.
std::vector<String> SkinSearchDirectories(StringView skinDirectory, StringView appDir);

// Where a skin of that name lies: the first folder that holds it, as an archive "name.asz" or
// a sub-directory "name" with an "Options.dat" (the archive wins within one folder, the
// directory when 'preferDirectory'). Not found (empty Directory) for names that are empty or
// hold a path separator, "." or "..", so a name can never reach outside its folder.
struct TacSkinLocation {
  String Directory;  // the folder, as searched
  bool Packed = false;
  bool Found() const { return !Directory.empty(); }
};
TacSkinLocation LocateSkin(const std::vector<String>& directories, StringView name,
                           bool preferDirectory = false);
