// The "ScrollBar" class: a scroll bar as a window of its own (SB_CTL), horizontal, vertical or a
// size box. It tells its parent WM_HSCROLL / WM_VSCROLL with its own handle in lParam.

#include <algorithm>

#include "platform/base/Colors.h"
#include "platform/controls/ControlSupport.h"
#include "platform/windows/Metrics.h"

namespace win::controls {

namespace {

constexpr UINT kRepeatDelayMs = 400;
constexpr UINT kRepeatMs = 50;
constexpr UINT_PTR kRepeatTimer = 1;
constexpr int kMinThumb = 8;

struct ScrollBarCtlState {
  HWND hwnd = nullptr;
  int min = 0;
  int max = 100;
  UINT page = 0;
  int pos = 0;
  int trackPos = 0;
  UINT arrowsDisabled = ESB_ENABLE_BOTH;
  // Tracking.
  int trackCode = -1;
  int grab = 0;
  POINT cursor;

  void OnNcDestroy() {}
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);

  bool Vertical() const { return (StyleOf(hwnd) & SBS_VERT) != 0; }
  bool SizeBox() const { return (StyleOf(hwnd) & (SBS_SIZEBOX | SBS_SIZEGRIP)) != 0; }
  void Clamp() {
    int64_t span = int64_t(max) - min + 1;
    if (span < 0) span = 0;
    if (int64_t(page) > span) page = UINT(span);
    int64_t top = int64_t(max) - std::max<int64_t>(int64_t(page) - 1, 0);
    pos = int(std::clamp<int64_t>(pos, min, std::max<int64_t>(top, min)));
  }
  struct Layout {
    int length = 0;
    int arrow = 0;
    int thumbTop = 0;
    int thumbBottom = 0;
  };
  Layout Measure() const;
  RECT Part(int from, int to) const {
    RECT r;
    GetClientRect(hwnd, &r);
    if (Vertical()) {
      r.top = from;
      r.bottom = to;
    } else {
      r.left = from;
      r.right = to;
    }
    return r;
  }
  int Along(POINT client) const { return Vertical() ? client.y : client.x; }
  void Send(int code, int position) {
    if (HWND parent = GetParent(hwnd))
      SendMessageW(parent, Vertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, position),
                   LPARAM(hwnd));
  }
  bool OverPressedPart(const Layout& l) const {
    int a = Along(cursor);
    switch (trackCode) {
      case SB_LINEUP: return a < l.arrow;
      case SB_LINEDOWN: return a >= l.length - l.arrow;
      case SB_PAGEUP: return a >= l.arrow && a < l.thumbTop;
      case SB_PAGEDOWN: return a >= l.thumbBottom && a < l.length - l.arrow;
      default: return false;
    }
  }
  void Paint(HDC dc);
  void SetInfo(const SCROLLINFO& si, bool redraw) {
    if (si.fMask & SIF_RANGE) {
      min = si.nMin;
      max = si.nMax;
    }
    if (si.fMask & SIF_PAGE) page = si.nPage;
    if (si.fMask & SIF_POS) pos = si.nPos;
    Clamp();
    if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
  }
};

ScrollBarCtlState::Layout ScrollBarCtlState::Measure() const {
  RECT r;
  GetClientRect(hwnd, &r);
  Layout l;
  l.length = Vertical() ? r.Height() : r.Width();
  int breadth = Vertical() ? r.Width() : r.Height();
  l.arrow = std::min(breadth, l.length / 2);
  int track = l.length - 2 * l.arrow;
  int64_t span = int64_t(max) - min + 1;
  bool needed = max > min && int64_t(page) < span;
  if (!needed || track <= 0 || !IsWindowEnabled(hwnd) || arrowsDisabled == ESB_DISABLE_BOTH)
    return l;
  int thumb = page ? std::max(kMinThumb, MulDiv(track, int(page), int(std::min<int64_t>(span, INT32_MAX))))
                   : std::min(breadth, track);
  if (thumb > track) return l;
  int64_t room = span - std::max<int64_t>(page, 1);
  int offset = room > 0 ? MulDiv(track - thumb, int(std::min<int64_t>(int64_t(pos) - min, INT32_MAX)),
                                 int(std::min<int64_t>(room, INT32_MAX)))
                        : 0;
  l.thumbTop = l.arrow + std::clamp(offset, 0, track - thumb);
  l.thumbBottom = l.thumbTop + thumb;
  return l;
}

