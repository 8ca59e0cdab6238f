#pragma once
// The skinned status bar: the "STATUSBAR" section over the whole bar, each panel framed by the
// section's "STATUSPANELMASK" picture or, without one, divided from the next by a "DIVIDER"
// line, the panel texts in the section's colours and the skin's size grip.

#include <memory>

#include "platform/framework/ComCtrls.h"
#include "skin/render/sCommonData.h"

class TsStatusBar : public TStatusBar {
 public:
  explicit TsStatusBar(TComponent* AOwner);
  String ClassName() const override { return u"TsStatusBar"; }
  void AfterConstruction() override;
  void Loaded() override;
  TsCommonData* SkinData() const { return FCommonData.get(); }
  void PrepareCache();
  // The rectangle of panel Index in the bar's client coordinates (empty without a window).
  win::RECT PanelRect(int Index) const;

 protected:
  void WndProc(TMessage& Message) override;

 private:
  bool Skinned() const { return FCommonData->Skinned(true); }
  void PaintPanelText(win::HDC DC, const String& Text, TAlignment Alignment, win::RECT R);
  std::unique_ptr<TsCommonData> FCommonData;
};

void RegisterStatusBarClasses();
