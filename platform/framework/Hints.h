#pragma once
// Hints: the small window that tells what a control does when the mouse rests on it.
//
// The application shows the hint of the control under the mouse (the part of its Hint before
// '|') once the mouse has rested there for Application->HintPause() milliseconds, when both the
// application's and the control's ShowHint are on; it hides it after HintHidePause, when the
// mouse moves to another control (whose hint follows after the short HintShortPause), and on
// any press, wheel or key. The skin engine makes hint windows of its own for its title buttons
// with the same class.

#include "platform/framework/Controls.h"

class THintWindow : public TCustomControl {
 public:
  explicit THintWindow(TComponent* AOwner);
  String ClassName() const override { return u"THintWindow"; }

  // The rectangle (at 0,0) the hint needs, its text wrapped at MaxWidth pixels.
  virtual win::RECT CalcHintRect(int MaxWidth, const String& AHint);
  // Shows the hint in Rect (screen coordinates), on top and without taking the activation.
  virtual void ActivateHint(const win::RECT& Rect, const String& AHint);
  // Hides the hint (its window goes).
  void ReleaseHandle();
  bool HintShowing() const;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;
  void Paint() override;
};

// The part of a hint shown over the control ("Save" of "Save|Saves the document"), and the
// part meant for a status line (the whole hint when there is no '|').
String GetShortHint(StringView Hint);
String GetLongHint(StringView Hint);
