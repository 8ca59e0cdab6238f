#include "platform/framework/Hints.h"

#include <algorithm>

#include "platform/base/Clock.h"
#include "platform/controls/ToolTips.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Timers.h"
#include "platform/graphics/Text.h"
#include "platform/windows/Metrics.h"

using namespace win;

namespace {

constexpr unsigned kWatchMs = 100;
constexpr int kBelowCursor = 20;

// Whether the cursor is over the control now: inside its bounds, over its window (or, for a
// windowless control, its parent's) and not a window above it.
bool CursorOver(TControl* Control) {
  POINT p;
  if (!GetCursorPos(&p) || !Control->Showing()) return false;
  const POINT origin = Control->ClientOrigin();
  RECT r = Bounds(origin.x, origin.y, Control->Width(), Control->Height());
  if (auto* win = dynamic_cast<TWinControl*>(Control)) {
    if (!win->HandleAllocated()) return false;
    RECT w;
    GetWindowRect(win->Handle(), &w);
    r = w;
  }
  if (!PtInRect(&r, p)) return false;
  TWinControl* holder = dynamic_cast<TWinControl*>(Control);
  if (!holder) holder = Control->Parent();
  if (!holder || !holder->HandleAllocated()) return false;
  HWND under = WindowFromPoint(p);
  return under && (under == holder->Handle() || IsChild(holder->Handle(), under));
}

// What shows the hints: the control the mouse is on, the timers and the window.
class THintManager : public TComponent {
 public:
  explicit THintManager(TComponent* AOwner) : TComponent(AOwner) {
    FShowTimer = NewComponent<TTimer>(this);
    FShowTimer->SetEnabled(false);
    FShowTimer->OnTimer = [this](TObject*) { ShowNow(); };
    FWatchTimer = NewComponent<TTimer>(this);
    FWatchTimer->SetEnabled(false);
    FWatchTimer->SetInterval(kWatchMs);
    FWatchTimer->OnTimer = [this](TObject*) { Watch(); };
  }
  ~THintManager() override {
    if (Current() == this) Current() = nullptr;
  }
  String ClassName() const override { return u"THintManager"; }

  static THintManager*& Current() {
    static THintManager* current = nullptr;
    return current;
  }
  static THintManager* Get() {
    if (!Application) return nullptr;
    if (!Current()) Current() = NewComponent<THintManager>(Application);
    return Current();
  }

  THintWindow* Window() {
    if (!FWindow) FWindow = NewComponent<THintWindow>(this);
    return FWindow;
  }

  void MouseMessage(TControl* Control, UINT Msg) {
    if (Control == FWindow) return;
    if (Msg == WM_MOUSEMOVE) {
      if (Control == FControl) return;
      const bool showing = FWindow && FWindow->Active();
      Hide();
      SetControl(Control);
      FSuppressed = false;
      Start(showing ? kHintShortPauseMs : (Application ? Application->HintPause() : 500));
      return;
    }
    if (Msg == WM_MOUSELEAVE) return;
    // A press (or the wheel) hides the hint; it stays away while the mouse is on that control.
    Hide();
    FShowTimer->SetEnabled(false);
    FSuppressed = true;
  }

  void Hide() {
    if (FWindow) FWindow->ReleaseHandle();
  }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FControl) {
      FControl = nullptr;
      FShowTimer->SetEnabled(false);
      FWatchTimer->SetEnabled(false);
      Hide();
    }
    if (AComponent == FWindow) FWindow = nullptr;
  }

 private:
  void SetControl(TControl* Control) {
    if (FControl) FControl->RemoveFreeNotification(this);
    FControl = Control;
    if (FControl) FControl->FreeNotification(this);
  }
  void Start(unsigned Delay) {
    FShowTimer->SetEnabled(false);
    if (!FControl) {
      FWatchTimer->SetEnabled(false);
      return;
    }
    FShowTimer->SetInterval(std::max(1u, Delay));
    FShowTimer->SetEnabled(true);
    FWatchTimer->SetEnabled(true);
  }
  String HintOf(TControl* Control) const {
    if (!Control->ShowHint()) return String();
    return GetShortHint(Control->Hint());
  }
  void ShowNow() {
    FShowTimer->SetEnabled(false);
    if (!FControl || FSuppressed || !Application || !Application->ShowHint()) return;
    if (!CursorOver(FControl)) return;
    const String text = HintOf(FControl);
    if (text.empty()) return;
    THintWindow* window = Window();
    RECT r = window->CalcHintRect(kHintMaxWidth, text);
    POINT at;
    GetCursorPos(&at);
    at.y += kBelowCursor;
    MONITORINFO mi;
    GetMonitorInfoW(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &mi);
    const RECT work = mi.rcWork;
    OffsetRect(&r, at.x, at.y);
    if (r.right > work.right) OffsetRect(&r, work.right - r.right, 0);
    if (r.left < work.left) OffsetRect(&r, work.left - r.left, 0);
    if (r.bottom > work.bottom) OffsetRect(&r, 0, -(r.Height() + kBelowCursor + 4));
    window->ActivateHint(r, text);
    FShownAt = CurrentClock().NowMs();
    FWatchTimer->SetEnabled(true);
  }
  void Watch() {
    const bool shown = FWindow && FWindow->Active();
    if (!FControl || !CursorOver(FControl)) {
      Hide();
      SetControl(nullptr);
      FShowTimer->SetEnabled(false);
      FWatchTimer->SetEnabled(false);
      return;
    }
    if (shown && CurrentClock().NowMs() - FShownAt >= uint64_t(kHintHidePauseMs)) {
      Hide();
      FSuppressed = true;
    }
    if (!shown && !FShowTimer->Enabled()) FWatchTimer->SetEnabled(false);
  }

  TControl* FControl = nullptr;
  THintWindow* FWindow = nullptr;
  TTimer* FShowTimer = nullptr;
  TTimer* FWatchTimer = nullptr;
  bool FSuppressed = false;
  uint64_t FShownAt = 0;
};

}  // namespace

