#pragma once
// Animations of the skin engine: the threaded timer whose ticks a worker thread produces and the
// user-interface thread runs, the cross-fade of a control from its old look to its new one, and
// the fade (or zoom) of skinned forms when they are shown and hidden.
//
// The controls reach the fades through the effect links of sCommonData (FadeOrRepaint, StopFade
// ...); InstallSkinEffects fills those links in, together with the glow links of acGlow.

#include <cstdint>
#include <memory>

#include "platform/framework/Classes.h"
#include "platform/framework/Threads.h"
#include "platform/framework/Timers.h"
#include "platform/graphics/Bitmap.h"
#include "platform/windows/WinDef.h"
#include "skin/data/sSkinManager.h"
#include "skin/render/sCommonData.h"

// Fills in the effect links the controls call (fades and glow). Idempotent.
void InstallSkinEffects();

// ---------------------------------------------------------------------------------------------
// Threaded timer

// Kept for form descriptions; the worker threads of this process all run at the normal priority.
enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

class TacThreadedTimer;
// What the worker and the user-interface thread share for one run of a timer's thread. A tick
// the worker handed over holds it too, so a tick that arrives after the timer stopped (or was
// freed) finds Stopped set and does nothing.
struct TacTimerSchedule;

// The worker: waits on TimeEvent until the tick's time on the shared clock, hands the tick to the
// user-interface thread, and waits until it ran before it times the next one. Signalling
// TimeEvent ends it. It never waits for the user-interface thread in a way stopping cannot
// interrupt, so the user-interface thread may always wait for its end.
class TacTimerThread : public TThread {
 public:
  TacTimerThread(TacThreadedTimer* Owner, unsigned AInterval,
                 std::shared_ptr<TacTimerSchedule> Schedule);
  ~TacTimerThread() override;

  TacThreadedTimer* OwnerTimer;
  unsigned Interval;
  TEvent TimeEvent{true, false};

 protected:
  void Execute() override;

 private:
  std::shared_ptr<TacTimerSchedule> FSchedule;
};

class TacThreadedTimer : public TComponent {
 public:
  explicit TacThreadedTimer(TComponent* AOwner);
  // CreateOwned: disabled, with Owner kept as FOwner; with UseTimeHandler each tick calls the
  // virtual TimeHandler.
  TacThreadedTimer(TComponent* AOwner, bool UseTimeHandler);
  ~TacThreadedTimer() override;
  String ClassName() const override { return u"TacThreadedTimer"; }

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  // Milliseconds (default 1000); 0 stops the ticks.
  unsigned Interval() const { return FInterval; }
  void SetInterval(unsigned Value);
  const TNotifyEvent& OnTimer() const { return FOnTimer; }
  void SetOnTimer(TNotifyEvent Value);
  TThreadPriority ThreadPriority() const { return FThreadPriority; }
  void SetThreadPriority(TThreadPriority Value);

  // Stops the thread and starts a new one: the next tick comes a whole interval from now.
  void Reset();
  // Whether a worker is timing ticks now.
  bool Running() const { return FTimerThread != nullptr; }

  TComponent* FOwner = nullptr;
  bool InHandler = false;  // inside OnTimer

 protected:
  virtual void TimeHandler() {}

 private:
  friend struct TacTimerSchedule;
  // Stops the worker, then starts one when Enabled, Interval and OnTimer allow ticks.
  void ApplySettings();
  void StopThread();
  // One tick, on the user-interface thread.
  void DoTimer();

  bool FEnabled = false;
  unsigned FInterval = 0;
  TNotifyEvent FOnTimer;
  std::unique_ptr<TacTimerThread> FTimerThread;
  std::shared_ptr<TacTimerSchedule> FSchedule;
  TThreadPriority FThreadPriority = tpNormal;
  std::shared_ptr<int> FLifeToken = std::make_shared<int>(0);  // expires with the timer
};

// ---------------------------------------------------------------------------------------------
// Control fades

// Frames of a running fade come 10 ms apart.
constexpr unsigned kFadeFrameMs = 10;

// The window-message timer of one control's fade. It is a component of the control, so it goes
// with the control at the latest.
class TsFadeTimer : public TTimer {
 public:
  explicit TsFadeTimer(TComponent* OwnerControl);
  ~TsFadeTimer() override;
  String ClassName() const override { return u"TsFadeTimer"; }

