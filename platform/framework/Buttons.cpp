/*
 * Draws and drives two kinds of picture button, a window-based push button and a windowless speed
 * button, which share one glyph helper. TButtonGlyph holds a strip of up to four equal pictures,
 * one per button state, places the picture and caption inside a rectangle, and draws them. Its
 * OnChange leads to a repaint of the button that owns it. TBitBtn paints its own face as an
 * owner-drawn button and records the default look from BM_SETSTYLE. TSpeedButton tracks the mouse
 * itself, keeps buttons with the same group index mutually exclusive, and raises Click on release.
 * RegisterButtons makes both classes and their properties readable from form descriptions, once
 * per process.
 */
#include "platform/framework/Buttons.h"

#include <algorithm>

#include "platform/base/Colors.h"
#include "platform/controls/CommonControls.h"
#include "platform/framework/FormReader.h"

using namespace win;

namespace {

// The classic pattern of a button that stays down: button face and highlight alternating.
void FillDither(HDC DC, const RECT& R) {
  FillSolidRect(DC, &R, GetSysColor(COLOR_BTNFACE));
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  // Each row starts one pixel later than the one above, so the highlight pixels form a
  // checkerboard. For example, with left 0 and top 0, row 0 lights x 0, 2, 4 and row 1 lights x 1,
  // 3, 5.
  for (int y = R.top; y < R.bottom; ++y)
    for (int x = R.left + ((y + R.left) & 1); x < R.right; x += 2) SetPixelV(DC, x, y, light);
}

// A caption in the font's colour, or embossed when disabled.
void DrawCaptionText(TCanvas* Canvas, const String& Caption, RECT R, bool Enabled) {
  // The font colour and brush style are saved and restored so the canvas is left as it was. The
  // clear brush stops the text from painting a background box.
  const TColor color = Canvas->Font()->Color();
  const TBrushStyle brush = Canvas->Brush()->Style();
  Canvas->Brush()->SetStyle(bsClear);
  const TTextFormat format{tfCenter, tfVerticalCenter, tfSingleLine};
  if (Enabled) {
    Canvas->TextRect(R, Caption, format);
  } else {
    // When disabled, a highlight copy is drawn one pixel down and to the right, then grey text is
    // drawn on top, which gives the embossed look.
    RECT shifted = R;
    OffsetRect(&shifted, 1, 1);
    Canvas->Font()->SetColor(clBtnHighlight);
    Canvas->TextRect(shifted, Caption, format);
    Canvas->Font()->SetColor(clGrayText);
    Canvas->TextRect(R, Caption, format);
    Canvas->Font()->SetColor(color);
  }
  Canvas->Brush()->SetStyle(brush);
}

}  // namespace

// --- TButtonGlyph ---

TButtonGlyph::TButtonGlyph() : FGlyph(std::make_unique<TBitmap>()) {
  // Edits to the bitmap itself and property setters both reach OnChange, in each case with a null
  // sender.
  FGlyph->OnChange = [this](TObject*) {
    if (OnChange) OnChange(nullptr);
  };
}

void TButtonGlyph::Changed() {
  if (OnChange) OnChange(nullptr);
}

void TButtonGlyph::SetGlyph(TBitmap* Value) {
  if (Value) FGlyph->Assign(Value);
  else FGlyph->SetSize(0, 0);
  Changed();
}

void TButtonGlyph::SetNumGlyphs(int Value) {
  // Clamped to 1 to 4, so 7 becomes 4 and 0 becomes 1. Setting the current value raises no change.
  Value = std::clamp(Value, 1, 4);
  if (Value == FNumGlyphs) return;
  FNumGlyphs = Value;
  Changed();
}

void TButtonGlyph::SetLayout(TButtonLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Changed();
}

void TButtonGlyph::SetMargin(int Value) {
  // -1 means automatic in Place, and any lower value is stored as -1.
  Value = std::max(-1, Value);
  if (FMargin == Value) return;
  FMargin = Value;
  Changed();
}

