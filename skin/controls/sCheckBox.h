#pragma once
// Skinned check boxes and radio buttons. TacCheckSkin is the look both share (and the radio
// group's buttons): the parent's background under the control, the section ("CHECKBOX" or
// "RADIOBUTTON") over it, the skin's box or radio picture for the check state in the normal, hot
// or pressed look, the caption beside it and the focus dots. The window keeps the framework's
// clicks and keys; only the painting is the skin's.

#include <memory>

#include "platform/framework/StdCtrls.h"
#include "skin/controls/sButton.h"
#include "skin/render/sCommonData.h"

class TacCheckSkin {
 public:
  TacCheckSkin(const TacCheckSkin&) = delete;
  TacCheckSkin& operator=(const TacCheckSkin&) = delete;

  TsCommonData* SkinData() const { return FCommonData.get(); }
  int Margin() const { return FMargin; }
  void SetMargin(int Value);
  bool ShowFocus() const { return FShowFocus; }
  void SetShowFocus(bool Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  TsDisabledKind DisabledKind() const { return FDisabledKind; }
  void SetDisabledKind(TsDisabledKind Value);
  TacAnimatEvents AnimatEvents() const { return FAnimatEvents; }
  void SetAnimatEvents(TacAnimatEvents Value) { FAnimatEvents = Value; }

  // 0 normal, 1 hot (not ReadOnly), 2 pressed.
  int GlyphState() const;
  // Rebuilds the cache: background, section, glyph, caption, disabled look.
  void PrepareCache();

  TsFadeTimer* FadeTimer = nullptr;
  bool FPressed = false;

 protected:
  TacCheckSkin(TButtonControl& Control, int Kind);
  virtual ~TacCheckSkin();
  // The skin picture for the control's check state (an index into the skin's pictures).
  virtual int GlyphImage() const = 0;
  // The caption is left of the glyph.
  virtual bool GlyphRight() const = 0;
  // Handles Message before the framework; true when it was handled completely.
  bool SkinMessage(TMessage& Message, const TWndMethod& Inherited);

  TButtonControl& FControl;
  std::unique_ptr<TsCommonData> FCommonData;

 private:
  bool Skinned() const { return FCommonData->Skinned(true); }
  void Paint(win::HDC DC);
  void Fade(TacAnimEvent Event, bool Half);
  int FMargin = 2;
  bool FShowFocus = true;
  bool FReadOnly = false;
  TsDisabledKind FDisabledKind = dkBlended;
  TacAnimatEvents FAnimatEvents{aeGlobalDef};
};

class TsCheckBox : public TCheckBox, public TacCheckSkin {
 public:
  explicit TsCheckBox(TComponent* AOwner);
  ~TsCheckBox() override;
  String ClassName() const override { return u"TsCheckBox"; }
  void AfterConstruction() override;
  void Loaded() override;

 protected:
  void WndProc(TMessage& Message) override;
  int GlyphImage() const override;
  bool GlyphRight() const override;
};

class TsRadioButton : public TRadioButton, public TacCheckSkin {
 public:
  explicit TsRadioButton(TComponent* AOwner);
  ~TsRadioButton() override;
  String ClassName() const override { return u"TsRadioButton"; }
  void AfterConstruction() override;
  void Loaded() override;

 protected:
  void WndProc(TMessage& Message) override;
  int GlyphImage() const override;
  bool GlyphRight() const override;
};

// The radio picture of a checked or unchecked radio control; -1 without a skin.
int RadioGlyphImage(const TsCommonData& Data, bool Checked);

void RegisterCheckBoxClasses();
