#include "skin/render/sFade.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "platform/base/Clock.h"
#include "platform/framework/Forms.h"
#include "platform/windows/Windows.h"
#include "skin/data/acSkinTypes.h"
#include "skin/render/acGlow.h"
#include "skin/render/sAlphaGraph.h"
#include "skin/render/sGraphUtils.h"

using namespace win;

// ---------------------------------------------------------------------------------------------
// Threaded timer

struct TacTimerSchedule {
  std::mutex Mutex;
  std::condition_variable Changed;
  bool Stopped = false;      // set on the user-interface thread only
  bool TickPending = false;  // handed over and not yet run
  uint64_t Due = 0;          // the next tick's time on the shared clock
  uint64_t Ticket = 0;       // the announcement of Due to the idle loops
  TacThreadedTimer* Owner = nullptr;

  void Stop() {
    {
      std::lock_guard lock(Mutex);
      Stopped = true;
    }
    Changed.notify_all();
    WithdrawWorkerDue(Ticket);
  }

  // Runs on the user-interface thread; the owner is alive while Stopped is clear, since only
  // that thread stops and frees it.
  static void RunTick(const std::shared_ptr<TacTimerSchedule>& self) {
    if (self->Stopped) return;
    self->Owner->DoTimer();
    uint64_t next = 0;
    {
      std::lock_guard lock(self->Mutex);
      self->TickPending = false;
      if (!self->Stopped) next = self->Due = CurrentClock().NowMs() + self->Owner->Interval();
    }
    // The announcement moves on before the worker is told, so an idle loop never sees this
    // timer without a time.
    if (next) MoveWorkerDue(self->Ticket, next);
    self->Changed.notify_all();
  }
};

TacTimerThread::TacTimerThread(TacThreadedTimer* Owner, unsigned AInterval,
                               std::shared_ptr<TacTimerSchedule> Schedule)
    : OwnerTimer(Owner), Interval(AInterval), FSchedule(std::move(Schedule)) {}

TacTimerThread::~TacTimerThread() {
  FSchedule->Stop();
  TimeEvent.SetEvent();
  Terminate();
  WaitFor();
}

void TacTimerThread::Execute() {
  TacTimerSchedule& s = *FSchedule;
  while (!Terminated()) {
    uint64_t due;
    {
      std::lock_guard lock(s.Mutex);
      if (s.Stopped) return;
      due = s.Due;
    }
    const uint64_t now = CurrentClock().NowMs();
    if (now < due) {
      const uint32_t wait = uint32_t(std::min<uint64_t>(due - now, INFINITE - 1));
      if (TimeEvent.WaitFor(wait) == TWaitResult::wrSignaled) return;
      continue;
    }
    {
      std::lock_guard lock(s.Mutex);
      if (s.Stopped) return;
      s.TickPending = true;
    }
    Queue([schedule = FSchedule] { TacTimerSchedule::RunTick(schedule); });
    // The tick runs on the user-interface thread before the next one is timed; stopping ends
    // this wait as well.
    std::unique_lock lock(s.Mutex);
    s.Changed.wait(lock, [&] { return s.Stopped || !s.TickPending; });
  }
}

TacThreadedTimer::TacThreadedTimer(TComponent* AOwner) : TComponent(AOwner) {
  if (Application && Application->Terminated()) return;
  FEnabled = true;
  FInterval = 1000;
  ApplySettings();
}

TacThreadedTimer::TacThreadedTimer(TComponent* AOwner, bool UseTimeHandler)
    : TacThreadedTimer(AOwner) {
  FEnabled = false;
  FOwner = AOwner;
  if (UseTimeHandler) FOnTimer = [this](TObject*) { TimeHandler(); };
  ApplySettings();
}

TacThreadedTimer::~TacThreadedTimer() {
  StopThread();
}

void TacThreadedTimer::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  ApplySettings();
}

void TacThreadedTimer::SetInterval(unsigned Value) {
  if (Value == FInterval) return;
  FInterval = Value;
  ApplySettings();
}

void TacThreadedTimer::SetOnTimer(TNotifyEvent Value) {
  FOnTimer = std::move(Value);
  ApplySettings();
}

