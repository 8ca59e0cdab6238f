/*
 * Implements the drawing objects and the canvas declared in Graphics.h. TFont, TBrush and TPen
 * keep their settings in fields and build their GDI handle lazily in Handle(). Setters that alter
 * the handle's description free the handle through Changed() and then fire OnChange. TCanvas hooks
 * each object's OnChange to clear a state flag, and RequiredState selects into the DC only what a
 * drawing call needs and no longer holds valid, remembering the DC's original objects so
 * DeselectHandles can restore them. Each drawing call is bracketed by Changing() and Changed().
 */
#include "platform/framework/Graphics.h"

#include <algorithm>

#include "platform/graphics/Text.h"
#include "platform/windows/Windows.h"

using namespace win;

// When OnChange is unset the change is simply not announced.
void TGraphicsObject::Changed() {
  if (OnChange) OnChange(this);
}

// --- TFont ---

TFont::TFont() = default;

TFont::~TFont() { FreeHandle(); }

// Declared const so the const Handle() path can reach it, since FHandle is mutable. Setting the
// handle to null makes the next Handle() call build a new font.
void TFont::FreeHandle() const {
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
}

// Frees the handle before notifying, so a listener that asks for Handle() in its OnChange gets a
// font built from the new settings.
void TFont::Changed() {
  FreeHandle();
  TGraphicsObject::Changed();
}

void TFont::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TFont*>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  // IsEqual also compares FPixelsPerInch, which Assign never copies. Fonts at different
  // resolutions therefore always go through the copy, while equal fonts return without any
  // OnChange.
  if (IsEqual(*other)) return;
  // Rescales the height to this font's resolution. For example, -15 at 120 pixels per inch becomes
  // MulDiv(-15, 96, 120) = -12 at 96.
  FName = other->FName;
  // A font from another resolution keeps its size in points.
  FHeight = other->FPixelsPerInch == FPixelsPerInch ? other->FHeight : MulDiv(other->FHeight, FPixelsPerInch, other->FPixelsPerInch);
  FColor = other->FColor;
  FStyle = other->FStyle;
  FCharset = other->FCharset;
  FPitch = other->FPitch;
  // Calls Changed() once, after all fields are copied, so listeners see a single notification and
  // the handle is rebuilt once.
  Changed();
}

bool TFont::IsEqual(const TFont& Other) const {
  return FName == Other.FName && FHeight == Other.FHeight && FPixelsPerInch == Other.FPixelsPerInch &&
         FColor == Other.FColor &&
         FStyle == Other.FStyle && FCharset == Other.FCharset && FPitch == Other.FPitch;
}

// Builds the handle lazily from LogFont(). If CreateFontIndirectW fails, FHandle stays null and
// the next call tries again.
HFONT TFont::Handle() const {
  if (!FHandle) {
    LOGFONTW lf = LogFont();
    FHandle = CreateFontIndirectW(&lf);
  }
  return FHandle;
}

LOGFONTW TFont::LogFont() const {
  // Reduces the weight to two values: FW_BOLD when fsBold is in the style, and FW_NORMAL
  // otherwise.
  LOGFONTW lf = MakeLogFont(FName, FHeight, FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL,
                            FStyle.Contains(fsItalic), FStyle.Contains(fsUnderline),
                            FStyle.Contains(fsStrikeOut), FCharset);
  // Replaces whatever MakeLogFont put in lfPitchAndFamily with the pitch alone, which leaves the
  // family bits zero.
  lf.lfPitchAndFamily = FPitch == fpFixed ? FIXED_PITCH : FPitch == fpVariable ? VARIABLE_PITCH
                                                                               : DEFAULT_PITCH;
  return lf;
}

void TFont::SetLogFont(const LOGFONTW& Value) {
  FName = FaceName(Value);
  FHeight = Value.lfHeight;
  TFontStyles style;
  // Counts any weight of FW_BOLD (700) or more as bold, so 600 is not. The exact weight is lost,
  // and LogFont() gives back only FW_BOLD or FW_NORMAL.
  if (Value.lfWeight >= FW_BOLD) style.Include(fsBold);
  if (Value.lfItalic) style.Include(fsItalic);
  if (Value.lfUnderline) style.Include(fsUnderline);
  if (Value.lfStrikeOut) style.Include(fsStrikeOut);
  FStyle = style;
  FCharset = Value.lfCharSet;
  // The low two bits of lfPitchAndFamily hold the pitch, and the family bits above them are
  // dropped. Any value other than FIXED_PITCH or VARIABLE_PITCH maps to fpDefault.
  const int pitch = Value.lfPitchAndFamily & 3;
  FPitch = pitch == FIXED_PITCH ? fpFixed : pitch == VARIABLE_PITCH ? fpVariable : fpDefault;
  Changed();
}

