/*
 * Draws skinned push buttons. DrawButtonGlyph paints a glyph strip or an image-list picture either
 * into a control's cache bitmap or straight onto a canvas. TacButtonSkin keeps a button's cache,
 * window region and look state and answers its window messages. TsButton lays out image and
 * caption and draws them into that cache. Messages reach SkinMessage from TsButton::WndProc.
 * PaintButtonWindow rebuilds the cache with PrepareButtonCache only when the background, the
 * region or the look state changed, then copies it to the window. FRegion starts as kRegionWanted;
 * PrepareButtonCache builds the region, CutBorderCorners carves key-coloured corner pixels out of
 * it, and PaintButtonWindow hands it to the window.
 */
#include "skin/controls/sButton.h"

#include <algorithm>

#include "platform/framework/FormReader.h"
#include "platform/framework/Forms.h"
#include "platform/graphics/Gdi.h"
#include "platform/windows/Windows.h"
#include "skin/controls/acAlphaImageList.h"
#include "skin/controls/sBitBtn.h"
#include "skin/data/sSkinManager.h"
#include "skin/render/sAlphaGraph.h"
#include "skin/render/sSectionText.h"

using namespace win;

// --- DrawButtonGlyph ---

namespace {

// A 32-bit copy of a glyph bitmap; a 32-bit picture without a single opaque pixel is taken as
// one without alpha (its fourth byte is padding).
Bitmap GlyphPixels(TBitmap* Glyph, bool& HasAlpha) {
  // A 32-bit glyph is used as it is; any other depth is converted to BGRA, so every later step can
  // read Pixel32.
  Bitmap pixels = Glyph->Pixels().BitsPerPixel() == 32
                      ? Glyph->Pixels()
                      : Glyph->Pixels().ConvertedTo(PixelFormat::Bgra32);
  HasAlpha = false;
  if (Glyph->Pixels().BitsPerPixel() == 32) {
    // The outer condition ends the scan at the first fully opaque pixel; the inner break only
    // leaves the current row.
    for (int y = 0; y < pixels.Height() && !HasAlpha; ++y)
      for (int x = 0; x < pixels.Width(); ++x)
        if (pixels.Pixel32(x, y).a == 255) {
          HasAlpha = true;
          break;
        }
  }
  // Whenever no opaque pixel was found, every converted picture included, the fourth byte of each
  // pixel is set to 0, so HasAlpha false always comes with a zero alpha channel.
  if (!HasAlpha) {
    for (int y = 0; y < pixels.Height(); ++y)
      for (int x = 0; x < pixels.Width(); ++x) pixels.Pixel32(x, y).a = 0;
  }
  return pixels;
}

// Grey is wanted for a Grayed glyph in the normal state, or for a disabled glyph whose kind
// includes dgGrayed. The tint is the skin section's colour, or the system button face as RGB when
// there is no section; otherwise clNoGrey is returned.
TColor GreyColour(const TacGlyphInfo& Info, TsCommonData& Data) {
  const bool grey = (Info.State == 0 && Info.Grayed) ||
                    (!Info.Enabled && Info.DisabledGlyphKind.Contains(dgGrayed));
  if (!grey) return clNoGrey;
  const TsGeneralData* s = Data.Skinned() ? Data.Section() : nullptr;
  return s ? s->Color : TColor(ColorToRGB(clBtnFace));
}

// Draws Picture (its own alpha) onto a canvas through a copy of the area under it.
void DrawOntoCanvas(TCanvas* Target, RECT Dst, const Bitmap& Picture, RECT Src, bool Reflected,
                    int Blend, TColor Grey) {
  // The copy has Dst's size, so DrawAlphaGlyph works at the origin and the result goes back at
  // Dst.left, Dst.top; canvas pixels outside Dst are never touched.
  TBitmap under(Dst.Width(), Dst.Height());
  under.SetPixelFormat(pf32bit);
  BitBlt(under.Canvas()->Handle(), 0, 0, Dst.Width(), Dst.Height(), Target->Handle(), Dst.left,
         Dst.top, SRCCOPY);
  DrawAlphaGlyph({0, 0, Dst.Width(), Dst.Height()}, Src, &under.Pixels(), Reflected, Blend, Grey,
                 false, TCacheInfo{}, &Picture);
  BitBlt(Target->Handle(), Dst.left, Dst.top, Dst.Width(), Dst.Height(), under.Canvas()->Handle(),
         0, 0, SRCCOPY);
}

// A glyph bitmap of fewer than 32 bits: a strip of NumGlyphs frames whose key colour is the
// bottom-left pixel of the frame's column.
void DrawClassicGlyph(const TacGlyphInfo& Info, Bitmap& Pixels, Bitmap* Dst) {
  // NumGlyphs below 1 counts as one frame. The frame width is the integer share, so a 50-pixel
  // strip of 3 frames gives 16-pixel frames and the last 2 columns are never used.
  const int n = std::max(1, Info.NumGlyphs);
  const int fw = Pixels.Width() / n;
  int frame = 0;
  // Frames are 0 normal (always when disabled), 1 hot, 2 pressed, 3 pressed while Down; a missing
  // frame falls back to 1, then the clamp keeps it in the strip. Example: n = 3, State 2, Down set
  // gives 3, not below 3, so frame 1; Down unset gives 2.
  if (n > 1 && Info.Enabled) {
    if (Info.State == 1)
      frame = 1;
    else if (Info.State == 2)
      frame = Info.Down + 2 < n ? Info.Down + 2 : 1;
    frame = std::min(frame, n - 1);
  }
  const int keyColumn = Info.Enabled ? frame * fw : 0;
  // The key is read from the bottom row at the frame's first column and packed in COLORREF order,
  // red in the low byte; a disabled glyph uses column 0, which is frame 0's.
  const Bgra k = Pixels.Pixel32(keyColumn, Pixels.Height() - 1);
  const TColor key = TColor(k.r | (k.g << 8) | (k.b << 16));
  const RECT src{frame * fw, 0, frame * fw + fw - 1, Pixels.Height() - 1};  // inclusive
  // Graying changes Pixels itself before either drawing call and leaves key-coloured pixels as
  // they are, so they still drop out.
  if (!Info.Enabled && Info.DisabledGlyphKind.Contains(dgGrayed)) GrayBitmapExceptKey(&Pixels, key);
  // An enabled glyph is blended only in the normal state with Blend of at least 1, a disabled one
  // only when its kind includes dgBlended. Blend 30 gives factor 0.3; a disabled glyph always gets
  // 0.5.
  const bool blendOver = Info.Enabled ? (Info.State == 0 && Info.Blend >= 1)
                                      : Info.DisabledGlyphKind.Contains(dgBlended);
  if (blendOver) {
    const double factor = Info.Enabled ? Info.Blend / 100.0 : 0.5;
    BlendOverKey(Dst, Info.GlyphRect.left, Info.GlyphRect.top, key, factor, src, &Pixels);
  } else {
    // CopyRectExceptKey gets the inclusive frame widened by one on the right and bottom, as an
    // end-exclusive rectangle.
    CopyRectExceptKey(Dst, &Pixels, Info.GlyphRect.left, Info.GlyphRect.top, key,
                      {src.left, src.top, src.right + 1, src.bottom + 1});
  }
}

}  // namespace