void TacThreadedTimer::SetThreadPriority(TThreadPriority Value) {
  FThreadPriority = Value;
}

void TacThreadedTimer::Reset() {
  ApplySettings();
}

void TacThreadedTimer::StopThread() {
  if (FSchedule) FSchedule->Stop();
  FSchedule.reset();
  // The worker's waits end on the stop, so this never waits for a worker that waits for this
  // thread; a tick it handed over meanwhile finds its schedule stopped.
  FTimerThread.reset();
}

void TacThreadedTimer::ApplySettings() {
  StopThread();
  if (!FEnabled || FInterval == 0 || !FOnTimer) return;
  if (ComponentState().Contains(csDestroying)) return;
  FSchedule = std::make_shared<TacTimerSchedule>();
  FSchedule->Owner = this;
  FSchedule->Due = CurrentClock().NowMs() + FInterval;
  FSchedule->Ticket = AnnounceWorkerDue(FSchedule->Due);
  try {
    FTimerThread = std::make_unique<TacTimerThread>(this, FInterval, FSchedule);
    FTimerThread->Start();
  } catch (...) {
    // An announced time nobody keeps would hold the idle loops for ever.
    StopThread();
    throw;
  }
}

void TacThreadedTimer::DoTimer() {
  if (Application && Application->Terminated()) return;
  if (!FOnTimer || InHandler) return;
  // The handler may change or free this timer: it runs on a copy of the event, and the timer
  // is touched after it only when it still lives.
  TNotifyEvent handler = FOnTimer;
  std::weak_ptr<int> alive = FLifeToken;
  InHandler = true;
  try {
    handler(this);
  } catch (...) {
    if (!alive.expired()) InHandler = false;
    if (Application) Application->HandleException(nullptr);
    return;
  }
  if (!alive.expired()) InHandler = false;
}

// ---------------------------------------------------------------------------------------------
// Control fades

namespace {

int gLiveFadeTimers = 0;

// The control of a fade, when it still has a usable window.
TWinControl* FadeWindowControl(const TsCommonData& Data) {
  auto* control = dynamic_cast<TWinControl*>(Data.FOwnerControl);
  if (!control || control->ComponentState().Contains(csDestroying)) return nullptr;
  return control;
}

bool OwnerGoing(const TsCommonData* Data) {
  return !Data || !Data->FOwnerControl ||
         Data->FOwnerControl->ComponentState().Contains(csDestroying);
}

const TsGeneralData* FadeSection(const TsCommonData& Data) {
  return Data.Section();
}

void SendToControl(TsCommonData& Data, WORD Command, LPARAM LParam) {
  if (TWinControl* control = FadeWindowControl(Data); control && control->HandleAllocated())
    SendMessageW(control->Handle(), SM_ALPHACMD, MAKEWPARAM(0, Command), LParam);
}

}  // namespace

int TsFadeTimer::LiveCount() {
  return gLiveFadeTimers;
}

TsFadeTimer::TsFadeTimer(TComponent* OwnerControl) : TTimer(OwnerControl) {
  ++gLiveFadeTimers;
  BmpFrom = std::make_unique<Bitmap>();
  // The framework timer ticks with or without a handler; Timer does the work.
  SetEnabled(false);
  SetInterval(kFadeFrameMs);
}

TsFadeTimer::~TsFadeTimer() {
  *FAlive = false;
  // Freed with its control (a component of it) before the control's own destructor stops the
  // fade: the control's reference must not point at a freed timer then.
  if (FOwnerRef && *FOwnerRef == this) *FOwnerRef = nullptr;
  --gLiveFadeTimers;
}

void TsFadeTimer::SetDirection(TFadeDirection Value) {
  FDirection = Value;
  if (Value != fdNone) {
    if (FadeLevel < 0) FadeLevel = 1;
    SetEnabled(true);
  }
}

