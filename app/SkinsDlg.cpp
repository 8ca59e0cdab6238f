/*
 * Backs the Skins dialog and two helpers for the skin choice. SkinChoiceOf reads the manager's
 * name, hue, saturation and on/off into one settings value, and ApplySkinChoice writes such a
 * value back between BeginUpdate and EndUpdate. Execute records the choice at opening and hands it
 * back to ApplySkinChoice on any answer but OK. Each control's handler changes the manager at
 * once, and ShowChoice then copies the manager's state back into the controls with FShowing set,
 * so those copies are not written back to the manager. The author and description come from the
 * loaded skin or from the skin's options text.
 */
#include "app/SkinsDlg.h"

#include "platform/base/Files.h"
#include "platform/framework/FormReader.h"
#include "platform/framework/IniFiles.h"
#include "platform/framework/SysUtils.h"
#include "skin/data/acSkinContent.h"
#include "skin/data/acSkinPack.h"
#include "skin/data/sSkinManager.h"

namespace {

// A skin's AUTHOR and DESCRIPTION, read from its options text without loading its pictures; empty
// when the skin cannot be read.
std::pair<String, String> SkinInfo(TsSkinManager& manager, const String& name) {
  // The active current skin answers from data already loaded, with no file read.
  if (name == manager.SkinName() && manager.Active()) {
    return {manager.SkinData.Author, manager.SkinData.Description};
  }
  try {
    TMemIniFile options;
    const TacSkinLocation at = manager.LocateSkin(name);
    if (at.Found() && !at.Packed) {
      LoadOptionsDocument(ReadWholeFile(FindSkinFile(PathJoin(PathJoin(at.Directory, name), u"Options.dat"))),
                          options);
    } else {
      // A packed skin: a found location names an .asz file, and an unfound name is looked up among
      // the built-in skins; with neither, or with an archive that has no options, both texts are
      // empty.
      std::unique_ptr<TacSkinConvertor> archive;
      const int index = manager.InternalSkins()->IndexOf(name);
      if (at.Found()) {
        LoadSkinArchiveFile(FindSkinFile(PathJoin(at.Directory, name + u".asz")), archive, true);
      } else if (index >= 0) {
        archive = ReadSkinArchive(manager.InternalSkins()->Items(index).PackedData);
      }
      if (!archive || !archive->Options) return {};
      LoadOptionsDocument(*archive->Options, options);
    }
    return {options.ReadString(u"GLOBALINFO", u"AUTHOR", u""),
            options.ReadString(u"GLOBALINFO", u"DESCRIPTION", u"")};
  } catch (const Exception&) {
    return {};  // a broken skin says so when it is chosen
  }
}

}  // namespace

TSkinSettings SkinChoiceOf(const TsSkinManager& Manager) {
  return {Manager.SkinName(), Manager.HueOffset(), Manager.Saturation(), Manager.Active()};
}

void ApplySkinChoice(TsSkinManager& Manager, const TSkinSettings& Choice) {
  // A name no folder and no built-in skin answers to keeps the current skin.
  const bool known = !Choice.Name.empty() && (Manager.InternalSkins()->IndexOf(Choice.Name) >= 0 ||
                                              Manager.LocateSkin(Choice.Name).Found());
  const String name = known ? Choice.Name : Manager.SkinName();
  // The comparison uses the resolved name. Example: Choice {"Nope", 10, 0, true} while skin "A" is
  // on with hue 10 and saturation 0 resolves to {"A", 10, 0, true}, which is equal, so nothing is
  // touched.
  if (SkinChoiceOf(Manager) == TSkinSettings{name, Choice.HueOffset, Choice.Saturation, Choice.Active})
    return;
  Manager.BeginUpdate();
  try {
    // Switched on last, so a skin that comes back on is loaded once, with its tint.
    if (!Choice.Active) Manager.SetActive(false);
    if (name != Manager.SkinName()) Manager.SetSkinName(name);
    Manager.SetHueOffset(Choice.HueOffset);
    Manager.SetSaturation(Choice.Saturation);
    if (Choice.Active) Manager.SetActive(true);
  } catch (...) {
    // EndUpdate also runs when a setter throws, so the manager does not stay inside its update;
    // the exception then goes on to the caller.
    Manager.EndUpdate(true, false);
    throw;
  }
  Manager.EndUpdate(true, false);
}

