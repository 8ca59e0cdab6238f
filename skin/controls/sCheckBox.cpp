/*
 * Paints check boxes and radio buttons in the skin and leaves clicks and keys to the framework.
 * TacCheckSkin::SkinMessage runs before the framework's WndProc: it answers the skin commands,
 * takes over painting, and marks the skin data invalid after any message that changes the look.
 * Paint rebuilds the cache with PrepareCache only when it has to, then copies it to the screen in
 * one BitBlt. PrepareCache draws in a fixed order: parent background and section, glyph picture,
 * caption, focus dots, then the disabled look over everything. TsCheckBox and TsRadioButton supply
 * the glyph picture and its side, and send WndProc through SkinMessage with the framework's
 * handler as fallback.
 */
#include "skin/controls/sCheckBox.h"

#include <algorithm>

#include "platform/framework/FormReader.h"
#include "platform/graphics/Gdi.h"
#include "platform/windows/Windows.h"
#include "skin/data/sSkinManager.h"
#include "skin/render/sAlphaGraph.h"
#include "skin/render/sSectionText.h"

using namespace win;

TacCheckSkin::TacCheckSkin(TButtonControl& Control, int Kind)
    : FControl(Control), FCommonData(std::make_unique<TsCommonData>(&Control, false)) {
  FCommonData->COC = Kind;
}

// The unique_ptr members are destroyed only after this body, so FCommonData still exists when the
// fade is stopped.
TacCheckSkin::~TacCheckSkin() {
  StopFade(FadeTimer, *FCommonData);
}

// All three setters follow one pattern: an equal value returns before anything is invalidated, and
// a new value invalidates the skin data so the next paint rebuilds the cache.
void TacCheckSkin::SetMargin(int Value) {
  if (FMargin == Value) return;
  FMargin = Value;
  FCommonData->Invalidate();
}

void TacCheckSkin::SetShowFocus(bool Value) {
  if (FShowFocus == Value) return;
  FShowFocus = Value;
  FCommonData->Invalidate();
}

void TacCheckSkin::SetDisabledKind(TsDisabledKind Value) {
  if (FDisabledKind == Value) return;
  FDisabledKind = Value;
  FCommonData->Invalidate();
}

// FPressed is set only by a left press on a control that is not ReadOnly, and hot is ignored for
// ReadOnly, so a ReadOnly control always gives 0.
int TacCheckSkin::GlyphState() const {
  if (FPressed) return 2;
  return FCommonData->IsHot() && !FReadOnly ? 1 : 0;
}

