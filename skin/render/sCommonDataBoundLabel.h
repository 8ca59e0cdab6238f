#pragma once
// A label kept next to an edit-like skinned control (its BoundLabel): made when Active is set,
// owned by the control, placed left of or above it by Layout, and moved along by AlignLabel.

#include <memory>

#include "platform/framework/StdCtrls.h"
#include "skin/render/sCommonData.h"

enum TsCaptionLayout { sclLeft, sclTopLeft, sclTopCenter, sclTopRight };

class TsBoundLabel;

// The label itself: a framework label that takes the focus control's access key.
class TsEditLabel : public TLabel {
 public:
  TsEditLabel(TComponent* AOwner, TsBoundLabel* BoundLabel);
  String ClassName() const override { return u"TsEditLabel"; }
  TsBoundLabel* BoundLabel() const { return FBoundLabel; }
  // The label's text takes the skin's colours.
  bool UseSkinColor = true;

 private:
  TsBoundLabel* FBoundLabel;
};

class TsBoundLabel : public TPersistent {
 public:
  TsBoundLabel(TWinControl* Control, TsCommonData* CommonData);
  ~TsBoundLabel() override;
  String ClassName() const override { return u"TsBoundLabel"; }

  bool Active() const { return FActive; }
  // True makes the label (hidden until placed); False frees it.
  void SetActive(bool Value);
  // The label's text; the control's name when empty.
  const String& Caption() const { return FText; }
  void SetCaption(const String& Value);
  int Indent() const { return FIndent; }
  void SetIndent(int Value);
  TsCaptionLayout Layout() const { return FLayout; }
  void SetLayout(TsCaptionLayout Value);
  // 0: the label sizes itself; otherwise its width, with words wrapped.
  int MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(int Value);
  // The label's font while it exists, else the one kept for it.
  TFont* Font() const;
  bool UseSkinColor() const { return FTheLabel ? FTheLabel->UseSkinColor : true; }
  void SetUseSkinColor(bool Value);

  // Places a visible label by Layout, Indent and MaxWidth next to the control.
  void AlignLabel();
  TsEditLabel* TheLabel() const { return FTheLabel; }

  int FMaxWidth = 0;
  String FText;
  TsCaptionLayout FLayout = sclLeft;
  std::unique_ptr<TFont> FFont;
  int FIndent = 0;
  bool FActive = false;
  // Owned by the control as one of its components.
  TsEditLabel* FTheLabel = nullptr;
  TsCommonData* FCommonData;

 private:
  TWinControl* FControl;
};

// Makes TsBoundLabel's published properties known to form descriptions (idempotent).
void RegisterBoundLabelClasses();
