// The window-message timer component.

#include "platform/framework/Timers.h"

#include <map>

#include "platform/framework/FormReader.h"
#include "platform/framework/Forms.h"
#include "platform/windows/Windows.h"

using namespace win;

namespace {

// One hidden message window carries the ticks of every TTimer, each under an id of its own.
struct TimerWindow {
  // The shared message window; after a reset of the window system it may no longer exist, so
  // TimerHwnd checks it with IsWindow before use.
  HWND hwnd = nullptr;
  // Maps each live timer id to its component; an id is present only between a successful SetTimer
  // and the next UpdateTimer of that component.
  std::map<UINT_PTR, TTimer*> timers;
  // Pre-incremented, so the first id is 1 and 0 stays free to mean "not ticking" in FId; ids are
  // never reused in a run.
  UINT_PTR nextId = 0;
};

// A function-local static, so the one shared window record is built on first use.
TimerWindow& Window() {
  static TimerWindow window;
  return window;
}

LRESULT TimerWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_TIMER) {
    auto& timers = Window().timers;
    // A WM_TIMER whose id was already removed (the timer was stopped after the tick was posted) is
    // dropped.
    if (auto it = timers.find(UINT_PTR(wParam)); it != timers.end()) it->second->Tick();
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The window, made again when the window system was reset (a test's new backend) since.
HWND TimerHwnd() {
  TimerWindow& w = Window();
  if (w.hwnd && IsWindow(w.hwnd)) return w.hwnd;
  WNDCLASSEXW info;
  // The class is registered only when the window system does not know it yet, so a fresh backend
  // gets it once.
  if (!GetClassInfoExW(nullptr, u"TTimerWindow", &info)) {
    WNDCLASSEXW wc;
    wc.lpfnWndProc = ProcToken(&TimerWindowProc);
    wc.lpszClassName = u"TTimerWindow";
    RegisterClassExW(&wc);
  }
  // HWND_MESSAGE makes a message-only window, which is never shown and only carries the ticks.
  w.hwnd = CreateWindowExW(0, u"TTimerWindow", u"", WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           nullptr, nullptr);
  return w.hwnd;
}

}  // namespace

// A timer made in code starts at once with the defaults (Enabled, 1000 ms); one being read waits
// for Loaded.
TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) { UpdateTimer(); }

TTimer::~TTimer() {
  // With FEnabled false, UpdateTimer only stops the ticks and does not start them again.
  FEnabled = false;
  UpdateTimer();
}

void TTimer::Loaded() {
  TComponent::Loaded();
  // Starts the timer that UpdateTimer held back while the component was being read.
  UpdateTimer();
}

void TTimer::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  UpdateTimer();
}

void TTimer::SetInterval(unsigned Value) {
  if (Value == FInterval) return;
  FInterval = Value;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent Value) {
  OnTimer = std::move(Value);
  // Reissues the timer, so assigning a handler also restarts the interval count.
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  TimerWindow& w = Window();
  // The old timer is stopped and unmapped first, so every change restarts the count from zero.
  if (FId) {
    // After a reset the old window is gone and its timers went with it; only the map entry is left
    // to remove.
    if (w.hwnd && IsWindow(w.hwnd)) KillTimer(w.hwnd, FId);
    w.timers.erase(FId);
    FId = 0;
  }
  // A timer of a form being read starts once the form is complete (Loaded).
  if (!FEnabled || FInterval == 0 || ComponentState().Contains(csLoading) ||
      ComponentState().Contains(csDestroying))
    return;
  HWND hwnd = TimerHwnd();
  if (!hwnd) return;
  FId = ++w.nextId;
  // When SetTimer fails, FId goes back to 0 and no map entry is made, so the map holds only timers
  // that tick.
  if (!SetTimer(hwnd, FId, FInterval, nullptr)) {
    FId = 0;
    return;
  }
  w.timers[FId] = this;
}

void TTimer::Tick() {
  try {
    Timer();
  } catch (...) {
    // Without an Application the exception is swallowed here.
    if (Application) Application->HandleException(this);
  }
}

void TTimer::Timer() { Fire(OnTimer, this); }

// Makes the class, its Enabled and Interval properties and its OnTimer event known to the form
// reader by name.
void RegisterTimerClasses() {
  RegisterClass<TTimer>(u"TTimer");
  RegisterProperty<TTimer>(u"Enabled", &TTimer::SetEnabled);
  RegisterProperty<TTimer>(u"Interval", &TTimer::SetInterval);
  RegisterEvent<TTimer>(u"OnTimer", &TTimer::OnTimer);
}
