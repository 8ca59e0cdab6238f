#pragma once
// The skinned label: a framework label whose text takes the colours of the skin section its
// parent is painted with (UseSkinColor), so that it reads on any skin. Labels have no section of
// their own.

#include "platform/framework/StdCtrls.h"

class TsLabel : public TLabel {
 public:
  explicit TsLabel(TComponent* AOwner);
  String ClassName() const override { return u"TsLabel"; }
  bool UseSkinColor() const { return FUseSkinColor; }
  void SetUseSkinColor(bool Value);
  // The section whose text colours the label takes now; -1 when it keeps its font's colour.
  int ColourSection() const;

 protected:
  void Paint() override;

 private:
  bool FUseSkinColor = true;
};

void RegisterLabelClasses();