// With no Target the glyph goes into the control's cache bitmap; with neither a Target nor a cache
// there is nothing to draw on.
void DrawButtonGlyph(const TacGlyphInfo& Info, TsCommonData& Data, TCanvas* Target) {
  Bitmap* cache = Target ? nullptr : Data.CachePixels();
  if (!Target && !cache) return;
  const TColor grey = GreyColour(Info, Data);
  // Info.Blend counts only in the normal state; hot and pressed looks are drawn unblended.
  const int blend0 = Info.State == 0 ? Info.Blend : 0;
  const int n = std::max(1, Info.NumGlyphs);
  // A glyph bitmap wins over an image list. With alpha it is cut into frames GlyphRect wide;
  // without alpha it takes the key-colour path.
  if (Info.Glyph && Info.Glyph->Width() > 0 && Info.Glyph->Height() > 0) {
    bool hasAlpha = false;
    Bitmap pixels = GlyphPixels(Info.Glyph, hasAlpha);
    if (hasAlpha) {
      const int w = Info.GlyphRect.Width();
      // The state picks the frame, clamped to the last one, and the height is the whole bitmap's
      // rather than GlyphRect's.
      const int frame = std::min(Info.State, n - 1);
      const RECT src{w * frame, 0, w * frame + w, pixels.Height()};
      const RECT dst{Info.GlyphRect.left, Info.GlyphRect.top, Info.GlyphRect.left + w,
                     Info.GlyphRect.top + pixels.Height()};
      if (!Target) {
        DrawAlphaGlyph(dst, src, cache, Info.Reflected, blend0, grey, false, TCacheInfo{}, &pixels);
      } else {
        // On a canvas a disabled glyph whose kind includes dgBlended is drawn at least half
        // blended; the cache branch above uses blend0 as it is.
        int blend = blend0;
        if (!Info.Enabled && Info.DisabledGlyphKind.Contains(dgBlended))
          blend = std::max(blend, 50);
        DrawOntoCanvas(Target, dst, pixels, src, Info.Reflected, blend, grey);
      }
      return;
    }
    // Drawn onto a canvas, a glyph without alpha is composed in a 32-bit copy of the GlyphRect
    // area, with the rectangle moved to its origin, and then copied back, since DrawClassicGlyph
    // only draws into a Bitmap.
    if (cache)
      DrawClassicGlyph(Info, pixels, cache);
    else {
      Bitmap area(Info.GlyphRect.Width(), Info.GlyphRect.Height(), PixelFormat::Bgra32);
      BitBlt(TacBitmapDC(&area, {0, 0, area.Width(), area.Height()}).Handle(), 0, 0, area.Width(),
             area.Height(), Target->Handle(), Info.GlyphRect.left, Info.GlyphRect.top, SRCCOPY);
      TacGlyphInfo local = Info;
      local.GlyphRect = {0, 0, area.Width(), area.Height()};
      DrawClassicGlyph(local, pixels, &area);
      BitBlt(Target->Handle(), Info.GlyphRect.left, Info.GlyphRect.top, area.Width(), area.Height(),
             TacBitmapDC(&area, {0, 0, area.Width(), area.Height()}).Handle(), 0, 0, SRCCOPY);
    }
    return;
  }
  // Without a glyph, a valid entry of the image list is used; no list, a negative index or one
  // past the end draws nothing.
  if (!Info.Images || Info.ImageIndex < 0 || Info.ImageIndex >= Info.Images->Count()) return;
  // Every image list of the framework gives its images as 32-bit pictures with alpha, so each is
  // drawn with its alpha; frames of a strip list are side by side within one image.
  TBitmap image;
  // An alpha image list is asked for its 32-bit form and any other list for its bitmap; a failed
  // fetch draws nothing.
  if (auto* alpha = dynamic_cast<TsAlphaImageList*>(Info.Images)) {
    if (!alpha->GetBitmap32(Info.ImageIndex, &image)) return;
  } else if (!Info.Images->GetBitmap(Info.ImageIndex, &image)) {
    return;
  }
  if (image.PixelFormat() != pf32bit) image.SetPixelFormat(pf32bit);
  const int fw = image.Width() / n;
  // Down adds one to the state before the clamp. Example: a 64-pixel image with NumGlyphs 4 gives
  // fw 16; State 2 with Down set gives min(3, 3) = 3, so src spans 48 to 64.
  const int frame = std::min(Info.State + (Info.Down ? 1 : 0), n - 1);
  int blend = blend0;
  if (!Info.Enabled && Info.DisabledGlyphKind.Contains(dgBlended)) blend = std::max(blend, 50);
  const RECT src{fw * frame, 0, fw * frame + fw, image.Height()};
  const RECT dst{Info.GlyphRect.left, Info.GlyphRect.top, Info.GlyphRect.left + fw,
                 Info.GlyphRect.top + image.Height()};
  if (!Target)
    DrawAlphaGlyph(dst, src, cache, Info.Reflected, blend, grey, false, TCacheInfo{},
                   &image.Pixels());
  else
    DrawOntoCanvas(Target, dst, image.Pixels(), src, Info.Reflected, blend, grey);
}

// --- TacButtonSkin ---

TacButtonSkin::TacButtonSkin(TButton& Button, int Kind)
    : FRegion(kRegionWanted),
      FButton(Button),
      FCommonData(std::make_unique<TsCtrlSkinData>(&Button, true)) {
  // Kind is kept in the common data's COC field. FRegion starts as kRegionWanted, which
  // PaintButtonWindow takes as a request to build a region on its next paint.
  FCommonData->COC = Kind;
}

TacButtonSkin::~TacButtonSkin() {
  // Any running fade is stopped before the region is freed.
  Stop();
  DeleteRegion();
}

