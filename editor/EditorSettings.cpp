/*
 * Finds, reads and writes the settings file through TIniFile. SettingsFileName picks the file. The
 * two readers turn the "Main" and "Skin" sections into structs, using defaults and range checks.
 * UsableWindowBounds checks the bounds read against the screens. The writers create the folder
 * first, because the file may live in a folder that does not exist yet.
 */
#include "editor/EditorSettings.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/base/Files.h"
#include "platform/framework/IniFiles.h"
#include "platform/windows/Metrics.h"

using namespace win;

namespace {

constexpr StringView kSection = u"Main";
constexpr StringView kSkinSection = u"Skin";

bool WritableDirectory(StringView Directory) {
  // Both write and search permission are needed to create a file in the folder. access checks them
  // with the process's real user and group ids.
  return access(PathToNative(Directory).c_str(), W_OK | X_OK) == 0;
}

String ConfigHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // Only an absolute XDG_CONFIG_HOME counts. An empty or relative value falls back to .config
  // under HOME.
  if (xdg && xdg[0] == '/') return Utf8ToString(xdg);
  const char* home = std::getenv("HOME");
  return PathJoin(Utf8ToString(home ? home : ""), u".config");
}

}  // namespace

String SettingsFileName(StringView ProgramPath) {
  const String beside = ChangeFileExt(ProgramPath, u".ini");
  // The program's folder is tested, not the file. For example, /opt/q/quillet gives
  // /opt/q/quillet.ini when /opt/q is writable, and otherwise quillet.ini under the config home's
  // quillet folder.
  if (WritableDirectory(ExtractFileDir(ProgramPath))) return beside;
  return PathJoin(PathJoin(ConfigHome(), u"quillet"), ExtractFileName(beside));
}

TWindowSettings ReadWindowSettings(StringView FileName) {
  const TIniFile ini(FileName);
  TWindowSettings s;
  s.Left = ini.ReadInteger(kSection, u"Left", 0);
  s.Top = ini.ReadInteger(kSection, u"Top", 0);
  s.Width = ini.ReadInteger(kSection, u"Width", 0);
  s.Height = ini.ReadInteger(kSection, u"Height", 0);
  s.Maximized = ini.ReadInteger(kSection, u"Maximized", 0) != 0;
  return s;
}

bool UsableWindowBounds(const TWindowSettings& Settings) {
  if (Settings.Width <= 0 || Settings.Height <= 0) return false;
  // The virtual screen spans all monitors, so a size larger than it cannot fit anywhere and is
  // refused.
  if (Settings.Width > GetSystemMetrics(SM_CXVIRTUALSCREEN) ||
      Settings.Height > GetSystemMetrics(SM_CYVIRTUALSCREEN))
    return false;
  // Computed in 64 bits: Left + Width may pass the 32-bit range.
  const int64_t right = int64_t(Settings.Left) + Settings.Width;
  const int64_t bottom = int64_t(Settings.Top) + Settings.Height;
  if (right > INT32_MAX || bottom > INT32_MAX) return false;
  const RECT bounds{Settings.Left, Settings.Top, int(right), int(bottom)};
  // MONITOR_DEFAULTTONULL makes the call answer null when the rectangle touches no monitor, so
  // bounds lying wholly off every screen are refused.
  return MonitorFromRect(&bounds, MONITOR_DEFAULTTONULL) != nullptr;
}

void WriteWindowSettings(StringView FileName, const RECT& Restored, bool Maximized) {
  // The folder under the config home may not exist yet on the first save.
  ForceDirectories(ExtractFileDir(FileName));
  TIniFile ini(FileName);
  ini.WriteInteger(kSection, u"Left", Restored.left);
  ini.WriteInteger(kSection, u"Top", Restored.top);
  ini.WriteInteger(kSection, u"Width", Restored.right - Restored.left);
  ini.WriteInteger(kSection, u"Height", Restored.bottom - Restored.top);
  ini.WriteInteger(kSection, u"Maximized", Maximized ? 1 : 0);
}

TSkinSettings ReadSkinSettings(StringView FileName) {
  const TIniFile ini(FileName);
  TSkinSettings s;
  s.Name = ini.ReadString(kSkinSection, u"Name", u"");
  const int hue = ini.ReadInteger(kSkinSection, u"HueOffset", 0);
  // For example, a HueOffset of 360 or -1 reads as 0, the same as a missing key.
  s.HueOffset = hue >= 0 && hue <= 359 ? hue : 0;
  const int saturation = ini.ReadInteger(kSkinSection, u"Saturation", 0);
  s.Saturation = saturation >= -100 && saturation <= 100 ? saturation : 0;
  // The default is 1, so a file without this key keeps the skin active.
  s.Active = ini.ReadInteger(kSkinSection, u"Active", 1) != 0;
  return s;
}

void WriteSkinSettings(StringView FileName, const TSkinSettings& Settings) {
  ForceDirectories(ExtractFileDir(FileName));
  TIniFile ini(FileName);
  ini.WriteString(kSkinSection, u"Name", Settings.Name);
  ini.WriteInteger(kSkinSection, u"HueOffset", Settings.HueOffset);
  ini.WriteInteger(kSkinSection, u"Saturation", Settings.Saturation);
  ini.WriteInteger(kSkinSection, u"Active", Settings.Active ? 1 : 0);
}