// --- THintWindow ---

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  SetVisible(false);
  SetColor(clInfoBk);
  Font()->SetColor(clInfoText);
}

THintWindow::~THintWindow() = default;

void THintWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style = WS_POPUP;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  Params.WndParent = nullptr;
}

RECT THintWindow::CalcHintRect(int MaxWidth, const String& Hint) {
  const SIZE size = MeasureTip(Font()->Handle(), Hint, MaxWidth, DT_NOPREFIX);
  // One line when it fits, wrapped at MaxWidth when it does not.
  return RECT{0, 0, size.cx, size.cy};
}

void THintWindow::ActivateHint(const RECT& Rect, const String& Hint) {
  SetCaption(Hint);
  SetBoundsRect(Rect);
  HWND h = Handle();
  SetWindowPos(h, HWND_TOPMOST, Rect.left, Rect.top, Rect.Width(), Rect.Height(),
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  Invalidate();
}

void THintWindow::ReleaseHandle() {
  if (HandleAllocated() && IsWindowVisible(Handle())) ShowWindow(Handle(), SW_HIDE);
}

bool THintWindow::Active() const { return HandleAllocated() && IsWindowVisible(Handle()); }

void THintWindow::Paint() {
  const RECT r = ClientRect();
  HDC dc = Canvas()->Handle();
  // A hint too long for one line was measured wrapped, and is drawn so.
  const bool wraps = MeasureTip(Font()->Handle(), Caption(), 0, DT_NOPREFIX).cx > r.Width();
  const UINT format = DT_NOPREFIX | (wraps ? UINT(DT_WORDBREAK) : 0u);
  PaintTip(dc, r, Font()->Handle(), Caption(), ColorToRGB(Color()), ColorToRGB(Font()->Color()), format);
}

void THintWindow::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCHITTEST:
      Message.Result = HTTRANSPARENT;
      return;
    case WM_MOUSEACTIVATE:
      Message.Result = MA_NOACTIVATE;
      return;
    default:
      break;
  }
  TCustomControl::WndProc(Message);
}

// --- Functions ---

String GetShortHint(const String& Hint) {
  const size_t bar = Hint.find(u'|');
  return bar == String::npos ? Hint : Hint.substr(0, bar);
}

String GetLongHint(const String& Hint) {
  const size_t bar = Hint.find(u'|');
  return bar == String::npos ? Hint : Hint.substr(bar + 1);
}

void CancelHint() {
  if (THintManager* m = THintManager::Current()) m->Hide();
}

THintWindow* ApplicationHintWindow() {
  THintManager* m = THintManager::Get();
  return m ? m->Window() : nullptr;
}

void HintMouseMessage(TControl* Control, const TMessage& Message) {
  if (!Control || !Application || Control->ComponentState().Contains(csDestroying)) return;
  const UINT msg = Message.Msg;
  const bool relevant = msg == WM_MOUSEMOVE || (msg >= WM_LBUTTONDOWN && msg <= WM_MBUTTONDBLCLK) ||
                        msg == WM_MOUSEWHEEL;
  if (!relevant) return;
  // Nothing is made for a program that shows no hints.
  if (!Application->ShowHint() && !THintManager::Current()) return;
  if (THintManager* m = THintManager::Get()) m->MouseMessage(Control, msg);
}
