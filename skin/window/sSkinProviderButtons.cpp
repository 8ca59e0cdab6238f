// The frame's interactive side: title buttons (pictures, placement, hot and pressed states and
// their fades), hit testing, the mouse on the frame, system commands, the system menu, the
// maximised size and snapping to the work area.

#include <algorithm>

#include "platform/framework/Hints.h"
#include "platform/graphics/Drawing.h"
#include "platform/windows/Menus.h"
#include "platform/windows/Messages.h"
#include "platform/windows/Metrics.h"
#include "platform/windows/Windows.h"
#include "skin/render/acGlow.h"
#include "skin/render/sAlphaGraph.h"
#include "skin/render/sGraphUtils.h"
#include "skin/render/sSectionPaint.h"
#include "skin/window/sSkinProviderGeometry.h"

using namespace win;

namespace {

bool InRect(const RECT& r, POINT p) { return !IsRectEmpty(&r) && PtInRect(&r, p); }

}  // namespace

// --- Pictures ---

void TacFrameCore::UpdateIconsIndexes() {
  // Which of minimise and maximise are shown decides the close picture: with neither shown, the
  // skin's BICLOSEALONE picture takes the place of the usual close picture when the skin has one.
  const bool min = VisibleMin(), max = VisibleMax();
  if (UsesBigButtons()) {
    ButtonMin.ImageIndex = GlobalMask(u"BICONMIN");
    ButtonMax.ImageIndex = GlobalMask(u"BICONMAX");
    const int alone = GlobalMask(u"BICLOSEALONE");
    ButtonClose.ImageIndex = !min && !max && alone >= 0 ? alone : GlobalMask(u"BICONCLOSE");
    ButtonHelp.ImageIndex = GlobalMask(u"BICONHELP");
    ButtonMin.HaveAlignment = ButtonMax.HaveAlignment = ButtonClose.HaveAlignment = true;
  } else {
    ButtonClose.ImageIndex = GlobalMask(u"SICONCLOSE");
    ButtonMin.ImageIndex = GlobalMask(u"SICONMIN");
    ButtonMax.ImageIndex = GlobalMask(u"SICONMAX");
    ButtonHelp.ImageIndex = GlobalMask(u"SICONHELP");
    // Small buttons take the big help picture when the skin has no small one.
    if (ButtonHelp.ImageIndex < 0) ButtonHelp.ImageIndex = GlobalMask(u"BICONHELP");
    ButtonMin.HaveAlignment = ButtonMax.HaveAlignment = ButtonClose.HaveAlignment = false;
  }
  ButtonHelp.HaveAlignment = false;
  // When the chosen set has no close picture, all four buttons are taken from the big set and
  // aligned, so they come from one set.
  if (ButtonClose.ImageIndex < 0) {
    ButtonMin.ImageIndex = GlobalMask(u"BICONMIN");
    ButtonMax.ImageIndex = GlobalMask(u"BICONMAX");
    ButtonClose.ImageIndex = GlobalMask(u"BICONCLOSE");
    ButtonHelp.ImageIndex = GlobalMask(u"BICONHELP");
    ButtonMin.HaveAlignment = ButtonMax.HaveAlignment = ButtonClose.HaveAlignment = true;
    ButtonHelp.HaveAlignment = true;
  }
  // Buttons with UseSkinData get the shared TITLEBUTTON plate. The others get -1, which later
  // draws no plate and leaves only their glyph.
  UserBtnIndex = GlobalMask(u"TITLEBUTTON");
  for (auto& b : TitleButtons) b->BtnData.ImageIndex = b->UseSkinData ? UserBtnIndex : -1;
}

// A found picture is returned as it is. Without a skin manager the global lookup can only give -1.
// With a manager, a missing global picture makes the form's own section the next place asked for
// BICONNORM.
int TacFrameCore::RestoreGlyphMask() const {
  const int g = GlobalMask(UsesBigButtons() ? u"BICONNORM" : u"SICONNORM");
  if (g >= 0 || !SkinManager) return g >= 0 ? g : GlobalMask(u"BICONNORM");
  return SkinManager->GetMaskIndex(SkinIndex, SkinSection, u"BICONNORM");
}