void TacButtonSkin::DeleteRegion() {
  // Null and kRegionWanted are not GDI objects and are never deleted. Once the window has taken
  // the region, FRegion is already null, so the window's region is left alone.
  if (FRegion && FRegion != kRegionWanted) DeleteObject(FRegion);
  FRegion = nullptr;
}

bool TacButtonSkin::Ready() const {
  const TComponentState s = FButton.ComponentState();
  // Skinned handling needs a window handle and a component that is neither loading nor being
  // destroyed; otherwise SkinMessage takes the unskinned path.
  return FButton.HandleAllocated() && !s.Contains(csLoading) && !s.Contains(csDestroying);
}

void TacButtonSkin::SetDisabledKind(TsDisabledKind Value) {
  // Each setter returns early on an unchanged value, so setting the same value again does not
  // rebuild the cache.
  if (FDisabledKind == Value) return;
  FDisabledKind = Value;
  FCommonData->Invalidate();
}

void TacButtonSkin::SetDown(bool Value) {
  if (FDown == Value) return;
  FDown = Value;
  FCommonData->Invalidate();
}

void TacButtonSkin::SetFocusMargin(int Value) {
  if (FFocusMargin == Value) return;
  FFocusMargin = Value;
  FCommonData->Invalidate();
}

void TacButtonSkin::SetShowFocus(bool Value) {
  if (FShowFocus == Value) return;
  FShowFocus = Value;
  FCommonData->Invalidate();
}

void TacButtonSkin::SetReflected(bool Value) {
  if (FReflected == Value) return;
  FReflected = Value;
  FCommonData->Invalidate();
}

