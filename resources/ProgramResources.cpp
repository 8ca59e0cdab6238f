/*
 * Maps a resource name to its compiled-in bytes through a fixed table of name and accessor pairs.
 */
#include "resources/ProgramResources.h"

// Generated from the files named in resources/CMakeLists.txt.
std::span<const uint8_t> ResourceACSHDA();
std::span<const uint8_t> ResourceACSHDI();

std::span<const uint8_t> ProgramResource(StringView name) {
  struct TResourceEntry {
    StringView Name;
    std::span<const uint8_t> (*Data)();
  };
  static const TResourceEntry kEntries[] = {
      {u"ACSHDA", ResourceACSHDA},
      {u"ACSHDI", ResourceACSHDI},
  };
  for (const TResourceEntry& e : kEntries) {
    // The names must match exactly. Only the matching entry's accessor is called, and an unknown
    // name gives an empty span.
    if (name == e.Name) return e.Data();
  }
  return {};
}
