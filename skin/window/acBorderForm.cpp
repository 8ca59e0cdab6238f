// The layered border window of extended borders: its picture, place, region and hole, hit
// testing and cursor, the mouse over the shadow, and the animations that use it (blend on
// moving, minimise and restore).

#include "skin/window/acBorderForm.h"

#include <algorithm>
#include <cmath>

#include "platform/framework/Forms.h"
#include "platform/graphics/Drawing.h"
#include "platform/graphics/GdiObjects.h"
#include "platform/graphics/Region.h"
#include "platform/windows/LayeredInput.h"
#include "platform/windows/Messages.h"
#include "platform/windows/Metrics.h"
#include "platform/windows/Windows.h"
#include "skin/render/sGraphUtils.h"
#include "skin/render/sSectionPaint.h"
#include "skin/window/sSkinProvider.h"

using namespace win;

namespace {

// Name of the window class shared by every border window; NewBorderWindow registers it only when
// GetClassInfoExW does not find it yet.
constexpr const char16_t* kBorderClass = u"TacBorderForm";
// Interval of both animation timers, and the divisor that turns an animation's Time into a number
// of frames in the same unit; for example, 120 / 12 gives 10 frames.
constexpr unsigned kFrameTick = 12;
// Posted to the border window: a finished animation timer is freed outside its own tick.
constexpr UINT kFreeFinishedTimers = WM_USER + 0x62;

// Finds the TacBorderForm stored in GWLP_USERDATA. Messages that arrive before the pointer is
// stored (during creation) or after the destructor clears it go to DefWindowProcW, so no message
// reaches a half-built or dying object.
LRESULT BorderWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* border = reinterpret_cast<TacBorderForm*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!border) return DefWindowProcW(hwnd, msg, wParam, lParam);
  return border->BorderProc(msg, wParam, lParam);
}

// Creates a zero-sized, ownerless popup that is layered, never activated by a click and kept off
// the task bar. UpdateExBordersPos gives it its place and size later.
HWND NewBorderWindow(TacBorderForm* owner) {
  WNDCLASSEXW info;
  if (!GetClassInfoExW(nullptr, kBorderClass, &info)) {
    WNDCLASSEXW wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ProcToken(&BorderWindowProc);
    wc.lpszClassName = kBorderClass;
    RegisterClassExW(&wc);
  }
  HWND wnd = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW, kBorderClass, u"",
                             WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  // The owner pointer is stored only when creation succeeded. On failure null is returned, and
  // every method tests AForm before using it.
  if (wnd) SetWindowLongPtrW(wnd, GWLP_USERDATA, LONG_PTR(reinterpret_cast<uintptr_t>(owner)));
  return wnd;
}

// Signed extraction, so points on monitors left of or above the primary one keep their negative
// coordinates.
POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