bool TSkinsDlg::Execute(TsSkinManager* Manager) {
  FManager = Manager;
  if (!FManager) return false;
  // Taken before any control can change the manager; this is what a non-OK answer restores.
  FOriginal = SkinChoiceOf(*FManager);
  SkinList->Items()->Clear();
  // The built-in skins in their own order, then the external ones by name.
  TsStoredSkins& builtin = *FManager->InternalSkins();
  for (int i = 0; i < builtin.Count(); ++i) SkinList->Items()->Add(builtin.Items(i).Name);
  std::vector<String> external;
  FManager->GetExternalSkinNames(external);
  for (const String& name : external) {
    // An external skin with a built-in skin's name is listed once, in the built-in place.
    if (builtin.IndexOf(name) < 0) SkinList->Items()->Add(name);
  }
  ShowChoice();
  // Cancel, Escape and the title bar's close button alike put everything back.
  const bool kept = ShowModal() == mrOk;
  if (!kept) ApplySkinChoice(*FManager, FOriginal);
  return kept;
}

void TSkinsDlg::ShowChoice() {
  FShowing = true;
  SkinList->SetItemIndex(SkinList->Items()->IndexOf(FManager->SkinName()));
  HueBar->SetPosition(FManager->HueOffset());
  SaturationBar->SetPosition(FManager->Saturation());
  ActiveCheck->SetChecked(FManager->Active());
  FShowing = false;
  HueLabel->SetCaption(Format(u"&Hue: %d\u00B0", HueBar->Position()));
  SaturationLabel->SetCaption(Format(u"&Saturation: %d", SaturationBar->Position()));
  ShowSkinInfo(FManager->SkinName());
}

void TSkinsDlg::ShowSkinInfo(const String& Name) {
  const auto [author, description] = SkinInfo(*FManager, Name);
  AuthorLabel->SetCaption(author.empty() ? String() : u"By " + author);
  DescriptionLabel->SetCaption(description);
}

void TSkinsDlg::SkinListClick(TObject*) {
  const int index = SkinList->ItemIndex();
  // FShowing set means the click came from ShowChoice's own SetItemIndex; an index of -1 means no
  // row is selected.
  if (FShowing || !FManager || index < 0) return;
  // A skin that fails to load shows the manager's error and keeps the one before; the list
  // follows the manager.
  FManager->SetSkinName(SkinList->Items()->Get(index));
  // ShowChoice reads the manager again, so after a failed load the selection returns to the skin
  // the manager kept.
  ShowChoice();
}

void TSkinsDlg::HueBarChange(TObject*) {
  HueLabel->SetCaption(Format(u"&Hue: %d\u00B0", HueBar->Position()));
  // The label always follows the bar, but the manager changes only on a move that did not come
  // from ShowChoice.
  if (!FShowing && FManager) FManager->SetHueOffset(HueBar->Position());
}

void TSkinsDlg::SaturationBarChange(TObject*) {
  SaturationLabel->SetCaption(Format(u"&Saturation: %d", SaturationBar->Position()));
  if (!FShowing && FManager) FManager->SetSaturation(SaturationBar->Position());
}

void TSkinsDlg::ActiveCheckClick(TObject*) {
  if (FShowing || !FManager) return;
  FManager->SetActive(ActiveCheck->Checked());
  ShowChoice();
}

void TSkinsDlg::OKBtnClick(TObject*) { SetModalResult(mrOk); }

void TSkinsDlg::CancelBtnClick(TObject*) { SetModalResult(mrCancel); }

void RegisterSkinsDlgClasses() {
  // The static flag makes every later call return at once, so each class, handler and field is
  // registered only once.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterStdControls();
  RegisterComCtrls();
  RegisterClass<TSkinsDlg>(u"TSkinsDlg");
// The macro uses each name both as the registered string and as the member pointer, so the form
// description's names must match the member names exactly.
#define QUILLET_HANDLER(Name) RegisterHandler<TSkinsDlg>(u"" #Name, &TSkinsDlg::Name)
  QUILLET_HANDLER(SkinListClick);
  QUILLET_HANDLER(HueBarChange);
  QUILLET_HANDLER(SaturationBarChange);
  QUILLET_HANDLER(ActiveCheckClick);
  QUILLET_HANDLER(OKBtnClick);
  QUILLET_HANDLER(CancelBtnClick);
#undef QUILLET_HANDLER
#define QUILLET_FIELD(Name) RegisterField<TSkinsDlg>(u"" #Name, &TSkinsDlg::Name)
  QUILLET_FIELD(SkinList);
  QUILLET_FIELD(AuthorLabel);
  QUILLET_FIELD(DescriptionLabel);
  QUILLET_FIELD(HueLabel);
  QUILLET_FIELD(HueBar);
  QUILLET_FIELD(SaturationLabel);
  QUILLET_FIELD(SaturationBar);
  QUILLET_FIELD(ActiveCheck);
  QUILLET_FIELD(OKBtn);
  QUILLET_FIELD(CancelBtn);
#undef QUILLET_FIELD
}