void TsFadeTimer::SetOwnerData(TsCommonData* Value) {
  FOwnerData = Value;
  if (!Value) return;
  Bitmap* cache = Value->CachePixels();
  // A control whose cache was never built builds it first, so there is an old look.
  if (Value->BGChanged && (!cache || cache->Empty())) {
    SendToControl(*Value, CMD_PREPARE_CACHE, 0);
    cache = Value->CachePixels();
  }
  *BmpFrom = cache ? *cache : Bitmap();
  SetInterval(kFadeFrameMs);
  const TsGeneralData* section = FadeSection(*Value);
  Iterations = section ? section->FadingIterations : 0;
  // A fade turned round midway runs back over the frames it had shown.
  if (FDirection == fdUp)
    Iterations = FadeLevel;
  else if (FDirection == fdDown)
    Iterations = Iterations - FadeLevel;
}

void TsFadeTimer::Change() {
  if (Iterations == 0 || OwnerGoing(FOwnerData)) return;
  TControl* control = FOwnerData->FOwnerControl;
  if (!control->Enabled()) {
    SetEnabled(false);
    Iterations = 0;
    control->Invalidate();
    return;
  }
  Bitmap* cache = FOwnerData->CachePixels();
  if (!cache || cache->Empty()) {
    ++FadeLevel;
    return;
  }
  Bitmap frame = BmpFrom->Format() == PixelFormat::Bgra32
                     ? *BmpFrom
                     : BmpFrom->ConvertedTo(PixelFormat::Bgra32);
  if (frame.Width() == cache->Width() && frame.Height() == cache->Height()) {
    const int b = std::clamp(255 - FadeLevel * 256 / Iterations, 0, 255);
    BlendBitmapsWhole(&frame, cache, uint8_t(b));
  } else {
    // The control changed size meanwhile: its new look is all there is to show.
    frame = *cache;
  }
  LRESULT taken = 0;
  if (TWinControl* wc = FadeWindowControl(*FOwnerData); wc && wc->HandleAllocated()) {
    std::shared_ptr<bool> alive = FAlive;
    taken = SendMessageW(wc->Handle(), SM_ALPHACMD, MAKEWPARAM(0, CMD_PAINT_FADE_FRAME),
                         LPARAM(&frame));
    if (!*alive) return;
    if (!taken && !OwnerGoing(FOwnerData)) {
      HDC dc = GetWindowDC(wc->Handle());
      if (dc) {
        TacBitmapDC source(&frame, RECT{0, 0, frame.Width(), frame.Height()});
        BitBlt(dc, 0, 0, frame.Width(), frame.Height(), source.Handle(), 0, 0, SRCCOPY);
        ReleaseDC(wc->Handle(), dc);
      }
    }
  }
  ++FadeLevel;
}

bool TsFadeTimer::ToEnd() {
  if (OwnerGoing(FOwnerData) || (Application && Application->Terminated())) {
    FDirection = fdNone;
    return false;
  }
  if (FadeLevel >= 0 && FadeLevel <= Iterations) return false;
  TWinControl* control = FadeWindowControl(*FOwnerData);
  HWND window = control && control->HandleAllocated() ? control->Handle() : nullptr;
  SendToControl(*FOwnerData, CMD_FADE_FINISH, 0);
  // The last frame is a blend rounded a shade short of the new look; the control shows its
  // cache itself once more.
  if (window && IsWindow(window)) InvalidateRect(window, nullptr, FALSE);
  return true;
}

void TsFadeTimer::Timer() {
  if (FInTimer) return;
  FInTimer = true;
  // A control that stops the fade from inside this tick (CMD_FADE_FINISH) cannot free the timer
  // under it; StopFadeNow marks it instead, and it goes when the tick is over. A control freed
  // from inside the tick takes the timer with it: nothing of the timer is touched after that.
  std::shared_ptr<bool> alive = FAlive;
  struct TickEnd {
    TsFadeTimer* timer;
    const std::shared_ptr<bool>& alive;
    ~TickEnd() {
      if (!*alive) return;
      timer->FInTimer = false;
      if (timer->FFreeAfterTick) timer->Free();
    }
  } end{this, alive};
  if (!FOwnerData || OwnerGoing(FOwnerData)) return;
  if (ToEnd() || !*alive || FFreeAfterTick) return;
  if (SkinLoading) return;
  if (FDirection == fdUp || FDirection == fdDown) Change();
}

