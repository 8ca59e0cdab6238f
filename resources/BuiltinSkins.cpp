/*
 * Keeps the table of skins compiled into the program. The table is built on first use, and skins
 * can be looked up by exact name or copied into a stored-skins list.
 */
#include "resources/BuiltinSkins.h"

#include "skin/data/acSkinStore.h"

// Generated from the packed skin archives (resources/CMakeLists.txt).
std::span<const uint8_t> SkinVarnelWhite();

const std::vector<TacBuiltinSkin>& BuiltinSkins() {
  // The function-local static is built once, on the first call. Each entry's span refers to the
  // generated archive bytes and does not copy them.
  static const std::vector<TacBuiltinSkin> skins = {
      {kBuiltinSkinName, SkinVarnelWhite()},
  };
  return skins;
}

const TacBuiltinSkin* FindBuiltinSkin(StringView name) {
  for (const TacBuiltinSkin& skin : BuiltinSkins()) {
    // The pointer returned points into the static vector, so it stays valid for the rest of the
    // run.
    if (skin.Name == name) return &skin;
  }
  return nullptr;
}

void AddBuiltinSkins(TsStoredSkins& skins) {
  for (const TacBuiltinSkin& builtin : BuiltinSkins()) {
    TsStoredSkin& item = skins.Add();
    item.Name = builtin.Name;
    item.Shadow1Color = 0;  // black
    item.Shadow1Offset = 0;
    item.Shadow1Transparency = 0;
    // The bytes are copied, so the stored skin owns its own archive data.
    item.PackedData.assign(builtin.Data.begin(), builtin.Data.end());
  }
}