void TButtonGlyph::SetSpacing(int Value) {
  Value = std::max(-1, Value);
  if (FSpacing == Value) return;
  FSpacing = Value;
  Changed();
}

SIZE TButtonGlyph::GlyphSize() const {
  if (FGlyph->Empty()) return SIZE{0, 0};
  // Each picture is the bitmap's width divided by NumGlyphs, so a 64x16 strip with 4 glyphs gives
  // 16x16. An empty bitmap gives 0x0, which DrawGlyph skips.
  return SIZE{FGlyph->Width() / FNumGlyphs, FGlyph->Height()};
}

TButtonGlyph::TPlacement TButtonGlyph::Place(TCanvas* Canvas, const RECT& Client,
                                             const String& Caption) const {
  const SIZE glyph = GlyphSize();
  SIZE text{0, 0};
  if (!Caption.empty()) {
    RECT measure{0, 0, Client.Width(), 0};
    // Measures the caption on a single line, starting from the client width.
    Canvas->TextRect(measure, Caption, TTextFormat{tfSingleLine, tfCalcRect});
    text = SIZE{measure.Width(), measure.Height()};
  }
  const bool both = glyph.cx > 0 && text.cx > 0;
  const bool across = FLayout == blGlyphLeft || FLayout == blGlyphRight;
  // Along the layout's direction: the room, the glyph's and the caption's extents.
  const int room = across ? Client.Width() : Client.Height();
  const int glyphExtent = across ? glyph.cx : glyph.cy;
  const int textExtent = across ? text.cx : text.cy;
  // Spacing only applies when both a picture and a caption are present.
  int margin = FMargin, spacing = both ? FSpacing : 0;
  if (FMargin < 0) {
    if (FSpacing < 0) {
      // The free room shared out evenly: before, between and after.
      const int free = room - glyphExtent - textExtent;
      // Example: room 60, glyph 16 and text 20 leave 24 free, so margin and spacing are both 8.
      // The glyph starts at 8, the text at 32, and 8 is left after it.
      margin = free / (both ? 3 : 2);
      spacing = both ? margin : 0;
    } else {
      // With an automatic margin and fixed spacing, the whole group is centred.
      margin = (room - glyphExtent - spacing - textExtent) / 2;
    }
  } else if (FSpacing < 0) {
    // With a fixed margin and automatic spacing, the gap takes half of what remains, and the other
    // half trails the caption.
    spacing = both ? (room - margin - glyphExtent - textExtent) / 2 : 0;
  }
  int glyphAt, textAt;
  if (FLayout == blGlyphLeft || FLayout == blGlyphTop) {
    glyphAt = margin;
    textAt = margin + glyphExtent + spacing;
  } else {
    // For right and bottom layouts, the margin is measured from the far edge, and the caption
    // comes before the glyph.
    glyphAt = room - margin - glyphExtent;
    textAt = glyphAt - spacing - textExtent;
  }
  TPlacement p;
  // Across the other axis, the picture and the caption are each centred on their own.
  if (across) {
    p.glyph = POINT{Client.left + glyphAt, Client.top + (Client.Height() - glyph.cy) / 2};
    const int top = Client.top + (Client.Height() - text.cy) / 2;
    p.text = RECT{Client.left + textAt, top, Client.left + textAt + text.cx, top + text.cy};
  } else {
    p.glyph = POINT{Client.left + (Client.Width() - glyph.cx) / 2, Client.top + glyphAt};
    const int left = Client.left + (Client.Width() - text.cx) / 2;
    p.text = RECT{left, Client.top + textAt, left + text.cx, Client.top + textAt + text.cy};
  }
  return p;
}