// Buttons are laid right to left. Example: caption width 400, right margin 2, no shadow and frame
// 4 give x = 394; a 26-pixel close button then covers 368..394 and x becomes 368 minus the
// spacing.
void TacFrameCore::PaintBorderIcons() {
  if (!HasFrame() || !CacheBmp) return;
  const RECT sh = ShadowSize();
  const int sp = ButtonSpacing();
  int x = CaptionWidth() - (SkinManager ? SkinManager->SkinData.BIRightMargin : 0) - sh.right -
          FrameThickness(true);
  // Every rectangle is cleared first, so a button that is not painted this time keeps no old place
  // that hit testing could still find.
  for (TsCaptionButton* b : {&ButtonClose, &ButtonMax, &ButtonMin, &ButtonHelp}) b->Rect = RECT{};
  if (VisibleClose() && Skin()->IsValidImgIndex(ButtonClose.ImageIndex)) {
    PaintButton(ButtonClose, x, true, ButtonClose.ImageIndex);
    x -= sp;
  }
  if (VisibleMax()) {
    // A maximised window shows the restore picture in the maximise slot, enabled by EnabledRestore
    // rather than EnabledMax.
    if (IsZoomed()) {
      PaintButton(ButtonMax, x, EnabledRestore(), RestoreGlyphMask());
    } else {
      // With big buttons the maximise index is looked up again on each paint and kept only when
      // found, so a missing BICONMAX leaves the earlier index in place.
      const int big = UsesBigButtons() ? GlobalMask(u"BICONMAX") : ButtonMax.ImageIndex;
      if (big >= 0) ButtonMax.ImageIndex = big;
      PaintButton(ButtonMax, x, EnabledMax(), ButtonMax.ImageIndex);
    }
    x -= sp;
  }
  if (VisibleMin()) {
    // A minimised window shows the restore picture in the minimise slot.
    PaintButton(ButtonMin, x, IsIconic() ? EnabledRestore() : EnabledMin(),
                IsIconic() ? RestoreGlyphMask() : ButtonMin.ImageIndex);
    x -= sp;
  }
  if (HasBorderIcon(biHelp) && Skin()->IsValidImgIndex(ButtonHelp.ImageIndex)) {
    PaintButton(ButtonHelp, x, true, ButtonHelp.ImageIndex);
    x -= sp;
  }
  if (!TitleButtons.empty()) {
    // An 8-pixel gap separates the system buttons from the user buttons, the same 8 that
    // TitleBtnsWidth adds.
    x -= 8;
    for (size_t i = 0; i < TitleButtons.size(); ++i) {
      TsTitleButton& b = *TitleButtons[i];
      // Hit codes follow the list position, hidden buttons included, so HTUDBTN + i always leads
      // back to TitleButtons[i].
      b.BtnData.HitCode = HTUDBTN + int(i);
      if (!b.Visible) {
        b.BtnData.Rect = RECT{};
        continue;
      }
      b.BtnData.ImageIndex = b.UseSkinData ? UserBtnIndex : -1;
      const int width = UserBtnWidth(b);
      TsCaptionButton& d = b.BtnData;
      PaintButton(d, x, b.Enabled, d.ImageIndex);
      // A button without a plate is as wide as its glyph needs.
      d.Rect.left = d.Rect.right - width;
      // The glyph is centred in the widened rectangle. Example: width 30 and a 16-pixel glyph put
      // it 7 pixels in from the left; vertically it is centred in ButtonHeight.
      if (b.Glyph && !b.Glyph->Empty()) {
        const RECT src{0, 0, b.Glyph->Width(), b.Glyph->Height()};
        const int gx = d.Rect.left + (width - src.right) / 2;
        const int gy = d.Rect.top + (ButtonHeight() - src.bottom) / 2;
        DrawAlpha32(RECT{gx, gy, gx + src.right, gy + src.bottom}, src, CacheBmp.get(), false,
                    MakeCacheInfo(nullptr), b.Glyph.get());
      }
      // PaintButton moved x only by the plate width, so the next button starts one spacing left of
      // the widened left edge.
      x = d.Rect.left - sp;
    }
  }
}

// The width comes from the picture's frame when the index is valid, otherwise from SysButtonWidth,
// which is 21 without a picture. x is the right edge on entry and the left edge on return.
void TacFrameCore::PaintButton(TsCaptionButton& Btn, int& x, bool Enabled, int Image) {
  const int width = Image >= 0 && Skin()->IsValidImgIndex(Image)
                        ? MaskFrameWidth(Skin()->ma[size_t(Image)])
                        : SysButtonWidth(Btn);
  const int bh = ButtonHeight();
  int top;
  const TsSkinData& sd = SkinManager->SkinData;
  const RECT sh = ShadowSize();
  if (!Btn.HaveAlignment || sd.BIVAlign != 1) {
    // The button is centred in the top frame plus caption. Example: frame 4, caption 23 and height
    // 21 give (4 + 23 - 21) / 2 = 3, plus the shadow's top.
    top = (TopFrameThickness(true) + CaptionHeight(true) - bh) / 2 + sh.top;
    if (Extended()) {
      top += sd.ExCenterOffs;
      // A maximised extended frame uses the skin's maximised title height, so the button is
      // shifted by half the difference between the two title heights and by half the system frame.
      if (IsZoomed()) {
        top -= 2;
        if (sd.ExTitleHeight != sd.ExMaxHeight)
          top += (sd.ExTitleHeight - sd.ExMaxHeight - sd.ExCenterOffs) / 2 - 2;
        top += FrameThickness(false) / 2;
      }
    }
    // Big buttons shorter than 16 pixels sit 2 pixels lower.
    if (UsesBigButtons() && bh < 16) top += 2;
  } else {
    // Aligned buttons with BIVAlign 1 hang from the top: the skin's top margin below the shadow on
    // extended frames, otherwise 3 pixels down when maximised and 0 when not.
    top = Extended() ? sh.top + sd.BITopMargin : (IsZoomed() ? 3 : 0);
  }
  Btn.Rect = RECT{x - width, top, x, top + bh};
  x = Btn.Rect.left;
  // A negative state is taken as normal before drawing.
  if (Btn.State < 0) Btn.State = 0;
  DrawButtonImage(Btn, Image, Enabled);
}

// While a fade runs, the button is drawn in state 0. FadeTimer draws copies with the timer
// removed, so those copies show their real states. A disabled button always draws state 0 with the
// pale argument 2.
void TacFrameCore::DrawButtonImage(const TsCaptionButton& Btn, int Image, bool Enabled) {
  if (!CacheBmp || !Skin()->IsValidImgIndex(Image)) return;
  const bool animating = Btn.Timer != nullptr;
  const int state = animating ? 0 : std::max(Btn.State, 0);
  // The pale look applies to a normal button on an inactive form or a disabled button; the last
  // argument of DrawSkinImage is 2 then and 1 otherwise.
  const bool pale = (state == 0 || animating) && (!FormActive || !Enabled);
  const POINT at{Btn.Rect.left, Btn.Rect.top};
  DrawSkinImage(CacheBmp.get(), at, Enabled ? state : 0, MakeCacheInfo(CacheBmp.get(), at.x, at.y),
                *Skin(), Image, pale || !Enabled ? 2 : 1);
}

// Any code other than the four system codes is tried as a user button, so an unknown code, or a
// hidden or out-of-range user button, gives null.
TsCaptionButton* TacFrameCore::ButtonByHit(int HitCode) {
  switch (HitCode) {
    case HTMINBUTTON: return &ButtonMin;
    case HTMAXBUTTON: return &ButtonMax;
    case HTCLOSE: return &ButtonClose;
    case HTHELP: return &ButtonHelp;
    default: {
      TsTitleButton* u = UserButtonByHit(HitCode);
      return u ? &u->BtnData : nullptr;
    }
  }
}