void TFont::SetName(const String& Value) {
  // Ignores an empty name, which leaves the current face in place.
  if (Value.empty() || Value == FName) return;
  FName = Value;
  Changed();
}

// Derives points from the pixel height at this font's resolution, rounded by MulDiv. For example,
// the default -11 at 96 gives -MulDiv(-11, 72, 96) = -(-8) = 8.
int TFont::Size() const { return -MulDiv(FHeight, 72, FPixelsPerInch); }

// Converts points to a negative character height. For example, 8 at 96 gives -MulDiv(8, 96, 72) =
// -11.
void TFont::SetSize(int Value) { SetHeight(-MulDiv(Value, FPixelsPerInch, 72)); }

// Ignores zero or negative values, which keeps Size() and later rescaling from dividing by zero.
// The height is rescaled so the point size holds: -11 at 96 becomes MulDiv(-11, 192, 96) = -22 at
// 192.
void TFont::SetPixelsPerInch(int Value) {
  if (Value <= 0 || Value == FPixelsPerInch) return;
  FHeight = MulDiv(FHeight, Value, FPixelsPerInch);
  FPixelsPerInch = Value;
  Changed();
}

void TFont::SetHeight(int Value) {
  if (Value == FHeight) return;
  FHeight = Value;
  Changed();
}

// Notifies without freeing the handle. A canvas still receives OnChange and clears csFontValid, so
// RequiredState reselects the font and reapplies the text colour.
void TFont::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  TGraphicsObject::Changed();  // the colour is not part of the handle
}

void TFont::SetStyle(TFontStyles Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

void TFont::SetCharset(TFontCharset Value) {
  if (Value == FCharset) return;
  FCharset = Value;
  Changed();
}

void TFont::SetPitch(TFontPitch Value) {
  if (Value == FPitch) return;
  FPitch = Value;
  Changed();
}

// --- TBrush ---

TBrush::~TBrush() { FreeHandle(); }

void TBrush::FreeHandle() const {
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
}

void TBrush::Changed() {
  FreeHandle();
  TGraphicsObject::Changed();
}

void TBrush::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TBrush*>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  // Returns early without notifying when colour and style are already equal.
  if (FColor == other->FColor && FStyle == other->FStyle) return;
  FColor = other->FColor;
  FStyle = other->FStyle;
  Changed();
}

// A clear brush returns the stock NULL_BRUSH without storing it in FHandle, so FreeHandle never
// deletes a stock object.
HBRUSH TBrush::Handle() const {
  if (!FHandle) {
    switch (FStyle) {
      case bsSolid: FHandle = CreateSolidBrush(ColorToRGB(FColor)); break;
      case bsClear: return HandleCast<HBRUSH>(GetStockObject(NULL_BRUSH));
      default:
        // The hatch styles follow bsHorizontal in the same order as the HS_* constants, so
        // subtraction gives the hatch index. For example, bsCross is 6 - 2 = 4, which is HS_CROSS.
        FHandle = CreateHatchBrush(int(FStyle) - int(bsHorizontal), ColorToRGB(FColor));
        break;
    }
  }
  return FHandle;
}

void TBrush::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  // A brush given a colour draws it: a clear brush becomes solid, as users of the colour expect.
  if (FStyle == bsClear) FStyle = bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

// --- TPen ---

TPen::~TPen() { FreeHandle(); }

void TPen::FreeHandle() const {
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
}

void TPen::Changed() {
  FreeHandle();
  TGraphicsObject::Changed();
}

void TPen::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TPen*>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  FColor = other->FColor;
  FWidth = other->FWidth;
  FStyle = other->FStyle;
  FMode = other->FMode;
  Changed();
}

