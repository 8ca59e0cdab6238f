/*
 * Draws push buttons, check boxes and radio buttons of windows the program does not paint itself
 * into one cache bitmap, then copies that bitmap to the window in a single blit. Messages that
 * change a button's state or text run through the common handler with the window's own redraw
 * switched off, and a skinned repaint follows. A paint first sizes the cache, then paints the
 * parent's background under the button and the skin section for the current state, then the
 * caption and glyph, and fades the result when the control is disabled. Hover is tracked through
 * the skin manager's active control and the became-active and lost-active skin commands. Text is
 * measured on the cache's canvas, so the cache must be sized before any caption is drawn.
 */
#include "skin/window/acButtonAdapters.h"

#include <algorithm>

#include "platform/controls/Controls.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/Pictures.h"
#include "platform/framework/StdCtrls.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Text.h"
#include "platform/windows/Messages.h"
#include "skin/data/sConst.h"
#include "skin/data/sSkinManager.h"
#include "skin/render/acGlow.h"
#include "skin/render/sAlphaGraph.h"
#include "skin/render/sGraphUtils.h"
#include "skin/render/sSectionText.h"

using namespace win;

namespace {

constexpr UINT kTextChanged = 0xB012;  // the framework's text-change notification
constexpr double kDisabledKeeps = 0.4;

// A disabled control keeps 40 % of its own look over its background.
void FadeDisabled(Bitmap* cache, const TCacheInfo& Under, int Width, int Height) {
  // Both branches keep 40 % of the control's look. With a parent picture, the blend reads the
  // picture area under the control, with an inclusive right and bottom edge: X 10 and Width 75
  // give right 84. Without a picture, the pixels fade toward the parent's flat fill colour.
  if (Under.Ready && Under.Bmp)
    BlendOverKey(cache, 0, 0, clFuchsia, kDisabledKeeps,
                 RECT{Under.X, Under.Y, Under.X + Width - 1, Under.Y + Height - 1}, Under.Bmp);
  else
    FadeBitmapTowards(cache, Under.FillColor, kDisabledKeeps);
}

// The background under a control's window, read from its parent.
TCacheInfo BackgroundUnder(HWND Parent, POINT Pos) {
  // The parent reports its background in its own client coordinates.
  ParentBgInfo info;
  GetParentBg(info, Parent, false);
  TCacheInfo ci = BgInfoToCacheInfo(info);
  // Only a ready picture is shifted to the control's position, so the control's pixel (0,0) reads
  // the parent's pixel at Pos. For example, Pos (12,30) turns X 0 into 12 and Y 0 into 30.
  if (ci.Ready) {
    ci.X += Pos.x;
    ci.Y += Pos.y;
  }
  return ci;
}

// Makes the cache a 32-bit picture of the window's size.
Bitmap* SizedCache(TsCommonData& Data, SIZE Size) {
  // The cache is created lazily and belongs to the skin data, so it is kept between paints.
  if (!Data.FCacheBmp) Data.FCacheBmp = std::make_unique<TBitmap>();
  if (Data.FCacheBmp->PixelFormat() != pf32bit) Data.FCacheBmp->SetPixelFormat(pf32bit);
  // The bitmap is resized only when the size changes, and a negative size is clamped to 0.
  if (Data.FCacheBmp->Width() != Size.cx || Data.FCacheBmp->Height() != Size.cy)
    Data.FCacheBmp->SetSize(std::max<int>(0, Size.cx), std::max<int>(0, Size.cy));
  return &Data.FCacheBmp->Pixels();
}

// When no DC is passed, the window's DC is borrowed and released afterwards. If GetDC fails,
// nothing is drawn.
void CopyCacheTo(HWND Window, TsCommonData& Data, HDC DC, SIZE Size) {
  const bool own = DC == nullptr;
  if (own) DC = GetDC(Window);
  if (!DC) return;
  BitBlt(DC, 0, 0, Size.cx, Size.cy, Data.FCacheBmp->Canvas()->Handle(), 0, 0, SRCCOPY);
  if (own) ReleaseDC(Window, DC);
}

}  // namespace

// --- TacBtnWnd ---

DWORD TacBtnWnd::CtrlStyle() const { return DWORD(GetWindowLongW(CtrlHandle, GWL_STYLE)); }

