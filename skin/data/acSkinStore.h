#pragma once
// Built-in skins (archive bytes stored inside the program), their extraction to files, and the
// listing of every skin a skin directory offers.

#include <functional>
#include <memory>
#include <vector>

#include "platform/base/Colors.h"
#include "platform/base/Files.h"
#include "platform/graphics/Bitmap.h"
#include "platform/framework/Classes.h"

class TsStoredSkins;

// One built-in skin: an item of the manager's InternalSkins collection, so a form description
// can list the skins with their archive bytes.
class TsStoredSkin : public TCollectionItem {
 public:
  explicit TsStoredSkin(TsStoredSkins* collection = nullptr);
  String ClassName() const override { return u"TsStoredSkin"; }

  // Copies the archive bytes and every property of another stored skin; with no source
  // nothing is copied.
  void Assign(TPersistent* Source) override;
  TsStoredSkins* Collection() const;

  String Name;
  win::Bitmap MasterBitmap;  // kept for the designer; loading does not use it
  // Informational copies of the skin's own values; loading reads the archive instead.
  TColor Shadow1Color = clNone;
  int Shadow1Offset = 0;
  int Shadow1Blur = -1;
  int Shadow1Transparency = 0;
  TColor BorderColor = clFuchsia;
  double Version = 0;
  String Author;
  String Description;
  Bytes PackedData;  // the archive bytes ("Data")
};

class TsStoredSkins : public TCollection {
 public:
  // The owner is the skin manager holding the collection.
  explicit TsStoredSkins(TPersistent* owner = nullptr);
  String ClassName() const override { return u"TsStoredSkins"; }

  TsStoredSkin& Add();
  TsStoredSkin& Items(int index) { return *static_cast<TsStoredSkin*>(TCollection::Items(index)); }
  const TsStoredSkin& Items(int index) const {
    return *static_cast<const TsStoredSkin*>(TCollection::Items(index));
  }
  void Delete(int index);  // an index outside the collection is ignored
  // The first skin whose Name equals SkinName exactly; -1 when none.
  int IndexOf(StringView SkinName) const;
  // Assigning a whole collection copies nothing (the built-in skins belong to their manager).
  void Assign(const TsStoredSkins&) {}
  void Assign(TPersistent*) override {}
};

using TShowErrorBox = std::function<void(StringView message)>;

// Saves every built-in skin named NameOfSkin into DestDir; reports "Directory does not
// exists." or "Skin does not exists." through showError.
void ExtractInternalSkin(const TsStoredSkins& skins, StringView NameOfSkin, StringView DestDir,
                         const TShowErrorBox& showError);
// Saves one built-in skin as DestDir + Name + " extracted.asz", creating DestDir when needed;
// an index outside the collection saves nothing.
void ExtractByIndex(const TsStoredSkins& skins, int Index, StringView DestDir,
                    const TShowErrorBox& showError);

enum class TacSkinTypes : uint8_t { stUnpacked, stPacked, stAllSkins };
using enum TacSkinTypes;

// Names of the built-in skins, then of the skins found in fullSkinDirectory (sub-directories
// holding "Options.dat", files ending in ".asz"), sorted without regard to case. Returns the
// first name found, or empty.
String GetSkinNames(const TsStoredSkins& skins, StringView fullSkinDirectory,
                    std::vector<String>& List, TacSkinTypes SkinType = stAllSkins);
String GetExternalSkinNames(StringView fullSkinDirectory, std::vector<String>& List,
                            TacSkinTypes SkinType = stAllSkins);
// A uniformly chosen name of all skins, or empty when there are none.
String GetRandomSkin(const TsStoredSkins& skins, StringView fullSkinDirectory);
// The same over several folders searched in order (SkinSearchDirectories): a name found in an
// earlier folder hides the same name in later ones, so it is listed once.
String GetSkinNames(const TsStoredSkins& skins, const std::vector<String>& skinDirectories,
                    std::vector<String>& List, TacSkinTypes SkinType = stAllSkins);
String GetExternalSkinNames(const std::vector<String>& skinDirectories, std::vector<String>& List,
                            TacSkinTypes SkinType = stAllSkins);
String GetRandomSkin(const TsStoredSkins& skins, const std::vector<String>& skinDirectories);