TsTitleButton* TacFrameCore::UserButtonByHit(int HitCode) {
  // Codes below HTUDBTN give a negative index and are rejected together with indexes past the
  // list.
  const int i = HitCode - HTUDBTN;
  if (i < 0 || size_t(i) >= TitleButtons.size() || !TitleButtons[size_t(i)]->Visible) return nullptr;
  return TitleButtons[size_t(i)].get();
}

// Minimise and maximise follow EnabledRestore while they show the restore picture. User buttons
// are checked only for range and Enabled, not for Visible.
bool TacFrameCore::ButtonEnabled(int HitCode) const {
  switch (HitCode) {
    case HTMINBUTTON: return IsIconic() ? EnabledRestore() : EnabledMin();
    case HTMAXBUTTON: return IsZoomed() ? EnabledRestore() : EnabledMax();
    case HTCLOSE: case HTHELP: return true;
    default: {
      const int i = HitCode - HTUDBTN;
      return i >= 0 && size_t(i) < TitleButtons.size() && TitleButtons[size_t(i)]->Enabled;
    }
  }
}

// Any code other than the four system codes, user buttons included, gets the shared TITLEBUTTON
// plate index.
int TacFrameCore::ImageOf(int HitCode) const {
  switch (HitCode) {
    case HTMAXBUTTON: return IsZoomed() ? RestoreGlyphMask() : ButtonMax.ImageIndex;
    case HTMINBUTTON: return IsIconic() ? RestoreGlyphMask() : ButtonMin.ImageIndex;
    case HTCLOSE: return ButtonClose.ImageIndex;
    case HTHELP: return ButtonHelp.ImageIndex;
    default: return UserBtnIndex;
  }
}

// TempBmp holds the clean caption right-aligned in the cache, one pixel short of its right edge.
// Example: cache 400 wide and TempBmp 150 give x0 = 249, so cache column 300 takes TempBmp column
// 51; rows stop at TempBmp's height.
void TacFrameCore::RestoreButtonBackground(const TsCaptionButton& Btn) {
  if (!TempBmp || !CacheBmp) return;
  const int x0 = CacheBmp->Width() - TempBmp->Width() - 1;
  for (int y = std::max<int>(Btn.Rect.top, 0); y < Btn.Rect.bottom && y < TempBmp->Height(); ++y)
    for (int x = std::max<int>(Btn.Rect.left, 0); x < Btn.Rect.right && x < CacheBmp->Width(); ++x)
      if (x - x0 >= 0 && x - x0 < TempBmp->Width()) CacheBmp->Pixel32(x, y) = TempBmp->Pixel32(x - x0, y);
}

// Cache coordinates equal window coordinates, so the button's rectangle is copied onto the window
// DC at the same place. Extended frames are not copied; their owner is told through
// OnExtendedPictureChanged instead.
void TacFrameCore::ShowButtonRect(const TsCaptionButton& Btn) {
  if (!CacheBmp || IsRectEmpty(&Btn.Rect) || !Showing()) return;
  if (Extended()) {
    if (OnExtendedPictureChanged) OnExtendedPictureChanged();
    return;
  }
  const HDC dc = GetWindowDC(Wnd);
  if (!dc) return;
  TacBitmapDC src(CacheBmp.get(), RECT{0, 0, CacheBmp->Width(), CacheBmp->Height()});
  BitBlt(dc, Btn.Rect.left, Btn.Rect.top, Btn.Rect.Width(), Btn.Rect.Height(), src.Handle(),
         Btn.Rect.left, Btn.Rect.top, SRCCOPY);
  ReleaseDC(Wnd, dc);
}

// One button drawn again into the picture in its state and copied to the window.
void TacFrameCore::RepaintButton(int HitCode) {
  TsCaptionButton* btn = ButtonByHit(HitCode);
  if (!btn || !CacheBmp || IsRectEmpty(&btn->Rect)) return;
  // A button whose left edge reaches the icon is left alone, so redrawing it never paints over the
  // icon.
  if (IconVisible() && btn->Rect.left <= IconRect().right) return;
  // The clean background goes back first so a partly transparent picture is not laid over the
  // previous state's pixels.
  RestoreButtonBackground(*btn);
  const bool enabled = ButtonEnabled(HitCode);
  DrawButtonImage(*btn, ImageOf(HitCode), enabled);
  if (TsTitleButton* u = UserButtonByHit(HitCode); u && u->Glyph && !u->Glyph->Empty()) {
    const RECT src{0, 0, u->Glyph->Width(), u->Glyph->Height()};
    // A pressed glyph moves one pixel right and down.
    const int shift = btn->State == 2 ? 1 : 0;
    const int gx = btn->Rect.left + (btn->Rect.Width() - src.right) / 2 + shift;
    const int gy = btn->Rect.top + (btn->Rect.Height() - src.bottom) / 2 + shift;
    DrawAlpha32(RECT{gx, gy, gx + src.right, gy + src.bottom}, src, CacheBmp.get(), false,
                MakeCacheInfo(nullptr), u->Glyph.get());
  }
  ShowButtonRect(*btn);
  // Only the hot state has a glow; every other state removes it.
  if (btn->State == 1) ShowGlowFor(*btn);
  else HideGlowFor(*btn);
}

// --- States ---

bool TacFrameCore::FadesAllowed() const {
  return SkinManager && SkinManager->AllowGlowing() && FormState == 0 && Showing();
}

