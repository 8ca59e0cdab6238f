#pragma once
// The skins compiled into the program. Their archives are packed from resources/skins/ at
// build time; the program, the skin manager and the tools find them here by name.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/base/Strings.h"

class TsStoredSkins;

// The name under which the program selects its own skin.
inline constexpr char16_t kBuiltinSkinName[] = u"VarnelWhite (internal)";

struct TacBuiltinSkin {
  String Name;
  std::span<const uint8_t> Data;  // the archive bytes, valid for the whole run
};

// Every built-in skin, in the order the program offers them.
const std::vector<TacBuiltinSkin>& BuiltinSkins();
// The built-in skin of that exact name, or none.
const TacBuiltinSkin* FindBuiltinSkin(StringView name);

// Appends every built-in skin to 'skins' (name and archive bytes, with the informational
// shadow values the main window stores for it).
void AddBuiltinSkins(TsStoredSkins& skins);
