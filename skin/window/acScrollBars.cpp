/*
 * Draws skinned scroll bars in place of the platform's own, in the non-client area of a subclassed
 * window, and drives them with the mouse. The free functions turn SCROLLINFO into thumb sizes and
 * places and back; TacScrollWnd::Layout combines them with the window's edges to give each bar's
 * rectangle, arrows and thumb. WM_NCCALCSIZE hides the platform bars and reserves room,
 * WM_NCHITTEST reports the bar areas, and HandleMouse with HandleTimer turn presses, drags and
 * repeats into WM_HSCROLL/WM_VSCROLL sent to the control. One hot bar and one pressed part exist
 * per process, in file globals tagged with their window, so each adapter checks the handle before
 * it uses them.
 */
#include "skin/window/acScrollBars.h"

#include <algorithm>
#include <cstdint>

#include "platform/framework/Pictures.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Drawing.h"
#include "platform/windows/Messages.h"
#include "platform/windows/Metrics.h"
#include "skin/data/sConst.h"
#include "skin/data/sSkinManager.h"
#include "skin/render/sAlphaGraph.h"
#include "skin/render/sFade.h"
#include "skin/render/sGraphUtils.h"
#include "skin/render/sSectionPaint.h"

using namespace win;

// --- Thumb geometry ---

namespace {

// The largest range whose value plus one still fits in an int, which MulDiv in acThumbLength
// needs.
constexpr uint32_t kLargestDivisibleRange = 0x7FFFFFFE;

// Subtracts as unsigned so the full int span cannot overflow: nMin -2^31 and nMax 2^31-1 give
// 0xFFFFFFFF, which the callers reject.
uint32_t RangeOf(const SCROLLINFO& Info) { return uint32_t(Info.nMax) - uint32_t(Info.nMin); }

}  // namespace

// Thumb length is in proportion to the page: range 0..99, page 10, track 200 gives MulDiv(10, 200,
// 100) = 20, raised to MinThumb. A zero page gives a thumb as long as an arrow, and a range too
// large to divide gives 0 (no thumb).
int acThumbLength(const SCROLLINFO& Info, int TrackLength, int ArrowLength, int MinThumb) {
  if (Info.nPage == 0) return ArrowLength;
  const uint32_t r = RangeOf(Info);
  if (r > kLargestDivisibleRange) return 0;
  return std::max(MulDiv(int(Info.nPage), TrackLength, int(r + 1)), MinThumb);
}

// Maps nPos onto the room left beside the thumb: range 0..99, page 10, room 180 gives 90 steps, so
// position 45 gives 45*180/90 = 90. The result is clamped to 0..room.
int acThumbOffset(const SCROLLINFO& Info, int TrackLength, int ThumbLength) {
  const uint32_t r = RangeOf(Info);
  const int room = TrackLength - ThumbLength;
  if (r > kLargestDivisibleRange || room <= 0) return 0;
  const int64_t steps = int64_t(r) - std::max<int64_t>(1, Info.nPage) + 1;
  if (steps <= 0) return 0;
  const int64_t offset = (int64_t(Info.nPos) - Info.nMin) * room / steps;
  return int(std::clamp<int64_t>(offset, 0, room));
}

// The last position a full page can start at: 99 - (10 - 1) = 90, never below nMin.
int acLargestPosition(const SCROLLINFO& Info) {
  const int64_t largest = int64_t(Info.nMax) - std::max<int64_t>(int64_t(Info.nPage) - 1, 0);
  return int(std::max<int64_t>(largest, Info.nMin));
}

// The inverse of acThumbOffset. With room 180 and positions 0..90, offset 90 gives (90*90*2 + 180)
// / 360 = 45, and offset 180 gives 90, the largest position. The arithmetic is done in 64 bits so
// offset*span cannot overflow.
int acTrackPosition(const SCROLLINFO& Info, int ThumbOffset, int TrackLength, int ThumbLength) {
  const int room = TrackLength - ThumbLength;
  const int64_t largest = acLargestPosition(Info);
  if (room <= 0) return Info.nMin;
  const int64_t offset = std::clamp(ThumbOffset, 0, room);
  // Rounded to the nearest position, so the thumb at the track end reaches the largest one.
  const int64_t span = largest - Info.nMin;
  const int64_t pos = Info.nMin + (offset * span * 2 + room) / (2 * int64_t(room));
  return int(std::clamp<int64_t>(pos, Info.nMin, largest));
}

// Arrow zones are d wide from each end; when two arrows do not fit, d is half the bar: bar 100
// with arrows 60 gives d = 50, so every offset is an arrow. A thumb that is missing or fills the
// track leaves the middle as sbpNone.
int acBarPartAt(int Offset, int BarLength, int ArrowLength, int ThumbStart, int ThumbLength) {
  if (Offset < 0 || Offset >= BarLength) return sbpNone;
  const int d = 2 * ArrowLength >= BarLength ? BarLength / 2 : ArrowLength;
  if (Offset < d) return sbpLineUp;
  if (Offset >= BarLength - d) return sbpLineDown;
  if (ThumbLength <= 0 || ThumbLength >= BarLength - 2 * ArrowLength) return sbpNone;
  if (Offset >= ThumbStart && Offset < ThumbStart + ThumbLength) return sbpThumb;
  if (Offset < ThumbStart) return sbpPageUp;
  return sbpPageDown;
}

// --- Interaction state (one hot bar, one pressed part, one dragged thumb per process) ---