int TacButtonSkin::CurrentState() const {
  // States are 0 normal, 1 hot or default, 2 pressed, tested from pressed downwards. BM_GETSTATE
  // is sent only when a window exists.
  const bool windowPushed =
      FButton.HandleAllocated() && (SendMessageW(FButton.Handle(), BM_GETSTATE, 0, 0) & BST_PUSHED);
  // The window keeps the pushed state only while the mouse is over the button it was pressed on.
  if (FDown || windowPushed || PressNow) return 2;
  if (IsFocused || FCommonData->IsHot()) return 1;
  // A window typed as the default push button looks hot. TsButton keeps its type bits owner-drawn,
  // so its default look comes from IsFocused instead.
  if (FButton.HandleAllocated() &&
      (GetWindowLongPtrW(FButton.Handle(), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
    return 1;
  if (FButton.ComponentState().Contains(csDesigning) && FButton.Default()) return 1;
  return 0;
}

void TacButtonSkin::CutBorderCorners(int State) {
  const TacSkinContent* skin = FCommonData->Skin();
  const int index = FCommonData->BorderIndex;
  // Corners are cut only from a real region, not null or the marker, with a valid border image. A
  // border not drawn in the normal state cuts nothing there, and only a 32-bit image source is
  // read.
  if (!FRegion || FRegion == kRegionWanted || !skin || !skin->IsValidImgIndex(index)) return;
  const TsMaskData& image = skin->ma[size_t(index)];
  if (State == 0 && (image.DrawMode & bmNotInNormal)) return;
  const Bitmap* source = ImageSource(*skin, image);
  if (!source || source->BitsPerPixel() != 32) return;
  const int fw = MaskFrameWidth(image), fh = MaskFrameHeight(image);
  // The frame for the state lies along the image's row, fw pixels per frame.
  const int x0 = image.R.left + ImageFrame(image, State) * fw, y0 = image.R.top;
  const int w = FButton.Width(), h = FButton.Height();
  // Corner sizes are clamped so opposite corners never overlap: a 10-pixel-wide button with WL 8
  // and WR 8 gets wl 5 and wr 5.
  const int wl = std::min<int>(image.WL, w / 2), wr = std::min<int>(image.WR, w - wl);
  const int wt = std::min<int>(image.WT, h / 2), wb = std::min<int>(image.WB, h - wt);
  struct Corner {
    int sx, sy, width, height, dx, dy;
  };
  // Each corner maps its part of the source frame onto the matching corner of the button; right
  // and bottom parts start WR and WB pixels in from the frame's far edges.
  const Corner corners[] = {
      {x0, y0, wl, wt, 0, 0},
      {x0 + fw - image.WR, y0, wr, wt, w - wr, 0},
      {x0, y0 + fh - image.WB, wl, wb, 0, h - wb},
      {x0 + fw - image.WR, y0 + fh - image.WB, wr, wb, w - wr, h - wb},
  };
  // One scratch region is reused for every run and deleted at the end; only FRegion keeps the
  // result.
  HRGN hole = CreateRectRgn(0, 0, 0, 0);
  for (const Corner& c : corners) {
    for (int j = 0; j < c.height; ++j) {
      const int sy = c.sy + j;
      // Rows and columns outside the source image are skipped, so a frame at the image's edge cuts
      // nothing beyond it.
      if (sy < 0 || sy >= source->Height()) continue;
      const uint32_t* row = reinterpret_cast<const uint32_t*>(source->Row(sy));
      int run = -1;
      // The loop runs one step past the width with key false, which closes a run that reaches the
      // corner's edge.
      for (int i = 0; i <= c.width; ++i) {
        const int sx = c.sx + i;
        // Only the colour bytes are compared, so the alpha byte of the pixel and of kKeyPixel does
        // not matter.
        const bool key = i < c.width && sx >= 0 && sx < source->Width() &&
                         (row[sx] & 0xFFFFFF) == (kKeyPixel & 0xFFFFFF);
        if (key && run < 0) run = i;
        // Each run of key pixels is removed as a one-pixel-high rectangle. Example: key pixels at
        // i = 1 to 3 end at i = 4, removing x from dx+1 up to dx+4 on row dy+j.
        if (!key && run >= 0) {
          SetRectRgn(hole, c.dx + run, c.dy + j, c.dx + i, c.dy + j + 1);
          CombineRgn(FRegion, FRegion, hole, RGN_DIFF);
          run = -1;
        }
      }
    }
  }
  DeleteObject(hole);
}

void TacButtonSkin::PrepareButtonCache() {
  TsCtrlSkinData& data = *FCommonData;
  // The parent's cache is read before this control's cache is prepared.
  const TCacheInfo parentBg = GetParentCache(data);
  data.PrepareCacheBmp();
  CacheCanvas()->SetFont(FButton.Font());
  const TsGeneralData* section = data.Section();
  // Without a skin section the cache is prepared and given the font, but nothing is painted.
  if (!section) return;
  // The look state is clamped to the states the section has: with 2 states, a pressed button (2)
  // is drawn with state 1.
  const int state = std::min(CurrentState(), std::max(0, section->States - 1));
  const RECT all{0, 0, FButton.Width(), FButton.Height()};
  const POINT offset{FButton.Left(), FButton.Top()};
  Bitmap* cache = data.CachePixels();
  const TacControlSkin skin = data.ControlSkin();
  // A new region starts as the whole button and is replaced only while no animation or fade runs,
  // so a fade keeps the shape it started with.
  if (RegionChanged && !AnimationRunning && !FadeTimer) {
    DeleteRegion();
    FRegion = CreateRectRgn(0, 0, all.right, all.bottom);
  }
  // When the border comes after the content, its mask is painted over glyph and caption, reading
  // the parent cache shifted by the button's position.
  if (BorderAfterContent()) {
    PaintControlBackground(skin, data.Skin(), parentBg, state, cache, offset, all);
    DrawContent(state);
    TCacheInfo shifted = parentBg;
    shifted.X += offset.x;
    shifted.Y += offset.y;
    if (data.Skin()->IsValidImgIndex(data.BorderIndex))
      PaintBorderMask(cache, all, true, state, *data.Skin(), data.BorderIndex, shifted);
  } else {
    PaintControlSection(skin, data.Skin(), parentBg, true, cache, offset, all, state);
    DrawContent(state);
  }
  CutBorderCorners(state);
  // The unclamped state is stored, so PaintButtonWindow can compare it with CurrentState and
  // rebuild on any change.
  FCacheState = CurrentState();
  // The disabled look is painted over everything, using the parent's colour (button face without a
  // parent) and a fresh copy of the parent cache.
  if (!FButton.Enabled() || (FButton.Action() && !FButton.Enabled())) {
    const TCacheInfo under = GetParentCache(data);
    PaintDisabledLook(cache, FDisabledKind,
                      FButton.Parent() ? GetParentColor(FButton.Parent()) : clBtnFace, offset,
                      under);
  }
  // Clearing BGChanged marks the cache as matching the current background.
  data.BGChanged = false;
}

void TacButtonSkin::PaintButtonWindow(HDC DC) {
  TsCtrlSkinData& data = *FCommonData;
  const HWND window = FButton.Handle();
  PAINTSTRUCT ps{};
  // A null DC means the window's own WM_PAINT, which needs BeginPaint and EndPaint; a given DC is
  // drawn on as it is.
  const bool ownPaint = DC == nullptr;
  // While an animation paints the window, ordinary paints only validate the area so its frames are
  // not overwritten; only a paint into the common data's PrintDC goes on.
  if (AnimationRunning && (!data.PrintDC || DC != data.PrintDC)) {
    if (ownPaint) {
      BeginPaint(window, &ps);
      EndPaint(window, &ps);
    }
    return;
  }
  HDC dc = ownPaint ? BeginPaint(window, &ps) : DC;
  data.FUpdating = data.IsUpdating();
  // While updating or fading, nothing is drawn at all.
  if (!data.FUpdating && !FadeTimer) {
    TWinControl* parent = FButton.Parent();
    // HalfVisible here is the value from the previous paint; it is updated below.
    if (!data.BGChanged && !data.HalfVisible) {
      // A valid cache: rebuilt only when the parent was itself only partly shown.
      if (parent && parent->HandleAllocated())
        data.BGChanged = SendMessageW(parent->Handle(), SM_ALPHACMD,
                                      MakeAlphaCmd(CMD_QUERY_HALF_VISIBLE), 0) != 0;
    } else {
      data.BGChanged = true;
    }
    // The button counts as half visible when its bounds stick out of the parent's client rectangle
    // on any side.
    if (parent) {
      const RECT client = parent->ClientRect();
      const RECT bounds = FButton.BoundsRect();
      data.HalfVisible = bounds.left < client.left || bounds.top < client.top ||
                         bounds.right > client.right || bounds.bottom > client.bottom;
    }
    if (FRegion == kRegionWanted) RegionChanged = true;
    // A look state changed since the last build also needs a new cache.
    if (RegionChanged || CurrentState() != FCacheState) data.BGChanged = true;
    if (data.BGChanged) PrepareButtonCache();
    // Corners outside the region are filled from the parent. The region is handed over except
    // while printing or designing, when it stays in FRegion.
    if (RegionChanged) {
      FillCornersFromParent(data, CurrentState());
      const bool printing = (data.CtrlSkinState & ACS_PRINTING) != 0;
      if (!printing && !FButton.ComponentState().Contains(csDesigning) && FRegion &&
          FRegion != kRegionWanted) {
        SetWindowRgn(window, FRegion, FALSE);  // the window owns the region from now on
        FRegion = nullptr;
      }
      LastRect = FButton.BoundsRect();
      RegionChanged = false;
    }
    // Only a cache with a width is copied, at the button's own size.
    if (data.FCacheBmp && data.FCacheBmp->Width() > 0)
      BitBlt(dc, 0, 0, FButton.Width(), FButton.Height(), CacheCanvas()->Handle(), 0, 0, SRCCOPY);
  }
  if (ownPaint) EndPaint(window, &ps);
}

void TacButtonSkin::Fade(TacAnimEvent Event, TFadeDirection Direction, bool Half) {
  // Whether the event may fade is decided from AnimatEvents and the skin manager; FadeOrRepaint
  // then fades or just repaints.
  FadeOrRepaint(FadeTimer, *FCommonData, Half, Direction,
                FadeAllowed(Event, FAnimatEvents, FCommonData->Manager()));
}

void TacButtonSkin::WithoutRedraw(TMessage& Message, const TWndMethod& Inherited) {
  const HWND window = FButton.HandleAllocated() ? FButton.Handle() : nullptr;
  if (window) SendMessageW(window, WM_SETREDRAW, FALSE, 0);
  // Switching redraw off drops what was waiting to be painted, so the window is repainted whole
  // once it is back on.
  struct Restore {
    HWND w;
    // The destructor runs whenever the method leaves, by an exception too, so redraw is not left
    // off; a window destroyed by Inherited is skipped.
    ~Restore() {
      if (!w || !IsWindow(w)) return;
      SendMessageW(w, WM_SETREDRAW, TRUE, 0);
      RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
    }
  } restore{window};
  Inherited(Message);
}

void TacButtonSkin::DrawUnskinned(const DRAWITEMSTRUCT& Item) {
  // A plain face in system colours, reached only while the control is not ready or not skinned.
  const bool pressed = Item.itemState & ODS_SELECTED;
  const bool focused = Item.itemState & ODS_FOCUS;
  const bool enabled = !(Item.itemState & ODS_DISABLED);
  RECT r = Item.rcItem;
  FillSolidRect(Item.hDC, &r, GetSysColor(COLOR_BTNFACE));
  // A focused or default button gets a one-pixel window-frame border, and the rest of the face is
  // drawn inside it.
  if (IsFocused || focused) {
    FrameRect(Item.hDC, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&r, -1, -1);
  }
  if (pressed)
    FrameRect(Item.hDC, &r, GetSysColorBrush(COLOR_BTNSHADOW));
  else
    DrawEdge(Item.hDC, &r, EDGE_RAISED, BF_RECT);
  // SaveDC and RestoreDC undo the selected font, the background mode and the text colour.
  const int saved = SaveDC(Item.hDC);
  SelectObject(Item.hDC, FButton.Font()->Handle());
  SetBkMode(Item.hDC, TRANSPARENT);
  RECT text = Item.rcItem;
  // A pressed caption moves one pixel right and down.
  if (pressed) OffsetRect(&text, 1, 1);
  SetTextColor(Item.hDC, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  const String caption = FButton.Caption();
  DrawTextW(Item.hDC, caption.c_str(), int(caption.size()), &text,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  RestoreDC(Item.hDC, saved);
  // The focus rectangle sits 4 pixels inside the item and follows real keyboard focus only, not
  // the default look.
  if (focused) {
    RECT f = Item.rcItem;
    InflateRect(&f, -4, -4);
    DrawFocusRect(Item.hDC, &f);
  }
}

// Returns true when the message is fully handled and must not reach TButton::WndProc; false lets
// the caller pass it on.
bool TacButtonSkin::SkinMessage(TMessage& Message, const TWndMethod& Inherited) {
  TsCtrlSkinData& data = *FCommonData;
  const TComponentState state = FButton.ComponentState();
  const bool designing = state.Contains(csDesigning);

  if (Message.Msg == SM_ALPHACMD) {
    // A command is this button's own only when LParam is its skin manager; other managers'
    // commands still reach HandleControlMessage.
    const bool ours = reinterpret_cast<TsSkinManager*>(Message.LParam) == data.Manager();
    switch (AlphaCmdCode(Message.WParam)) {
      // A new skin from this manager asks for a fresh region and ends any fade before the common
      // data reacts.
      case CMD_SKIN_NEW:
        if (ours) {
          RegionChanged = true;
          Stop();
        }
        HandleControlMessage(Message, data);
        return true;
      case CMD_SKIN_GONE:
        Stop();
        HandleControlMessage(Message, data);
        if (ours) {
          // A region built but not yet handed to the window is freed, not forgotten.
          DeleteRegion();
          if (FButton.HandleAllocated()) SetWindowRgn(FButton.Handle(), nullptr, TRUE);
          RegionChanged = false;
          FButton.Repaint();
        }
        return true;
      case CMD_REPAINT_ALL:
        Stop();
        HandleControlMessage(Message, data);
        RegionChanged = true;
        if (!(data.CtrlSkinState & ACS_PRINTING)) FButton.Repaint();
        return true;
      // Any sender asking gets 1.
      case CMD_QUERY_IS_SKINNED:
        Message.Result = 1;
        return true;
      case CMD_FADE_FINISH:
        Stop();
        return true;
      // The cache is rebuilt only while skinned; the common data sees the command either way.
      case CMD_PREPARE_CACHE:
        if (data.Skinned()) PrepareButtonCache();
        HandleControlMessage(Message, data);
        return true;
      case CMD_PAINT_FADE_FRAME:
        // The unclaimed region is freed, and FRegion becomes null, marker included.
        DeleteRegion();
        HandleControlMessage(Message, data);
        return true;
      case CMD_QUERY_APPLICATION:
        Message.Result = reinterpret_cast<LRESULT>(Application);
        return true;
      // A repaint skipped while updating is done once updating ends.
      case CMD_UPDATING_DONE:
        if (data.FUpdating) {
          data.FUpdating = false;
          FButton.Repaint();
        }
        return true;
      case CMD_SET_URGENT:
        // An urgent paint rebuilds the cache first.
        if (data.UrgentPainting && data.Skinned()) PrepareButtonCache();
        HandleControlMessage(Message, data);
        return true;
      // Every alpha command is consumed here and never reaches the window's own handler.
      default:
        HandleControlMessage(Message, data);
        return true;
    }
  }

  if (!Ready() || !Skinned()) {
    // Without a skin only the mouse-over flag is kept, so it is right once a skin arrives; TButton
    // still gets the message.
    if (Message.Msg == CM_MOUSEENTER || Message.Msg == CM_MOUSELEAVE) {
      data.FMouseAbove = Message.Msg == CM_MOUSEENTER;
      return false;
    }
    // A TBitBtn draws its own item; every other button gets the plain face.
    if (Message.Msg == CN_DRAWITEM && dynamic_cast<TBitBtn*>(&FButton) == nullptr) {
      DrawUnskinned(*reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam));
      Message.Result = TRUE;
      return true;
    }
    return false;
  }

  const bool enabled = FButton.Enabled();
  switch (Message.Msg) {
    case WM_MOVE: {
      const TsGeneralData& s = *data.Section();
      // A translucent button shows what lies behind it, so a move needs a new cache; the move
      // still goes on to TButton.
      if (s.Transparency > 0 || (s.HotTransparency > 0 && CurrentState() > 0)) {
        data.BGChanged = true;
        FButton.Repaint();
      }
      HideControlGlow(data);
      return false;
    }
    case WM_SIZE:
      RegionChanged = true;
      HandleControlMessage(Message, data);
      return false;
    case WM_SETFOCUS:
    case CM_ENTER:
      // FInFocusHandling keeps nested focus messages, sent while the inherited handler runs, from
      // being handled again.
      if (!FButton.Visible() || !enabled || designing || FInFocusHandling) return false;
      FInFocusHandling = true;
      HandleControlMessage(Message, data);
      WithoutRedraw(Message, Inherited);
      FInFocusHandling = false;
      // A running fade takes the new focus look into its next step; otherwise the cache is rebuilt
      // on the next paint.
      if (FadeTimer)
        FadeStep(FadeTimer);
      else
        data.Invalidate();
      return true;
    case WM_KILLFOCUS:
    case CM_EXIT:
      Stop();
      WithoutRedraw(Message, Inherited);
      // Losing focus clears the common data's focus flag and asks for a new region.
      data.FFocused = false;
      RegionChanged = true;
      data.Invalidate();
      HideControlGlow(data);
      return true;
    case WM_ENABLE:
      // WM_ENABLE is answered here and never passed on; the look follows CM_ENABLEDCHANGED below.
      Message.Result = 0;
      return true;
    case WM_ERASEBKGND:
      // Reporting the background as erased while visible or designing keeps the window from
      // clearing itself before the cache is copied.
      Message.Result = FButton.Visible() || designing ? 1 : 0;
      return true;
    case WM_PAINT:
      // WParam is a DC or null. Hidden at run time or without a parent, TButton paints; at design
      // time false is returned, so TButton paints too.
      if ((FButton.Visible() || designing) && FButton.Parent())
        PaintButtonWindow(reinterpret_cast<HDC>(Message.WParam));
      else
        return false;
      Message.Result = 0;
      return !designing;
    case WM_PRINT:
      // Printing always rebuilds the region and draws even while updating.
      RegionChanged = true;
      data.FUpdating = false;
      PaintButtonWindow(reinterpret_cast<HDC>(Message.WParam));
      Message.Result = 0;
      return true;
    case WM_WINDOWPOSCHANGING:
      // Any size or position change asks for a new region, and once done for a new background too;
      // both messages still reach TButton.
      RegionChanged = true;
      return false;
    case WM_WINDOWPOSCHANGED:
      RegionChanged = true;
      data.BGChanged = true;
      return false;
    case CM_FOCUSCHANGED:
      if (!FButton.Visible()) return false;
      WithoutRedraw(Message, Inherited);
      return true;
    case CM_TEXTCHANGED:
      Inherited(Message);
      data.Invalidate();
      return true;
    case CM_MOUSEENTER:
      // A repeated enter is ignored.
      if (!enabled || designing || data.FMouseAbove) return false;
      Inherited(Message);
      data.FMouseAbove = true;
      data.BGChanged = false;
      Fade(aeMouseEnter, fdUp, false);
      return true;
    case CM_MOUSELEAVE:
      if (!enabled || designing) return false;
      Inherited(Message);
      data.FMouseAbove = false;
      data.BGChanged = false;
      Fade(aeMouseLeave, fdDown, false);
      return true;
    case CN_DRAWITEM:
      Message.Result = TRUE;
      return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A Down button ignores the mouse. FMouseClicked records a press seen here, and the release
      // below is handled only after one.
      if (!enabled || designing || FDown) return false;
      Inherited(Message);
      data.FUpdating = false;
      FMouseClicked = true;
      RegionChanged = true;
      // The updating state is cleared and read anew after the inherited handler has run.
      data.FUpdating = data.IsUpdating();
      data.BGChanged = false;
      Fade(aeMouseDown, fdUp, true);
      return true;
    case WM_LBUTTONUP: {
      if (!enabled || designing || !FMouseClicked) return false;
      FMouseClicked = false;
      if (FadeTimer) {
        // The pressed look is shown before the release's fade starts from it.
        Stop();
        data.BGChanged = true;
        PressNow = true;
        FButton.Repaint();
        PressNow = false;
      }
      // The click may free or hide the button's form; the fade follows only for a live window.
      const HWND window = FButton.Handle();
      Inherited(Message);
      if (!IsWindow(window)) return true;
      data.FUpdating = false;
      RegionChanged = true;
      data.BGChanged = false;
      Fade(aeMouseUp, fdDown, true);
      return true;
    }
    default:
      break;
  }

  // Other messages go to the common data, then to TButton; some are followed by a rebuild or
  // repaint once TButton has processed them.
  HandleControlMessage(Message, data);
  Inherited(Message);
  switch (Message.Msg) {
    case WM_SETFONT:
      if (FButton.Visible() || designing) {
        data.FUpdating = false;
        data.Invalidate();
      }
      break;
    case CM_CANCELMODE:
      HideControlGlow(data);
      break;
    case CM_VISIBLECHANGED:
      // A visibility change rebuilds the cache; only a shown button repaints.
      data.BGChanged = true;
      data.FUpdating = false;
      if (FButton.Visible()) FButton.Repaint();
      break;
    case CM_ENABLEDCHANGED:
    case CM_FONTCHANGED:
      data.FUpdating = false;
      data.Invalidate();
      break;
    default:
      break;
  }
  return true;
}

// --- TsButton ---

TsButton::TsButton(TComponent* AOwner) : TButton(AOwner), TacButtonSkin(*this, COC_TsButton) {
  // Without csOpaque the parent is painted behind the button; without csDoubleClicks a double
  // click comes as single clicks.
  SetControlStyle(ControlStyle().Exclude(csOpaque).Exclude(csDoubleClicks));
  SetWordWrap(true);
}

TsButton::~TsButton() {
  // Fades are stopped here, in BeforeDestruction and in the skin's destructor, whichever runs
  // first.
  Stop();
}

void TsButton::AfterConstruction() {
  TButton::AfterConstruction();
  // The common data is told of loading both after construction and after streaming, in Loaded.
  FCommonData->Loaded();
}

void TsButton::BeforeDestruction() {
  Stop();
  TButton::BeforeDestruction();
}

void TsButton::Loaded() {
  TButton::Loaded();
  // The cache canvas takes the streamed Font.
  CacheCanvas()->SetFont(Font());
  FCommonData->Loaded();
}

void TsButton::SetContentMargin(int Value) {
  if (FContentMargin == Value) return;
  FContentMargin = Value;
  FCommonData->Invalidate();
}

void TsButton::SetStyle(TButtonStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  FCommonData->Invalidate();
}

void TsButton::SetCommandLinkHint(const String& Value) {
  if (FCommandLinkHint == Value) return;
  FCommandLinkHint = Value;
  FCommonData->Invalidate();
}

void TsButton::CreateParams(TCreateParams& Params) {
  TButton::CreateParams(Params);
  // The face is drawn by the skin (or, unskinned, by DrawUnskinned); the window keeps the push
  // button's keys and clicks.
  IsFocused = Default();
  // All type bits are replaced, so a default button is not marked in the style; IsFocused, set
  // from Default just before, carries that look.
  Params.Style = (Params.Style & ~BS_TYPEMASK) | BS_OWNERDRAW;
}

bool TsButton::HasImage() const {
  return Images() && ImageIndex() >= 0 && ImageIndex() < Images()->Count();
}

SIZE TsButton::ImageSize() const {
  // Without a valid image, layout still assumes a 32 by 32 image, as the command-link caption
  // offset does.
  if (!HasImage()) return {32, 32};
  return {Images()->Width(), Images()->Height()};
}

SIZE TsButton::CaptionSize() const {
  TCanvas* canvas = CacheCanvas();
  canvas->SetFont(Font());
  const int imageWithMargins = ImageSize().cx + ImageMargins()->Left() + ImageMargins()->Right();
  RECT r{0, 0, Width(), 0};
  UINT format = DT_CALCRECT | DT_CENTER | DT_EXPANDTABS |
                (WordWrap() ? UINT(DT_WORDBREAK) : UINT(DT_SINGLELINE));
  if (FStyle == bsCommandLink) {
    // A command link's text is measured in the width beside the image, in a bold font two points
    // larger: Width 200, ContentMargin 4, a 32-pixel image and margins 2 and 2 give 200 - 8 - 36 -
    // 6 = 150.
    r.right = Width() - 2 * FContentMargin - imageWithMargins - 6;
    canvas->Font()->SetStyle(canvas->Font()->Style() + TFontStyles{fsBold});
    canvas->Font()->SetSize(canvas->Font()->Size() + 2);
  }
  const String caption = Caption();
  DrawTextW(canvas->Handle(), caption.c_str(), int(caption.size()), &r, format);
  // The font is reset, so the cache canvas is left with the control's own font.
  canvas->SetFont(Font());
  return {r.Width(), r.Height()};
}

RECT TsButton::ButtonCaptionRect() const {
  const SIZE text = CaptionSize();
  const SIZE image = ImageSize();
  const TImageMargins& m = *ImageMargins();
  const int imageWithMargins = image.cx + m.Left() + m.Right();
  RECT r{};
  auto centreVertically = [&](int top, int bottom) {
    r.top = top + (bottom - top - text.cy) / 2;
    r.bottom = r.top + text.cy;
  };
  if (FStyle == bsCommandLink) {
    r = {imageWithMargins + FContentMargin + 6, FContentMargin, Width() - FContentMargin,
         FContentMargin + text.cy};
  } else if (!HasImage() || ImageAlignment() == iaCenter) {
    // The centred rectangle is two pixels wider than the text, one on each side: Width 100 and
    // text 40 give 29 to 71; its height is symmetric about the middle.
    r.left = (Width() - text.cx) / 2 - 1;
    r.right = r.left + text.cx + 2;
    r.top = (Height() - text.cy) / 2;
    r.bottom = Height() - r.top;
  } else {
    switch (ImageAlignment()) {
      case iaLeft:
        // Left-aligned: the text starts after the image, both image margins and the content
        // margin, and is centred in the full height.
        r.left = m.Left() + m.Right() + FContentMargin + image.cx;
        r.right = Width() - FContentMargin;
        centreVertically(0, Height());
        break;
      case iaRight:
        r.left = FContentMargin;
        r.right = Width() - FContentMargin - image.cx - m.Left() - m.Right();
        centreVertically(0, Height());
        break;
      case iaTop:
        r.left = FContentMargin;
        r.right = Width() - FContentMargin;
        // Top: the text is centred between the image block's bottom and the lower content margin.
        centreVertically(m.Top() + 2 * FContentMargin + image.cy, Height() - FContentMargin);
        break;
      default:  // iaBottom
        r.left = FContentMargin;
        r.right = Width() - FContentMargin;
        centreVertically(m.Top(), Height() - m.Bottom() - FContentMargin - image.cy - m.Top());
        break;
    }
  }
  // A pressed caption moves one pixel down and right, like the glyph.
  if (CurrentState() == 2) OffsetRect(&r, 1, 1);
  return r;
}

RECT TsButton::GlyphRect() const {
  // No drawable image gives an empty rectangle.
  if (GlyphIndex() < 0) return {};
  const SIZE image = ImageSize();
  const TImageMargins& m = *ImageMargins();
  RECT r{0, 0, image.cx, image.cy};
  const int middleY = (Height() - image.cy) / 2;
  const int middleX = (Width() - image.cx) / 2;
  if (FStyle == bsCommandLink) {
    OffsetRect(&r, m.Left() + FContentMargin, FContentMargin);
  } else {
    switch (ImageAlignment()) {
      case iaLeft:
        OffsetRect(&r, m.Left() + FContentMargin, middleY);
        break;
      case iaRight:
        OffsetRect(&r, Width() - m.Right() - FContentMargin - image.cx, middleY);
        break;
      case iaTop:
        OffsetRect(&r, middleX, m.Top() + FContentMargin);
        break;
      case iaBottom:
        OffsetRect(&r, middleX, Height() - m.Bottom() - FContentMargin - image.cy);
        break;
      default:
        OffsetRect(&r, middleX, middleY);
        break;
    }
  }
  if (CurrentState() == 2) OffsetRect(&r, 1, 1);
  return r;
}

int TsButton::GlyphIndex() const {
  if (!HasImage()) return -1;
  const int state = CurrentState();
  // Looks index the table below: 0 normal, 1 hot, 2 pressed, 3 focused, 4 disabled; disabled wins,
  // then pressed, then focus.
  const int look = !Enabled() ? 4 : state == 2 ? 2 : (FCommonData->FFocused ? 3 : state);
  const int indexes[] = {ImageIndex(), HotImageIndex(), PressedImageIndex(), SelectedImageIndex(),
                         DisabledImageIndex()};
  const int wanted = indexes[look];
  // An index outside the list falls back to ImageIndex: a hot button with HotImageIndex -1 draws
  // ImageIndex.
  return wanted >= 0 && wanted < Images()->Count() ? wanted : ImageIndex();
}

void TsButton::DrawContent(int State) {
  TacGlyphInfo glyph;
  // No Target is given, so DrawButtonGlyph draws into this control's cache bitmap.
  glyph.Images = Images();
  glyph.ImageIndex = GlyphIndex();
  glyph.GlyphRect = GlyphRect();
  glyph.Enabled = Enabled();
  glyph.State = State;
  glyph.Reflected = FReflected;
  glyph.Hot = State != 0;
  if (glyph.ImageIndex >= 0) DrawButtonGlyph(glyph, *FCommonData);
  DrawButtonCaption(State);
}

void TsButton::DrawButtonCaption(int State) {
  TCanvas* canvas = CacheCanvas();
  canvas->SetFont(Font());
  canvas->Brush()->SetStyle(bsClear);
  const RECT r = ButtonCaptionRect();
  UINT format;
  // A command link's caption is bold, two points larger, left-aligned and word-wrapped, matching
  // what CaptionSize measured.
  if (FStyle == bsCommandLink) {
    canvas->Font()->SetStyle(canvas->Font()->Style() + TFontStyles{fsBold});
    canvas->Font()->SetSize(canvas->Font()->Size() + 2);
    format = DT_WORDBREAK | DT_EXPANDTABS;
  } else {
    format = DT_CENTER | DT_VCENTER | DT_EXPANDTABS | (WordWrap() ? UINT(DT_WORDBREAK) : 0u);
  }
  if (UseRightToLeftReading()) format |= DT_RTLREADING;
  const String caption = Caption();
  DrawControlText(canvas->Handle(), caption, true, State != 0, *FCommonData, format, r);
  if (FStyle == bsCommandLink) {
    canvas->SetFont(Font());
    // The hint sits 6 pixels below the caption, in the normal font, down to the lower content
    // margin.
    const RECT hint{r.left, r.bottom + 6, r.right, Height() - FContentMargin};
    DrawControlText(canvas->Handle(), FCommandLinkHint, true, State != 0, *FCommonData,
                    DT_WORDBREAK | DT_EXPANDTABS, hint);
  }
  const TsGeneralData* s = FCommonData->Section();
  // Focus dots need focus, an enabled button, a caption, and both ShowFocus switches, the
  // control's and the section's.
  if (Focused() && Enabled() && !caption.empty() && FShowFocus && s && s->ShowFocus) {
    RECT dots = r;
    InflateRect(&dots, FFocusMargin, FFocusMargin);
    DrawFocusDots(canvas->Handle(), dots, clBtnFace, clBlack);
  }
}

void TsButton::WndProc(TMessage& Message) {
  if (Message.Msg == BM_SETSTYLE) {
    // The dialog keys move the default look between buttons; this one stays owner-drawn.
    const bool was = IsFocused;
    // IsFocused follows the requested type only; the style itself is never changed, and the
    // message stops here.
    IsFocused = (Message.WParam & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    if (was != IsFocused) FCommonData->Invalidate();
    Message.Result = 0;
    return;
  }
  if (Message.Msg == CN_COMMAND && HIWORD(Message.WParam) == BN_DOUBLECLICKED) {
    // An owner-drawn window reports a quick second click as a double click.
    ButtonClicked();
    Message.Result = 0;
    return;
  }
  // Messages SkinMessage does not consume fall through to TButton.
  if (SkinMessage(Message, [this](TMessage& m) { TButton::WndProc(m); })) return;
  TButton::WndProc(Message);
}

// --- Registration ---

namespace {

// The properties both buttons publish from TacButtonSkin.
template <class B>
void RegisterButtonSkinProperties() {
  // Each property reader takes a form value; DisabledKind must be written as a set.
  RegisterObjectProperty<B>(u"SkinData", [](B* b) -> TPersistent* { return b->SkinData(); });
  RegisterProperty<B>(u"AnimatEvents", [](B* b, const TFormValue& v) {
    b->SetAnimatEvents(ValueToSet<TacAnimEvent>(v));
  });
  RegisterProperty<B>(u"DisabledKind", [](B* b, const TFormValue& v) {
    if (v.Kind != TFormValue::TKind::Set)
      throw EReadError(u"DisabledKind is a set: [dkBlended, dkGrayed]");
    // Identifiers are ORed, so an empty set gives 0 and a repeated one changes nothing; an unknown
    // identifier stops reading with EReadError.
    int kind = 0;
    for (const String& ident : v.Idents) {
      if (ident == u"dkBlended")
        kind |= dkBlended;
      else if (ident == u"dkGrayed")
        kind |= dkGrayed;
      else
        throw EReadError(u"Unknown disabled look " + ident);
    }
    b->SetDisabledKind(kind);
  });
  RegisterProperty<B>(u"Down", [](B* b, const TFormValue& v) { b->SetDown(ValueToBool(v)); });
  RegisterProperty<B>(u"FocusMargin",
                      [](B* b, const TFormValue& v) { b->SetFocusMargin(ValueToInt(v)); });
  RegisterProperty<B>(u"ShowFocus",
                      [](B* b, const TFormValue& v) { b->SetShowFocus(ValueToBool(v)); });
  RegisterProperty<B>(u"Reflected",
                      [](B* b, const TFormValue& v) { b->SetReflected(ValueToBool(v)); });
}

}  // namespace

void RegisterButtonClasses() {
  // The static flag makes every later call return at once.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterButtons();
  RegisterSkinManagerClasses();
  RegisterCommonDataClasses();
  RegisterAlphaImageListClasses();
  // The enumerations used by the button properties are registered before the classes.
  RegisterEnum<TacAnimEvent>({{u"aeMouseEnter", aeMouseEnter},
                              {u"aeMouseLeave", aeMouseLeave},
                              {u"aeMouseDown", aeMouseDown},
                              {u"aeMouseUp", aeMouseUp},
                              {u"aeGlobalDef", aeGlobalDef}});
  RegisterEnum<TsDisabledGlyphKindItem>({{u"dgBlended", dgBlended}, {u"dgGrayed", dgGrayed}});
  RegisterEnum<TButtonStyle>({{u"bsPushButton", bsPushButton},
                              {u"bsCommandLink", bsCommandLink},
                              {u"bsSplitButton", bsSplitButton}});

  RegisterClass<TsButton>(u"TsButton");
  RegisterButtonSkinProperties<TsButton>();
  RegisterProperty<TsButton>(u"ContentMargin", &TsButton::SetContentMargin);
  RegisterProperty<TsButton>(u"Style", &TsButton::SetStyle);
  RegisterProperty<TsButton>(u"CommandLinkHint", &TsButton::SetCommandLinkHint);

  RegisterClass<TsBitBtn>(u"TsBitBtn");
  RegisterButtonSkinProperties<TsBitBtn>();
  RegisterProperty<TsBitBtn>(u"Blend", &TsBitBtn::SetBlend);
  RegisterProperty<TsBitBtn>(u"Grayed", &TsBitBtn::SetGrayed);
  RegisterProperty<TsBitBtn>(u"DisabledGlyphKind", &TsBitBtn::SetDisabledGlyphKind);
  RegisterProperty<TsBitBtn>(u"DrawOverBorder", &TsBitBtn::SetDrawOverBorder);
  RegisterProperty<TsBitBtn>(u"ShowCaption", &TsBitBtn::SetShowCaption);
  RegisterProperty<TsBitBtn>(u"TextOffset", &TsBitBtn::SetTextOffset);
}
