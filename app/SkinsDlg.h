#pragma once
// The Skins dialog (Tools > Skins...): the skins there are, the built-in ones first and then the
// external ones by name, with the chosen skin's author and description; a hue and a saturation
// slider; skinning on or off. Every choice changes the running program at once; Cancel puts the
// skin, hue, saturation and on/off back as they were, OK keeps them.

#include "editor/EditorSettings.h"
#include "platform/framework/ComCtrls.h"
#include "platform/framework/Forms.h"
#include "platform/framework/StdCtrls.h"

class TsSkinManager;

// The manager's choice as the settings file keeps it.
TSkinSettings SkinChoiceOf(const TsSkinManager& Manager);
// Applies a choice with one load of the skin and the windows told once. A skin that cannot be
// found keeps the current one; a skin that fails to load is reported by the manager, which keeps
// the skin it had.
void ApplySkinChoice(TsSkinManager& Manager, const TSkinSettings& Choice);

class TSkinsDlg : public TForm {
 public:
  using TForm::TForm;
  String ClassName() const override { return u"TSkinsDlg"; }

  // Shows the dialog for Manager; answers whether OK kept the choice.
  bool Execute(TsSkinManager* Manager);

  void SkinListClick(TObject* Sender);
  void HueBarChange(TObject* Sender);
  void SaturationBarChange(TObject* Sender);
  void ActiveCheckClick(TObject* Sender);
  void OKBtnClick(TObject* Sender);
  void CancelBtnClick(TObject* Sender);

  TListBox* SkinList = nullptr;
  TLabel* AuthorLabel = nullptr;
  TLabel* DescriptionLabel = nullptr;
  TLabel* HueLabel = nullptr;
  TTrackBar* HueBar = nullptr;
  TLabel* SaturationLabel = nullptr;
  TTrackBar* SaturationBar = nullptr;
  TCheckBox* ActiveCheck = nullptr;
  TButton* OKBtn = nullptr;
  TButton* CancelBtn = nullptr;

 private:
  // Shows the manager's state in the controls without changing it back through their events.
  void ShowChoice();
  void ShowSkinInfo(const String& Name);
  TsSkinManager* FManager = nullptr;
  TSkinSettings FOriginal;
  bool FShowing = false;
};

// Publishes the dialog's class, handlers and fields to its form description (idempotent).
void RegisterSkinsDlgClasses();
