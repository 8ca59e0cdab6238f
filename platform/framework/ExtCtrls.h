#pragma once
// TPanel and TRadioGroup (with its buttons of class TGroupButton).

#include <memory>
#include <vector>

#include "platform/framework/StdCtrls.h"

enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };
using TBevelWidth = int;

class TPanel : public TCustomControl {
 public:
  explicit TPanel(TComponent* AOwner);
  String ClassName() const override { return u"TPanel"; }
  TPanelBevel BevelInner() const { return FBevelInner; }
  void SetBevelInner(TPanelBevel Value);
  TPanelBevel BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TPanelBevel Value);
  TBevelWidth BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(TBevelWidth Value);
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool ShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool Value);
  void AdjustClientRect(win::RECT& Rect) const override;

 protected:
  void Paint() override;
  void WndProc(TMessage& Message) override;

 private:
  // The width the bevels and border take on each side.
  int FrameWidth() const;
  TPanelBevel FBevelInner = bvNone;
  TPanelBevel FBevelOuter = bvRaised;
  TBevelWidth FBevelWidth = 1;
  int FBorderWidth = 0;
  TAlignment FAlignment = taCenter;
  bool FShowCaption = true;
};

class TRadioGroup;

// Where button Index of Count goes in a radio group of Width x Height whose caption is
// TextHeight high: the buttons fill Columns columns top to bottom, sharing the height below the
// caption. A group too low for its items gives its buttons no height rather than a negative one.
win::RECT RadioGroupButtonBounds(int Index, int Count, int Columns, int Width, int Height,
                                 int TextHeight);

// One choice of a radio group.
class TGroupButton : public TRadioButton {
 public:
  TGroupButton(TRadioGroup* Group);
  String ClassName() const override { return u"TGroupButton"; }

 protected:
  void ButtonClicked() override;

 private:
  TRadioGroup* FGroup;
};

class TRadioGroup : public TGroupBox {
 public:
  explicit TRadioGroup(TComponent* AOwner);
  ~TRadioGroup() override;
  String ClassName() const override { return u"TRadioGroup"; }
  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* Value);
  // -1 for none; values are clamped to -1 .. Items.Count - 1.
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  int Columns() const { return FColumns; }
  // 1 .. 16.
  void SetColumns(int Value);
  int ButtonCount() const { return int(FButtons.size()); }
  TGroupButton* Buttons(int Index) const { return FButtons.at(size_t(Index)); }
  void Loaded() override;

 protected:
  void BoundsChanged(bool Moved, bool Sized) override;
  void FontChanged() override;
  // Makes the button of one item; a subclass gives its buttons a class of its own.
  virtual TGroupButton* CreateButton();

 private:
  friend class TGroupButton;
  void ItemsChanged();
  void UpdateButtons();
  void ArrangeButtons();
  void ButtonChosen(TGroupButton* Button);

  std::unique_ptr<TStringList> FItems;
  std::vector<TGroupButton*> FButtons;
  int FItemIndex = -1;
  int FColumns = 1;
  bool FUpdating = false;
};

// Registers these classes for form descriptions (idempotent).
void RegisterExtControls();