// CurrentHT is -1 over a sizing band and 0 over no button. Going from -1 to 0 is treated as no
// change, and so is asking for the current code again.
void TacFrameCore::SetHotHT(int HitCode, bool Repaint) {
  if (!DrawNonClientArea) return;
  if (HitCode == CurrentHT || (CurrentHT == -1 && HitCode == 0)) return;
  const int old = CurrentHT;
  if (TsCaptionButton* b = ButtonByHit(old)) {
    const int from = b->State;
    b->State = 0;
    // Leaving a user button closes its hint window.
    if (TsTitleButton* u = UserButtonByHit(old)) u->HintWnd.reset();
    if (Repaint) {
      // The old button fades back only when it was hot or pressed; otherwise, or without fades, it
      // is simply redrawn.
      if (FadesAllowed() && from > 0) StartFade(*b, from, 0);
      else RepaintButton(old);
    }
  }
  CurrentHT = HitCode;
  // Any change of hot button cancels a press, so a release elsewhere sends no command. This flag
  // is a single global shared by every frame.
  acTitleBtnPressed = false;
  if (TsCaptionButton* b = ButtonByHit(HitCode)) {
    b->State = 1;
    if (TsTitleButton* u = UserButtonByHit(HitCode); u && !u->Hint.empty()) ShowUserHint(*u);
    if (Repaint) {
      if (FadesAllowed()) StartFade(*b, 0, 1);
      else RepaintButton(HitCode);
    }
  }
}

// A different button that was hot or pressed is reset and redrawn at once, without a fade.
void TacFrameCore::SetPressedHT(int HitCode) {
  if (TsCaptionButton* old = ButtonByHit(CurrentHT); old && CurrentHT != HitCode) {
    old->State = 0;
    RepaintButton(CurrentHT);
  }
  // A maximise button that can neither maximise nor restore is not pressed: CurrentHT goes to 0
  // and the press flag is left as it was.
  if (HitCode == HTMAXBUTTON && !(EnabledMax() || (IsZoomed() && EnabledRestore()))) {
    CurrentHT = 0;
    return;
  }
  CurrentHT = HitCode;
  TsCaptionButton* b = ButtonByHit(HitCode);
  if (!b) return;
  const int from = b->State;
  b->State = 2;
  acTitleBtnPressed = true;
  if (FadesAllowed()) StartFade(*b, std::max(from, 0), 2);
  else RepaintButton(HitCode);
}

// The hint is measured for at most 800 pixels of width and placed 8 right of and 16 below the
// cursor. It is pushed back only past the work area's right and bottom edges.
void TacFrameCore::ShowUserHint(TsTitleButton& Btn) {
  Btn.HintWnd = std::make_unique<THintWindow>(nullptr);
  RECT r = Btn.HintWnd->CalcHintRect(800, Btn.Hint);
  r.bottom += 4;
  POINT cursor{};
  GetCursorPos(&cursor);
  OffsetRect(&r, cursor.x + 8, cursor.y + 16);
  MONITORINFO mi;
  if (GetMonitorInfoW(MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), &mi)) {
    if (r.right > mi.rcWork.right) OffsetRect(&r, mi.rcWork.right - r.right, 0);
    if (r.bottom > mi.rcWork.bottom) OffsetRect(&r, 0, mi.rcWork.bottom - r.bottom);
  }
  Btn.HintWnd->ActivateHint(r, Btn.Hint);
}

void TacFrameCore::NCMouseMove() {
  // Tracking is asked only while a button is hot; with CurrentHT 0 or -1 there is nothing to bring
  // back.
  if (CurrentHT <= 0) return;
  // The mouse leaving the frame brings the hot button back to normal. Asked on the move, when
  // the window system already counts the mouse in the frame (asked during the hit test, the
  // leave would come at once).
  TRACKMOUSEEVENT tme;
  tme.dwFlags = TME_LEAVE | TME_NONCLIENT;
  tme.hwndTrack = Wnd;
  TrackMouseEvent(&tme);
}

// --- Fades ---

void TacFrameCore::StartFade(TsCaptionButton& Btn, int FromState, int ToState) {
  // Each button keeps one fade object and reuses it. The timer ID is the base plus the hit code,
  // and help's hit code 0 is mapped to HTHELP so that ButtonByHit finds it again.
  if (!Btn.Timer) Btn.Timer = std::make_shared<TacButtonFade>();
  TacButtonFade& f = *Btn.Timer;
  // A fade redirected midway starts from the look it shows now.
  f.FromState = FromState;
  f.ToState = ToState;
  f.Step = 0;
  // A press takes one step, so the immediate first draw already shows it fully (Step 1 of 1 gives
  // part 255); a hover takes ten ticks.
  f.Steps = ToState == 2 ? 1 : 10;
  f.TimerID = kFadeTimerBase + UINT_PTR(Btn.HitCode == 0 ? HTHELP : Btn.HitCode);
  SetTimer(Wnd, f.TimerID, kFadeTick, nullptr);
  // The first step is drawn at once rather than one tick later.
  FadeTimer(f.TimerID);
}