void TacCheckSkin::PrepareCache() {
  TsCommonData& data = *FCommonData;
  const TacSkinContent* skin = data.Skin();
  const int w = FControl.Width(), h = FControl.Height();
  const TCacheInfo parentBg = GetParentCache(data);
  data.PrepareCacheBmp();
  Bitmap* cache = data.CachePixels();
  // Without a skin or cache pixels, nothing is painted and BGChanged stays set, so the next paint
  // tries to rebuild again.
  if (!skin || !cache) return;
  // The section gets only the normal or hot state; the pressed look comes from the glyph through
  // GlyphState.
  const int state = data.IsHot() && !FReadOnly ? 1 : 0;
  PaintControlSection(data.ControlSkin(), skin, parentBg, true, cache,
                      {FControl.Left(), FControl.Top()}, {0, 0, w, h}, state);
  const int image = GlyphImage();
  // A 16 by 16 size stands in when the skin has no valid picture, so the caption is still placed
  // as if a glyph were there.
  SIZE glyph{16, 16};
  if (skin->IsValidImgIndex(image))
    glyph = {MaskFrameWidth(skin->ma[size_t(image)]), MaskFrameHeight(skin->ma[size_t(image)])};
  const bool right = GlyphRight();
  // With Width 100, FMargin 2 and a 16-pixel glyph, the glyph starts at x 82 on the right side or
  // at x 2 on the left.
  const int gx = right ? w - FMargin - glyph.cx : FMargin;
  if (skin->IsValidImgIndex(image))
    DrawSkinImage(cache, {gx, (h - glyph.cy) / 2}, GlyphState(), TCacheInfo{}, *skin, image, 1);

  TacBitmapDC dc(cache, {0, 0, w, h});
  const int saved = SaveDC(dc.Handle());
  SelectObject(dc.Handle(), FControl.Font()->Handle());
  SetBkMode(dc.Handle(), TRANSPARENT);
  SetTextColor(dc.Handle(), ColorToRGB(FControl.Font()->Color()));
  const String caption = FControl.Caption();
  // With the same numbers the caption may take 100 - 16 - 4 - 2 = 78 pixels; a narrow control is
  // clamped to 0 instead of going negative.
  const int textWidth = std::max(0, w - int(glyph.cx) - 2 * FMargin - 2);
  RECT t{0, 0, textWidth, h};
  // DT_CALCRECT only measures the word-wrapped caption; nothing is drawn, and t comes back with
  // the height the wrapped text needs.
  DrawTextW(dc.Handle(), caption.c_str(), int(caption.size()), &t,
            DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
  const int th = t.Height(), tw = std::min<int>(t.Width(), textWidth);
  // On the left side the caption starts at 2 + 16 + 2 + 2 = 22; on the right side it ends 4 pixels
  // before the glyph at x 82.
  const int left = right ? gx - FMargin - 2 - tw : gx + glyph.cx + FMargin + 2;
  // The caption is centred vertically but never starts above FMargin, so text taller than the
  // control runs off the bottom instead of the top.
  const int top = std::max(FMargin, (h - th) / 2);
  const RECT text{left, top, left + tw, top + th};
  DrawControlText(dc.Handle(), caption, FControl.Enabled(), state != 0, data,
                  DT_WORDBREAK | DT_EXPANDTABS | (right ? DT_RIGHT : DT_LEFT), text);
  RestoreDC(dc.Handle(), saved);
  // The dots surround the caption rectangle grown by one pixel, so they are drawn only when there
  // is a caption.
  if (FControl.Focused() && FShowFocus && !caption.empty()) {
    RECT dots = text;
    InflateRect(&dots, 1, 1);
    DrawFocusDots(dc.Handle(), dots, clBtnFace, clBlack);
  }
  // The disabled look goes over the finished cache. It blends with the parent's colour, or with
  // clBtnFace when there is no parent.
  if (!FControl.Enabled())
    PaintDisabledLook(cache, FDisabledKind,
                      FControl.Parent() ? GetParentColor(FControl.Parent()) : clBtnFace,
                      {FControl.Left(), FControl.Top()}, parentBg);
  // Clearing BGChanged marks the cache as current, so Paint will not rebuild it until something
  // invalidates it again.
  data.BGChanged = false;
}

void TacCheckSkin::Paint(HDC DC) {
  TsCommonData& data = *FCommonData;
  // A skipped paint is remembered in FUpdating, so CMD_UPDATING_DONE knows it must repaint.
  data.FUpdating = data.IsUpdating();
  if (data.FUpdating) return;
  if (FadeTimer) {
    // A running fade shows its own frames; the cache holds the look it fades to.
  } else if (data.BGChanged || data.HalfVisible || !data.FCacheBmp ||
             data.FCacheBmp->Width() != FControl.Width() ||
             data.FCacheBmp->Height() != FControl.Height()) {
    PrepareCache();
  }
  if (data.FCacheBmp && data.FCacheBmp->Width() > 0)
    BitBlt(DC, 0, 0, FControl.Width(), FControl.Height(), data.FCacheBmp->Canvas()->Handle(), 0, 0,
           SRCCOPY);
}

// Mouse enter and mouse down fade up and every other event fades down. FadeAllowed decides from
// the event, AnimatEvents and the manager whether to animate or simply repaint.
void TacCheckSkin::Fade(TacAnimEvent Event, bool Half) {
  FadeOrRepaint(FadeTimer, *FCommonData, Half,
                Event == aeMouseEnter || Event == aeMouseDown ? fdUp : fdDown,
                FadeAllowed(Event, FAnimatEvents, FCommonData->Manager()));
}

bool TacCheckSkin::SkinMessage(TMessage& Message, const TWndMethod& Inherited) {
  TsCommonData& data = *FCommonData;
  // Skin commands are handled even without a window handle or a skin, and are always answered
  // here.
  if (Message.Msg == SM_ALPHACMD) {
    switch (AlphaCmdCode(Message.WParam)) {
      case CMD_QUERY_IS_SKINNED:
        Message.Result = 1;
        return true;
      case CMD_PREPARE_CACHE:
        if (Skinned()) PrepareCache();
        return true;
      case CMD_FADE_FINISH:
        StopFade(FadeTimer, data);
        return true;
      case CMD_UPDATING_DONE:
        // The repaint happens only if an earlier paint was skipped while the update was in
        // progress.
        if (data.FUpdating) {
          data.FUpdating = false;
          FControl.Repaint();
        }
        return true;
      case CMD_SKIN_NEW:
      case CMD_SKIN_GONE:
      case CMD_REPAINT_ALL:
        // Any running fade stops first, so no fade runs on across a skin change or a full repaint.
        StopFade(FadeTimer, data);
        ::HandleControlMessage(Message, data);
        FControl.Invalidate();
        return true;
      // Other commands go to the shared handler and, if it does not take them, to the framework.
      // Returning true keeps WndProc from running the framework a second time.
      default:
        if (::HandleControlMessage(Message, data)) return true;
        Inherited(Message);
        return true;
    }
  }
  // Returning false lets the caller run the framework's WndProc alone: the control then looks like
  // the framework's own.
  if (!FControl.HandleAllocated() || !Skinned()) return false;
  switch (Message.Msg) {
    case WM_PAINT: {
      PaintGivenOrOwnDC(FControl.Handle(), Message, [this](HDC dc) { Paint(dc); });
      Message.Result = 0;
      return true;
    }
    case WM_PRINT:
      // A print request always paints, even while an update is in progress.
      data.FUpdating = false;
      Paint(reinterpret_cast<HDC>(Message.WParam));
      return true;
    // The cache covers the whole client area, so the background is never erased; erasing it would
    // flicker.
    case WM_ERASEBKGND:
      Message.Result = 1;
      return true;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      // A disabled control, or one in the designer, gets no hover tracking or fade.
      if (!FControl.Enabled() || FControl.ComponentState().Contains(csDesigning)) return false;
      Inherited(Message);
      data.FMouseAbove = Message.Msg == CM_MOUSEENTER;
      data.BGChanged = false;
      Fade(data.FMouseAbove ? aeMouseEnter : aeMouseLeave, false);
      return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A press on a ReadOnly control only takes the focus. The framework never sees it, so the
      // check state cannot change.
      if (FReadOnly) {
        FControl.SetFocus();
        return true;
      }
      Inherited(Message);
      FPressed = true;
      data.BGChanged = false;
      Fade(aeMouseDown, true);
      return true;
    case WM_LBUTTONUP:
      if (FReadOnly) return true;
      FPressed = false;
      Inherited(Message);
      // The framework's click handling can destroy the window; without a handle no fade is
      // started.
      if (!FControl.HandleAllocated()) return true;
      data.BGChanged = false;
      Fade(aeMouseUp, true);
      return true;
    case WM_KEYDOWN:
    case WM_CHAR:
      // Only the space key is swallowed for ReadOnly, which blocks toggling from the keyboard
      // while other keys still move the focus.
      if (FReadOnly && (Message.WParam == VK_SPACE)) return true;
      break;
    default:
      break;
  }
  if (::HandleControlMessage(Message, data)) return true;
  Inherited(Message);
  // These messages change the focus, check state, caption, enabled state, font or size. The cache
  // is invalidated only after the framework has applied the change, so the rebuild sees the new
  // state.
  switch (Message.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case BM_SETCHECK:
    case BM_SETSTATE:
    case CM_TEXTCHANGED:
    case CM_ENABLEDCHANGED:
    case CM_FONTCHANGED:
    case WM_SIZE:
      data.FUpdating = false;
      data.Invalidate();
      break;
    default:
      break;
  }
  return true;
}

// The index is returned unchecked; callers such as PrepareCache test it with IsValidImgIndex
// before drawing.
int RadioGlyphImage(const TsCommonData& Data, bool Checked) {
  const TacSkinContent* skin = Data.Skin();
  if (!skin) return -1;
  return Checked ? skin->ConstData.RadioButtonChecked : skin->ConstData.RadioButtonUnChecked;
}

// --- TsCheckBox ---

TsCheckBox::TsCheckBox(TComponent* AOwner)
    : TCheckBox(AOwner), TacCheckSkin(*this, COC_TsCheckBox) {}
// TacCheckSkin's destructor calls StopFade again after this one.
TsCheckBox::~TsCheckBox() {
  StopFade(FadeTimer, *FCommonData);
}

// AfterConstruction and Loaded each pass to the skin data once the framework has finished its own
// step, so the skin data sees the finished control.
void TsCheckBox::AfterConstruction() {
  TCheckBox::AfterConstruction();
  FCommonData->Loaded();
}

void TsCheckBox::Loaded() {
  TCheckBox::Loaded();
  FCommonData->Loaded();
}

int TsCheckBox::GlyphImage() const {
  const TacSkinContent* skin = FCommonData->Skin();
  if (!skin) return -1;
  // Any state other than checked or grayed uses the unchecked picture.
  switch (State()) {
    case cbChecked:
      return skin->ConstData.CheckBoxChecked;
    case cbGrayed:
      return skin->ConstData.CheckBoxGrayed;
    default:
      return skin->ConstData.CheckBoxUnChecked;
  }
}

// Left justification puts the glyph on the right, and right-to-left reading flips that. For
// example, lrLeftJustify with left-to-right reading gives true, and with right-to-left reading
// gives false.
bool TsCheckBox::GlyphRight() const {
  return (Alignment() == lrLeftJustify) != UseRightToLeftReading();
}

// When SkinMessage leaves the message, the framework's own WndProc handles it.
void TsCheckBox::WndProc(TMessage& Message) {
  if (SkinMessage(Message, [this](TMessage& m) { TCheckBox::WndProc(m); })) return;
  TCheckBox::WndProc(Message);
}

// --- TsRadioButton ---

TsRadioButton::TsRadioButton(TComponent* AOwner)
    : TRadioButton(AOwner), TacCheckSkin(*this, COC_TsRadioButton) {}
TsRadioButton::~TsRadioButton() {
  StopFade(FadeTimer, *FCommonData);
}

void TsRadioButton::AfterConstruction() {
  TRadioButton::AfterConstruction();
  FCommonData->Loaded();
}

void TsRadioButton::Loaded() {
  TRadioButton::Loaded();
  FCommonData->Loaded();
}

int TsRadioButton::GlyphImage() const {
  return RadioGlyphImage(*FCommonData, Checked());
}

bool TsRadioButton::GlyphRight() const {
  return (Alignment() == lrLeftJustify) != UseRightToLeftReading();
}

void TsRadioButton::WndProc(TMessage& Message) {
  if (SkinMessage(Message, [this](TMessage& m) { TRadioButton::WndProc(m); })) return;
  TRadioButton::WndProc(Message);
}

namespace {

// Each control class gets the same published skin properties, each set through a lambda that
// converts the form value.
template <class C>
void RegisterCheckSkinProperties() {
  RegisterObjectProperty<C>(u"SkinData", [](C* c) -> TPersistent* { return c->SkinData(); });
  RegisterProperty<C>(u"Margin", [](C* c, const TFormValue& v) { c->SetMargin(ValueToInt(v)); });
  RegisterProperty<C>(u"ShowFocus",
                      [](C* c, const TFormValue& v) { c->SetShowFocus(ValueToBool(v)); });
  RegisterProperty<C>(u"ReadOnly",
                      [](C* c, const TFormValue& v) { c->SetReadOnly(ValueToBool(v)); });
}

}  // namespace

// The static flag keeps repeated calls from registering twice. The standard controls and the
// button classes are registered first.
void RegisterCheckBoxClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterStdControls();
  RegisterButtonClasses();
  RegisterClass<TsCheckBox>(u"TsCheckBox");
  RegisterCheckSkinProperties<TsCheckBox>();
  RegisterClass<TsRadioButton>(u"TsRadioButton");
  RegisterCheckSkinProperties<TsRadioButton>();
}