void StopFadeNow(TsFadeTimer*& Timer) {
  TsFadeTimer* timer = Timer;
  Timer = nullptr;
  if (!timer) return;
  timer->FOwnerRef = nullptr;
  if (timer->FFreeAfterTick || timer->ComponentState().Contains(csDestroying)) return;
  timer->SetEnabled(false);
  timer->FDirection = fdNone;
  timer->FOwnerData = nullptr;
  if (timer->FInTimer)
    timer->FFreeAfterTick = true;
  else
    timer->Free();
}

void StartFade(TsFadeTimer*& Timer, TsCommonData& Data, bool HalfIterations,
               TFadeDirection Direction) {
  const TsGeneralData* section = Data.Section();
  if (!section || !section->FadingEnabled || !Data.FOwnerControl) return;
  if (!Timer) {
    Timer = new TsFadeTimer(Data.FOwnerControl);
    Timer->FadeLevel = 1;
  } else {
    Timer->FadeLevel = section->FadingIterations;
  }
  Timer->FOwnerRef = &Timer;
  Timer->SetOwnerData(&Data);
  if (HalfIterations) Timer->Iterations /= 2;
  if (Timer->FadeLevel >= Timer->Iterations || Timer->FadeLevel <= 0) Timer->FadeLevel = 1;
  // The new look: the control builds its cache for its current state now.
  if (TWinControl* control = FadeWindowControl(Data))
    control->Perform(SM_ALPHACMD, MAKEWPARAM(0, CMD_PREPARE_CACHE), 0);
  if (Timer) Timer->SetDirection(Direction);
}

namespace {

bool FadeAllowedImpl(TacAnimEvent Event, TacAnimatEvents Events, TsSkinManager* Manager) {
  if (Events.Contains(Event)) return true;
  if (!Events.Contains(aeGlobalDef) || !Manager) return false;
  const TacBtnEvents& global = Manager->AnimEffects()->Buttons.Events;
  switch (Event) {
    case aeMouseEnter:
      return global.Contains(beMouseEnter);
    case aeMouseLeave:
      return global.Contains(beMouseLeave);
    case aeMouseDown:
      return global.Contains(beMouseDown);
    case aeMouseUp:
      return global.Contains(beMouseUp);
    default:
      return false;
  }
}

void FadeOrRepaintImpl(TsFadeTimer*& Timer, TsCommonData& Data, bool HalfIterations,
                       TFadeDirection Direction, bool Allowed) {
  if (!Data.Skinned()) return;
  const TsGeneralData* section = Data.Section();
  Bitmap* cache = Data.CachePixels();
  if (Allowed && !SkinLoading && section && section->FadingEnabled && cache && !cache->Empty() &&
      !Data.BGChanged) {
    Data.BGChanged = true;
    StartFade(Timer, Data, HalfIterations, Direction);
  } else {
    Data.BGChanged = true;
    StopFadeNow(Timer);
    if (Data.FOwnerControl) Data.FOwnerControl->Repaint();
  }
  ShowControlGlow(Data, HalfIterations);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Form show and hide animations

namespace {

// A borderless layered window that shows pictures and never takes the focus or the mouse.
LRESULT AnimationWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

HWND NewAnimationWindow(RECT bounds) {
  WNDCLASSEXW info;
  if (!GetClassInfoExW(nullptr, u"TacAnimationWindow", &info)) {
    WNDCLASSEXW wc;
    wc.lpfnWndProc = ProcToken(&AnimationWindowProc);
    wc.lpszClassName = u"TacAnimationWindow";
    RegisterClassExW(&wc);
  }
  return CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, u"TacAnimationWindow",
                         u"", WS_POPUP, bounds.left, bounds.top, bounds.Width(), bounds.Height(),
                         nullptr, nullptr, nullptr, nullptr);
}

// Gives the window the picture at the constant alpha; the window keeps its place.
void ShowLayered(HWND wnd, Bitmap& picture, int alpha) {
  HDC screen = GetDC(nullptr);
  TacBitmapDC source(&picture, RECT{0, 0, picture.Width(), picture.Height()});
  const SIZE size{picture.Width(), picture.Height()};
  const POINT origin{0, 0};
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, BYTE(std::clamp(alpha, 0, 255)), AC_SRC_ALPHA};
  UpdateLayeredWindow(wnd, screen, nullptr, &size, source.Handle(), &origin, 0, &blend, ULW_ALPHA);
  ReleaseDC(nullptr, screen);
}

// The picture stretched into r over black (the zoom of atAero); a rectangle with a negative
// edge gives the whole picture.
void ZoomFrame(const Bitmap& picture, Bitmap& frame, RECT r) {
  if (r.left < 0 || r.top < 0) {
    frame = picture;
    return;
  }
  frame.Clear();
  if (r.Width() <= 0 || r.Height() <= 0) return;
  TacBitmapDC dst(&frame, RECT{0, 0, frame.Width(), frame.Height()});
  Bitmap copy = picture;
  TacBitmapDC src(&copy, RECT{0, 0, copy.Width(), copy.Height()});
  SetStretchBltMode(dst.Handle(), COLORONCOLOR);
  StretchBlt(dst.Handle(), r.left, r.top, r.Width(), r.Height(), src.Handle(), 0, 0, copy.Width(),
             copy.Height(), SRCCOPY);
}

// Places wnd directly above the form in the z-order, or in the topmost band when the form is
// topmost, without activating anything.
void PlaceAbove(HWND wnd, HWND form, POINT at, SIZE size) {
  HWND after = HWND_TOP;
  if (GetWindowLongW(form, GWL_EXSTYLE) & WS_EX_TOPMOST)
    after = HWND_TOPMOST;
  else if (HWND above = GetWindow(form, GW_HWNDPREV); above && above != wnd)
    after = above;
  SetWindowPos(wnd, after, at.x, at.y, size.cx, size.cy,
               SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_SHOWWINDOW);
}

struct AnimationFlag {
  AnimationFlag() { AnimationRunning = true; }
  ~AnimationFlag() { AnimationRunning = false; }
};

}  // namespace