bool TacFrameCore::FadeTimer(UINT_PTR TimerID) {
  // IDs outside the range the fades use are not claimed, and the call returns false for them.
  if (TimerID < kFadeTimerBase || TimerID >= kFadeTimerBase + HTUDBTN + 100) return false;
  const int hit = int(TimerID - kFadeTimerBase);
  TsCaptionButton* btn = ButtonByHit(hit);
  // A timer whose button is gone or has no fade is stopped, and the message still counts as
  // handled.
  if (!btn || !btn->Timer) {
    KillTimer(Wnd, TimerID);
    return true;
  }
  // The local copy keeps the fade alive even if the button's Timer is reset during this step.
  std::shared_ptr<TacButtonFade> fade = btn->Timer;
  ++fade->Step;
  if (!CacheBmp || IsRectEmpty(&btn->Rect)) {
    KillTimer(Wnd, TimerID);
    btn->Timer.reset();
    return true;
  }
  const int image = ImageOf(hit);
  const bool enabled = ButtonEnabled(hit);
  // The new look blended over the old one by the part of the fade done.
  const RECT r = btn->Rect;
  RestoreButtonBackground(*btn);
  // The copy has no timer, so DrawButtonImage draws the real FromState and ToState instead of
  // state 0.
  TsCaptionButton look = *btn;
  look.Timer.reset();
  look.State = fade->FromState;
  DrawButtonImage(look, image, enabled);
  // Pixels outside the cache are stored as zero so both passes walk the same indexes.
  std::vector<Bgra> from;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      from.push_back(x >= 0 && y >= 0 && x < CacheBmp->Width() && y < CacheBmp->Height()
                         ? CacheBmp->Pixel32(x, y) : Bgra{});
  RestoreButtonBackground(*btn);
  look.State = fade->ToState;
  DrawButtonImage(look, image, enabled);
  // Example: step 3 of 10 gives part 76, so each channel is (new × 76 + old × 179) / 255 and alpha
  // is forced to 255.
  const int part = std::clamp(fade->Step * 255 / std::max(fade->Steps, 1), 0, 255);
  size_t i = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x, ++i) {
      if (x < 0 || y < 0 || x >= CacheBmp->Width() || y >= CacheBmp->Height()) continue;
      Bgra& p = CacheBmp->Pixel32(x, y);
      const Bgra& o = from[i];
      p.b = uint8_t((p.b * part + o.b * (255 - part)) / 255);
      p.g = uint8_t((p.g * part + o.g * (255 - part)) / 255);
      p.r = uint8_t((p.r * part + o.r * (255 - part)) / 255);
      p.a = 255;
    }
  ShowButtonRect(*btn);
  // When finished, the glow follows the button's current State, which may have changed since the
  // fade began.
  if (fade->Done()) {
    KillTimer(Wnd, TimerID);
    btn->Timer.reset();
    if (btn->State == 1) ShowGlowFor(*btn);
    else HideGlowFor(*btn);
  }
  return true;
}

// Stops every fade timer and hides the glows of the four system buttons. User buttons only lose
// their timers, since ShowGlowFor gives them no glow size.
void TacFrameCore::KillAnimations() {
  for (TsCaptionButton* b : {&ButtonClose, &ButtonMax, &ButtonMin, &ButtonHelp}) {
    if (b->Timer) KillTimer(Wnd, b->Timer->TimerID);
    b->Timer.reset();
    HideGlowFor(*b);
  }
  for (auto& u : TitleButtons) {
    if (u->BtnData.Timer) KillTimer(Wnd, u->BtnData.Timer->TimerID);
    u->BtnData.Timer.reset();
  }
}

// The halo around a hot minimise, maximise or close button: the skin's picture named after the
// button's own picture plus "GLOW", in a glow window around the button's place on the screen.
void TacFrameCore::ShowGlowFor(TsCaptionButton& Btn) {
  // Nothing is shown when a glow is already up, glowing is off, or the window is a child. Help and
  // user buttons keep size 0 and return below.
  if (Btn.GlowID >= 0 || !SkinManager || !SkinManager->AllowGlowing() || (Style() & WS_CHILD)) return;
  const TsSkinData& sd = SkinManager->SkinData;
  int size = 0, margin = 0;
  if (&Btn == &ButtonClose) size = sd.BICloseGlow, margin = sd.BICloseGlowMargin;
  else if (&Btn == &ButtonMax) size = sd.BIMaxGlow, margin = sd.BIMaxGlowMargin;
  else if (&Btn == &ButtonMin) size = sd.BIMinGlow, margin = sd.BIMinGlowMargin;
  const int image = ImageOf(Btn.HitCode);
  if (size <= 0 || !SkinManager->IsValidImgIndex(image)) return;
  RECT screen = Btn.Rect;
  const RECT wr = WindowRect();
  // The button's window-relative rectangle is moved to the screen by the window's top-left corner.
  OffsetRect(&screen, wr.left, wr.top);
  const RECT visible{0, 0, screen.Width(), screen.Height()};
  Btn.GlowID = ShowGlow(screen, visible, u"GLOBALINFO", SkinManager, Wnd, 255, margin,
                        SkinManager->ma[size_t(image)].PropertyName + u"GLOW");
}

void TacFrameCore::HideGlowFor(TsCaptionButton& Btn) {
  if (Btn.GlowID >= 0) HideGlow(Btn.GlowID);
  // -1 marks that no glow is shown.
  Btn.GlowID = -1;
}

// --- Hit testing ---