  // One frame: the old look blended with the control's current cache by FadeLevel / Iterations,
  // offered to the control (CMD_PAINT_FADE_FRAME, LParam = the frame's win::Bitmap*) or else
  // copied to its window.
  void Change();
  // True (after CMD_FADE_FINISH to the control) once the last frame was shown.
  bool ToEnd();
  TFadeDirection Direction() const { return FDirection; }
  // Anything but fdNone starts the ticks.
  void SetDirection(TFadeDirection Value);
  TsCommonData* OwnerData() const { return FOwnerData; }
  // Takes the control's current look as the picture to fade from and sets the frame count.
  void SetOwnerData(TsCommonData* Value);

  int Iterations = 0;
  int FadeLevel = 1;
  std::unique_ptr<win::Bitmap> BmpFrom;

  // Fade timers alive in the process.
  static int LiveCount();

 protected:
  void Timer() override;

 private:
  friend void StopFadeNow(TsFadeTimer*& Timer);
  TFadeDirection FDirection = fdNone;
  TsCommonData* FOwnerData = nullptr;
  bool FInTimer = false;        // inside a tick
  bool FFreeAfterTick = false;  // stopped inside its own tick: freed when the tick returns
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
  TsFadeTimer** FOwnerRef = nullptr;  // the control's reference to this timer
  friend void StartFade(TsFadeTimer*& Timer, TsCommonData& Data, bool HalfIterations,
                        TFadeDirection Direction);
};

// Starts (or turns round) the fade of the control to the look its cache gets next.
void StartFade(TsFadeTimer*& Timer, TsCommonData& Data, bool HalfIterations,
               TFadeDirection Direction);
// Ends the fade at once and frees the timer; a timer stopped inside its own tick is freed when
// the tick returns.
void StopFadeNow(TsFadeTimer*& Timer);

// ---------------------------------------------------------------------------------------------
// Form show and hide animations

// What the animations need of a skinned form's skinning object. The frame implements it; the
// animations work on windows and pictures only.
class TacFormAnimationHost {
 public:
  virtual win::HWND FormWindow() const = 0;
  // The object has its skin data and a picture of the form to show.
  virtual bool CanAnimate() const = 0;
  // The extended-border window (null without one) and where the form lies inside it.
  virtual win::HWND BorderWindow() const = 0;
  virtual win::POINT BorderOffset() const = 0;
  // The border window ready to serve as animation window: its region removed, its picture
  // painted again; RestoreBorderWindow gives it its region back.
  virtual void PrepareBorderWindow() = 0;
  virtual void RestoreBorderWindow() = 0;
  virtual void RebuildPicture() = 0;
  // The whole form with its child controls, into a 32-bit bitmap of PictureSize.
  virtual win::SIZE PictureSize() const = 0;
  virtual void PaintFormPicture(win::Bitmap& Picture) = 0;
  // The object's own animation flag.
  virtual void SetAnimating(bool Value) = 0;
  // After the show animation: the form's own blend value back, OnAfterAnimation.
  virtual void AfterShowAnimation() = 0;
  // Hiding.
  virtual bool InHidingState() const = 0;
  // Hands over the border window (its procedure restored) or the cover window, null when there
  // is neither; the animation frees it.
  virtual win::HWND TakeSnapshotWindow() = 0;
  virtual void FreeBorderWindow() = 0;

 protected:
  ~TacFormAnimationHost() = default;
};

// Form animations step every 12 ms; Time div 12 steps.
constexpr int kFormAnimationStepMs = 12;

void AnimateFormShow(TacFormAnimationHost& Provider, int Time, int TargetAlpha,
                     TacAnimType AnimType);
void AnimateFormHide(TacFormAnimationHost& Provider);
// Fades out (or zooms away) SnapshotWindow showing Picture; both are taken over and freed at
// the end. A hide animation still running is ended first.
void StartHideAnimation(win::HWND SnapshotWindow, std::unique_ptr<win::Bitmap> Picture, int Time,
                        TacAnimType AnimType, int StartAlpha);
// Whether a hide animation runs now.
bool HideAnimationRunning();