void AnimateFormShow(TacFormAnimationHost& Provider, int Time, int TargetAlpha,
                     TacAnimType AnimType) {
  if (!Provider.CanAnimate()) return;
  HWND form = Provider.FormWindow();
  const SIZE size = Provider.PictureSize();
  if (!form || size.cx <= 0 || size.cy <= 0) return;
  TargetAlpha = std::clamp(TargetAlpha, 0, 255);
  std::optional<AnimationFlag> running(std::in_place);
  Provider.SetAnimating(true);

  HWND border = Provider.BorderWindow();
  HWND wnd = border;
  POINT offset{0, 0};
  if (border) {
    Provider.PrepareBorderWindow();
    offset = Provider.BorderOffset();
  } else {
    Provider.RebuildPicture();
  }
  auto picture = MakeBitmap32(size.cx, size.cy);
  Provider.PaintFormPicture(*picture);
  if (!border) SetRectAlpha(picture.get(), RECT{0, 0, size.cx, size.cy}, 255, false);

  RECT formRect{};
  GetWindowRect(form, &formRect);
  const POINT at{formRect.left - offset.x, formRect.top - offset.y};
  if (!wnd) wnd = NewAnimationWindow(RECT{at.x, at.y, at.x + size.cx, at.y + size.cy});

  // Time div 12 steps; a time too short for one step shows the form at once (no division by a
  // zero step count).
  const int steps = std::max(0, Time) / kFormAnimationStepMs;
  Bitmap frame(size.cx, size.cy);
  ShowLayered(wnd, steps >= 1 ? frame : *picture, steps >= 1 ? 0 : TargetAlpha);
  PlaceAbove(wnd, form, at, size);
  if (steps >= 1) {
    double alpha = 0;
    const double dx = double(size.cx) / (8.0 * steps), dy = double(size.cy) / (8.0 * steps);
    double l = size.cx / 8.0, t = size.cy / 8.0;
    for (int k = 0; k <= steps; ++k) {
      alpha = std::min<double>(TargetAlpha, alpha + double(TargetAlpha) / steps);
      if (AnimType == atAero) {
        ZoomFrame(*picture, frame,
                  RECT{int(std::lround(l)), int(std::lround(t)), int(std::lround(size.cx - l)),
                       int(std::lround(size.cy - t))});
        l -= dx;
        t -= dy;
      } else if (k == 0) {
        frame = *picture;
      }
      ShowLayered(wnd, frame, int(std::lround(alpha)));
      CurrentClock().SleepMs(kFormAnimationStepMs);
    }
  }
  ShowLayered(wnd, *picture, TargetAlpha);
  Provider.SetAnimating(false);
  SendMessageW(form, WM_SETREDRAW, 1, 0);
  running.reset();
  RedrawWindow(form, nullptr, nullptr,
               RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  if (border) {
    Provider.RestoreBorderWindow();
  } else {
    SetWindowPos(wnd, form, 0, 0, 0, 0,
                 SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOOWNERZORDER);
    DestroyWindow(wnd);
  }
  Provider.AfterShowAnimation();
}

// ---------------------------------------------------------------------------------------------
// Hide animation

namespace {

// The process-wide hide animation: one snapshot window at a time, stepped by a threaded timer.
class TacHideTimer final : public TacThreadedTimer {
 public:
  explicit TacHideTimer(TComponent* AOwner) : TacThreadedTimer(AOwner, true) {}
  ~TacHideTimer() override;
  String ClassName() const override { return u"TacHideTimer"; }

  void Start(HWND snapshot, std::unique_ptr<Bitmap> picture, int steps, TacAnimType animType,
             int startAlpha);
  // Runs the remaining steps at once (the application is closing).
  void Finish();
  void FreeSnapshot();
  bool Animating() const { return Form != nullptr; }

 protected:
  void TimeHandler() override;

 private:
  void Anim_Init();
  void Anim_DoNext();
  void Anim_GoToNext();

  HWND Form = nullptr;
  BLENDFUNCTION FBlend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  double dx = 0, dy = 0, l = 0, t = 0, r = 0, b = 0;
  int StartBlendValue = 255;
  int i = 0;
  int StepCount = 0;
  TacAnimType AnimType = atFading;
  double Trans = 0, p = 0;
  std::unique_ptr<Bitmap> SrcBmp;
  std::unique_ptr<Bitmap> DstBmp;
};

TacHideTimer* gHideTimer = nullptr;

TacHideTimer& HideTimer() {
  if (gHideTimer) return *gHideTimer;
  gHideTimer = new TacHideTimer(Application);
  if (!Application) {
    // Without an application to own it, the process keeps it.
    static std::unique_ptr<TacHideTimer> kept;
    kept.reset(gHideTimer);
  }
  return *gHideTimer;
}

TacHideTimer::~TacHideTimer() {
  FreeSnapshot();
  if (gHideTimer == this) gHideTimer = nullptr;
}

void TacHideTimer::FreeSnapshot() {
  SetEnabled(false);
  if (Form && IsWindow(Form)) DestroyWindow(Form);
  Form = nullptr;
  SrcBmp.reset();
  DstBmp.reset();
}

void TacHideTimer::Start(HWND snapshot, std::unique_ptr<Bitmap> picture, int steps,
                         TacAnimType animType, int startAlpha) {
  i = 0;
  SrcBmp = std::move(picture);
  StartBlendValue = startAlpha;
  Form = snapshot;
  AnimType = animType;
  StepCount = steps;
  FBlend.SourceConstantAlpha = BYTE(std::clamp(startAlpha, 0, 255));
  SetWindowLongW(Form, GWL_EXSTYLE,
                 GetWindowLongW(Form, GWL_EXSTYLE) | WS_EX_LAYERED | WS_EX_TOOLWINDOW);
  ShowLayered(Form, *SrcBmp, FBlend.SourceConstantAlpha);
  SetWindowPos(Form, HWND_TOPMOST, 0, 0, 0, 0,
               SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOOWNERZORDER | SWP_SHOWWINDOW);
  DstBmp = MakeBitmap32(SrcBmp->Width(), SrcBmp->Height());
  Anim_Init();
  TimeHandler();
  if (Application && Application->Terminated()) {
    Finish();
    return;
  }
  SetInterval(kFormAnimationStepMs);
  SetEnabled(true);
}

void TacHideTimer::Finish() {
  while (Form) {
    TimeHandler();
    if (Form) CurrentClock().SleepMs(kFormAnimationStepMs);
  }
}

void TacHideTimer::Anim_Init() {
  Trans = StartBlendValue;
  p = double(StartBlendValue) / StepCount;
  if (AnimType == atAero) {
    dx = -double(SrcBmp->Width()) / (8.0 * StepCount);
    dy = -double(SrcBmp->Height()) / (8.0 * StepCount);
    l = t = 0;
    r = SrcBmp->Width();
    b = SrcBmp->Height();
  }
}

void TacHideTimer::Anim_DoNext() {
  Trans = std::max(0.0, Trans - p);
  const int alpha = int(std::lround(Trans));
  if (AnimType == atAero && l >= 0 && t >= 0) {
    ZoomFrame(
        *SrcBmp, *DstBmp,
        RECT{int(std::lround(l)), int(std::lround(t)), int(std::lround(r)), int(std::lround(b))});
  } else {
    *DstBmp = *SrcBmp;
  }
  ShowLayered(Form, *DstBmp, alpha);
}

void TacHideTimer::Anim_GoToNext() {
  if (AnimType != atAero) return;
  l -= dx;
  t -= dy;
  r += dx;
  b += dy;
}

void TacHideTimer::TimeHandler() {
  if (!Form) return;
  if (i > StepCount) {
    FreeSnapshot();
    return;
  }
  Anim_DoNext();
  Anim_GoToNext();
  ++i;
}

}  // namespace

bool HideAnimationRunning() {
  return gHideTimer && gHideTimer->Animating();
}

void StartHideAnimation(HWND SnapshotWindow, std::unique_ptr<Bitmap> Picture, int Time,
                        TacAnimType AnimType, int StartAlpha) {
  TacHideTimer& timer = HideTimer();
  timer.FreeSnapshot();
  const int steps = std::max(0, Time) / kFormAnimationStepMs;
  if (steps == 0 || !Picture || Picture->Empty() || !IsWindow(SnapshotWindow)) {
    if (SnapshotWindow && IsWindow(SnapshotWindow)) DestroyWindow(SnapshotWindow);
    return;
  }
  timer.Start(SnapshotWindow, std::move(Picture), steps, AnimType, StartAlpha);
}

void AnimateFormHide(TacFormAnimationHost& Provider) {
  if (!Provider.CanAnimate()) return;
  HWND form = Provider.FormWindow();
  const SIZE size = Provider.PictureSize();
  if (!form || size.cx <= 0 || size.cy <= 0) return;
  HideAllGlows();
  AnimationFlag running;
  if (!Provider.InHidingState()) Provider.RebuildPicture();
  HWND border = Provider.BorderWindow();
  POINT offset = border ? Provider.BorderOffset() : POINT{0, 0};
  HWND snapshot = Provider.TakeSnapshotWindow();
  auto picture = MakeBitmap32(size.cx, size.cy);
  Provider.PaintFormPicture(*picture);
  if (!border) SetRectAlpha(picture.get(), RECT{0, 0, size.cx, size.cy}, 255, false);
  if (!snapshot) {
    RECT formRect{};
    GetWindowRect(form, &formRect);
    snapshot = NewAnimationWindow(RECT{formRect.left - offset.x, formRect.top - offset.y,
                                       formRect.left - offset.x + size.cx,
                                       formRect.top - offset.y + size.cy});
  }
  int time = 0;
  TacAnimType mode = atAero;
  if (TsSkinManager* manager = DefaultManager()) {
    time = manager->AnimEffects()->FormHide.Time;
    mode = manager->AnimEffects()->FormHide.Mode;
  }
  StartHideAnimation(snapshot, std::move(picture), time, mode, 255);
  Provider.FreeBorderWindow();
}

// ---------------------------------------------------------------------------------------------

void InstallSkinEffects() {
  TacEffectLinks& links = EffectLinks();
  links.OnFadeAllowed = &FadeAllowedImpl;
  links.OnFadeOrRepaint = &FadeOrRepaintImpl;
  links.OnStopFade = [](TsFadeTimer*& Timer, TsCommonData&) { StopFadeNow(Timer); };
  links.OnFadeStep = [](TsFadeTimer* Timer) {
    if (Timer) Timer->Change();
  };
  InstallGlowLinks();
}
