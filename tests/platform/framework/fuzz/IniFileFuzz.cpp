// libFuzzer target for the INI reader: any bytes load (there is no malformed INI text), every
// value reads as text, integer, number and flag without failing, and the document written back
// as lines reads again with the same sections, keys and values.

#include <cstddef>
#include <cstdint>

#include "platform/framework/IniFiles.h"

namespace {

// Every key of every section with its value, as reads see them.
std::vector<String> Listing(const TMemIniFile& ini) {
  std::vector<String> out, sections, keys;
  ini.ReadSections(sections);
  for (const String& section : sections) {
    out.push_back(u"[" + section + u"]");
    ini.ReadSection(section, keys);
    for (const String& key : keys) {
      if (!ini.ValueExists(section, key)) __builtin_trap();
      out.push_back(key + u"=" + ini.ReadString(section, key, u"\uFFFF"));
      ini.ReadInteger(section, key, 0);
      ini.ReadFloat(section, key, 0);
      ini.ReadBool(section, key, false);
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemIniFile ini;
  ini.SetCaseSensitive(size > 0 && (data[0] & 1));
  ini.LoadFromBytes(data, size);
  const std::vector<String> listing = Listing(ini);

  TMemIniFile again;
  again.SetCaseSensitive(ini.CaseSensitive());
  again.SetStrings(ini.GetStrings());
  if (Listing(again) != listing) __builtin_trap();

  // A written value reads back as written, whatever the document held before.
  again.WriteString(u"Main", u"Left", u"120");
  if (again.ReadInteger(u"Main", u"Left", 0) != 120) __builtin_trap();
  return 0;
}
