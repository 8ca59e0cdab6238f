#pragma once
// The settings file: where the main window was, how big, and whether it was maximised; and the
// skin the user chose.
//
// Where it lives: beside the program file, named after it with ".ini" (quillet.ini beside
// quillet), when the program's folder is writable; otherwise, as for an installed program whose
// folder is read-only, under $XDG_CONFIG_HOME/quillet/ (~/.config/quillet/ when XDG_CONFIG_HOME is
// unset or not absolute), under the same name. It is read from where it would be written.

#include "platform/base/Geometry.h"
#include "platform/base/Strings.h"

String SettingsFileName(StringView ProgramPath);

// Section "Main": Left, Top, Width, Height and Maximized. Missing keys and values that are not
// integers read as 0; "0x"/"$" introduces hexadecimal.
struct TWindowSettings {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool Maximized = false;
};
TWindowSettings ReadWindowSettings(StringView FileName);

// Whether the bounds read can be applied: a positive size no larger than the screen, at a place
// that lies at least partly on a screen. Otherwise the window keeps its designed bounds.
bool UsableWindowBounds(const TWindowSettings& Settings);

// Writes Left, Top, Width, Height and Maximized in this order, each reaching the file at once,
// creating the folder when needed. The first value that cannot be written raises
// EIniFileException ("Unable to write to <file>") and the rest are not written.
void WriteWindowSettings(StringView FileName, const win::RECT& Restored, bool Maximized);

// Section "Skin": the skin chosen in the Skins dialog ("Name", "HueOffset", "Saturation",
// "Active"). A missing section is the program's own skin untinted. A hue outside 0..359 or a
// saturation outside -100..100 (or either not an integer) reads as 0, an "Active" that is not an
// integer as 1; a name is read as written, and the program falls back to its own skin when no
// skin of that name can be found.
struct TSkinSettings {
  String Name;  // empty: the program's own skin
  int HueOffset = 0;
  int Saturation = 0;
  bool Active = true;
  bool operator==(const TSkinSettings&) const = default;
};
TSkinSettings ReadSkinSettings(StringView FileName);
// Writes the four keys, creating the folder when needed; raises EIniFileException as
// WriteWindowSettings does.
void WriteSkinSettings(StringView FileName, const TSkinSettings& Settings);