// Right and bottom exclusive, like the RECT convention used everywhere here.
bool InRectangle(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Falls back to the primary work area when the monitor nearest the window cannot be queried.
RECT WorkAreaOf(HWND wnd) {
  MONITORINFO mi;
  if (GetMonitorInfoW(MonitorFromWindow(wnd, MONITOR_DEFAULTTONEAREST), &mi)) return mi.rcWork;
  RECT r{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
  return r;
}

// The sizing commands of the system's size loop for each edge hit code.
WPARAM SizeCommand(int hit) {
  // The low value added to SC_SIZE follows the system's WMSZ_ edge numbering, which lets the
  // form's own size loop start at the right edge or corner.
  switch (hit) {
    case HTLEFT: return SC_SIZE | 1;
    case HTRIGHT: return SC_SIZE | 2;
    case HTTOP: return SC_SIZE | 3;
    case HTTOPLEFT: return SC_SIZE | 4;
    case HTTOPRIGHT: return SC_SIZE | 5;
    case HTBOTTOM: return SC_SIZE | 6;
    case HTBOTTOMLEFT: return SC_SIZE | 7;
    case HTBOTTOMRIGHT: return SC_SIZE | 8;
    // 0 tells BorderProc that the hit is not a sizing edge.
    default: return 0;
  }
}

}  // namespace

// --- The frame core's extended parts ---

int TacFrameCore::ExOffsetX() const {
  // Horizontal place of the form's window inside the border picture. For example,
  // FrameThickness(true) 8, a left shadow of 10 and FrameThickness(false) 4 give 14. PrintFormInto
  // uses this value as the viewport origin.
  return FrameThickness(true) + ShadowSize().left - FrameThickness(false);
}

int TacFrameCore::ExOffsetY() const {
  const int top = ShadowSize().top;
  // Worked example for the other branch: a top shadow of 10, CaptionHeight(true) 40,
  // FrameThickness(false) 4 and CaptionHeight(false) 23 give 10 + 40 - 4 - 23 = 23. A form without
  // a caption gives 10 - 4 = 6.
  if (FSysExHeight) return top + ExTitleDelta() + 4;
  const int caption = CaptionHeight(false) != 0 ? CaptionHeight(true) : 0;
  return top + caption - FrameThickness(false) - CaptionHeight(false);
}

// Draws the shadow ring into the frame's cache bitmap from the active or inactive template, chosen
// by FormActive. The centre is never filled, so the frame that was painted there stays.
void TacFrameCore::PaintExtendedBorder() {
  const TsSkinManager* m = SkinManager;
  if (!m || !CacheBmp) return;
  const Bitmap* tpl = FormActive ? m->ShdaTemplate.get() : m->ShdiTemplate.get();
  if (!tpl || tpl->Empty()) return;  // no template: the frame without its shadow ring
  // Every pixel is visited, but only those in the four margins are cleared to transparent black
  // before the template is laid over them.
  const int w = CacheBmp->Width(), h = CacheBmp->Height();
  const RECT sh = ShadowSize();
  const RECT src{0, 0, tpl->Width(), tpl->Height()};
  // The template's layer replaces what the background put in the margins.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (x < sh.left || y < sh.top || x >= w - sh.right || y >= h - sh.bottom)
        CacheBmp->Pixel32(x, y) = Bgra{};
  // The ExBorder picture gives the slice widths. The top and bottom widths are capped so they
  // cannot overlap: for example, a height of 300 and a caption of 30 give half 135, so top ≤ 165
  // and bottom ≤ 135. Edges are stretched, and the limits keep each strip to the frame plus its
  // shadow.
  if (m->SkinData.ExDrawMode == 1 && m->IsValidImgIndex(m->ConstData.ExBorder)) {
    const TsMaskData& ex = m->ma[size_t(m->ConstData.ExBorder)];
    const int half = (h - CaptionHeight(true)) / 2;
    const RECT widths{ex.WL, std::min<int>(ex.WT, half + CaptionHeight(true)), ex.WR,
                      std::min<int>(ex.WB, half)};
    const RECT limits{BorderWidth(true) + sh.left, sh.top + CaptionHeight(true),
                      BorderWidth(true) + sh.right, BorderWidth(true) + sh.bottom};
    PaintNineSlice(CacheBmp.get(), tpl, RECT{0, 0, w, h}, false, 1, RECT{1, 1, 1, 1}, limits,
                   widths, src);
    return;
  }
  // Otherwise each slice is the shadow plus ExContentOffs, but each strip is drawn only as thick
  // as the shadow. For example, offs 5 and a left shadow of 10 give a slice 15 wide that is
  // painted 10 wide.
  const int offs = m->SkinData.ExContentOffs;
  const RECT widths{offs + sh.left, offs + sh.top, offs + sh.right, offs + sh.bottom};
  PaintNineSlice(CacheBmp.get(), tpl, RECT{0, 0, w, h}, false, 1, RECT{1, 1, 1, 1}, sh, widths, src);
}

// --- TacBorderForm ---

TacBorderForm::TacBorderForm(TsSkinProvider* Owner) : sp(Owner) {
  // The frame is shared with the skin provider. Marking it extended and hooking
  // OnExtendedPictureChanged makes each repaint of a visible border window push the new picture at
  // full opacity, except while ExBorderShowing marks an update or animation in progress.
  AForm = NewBorderWindow(this);
  Frame().FExtended = true;
  Frame().OnExtendedPictureChanged = [this] {
    if (AForm && IsWindowVisible(AForm) && !ExBorderShowing) PushPicture(255);
  };
}

// Copies of FAlive held by callers further up the stack read false after this point, so they stop
// touching members once a nested call has destroyed the object.
TacBorderForm::~TacBorderForm() {
  *FAlive = false;
  KillAnimations();
  StopMoveTimer();
  StopMinTimer();
  TacFrameCore& f = Frame();
  f.FExtended = false;
  f.OnExtendedPictureChanged = nullptr;
  if (AForm && IsWindow(AForm)) {
    // The pointer is cleared before DestroyWindow, so messages sent during destruction go to
    // DefWindowProcW instead of this object.
    SetWindowLongPtrW(AForm, GWLP_USERDATA, 0);
    DestroyWindow(AForm);
  }
}

TacFrameCore& TacBorderForm::Frame() const { return sp->Frame(); }

// Null when the frame has no window or that window is already destroyed; callers test for this.
HWND TacBorderForm::OwnerHandle() const {
  const HWND wnd = Frame().Wnd;
  return wnd && IsWindow(wnd) ? wnd : nullptr;
}

RECT TacBorderForm::ShadowSize() const {
  TsSkinManager* m = sp->SkinManager();
  // Empty margins without a skin manager, so the hit tests then treat the whole window as frame.
  return m ? m->FormShadowSize : RECT{};
}

void TacBorderForm::KillAnimations() { Frame().KillAnimations(); }

// Places the border window so that the form sits at OffsetX/OffsetY inside it. For example, a form
// at (100, 50) with offsets 14 and 23 gives a border at (86, 27), sized CaptionWidth ×
// PictureHeight.
RECT TacBorderForm::TargetBounds() const {
  RECT wr{};
  GetWindowRect(OwnerHandle(), &wr);
  TacFrameCore& f = Frame();
  const int x = wr.left - OffsetX(), y = wr.top - OffsetY();
  int w = f.CaptionWidth(), h = f.PictureHeight();
  return RECT{x, y, x + w, y + h};
}

// UpdateLayeredWindow with AC_SRC_ALPHA needs premultiplied pixels, so the cache is premultiplied
// into FPushBmp, which is reused while the size stays the same. A pixel with r 200 and a 128
// becomes (200 × 128 + 127) / 255 = 100, while opaque pixels are copied unchanged. Blend, clamped
// to 0..255, is the alpha of the whole window. Position is not passed, so only the size and
// content change.
void TacBorderForm::PushPicture(int Blend) {
  TacFrameCore& f = Frame();
  if (!AForm || !f.CacheBmp || !LayeredWindowsAvailable()) return;
  const Bitmap& pic = *f.CacheBmp;
  const int w = pic.Width(), h = pic.Height();
  if (!FPushBmp || FPushBmp->Width() != w || FPushBmp->Height() != h) FPushBmp = MakeBitmap32(w, h);
  for (int y = 0; y < h; ++y) {
    const Bgra* s = pic.Row32(y);
    Bgra* d = FPushBmp->Row32(y);
    for (int x = 0; x < w; ++x) {
      const unsigned a = s[x].a;
      d[x] = a == 255 ? s[x]
                      : Bgra{uint8_t((s[x].b * a + 127) / 255), uint8_t((s[x].g * a + 127) / 255),
                             uint8_t((s[x].r * a + 127) / 255), uint8_t(a)};
    }
  }
  const HDC screen = GetDC(nullptr);
  TacBitmapDC source(FPushBmp.get(), RECT{0, 0, w, h});
  const SIZE size{w, h};
  const POINT origin{0, 0};
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, BYTE(std::clamp(Blend, 0, 255)), AC_SRC_ALPHA};
  UpdateLayeredWindow(AForm, screen, nullptr, &size, source.Handle(), &origin, 0, &blend, ULW_ALPHA);
  ReleaseDC(nullptr, screen);
}