void TButtonGlyph::DrawGlyph(TCanvas* Canvas, POINT At, TButtonState State) const {
  const SIZE size = GlyphSize();
  if (size.cx <= 0 || size.cy <= 0) return;
  Bitmap pixels = FGlyph->Pixels().ConvertedTo(PixelFormat::Bgra32);
  const bool alpha = FGlyph->AlphaFormat() == afDefined;
  const Bgra corner = pixels.Pixel32(0, pixels.Height() - 1);
  // Without a defined alpha channel, the bottom-left pixel's colour acts as the transparent
  // colour. Every pixel of that colour becomes fully transparent and every other pixel opaque.
  const COLORREF key = alpha ? CLR_NONE : RGB(corner.r, corner.g, corner.b);
  // The state's ordinal picks the frame. A state without its own picture uses frame 0, and when
  // disabled that frame is drawn embossed instead.
  int frame = int(State);
  const bool ownPicture = frame < FNumGlyphs;
  if (!ownPicture) frame = 0;
  const RECT source{frame * size.cx, 0, (frame + 1) * size.cx, size.cy};
  HDC dc = Canvas->Handle();
  if (State == bsDisabled && !ownPicture) {
    DrawEmbossedPicture(dc, pixels, source, At.x, At.y, key);
    return;
  }
  Bitmap picture(size.cx, size.cy);
  for (int y = 0; y < size.cy; ++y)
    for (int x = 0; x < size.cx; ++x) {
      Bgra p = pixels.Pixel32(source.left + x, y);
      if (!alpha) p.a = (p.r == corner.r && p.g == corner.g && p.b == corner.b) ? 0 : 255;
      picture.Pixel32(x, y) = p;
    }
  // The frame is copied into its own bitmap and blended with constant alpha 255. The old object is
  // selected back before the memory DC and bitmap are deleted.
  HBITMAP handle = CreateBitmapHandle(std::move(picture));
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, handle);
  AlphaBlend(dc, At.x, At.y, size.cx, size.cy, memory, 0, 0, size.cx, size.cy,
             BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(handle);
}

RECT TButtonGlyph::Draw(TCanvas* Canvas, const RECT& Client, POINT Offset, const String& Caption,
                        TButtonState State) const {
  TPlacement p = Place(Canvas, Client, Caption);
  // The offset, 1,1 when pressed, shifts the picture and caption together after layout. The
  // returned rectangle is where the caption was drawn.
  p.glyph.x += Offset.x;
  p.glyph.y += Offset.y;
  OffsetRect(&p.text, Offset.x, Offset.y);
  DrawGlyph(Canvas, p.glyph, State);
  if (!Caption.empty()) DrawCaptionText(Canvas, Caption, p.text, State != bsDisabled);
  return p.text;
}

// --- TBitBtn ---

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner), FCanvas(std::make_unique<TControlCanvas>(this)) {
  FGlyph.OnChange = [this](TObject*) { Invalidate(); };
}

TBitBtn::~TBitBtn() = default;

void TBitBtn::CreateParams(TCreateParams& Params) {
  TButton::CreateParams(Params);
  // The face is drawn here; the window keeps the push button's keys and clicks.
  Params.Style = (Params.Style & ~BS_TYPEMASK) | BS_OWNERDRAW;
  FShowsDefault = Default();
}

void TBitBtn::DrawButton(HDC DC, const RECT& Rect, UINT ItemState) {
  const bool pressed = ItemState & ODS_SELECTED;
  const bool focused = ItemState & ODS_FOCUS;
  const bool enabled = !(ItemState & ODS_DISABLED);
  RECT r = Rect;
  FillSolidRect(DC, &r, GetSysColor(COLOR_BTNFACE));
  // A default or focused button gets a one-pixel frame, and its edge is drawn inside that frame.
  if (FShowsDefault || focused) {
    FrameRect(DC, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&r, -1, -1);
  }
  if (pressed) {
    FrameRect(DC, &r, GetSysColorBrush(COLOR_BTNSHADOW));
  } else {
    RECT edge = r;
    DrawEdge(DC, &edge, EDGE_RAISED, BF_RECT);
  }
  RECT inside = Rect;
  InflateRect(&inside, -3, -3);
  TCanvasOnDC bound(FCanvas.get(), DC);
  FCanvas->Font()->Assign(Font());
  // Disabled takes precedence over pressed.
  const TButtonState state = !enabled ? bsDisabled : pressed ? bsDown : bsUp;
  const POINT offset{pressed ? 1 : 0, pressed ? 1 : 0};
  FGlyph.Draw(FCanvas.get(), inside, offset, Caption(), state);
  if (focused) {
    RECT focus = Rect;
    InflateRect(&focus, -4, -4);
    DrawFocusRect(DC, &focus);
  }
}