int TacFrameCore::HTProcess(POINT ScreenPoint) {
  // The point becomes window-relative. The order of tests is: title buttons (not on extended
  // frames), sizing bands, caption, menu lines, size grip, and the client last. Each path also
  // sets the hot button.
  const RECT wr = WindowRect();
  const POINT p{ScreenPoint.x - wr.left, ScreenPoint.y - wr.top};
  const int w = wr.Width(), h = wr.Height();
  if (!Extended()) {
    int hit = 0;
    if (VisibleClose() && InRect(ButtonClose.Rect, p)) {
      hit = HTCLOSE;
    } else if (VisibleMax() && InRect(ButtonMax.Rect, p)) {
      // A maximise button that can neither maximise nor restore, or any maximise button on a
      // minimised window, answers as caption.
      hit = (!EnabledMax() && !(IsZoomed() && EnabledRestore())) || IsIconic() ? HTCAPTION : HTMAXBUTTON;
    } else if (VisibleMin() && InRect(ButtonMin.Rect, p)) {
      hit = !EnabledMin() && !IsIconic() ? HTCAPTION : HTMINBUTTON;
    } else if (HasBorderIcon(biHelp) && InRect(ButtonHelp.Rect, p)) {
      hit = HTHELP;
    } else {
      for (size_t i = 0; i < TitleButtons.size(); ++i) {
        const TsTitleButton& b = *TitleButtons[i];
        if (b.Visible && InRect(b.BtnData.Rect, p)) {
          // A disabled user button answers as client.
          hit = b.Enabled ? HTUDBTN + int(i) : HTCLIENT;
          break;
        }
      }
    }
    if (hit != 0) {
      // Caption and client answers leave no button hot.
      SetHotHT(hit == HTCAPTION || hit == HTCLIENT ? 0 : hit, true);
      return hit;
    }
  }
  // Sizing bands of the same thickness on every side; the corners reach along each edge as far
  // as a caption is high, so they can be taken without aiming at a few pixels.
  if (!IsZoomed() && (Style() & WS_THICKFRAME) && !Extended()) {
    const int b = FrameThickness(true);
    // Example: frame 4 and a system caption of 23 give corners 23 pixels long along each edge.
    const int reach = std::max(b, GetSystemMetrics(SM_CYCAPTION));
    const bool left = p.x < b, right = p.x >= w - b;
    const bool top = p.y < TopFrameThickness(false), bottom = p.y >= h - b;
    int hit = 0;
    if (top) hit = p.x < reach ? HTTOPLEFT : p.x >= w - reach ? HTTOPRIGHT : HTTOP;
    else if (bottom) hit = p.x < reach ? HTBOTTOMLEFT : p.x >= w - reach ? HTBOTTOMRIGHT : HTBOTTOM;
    else if (left) hit = p.y < reach ? HTTOPLEFT : p.y >= h - reach ? HTBOTTOMLEFT : HTLEFT;
    else if (right) hit = p.y < reach ? HTTOPRIGHT : p.y >= h - reach ? HTBOTTOMRIGHT : HTRIGHT;
    if (hit != 0) {
      // -1 marks the sizing bands, so the next move to 0 changes nothing.
      SetHotHT(-1, true);
      return hit;
    }
  }
  const int captionBottom = TopFrameThickness(false) + CaptionHeight(false);
  if (p.y >= 0 && p.y < captionBottom && CaptionHeight(false) != 0) {
    SetHotHT(0, true);
    if (InRect(IconRect(), p)) return HTSYSMENU;
    return HTCAPTION;
  }
  // Example: two menu lines of 19 pixels give a 38-pixel menu band under the caption.
  if (p.y >= captionBottom && p.y < captionBottom + LinesCount() * MenuHeight()) {
    SetHotHT(0, true);
    return HTMENU;
  }
  SetHotHT(0, true);
  // Inside the frame, the grip picture's square at the lower right sizes the window like the
  // corner.
  const bool gripOn = GripMode == gmRightBottom && (Style() & WS_THICKFRAME) && !IsZoomed();
  if (gripOn) {
    const POINT g = GripOrigin();
    if (p.x > g.x && p.y > g.y && p.x < w - FrameThickness(true) && p.y < h - FrameThickness(true))
      return HTBOTTOMRIGHT;
  }
  return HTCLIENT;
}

// --- The mouse on the frame ---

bool TacFrameCore::NCLButtonDown(int HitCode, POINT ScreenPoint) {
  // Returns true for presses handled here; false leaves the press to default processing.
  switch (HitCode) {
    case HTMINBUTTON: case HTMAXBUTTON: case HTCLOSE: case HTHELP:
      SetPressedHT(HitCode);
      return true;
    case HTSYSMENU: {
      // The icon drops the skinned menu at once: the default processing would open the
      // platform's own menu (and, whatever it answered, the frame's menu never came).
      SetHotHT(0);
      if (IsIconic()) {
        SendMessageW(Wnd, WM_SYSCOMMAND, 0xF012, 0);
        return true;
      }
      const POINT at = SysMenuPoint();
      DropSysMenu(at.x, at.y);
      return true;
    }
    default:
      break;
  }
  // A user button is pressed first, and then its handler gets the point in client coordinates.
  if (TsTitleButton* u = UserButtonByHit(HitCode)) {
    SetPressedHT(HitCode);
    POINT c = ScreenPoint;
    ScreenToClient(Wnd, &c);
    if (u->OnMouseDown) u->OnMouseDown(u, c);
    return true;
  }
  SetHotHT(0);
  if (IsZoomed() && HitCode == HTCAPTION) {
    // A maximised window does not move: the press only activates it.
    SetActiveWindow(Wnd);
    return true;
  }
  return false;
}