// Builds the window region; the caller owns the returned region. When maximized, the shadow and
// the frame's thickness plus ExBorderDelta are cut away.
HRGN TacBorderForm::MakeRgn(int NewWidth, int NewHeight) const {
  TacFrameCore& f = Frame();
  const RECT sh = ShadowSize();
  HRGN rgn;
  if (f.IsZoomed()) {
    const int t = f.FrameThickness(false) + f.ExBorderDelta();
    rgn = CreateRectRgn(t + sh.left, sh.top + 4, NewWidth - t - sh.right, NewHeight - t - sh.bottom);
  } else {
    rgn = CreateRectRgn(0, 0, NewWidth, NewHeight);
  }
  // While moving with blending, during the minimise animation, behind a skin-change cover or after
  // hiding, the picture holds the whole window, so no hole is cut.
  if (f.FormState & (fsBlendMoving | fsMinimizeAnimation | fsSkinChangeCover | fsHideDone)) return rgn;
  // The hole: the form's menu line and client, where the form's own window shows.
  const int lines = std::max(f.LinesCount(), 0);
  int cw = f.ClientWidth() + (f.VScrollShown() ? GetSystemMetrics(SM_CXVSCROLL) : 0);
  int ch = f.ClientHeight() + (f.HScrollShown() ? GetSystemMetrics(SM_CYHSCROLL) : 0);
  // The hole starts above the client by the menu lines. For example, OffsetY 30 with one line of
  // height 20 gives a top of 30 - 20 - 1 = 9. The vertical and horizontal scroll bars widen and
  // heighten it.
  const int left = f.OffsetX(), top = f.OffsetY() - lines * f.MenuHeight() - (lines > 0 ? 1 : 0);
  HRGN hole = CreateRectRgn(left, top, left + cw, f.OffsetY() + ch);
  CombineRgn(rgn, rgn, hole, RGN_XOR);
  DeleteObject(hole);
  return rgn;
}

// The pass-through area is the full window rectangle minus the rectangle inside the shadow
// margins; a maximized form has none.
void TacBorderForm::SetPassThrough(int Width, int Height) {
  // The shadow lets the mouse through, to other programs' windows too.
  if (Frame().IsZoomed()) {
    SetWindowPassThroughRgn(AForm, nullptr);
    return;
  }
  const RECT sh = ShadowSize();
  HRGN ring = CreateRectRgn(0, 0, Width, Height);
  HRGN inner = CreateRectRgn(sh.left, sh.top, Width - sh.right, Height - sh.bottom);
  CombineRgn(ring, ring, inner, RGN_DIFF);
  DeleteObject(inner);
  SetWindowPassThroughRgn(AForm, ring);
}

