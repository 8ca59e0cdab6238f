#pragma once
// The skinned panel: the framework's panel painted from its TsCommonData cache ("PANEL") with its
// caption, and the background its children ask for.

#include <memory>

#include "platform/framework/ExtCtrls.h"
#include "skin/render/sCommonData.h"

class TsPanel : public TPanel {
 public:
  explicit TsPanel(TComponent* AOwner);
  String ClassName() const override { return u"TsPanel"; }
  void AfterConstruction() override;
  void Loaded() override;
  TsCommonData* SkinData() const { return FCommonData.get(); }
  void PrepareCache();

 protected:
  void WndProc(TMessage& Message) override;
  void Paint() override;

 private:
  bool Skinned() const { return FCommonData->Skinned(true); }
  void WriteText(win::HDC DC);
  std::unique_ptr<TsCommonData> FCommonData;
};

void RegisterPanelClasses();