void TBitBtn::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case BM_SETSTYLE: {
      // The dialog keys move the default look between buttons; this one stays owner-drawn.
      const bool wasDefault = FShowsDefault;
      // The message is not passed on, so the window keeps BS_OWNERDRAW. Only whether the requested
      // type is the default push button is recorded.
      FShowsDefault = (Message.WParam & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
      if (wasDefault != FShowsDefault) Invalidate();
      Message.Result = 0;
      return;
    }
    case CN_DRAWITEM: {
      const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
      DrawButton(dis->hDC, dis->rcItem, dis->itemState);
      Message.Result = TRUE;
      return;
    }
    case CN_COMMAND:
      // An owner-drawn button reports a quick second click as a double click.
      if (HIWORD(Message.WParam) == BN_DOUBLECLICKED) {
        // Each quick second click still raises a click.
        ButtonClicked();
        Message.Result = 0;
        return;
      }
      break;
    default:
      break;
  }
  TButton::WndProc(Message);
}

// --- TSpeedButton ---

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  // Down changes before OnClick, so the click is raised here on the release.
  SetControlStyle(ControlStyle().Exclude(csClickEvents).Exclude(csDoubleClicks));
  // The default size is 23x22.
  SetBounds(0, 0, 23, 22);
  FGlyph.OnChange = [this](TObject*) { Invalidate(); };
}

TSpeedButton::~TSpeedButton() = default;

template <class F>
void TSpeedButton::ForGroup(F&& Each) {
  // Group 0 means no group. Only sibling speed buttons under the same parent with the same index
  // are visited, and never this button itself.
  if (FGroupIndex == 0 || !Parent()) return;
  for (int i = 0; i < Parent()->ControlCount(); ++i)
    if (auto* other = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
        other && other != this && other->FGroupIndex == FGroupIndex)
      Each(other);
}

void TSpeedButton::SetGroupIndex(int Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  // Leaving every group brings the button up, since SetDown keeps an ungrouped button from going
  // down.
  if (Value == 0) FDown = false;
  Invalidate();
}

void TSpeedButton::SetDown(bool Value) {
  if (FGroupIndex == 0) Value = false;
  if (Value == FDown) return;
  // The down button of a group comes up only when another goes down, unless all may be up.
  if (FDown && !FAllowAllUp && !ComponentState().Contains(csLoading)) return;
  FDown = Value;
  if (Value)
    ForGroup([](TSpeedButton* other) {
      if (other->FDown) {
        other->FDown = false;
        other->Invalidate();
      }
    });
  Invalidate();
}

void TSpeedButton::SetAllowAllUp(bool Value) {
  if (FAllowAllUp == Value) return;
  FAllowAllUp = Value;
  // The whole group shares one AllowAllUp value.
  ForGroup([Value](TSpeedButton* other) { other->FAllowAllUp = Value; });
}

void TSpeedButton::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  Invalidate();
}

void TSpeedButton::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  Invalidate();
}

TButtonState TSpeedButton::State() const {
  if (!Enabled()) return bsDisabled;
  // Pressing inside while dragging takes precedence. Dragged outside, a down button shows
  // bsExclusive and any other shows bsUp.
  if (FDragging && FPressedInside) return bsDown;
  if (FDown) return bsExclusive;
  return bsUp;
}

