// Hint windows and the application's hint display.

#include "platform/framework/Hints.h"

#include <algorithm>

#include "platform/base/Clock.h"
#include "platform/framework/Forms.h"
#include "platform/graphics/Text.h"

using namespace win;

namespace {

// Space between the hint's border and its text.
constexpr int kHintMarginX = 3;
constexpr int kHintMarginY = 2;
// The hint appears this far below the cursor's hot spot, clear of the arrow.
constexpr int kHintBelowCursor = 20;

// The application window's timers for the hint display.
constexpr UINT_PTR kHintShowTimer = 0xB1;
constexpr UINT_PTR kHintHideTimer = 0xB2;

bool IsPressOrWheel(UINT Msg) {
  switch (Msg) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
      return true;
    default:
      return false;
  }
}

}  // namespace

String GetShortHint(StringView Hint) {
  const size_t bar = Hint.find(u'|');
  return String(bar == StringView::npos ? Hint : Hint.substr(0, bar));
}

String GetLongHint(StringView Hint) {
  const size_t bar = Hint.find(u'|');
  return String(bar == StringView::npos ? Hint : Hint.substr(bar + 1));
}

// --- THintWindow ---

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  SetVisible(false);
  SetColor(clInfoBk);
  Font()->SetColor(clInfoText);
}

void THintWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // The one-pixel border is painted with the face (a frame style would be a dialog's).
  Params.Style = WS_POPUP;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  Params.WndParent = nullptr;
  Params.WindowClass.style |= CS_SAVEBITS;
}

void THintWindow::WndProc(TMessage& Message) {
  // The mouse goes through to whatever is under the hint.
  if (Message.Msg == WM_NCHITTEST) {
    Message.Result = HTTRANSPARENT;
    return;
  }
  TCustomControl::WndProc(Message);
}

RECT THintWindow::CalcHintRect(int MaxWidth, const String& AHint) {
  HDC dc = CreateCompatibleDC(nullptr);
  struct Release {
    HDC dc;
    ~Release() { DeleteDC(dc); }
  } release{dc};
  HGDIOBJ old = SelectObject(dc, Font()->Handle());
  RECT text = Rect(0, 0, std::max(MaxWidth - 2 * kHintMarginX - 2, 1), 0);
  DrawTextW(dc, AHint.c_str(), int(AHint.size()), &text,
            DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
  // The text, its margins and the one-pixel border on each side.
  return Rect(0, 0, text.Width() + 2 * kHintMarginX + 2, text.Height() + 2 * kHintMarginY + 2);
}

void THintWindow::ActivateHint(const RECT& Rect, const String& AHint) {
  SetCaption(AHint);
  SetBoundsRect(Rect);
  HWND h = Handle();
  SetWindowPos(h, HWND_TOPMOST, Rect.left, Rect.top, Rect.Width(), Rect.Height(),
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  Invalidate();
}

void THintWindow::ReleaseHandle() { DestroyHandle(); }

bool THintWindow::HintShowing() const {
  return HandleAllocated() && IsWindowVisible(TWinControl::Handle());
}

void THintWindow::Paint() {
  TCanvas* canvas = Canvas();
  RECT r = ClientRect();
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(r);
  canvas->Brush()->SetColor(clWindowFrame);
  canvas->FrameRect(r);
  r = Rect(r.left + 1 + kHintMarginX, r.top + 1 + kHintMarginY, r.right - 1 - kHintMarginX,
           r.bottom - 1 - kHintMarginY);
  canvas->Brush()->SetStyle(bsClear);
  const String text = Caption();
  canvas->TextRect(r, text, {tfLeft, tfWordBreak, tfNoPrefix});
}

// --- The application's hint display ---

void TApplication::SetShowHint(bool Value) {
  FShowHint = Value;
  if (!Value) CancelHint();
}

void TApplication::SetHintColor(TColor Value) {
  FHintColor = Value;
  if (FHintWindow) FHintWindow->SetColor(Value);
}

void TApplication::SetHintControl(TControl* Control) {
  if (Control == FHintControl) return;
  if (FHintControl) RemoveFreeNotification(FHintControl);
  FHintControl = Control;
  if (Control) FreeNotification(Control);
}

void TApplication::HideHintWindow() {
  if (FHandle) {
    KillTimer(FHandle, kHintShowTimer);
    KillTimer(FHandle, kHintHideTimer);
  }
  FHintPending = false;
  if (FHintWindow) FHintWindow->ReleaseHandle();
}

void TApplication::CancelHint() {
  // The control stays the hint control, so its hint comes back only once the mouse has been
  // on another control.
  HideHintWindow();
}

void TApplication::HintMouseMessage(TControl* Control, const TMessage& Message) {
  if (IsPressOrWheel(Message.Msg)) {
    CancelHint();
    return;
  }
  if (Control != FHintControl) {
    // Moving from one hint to the next (through other windows too) shows the next one at once,
    // after the short pause.
    const uint64_t now = CurrentClock().NowMs();
    if (FHintWindow && FHintWindow->HintShowing()) FHintLeftAt = now;
    const bool following = FHintLeftAt && now - *FHintLeftAt < uint64_t(std::max(FHintPause, 0));
    HideHintWindow();
    SetHintControl(Control);
    if (Control && Message.Msg == WM_MOUSEMOVE) {
      FHintPending = true;
      SetTimer(Handle(), kHintShowTimer, UINT(std::max(following ? FHintShortPause : FHintPause, 1)),
               nullptr);
    }
    return;
  }
  // The hint waits for the mouse to rest.
  if (FHintPending && Message.Msg == WM_MOUSEMOVE)
    SetTimer(Handle(), kHintShowTimer, UINT(std::max(FHintPause, 1)), nullptr);
}

void TApplication::ActivateHint() {
  HideHintWindow();
  TControl* control = FHintControl;
  if (!FShowHint || !control || !control->ShowHint() || !control->Showing()) return;
  // Nothing is told about a window that waits for another (a modal form is up).
  if (TCustomForm* form = control->GetParentForm();
      form && form->HandleAllocated() && !IsWindowEnabled(form->Handle()))
    return;
  const String text = GetShortHint(control->Hint());
  if (text.empty()) return;
  if (!FHintWindow) {
    FHintWindow.reset(NewComponent<THintWindow>(nullptr));
    FHintWindow->SetColor(FHintColor);
  }
  POINT cursor;
  GetCursorPos(&cursor);
  const RECT area = Screen ? Screen->WorkAreaRect() : Rect(0, 0, 1 << 16, 1 << 16);
  RECT r = FHintWindow->CalcHintRect(area.Width(), text);
  int x = cursor.x, y = cursor.y + kHintBelowCursor;
  // Inside the work area: pushed left at the right edge, above the cursor at the bottom.
  if (x + r.Width() > area.right) x = area.right - r.Width();
  if (y + r.Height() > area.bottom) y = cursor.y - r.Height() - 2;
  x = std::max(x, int(area.left));
  y = std::max(y, int(area.top));
  FHintWindow->ActivateHint(Bounds(x, y, r.Width(), r.Height()), text);
  if (FHintHidePause > 0) SetTimer(Handle(), kHintHideTimer, UINT(FHintHidePause), nullptr);
}

bool TApplication::HintTimer(UINT_PTR Id) {
  if (Id == kHintShowTimer) {
    KillTimer(FHandle, kHintShowTimer);
    FHintPending = false;
    FHintLeftAt.reset();
    ActivateHint();
    return true;
  }
  if (Id == kHintHideTimer) {
    HideHintWindow();
    return true;
  }
  return false;
}
