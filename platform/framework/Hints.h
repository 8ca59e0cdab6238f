#pragma once
// Hints: the short text of a control's Hint shown in a small popup (THintWindow) when the mouse
// rests over a control whose ShowHint is on, while Application->ShowHint is on.
//
// Every mouse message a control gets passes through HintMouseMessage. Resting on a control for
// Application->HintPause shows its hint below the cursor; moving to another control while a hint
// shows gives that control's hint after kHintShortPauseMs; a button press, the mouse leaving the
// control (checked every 100 ms) or kHintHidePauseMs hide it. A press keeps the hint away until
// the mouse moves to another control. The text is the part of Hint before "|".

#include "platform/framework/Controls.h"

constexpr int kHintHidePauseMs = 2500;
constexpr int kHintShortPauseMs = 50;
constexpr int kHintMaxWidth = 300;

// The popup a hint shows in: a topmost window that never takes the activation, drawn as the
// platform's tool tips are.
class THintWindow : public TCustomControl {
 public:
  explicit THintWindow(TComponent* AOwner);
  ~THintWindow() override;
  String ClassName() const override { return u"THintWindow"; }
  // Shows the hint over Rect (screen coordinates).
  virtual void ActivateHint(const win::RECT& Rect, const String& Hint);
  // The size the hint needs, at the origin, wrapped at MaxWidth.
  virtual win::RECT CalcHintRect(int MaxWidth, const String& Hint);
  void ReleaseHandle();
  bool Active() const;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void WndProc(TMessage& Message) override;
};

// The part of a hint shown in the popup, and the part for a status line.
String GetShortHint(const String& Hint);
String GetLongHint(const String& Hint);

// Hides the hint that shows, if any.
void CancelHint();
// The program's hint window (made on first use, owned by the application), or null when there
// is no application.
THintWindow* ApplicationHintWindow();