HPEN TPen::Handle() const {
  if (!FHandle) {
    // Indexed by TPenStyle, so the table must keep that enum's order. For example, psClear, the
    // sixth value, maps to PS_NULL.
    static constexpr int kStyles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT,
                                      PS_NULL, PS_INSIDEFRAME};
    FHandle = CreatePen(kStyles[FStyle], FWidth, ColorToRGB(FColor));
  }
  return FHandle;
}

int TPen::Rop2() const {
  // Indexed by TPenMode in declaration order. For example, the default pmCopy (4) gives
  // R2_COPYPEN.
  static constexpr int kRop2[] = {R2_BLACK,       R2_WHITE,       R2_NOP,        R2_NOT,
                                  R2_COPYPEN,     R2_NOTCOPYPEN,  R2_MERGEPENNOT, R2_MASKPENNOT,
                                  R2_MERGENOTPEN, R2_MASKNOTPEN,  R2_MERGEPEN,   R2_NOTMERGEPEN,
                                  R2_MASKPEN,     R2_NOTMASKPEN,  R2_XORPEN,     R2_NOTXORPEN};
  return kRop2[FMode];
}

void TPen::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}

void TPen::SetWidth(int Value) {
  // Clamps a negative width to 0 before the comparison, so setting -5 on a zero-width pen sends no
  // change.
  Value = std::max(Value, 0);
  if (Value == FWidth) return;
  FWidth = Value;
  Changed();
}

void TPen::SetStyle(TPenStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

void TPen::SetMode(TPenMode Value) {
  if (Value == FMode) return;
  FMode = Value;
  Changed();
}

// --- TGraphic ---

void TGraphic::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  Changed();
}

// Marks the picture modified before notifying, so an OnChange handler already sees Modified() as
// true.
void TGraphic::Changed() {
  FModified = true;
  if (OnChange) OnChange(this);
}

// --- TCanvas ---

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()),
      FBrush(std::make_unique<TBrush>()),
      FPen(std::make_unique<TPen>()) {
  // Each handler only clears its state flag. The new handle is selected later, by the next drawing
  // call's RequiredState.
  FFont->OnChange = [this](TObject*) { FontChanged(); };
  FBrush->OnChange = [this](TObject*) { BrushChanged(); };
  FPen->OnChange = [this](TObject*) { PenChanged(); };
}

// The unique_ptr members holding font, brush and pen are destroyed after this body runs, so the
// deselect here happens before their handles are deleted.
TCanvas::~TCanvas() {
  // The handles of font, brush and pen must not be freed while still selected into a DC that
  // someone else owns.
  DeselectHandles();
}

void TCanvas::FontChanged() { FState.Exclude(csFontValid); }
void TCanvas::BrushChanged() { FState.Exclude(csBrushValid); }
void TCanvas::PenChanged() { FState.Exclude(csPenValid); }

HDC TCanvas::Handle() {
  // The DC comes with the canvas's font, brush and pen selected, so that the platform's own
  // calls made on it (DrawTextW, DrawEdge) draw with them, as the canvas's calls do.
  RequiredState({csHandleValid, csFontValid, csBrushValid, csPenValid});
  return FHandle;
}

void TCanvas::HandleNeeded() {
  // Only a canvas that overrides CreateHandle gets a DC here. A plain TCanvas that was never given
  // a DC through SetHandle throws.
  if (!FHandle) CreateHandle();
  if (!FHandle) throw EInvalidOperation(u"Canvas does not allow drawing");
}

void TCanvas::SetHandle(HDC Value) {
  if (Value == FHandle) return;
  // Gives the old DC its original objects back before the switch. The new DC has none of ours
  // selected, so only csHandleValid is kept, or nothing is kept for nullptr.
  DeselectHandles();
  FHandle = Value;
  FState = Value ? TCanvasState{csHandleValid} : TCanvasState{};
}

void TCanvas::DeselectHandles() {
  if (!FHandle) return;
  if (FOldFont) SelectObject(FHandle, FOldFont);
  if (FOldBrush) SelectObject(FHandle, FOldBrush);
  if (FOldPen) SelectObject(FHandle, FOldPen);
  FOldFont = FOldBrush = FOldPen = nullptr;
  // Intersecting with {csHandleValid} keeps the handle flag and drops the font, brush and pen
  // flags. The next call then reselects them and records the DC's originals again.
  FState = FState * TCanvasState{csHandleValid};
}

void TCanvas::Refresh() { DeselectHandles(); }

