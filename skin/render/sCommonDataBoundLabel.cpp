/*
 * Gives a skinned control a label beside or above it. TsBoundLabel keeps the caption, font,
 * indent, layout and maximum width even while no label exists. SetActive creates the TsEditLabel
 * as a component of the control, placed on the control's parent, or frees it again. Each setter
 * that changes the geometry calls AlignLabel to place the label. RegisterBoundLabelClasses makes
 * these properties known to form descriptions.
 */
#include "skin/render/sCommonDataBoundLabel.h"

#include <algorithm>

#include "platform/framework/FormReader.h"

TsEditLabel::TsEditLabel(TComponent* AOwner, TsBoundLabel* BoundLabel)
    : TLabel(AOwner), FBoundLabel(BoundLabel) {}

TsBoundLabel::TsBoundLabel(TWinControl* Control, TsCommonData* CommonData)
    : FFont(std::make_unique<TFont>()), FCommonData(CommonData), FControl(Control) {}

// The label is one of the control's components, freed with it.
TsBoundLabel::~TsBoundLabel() = default;

// While the label exists its font is the one in use; before that, FFont is the font that SetActive
// hands to the new label.
TFont* TsBoundLabel::Font() const {
  return FTheLabel ? FTheLabel->Font() : FFont.get();
}

void TsBoundLabel::SetActive(bool Value) {
  if (Value == FActive) return;
  FActive = Value;
  if (!Value) {
    if (FTheLabel) FTheLabel->Free();
    FTheLabel = nullptr;
    return;
  }
  const bool designing = FControl->ComponentState().Contains(csDesigning);
  auto* label = NewComponent<TsEditLabel>(FControl, this);
  // The label stays hidden while it is set up, and is shown only once FTheLabel points to it.
  label->SetVisible(false);
  label->SetFont(FFont.get());
  label->SetParent(FControl->Parent());
  label->SetFocusControl(FControl);
  if (!FControl->Name().empty()) label->SetName(FControl->Name() + u"Label");
  // An empty caption falls back to the control's name.
  label->SetCaption(FText.empty() ? FControl->Name() : FText);
  label->SetEnabled(FControl->Enabled());
  FTheLabel = label;
  // At design time the label shows even for a hidden control. Visibility must be set before
  // AlignLabel, which skips hidden labels.
  label->SetVisible(FControl->Visible() || designing);
  AlignLabel();
}

void TsBoundLabel::SetCaption(const String& Value) {
  FText = Value;
  if (!FTheLabel) return;
  FTheLabel->SetCaption(Value.empty() ? FControl->Name() : Value);
  AlignLabel();
}

void TsBoundLabel::SetIndent(int Value) {
  if (Value == FIndent) return;
  FIndent = Value;
  AlignLabel();
}

void TsBoundLabel::SetLayout(TsCaptionLayout Value) {
  if (Value == FLayout) return;
  FLayout = Value;
  AlignLabel();
}

void TsBoundLabel::SetMaxWidth(int Value) {
  if (Value == FMaxWidth) return;
  FMaxWidth = Value;
  AlignLabel();
}

void TsBoundLabel::SetUseSkinColor(bool Value) {
  // With no label there is nothing to set.
  if (FTheLabel) FTheLabel->UseSkinColor = Value;
}

void TsBoundLabel::AlignLabel() {
  TsEditLabel* label = FTheLabel;
  if (!label || !label->Visible()) return;
  // Indexed by layout in the order sclLeft, sclTopLeft, sclTopCenter, sclTopRight. A left label is
  // right-justified so that its text ends next to the control.
  static constexpr TAlignment kTextAlignment[] = {taRightJustify, taLeftJustify, taCenter,
                                                  taRightJustify};
  label->SetAlignment(kTextAlignment[FLayout]);
  // With MaxWidth the label wraps at that width and is at least as tall as the control; otherwise
  // it sizes itself to its text.
  if (FMaxWidth != 0) {
    label->SetAutoSize(false);
    label->SetWordWrap(true);
    label->SetBounds(label->Left(), label->Top(), FMaxWidth,
                     std::max(label->Height(), FControl->Height()));
  } else {
    label->SetWordWrap(false);
    label->SetAutoSize(true);
  }
  const int w = label->Width(), h = label->Height();
  // The default is sclTopLeft, Indent pixels above the control. Example: control at (100, 50) with
  // height 21, label 60 x 13, Indent 2 gives top 35; sclLeft gives left 100-60-2-4 = 34 and top
  // 50+(21-13)/2 = 54.
  int left = FControl->Left(), top = FControl->Top() - h - FIndent;
  switch (FLayout) {
    case sclLeft:
      left = FControl->Left() - w - FIndent - 4;
      top = FControl->Top() + (FControl->Height() - h) / 2;
      break;
    case sclTopLeft:
      break;
    case sclTopCenter:
      left = FControl->Left() + (FControl->Width() - w) / 2;
      break;
    case sclTopRight:
      left = FControl->Left() + FControl->Width() - w;
      break;
  }
  label->SetBounds(left, top, w, h);
}

void RegisterBoundLabelClasses() {
  // The static flag makes every later call return at once.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterEnum<TsCaptionLayout>({{u"sclLeft", sclLeft},
                                 {u"sclTopLeft", sclTopLeft},
                                 {u"sclTopCenter", sclTopCenter},
                                 {u"sclTopRight", sclTopRight}});
  RegisterProperty<TsBoundLabel>(u"Active", &TsBoundLabel::SetActive);
  RegisterProperty<TsBoundLabel>(u"Caption", &TsBoundLabel::SetCaption);
  RegisterProperty<TsBoundLabel>(u"Indent", &TsBoundLabel::SetIndent);
  RegisterProperty<TsBoundLabel>(u"Layout", &TsBoundLabel::SetLayout);
  RegisterProperty<TsBoundLabel>(u"MaxWidth", &TsBoundLabel::SetMaxWidth);
  RegisterProperty<TsBoundLabel>(u"UseSkinColor", &TsBoundLabel::SetUseSkinColor);
  RegisterObjectProperty<TsBoundLabel>(u"Font",
                                       [](TsBoundLabel* b) -> TPersistent* { return b->Font(); });
}
