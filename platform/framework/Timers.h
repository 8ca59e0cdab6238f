#pragma once
// The window-message timer component: ticks every Interval milliseconds on the user-interface
// thread (from the message loop, on the shared clock) while Enabled and Interval > 0, whether
// or not OnTimer is assigned, so a subclass that overrides Timer runs as well.

#include "platform/framework/Classes.h"
#include "platform/windows/WinDef.h"

class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;
  String ClassName() const override { return u"TTimer"; }
  void Loaded() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  // Milliseconds (default 1000); 0 stops the ticks.
  unsigned Interval() const { return FInterval; }
  void SetInterval(unsigned Value);
  void SetOnTimer(TNotifyEvent Value);

  TNotifyEvent OnTimer;

  // Called by the timer window on each tick.
  void Tick();

 protected:
  // One tick: OnTimer when assigned. An exception goes to the application's handler.
  virtual void Timer();

 private:
  void UpdateTimer();

  bool FEnabled = true;
  unsigned FInterval = 1000;
  win::UINT_PTR FId = 0;  // while ticking: the id of the timer on the timer window
};

void RegisterTimerClasses();
