/*
 * Keeps built-in skins as collection items carrying archive bytes and descriptive values, writes
 * them out as ".asz" files, and lists or randomly picks skin names. Every listing builds one name
 * list: built-in names first, then each folder's skins in search order, skipping folder names
 * already listed; Finish records the first name and sorts. GetRandomSkin draws from that same list
 * with one generator kept for the life of the process.
 */
#include "skin/data/acSkinStore.h"

#include <algorithm>
#include <random>

#include "platform/base/Clock.h"
#include "skin/data/acSkinPaths.h"

TsStoredSkin::TsStoredSkin(TsStoredSkins* collection) : TCollectionItem(collection) {}

TsStoredSkins* TsStoredSkin::Collection() const {
  return static_cast<TsStoredSkins*>(TCollectionItem::Collection());
}

void TsStoredSkin::Assign(TPersistent* Source) {
  if (!Source || Source == this) return;
  // Only another TsStoredSkin is copied field by field; any other persistent source goes to the
  // base class's Assign.
  auto* skin = dynamic_cast<TsStoredSkin*>(Source);
  if (!skin) {
    TCollectionItem::Assign(Source);
    return;
  }
  Name = skin->Name;
  MasterBitmap = skin->MasterBitmap;
  Shadow1Color = skin->Shadow1Color;
  Shadow1Offset = skin->Shadow1Offset;
  Shadow1Blur = skin->Shadow1Blur;
  Shadow1Transparency = skin->Shadow1Transparency;
  BorderColor = skin->BorderColor;
  Version = skin->Version;
  Author = skin->Author;
  Description = skin->Description;
  PackedData = skin->PackedData;
}

TsStoredSkins::TsStoredSkins(TPersistent* owner)
    : TCollection(owner, [](TCollection* c) {
        return std::make_unique<TsStoredSkin>(static_cast<TsStoredSkins*>(c));
      }) {}

TsStoredSkin& TsStoredSkins::Add() { return *static_cast<TsStoredSkin*>(TCollection::Add()); }

void TsStoredSkins::Delete(int index) {
  if (index >= 0 && index < Count()) TCollection::Delete(index);
}

int TsStoredSkins::IndexOf(StringView SkinName) const {
  for (int i = 0; i < Count(); ++i) {
    if (Items(i).Name == SkinName) return i;
  }
  return -1;
}

void ExtractInternalSkin(const TsStoredSkins& skins, StringView NameOfSkin, StringView DestDir,
                         const TShowErrorBox& showError) {
  bool found = false;
  // Every item with that name is handled, not just the first, and each match repeats the directory
  // check and its error message.
  for (int i = 0; i < skins.Count(); ++i) {
    if (skins.Items(i).Name != NameOfSkin) continue;
    found = true;
    // Extraction goes ahead here only into an existing directory, so ExtractByIndex's creation
    // step serves direct calls to it.
    if (DirectoryExists(NormalizePath(DestDir))) {
      ExtractByIndex(skins, i, DestDir, showError);
    } else {
      showError(u"Directory does not exists.");
    }
  }
  if (!found) showError(u"Skin does not exists.");
}

void ExtractByIndex(const TsStoredSkins& skins, int Index, StringView DestDir,
                    const TShowErrorBox& showError) {
  if (Index < 0 || Index >= skins.Count()) return;
  const String dir = EnsureDirSlash(DestDir);
  const String onDisk = NormalizePath(dir);
  // A missing directory is created with its parents; if that fails the error is shown and nothing
  // is written.
  if (!DirectoryExists(onDisk) && !ForceDirectories(onDisk)) {
    showError(u"Directory " + dir + u" creation error.");
    return;
  }
  const TsStoredSkin& skin = skins.Items(Index);
  WriteFileAtomic(onDisk + skin.Name + u" extracted.asz", skin.PackedData);
}

namespace {

void CollectExternal(StringView fullSkinDirectory, TacSkinTypes SkinType,
                     std::vector<String>& names) {
  // Found like the skins it holds: without regard to letter case.
  const String directory = FindSkinDirectory(fullSkinDirectory);
  if (directory.empty()) return;
  auto add = [&names](String name) {
    // Names compare with their case, so a name already listed by a built-in skin or an earlier
    // folder hides a later one, while "Blue" and "BLUE" are both listed.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
  };
  for (const DirEntry& e : ListDirectory(directory)) {
    // Entries starting with '.' are skipped, which also excludes "." and "..".
    if (e.name.empty() || e.name[0] == u'.') continue;
    if (e.isDirectory) {
      if (SkinType != stPacked &&
          !FindSkinFile(PathJoin(PathJoin(directory, e.name), u"Options.dat")).empty()) {
        add(e.name);
      }
    } else if (SkinType != stUnpacked && e.name.size() > 4 && e.name.ends_with(u".asz")) {
      add(e.name.substr(0, e.name.size() - 4));
    }
  }
}

String Finish(std::vector<String>& names, std::vector<String>& List) {
  // The first name is taken before sorting, so the result is the first built-in skin, else the
  // first skin found, not the alphabetically first.
  String first = names.empty() ? String() : names.front();
  // The stable sort keeps names that differ only in case in the order they were found.
  std::stable_sort(names.begin(), names.end(),
                   [](const String& a, const String& b) { return CompareTextAscii(a, b) < 0; });
  List = std::move(names);
  return first;
}

}  // namespace

String GetSkinNames(const TsStoredSkins& skins, StringView fullSkinDirectory,
                    std::vector<String>& List, TacSkinTypes SkinType) {
  return GetSkinNames(skins, std::vector<String>{String(fullSkinDirectory)}, List, SkinType);
}

String GetExternalSkinNames(StringView fullSkinDirectory, std::vector<String>& List,
                            TacSkinTypes SkinType) {
  return GetExternalSkinNames(std::vector<String>{String(fullSkinDirectory)}, List, SkinType);
}

String GetRandomSkin(const TsStoredSkins& skins, StringView fullSkinDirectory) {
  return GetRandomSkin(skins, std::vector<String>{String(fullSkinDirectory)});
}

String GetSkinNames(const TsStoredSkins& skins, const std::vector<String>& skinDirectories,
                    std::vector<String>& List, TacSkinTypes SkinType) {
  // List is cleared first and then replaced by the sorted names, so it may be the same vector a
  // previous call filled.
  List.clear();
  std::vector<String> names;
  for (int i = 0; i < skins.Count(); ++i) names.push_back(skins.Items(i).Name);
  for (const String& dir : skinDirectories) CollectExternal(dir, SkinType, names);
  return Finish(names, List);
}

String GetExternalSkinNames(const std::vector<String>& skinDirectories, std::vector<String>& List,
                            TacSkinTypes SkinType) {
  List.clear();
  std::vector<String> names;
  for (const String& dir : skinDirectories) CollectExternal(dir, SkinType, names);
  return Finish(names, List);
}

String GetRandomSkin(const TsStoredSkins& skins, const std::vector<String>& skinDirectories) {
  std::vector<String> names;
  GetSkinNames(skins, skinDirectories, names, stAllSkins);
  if (names.empty()) return String();
  // Seeded once from the clock: later calls continue the same sequence instead of repeating a
  // pick made within the same millisecond.
  static std::mt19937 generator(static_cast<uint32_t>(CurrentClock().NowMs() ^ std::random_device{}()));
  std::uniform_int_distribution<size_t> pick(0, names.size() - 1);
  return names[pick(generator)];
}