namespace {

// The bar under the cursor, for the hot look; at most one in the process.
struct HotBar {
  HWND Wnd = nullptr;
  int Bar = -1;  // SB_HORZ, SB_VERT
  int Part = sbpNone;
};

// The part held down by the left button, with the drag state of a thumb; at most one in the
// process.
struct PressedPart {
  HWND Wnd = nullptr;
  int Bar = -1;
  UINT ScrollMsg = 0;
  int Part = sbpNone;
  bool Over = false;     // the cursor is over the pressed part
  int ThumbStart = 0;    // dragged thumb, from the bar's start
  int GrabOffset = 0;    // cursor inside the thumb
  int TrackPos = 0;
};

// The process-wide state is tagged with its window; every use compares Wnd with the adapter's
// handle first.
HotBar gHot;
PressedPart gPressed;

bool IsHotBar(HWND Wnd, int Bar) { return gHot.Wnd == Wnd && gHot.Bar == Bar; }

}  // namespace

void TacScrollBar::Reread() {
  if (!sw) return;
  // Asks for the range, page, position and track position; a failed read leaves an all-zero
  // SCROLLINFO, which yields no thumb.
  ScrollInfo = SCROLLINFO{};
  ScrollInfo.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
  if (!GetScrollInfo(sw->CtrlHandle, Bar(), &ScrollInfo)) {
    ScrollInfo = SCROLLINFO{};
  }
}

// --- TacScrollWnd ---

TacScrollWnd::TacScrollWnd(HWND Handle, TsCommonData* Data, TsSkinManager* Manager,
                           StringView SkinSection)
    : TacMainWnd(Handle, Data, Manager, SkinSection) {
  sBarHorz.nBarType = 0;
  sBarVert.nBarType = 1;
  // Each bar reaches its window through sw, which Reread needs for the handle.
  sBarHorz.sw = sBarVert.sw = this;
}