void TCanvas::RequiredState(TCanvasState ReqState) {
  HandleNeeded();
  if (ReqState.Contains(csFontValid) && !FState.Contains(csFontValid)) {
    // Only the first selection after the DC was taken or released returns the DC's own font. Later
    // reselections after a change return our previous handle, so FOldFont keeps only the first
    // result.
    HGDIOBJ old = SelectObject(FHandle, FFont->Handle());
    if (!FOldFont) FOldFont = old;
    // Applies the text colour each time the font is reselected, which is also how a colour-only
    // font change takes effect.
    SetTextColor(FHandle, ColorToRGB(FFont->Color()));
    FState.Include(csFontValid);
  }
  if (ReqState.Contains(csBrushValid) && !FState.Contains(csBrushValid)) {
    HGDIOBJ old = SelectObject(FHandle, FBrush->Handle());
    if (!FOldBrush) FOldBrush = old;
    SetBkColor(FHandle, ColorToRGB(FBrush->Color()));
    // Paints behind text only with a solid brush. Any other style, hatches included, leaves the
    // text background transparent.
    SetBkMode(FHandle, FBrush->Style() == bsSolid ? OPAQUE : TRANSPARENT);
    FState.Include(csBrushValid);
  }
  if (ReqState.Contains(csPenValid) && !FState.Contains(csPenValid)) {
    HGDIOBJ old = SelectObject(FHandle, FPen->Handle());
    if (!FOldPen) FOldPen = old;
    SetROP2(FHandle, FPen->Rop2());
    FState.Include(csPenValid);
  }
}

void TCanvas::Changing() {
  if (OnChanging) OnChanging(this);
}

void TCanvas::Changed() {
  if (OnChange) OnChange(this);
}

RECT TCanvas::ClipRect() {
  RequiredState({csHandleValid});
  RECT r;
  GetClipBox(FHandle, &r);
  return r;
}

void TCanvas::MoveTo(int X, int Y) {
  // Tries to create a DC but does not throw when none can be made. The position is recorded
  // anyway, and LineTo replays it.
  if (FHandle || (CreateHandle(), FHandle)) MoveToEx(FHandle, X, Y, nullptr);
  FPenPos = {X, Y};
}

void TCanvas::LineTo(int X, int Y) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  // Replays the stored position into the DC first, because the DC's own current position may
  // differ, for example after SetHandle bound a fresh DC.
  MoveToEx(FHandle, FPenPos.x, FPenPos.y, nullptr);
  win::LineTo(FHandle, X, Y);
  FPenPos = {X, Y};
  Changed();
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  win::Rectangle(FHandle, X1, Y1, X2, Y2);
  Changed();
}

void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  win::RoundRect(FHandle, X1, Y1, X2, Y2, X3, Y3);
  Changed();
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  win::Ellipse(FHandle, X1, Y1, X2, Y2);
  Changed();
}

void TCanvas::Polyline(std::span<const POINT> Points) {
  // Returns before Changing() when the span is empty, so drawing nothing sends no notification.
  if (Points.empty()) return;
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  win::Polyline(FHandle, Points.data(), int(Points.size()));
  // Polyline neither uses nor updates the DC's current position, so PenPos is set to the last
  // point here by hand. Polygon leaves PenPos alone.
  FPenPos = Points.back();
  Changed();
}

void TCanvas::Polygon(std::span<const POINT> Points) {
  if (Points.empty()) return;
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  win::Polygon(FHandle, Points.data(), int(Points.size()));
  Changed();
}

void TCanvas::FillRect(const RECT& Rect) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  // The brush handle is passed explicitly, so only the brush needs to be selected and the pen is
  // not required.
  win::FillRect(FHandle, &Rect, FBrush->Handle());
  Changed();
}

void TCanvas::FrameRect(const RECT& Rect) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  win::FrameRect(FHandle, &Rect, FBrush->Handle());
  Changed();
}

void TCanvas::DrawFocusRect(const RECT& Rect) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  win::DrawFocusRect(FHandle, &Rect);
  Changed();
}

void TCanvas::TextOut(int X, int Y, StringView Text) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  ExtTextOutW(FHandle, X, Y, 0, nullptr, Text.data(), UINT(Text.size()), nullptr);
  SIZE size;
  GetTextExtentPoint32W(FHandle, Text.data(), int(Text.size()), &size);
  // Uses the width just measured with the selected font. MoveTo also moves the DC's current
  // position there.
  MoveTo(X + size.cx, Y);
  Changed();
}