void TSpeedButton::Paint() {
  TCanvas* canvas = Canvas();
  HDC dc = canvas->Handle();
  RECT r = ClientRect();
  const TButtonState state = State();
  const bool pushed = state == bsDown || state == bsExclusive;
  const bool lit = FMouseInControl && state != bsDisabled;
  // The dither only appears on a down button that is not being pressed at that moment.
  if (state == bsExclusive && !(FDragging && FPressedInside)) {
    FillDither(dc, r);
  } else if (!FFlat || !FTransparent) {
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(r);
  }
  if (FFlat) {
    // A flat button shows an edge only when it is pushed or under the mouse.
    if (pushed) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    else if (lit) DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
  } else {
    RECT edge = r;
    DrawEdge(dc, &edge, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_SOFT);
  }
  canvas->Font()->Assign(Font());
  RECT inside = r;
  InflateRect(&inside, -2, -2);
  const POINT offset{pushed ? 1 : 0, pushed ? 1 : 0};
  FGlyph.Draw(canvas, inside, offset, Caption(), state);
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled()) return;
  FDragging = true;
  FPressedInside = true;
  Invalidate();
}

void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FDragging) return;
  // The test is half-open on client coordinates, so x equal to Width() counts as outside.
  const bool inside = X >= 0 && Y >= 0 && X < Width() && Y < Height();
  if (inside == FPressedInside) return;
  FPressedInside = inside;
  Invalidate();
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && FDragging) {
    FDragging = false;
    const bool inside = X >= 0 && Y >= 0 && X < Width() && Y < Height();
    // A release inside toggles within the group: an up button goes down and brings the others up,
    // while a down button comes up only if AllowAllUp is set. Click is raised after that change.
    if (inside && FGroupIndex != 0) {
      if (!FDown) SetDown(true);
      else if (FAllowAllUp) SetDown(false);
    }
    Invalidate();
    if (inside) Click();
  }
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TSpeedButton::MouseEnter() {
  TGraphicControl::MouseEnter();
  FMouseInControl = true;
  // Only a flat button looks different under the mouse.
  if (FFlat) Invalidate();
}

void TSpeedButton::MouseLeave() {
  TGraphicControl::MouseLeave();
  FMouseInControl = false;
  if (FFlat) Invalidate();
}

// --- Form descriptions ---

namespace {

// What both glyph buttons publish of their glyph.
template <class T>
void RegisterGlyphProperties() {
  RegisterProperty<T>(u"Glyph", [](T* b, const TFormValue& v) {
    // Any value other than binary data throws EReadError. SetGlyph copies the picture, so the
    // local bitmap can go out of scope.
    if (v.Kind != TFormValue::TKind::Binary)
      throw EReadError(u"A glyph is a picture (file \"...\")");
    TBitmap picture;
    picture.LoadFromStream(v.Bytes());
    b->SetGlyph(&picture);
  });
  RegisterProperty<T>(u"NumGlyphs", &T::SetNumGlyphs);
  RegisterProperty<T>(u"Layout", &T::SetLayout);
  RegisterProperty<T>(u"Margin", &T::SetMargin);
  RegisterProperty<T>(u"Spacing", &T::SetSpacing);
}

}  // namespace

void RegisterButtons() {
  // Every call after the first returns at once.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterStdControls();
  RegisterEnum<TButtonLayout>({{u"blGlyphLeft", blGlyphLeft},
                               {u"blGlyphRight", blGlyphRight},
                               {u"blGlyphTop", blGlyphTop},
                               {u"blGlyphBottom", blGlyphBottom}});
  RegisterClass<TBitBtn>(u"TBitBtn");
  RegisterGlyphProperties<TBitBtn>();
  RegisterClass<TSpeedButton>(u"TSpeedButton");
  RegisterGlyphProperties<TSpeedButton>();
  RegisterProperty<TSpeedButton>(u"GroupIndex", &TSpeedButton::SetGroupIndex);
  RegisterProperty<TSpeedButton>(u"Down", &TSpeedButton::SetDown);
  RegisterProperty<TSpeedButton>(u"AllowAllUp", &TSpeedButton::SetAllowAllUp);
  RegisterProperty<TSpeedButton>(u"Flat", &TSpeedButton::SetFlat);
  RegisterProperty<TSpeedButton>(u"Transparent", &TSpeedButton::SetTransparent);
}
