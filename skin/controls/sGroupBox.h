#pragma once
// Skinned group boxes and radio groups. TacGroupSkin is the look both share: the parent's
// background under the caption band, the section ("GROUPBOX") framed below half the caption's
// height, and the caption on a "CHECKBOX" plate. TsRadioGroup keeps the framework's radio group
// (its items, columns and choice) and makes its buttons TsGroupButtons, painted like skinned
// radio buttons.

#include <memory>

#include "platform/framework/ExtCtrls.h"
#include "skin/controls/sCheckBox.h"
#include "skin/render/sCommonData.h"

class TacGroupSkin {
 public:
  TacGroupSkin(const TacGroupSkin&) = delete;
  TacGroupSkin& operator=(const TacGroupSkin&) = delete;
  TsCommonData* SkinData() const { return FCommonData.get(); }
  // The caption's plate: centred, left or right along the top edge.
  win::RECT CaptionRect() const;
  void PrepareCache();

 protected:
  explicit TacGroupSkin(TCustomControl& Control);
  virtual ~TacGroupSkin() = default;
  bool SkinMessage(TMessage& Message, const TWndMethod& Inherited);

  TCustomControl& FControl;
  std::unique_ptr<TsCommonData> FCommonData;

 private:
  bool Skinned() const { return FCommonData->Skinned(true); }
  void Paint(win::HDC DC);
};

class TsGroupBox : public TGroupBox, public TacGroupSkin {
 public:
  explicit TsGroupBox(TComponent* AOwner);
  String ClassName() const override { return u"TsGroupBox"; }
  void AfterConstruction() override;
  void Loaded() override;

 protected:
  void WndProc(TMessage& Message) override;
};

class TsGroupButton : public TGroupButton, public TacCheckSkin {
 public:
  explicit TsGroupButton(TRadioGroup* Group);
  ~TsGroupButton() override;
  String ClassName() const override { return u"TsGroupButton"; }

 protected:
  void WndProc(TMessage& Message) override;
  int GlyphImage() const override;
  bool GlyphRight() const override { return UseRightToLeftReading(); }
};

class TsRadioGroup : public TRadioGroup, public TacGroupSkin {
 public:
  explicit TsRadioGroup(TComponent* AOwner);
  String ClassName() const override { return u"TsRadioGroup"; }
  void AfterConstruction() override;
  void Loaded() override;

 protected:
  void WndProc(TMessage& Message) override;
  TGroupButton* CreateButton() override;
};

void RegisterGroupBoxClasses();