// Moves, sizes and reshapes the border window to follow the form. ExBorderShowing is a re-entry
// guard, because SetWindowPos can send messages that call this again.
void TacBorderForm::UpdateExBordersPos(bool Redraw, int Blend) {
  TacFrameCore& f = Frame();
  const HWND form = OwnerHandle();
  if (!AForm || ExBorderShowing || !form || !f.DrawNonClientArea || f.LockCount > 0) return;
  // A hidden form with no state bit other than fsInNcActivate hides the border. PictureStale then
  // forces a full repaint when it shows again.
  if (!IsWindowVisible(form) && !(f.FormState & ~fsInNcActivate)) {
    ShowWindow(AForm, SW_HIDE);
    PictureStale = true;
    return;
  }
  ExBorderShowing = true;
  // If a nested call destroyed this object, *alive turns false, and the later members are left
  // untouched.
  const std::shared_ptr<bool> alive = FAlive;
  f.Wnd = form;
  // The picture is repainted when it is stale, when the background changed, or when its size no
  // longer matches the target, and a repaint forces the full update below.
  if (PictureStale || f.BGChanged || !f.CacheBmp || f.CacheBmp->Width() != f.CaptionWidth() ||
      f.CacheBmp->Height() != f.PictureHeight()) {
    f.PaintAll();
    PictureStale = false;
    Redraw = true;
  }
  const RECT target = TargetBounds();
  RECT now{};
  GetWindowRect(AForm, &now);
  const bool sized = now.Width() != target.Width() || now.Height() != target.Height();
  const bool topmost = GetWindowLongW(form, GWL_EXSTYLE) & WS_EX_TOPMOST;
  // Directly behind the form: inserted after it.
  const HWND after = topmost ? HWND_TOPMOST : form;
  // Inside a mouse message forwarded from the shadow, or when nothing changed, the window is only
  // moved. Size, region, pass-through area and picture are renewed otherwise.
  if (LayeredWindowsAvailable() && (Redraw || sized) && !acInMouseMsg) {
    SetWindowPos(AForm, nullptr, target.left, target.top, target.Width(), target.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    SetWindowRgn(AForm, MakeRgn(target.Width(), target.Height()), FALSE);
    SetPassThrough(target.Width(), target.Height());
    PushPicture(Blend);
  } else {
    SetWindowPos(AForm, nullptr, target.left, target.top, 0, 0,
                 SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
  }
  if (*alive) {
    // Inserted after the form, the border window lies directly behind it, or among topmost windows
    // when the form is one. It is shown here if it was hidden.
    SetWindowPos(AForm, after, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING |
                     (IsWindowVisible(AForm) ? 0u : UINT(SWP_SHOWWINDOW)));
    ExBorderShowing = false;
  }
}

// Any point outside the rectangle inside the margins counts, including one outside the window.
// Such a point also clears the hot title button. Without an active skin, when maximized, or
// without a window, the answer is false.
bool TacBorderForm::MouseAboveTheShadow(POINT ScreenPoint) {
  TsSkinManager* m = sp->SkinManager();
  if (!m || !m->Active() || Frame().IsZoomed() || !AForm) return false;
  RECT wr{};
  GetWindowRect(AForm, &wr);
  const RECT sh = ShadowSize();
  const RECT inner{wr.left + sh.left, wr.top + sh.top, wr.right - sh.right, wr.bottom - sh.bottom};
  if (InRectangle(inner, ScreenPoint)) return false;
  Frame().SetHotHT(0);
  return true;
}

// Hit test in coordinates of the border window, in this order: title buttons, sizing edges,
// caption or icon, menu band, grip. The result is -1 when nothing applies or the form is disabled.
int TacBorderForm::Ex_WMNCHitTest(POINT ScreenPoint) {
  TacFrameCore& f = Frame();
  const HWND form = OwnerHandle();
  if (!form || !IsWindowEnabled(form) || !AForm) return -1;
  RECT wr{};
  GetWindowRect(AForm, &wr);
  const POINT p{ScreenPoint.x - wr.left, ScreenPoint.y - wr.top};
  const int w = wr.Width(), h = wr.Height();
  const RECT sh = ShadowSize();
  // Title buttons, right to left.
  int hit = 0;
  if (f.VisibleClose() && InRectangle(f.ButtonClose.Rect, p)) hit = HTCLOSE;
  else if (f.VisibleMax() && InRectangle(f.ButtonMax.Rect, p)) hit = HTMAXBUTTON;
  else if ((f.VisibleMin() || f.IsIconic()) && InRectangle(f.ButtonMin.Rect, p)) hit = HTMINBUTTON;
  else if ((f.ExStyle() & WS_EX_CONTEXTHELP) && InRectangle(f.ButtonHelp.Rect, p)) hit = HTHELP;
  else
    for (size_t i = 0; i < f.TitleButtons.size(); ++i) {
      const TsTitleButton& b = *f.TitleButtons[i];
      if (b.Visible && InRectangle(b.BtnData.Rect, p)) {
        // User buttons get HTUDBTN plus their index, and UserButtonByHit maps the value back. A
        // disabled button answers -1 and never becomes hot.
        hit = b.Enabled ? HTUDBTN + int(i) : -1;
        break;
      }
    }
  if (hit != 0) {
    if (hit > 0) f.SetHotHT(hit);
    return hit;
  }
  // The sizing zone is the system frame's width at the outer edge of the wide border.
  if (!f.IsZoomed() && (f.Style() & WS_THICKFRAME)) {
    const int t = f.FrameThickness(false);
    // Sizing strips lie just inside the margins. For example, a left shadow of 10 and a thickness
    // of 4 make x 10..13 the left edge, and a point in both the left and top strips is HTTOPLEFT.
    const bool left = p.x >= sh.left && p.x < sh.left + t;
    const bool right = p.x < w - sh.right && p.x >= w - sh.right - t;
    const bool top = p.y >= sh.top && p.y < sh.top + t;
    const bool bottom = p.y < h - sh.bottom && p.y >= h - sh.bottom - t;
    const bool insideX = p.x >= sh.left && p.x < w - sh.right;
    const bool insideY = p.y >= sh.top && p.y < h - sh.bottom;
    int edge = 0;
    if (left && insideY) edge = top ? HTTOPLEFT : bottom ? HTBOTTOMLEFT : HTLEFT;
    else if (right && insideY) edge = top ? HTTOPRIGHT : bottom ? HTBOTTOMRIGHT : HTRIGHT;
    else if (top && insideX) edge = HTTOP;
    else if (bottom && insideX) edge = HTBOTTOM;
    if (edge != 0) {
      f.SetHotHT(0);
      return edge;
    }
  }
  int result = -1;
  // The caption band includes the top margin; callers rule out shadow points first through
  // MouseAboveTheShadow.
  if (p.y >= 0 && p.y <= f.CaptionHeight(true) + sh.top) {
    result = InRectangle(f.IconRect(), p) ? HTSYSMENU : HTCAPTION;
  } else if (p.y <= f.CaptionHeight(true) + sh.top + f.MenuHeight() && f.MenuHeight() > 0) {
    result = HTMENU;
  } else if (f.GripMode == gmRightBottom && (f.Style() & WS_THICKFRAME) && !f.IsZoomed()) {
    const POINT g = f.GripOrigin();
    if (p.x >= g.x && p.y >= g.y && p.x < w - sh.right && p.y < h - sh.bottom) result = HTBOTTOMRIGHT;
  }
  // HTSYSMENU and a grip hit leave the hot state as it was.
  if (result == -1 || result == HTCAPTION || result == HTMENU) f.SetHotHT(0);
  return result;
}

// Returns false for the shadow, the title buttons and nothing, which leaves the cursor to
// DefWindowProcW.
bool TacBorderForm::Ex_WMSetCursor(POINT ScreenPoint) {
  if (MouseAboveTheShadow(ScreenPoint)) return false;
  int cursor = 0;
  switch (Ex_WMNCHitTest(ScreenPoint)) {
    case HTCAPTION: case HTMENU: cursor = IDC_ARROW; break;
    case HTLEFT: case HTRIGHT: cursor = IDC_SIZEWE; break;
    case HTTOP: case HTBOTTOM: cursor = IDC_SIZENS; break;
    case HTTOPLEFT: case HTBOTTOMRIGHT: cursor = IDC_SIZENWSE; break;
    case HTTOPRIGHT: case HTBOTTOMLEFT: cursor = IDC_SIZENESW; break;
    default: return false;
  }
  SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(cursor)));
  return true;
}