TacScrollWnd::~TacScrollWnd() {
  // Global state that names this window is cleared, and a capture taken for a press is released,
  // so no stale handle stays behind.
  if (gHot.Wnd == CtrlHandle) gHot = {};
  if (gPressed.Wnd == CtrlHandle) {
    if (GetCapture() == CtrlHandle) ReleaseCapture();
    gPressed = {};
  }
  if (IsWindow(CtrlHandle)) {
    KillTimer(CtrlHandle, acHotTimer);
    KillTimer(CtrlHandle, acRepeatDelayTimer);
    KillTimer(CtrlHandle, acRepeatTimer);
  }
  // Detaches before the frame change below, so the WM_NCCALCSIZE it causes reaches the control's
  // own procedure and the platform bars come back.
  Destroy();
  // The window's frame goes back to the platform's bars.
  if (IsWindow(CtrlHandle))
    SetWindowPos(CtrlHandle, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TacScrollWnd::Create(bool Repaint) {
  const DWORD style = DWORD(GetWindowLongW(CtrlHandle, GWL_STYLE));
  // The styles are read before hooking, so the bar flags and side are known by the time the frame
  // change reaches NcCalcSize.
  fLeftScrollbar = (DWORD(GetWindowLongW(CtrlHandle, GWL_EXSTYLE)) & WS_EX_LEFTSCROLLBAR) != 0;
  sBarHorz.fScrollFlags = (style & WS_HSCROLL) ? 8 : 0;
  sBarVert.fScrollFlags = (style & WS_VSCROLL) ? 8 : 0;
  sBarHorz.Reread();
  sBarVert.Reread();
  TacMainWnd::Create(false);
  if (Repaint)
    SetWindowPos(CtrlHandle, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int TacScrollWnd::BarThickness(const TacScrollBar& Bar) const {
  const int system = GetSystemMetrics(Bar.Vertical() ? SM_CXVSCROLL : SM_CYHSCROLL);
  // A negative setting counts in units of the system bar width: -1 gives the system width and -2
  // twice it; a positive setting is used in pixels.
  return Bar.nArrowWidth < 0 ? -Bar.nArrowWidth * system : Bar.nArrowWidth;
}

int TacScrollWnd::ArrowLength(const TacScrollBar& Bar) const {
  const int system = GetSystemMetrics(SM_CXHSCROLL);
  int length = Bar.nArrowLength < 0 ? -Bar.nArrowLength * system : Bar.nArrowLength;
  const TacSkinContent* skin = Skin();
  if (!skin) return length;
  const int index = Bar.Vertical() ? skin->ConstData.IndexScrollTop : skin->ConstData.IndexScrollLeft;
  const int mask = Bar.Vertical() ? skin->ConstData.MaskScrollTop : skin->ConstData.MaskScrollLeft;
  // When the arrow section's ReservedBoolean is set and its mask is valid, the arrow is lengthened
  // to the mask frame's size, never shortened.
  if (skin->IsValidSkinIndex(index) && skin->gd[size_t(index)].ReservedBoolean &&
      skin->IsValidImgIndex(mask)) {
    const TsMaskData& m = skin->ma[size_t(mask)];
    length = std::max(length, Bar.Vertical() ? MaskFrameHeight(m) : MaskFrameWidth(m));
  }
  return length;
}

TacBarLayout TacScrollWnd::Layout(const TacScrollBar& Bar) const {
  TacBarLayout l;
  l.Vertical = Bar.Vertical();
  // A hidden bar gets an empty layout, which PartAt, PaintBar and the others treat as nothing
  // there.
  if (!Bar.fScrollVisible) return l;
  RECT w{};
  GetWindowRect(CtrlHandle, &w);
  const int width = w.Width(), height = w.Height();
  const int hThick = sBarHorz.fScrollVisible ? BarThickness(sBarHorz) : 0;
  const int vThick = sBarVert.fScrollVisible ? BarThickness(sBarVert) : 0;
  if (l.Vertical) {
    l.Rect.top = cyTopEdge;
    // The vertical bar stops above the horizontal one, so the corner between them stays for the
    // size box.
    l.Rect.bottom = height - cyBottomEdge - hThick;
    if (fLeftScrollbar) {
      l.Rect.left = cxLeftEdge;
      l.Rect.right = l.Rect.left + vThick;
    } else {
      l.Rect.right = width - cxRightEdge;
      l.Rect.left = l.Rect.right - vThick;
    }
  } else {
    l.Rect.bottom = height - cyBottomEdge;
    l.Rect.top = l.Rect.bottom - hThick;
    l.Rect.left = cxLeftEdge + (fLeftScrollbar ? vThick : 0);
    l.Rect.right = width - cxRightEdge - (fLeftScrollbar ? 0 : vThick);
  }
  l.Length = std::max<int>(0, l.Vertical ? l.Rect.Height() : l.Rect.Width());
  const int arrow = ArrowLength(Bar);
  // When two arrows do not fit, they share the length equally and no thumb is laid out.
  if (2 * arrow >= l.Length) {
    l.Arrow = l.Length / 2;
    return l;
  }
  l.Arrow = arrow;
  const int track = l.Length - 2 * arrow;
  const int thumb = acThumbLength(Bar.ScrollInfo, track, arrow, Bar.nMinThumbSize);
  // A thumb that is missing or as long as the track is not drawn and cannot be pressed.
  if (thumb <= 0 || thumb >= track) return l;
  l.ThumbLength = thumb;
  l.ThumbStart = arrow + acThumbOffset(Bar.ScrollInfo, track, thumb);
  // While this bar's thumb is dragged, the dragged place replaces the place computed from the
  // position.
  if (fThumbTracking && gPressed.Wnd == CtrlHandle && gPressed.Bar == Bar.Bar())
    l.ThumbStart = gPressed.ThumbStart;
  return l;
}

bool TacScrollWnd::BarActive(const TacScrollBar& Bar) const {
  SCROLLBARINFO info;
  // The window's own bar state decides when it can be read; otherwise a bar counts as active when
  // its style bit is set.
  if (GetScrollBarInfo(CtrlHandle, Bar.Vertical() ? OBJID_VSCROLL : OBJID_HSCROLL, &info))
    return (info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE) == 0;
  const DWORD style = DWORD(GetWindowLongW(CtrlHandle, GWL_STYLE));
  return (style & (Bar.Vertical() ? WS_VSCROLL : WS_HSCROLL)) != 0;
}

RECT TacScrollWnd::SizeBoxRect() const {
  // The box exists only when both bars are visible; it lies in the corner where the vertical bar's
  // columns meet the horizontal bar's rows.
  if (!sBarHorz.fScrollVisible || !sBarVert.fScrollVisible) return RECT{};
  const RECT h = Layout(sBarHorz).Rect;
  const RECT v = Layout(sBarVert).Rect;
  return RECT{v.left, h.top, v.right, h.bottom};
}

bool TacScrollWnd::IsGripBox() const {
  const RECT box = SizeBoxRect();
  if (IsRectEmpty(&box)) return false;
  HWND parent = GetParent(CtrlHandle);
  // A window with no parent always counts as a grip box, and a window whose parent has a parent of
  // its own never does.
  if (!parent) return true;
  if (GetParent(parent)) return false;
  RECT client{};
  GetClientRect(parent, &client);
  // The box's outer corner, past the frame edge, must fall exactly on the parent's bottom corner
  // on the bar's side for the box to resize the parent.
  POINT corner{fLeftScrollbar ? box.left - cxLeftEdge : box.right + cxRightEdge,
               box.bottom + cyBottomEdge};
  RECT w{};
  GetWindowRect(CtrlHandle, &w);
  corner.x += w.left;
  corner.y += w.top;
  ScreenToClient(parent, &corner);
  return corner.y == client.bottom && corner.x == (fLeftScrollbar ? client.left : client.right);
}

POINT TacScrollWnd::ToWindow(POINT Screen) const {
  RECT w{};
  GetWindowRect(CtrlHandle, &w);
  return POINT{Screen.x - w.left, Screen.y - w.top};
}

int TacScrollWnd::PartAt(const TacScrollBar& Bar, POINT p) const {
  const TacBarLayout l = Layout(Bar);
  if (IsRectEmpty(&l.Rect)) return sbpNone;
  const int across = l.Vertical ? p.x : p.y;
  const int from = l.Vertical ? l.Rect.left : l.Rect.top;
  const int to = l.Vertical ? l.Rect.right : l.Rect.bottom;
  // Points outside the bar across its thickness hit nothing; along the bar acBarPartAt decides.
  if (across < from || across >= to) return sbpNone;
  const int along = l.Vertical ? p.y - l.Rect.top : p.x - l.Rect.left;
  return acBarPartAt(along, l.Length, l.Arrow, l.ThumbStart, l.ThumbLength);
}

void TacScrollWnd::Reread(bool Repaint) {
  sBarHorz.Reread();
  sBarVert.Reread();
  if (Repaint) PaintBars();
}

// --- Non-client size and hit testing ---

void TacScrollWnd::NcCalcSize(TMessage& Message) {
  // Without a rectangle, the previous procedure answers the message unchanged.
  RECT* rect = reinterpret_cast<RECT*>(Message.LParam);
  if (!rect) return CallPrev(Message);
  const RECT proposed = *rect;
  const DWORD style = DWORD(GetWindowLongW(CtrlHandle, GWL_STYLE));
  // The scroll styles are cleared while the previous procedure computes the client, so it reserves
  // no room for platform bars; bPreventStyleChange makes the style-change messages this causes be
  // ignored.
  bPreventStyleChange = true;
  SetWindowLongW(CtrlHandle, GWL_STYLE, LONG(style & ~DWORD(WS_HSCROLL | WS_VSCROLL)));
  CallPrev(Message);
  SetWindowLongW(CtrlHandle, GWL_STYLE, LONG(style));
  bPreventStyleChange = false;
  RECT r = *rect;
  // The differences are the frame's edges, which Layout and the frame painting use.
  cxLeftEdge = r.left - proposed.left;
  cyTopEdge = r.top - proposed.top;
  cxRightEdge = proposed.right - r.right;
  cyBottomEdge = proposed.bottom - r.bottom;
  sBarHorz.fScrollFlags = (style & WS_HSCROLL) ? 8 : 0;
  sBarVert.fScrollFlags = (style & WS_VSCROLL) ? 8 : 0;
  const int vThick = BarThickness(sBarVert);
  // A bar is only shown when the client has room for it: a 200-wide window with 2-pixel edges and
  // a 17-pixel bar gets a client right edge of 198 - 17 = 181.
  sBarVert.fScrollVisible = sBarVert.fScrollFlags != 0 && r.Width() >= vThick;
  if (sBarVert.fScrollVisible) {
    if (fLeftScrollbar)
      r.left += vThick;
    else
      r.right -= vThick;
  }
  const int hThick = BarThickness(sBarHorz);
  sBarHorz.fScrollVisible = sBarHorz.fScrollFlags != 0 && r.Height() >= hThick;
  if (sBarHorz.fScrollVisible) r.bottom -= hThick;
  *rect = r;
}

LRESULT TacScrollWnd::NcHitTest(POINT Screen) {
  const POINT p = ToWindow(Screen);
  for (TacScrollBar* bar : {&sBarHorz, &sBarVert}) {
    if (!bar->fScrollVisible) continue;
    const RECT r = Layout(*bar).Rect;
    // An inactive bar answers HTNOWHERE, so clicks on it do nothing.
    if (PtInRect(&r, p)) return BarActive(*bar) ? (bar->Vertical() ? HTVSCROLL : HTHSCROLL) : HTNOWHERE;
  }
  const RECT box = SizeBoxRect();
  // The size box resizes only when it is a grip box; otherwise the previous procedure answers.
  if (!IsRectEmpty(&box) && PtInRect(&box, p) && IsGripBox()) return HTBOTTOMRIGHT;
  return CallPrevWndProc(CtrlHandle, WM_NCHITTEST, 0, MAKELPARAM(Screen.x, Screen.y));
}

// --- Painting ---

void TacScrollWnd::PaintBar(HDC DC, TacScrollBar& Bar) {
  const TacSkinContent* skin = Skin();
  // Without the first horizontal track section the skin has no scroll bar look, and nothing is
  // drawn.
  if (!skin || !Bar.fScrollVisible) return;
  const TConstantSkinData& cd = skin->ConstData;
  if (!skin->IsValidSkinIndex(cd.IndexScrollBar1H)) return;
  const TacBarLayout l = Layout(Bar);
  const int w = l.Rect.Width(), h = l.Rect.Height();
  if (w <= 1 || h <= 1) return;
  const bool v = l.Vertical;
  TBitmap buffer(w, h);
  buffer.SetPixelFormat(pf32bit);
  Bitmap* bmp = &buffer.Pixels();
  // The control's picture lies under the bar; without one the parent's colour does.
  TCacheInfo under;
  // The control's cached picture is used under the bar when it covers the bar's rectangle;
  // otherwise the control's colour is.
  if (SkinData->FCacheBmp && SkinData->FCacheBmp->Width() >= l.Rect.right &&
      SkinData->FCacheBmp->Height() >= l.Rect.bottom)
    under = MakeCacheInfo(&SkinData->FCacheBmp->Pixels(), l.Rect.left, l.Rect.top);
  else
    under = TCacheInfo{nullptr, 0, 0, GetControlColor(*SkinData, 0, CtrlHandle), false};
  const bool mine = gPressed.Wnd == CtrlHandle && gPressed.Bar == Bar.Bar();
  // A pressed arrow or track part shows as pressed only while the cursor stays over it; a pressed
  // thumb always does.
  const int pressedPart = mine && (gPressed.Over || gPressed.Part == sbpThumb) ? gPressed.Part : sbpNone;
  const int hotPart = IsHotBar(CtrlHandle, Bar.Bar()) ? gHot.Part : sbpNone;
  auto along = [&](int from, int to) {
    return v ? RECT{0, from, w, to} : RECT{from, 0, to, h};
  };
  auto element = [&](int index, int mask, int tex, int hotTex, StringView name, RECT r, int state) {
    if (!skin->IsValidSkinIndex(index) || IsRectEmpty(&r)) return;
    PaintSectionElement(index, mask, tex, skin, bmp, POINT{r.left, r.top}, r, state, true, under,
                        name, hotTex);
  };
  auto glyph = [&](int mask, RECT r, int state) {
    if (!skin->IsValidImgIndex(mask)) return;
    const TsMaskData& m = skin->ma[size_t(mask)];
    const int gw = MaskFrameWidth(m), gh = MaskFrameHeight(m);
    DrawSkinImage(bmp, POINT{r.left + (r.Width() - gw) / 2, r.top + (r.Height() - gh) / 2}, state,
                  MakeCacheInfo(bmp), *skin, mask, 1);
  };
  const int length = l.Length;
  const bool active = BarActive(Bar);
  // The track is drawn in two halves split at the thumb's middle (or the bar's middle without a
  // thumb), each with its own section.
  const int mid = l.ThumbLength > 0 ? l.ThumbStart + l.ThumbLength / 2 : length / 2;
  element(v ? cd.IndexScrollBar1V : cd.IndexScrollBar1H, v ? cd.MaskScrollBar1V : cd.MaskScrollBar1H,
          v ? cd.BGScrollBar1V : cd.BGScrollBar1H, v ? cd.BGHotScrollBar1V : cd.BGHotScrollBar1H,
          v ? u"SCROLLBAR1V" : u"SCROLLBAR1H", along(0, mid), pressedPart == sbpPageUp ? 2 : 0);
  element(v ? cd.IndexScrollBar2V : cd.IndexScrollBar2H, v ? cd.MaskScrollBar2V : cd.MaskScrollBar2H,
          v ? cd.BGScrollBar2V : cd.BGScrollBar2H, v ? cd.BGHotScrollBar2V : cd.BGHotScrollBar2H,
          v ? u"SCROLLBAR2V" : u"SCROLLBAR2H", along(mid, length), pressedPart == sbpPageDown ? 2 : 0);
  // States are 0 normal, 1 hot, 2 pressed; pressed wins over hot.
  auto arrowState = [&](int part) { return pressedPart == part ? 2 : hotPart == part ? 1 : 0; };
  const RECT first = along(0, l.Arrow), last = along(length - l.Arrow, length);
  element(v ? cd.IndexScrollTop : cd.IndexScrollLeft, v ? cd.MaskScrollTop : cd.MaskScrollLeft,
          v ? cd.IndexBGScrollTop : cd.IndexBGScrollLeft,
          v ? cd.IndexBGHotScrollTop : cd.IndexBGHotScrollLeft, v ? u"SCROLLBTNTOP" : u"SCROLLBTNLEFT",
          first, arrowState(sbpLineUp));
  glyph(v ? cd.MaskArrowTop : cd.MaskArrowLeft, first, arrowState(sbpLineUp));
  element(v ? cd.IndexScrollBottom : cd.IndexScrollRight, v ? cd.MaskScrollBottom : cd.MaskScrollRight,
          v ? cd.IndexBGScrollBottom : cd.IndexBGScrollRight,
          v ? cd.IndexBGHotScrollBottom : cd.IndexBGHotScrollRight,
          v ? u"SCROLLBTNBOTTOM" : u"SCROLLBTNRIGHT", last, arrowState(sbpLineDown));
  glyph(v ? cd.MaskArrowBottom : cd.MaskArrowRight, last, arrowState(sbpLineDown));
  // An inactive bar shows no thumb.
  if (active && l.ThumbLength > 0) {
    const RECT thumb = along(l.ThumbStart, l.ThumbStart + l.ThumbLength);
    const int state = pressedPart == sbpThumb ? 2 : hotPart == sbpThumb ? 1 : 0;
    element(v ? cd.IndexSliderVert : cd.IndexSliderHorz, v ? cd.MaskSliderVert : cd.MaskSliderHorz,
            v ? cd.ScrollSliderBGVert : cd.ScrollSliderBGHorz,
            v ? cd.ScrollSliderBGHotVert : cd.ScrollSliderBGHotHorz,
            v ? u"SCROLLSLIDERV" : u"SCROLLSLIDERH", thumb, state);
    glyph(v ? cd.MaskSliderGlyphVert : cd.MaskSliderGlyphHorz, thumb, state);
  }
  if (!active) {
    // An unavailable bar keeps 40 % of its look over what lies under it.
    if (under.Ready)
      BlendOverKey(bmp, 0, 0, clFuchsia, 0.4, RECT{under.X, under.Y, under.X + w - 1, under.Y + h - 1},
                   under.Bmp);
    else
      BlendRectWithColor(bmp, RECT{0, 0, w - 1, h - 1}, 60, under.FillColor);
  }
  // The bar is composed off screen and copied in one step, so it does not flicker.
  BitBlt(DC, l.Rect.left, l.Rect.top, w, h, buffer.Canvas()->Handle(), 0, 0, SRCCOPY);
}

void TacScrollWnd::PaintBars(HDC DC) {
  // Nothing is drawn while DontRepaint is set, while the window is hidden, or during a bulk
  // update.
  if (DontRepaint || !IsWindowVisible(CtrlHandle) || (SkinData && SkinData->FUpdating)) return;
  if (!Skinned()) return;
  if (SkinData->BGChanged) PrepareCache();
  const bool own = DC == nullptr;
  if (own) DC = GetWindowDC(CtrlHandle);
  if (!DC) return;
  PaintBar(DC, sBarHorz);
  PaintBar(DC, sBarVert);
  const RECT box = SizeBoxRect();
  if (!IsRectEmpty(&box)) {
    TBitmap buffer(box.Width(), box.Height());
    buffer.SetPixelFormat(pf32bit);
    Bitmap* bmp = &buffer.Pixels();
    Bitmap* cache = SkinData->FCacheBmp ? &SkinData->FCacheBmp->Pixels() : nullptr;
    // The size box shows the control's picture under it when the cache covers it, else the
    // control's colour.
    if (cache && cache->Width() >= box.right && cache->Height() >= box.bottom) {
      for (int y = 0; y < box.Height(); ++y)
        std::copy_n(cache->Row32(box.top + y) + box.left, box.Width(), bmp->Row32(y));
    } else {
      FillRect32(bmp, RECT{0, 0, box.Width(), box.Height()}, GetControlColor(*SkinData, 0, CtrlHandle));
    }
    const TacSkinContent* skin = Skin();
    const int grip = skin ? skin->GetMaskIndex(u"GLOBALINFO", u"GRIPIMAGE") : -1;
    // The grip image sits in the bottom-right corner and only on a box that resizes its parent.
    if (IsGripBox() && skin && skin->IsValidImgIndex(grip)) {
      const TsMaskData& m = skin->ma[size_t(grip)];
      DrawSkinImage(bmp, POINT{box.Width() - MaskFrameWidth(m), box.Height() - MaskFrameHeight(m)}, 0,
                    MakeCacheInfo(bmp), *skin, grip, 1);
    }
    BitBlt(DC, box.left, box.top, box.Width(), box.Height(), buffer.Canvas()->Handle(), 0, 0, SRCCOPY);
  }
  if (own) ReleaseDC(CtrlHandle, DC);
}

// --- Scrolling ---

void TacScrollWnd::SendScroll(TacScrollBar& Bar, int Code, int Position) {
  const UINT msg = Bar.Vertical() ? WM_VSCROLL : WM_HSCROLL;
  const LPARAM cmd = MAKELPARAM(Code, msg);
  // The control is asked first; an answer of 1 means it takes the full position in lParam, which
  // avoids the 16-bit limit of wParam.
  const LRESULT answer = SendMessageW(CtrlHandle, SM_ALPHACMD, MakeAlphaCmd(CMD_BEFORE_SCROLL), cmd);
  LPARAM scrollLParam = 0;
  if (answer == 1) {
    scrollLParam = Position;
  } else if (Code == SB_THUMBTRACK) {
    SCROLLINFO si;
    si.fMask = SIF_POS;
    si.nPos = Position;
    // Otherwise a thumb drag also writes the position into the window's own bar, so the control
    // reads it from there.
    SetScrollInfo(CtrlHandle, Bar.Bar(), &si, FALSE);
  }
  // wParam holds only 16 bits of position, hence the clamp to 0..0xFFFF.
  SendMessageW(CtrlHandle, msg, MAKEWPARAM(Code, std::clamp(Position, 0, 0xFFFF)), scrollLParam);
  SendMessageW(CtrlHandle, SM_ALPHACMD, MakeAlphaCmd(CMD_AFTER_SCROLL), cmd);
}

void TacScrollWnd::StopHot() {
  // Clears the hot look only when this window holds it, and repaints to show that.
  KillTimer(CtrlHandle, acHotTimer);
  if (gHot.Wnd == CtrlHandle) {
    gHot = {};
    PaintBars();
  }
}

bool TacScrollWnd::HandleMouse(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCMOUSEMOVE: {
      if (Message.WParam != HTHSCROLL && Message.WParam != HTVSCROLL) {
        // Leaving the bars removes the hot look, unless a thumb drag is in progress.
        if (gHot.Wnd == CtrlHandle && !fThumbTracking) StopHot();
        return false;
      }
      TacScrollBar& bar = Message.WParam == HTVSCROLL ? sBarVert : sBarHorz;
      const POINT p = ToWindow(POINT{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
      const int part = PartAt(bar, p);
      const bool changed = !IsHotBar(CtrlHandle, bar.Bar());
      if (changed || gHot.Part != part) {
        gHot = HotBar{CtrlHandle, bar.Bar(), part};
        // The timer starts when a bar first becomes hot; HandleTimer ends the hot look once the
        // cursor leaves, since no non-client leave message is handled here.
        if (changed) SetTimer(CtrlHandle, acHotTimer, 20, nullptr);
        PaintBars();
      }
      Message.Result = 0;
      return true;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: {
      if (Message.WParam != HTHSCROLL && Message.WParam != HTVSCROLL) return false;
      TacScrollBar& bar = Message.WParam == HTVSCROLL ? sBarVert : sBarHorz;
      // The info is refreshed first so the hit part matches the current thumb place.
      bar.Reread();
      const POINT p = ToWindow(POINT{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
      const int part = PartAt(bar, p);
      if (part == sbpNone) return false;
      gPressed = PressedPart{CtrlHandle, bar.Bar(), bar.Vertical() ? UINT(WM_VSCROLL) : UINT(WM_HSCROLL),
                             part, true};
      if (part == sbpThumb) {
        // A press on the thumb of an inactive bar is swallowed and nothing is pressed.
        if (!BarActive(bar)) {
          gPressed = {};
          Message.Result = 0;
          return true;
        }
        const TacBarLayout l = Layout(bar);
        gPressed.ThumbStart = l.ThumbStart;
        // GrabOffset keeps the cursor's place inside the thumb, so dragging does not make the
        // thumb jump under the cursor.
        gPressed.GrabOffset = (l.Vertical ? p.y - l.Rect.top : p.x - l.Rect.left) - l.ThumbStart;
        gPressed.TrackPos = bar.ScrollInfo.nPos;
        fThumbTracking = true;
        // Capture keeps the mouse messages coming when the cursor leaves the bar during the drag.
        SetCapture(CtrlHandle);
        PaintBars();
      } else {
        SetCapture(CtrlHandle);
        PaintBars();
        // The part value is sent as the scroll request code, and the first step happens at once;
        // repeats start after the 300 ms delay timer.
        SendScroll(bar, part, 0);
        Reread(true);
        SetTimer(CtrlHandle, acRepeatDelayTimer, 300, nullptr);
      }
      Message.Result = 0;
      return true;
    }
    case WM_MOUSEMOVE: {
      if (gPressed.Wnd != CtrlHandle) return false;
      TacScrollBar& bar = gPressed.Bar == SB_VERT ? sBarVert : sBarHorz;
      POINT screen{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
      // Captured mouse messages carry client coordinates, which are turned into window coordinates
      // the layout uses.
      ClientToScreen(CtrlHandle, &screen);
      const POINT p = ToWindow(screen);
      if (fThumbTracking) {
        fThumbTracking = false;  // the layout's own thumb place, for the track's bounds
        const TacBarLayout l = Layout(bar);
        fThumbTracking = true;
        const int track = l.Length - 2 * l.Arrow;
        const int along = (l.Vertical ? p.y - l.Rect.top : p.x - l.Rect.left) - gPressed.GrabOffset;
        // The thumb is held within the track: from the end of the first arrow to the last place
        // where it still fits before the second arrow.
        gPressed.ThumbStart = std::clamp(along, l.Arrow, l.Arrow + track - l.ThumbLength);
        const int pos = acTrackPosition(bar.ScrollInfo, gPressed.ThumbStart - l.Arrow, track, l.ThumbLength);
        PaintBars();
        // Scroll messages go out only when the position changes, not for every pixel.
        if (pos != gPressed.TrackPos) {
          gPressed.TrackPos = pos;
          bar.ScrollInfo.nTrackPos = pos;
          // DontRepaint stops nested handling from repainting or rereading while the control
          // scrolls.
          DontRepaint = true;
          SendScroll(bar, SB_THUMBTRACK, pos);
          DontRepaint = false;
          bar.Reread();
        }
      } else {
        const bool over = PartAt(bar, p) == gPressed.Part;
        if (over != gPressed.Over) {
          gPressed.Over = over;
          PaintBars();
        }
      }
      Message.Result = 0;
      return true;
    }
    case WM_LBUTTONUP: {
      if (gPressed.Wnd != CtrlHandle) return false;
      TacScrollBar& bar = gPressed.Bar == SB_VERT ? sBarVert : sBarHorz;
      // A copy is kept because the global is cleared before the final scroll messages are sent.
      const PressedPart pressed = gPressed;
      KillTimer(CtrlHandle, acRepeatDelayTimer);
      KillTimer(CtrlHandle, acRepeatTimer);
      gPressed = {};
      const bool tracking = fThumbTracking;
      fThumbTracking = false;
      if (GetCapture() == CtrlHandle) ReleaseCapture();
      // A drag ends with SB_THUMBPOSITION at the last tracked position; every press ends with
      // SB_ENDSCROLL.
      if (tracking) SendScroll(bar, SB_THUMBPOSITION, pressed.TrackPos);
      SendScroll(bar, SB_ENDSCROLL, 0);
      Reread(true);
      Message.Result = 0;
      return true;
    }
    case WM_CAPTURECHANGED:
      if (gPressed.Wnd == CtrlHandle && HWND(Message.LParam) != CtrlHandle) {
        // Somebody else took the mouse: the press ends without its release.
        KillTimer(CtrlHandle, acRepeatDelayTimer);
        KillTimer(CtrlHandle, acRepeatTimer);
        gPressed = {};
        fThumbTracking = false;
        PaintBars();
      }
      // Passed on anyway, so the previous procedure also sees the capture change.
      return false;
    default:
      return false;
  }
}

void TacScrollWnd::HandleTimer(TMessage& Message) {
  switch (Message.WParam) {
    case acHotTimer: {
      if (fThumbTracking) return;
      if (gHot.Wnd != CtrlHandle) {
        // Another window's bar became the hot one: this one loses its hot look.
        KillTimer(CtrlHandle, acHotTimer);
        PaintBars();
        return;
      }
      TacScrollBar& bar = gHot.Bar == SB_VERT ? sBarVert : sBarHorz;
      POINT cursor{};
      GetCursorPos(&cursor);
      const POINT p = ToWindow(cursor);
      const RECT r = Layout(bar).Rect;
      // The hot look ends when the cursor leaves the bar or another window covers that point.
      if (!PtInRect(&r, p) || WindowFromPoint(cursor) != CtrlHandle) {
        StopHot();
        return;
      }
      const int part = PartAt(bar, p);
      if (part != gHot.Part) {
        gHot.Part = part;
        PaintBars();
      }
      return;
    }
    case acRepeatDelayTimer:
      KillTimer(CtrlHandle, acRepeatDelayTimer);
      // After the delay the press repeats every 55 ms while it lasts.
      if (gPressed.Wnd == CtrlHandle) SetTimer(CtrlHandle, acRepeatTimer, 55, nullptr);
      return;
    case acRepeatTimer: {
      // A thumb press never repeats; the timer stops on its own.
      if (gPressed.Wnd != CtrlHandle || gPressed.Part == sbpThumb) {
        KillTimer(CtrlHandle, acRepeatTimer);
        return;
      }
      TacScrollBar& bar = gPressed.Bar == SB_VERT ? sBarVert : sBarHorz;
      POINT cursor{};
      GetCursorPos(&cursor);
      const bool over = PartAt(bar, ToWindow(cursor)) == gPressed.Part;
      if (over != gPressed.Over) {
        gPressed.Over = over;
        PaintBars();
      }
      // A held part scrolls only while the cursor is over it, as the platform bars do.
      if (over) {
        DontRepaint = true;
        SendScroll(bar, gPressed.Part, 0);
        DontRepaint = false;
      }
      Reread(true);
      return;
    }
    default:
      break;
  }
}

bool TacScrollWnd::HandleScrollSkinCommand(TMessage& Message) {
  TsSkinManager* own = Manager();
  // Skin commands carry the sending manager in LParam; the new-skin, skin-gone and repaint-all
  // work is only done for this adapter's own manager, but the command is passed on either way.
  const bool mine = reinterpret_cast<TsSkinManager*>(Message.LParam) == own;
  switch (AlphaCmdCode(Message.WParam)) {
    case CMD_SKIN_NEW:
      if (mine) {
        SkinData->UpdateIndexes();
        SkinData->BGChanged = true;
        // The frame change makes NcCalcSize run again, since the new skin can have other bar
        // sizes.
        SetWindowPos(CtrlHandle, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      CallPrev(Message);
      return true;
    case CMD_SKIN_GONE:
      if (mine) RestoreStdParams();
      CallPrev(Message);
      return true;
    case CMD_REPAINT_ALL:
      if (mine) {
        SkinData->UpdateIndexes();
        SkinData->BGChanged = true;
      }
      CallPrev(Message);
      return true;
    case CMD_SET_UPDATING:
      SkinData->FUpdating = AlphaCmdArg(Message.WParam) == 1;
      return true;
    case CMD_UPDATING_DONE:
      if (SkinData->FUpdating) {
        SkinData->FUpdating = false;
        RedrawWindow(CtrlHandle, nullptr, nullptr,
                     RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      }
      return true;
    case CMD_QUERY_PARENT_BG:
      CallPrev(Message);
      // The previous procedure answers first; only when the background is still unknown is it
      // answered from this control's picture.
      if (auto* info = reinterpret_cast<ParentBgInfo*>(Message.LParam); info && info->BgType == btUnknown) {
        if (SkinData->BGChanged) PrepareCache();
        AnswerBgQuery(*info, 0, *SkinData, CtrlHandle);
      }
      return true;
    case CMD_QUERY_IS_SKINNED:
    case CMD_SET_SECTION:
    case CMD_QUERY_BG_COLOR:
    case CMD_QUERY_APPLICATION:
    case CMD_PREPARE_CACHE:
    case CMD_QUERY_DIRTY:
      return HandleCommonSkinCommand(Message);
    default:
      return false;
  }
}

void TacScrollWnd::acWndProc(TMessage& Message) {
  // Colour requests are answered first, whether or not the message is one of those below.
  if (AnswerCtlColor(Message)) return;
  switch (Message.Msg) {
    case WM_DESTROY:
    case WM_NCDESTROY:
      DetachAfter(Message);
      return;
    case WM_UPDATEUISTATE:
      // Swallowed, so the control is not sent to redraw parts by itself.
      return;
    case SM_ALPHACMD:
      // An unskinned adapter refreshes its indexes on a new skin, so Skinned() can become true.
      if (!Skinned() && AlphaCmdCode(Message.WParam) == CMD_SKIN_NEW) SkinData->UpdateIndexes();
      if (HandleScrollSkinCommand(Message)) return;
      return CallPrev(Message);
    default:
      break;
  }
  if (!Skinned()) return CallPrev(Message);
  switch (Message.Msg) {
    case WM_NCCALCSIZE:
      return NcCalcSize(Message);
    case WM_NCHITTEST:
      Message.Result = NcHitTest(POINT{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
      return;
    case WM_NCPAINT:
      // The previous procedure draws the frame first and the skinned bars are drawn over it.
      CallPrev(Message);
      PaintBars();
      return;
    case WM_STYLECHANGED:
      // Style changes made by NcCalcSize itself are swallowed so the control does not react to the
      // passing removal of its bars.
      if (bPreventStyleChange) {
        Message.Result = 0;
        return;
      }
      if (Message.WParam == WPARAM(GWL_EXSTYLE))
        fLeftScrollbar = (DWORD(GetWindowLongW(CtrlHandle, GWL_EXSTYLE)) & WS_EX_LEFTSCROLLBAR) != 0;
      return CallPrev(Message);
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONUP:
      // Right and middle clicks on the bars are swallowed.
      if (Message.WParam == HTHSCROLL || Message.WParam == HTVSCROLL) {
        Message.Result = 0;
        return;
      }
      return CallPrev(Message);
    case WM_SYSCOMMAND:
      // This system command value is swallowed while skinned and never reaches the previous
      // procedure.
      if ((Message.WParam & 0xFFF0) == 0xF070) return;
      return CallPrev(Message);
    case WM_TIMER:
      if (Message.WParam == acHotTimer || Message.WParam == acRepeatDelayTimer ||
          Message.WParam == acRepeatTimer) {
        HandleTimer(Message);
        return;
      }
      CallPrev(Message);
      // Other timers, the control's own among them, can scroll the content, so the bars are reread
      // after them.
      if (!DontRepaint && !fThumbTracking) Reread(true);
      return;
    case WM_MOUSEWHEEL:
      CallPrev(Message);
      if (!DontRepaint) Reread(true);
      return;
    default:
      break;
  }
  if (HandleMouse(Message)) return;
  CallPrev(Message);
}

// --- Attaching to the engine's own controls ---

void AttachScrollAdapter(TsCommonData& Data, std::unique_ptr<TacMainWnd>& Adapter) {
  const HWND window = Data.OwnerWindow();
  if (Data.Skinned(true) && window) {
    // Same rule as AttachEditScrollAdapter: a new adapter for a missing, detached or foreign one,
    // the old one reset first so it detaches before the new one hooks.
    if (!Adapter || Adapter->Destroyed || Adapter->CtrlHandle != window) {
      Adapter.reset();
      Adapter = std::make_unique<TacScrollWnd>(window, &Data, Data.SkinManager(), StringView{});
      Adapter->Create(true);
    }
  } else {
    Adapter.reset();
  }
}

void RereadScrollBars(TacMainWnd* Adapter, bool Repaint) {
  // Does nothing for adapters that have no scroll bars and for detached ones.
  if (auto* sw = dynamic_cast<TacScrollWnd*>(Adapter); sw && !sw->Destroyed) sw->Reread(Repaint);
}
