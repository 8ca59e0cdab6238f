/*
 * A skinned bitmap button. Each setter stores its value and, when the value actually changes,
 * invalidates the shared skin data so the button repaints. Placement asks the framework's glyph
 * layout for positions, using a blank bitmap the size of one glyph frame. DrawContent uses that
 * placement to draw the glyph through DrawButtonGlyph and then the caption and focus dots on the
 * cache canvas. WndProc tracks the default-button style and then passes messages to the skin
 * handler before the base handler.
 */
#include "skin/controls/sBitBtn.h"

#include "platform/graphics/Gdi.h"
#include "skin/render/sSectionText.h"

using namespace win;

TsBitBtn::TsBitBtn(TComponent* AOwner) : TBitBtn(AOwner), TacButtonSkin(*this, COC_TsBitBtn) {
  SetControlStyle(ControlStyle().Exclude(csOpaque).Exclude(csDoubleClicks));
  SetWordWrap(true);
}

TsBitBtn::~TsBitBtn() {
  Stop();
}

void TsBitBtn::AfterConstruction() {
  TBitBtn::AfterConstruction();
  FCommonData->Loaded();
}

void TsBitBtn::BeforeDestruction() {
  Stop();
  TBitBtn::BeforeDestruction();
}

void TsBitBtn::Loaded() {
  TBitBtn::Loaded();
  // The image list's picture takes the glyph's place.
  if (UsesImageList() && Glyph() && Glyph()->Width() > 0) {
    TBitmap none;
    SetGlyph(&none);
  }
  CacheCanvas()->SetFont(Font());
  FCommonData->Loaded();
}

void TsBitBtn::SetBlend(int Value) {
  // Returning early when the value is unchanged avoids an invalidation and repaint.
  if (FBlend == Value) return;
  FBlend = Value;
  FCommonData->Invalidate();
}

void TsBitBtn::SetGrayed(bool Value) {
  if (FGrayed == Value) return;
  FGrayed = Value;
  FCommonData->Invalidate();
}

void TsBitBtn::SetDisabledGlyphKind(TsDisabledGlyphKind Value) {
  if (FDisabledGlyphKind == Value) return;
  FDisabledGlyphKind = Value;
  FCommonData->Invalidate();
}

void TsBitBtn::SetDrawOverBorder(bool Value) {
  if (FDrawOverBorder == Value) return;
  FDrawOverBorder = Value;
  FCommonData->Invalidate();
}

void TsBitBtn::SetShowCaption(bool Value) {
  if (FShowCaption == Value) return;
  FShowCaption = Value;
  FCommonData->Invalidate();
}

void TsBitBtn::SetTextOffset(int Value) {
  if (FTextOffset == Value) return;
  FTextOffset = Value;
  FCommonData->Invalidate();
}

bool TsBitBtn::UsesImageList() const {
  return Images() && ImageIndex() >= 0 && ImageIndex() < Images()->Count();
}

SIZE TsBitBtn::GlyphSize() const {
  if (UsesImageList()) return {Images()->Width(), Images()->Height()};
  if (Glyph() && Glyph()->Width() > 0)
    return {Glyph()->Width() / std::max(1, NumGlyphs()), Glyph()->Height()};
  return {0, 0};
}

TButtonGlyph::TPlacement TsBitBtn::Placement(int State) const {
  // The framework's own layout, given a glyph of the size drawn here.
  TButtonGlyph layout;
  const SIZE size = GlyphSize();
  if (size.cx > 0 && size.cy > 0) {
    // The blank bitmap makes the layout use the size of one drawn frame rather than the full
    // strip.
    TBitmap frame(size.cx, size.cy);
    layout.SetGlyph(&frame);
  }
  layout.SetLayout(Layout());
  layout.SetMargin(Margin());
  layout.SetSpacing(Spacing());
  RECT client = ClientRect();
  // The layout area is the client rectangle shrunk by 3 pixels on each side.
  InflateRect(&client, -3, -3);
  TCanvas* canvas = CacheCanvas();
  canvas->SetFont(Font());
  TButtonGlyph::TPlacement p = layout.Place(canvas, client, FShowCaption ? Caption() : String());
  // For State 2, the glyph and the text move 1 pixel right and 1 pixel down. TextOffset then
  // shifts the text horizontally only.
  if (State == 2) {
    p.glyph.x += 1;
    p.glyph.y += 1;
    OffsetRect(&p.text, 1, 1);
  }
  OffsetRect(&p.text, FTextOffset, 0);
  return p;
}

void TsBitBtn::DrawContent(int State) {
  const TButtonGlyph::TPlacement place = Placement(State);
  const SIZE size = GlyphSize();
  if (size.cx > 0) {
    TacGlyphInfo glyph;
    if (UsesImageList()) {
      glyph.Images = Images();
      glyph.ImageIndex = ImageIndex();
    } else {
      glyph.Glyph = Glyph();
      glyph.NumGlyphs = NumGlyphs();
    }
    glyph.GlyphRect = {place.glyph.x, place.glyph.y, place.glyph.x + size.cx,
                       place.glyph.y + size.cy};
    glyph.Enabled = Enabled();
    glyph.Blend = FBlend;
    glyph.Grayed = FGrayed;
    glyph.State = State;
    glyph.DisabledGlyphKind = FDisabledGlyphKind;
    glyph.Reflected = FReflected;
    glyph.Down = FDown;
    // Any nonzero state is drawn as hot.
    glyph.Hot = State != 0;
    DrawButtonGlyph(glyph, *FCommonData);
  }
  const String caption = Caption();
  // When the caption is hidden or empty, nothing more is drawn, including the focus dots.
  if (!FShowCaption || caption.empty()) return;
  TCanvas* canvas = CacheCanvas();
  canvas->SetFont(Font());
  canvas->Brush()->SetStyle(bsClear);
  UINT format =
      DT_CENTER | DT_END_ELLIPSIS | DT_EXPANDTABS | (WordWrap() ? UINT(DT_WORDBREAK) : 0u);
  if (UseRightToLeftReading()) format |= DT_RTLREADING;
  DrawControlText(canvas->Handle(), caption, true, State != 0, *FCommonData, format, place.text);
  const TsGeneralData* s = FCommonData->Section();
  // Focus dots need the control to be focused and enabled, the button's own FShowFocus, and the
  // skin section's ShowFocus. A missing section skips them.
  if (Focused() && Enabled() && FShowFocus && s && s->ShowFocus) {
    RECT dots = place.text;
    InflateRect(&dots, FFocusMargin, FFocusMargin);
    DrawFocusDots(canvas->Handle(), dots, clBtnFace, clBlack);
  }
}

void TsBitBtn::CreateParams(TCreateParams& Params) {
  TBitBtn::CreateParams(Params);
  // IsFocused starts from the Default property when the window is created. After that, WndProc
  // updates it from BM_SETSTYLE.
  IsFocused = Default();
}

void TsBitBtn::WndProc(TMessage& Message) {
  if (Message.Msg == BM_SETSTYLE) {
    const bool was = IsFocused;
    // The default-push-button type in the style bits sets IsFocused. A repaint is requested only
    // when IsFocused changes.
    IsFocused = (Message.WParam & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    if (was != IsFocused) FCommonData->Invalidate();
  }
  // SkinMessage receives the base handler as a callback. When it returns true, the message is
  // finished and the base WndProc is not called again.
  if (SkinMessage(Message, [this](TMessage& m) { TBitBtn::WndProc(m); })) return;
  TBitBtn::WndProc(Message);
}
