#pragma once
// The skinned rich-text editor: the framework's editor whose background and automatic text
// colour follow the skin's "EDIT" section (or, disabled, the section colour and a text colour
// half way to it). Text with colours of its own keeps them. The frame and scroll bars come from
// the edit adapter.

#include <memory>

#include "platform/framework/RichEdit.h"
#include "skin/render/sCommonData.h"

class TacMainWnd;

// The text colour of a disabled skinned editor: FontColor and Color mixed 127 : 129.
TColor DisabledEditTextColour(TColor FontColor, TColor Color);

class TsRichEdit : public TRichEdit {
 public:
  explicit TsRichEdit(TComponent* AOwner);
  ~TsRichEdit() override;
  String ClassName() const override { return u"TsRichEdit"; }
  void AfterConstruction() override;
  void Loaded() override;
  TsCtrlSkinData* SkinData() const { return FCommonData.get(); }
  // The section's colours taken into Color and Font.Color (unless the control keeps its own).
  void ApplySkinColours();

 protected:
  void WndProc(TMessage& Message) override;
  void CreateWnd() override;

 private:
  void UpdateAdapter();
  std::unique_ptr<TsCtrlSkinData> FCommonData;
  // The skinned frame and scroll bars, attached while the control is skinned and has a window.
  std::unique_ptr<TacMainWnd> FAdapter;
};

void RegisterSkinnedRichEditClasses();