LRESULT TacBorderForm::BorderProc(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TacFrameCore& f = Frame();
  const HWND form = OwnerHandle();
  const HWND self = AForm;
  switch (Msg) {
    // The layered picture is the whole content, so there is nothing to erase or paint here.
    case WM_ERASEBKGND:
    case WM_NCPAINT:
      return 0;
    case WM_SETCURSOR: {
      POINT p{};
      // WM_SETCURSOR carries no position, so the cursor position is read instead.
      GetCursorPos(&p);
      if (Ex_WMSetCursor(p)) return TRUE;
      break;
    }
    case WM_MOUSEACTIVATE:
      // A click brings the form forward, and MA_NOACTIVATE keeps the border window itself
      // inactive.
      if (form && IsWindowEnabled(form)) SetForegroundWindow(form);
      return MA_NOACTIVATE;
    case WM_WINDOWPOSCHANGED:
      KillAnimations();
      break;
    case WM_NCHITTEST: {
      const POINT p = PointOf(LParam);
      // HTTRANSPARENT makes the system pass the mouse to the windows under the shadow.
      if (MouseAboveTheShadow(p)) return HTTRANSPARENT;
      return 19;  // HTBORDER-like: every press arrives as a non-client message
    }
    case WM_NCLBUTTONDOWN: {
      const POINT p = PointOf(LParam);
      if (!form || MouseAboveTheShadow(p)) return 0;
      // Cleared so that the position updates caused by the move and size loops below are not
      // skipped.
      ExBorderShowing = false;
      const int hit = Ex_WMNCHitTest(p);
      if (hit == HTCAPTION) {
        if (f.IsZoomed() || f.IsIconic()) {
          SetForegroundWindow(form);
          return 0;
        }
        TsSkinManager* m = sp->SkinManager();
        if (m && sp->AllowBlendOnMoving() && m->AnimEffects()->BlendOnMoving.Active) {
          BeginTranslucentMove();
          return 0;
        }
        SetForegroundWindow(form);
        // Starts the system's move loop on the form at the pressed point.
        SendMessageW(form, WM_SYSCOMMAND, WPARAM(SC_MOVE) | WPARAM(HTCAPTION), LParam);
        return 0;
      }
      if (hit == HTSYSMENU) {
        f.NCLButtonDown(HTSYSMENU, p);
        return 0;
      }
      if (const WPARAM size = SizeCommand(hit); size != 0) {
        SetForegroundWindow(form);
        SendMessageW(form, WM_SYSCOMMAND, size, LParam);
        return 0;
      }
      // Buttons act only on release. The hit is remembered and the mouse captured, so the release
      // arrives here even outside the window.
      if (hit == HTMINBUTTON || hit == HTMAXBUTTON || hit == HTCLOSE || hit == HTHELP ||
          hit >= HTUDBTN) {
        FPressedHit = hit;
        f.NCLButtonDown(hit, p);
        SetCapture(self);
      }
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP: {
      if (GetCapture() == self) ReleaseCapture();
      POINT p = PointOf(LParam);
      // WM_LBUTTONUP carries client coordinates, while the hit test needs screen coordinates.
      if (Msg == WM_LBUTTONUP) ClientToScreen(self, &p);
      const int pressed = FPressedHit;
      FPressedHit = 0;
      if (!form || pressed == 0) return 0;
      const std::shared_ptr<bool> alive = FAlive;
      const int hit = Ex_WMNCHitTest(p);
      acTitleBtnPressed = false;
      f.SetHotHT(hit == pressed ? hit : 0);
      // Releasing over another place than the pressed one cancels the click.
      if (hit != pressed) return 0;
      switch (pressed) {
        // Posted, so the form acts after this handler has returned.
        case HTCLOSE: PostMessageW(form, WM_SYSCOMMAND, SC_CLOSE, 0); break;
        case HTMAXBUTTON:
          PostMessageW(form, WM_SYSCOMMAND, f.IsZoomed() ? SC_RESTORE : SC_MAXIMIZE, 0);
          break;
        case HTMINBUTTON:
          PostMessageW(form, WM_SYSCOMMAND, f.IsIconic() ? SC_RESTORE : SC_MINIMIZE, 0);
          break;
        case HTHELP: PostMessageW(form, WM_SYSCOMMAND, SC_CONTEXTHELP, 0); break;
        default:
          if (TsTitleButton* u = f.UserButtonByHit(pressed); u && u->OnMouseUp) {
            POINT c = p;
            ScreenToClient(form, &c);
            u->OnMouseUp(u, c);
          }
      }
      // A command or OnMouseUp handler can destroy this object.
      if (*alive) f.SetHotHT(0);
      return 0;
    }
    case WM_NCLBUTTONDBLCLK: {
      const POINT p = PointOf(LParam);
      if (!form || MouseAboveTheShadow(p)) return 0;
      const int hit = Ex_WMNCHitTest(p);
      if (hit == HTCAPTION) {
        // A caption double-click toggles maximise only when the maximise button is visible. A
        // double-click on the icon closes the form, and one on the edges of a sizeable form
        // stretches it.
        if (f.VisibleMax())
          SendMessageW(form, WM_SYSCOMMAND, f.IsZoomed() ? SC_RESTORE : SC_MAXIMIZE, 0);
      } else if (hit == HTSYSMENU) {
        SendMessageW(form, WM_SYSCOMMAND, SC_CLOSE, 0);
      } else if (f.BorderStyle() == bsSizeable && (hit == HTLEFT || hit == HTRIGHT)) {
        StretchHorizontally();
      } else if (f.BorderStyle() == bsSizeable && (hit == HTTOP || hit == HTBOTTOM)) {
        StretchVertically();
      }
      return 0;
    }
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP: {
      const POINT p = PointOf(LParam);
      if (!form || MouseAboveTheShadow(p)) return 0;
      const int hit = Ex_WMNCHitTest(p);
      // The system menu opens on release over the caption or icon, at the screen point.
      if (Msg == WM_NCRBUTTONUP && (hit == HTCAPTION || hit == HTSYSMENU)) f.DropSysMenu(p.x, p.y);
      return 0;
    }
    case kFreeFinishedTimers:
      // Posted by FinishRestore. The timer is freed here because it cannot be freed inside its own
      // tick.
      if (FMinTimer && FMinTimer->Finished && FMinTimer->Restoring) FMinTimer.reset();
      return 0;
    case WM_NCMOUSEMOVE:
      if (form && !MouseAboveTheShadow(PointOf(LParam))) Ex_WMNCHitTest(PointOf(LParam));
      return 0;
    case WM_NCMOUSELEAVE:
    case WM_MOUSELEAVE:
      // While a button is held pressed, its pressed look is kept.
      if (FPressedHit == 0) f.SetHotHT(0);
      break;
    default:
      if (Msg >= WM_MOUSEFIRST && Msg <= 0x209) {
        POINT p = PointOf(LParam);
        ClientToScreen(self, &p);
        // acInMouseMsg keeps a forwarded message from being forwarded again, and keeps
        // UpdateExBordersPos to a plain move meanwhile.
        if (!MouseAboveTheShadow(p) || acInMouseMsg) break;
        // The window below the shadow gets the message, as if the shadow were not there (the
        // search skips this window, which answers HTTRANSPARENT there).
        acInMouseMsg = true;
        const HWND below = WindowFromPoint(p);
        LRESULT r = 0;
        if (below && below != self) {
          POINT c = p;
          ScreenToClient(below, &c);
          // The target receives the point in its own client coordinates.
          r = SendMessageW(below, Msg, WParam, MAKELPARAM(c.x, c.y));
        }
        acInMouseMsg = false;
        return r;
      }
      break;
  }
  return DefWindowProcW(self, Msg, WParam, LParam);
}

// --- Double-click stretching ---

void TacBorderForm::StretchHorizontally() {
  TacFrameCore& f = Frame();
  const HWND form = OwnerHandle();
  RECT wr{};
  GetWindowRect(form, &wr);
  // Toggles: the first call saves left and right and spans the work area less ExBorderDelta on
  // each side. For example, a work area of 0..1920 with d 8 gives x 8 and width 1904. The second
  // call restores the saved left and width, keeping the current top and height.
  if (f.FormState & fsRestoringSnap2) {
    f.FormState &= ~fsRestoringSnap2;
    SetWindowPos(form, nullptr, FNormalBounds.left, wr.top, FNormalBounds.Width(), wr.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    FNormalBounds.left = wr.left;
    FNormalBounds.right = wr.right;
    const RECT work = WorkAreaOf(form);
    const int d = f.ExBorderDelta();
    f.FormState |= fsRestoringSnap2;
    SetWindowPos(form, nullptr, work.left + d, wr.top, work.Width() - 2 * d, wr.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  UpdateExBordersPos(true);
}

void TacBorderForm::StretchVertically() {
  TacFrameCore& f = Frame();
  const HWND form = OwnerHandle();
  RECT wr{};
  GetWindowRect(form, &wr);
  // Same toggle for height. For example, a work area of 0..1040 with a title delta of 30 and a
  // border delta of 8 gives top 30 and height 1002.
  if (f.FormState & fsRestoringSnap1) {
    f.FormState &= ~fsRestoringSnap1;
    SetWindowPos(form, nullptr, wr.left, FNormalBounds.top, wr.Width(), FNormalBounds.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    FNormalBounds.top = wr.top;
    FNormalBounds.bottom = wr.bottom;
    const RECT work = WorkAreaOf(form);
    f.FormState |= fsRestoringSnap1;
    SetWindowPos(form, nullptr, wr.left, work.top + f.ExTitleDelta(), wr.Width(),
                 work.Height() - f.ExTitleDelta() - f.ExBorderDelta(), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  UpdateExBordersPos(true);
}

// --- Blend on moving ---

int BlendOnMovingStep(int BlendValue, int Time) {
  // Per-tick drop from opaque to BlendValue. For example, BlendValue 155 and Time 120 give a way
  // of 100 over 10 frames, so a step of 10. A Time under 13 gives the whole way in one step, and
  // the step is never below 1.
  const int way = 255 - BlendValue;
  if (Time < 13) return way;
  return std::max(1, int(std::lround(double(way) / (double(Time) / kFrameTick))));
}

TacMoveTimer::TacMoveTimer(TacBorderForm* Border, int ABlendValue, int Time)
    : TacThreadedTimer(nullptr, true), BorderForm(Border), BlendValue(ABlendValue),
      BlendStep(BlendOnMovingStep(ABlendValue, Time)) {
  SetInterval(kFrameTick);
}

void TacMoveTimer::Tick() {
  // The guard prevents the tick from running again inside itself while a push sends messages.
  if (FInTick) return;
  FInTick = true;
  // The current value is pushed first, then lowered. The tick that pushes BlendValue itself
  // disables the timer.
  BorderForm->PushPicture(CurrentBlendValue);
  if (CurrentBlendValue > BlendValue) CurrentBlendValue = std::max(BlendValue, CurrentBlendValue - BlendStep);
  else SetEnabled(false);
  FInTick = false;
}

void TacBorderForm::StopMoveTimer() {
  if (!FMoveTimer) return;
  // The timer is disabled before it is freed, so no tick runs on a freed object.
  FMoveTimer->SetEnabled(false);
  FMoveTimer.reset();
}

void TacBorderForm::PrintFormInto(Bitmap& Picture) {
  TacFrameCore& f = Frame();
  TacBitmapDC dc(&Picture, RECT{0, 0, Picture.Width(), Picture.Height()});
  // The form's window where the picture has it; printing places the client inside it.
  SetViewportOrgEx(dc.Handle(), f.ExOffsetX(), f.ExOffsetY(), nullptr);
  SendMessageW(OwnerHandle(), WM_PRINT, WPARAM(dc.Handle()), PRF_CLIENT | PRF_CHILDREN | PRF_ERASEBKGND);
}

// Order matters. The flag is set before MakeRgn so the region has no hole, and the form's client
// is printed into the cache. The border goes on top at full opacity, and the form is made layered
// with alpha 0 behind it. The border's own move loop then runs modally, and the move ends when
// that loop returns.
void TacBorderForm::BeginTranslucentMove() {
  TacFrameCore& f = Frame();
  const HWND form = OwnerHandle();
  if (!form || (f.FormState & fsBlendMoving)) return;
  TsSkinManager* m = sp->SkinManager();
  // Without permission the value is 255, so the picture stays opaque.
  const int value = sp->AllowBlendOnMoving() ? m->AnimEffects()->BlendOnMoving.BlendValue : 255;
  const int time = m->AnimEffects()->BlendOnMoving.Time;
  // The layered window shows the whole window (no hole) while the form is hidden behind it.
  f.PaintAll();
  f.FormState |= fsBlendMoving;
  PrintFormInto(*f.CacheBmp);
  StopMoveTimer();
  FMoveTimer = std::make_unique<TacMoveTimer>(this, std::clamp(value, 0, 255), time);
  const RECT target = TargetBounds();
  SetWindowPos(AForm, HWND_TOP, target.left, target.top, target.Width(), target.Height(),
               SWP_NOACTIVATE);
  SetWindowRgn(AForm, MakeRgn(target.Width(), target.Height()), FALSE);
  PushPicture(255);
  SetWindowPos(form, AForm, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowLongW(form, GWL_EXSTYLE, GetWindowLongW(form, GWL_EXSTYLE) | WS_EX_LAYERED);
  SetLayeredWindowAttributes(form, 0, 0, LWA_ALPHA);
  ExBorderShowing = true;
  FMoveTimer->SetEnabled(true);
  FMoveTimer->Tick();
  const std::shared_ptr<bool> alive = FAlive;
  POINT p{};
  GetCursorPos(&p);
  SendMessageW(AForm, WM_SYSCOMMAND, WPARAM(SC_MOVE) | WPARAM(HTCAPTION), MAKELPARAM(p.x, p.y));
  // Ends the move only if the object survived the modal loop.
  if (*alive) EndTranslucentMove();
}

void TacBorderForm::EndTranslucentMove() {
  TacFrameCore& f = Frame();
  const HWND form = OwnerHandle();
  StopMoveTimer();
  if (!form || !(f.FormState & fsBlendMoving)) return;
  PushPicture(255);
  RECT br{};
  GetWindowRect(AForm, &br);
  f.FormState &= ~fsBlendMoving;
  // The inverse of TargetBounds. For example, a border at (86, 27) with offsets 14 and 23 puts the
  // form at (100, 50).
  SetWindowPos(form, nullptr, br.left + OffsetX(), br.top + OffsetY(), 0, 0,
               SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowLongW(form, GWL_EXSTYLE, GetWindowLongW(form, GWL_EXSTYLE) & ~WS_EX_LAYERED);
  ExBorderShowing = false;
  SetForegroundWindow(form);
  RedrawWindow(form, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  // Forces the picture with its hole to be repainted for the new place.
  f.BGChanged = true;
  UpdateExBordersPos(true);
}

// --- Minimise and restore ---

RECT MinimizeTarget(HWND Form) {
  // The task-bar button when it has width. Otherwise the target is an empty rectangle at the
  // bottom middle of the work area; for example, a work area of 0..1920 × 0..1040 gives the point
  // (960, 1040).
  RECT icon{};
  if (GetTaskbarButtonRect(Form, &icon) && icon.right > icon.left) return icon;
  const RECT work = WorkAreaOf(Form);
  const int x = (work.left + work.right) / 2;
  return RECT{x, work.bottom, x, work.bottom};
}

TacMinTimer::TacMinTimer(TacBorderForm* Border) : TacThreadedTimer(nullptr, true), BorderForm(Border) {
  SetInterval(kFrameTick);
}

void TacMinTimer::InitData(int Time) {
  // StepCount is at least 1. The centre moves by DeltaX/DeltaY per step, and each side moves in by
  // DeltaW/DeltaH, half the size change. For example, Time 120 gives 10 steps, and 400 wide to 0
  // wide gives DeltaW 20.
  StepCount = std::max(Time / int(kFrameTick), 1);
  AlphaFrom = CurrentAlpha = 255;
  AlphaTo = 0;
  GetWindowRect(BorderForm->AForm, &RectFrom);
  RectTo = MinimizeTarget(BorderForm->OwnerHandle());
  const double xFrom = (RectFrom.left + RectFrom.right) / 2.0, yFrom = (RectFrom.top + RectFrom.bottom) / 2.0;
  const double xTo = (RectTo.left + RectTo.right) / 2.0, yTo = (RectTo.top + RectTo.bottom) / 2.0;
  DeltaX = (xTo - xFrom) / StepCount;
  DeltaY = (yTo - yFrom) / StepCount;
  DeltaW = double(RectFrom.Width() - RectTo.Width()) / (2.0 * StepCount);
  DeltaH = double(RectFrom.Height() - RectTo.Height()) / (2.0 * StepCount);
  // Spread over StepCount - 1 steps. Because the alpha is rounded each tick, 10 steps run 227,
  // 199, …, 31, 3, 0, so the animation ends on the tenth tick.
  BlendStep = double(AlphaFrom - AlphaTo) / std::max(1, StepCount - 1);
  CurLeft = RectFrom.left;
  CurTop = RectFrom.top;
  CurRight = RectFrom.right;
  CurBottom = RectFrom.bottom;
}

void TacMinTimer::Tick() {
  if (FInTick) return;
  FInTick = true;
  TacBorderForm* b = BorderForm;
  // Restoring runs the same increments backwards.
  const double dir = Restoring ? -1.0 : 1.0;
  CurLeft += dir * (DeltaX + DeltaW);
  CurTop += dir * (DeltaY + DeltaH);
  CurRight += dir * (DeltaX - DeltaW);
  CurBottom += dir * (DeltaY - DeltaH);
  CurrentAlpha = Restoring ? std::min(AlphaFrom, int(std::lround(CurrentAlpha + BlendStep)))
                           : std::max(0, int(std::lround(CurrentAlpha - BlendStep)));
  const int w = std::max(1, int(std::lround(CurRight - CurLeft)));
  const int h = std::max(1, int(std::lround(CurBottom - CurTop)));
  const bool done = Restoring ? CurrentAlpha >= AlphaFrom : CurrentAlpha <= 0;
  // The final tick draws nothing and only finishes.
  if (!done && SavedImage) {
    // The saved picture stretched to the current size, at the current alpha.
    Bitmap frame(w, h);
    TacBitmapDC dst(&frame, RECT{0, 0, w, h});
    TacBitmapDC src(SavedImage.get(), RECT{0, 0, SavedImage->Width(), SavedImage->Height()});
    SetStretchBltMode(dst.Handle(), HALFTONE);
    StretchBlt(dst.Handle(), 0, 0, w, h, src.Handle(), 0, 0, SavedImage->Width(), SavedImage->Height(), SRCCOPY);
    for (int y = 0; y < h; ++y)
      for (Bgra* p = frame.Row32(y), *e = p + w; p != e; ++p) {
        const unsigned a = p->a;
        *p = Bgra{uint8_t((p->b * a + 127) / 255), uint8_t((p->g * a + 127) / 255), uint8_t((p->r * a + 127) / 255), p->a};
      }
    const HDC screen = GetDC(nullptr);
    const POINT at{int(std::lround(CurLeft)), int(std::lround(CurTop))};
    const SIZE size{w, h};
    const POINT origin{0, 0};
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, BYTE(CurrentAlpha), AC_SRC_ALPHA};
    // The region is dropped so the shrinking frame is not cut by the window's hole.
    SetWindowRgn(b->AForm, nullptr, FALSE);
    UpdateLayeredWindow(b->AForm, screen, &at, &size, dst.Handle(), &origin, 0, &blend, ULW_ALPHA);
    ReleaseDC(nullptr, screen);
  }
  FInTick = false;
  if (!done) return;
  SetEnabled(false);
  Finished = true;
  // Called after FInTick is cleared. FinishRestore does not free the timer, because the tick is
  // still running.
  if (Restoring) b->FinishRestore();
  else b->FinishMinimize();
}

bool TacBorderForm::MinimizeRunning() const { return FMinTimer && FMinTimer->Enabled(); }

void TacBorderForm::FinishMinimize() {
  TacFrameCore& f = Frame();
  // Minimized tells BeginRestoreAnimation to start from the task-bar end of the way.
  FMinTimer->Minimized = true;
  f.FormState &= ~fsMinimizeAnimation;
  f.SetHotHT(0, false);
  if (const HWND form = OwnerHandle())
    SetWindowLongW(form, GWL_EXSTYLE, GetWindowLongW(form, GWL_EXSTYLE) & ~WS_EX_LAYERED);
  ShowWindow(AForm, SW_HIDE);
  ExBorderShowing = false;
}

void TacBorderForm::FinishRestore() {
  TacFrameCore& f = Frame();
  f.FormState &= ~fsRestoreAnimation;
  ExBorderShowing = false;
  if (const HWND form = OwnerHandle()) {
    SetWindowLongW(form, GWL_EXSTYLE, GetWindowLongW(form, GWL_EXSTYLE) & ~WS_EX_LAYERED);
    f.BGChanged = true;
    RedrawWindow(form, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    UpdateExBordersPos(true);
  }
  // The timer is inside its own tick: it goes once the tick returned.
  PostMessageW(AForm, kFreeFinishedTimers, 0, 0);
}

void TacBorderForm::StopMinTimer() {
  if (!FMinTimer) return;
  TacFrameCore& f = Frame();
  FMinTimer->SetEnabled(false);
  FMinTimer.reset();
  // Also clears both animation states and the form's layered style, so a stopped animation leaves
  // the form normal.
  f.FormState &= ~(fsMinimizeAnimation | fsRestoreAnimation);
  ExBorderShowing = false;
  if (const HWND form = OwnerHandle())
    SetWindowLongW(form, GWL_EXSTYLE, GetWindowLongW(form, GWL_EXSTYLE) & ~WS_EX_LAYERED);
}

void TacBorderForm::BeginMinimizeAnimation() {
  TacFrameCore& f = Frame();
  const HWND form = OwnerHandle();
  // Without a skin manager, Time is 0, which gives a single step.
  if (!form || !AForm || (f.FormState & fsMinimizeAnimation)) return;
  TsSkinManager* m = sp->SkinManager();
  const int time = m ? m->AnimEffects()->Minimizing.Time : 0;
  StopMinTimer();
  // The state is set before PaintAll, so the picture is painted whole, without the hole.
  f.FormState = (f.FormState & ~fsRestoreAnimation) | fsMinimizeAnimation;
  // The whole window as it looks now: frame and client.
  f.PaintAll();
  auto image = std::make_unique<Bitmap>(*f.CacheBmp);
  PrintFormInto(*image);
  FMinTimer = std::make_unique<TacMinTimer>(this);
  FMinTimer->SavedImage = std::move(image);
  // InitData reads the border window's current rectangle, so the border must still be at its
  // place.
  FMinTimer->InitData(time);
  ExBorderShowing = true;
  FMinTimer->SetEnabled(true);
}

bool TacBorderForm::BeginRestoreAnimation() {
  TacFrameCore& f = Frame();
  // Returns false when there is no animation to reverse or it already restores.
  if (!FMinTimer || FMinTimer->Restoring || !AForm) return false;
  f.FormState = (f.FormState & ~fsMinimizeAnimation) | fsRestoreAnimation;
  TacMinTimer& t = *FMinTimer;
  t.Restoring = true;
  t.Finished = false;
  // If minimising is still running, it simply reverses from its current place and alpha.
  if (t.Minimized) {
    // From the task-bar entry back to the window's place: the way out run backwards.
    t.CurrentAlpha = t.AlphaTo;
    // The position after StepCount steps out, from which the restore steps back to RectFrom.
    t.CurLeft = t.RectFrom.left + t.StepCount * (t.DeltaX + t.DeltaW);
    t.CurTop = t.RectFrom.top + t.StepCount * (t.DeltaY + t.DeltaH);
    t.CurRight = t.RectFrom.right + t.StepCount * (t.DeltaX - t.DeltaW);
    t.CurBottom = t.RectFrom.bottom + t.StepCount * (t.DeltaY - t.DeltaH);
  }
  ExBorderShowing = true;
  ShowWindow(AForm, SW_SHOWNOACTIVATE);
  FMinTimer->SetEnabled(true);
  return true;
}