void DrawArrow(HDC dc, RECT r, int direction, bool enabled) {
  // direction: 0 up, 1 down, 2 left, 3 right.
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  int size = std::max(2, std::min(r.Width(), r.Height()) / 4);
  COLORREF color = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  for (int i = 0; i < size; ++i) {
    RECT run;
    switch (direction) {
      case 0: run = RECT{cx - i, cy - size / 2 + i, cx + i + 1, cy - size / 2 + i + 1}; break;
      case 1: run = RECT{cx - i, cy + size / 2 - i, cx + i + 1, cy + size / 2 - i + 1}; break;
      case 2: run = RECT{cx - size / 2 + i, cy - i, cx - size / 2 + i + 1, cy + i + 1}; break;
      default: run = RECT{cx + size / 2 - i, cy - i, cx + size / 2 - i + 1, cy + i + 1}; break;
    }
    FillSolidRect(dc, &run, color);
  }
}

void ScrollBarCtlState::Paint(HDC dc) {
  RECT r;
  GetClientRect(hwnd, &r);
  if (SizeBox()) {
    FillSolidRect(dc, &r, GetSysColor(COLOR_BTNFACE));
    if (StyleOf(hwnd) & SBS_SIZEGRIP) DrawSizeGripRidges(dc, r);
    return;
  }
  HBRUSH track = ControlColors(hwnd, dc, WM_CTLCOLORSCROLLBAR);
  Layout l = Measure();
  RECT middle = Part(l.arrow, l.length - l.arrow);
  FillRect(dc, &middle, track);
  bool enabled = IsWindowEnabled(hwnd) != FALSE;
  bool pressed = trackCode >= 0 && GetCapture() == hwnd;
  const int arrows[2][2] = {{2, 3}, {0, 1}};
  for (int i = 0; i < 2; ++i) {
    RECT a = i == 0 ? Part(0, l.arrow) : Part(l.length - l.arrow, l.length);
    FillSolidRect(dc, &a, GetSysColor(COLOR_BTNFACE));
    bool down = pressed && trackCode == (i == 0 ? SB_LINEUP : SB_LINEDOWN) && OverPressedPart(l);
    if (down) {
      FrameRect(dc, &a, GetSysColorBrush(COLOR_BTNSHADOW));
      OffsetRect(&a, 1, 1);
    } else {
      RECT e = a;
      DrawEdge(dc, &e, EDGE_RAISED, BF_RECT);
    }
    UINT disabledBit = i == 0 ? ESB_DISABLE_LTUP : ESB_DISABLE_RTDN;
    DrawArrow(dc, a, arrows[Vertical()][i], enabled && !(arrowsDisabled & disabledBit));
  }
  if (l.thumbBottom > l.thumbTop) {
    RECT thumb = Part(l.thumbTop, l.thumbBottom);
    FillSolidRect(dc, &thumb, GetSysColor(COLOR_BTNFACE));
    DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
  }
}