void TCanvas::TextRect(const RECT& Rect, int X, int Y, StringView Text) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  UINT options = ETO_CLIPPED;
  // ETO_OPAQUE fills Rect with the DC's background colour, which RequiredState set from the brush.
  // A clear brush leaves the area behind the text untouched.
  if (FBrush->Style() != bsClear) options |= ETO_OPAQUE;
  ExtTextOutW(FHandle, X, Y, options, &Rect, Text.data(), UINT(Text.size()), nullptr);
  Changed();
}

UINT TextFormatFlags(TTextFormat Format) {
  static constexpr std::pair<TTextFormatItem, UINT> kFlags[] = {
      {tfBottom, DT_BOTTOM},         {tfCalcRect, DT_CALCRECT},
      {tfCenter, DT_CENTER},         {tfEndEllipsis, DT_END_ELLIPSIS},
      {tfExpandTabs, DT_EXPANDTABS}, {tfLeft, DT_LEFT},
      {tfNoClip, DT_NOCLIP},         {tfNoPrefix, DT_NOPREFIX},
      {tfPathEllipsis, DT_PATH_ELLIPSIS}, {tfRight, DT_RIGHT},
      {tfSingleLine, DT_SINGLELINE}, {tfTop, DT_TOP},
      {tfVerticalCenter, DT_VCENTER}, {tfWordBreak, DT_WORDBREAK},
      {tfWordEllipsis, DT_WORD_ELLIPSIS}};
  UINT flags = 0;
  // Each set item adds its DT_* flag. For example, {tfCenter, tfSingleLine} gives DT_CENTER |
  // DT_SINGLELINE, while tfLeft and tfTop add DT_LEFT and DT_TOP, which are zero.
  for (auto [item, flag] : kFlags)
    if (Format.Contains(item)) flags |= flag;
  return flags;
}

void TCanvas::TextRect(RECT& Rect, StringView Text, TTextFormat Format) {
  const bool calc = Format.Contains(tfCalcRect);
  // A measuring call draws nothing, so it skips Changing and Changed and only updates Rect.
  if (!calc) Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  DrawTextW(FHandle, Text.data(), int(Text.size()), &Rect, TextFormatFlags(Format));
  if (!calc) Changed();
}

SIZE TCanvas::TextExtent(StringView Text) {
  RequiredState({csHandleValid, csFontValid});
  SIZE size;
  GetTextExtentPoint32W(FHandle, Text.data(), int(Text.size()), &size);
  return size;
}

void TCanvas::Draw(int X, int Y, TGraphic* Graphic) {
  // Skips a null or empty graphic. Otherwise the graphic's own width and height at (X, Y) become
  // the rectangle passed to StretchDraw.
  if (!Graphic || Graphic->Empty()) return;
  StretchDraw(Bounds(X, Y, Graphic->Width(), Graphic->Height()), Graphic);
}

void TCanvas::StretchDraw(const RECT& Rect, TGraphic* Graphic) {
  if (!Graphic) return;
  Changing();
  RequiredState({csHandleValid});
  // The graphic draws itself through this canvas, and only the DC is readied, so the graphic
  // selects whatever it needs.
  Graphic->Draw(this, Rect);
  Changed();
}

void TCanvas::CopyRect(const RECT& Dest, TCanvas* Canvas, const RECT& Source) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  // Handle() on the source readies that canvas too, selecting its own font, brush and pen into the
  // source DC.
  HDC src = Canvas->Handle();
  StretchBlt(FHandle, Dest.left, Dest.top, Dest.Width(), Dest.Height(), src, Source.left,
             Source.top, Source.Width(), Source.Height(), FCopyMode);
  Changed();
}

TColor TCanvas::Pixels(int X, int Y) {
  RequiredState({csHandleValid});
  // GetPixel returns CLR_INVALID for a point outside the clip region, and the cast passes that
  // value through unchanged.
  return TColor(GetPixel(FHandle, X, Y));
}

void TCanvas::SetPixels(int X, int Y, TColor Value) {
  Changing();
  RequiredState({csHandleValid});
  SetPixelV(FHandle, X, Y, ColorToRGB(Value));
  Changed();
}