bool TacBtnWnd::Down() const {
  return (SendMessageW(CtrlHandle, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
}

// The checks run in a fixed order. Pushed wins over everything and hides the glows. A disabled
// control is 0 even when it has focus or the mouse. A framework TButton is decided by its Default
// property alone, and any other button by its BS_DEFPUSHBUTTON style.
int TacBtnWnd::CurrentState() {
  if (Down()) {
    HideAllGlows();
    return 2;
  }
  if (!IsWindowEnabled(CtrlHandle)) return 0;
  if (GetFocus() == CtrlHandle || (Manager() && Manager()->ActiveControl() == CtrlHandle)) return 1;
  if (auto* button = dynamic_cast<TButton*>(Control())) return button->Default() ? 1 : 0;
  return IsDefaultPushButton(CtrlStyle()) ? 1 : 0;
}

HFONT TacBtnWnd::CaptionFont() const {
  if (Control() && Control()->Font()) return Control()->Font()->Handle();
  return HFONT(SendMessageW(CtrlHandle, WM_GETFONT, 0, 0));
}

// Returns the width the caption may wrap in. For a 75-pixel button with no glyph this is 73; with
// a 16-pixel glyph it is 59. This class reports no glyph, so only an override of GlyphSize changes
// the result.
int TacBtnWnd::MaxCaptionWidth() {
  if (Caption.empty()) return 0;
  const SIZE glyph = GlyphSize();
  return glyph.cx > 0 ? WndSize.cx - glyph.cx : WndSize.cx - 2;
}

// Returns the caption's extent after wrapping within MaxCaptionWidth, measured with the flags used
// for drawing.
SIZE TacBtnWnd::TextRectSize() {
  RECT r{0, 0, MaxCaptionWidth(), 0};
  UINT flags = DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | DT_CENTER;
  if (!(CtrlStyle() & BS_MULTILINE)) flags |= DT_WORDBREAK;
  // Measures on the cache's canvas, so FCacheBmp must already exist. PrepareCache makes sure of
  // this through SizedCache before it draws the caption.
  HDC dc = SkinData->FCacheBmp->Canvas()->Handle();
  // Selects the caption font so the measured extent matches the drawn text. The previous font is
  // put back afterwards.
  HGDIOBJ old = SelectObject(dc, CaptionFont());
  DrawTextW(dc, Caption.c_str(), int(Caption.size()), &r, flags);
  SelectObject(dc, old);
  return SIZE{r.Width(), r.Height()};
}

RECT TacBtnWnd::CaptionRect() {
  const SIZE text = TextRectSize();
  // Centres the caption in the window. With a 75 x 23 window and 40 x 13 text, the rectangle is
  // (17,5)-(57,18). A pushed button moves it to (18,6)-(58,19).
  RECT r{(WndSize.cx - text.cx) / 2, (WndSize.cy - text.cy) / 2, 0, 0};
  r.right = r.left + text.cx;
  r.bottom = r.top + text.cy;
  if (Down()) OffsetRect(&r, 1, 1);
  return r;
}

void TacBtnWnd::DoDrawText(RECT& R, UINT Flags) {
  HDC dc = SkinData->FCacheBmp->Canvas()->Handle();
  // The text draws as hot whenever CurrentState is above 0. Calling CurrentState here also hides
  // the glows while the button is pushed.
  HGDIOBJ old = SelectObject(dc, CaptionFont());
  ::DrawControlText(dc, Caption, IsWindowEnabled(CtrlHandle) != 0, CurrentState() > 0, *SkinData,
                    Flags, R);
  SelectObject(dc, old);
}

void TacBtnWnd::DrawCaption() {
  if (Caption.empty()) return;
  RECT r = CaptionRect();
  UINT flags = DT_CENTER | DT_EXPANDTABS | DT_NOPREFIX;
  if (!(CtrlStyle() & BS_MULTILINE)) flags |= DT_WORDBREAK;
  if (DWORD(GetWindowLongW(CtrlHandle, GWL_EXSTYLE)) & WS_EX_RTLREADING) flags |= DT_RTLREADING;
  DoDrawText(r, flags);
  const LRESULT state = SendMessageW(CtrlHandle, BM_GETSTATE, 0, 0);
  const TsGeneralData* section = SkinData->Section();
  // Focus dots are drawn only when the control is enabled, the button reports BST_FOCUS and the
  // section asks for them. They sit one pixel outside the text rectangle.
  if (IsWindowEnabled(CtrlHandle) && (state & BST_FOCUS) && section && section->ShowFocus) {
    InflateRect(&r, 1, 1);
    DrawFocusDots(SkinData->FCacheBmp->Canvas()->Handle(), r, clBtnFace, clBlack);
  }
}

// The order matters. The background and section go first, then the caption and glyph, and the fade
// comes last so that it also dims the text and glyph. Clearing BGChanged tells a CMD_QUERY_DIRTY
// query that the cache is up to date.
void TacBtnWnd::PrepareCache() {
  UpdateWndGeometry();
  const TCacheInfo under = BackgroundUnder(ParentWnd, WndPos);
  Bitmap* cache = SizedCache(*SkinData, WndSize);
  PaintControlSection(SkinData->ControlSkin(), Skin(), under, true, cache, POINT{0, 0},
                      RECT{0, 0, WndSize.cx, WndSize.cy}, CurrentState());
  DrawCaption();
  DrawGlyph();
  if (!IsWindowEnabled(CtrlHandle)) FadeDisabled(cache, under, WndSize.cx, WndSize.cy);
  SkinData->BGChanged = false;
}

// BeginPaint and EndPaint run even when the skinned drawing is skipped (during an animation that
// is not printing, during an update, or when unskinned), so the update region is still validated.
// BGChanged is set first, so every paint rebuilds the whole cache.
void TacBtnWnd::AC_WMPaint(HDC DC) {
  UpdateWndGeometry();
  PAINTSTRUCT ps;
  const bool own = DC == nullptr;
  if (own) DC = BeginPaint(CtrlHandle, &ps);
  if (!(AnimationRunning && !SkinData->PrintDC) && !SkinData->FUpdating && Skinned()) {
    SkinData->BGChanged = true;
    PrepareCache();
    CopyCacheTo(CtrlHandle, *SkinData, DC, WndSize);
  }
  if (own) EndPaint(CtrlHandle, &ps);
}

// RDW_UPDATENOW makes the paint happen before this call returns.
void TacBtnWnd::Repaint() {
  SkinData->BGChanged = true;
  RedrawWindow(CtrlHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
}

// An unskinned window gets only the common handling.
void TacBtnWnd::acWndProc(TMessage& Message) {
  if (!Skinned()) return TacMainWnd::acWndProc(Message);
  const bool visible = IsWindowVisible(CtrlHandle) != 0;
  // The common handling with the window's own redraw switched off, then one skinned repaint.
  auto quietly = [&] {
    SendMessageW(CtrlHandle, WM_SETREDRAW, FALSE, 0);
    TacMainWnd::acWndProc(Message);
    if (Destroyed) return;
    SendMessageW(CtrlHandle, WM_SETREDRAW, TRUE, 0);
    Repaint();
  };
  switch (Message.Msg) {
    case SM_ALPHACMD:
      switch (AlphaCmdCode(Message.WParam)) {
        case CMD_UPDATING_DONE:
          // A full redraw, children included, happens only when the skin data reports that
          // updating has finished.
          if (SkinData->FUpdating) {
            SkinData->FUpdating = SkinData->IsUpdating();
            if (!SkinData->FUpdating)
              RedrawWindow(CtrlHandle, nullptr, nullptr,
                           RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
          }
          return;
        // Hover is accepted only when the manager already names this window as its active control
        // and the cursor really is inside the window rectangle. FMouseAbove stops a repeated
        // command from repainting and showing the glow again.
        case CMD_BECAME_ACTIVE: {
          POINT cursor{};
          GetCursorPos(&cursor);
          RECT r{};
          GetWindowRect(CtrlHandle, &r);
          if (!SkinData->FMouseAbove && Manager() && Manager()->ActiveControl() == CtrlHandle &&
              PtInRect(&r, cursor)) {
            SkinData->FMouseAbove = true;
            SkinData->FUpdating = false;
            Repaint();
            ShowControlGlow(*SkinData, false, CtrlHandle);
          }
          return;
        }
        case CMD_LOST_ACTIVE:
          if (SkinData->FMouseAbove) {
            HideAllGlows();
            SkinData->FMouseAbove = false;
            SkinData->FUpdating = false;
            Repaint();
          }
          return;
        default:
          break;
      }
      break;
    // The state is read before the move. Its look (pushed counts as hot, index 1) is repainted
    // only when the section's properties for that state are partly transparent, because only then
    // does the background seen through the button change with its position.
    case WM_MOVE: {
      const TsGeneralData* section = SkinData->Section();
      const int state = CurrentState() > 0 ? 1 : 0;
      TacMainWnd::acWndProc(Message);
      if (section && section->Props[size_t(state)].Transparency > 0) Repaint();
      return;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Focus changes of a disabled button take the common path with no skinned repaint.
      if (!IsWindowEnabled(CtrlHandle)) break;
      SkinData->FFocused = Message.Msg == WM_SETFOCUS;
      return quietly();
    case WM_ENABLE:
    case WM_SETTEXT:
    case BM_SETSTATE:
      // An invisible button handles these messages in the common way, with its own redraw still
      // on.
      if (!visible) break;
      return quietly();
    case WM_PAINT:
      // An invisible button paints only when printing. Skin parameters are applied before the
      // first skinned paint, and again after RestoreStdParams clears ParamsChanged.
      if (!visible && !SkinData->PrintDC) break;
      if (!ParamsChanged) SetSkinParams();
      AC_WMPaint(HDC(Message.WParam));
      Message.Result = 0;
      return;
    // WParam carries the target DC, so the cache is copied there instead of through BeginPaint.
    case WM_PRINT:
      AC_WMPaint(HDC(Message.WParam));
      return;
    // The cache covers the whole window, so background erasing and non-client painting are
    // reported as done. The UI-state change never reaches the default procedure, which would
    // otherwise redraw focus cues.
    case WM_ERASEBKGND:
    case WM_NCPAINT:
    case WM_UPDATEUISTATE:
      Message.Result = 1;
      return;
    // Turns the hover into the became-active skin command sent to this same window, with the
    // manager in LParam.
    case WM_MOUSEHOVER:
      SendMessageW(CtrlHandle, SM_ALPHACMD, MakeAlphaCmd(CMD_BECAME_ACTIVE), LPARAM(Manager()));
      return;
    case WM_MOUSELEAVE:
      if (Manager() && Manager()->ActiveControl() == CtrlHandle) Manager()->SetActiveControl(nullptr);
      break;
    // The common handling has already made this window active when it is enabled. The cursor is
    // checked against the window rectangle because moves can still arrive from outside it while
    // the button holds the mouse capture, and then the window stops being the active control.
    case WM_MOUSEMOVE: {
      TacMainWnd::acWndProc(Message);
      if (Destroyed || !IsWindowEnabled(CtrlHandle) || !Manager()) return;
      POINT cursor{};
      GetCursorPos(&cursor);
      RECT r{};
      GetWindowRect(CtrlHandle, &r);
      if (PtInRect(&r, cursor)) {
        if (Manager()->ActiveControl() != CtrlHandle) Manager()->SetActiveControl(CtrlHandle);
      } else if (Manager()->ActiveControl() == CtrlHandle) {
        Manager()->SetActiveControl(nullptr);
      }
      return;
    }
    default:
      break;
  }
  TacMainWnd::acWndProc(Message);
}

// --- TacCheckBoxWnd ---

TacCheckBoxWnd::TacCheckBoxWnd(HWND Handle, TsCommonData* Data, TsSkinManager* Manager,
                               StringView SkinSection)
    : TacMainWnd(Handle, Data, Manager, SkinSection) {
  // The button type is read once, at construction, so a later style change is not seen.
  OwnerDraw = (DWORD(GetWindowLongW(Handle, GWL_STYLE)) & BS_TYPEMASK) == BS_OWNERDRAW;
}

// Indeterminate is checked before checked, so a button reporting both counts as 2.
int TacCheckBoxWnd::State() const {
  const LRESULT s = SendMessageW(CtrlHandle, BM_GETSTATE, 0, 0);
  if (s & BST_INDETERMINATE) return 2;
  return (s & BST_CHECKED) ? 1 : 0;
}

// Pushed outranks focus, and focus outranks being the manager's active control.
int TacCheckBoxWnd::CtlState() const {
  const LRESULT s = SendMessageW(CtrlHandle, BM_GETSTATE, 0, 0);
  if (s & BST_PUSHED) return 2;
  if (s & BST_FOCUS) return 1;
  return Manager() && Manager()->ActiveControl() == CtrlHandle ? 1 : 0;
}

bool TacCheckBoxWnd::IsRadio() const {
  const DWORD type = DWORD(GetWindowLongW(CtrlHandle, GWL_STYLE)) & BS_TYPEMASK;
  return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

// Any state other than 1 or 2 maps to the unchecked picture. The grayed picture is the check
// box's, even for a radio button. An index the skin does not hold gives -1, which DrawSkinGlyph
// takes as "draw nothing".
int TacCheckBoxWnd::GlyphMaskIndex(int CheckState) const {
  const TacSkinContent* skin = Skin();
  if (!skin) return -1;
  const TConstantSkinData& cd = skin->ConstData;
  int index = -1;
  switch (CheckState) {
    case 1: index = IsRadio() ? cd.RadioButtonChecked : cd.CheckBoxChecked; break;
    case 2: index = cd.CheckBoxGrayed; break;
    default: index = IsRadio() ? cd.RadioButtonUnChecked : cd.CheckBoxUnChecked; break;
  }
  return skin->IsValidImgIndex(index) ? index : -1;
}

int TacCheckBoxWnd::SkinGlyphWidth(int GlyphIndex) const {
  const TacSkinContent* skin = Skin();
  return skin && skin->IsValidImgIndex(GlyphIndex) ? MaskFrameWidth(skin->ma[size_t(GlyphIndex)]) : 16;
}

int TacCheckBoxWnd::SkinGlyphHeight(int GlyphIndex) const {
  const TacSkinContent* skin = Skin();
  return skin && skin->IsValidImgIndex(GlyphIndex) ? MaskFrameHeight(skin->ma[size_t(GlyphIndex)]) : 16;
}

// For a 120 x 17 window and a 13 x 13 glyph, the rectangle is (0,2)-(13,15), or (107,2)-(120,15)
// with BS_LEFTTEXT.
RECT TacCheckBoxWnd::SkinCheckRect(int GlyphIndex) const {
  const int w = SkinGlyphWidth(GlyphIndex), h = SkinGlyphHeight(GlyphIndex);
  const bool leftText = (DWORD(GetWindowLongW(CtrlHandle, GWL_STYLE)) & BS_LEFTTEXT) != 0;
  RECT r;
  r.top = (WndSize.cy - h) / 2;
  r.bottom = r.top + h;
  r.left = leftText ? WndSize.cx - w : 0;
  r.right = r.left + w;
  return r;
}

// Sized from the checked glyph whatever the current state, so the text layout does not shift when
// the check changes. A skin without that glyph gives an unplaced 16 x 16 box at the origin.
RECT TacCheckBoxWnd::CheckRect() const {
  const int checked = GlyphMaskIndex(1);
  if (checked < 0) return RECT{0, 0, 16, 16};
  return SkinCheckRect(checked);
}

// Draws with whatever font is selected on the cache DC, so PrepareCache selects the control's font
// before calling this.
void TacCheckBoxWnd::DrawCheckText() {
  if (Caption.empty()) return;
  const DWORD style = DWORD(GetWindowLongW(CtrlHandle, GWL_STYLE));
  const bool multiLine = (style & BS_MULTILINE) != 0;
  const bool leftText = (style & BS_LEFTTEXT) != 0;
  const bool rtl = (DWORD(GetWindowLongW(CtrlHandle, GWL_EXSTYLE)) & WS_EX_RTLREADING) != 0;
  const int glyphWidth = CheckRect().Width();
  HDC dc = SkinData->FCacheBmp->Canvas()->Handle();
  // Measures within the width left after the glyph and a 2-pixel gap. A 120-pixel window with a
  // 13-pixel glyph leaves 105.
  RECT r{0, 0, std::max(0, int(WndSize.cx) - glyphWidth - 2), 0};
  DrawTextW(dc, Caption.c_str(), int(Caption.size()), &r,
            DT_CALCRECT | (multiLine ? DT_WORDBREAK : DT_SINGLELINE));
  const int height = r.Height(), width = r.Width();
  r.top = (WndSize.cy - height) / 2;
  r.bottom = r.top + height;
  UINT flags = multiLine ? (DT_WORDBREAK | DT_CENTER) : DT_SINGLELINE;
  // When the text sits right of the glyph, a 13-pixel glyph puts the text at x = 17 (16 when
  // multi-line), raised by one pixel. Right-to-left text placed to the glyph's left ends 6 pixels
  // before the glyph and is forced onto a single right-aligned line.
  if (!leftText) {
    r.left = glyphWidth + 4 - (multiLine ? 1 : 0);
    OffsetRect(&r, 0, -1);
  } else if (rtl) {
    r.left = WndSize.cx - glyphWidth - 6 - width;
    flags = DT_SINGLELINE | DT_RIGHT | DT_RTLREADING;
  } else {
    r.left = 2;
  }
  r.right = r.left + width;
  ::DrawControlText(dc, Caption, IsWindowEnabled(CtrlHandle) != 0, SkinData->IsHot(), *SkinData,
                    flags, r);
  // Focus is taken from GetFocus here rather than from BST_FOCUS, and the dots widen the text
  // rectangle by one pixel on each side.
  if (GetFocus() == CtrlHandle) {
    RECT focus = r;
    InflateRect(&focus, 1, 0);
    DrawFocusDots(dc, focus, clBtnFace, clBlack);
  }
}

// The cache serves as its own background, so the glyph is drawn over the section and text already
// painted there. CtlState picks the frame for normal, hot or pushed.
void TacCheckBoxWnd::DrawSkinGlyph(int GlyphIndex) {
  const TacSkinContent* skin = Skin();
  if (!skin || GlyphIndex < 0) return;
  const RECT r = SkinCheckRect(GlyphIndex);
  Bitmap* cache = &SkinData->FCacheBmp->Pixels();
  DrawSkinImage(cache, POINT{r.left, r.top}, CtlState(), MakeCacheInfo(cache), *skin, GlyphIndex, 1);
}

// The order matters. The cache is sized first, because its canvas is where the font is selected,
// and the font must be in place before DrawCheckText measures. The background and section are
// painted with the hot look only, then the text, then the glyph, and the fade comes last so it
// covers everything. The font is restored only when one was selected.
void TacCheckBoxWnd::PrepareCache() {
  UpdateWndGeometry();
  Bitmap* cache = SizedCache(*SkinData, WndSize);
  HDC dc = SkinData->FCacheBmp->Canvas()->Handle();
  const HFONT font = Control() && Control()->Font() ? Control()->Font()->Handle()
                                                     : HFONT(SendMessageW(CtrlHandle, WM_GETFONT, 0, 0));
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  const TCacheInfo under = BackgroundUnder(ParentWnd, WndPos);
  PaintControlSection(SkinData->ControlSkin(), Skin(), under, true, cache, POINT{0, 0},
                      RECT{0, 0, WndSize.cx, WndSize.cy}, SkinData->IsHot() ? 1 : 0);
  DrawCheckText();
  DrawSkinGlyph(GlyphMaskIndex(State()));
  if (oldFont) SelectObject(dc, oldFont);
  if (!IsWindowEnabled(CtrlHandle)) FadeDisabled(cache, under, WndSize.cx, WndSize.cy);
  SkinData->BGChanged = false;
}

void TacCheckBoxWnd::AC_WMPaint(HDC DC) {
  UpdateWndGeometry();
  // Printing means both an explicit DC and the skin data's print DC are set.
  const bool printing = DC != nullptr && SkinData->PrintDC != nullptr;
  // An owner-drawn or hidden box is not painted here unless it is being printed.
  if (OwnerDraw || (!IsWindowVisible(CtrlHandle) && !printing)) return;
  PAINTSTRUCT ps;
  const bool own = DC == nullptr;
  if (own) DC = BeginPaint(CtrlHandle, &ps);
  // Unlike the push button, BGChanged is not forced here, although PrepareCache always rebuilds
  // the cache anyway.
  if (!(AnimationRunning && !SkinData->PrintDC) && !SkinData->FUpdating && Skinned()) {
    PrepareCache();
    CopyCacheTo(CtrlHandle, *SkinData, DC, WndSize);
  }
  if (own) EndPaint(CtrlHandle, &ps);
}

void TacCheckBoxWnd::acWndProc(TMessage& Message) {
  if (!Skinned()) return TacMainWnd::acWndProc(Message);
  const bool visible = IsWindowVisible(CtrlHandle) != 0;
  switch (Message.Msg) {
    case WM_ENABLE:
    case BM_SETCHECK:
    case BM_SETSTATE:
    case kTextChanged:
      if (!visible || OwnerDraw) break;
      // State and text changes run with redraw off. The box is then painted at once through
      // AC_WMPaint, and a further paint is queued without erasing.
      SendMessageW(CtrlHandle, WM_SETREDRAW, FALSE, 0);
      TacMainWnd::acWndProc(Message);
      if (Destroyed) return;
      SendMessageW(CtrlHandle, WM_SETREDRAW, TRUE, 0);
      AC_WMPaint(nullptr);
      InvalidateRect(CtrlHandle, nullptr, FALSE);
      return;
    case WM_PAINT:
      // An owner-drawn button paints itself (through its parent's WM_DRAWITEM).
      if (OwnerDraw) break;
      AC_WMPaint(HDC(Message.WParam));
      Message.Result = 0;
      return;
    // Returning without the default procedure leaves the non-client area undrawn.
    case WM_NCPAINT:
      Message.Result = 0;
      return;
    case WM_ERASEBKGND:
      // An owner-drawn box keeps its own painting, so only its background is provided. Pixels are
      // copied from the parent's picture at the box's offset, and any that fall outside the
      // picture keep the new bitmap's initial value. Without a picture, the background is filled
      // with the parent's colour.
      if (OwnerDraw) {
        UpdateWndGeometry();
        const TCacheInfo under = BackgroundUnder(ParentWnd, WndPos);
        TBitmap bg(WndSize.cx, WndSize.cy);
        bg.SetPixelFormat(pf32bit);
        if (under.Ready && under.Bmp) {
          Bitmap& px = bg.Pixels();
          for (int y = 0; y < WndSize.cy; ++y)
            for (int x = 0; x < WndSize.cx; ++x) {
              const int sx = under.X + x, sy = under.Y + y;
              if (sx >= 0 && sy >= 0 && sx < under.Bmp->Width() && sy < under.Bmp->Height())
                px.Pixel32(x, y) = under.Bmp->Pixel32(sx, sy);
            }
        } else {
          FillRect32(&bg.Pixels(), RECT{0, 0, WndSize.cx, WndSize.cy}, under.FillColor);
        }
        BitBlt(HDC(Message.WParam), 0, 0, WndSize.cx, WndSize.cy, bg.Canvas()->Handle(), 0, 0, SRCCOPY);
      }
      // A box that is not owner-drawn reports the erase as done with nothing drawn, because its
      // paint covers the window.
      Message.Result = 1;
      return;
    case SM_ALPHACMD:
      // Hover changes clear the updating flag and queue a repaint. The command then also reaches
      // the common handling.
      if (AlphaCmdCode(Message.WParam) == CMD_BECAME_ACTIVE ||
          AlphaCmdCode(Message.WParam) == CMD_LOST_ACTIVE) {
        SkinData->FUpdating = false;
        if (visible && !OwnerDraw) InvalidateRect(CtrlHandle, nullptr, FALSE);
      }
      break;
    default:
      break;
  }
  TacMainWnd::acWndProc(Message);
  // What follows reacts after the common handling. It is skipped once the adapter is detached, or
  // when the owner paints the box.
  if (Destroyed || OwnerDraw) return;
  switch (Message.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    // A focus change, a mouse release or the space key can change the check or the pushed look, so
    // the box is repainted.
    case WM_LBUTTONUP:
      InvalidateRect(CtrlHandle, nullptr, FALSE);
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (Message.WParam == VK_SPACE) InvalidateRect(CtrlHandle, nullptr, FALSE);
      break;
    // Hit-testing serves as hover detection: an enabled box under the cursor becomes the manager's
    // active control.
    case WM_NCHITTEST:
      if (IsWindowEnabled(CtrlHandle) && Manager() && Manager()->ActiveControl() != CtrlHandle)
        Manager()->SetActiveControl(CtrlHandle);
      break;
    default:
      break;
  }
}