bool TacFrameCore::LButtonUp(POINT ScreenPoint) {
  // Only a press that began on a title button carries a command; any other release just clears the
  // hot button.
  if (!acTitleBtnPressed) {
    SetHotHT(0);
    return false;
  }
  const int hit = CurrentHT;
  const RECT wr = WindowRect();
  const POINT p{ScreenPoint.x - wr.left, ScreenPoint.y - wr.top};
  TsCaptionButton* btn = ButtonByHit(hit);
  acTitleBtnPressed = false;
  // A release outside the pressed button cancels it. The result is still true when a button had
  // been pressed.
  if (!btn || !InRect(btn->Rect, p)) {
    SetHotHT(0);
    return btn != nullptr;
  }
  // The window (and with it this frame) may be gone when a command returns.
  const std::shared_ptr<bool> alive = FAlive;
  const HWND wnd = Wnd;
  switch (hit) {
    case HTMINBUTTON:
      SetHotHT(0);
      SendMessageW(wnd, WM_SYSCOMMAND, IsIconic() ? SC_RESTORE : SC_MINIMIZE, 0);
      // Frame flags are set only while the frame still exists after the command.
      if (*alive) BGChanged = RgnChanged = true;
      return true;
    case HTMAXBUTTON:
      // Whether maximise can act is checked again at release, in case the window changed during
      // the press.
      if (!EnabledMax() && !(IsZoomed() && EnabledRestore())) return true;
      SetHotHT(0);
      SendMessageW(wnd, WM_SYSCOMMAND, IsZoomed() ? SC_RESTORE : SC_MAXIMIZE, 0);
      if (*alive && SystemMenu) SystemMenu->UpdateItems();
      return true;
    case HTCLOSE:
      // The close button is reset before the command. If the window survives, for example because
      // closing was refused, its fades and glows are stopped.
      ButtonClose.State = 0;
      SendMessageW(wnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      if (!*alive || !IsWindow(wnd)) return true;
      KillAnimations();
      if (IsWindowVisible(wnd)) SetHotHT(0);
      return true;
    case HTHELP:
      SendMessageW(wnd, WM_SYSCOMMAND, SC_CONTEXTHELP, 0);
      if (!*alive) return true;
      SetHotHT(0);
      BGChanged = true;
      // The whole frame is repainted after help mode, wParam 1 standing for the full frame.
      SendMessageW(wnd, WM_NCPAINT, 1, 0);
      return true;
    default:
      if (TsTitleButton* u = UserButtonByHit(hit)) {
        POINT c = ScreenPoint;
        ScreenToClient(wnd, &c);
        if (u->OnMouseUp) u->OnMouseUp(u, c);
        if (*alive) SetHotHT(0);
      }
      return true;
  }
}

// A caption double click toggles maximise when close is shown and maximise or restore is allowed;
// otherwise a minimised window is restored.
bool TacFrameCore::NCLButtonDblClk(int HitCode) {
  if (HitCode == HTCAPTION) {
    if (VisibleClose() && (EnabledMax() || EnabledRestore()))
      SendMessageW(Wnd, WM_SYSCOMMAND, IsZoomed() || IsIconic() ? SC_RESTORE : SC_MAXIMIZE, 0);
    else if (IsIconic())
      SendMessageW(Wnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    if (IsWindow(Wnd) && SystemMenu) SystemMenu->UpdateItems();
    return true;
  }
  if (HitCode == HTSYSMENU) {
    // A double click on the icon closes the window.
    SendMessageW(Wnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    return true;
  }
  // A quick second click on a title button presses it again.
  if (ButtonByHit(HitCode)) {
    POINT pt{};
    GetCursorPos(&pt);
    return NCLButtonDown(HitCode, pt);
  }
  // Every other double click is swallowed.
  return true;
}

bool TacFrameCore::NCRButtonDown(int HitCode) const {
  // A right press on the caption or icon is handled so that its release can drop the menu.
  return HitCode == HTCAPTION || HitCode == HTSYSMENU;
}

bool TacFrameCore::NCRButtonUp(int HitCode, POINT ScreenPoint) {
  if (HitCode != HTCAPTION && HitCode != HTSYSMENU) return false;
  SetHotHT(0);
  DropSysMenu(ScreenPoint.x, ScreenPoint.y);
  return true;
}

void TacFrameCore::AfterSysCommand(WPARAM Command, LPARAM LParam) {
  if (!IsWindow(Wnd)) return;
  // The low four bits of a system command are masked off, as WM_SYSCOMMAND requires.
  switch (Command & 0xFFF0) {
    case SC_MINIMIZE:
      // The cached picture is dropped on minimise and rebuilt for the iconic frame.
      CacheBmp.reset();
      BGChanged = true;
      break;
    case SC_MAXIMIZE:
      ButtonMax.State = 0;
      BGChanged = RgnChanged = true;
      break;
    case SC_RESTORE:
      ButtonMax.State = 0;
      BGChanged = RgnChanged = true;
      if (IsWindowVisible(Wnd)) RedrawWindow(Wnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
      break;
    case SC_KEYMENU:
      // With SC_KEYMENU, LParam carries the key, and a space means Alt+Space, which drops the
      // skinned menu at the icon.
      if (LParam == ' ') {
        const POINT at = SysMenuPoint();
        DropSysMenu(at.x, at.y);
      }
      break;
    default:
      break;
  }
}

// The maximised window is placed so its frame hangs outside the work area on each side. Example: a
// work area of 0,0 to 1920,1040 on a monitor at 0,0 with frame 4 gives position -4,-4 and size
// 1928×1048.
void TacFrameCore::HandleGetMinMaxInfo(MINMAXINFO* Info) const {
  if (!Info || BorderStyle() == bsNone || (Style() & WS_CHILD)) return;
  const int a = FrameThickness(false);
  MONITORINFO mi;
  if (!GetMonitorInfoW(MonitorFromWindow(Wnd, MONITOR_DEFAULTTONEAREST), &mi)) return;
  const RECT& work = mi.rcWork;
  const RECT& mon = mi.rcMonitor;
  Info->ptMaxPosition = POINT{work.left - mon.left - a, work.top - mon.top - a};
  Info->ptMaxSize = POINT{work.Width() + 2 * a, work.Height() + 2 * a};
}

bool TacFrameCore::SnapToWorkArea(WINDOWPOS* Pos) const {
  // Moves to 0,0 and moves while maximised, hidden or not moving are left as asked.
  if (!Pos || !ScreenSnap || IsZoomed() || (Pos->flags & SWP_NOMOVE) || (Pos->x == 0 && Pos->y == 0) ||
      !Showing())
    return false;
  MONITORINFO mi;
  if (!GetMonitorInfoW(MonitorFromWindow(Wnd, MONITOR_DEFAULTTONEAREST), &mi)) return false;
  const RECT& work = mi.rcWork;
  // With SWP_NOSIZE, the current size stands in for cx and cy.
  const int w = (Pos->flags & SWP_NOSIZE) ? Width() : Pos->cx;
  const int h = (Pos->flags & SWP_NOSIZE) ? Height() : Pos->cy;
  bool changed = false;
  auto near = [&](int a, int b) { return std::abs(a - b) < SnapBuffer; };
  // An edge closer than SnapBuffer is pulled onto the work area. Example: buffer 10, work left 0
  // and x 7 give x 0; the left edge wins over the right, and the top over the bottom.
  if (near(Pos->x, work.left)) { Pos->x = work.left; changed = true; }
  else if (near(Pos->x + w, work.right)) { Pos->x = work.right - w; changed = true; }
  if (near(Pos->y, work.top)) { Pos->y = work.top; changed = true; }
  else if (near(Pos->y + h, work.bottom)) { Pos->y = work.bottom - h; changed = true; }
  return changed;
}

// --- The system menu ---

POINT TacFrameCore::SysMenuPoint() const {
  // The point is the frame's inner left, just below the icon.
  const RECT wr = WindowRect();
  return POINT{wr.left + FrameThickness(false),
               wr.top + BorderHeight(true) + TitleIconHeight() + TopFrameThickness(false)};
}

// While this frame draws the non-client area, WS_SYSMENU is removed from the window and remembered
// in HaveSysMenu; HasBorderIcon counts either one. When drawing stops, the style is given back.
void TacFrameCore::ApplySysMenuStyle() {
  const DWORD s = Style();
  if (s & WS_SYSMENU) {
    HaveSysMenu = true;
    if (DrawNonClientArea) SetWindowLongPtrW(Wnd, GWL_STYLE, LONG_PTR(s & ~DWORD(WS_SYSMENU)));
  } else if (!DrawNonClientArea && HaveSysMenu) {
    SetWindowLongPtrW(Wnd, GWL_STYLE, LONG_PTR(s | WS_SYSMENU));
  }
}

void TacFrameCore::PutBackSysMenuStyle() {
  if (HaveSysMenu && IsWindow(Wnd))
    SetWindowLongPtrW(Wnd, GWL_STYLE, LONG_PTR(Style() | WS_SYSMENU));
}

void TacFrameCore::DropSysMenu(int x, int y) {
  // The menu is made on first use and rebuilt before each drop. The command is sent only if both
  // the frame and the window outlived the modal menu.
  if (!SystemMenu) SystemMenu = std::make_unique<TsSystemMenu>(this);
  SystemMenu->Generate();
  const std::shared_ptr<bool> alive = FAlive;
  const HWND wnd = Wnd;
  const UINT command = SystemMenu->Popup(x, y);
  if (command != 0 && *alive && IsWindow(wnd)) SendMessageW(wnd, WM_SYSCOMMAND, command, 0);
}

// The five fixed commands come first, then the platform menu's own items, then close. Separators
// are items with command 0. Captions come from the platform system menu, with English text when it
// has none.
void TsSystemMenu::Generate() {
  Items.clear();
  ExtItemsCount = 0;
  const HMENU sys = GetSystemMenu(FOwner->Wnd, FALSE);
  auto caption = [&](UINT command, const char16_t* fallback) {
    char16_t buffer[256];
    const int n = sys ? GetMenuStringW(sys, command, buffer, 256, MF_BYCOMMAND) : 0;
    return n > 0 ? String(buffer, size_t(n)) : String(fallback);
  };
  Items.push_back({u"acIR", caption(SC_RESTORE, u"&Restore"), SC_RESTORE});
  Items.push_back({u"acIM", caption(SC_MOVE, u"&Move"), SC_MOVE});
  Items.push_back({u"acIS", caption(SC_SIZE, u"&Size"), SC_SIZE});
  Items.push_back({u"acIN", caption(SC_MINIMIZE, u"Mi&nimise"), SC_MINIMIZE});
  Items.push_back({u"acIX", caption(SC_MAXIMIZE, u"Ma&ximise"), SC_MAXIMIZE});
  Items.push_back({String(), String(), 0});
  const int count = sys ? GetMenuItemCount(sys) : 0;
  for (int i = 0; i < count; ++i) {
    const UINT id = GetMenuItemID(sys, i);
    // Separators (0), submenus (-1) and the standard commands from 0xF000 up are skipped, since
    // those commands are already listed.
    if (id == 0 || id == UINT(-1) || id >= 0xF000) continue;
    char16_t buffer[256];
    const int n = GetMenuStringW(sys, UINT(i), buffer, 256, MF_BYPOSITION);
    if (n <= 0) continue;
    Items.push_back({String(), String(buffer, size_t(n)), id});
    ++ExtItemsCount;
  }
  if (ExtItemsCount > 0) Items.push_back({String(), String(), 0});
  Items.push_back({u"acIC", caption(SC_CLOSE, u"&Close\tAlt+F4"), SC_CLOSE});
  UpdateItems();
}

void TsSystemMenu::UpdateItems() {
  // Only the fixed commands are recomputed from the frame's state; the added items stay visible
  // and enabled as they were made.
  const TacFrameCore& f = *FOwner;
  for (TsSysMenuItem& item : Items) {
    switch (item.Command) {
      case SC_RESTORE: item.Visible = f.VisibleRestore(); item.Enabled = f.EnabledRestore(); break;
      // Move is shown whenever close is, and disabled while maximised or minimised.
      case SC_MOVE: item.Visible = f.VisibleClose(); item.Enabled = f.EnabledMove() && !f.IsIconic(); break;
      case SC_SIZE:
        item.Visible = f.VisibleSize();
        item.Enabled = f.EnabledSize() && !f.IsZoomed() && !f.IsIconic();
        break;
      case SC_MINIMIZE: item.Visible = f.VisibleMin(); item.Enabled = f.EnabledMin(); break;
      case SC_MAXIMIZE: item.Visible = f.VisibleMax(); item.Enabled = f.EnabledMax(); break;
      case SC_CLOSE: item.Visible = f.VisibleClose(); item.Enabled = true; break;
      default: break;
    }
  }
}

const TsSysMenuItem* TsSystemMenu::Find(StringView ItemName) const {
  // The first item with that name is returned, or null when none matches.
  for (const TsSysMenuItem& item : Items)
    if (item.Name == ItemName) return &item;
  return nullptr;
}

UINT TsSystemMenu::Popup(int x, int y) {
  const HMENU menu = CreatePopupMenu();
  if (!menu) return 0;
  bool lastSeparator = true;  // no separator first, none twice
  for (const TsSysMenuItem& item : Items) {
    if (item.Command == 0) {
      if (!lastSeparator) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      lastSeparator = true;
      continue;
    }
    if (!item.Visible) continue;
    AppendMenuW(menu, MF_STRING | (item.Enabled ? 0u : MF_GRAYED), item.Command, item.Caption.c_str());
    lastSeparator = false;
  }
  // Close is drawn as the default item.
  SetMenuDefaultItem(menu, SC_CLOSE, FALSE);
  // With TPM_RETURNCMD the chosen command is returned instead of posted, and 0 means nothing was
  // chosen.
  const UINT command = UINT(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN, x, y, 0,
                                           FOwner->Wnd, nullptr));
  DestroyMenu(menu);
  return command;
}
