#pragma once
// The skinned tool bar: the framework's bar with its layout and behaviour, painted through the
// framework's custom-draw hooks. The bar's background is its TsCommonData cache ("TOOLBAR"), each
// tool button is composed off screen in the skin's "TOOLBUTTON" section, separators get the
// "DIVIDER" line, and the bar's non-client edge is copied from the same cache. Non-flat bars
// track the button under the mouse themselves (HotButtonIndex); flat bars use the platform bar's
// hot item.

#include <memory>
#include <vector>

#include "platform/framework/ComCtrls.h"
#include "skin/controls/sButton.h"
#include "skin/render/sCommonData.h"

// The look a tool button is drawn in: 2 when Marked or Indeterminate, or the item is selected or
// checked; 1 for any other item state except disabled alone; 0 for an empty state.
int ToolButtonStateIndex(TCustomDrawState State, bool Marked, bool Indeterminate);
// The look of a drop-down button's arrow part: 2 while its menu is open or the button is Down,
// 1 when the item is hot, else 0.
int ToolButtonArrowState(TCustomDrawState State, bool MenuOpen, bool Down);

class TsToolBar : public TToolBar {
 public:
  explicit TsToolBar(TComponent* AOwner);
  ~TsToolBar() override;
  String ClassName() const override { return u"TsToolBar"; }
  void AfterConstruction() override;
  void Loaded() override;

  TsCommonData* SkinData() const { return FCommonData.get(); }
  TsDisabledKind BtnDisabledKind() const { return FDisabledKind; }
  void SetBtnDisabledKind(TsDisabledKind Value);

  // The item index of the tool button under the mouse on a non-flat bar, -1 for none.
  int HotButtonIndex = -1;
  // The button whose drop-down menu is open.
  TToolButton* DroppedButton = nullptr;

  // The item index of the button, check or drop-down button at Point (client), else -1.
  int ToolButtonAt(win::POINT Point) const;
  win::RECT ToolButtonRect(int Index) const;
  // Paints one button straight to the bar's window, with an empty item state.
  void RepaintToolButton(int Index);
  // Left and top edge widths: where the client area starts inside the cache.
  win::POINT EdgeOffset() const;

 protected:
  void WndProc(TMessage& Message) override;
  bool IsCustomDrawn(TCustomDrawStage Stage) const override;
  bool IsCustomDrawnButton() const override;
  bool CustomDraw(const win::RECT& ARect, TCustomDrawStage Stage) override;
  bool CustomDrawButton(TToolButton* Button, TCustomDrawState State, TCustomDrawStage Stage,
                        TTBCustomDrawFlags& Flags) override;

 private:
  bool Skinned() const { return FCommonData->Skinned(true); }
  bool Ready() const;
  void PrepareBarCache();
  void PaintBarBackground(win::HDC DC, const win::RECT& R);
  void PaintToolButton(TToolButton* Button, TCustomDrawState State, win::HDC DC);
  void PaintToolSeparator(win::HDC DC, win::RECT R, bool WithDivider);
  // The separators that meet Area (client coordinates).
  void PaintSeparators(win::HDC DC, const win::RECT& Area);
  void PaintEdgesFromCache();
  // The bar's tool buttons in one pass (the framework's Buttons(i) walks the bar each time).
  std::vector<TToolButton*> ToolButtons() const;
  TToolButton* ButtonOfIndex(int Index) const;
  void SetHotButton(int Index);

  std::unique_ptr<TsCommonData> FCommonData;
  TsDisabledKind FDisabledKind = dkBlended;
};

void RegisterToolBarClasses();