LRESULT ScrollBarCtlState::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case SBM_SETSCROLLINFO: {
      auto* si = reinterpret_cast<const SCROLLINFO*>(lParam);
      if (!si) return pos;
      SetInfo(*si, wParam != 0);
      return pos;
    }
    case SBM_GETSCROLLINFO: {
      auto* si = reinterpret_cast<SCROLLINFO*>(lParam);
      if (!si) return FALSE;
      if (si->fMask & SIF_RANGE) {
        si->nMin = min;
        si->nMax = max;
      }
      if (si->fMask & SIF_PAGE) si->nPage = page;
      if (si->fMask & SIF_POS) si->nPos = pos;
      if (si->fMask & SIF_TRACKPOS) si->nTrackPos = trackPos;
      return TRUE;
    }
    case SBM_SETPOS: {
      int old = pos;
      SCROLLINFO si;
      si.fMask = SIF_POS;
      si.nPos = int(wParam);
      SetInfo(si, lParam != 0);
      return old;
    }
    case SBM_GETPOS:
      return pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      SCROLLINFO si;
      si.fMask = SIF_RANGE;
      si.nMin = int(wParam);
      si.nMax = int(lParam);
      SetInfo(si, msg == SBM_SETRANGEREDRAW);
      return pos;
    }
    case SBM_GETRANGE:
      if (wParam) *reinterpret_cast<int*>(wParam) = min;
      if (lParam) *reinterpret_cast<int*>(lParam) = max;
      return 0;
    case SBM_ENABLE_ARROWS:
      arrowsDisabled = UINT(wParam) & ESB_DISABLE_BOTH;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case SBM_GETSCROLLBARINFO: {
      auto* info = reinterpret_cast<SCROLLBARINFO*>(lParam);
      if (!info) return FALSE;
      Layout l = Measure();
      GetWindowRect(hwnd, &info->rcScrollBar);
      info->dxyLineButton = l.arrow;
      info->xyThumbTop = l.thumbTop;
      info->xyThumbBottom = l.thumbBottom;
      for (DWORD& s : info->rgstate) s = 0;
      if (!IsWindowEnabled(hwnd)) info->rgstate[0] |= STATE_SYSTEM_UNAVAILABLE;
      if (arrowsDisabled & ESB_DISABLE_LTUP) info->rgstate[1] |= STATE_SYSTEM_UNAVAILABLE;
      if (arrowsDisabled & ESB_DISABLE_RTDN) info->rgstate[5] |= STATE_SYSTEM_UNAVAILABLE;
      if (l.thumbBottom <= l.thumbTop) info->rgstate[3] |= STATE_SYSTEM_INVISIBLE;
      return TRUE;
    }
    case WM_NCHITTEST:
      if (SizeBox()) return HTBOTTOMRIGHT;
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (SizeBox()) return 0;
      Layout l = Measure();
      cursor = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      int at = Along(cursor);
      if (at < l.arrow) trackCode = SB_LINEUP;
      else if (at >= l.length - l.arrow) trackCode = SB_LINEDOWN;
      else if (l.thumbBottom <= l.thumbTop) return 0;
      else if (at < l.thumbTop) trackCode = SB_PAGEUP;
      else if (at >= l.thumbBottom) trackCode = SB_PAGEDOWN;
      else trackCode = SB_THUMBTRACK;
      if ((trackCode == SB_LINEUP && (arrowsDisabled & ESB_DISABLE_LTUP)) ||
          (trackCode == SB_LINEDOWN && (arrowsDisabled & ESB_DISABLE_RTDN))) {
        trackCode = -1;
        return 0;
      }
      SetCapture(hwnd);
      trackPos = pos;
      grab = at - l.thumbTop;
      InvalidateRect(hwnd, nullptr, FALSE);
      if (trackCode != SB_THUMBTRACK) {
        Send(trackCode, 0);
        SetTimer(hwnd, kRepeatTimer, kRepeatDelayMs, nullptr);
      }
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (trackCode < 0 || GetCapture() != hwnd) return 0;
      cursor = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (trackCode != SB_THUMBTRACK) {
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
      }
      Layout l = Measure();
      int track = l.length - 2 * l.arrow - (l.thumbBottom - l.thumbTop);
      int64_t room = int64_t(max) - min + 1 - std::max<int64_t>(page, 1);
      int offset = std::clamp(Along(cursor) - grab - l.arrow, 0, std::max(track, 0));
      int next = track > 0 ? min + MulDiv(offset, int(std::min<int64_t>(room, INT32_MAX)), track) : min;
      if (next != trackPos) {
        trackPos = next;
        Send(SB_THUMBTRACK, next);
      }
      return 0;
    }
    case WM_TIMER:
      if (wParam == kRepeatTimer && trackCode >= 0) {
        SetTimer(hwnd, kRepeatTimer, kRepeatMs, nullptr);
        if (OverPressedPart(Measure())) Send(trackCode, 0);
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: {
      if (trackCode < 0) return 0;
      int code = trackCode;
      trackCode = -1;
      KillTimer(hwnd, kRepeatTimer);
      if (msg == WM_LBUTTONUP && GetCapture() == hwnd) ReleaseCapture();
      InvalidateRect(hwnd, nullptr, FALSE);
      if (code == SB_THUMBTRACK) Send(SB_THUMBPOSITION, trackPos);
      Send(SB_ENDSCROLL, 0);
      return 0;
    }
    case WM_KEYDOWN: {
      if (SizeBox()) return 0;
      int code = -1;
      switch (wParam) {
        case VK_UP: case VK_LEFT: code = SB_LINEUP; break;
        case VK_DOWN: case VK_RIGHT: code = SB_LINEDOWN; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: return DefWindowProcW(hwnd, msg, wParam, lParam);
      }
      Send(code, 0);
      Send(SB_ENDSCROLL, 0);
      return 0;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      PaintWith(hwnd, wParam, [&](HDC dc) { Paint(dc); });
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

LRESULT ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return WithState<ScrollBarCtlState>(hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterScrollBarClass() {
  RegisterControlClass(WC_SCROLLBAR, &ScrollBarProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW);
}

}  // namespace win::controls
