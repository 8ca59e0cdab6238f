/*
 * Paints skin sections into 32-bit bitmaps: a background built from colour, gradient and texture
 * layers, mixed over a parent's pixels or fill colour, then corner pictures and a border sliced
 * from a mask picture. The public painters check their input with CanPaint, clamp the state, fill
 * a TacLayers from the section's normal or hot fields and hand it to ComposeBackground, which
 * calls PaintSurface for the layers. Texture, border and nine-slice drawing go through TacBlitter,
 * whose device context confines each copy to one rectangle, and through ForEachTile, which visits
 * only tiles that can show. TCacheInfo carries the parent mapping and is shifted by the caller's
 * offset before the masked painters read it.
 */
#include "skin/render/sSectionPaint.h"

#include <algorithm>
#include <optional>

#include "skin/render/sAlphaGraph.h"

namespace {

// True only for a non-empty bitmap in 32-bit BGRA format; a null pointer fails too, so callers may
// pass any pointer.
bool Is32(const win::Bitmap* b) {
  return b && b->Format() == win::PixelFormat::Bgra32 && !b->Empty();
}

win::RECT Intersection(win::RECT a, win::RECT b) {
  win::RECT r;
  win::IntersectRect(&r, &a, &b);
  return r;
}

// The whole bitmap as a rectangle at its own origin; b must not be null.
win::RECT BoundsOf(const win::Bitmap* b) { return {0, 0, b->Width(), b->Height()}; }

// A rectangle taken from the options text, cut to the bitmap it names.
win::RECT ClipToSource(win::RECT r, const win::Bitmap* source) {
  return source ? Intersection(r, BoundsOf(source)) : win::RECT{};
}

// Inverted rectangles (right below left) also count as empty, so callers need no separate sign
// checks.
bool Empty(win::RECT r) { return r.right <= r.left || r.bottom <= r.top; }

// The pixel layer's key-colour copies take inclusive source rectangles.
win::RECT Inclusive(win::RECT r) { return {r.left, r.top, r.right - 1, r.bottom - 1}; }

// The parent mapping moved by (dx, dy); kept within a range where adding a bitmap coordinate
// cannot overflow (far positions simply find no parent pixel).
TCacheInfo Shifted(TCacheInfo ci, int dx, int dy) {
  // 2^30 leaves room below the int32 range for adding any coordinate within kCoordLimit, e.g. 2^30
  // + 2^24 still fits.
  constexpr int64_t kFar = int64_t(1) << 30;
  ci.X = int32_t(std::clamp<int64_t>(int64_t(ci.X) + dx, -kFar, kFar));
  ci.Y = int32_t(std::clamp<int64_t>(int64_t(ci.Y) + dy, -kFar, kFar));
  return ci;
}

bool ParentReady(const TCacheInfo& ci) { return ci.Ready && ci.Bmp; }

// Coordinates no bitmap comes near; rectangles and points beyond them paint nothing, so sums of
// a coordinate and a slice width or a tile size cannot overflow.
constexpr int32_t kCoordLimit = 1 << 24;
bool Sane(int32_t v) { return v >= -kCoordLimit && v <= kCoordLimit; }
bool SaneRect(win::RECT r) { return Sane(r.left) && Sane(r.top) && Sane(r.right) && Sane(r.bottom); }

// Calls fn(x, y, w, h) for every tile of tw x th laid over area from its top-left corner, the
// last column (and, with partialRows, the last row) cut to what fits. Only tiles that meet
// visible are visited, so a huge area costs no more than the part a bitmap can show.
template <class Fn>
void ForEachTile(win::RECT area, int tw, int th, win::RECT visible, bool partialRows, Fn&& fn) {
  if (tw <= 0 || th <= 0) return;
  visible = Intersection(area, visible);
  if (Empty(visible)) return;
  // Skips whole rows and columns before visible: with area.left 0, tw 30 and visible.left 40,
  // firstColumn is 1 and x starts at 30, so the first tile drawn is the one covering column 40.
  // The 64-bit sums keep x and y from overflowing near the limits.
  const int64_t firstRow = int64_t(visible.top - area.top) / th;
  const int64_t firstColumn = int64_t(visible.left - area.left) / tw;
  for (int64_t y = area.top + firstRow * th; y < visible.bottom; y += th) {
    const int h = int(std::min<int64_t>(th, area.bottom - y));
    // Example: area height 50 and th 20 give rows at 0, 20 and 40; the last is 10 high and,
    // without partialRows, ends the loop because every later row would be cut too.
    if (h < th && !partialRows) break;
    for (int64_t x = area.left + firstColumn * tw; x < visible.right; x += tw)
      fn(int(x), int(y), int(std::min<int64_t>(tw, area.right - x)), h);
  }
}

// Block copies from one bitmap into another through device contexts; the destination is limited
// to one rectangle, so no tile spills out of the area being painted.
class TacBlitter {
 public:
  TacBlitter(win::Bitmap* dst, win::RECT area, const win::Bitmap* src)
      : FVisible(Intersection(area, BoundsOf(dst))),
        FDst(dst, FVisible),
        // The source context is only read from.
        FSrc(const_cast<win::Bitmap*>(src), BoundsOf(src)) {
    // COLORONCOLOR drops the rows and columns StretchBlt removes instead of merging them, so
    // shrunken pictures keep their exact pixel colours.
    win::SetStretchBltMode(FDst.Handle(), win::COLORONCOLOR);
  }

  // Copies w x h pixels from (sx, sy) in the source to (x, y); non-positive sizes do nothing, so
  // zero-width slices cost nothing.
  void Copy(int x, int y, int w, int h, int sx, int sy) const {
    if (w > 0 && h > 0) win::BitBlt(FDst.Handle(), x, y, w, h, FSrc.Handle(), sx, sy, win::SRCCOPY);
  }
  void Stretch(win::RECT d, win::RECT s) const {
    if (Empty(d) || Empty(s)) return;
    win::StretchBlt(FDst.Handle(), d.left, d.top, d.Width(), d.Height(), FSrc.Handle(), s.left,
                    s.top, s.Width(), s.Height(), win::SRCCOPY);
  }
  // Tiles the top-left tw x th of the source at (sx, sy) over area, cutting the last column
  // (and, with partialRows, the last row) to what fits.
  void Tile(win::RECT area, int sx, int sy, int tw, int th, bool partialRows = true) const {
    // Every tile reads from the same source corner (sx, sy); a cut tile gets its width and height
    // from ForEachTile and so shows the left and top part of the tile.
    ForEachTile(area, tw, th, FVisible, partialRows,
                [&](int x, int y, int w, int h) { Copy(x, y, w, h, sx, sy); });
  }
  // With stretch the whole tile is scaled over area; otherwise the tile's own size is the repeat
  // step.
  void TileOrStretch(bool stretch, win::RECT area, win::RECT tile) const {
    if (stretch)
      Stretch(area, tile);
    else
      Tile(area, tile.left, tile.top, tile.Width(), tile.Height());
  }

 private:
  // Declared before FDst so it is initialised first: FDst's initialiser reads it, and reordering
  // these fields would hand FDst an uninitialised rectangle.
  win::RECT FVisible;
  TacBitmapDC FDst;
  TacBitmapDC FSrc;
};

// The field set of a state: state 0 the normal fields, every other state the hot ones.
struct TacLayers {
  TColor Color = 0;
  // 0..100 after LayersOf; 100 means the section shows only its parent.
  int Transparency = 0;
  // Texture share, 0..100; stays 0 when Transparency is 100, so a fully transparent state has no
  // layers of its own.
  int ImagePercent = 0;
  int GradientPercent = 0;
  const TsGradArray* Gradient = nullptr;
  int Image = -1;    // texture picture
  int Pattern = -1;  // picture pattern, when no texture picture was found
};

// Example: a HotTransparency of 130 becomes 100 in any state above 0, and the percent fields then
// stay 0. Image and Pattern are left at -1 for the caller to fill.
TacLayers LayersOf(const TsGeneralData& d, int state) {
  TacLayers l;
  const bool hot = state > 0;
  l.Color = hot ? d.HotColor : d.Color;
  l.Transparency = std::clamp(hot ? d.HotTransparency : d.Transparency, 0, 100);
  if (l.Transparency != 100) {
    l.ImagePercent = std::clamp(hot ? d.HotImagePercent : d.ImagePercent, 0, 100);
    l.GradientPercent = std::clamp(hot ? d.HotGradientPercent : d.GradientPercent, 0, 100);
  }
  l.Gradient = hot ? &d.HotGradientArray : &d.GradientArray;
  return l;
}

bool HasTexture(const TacLayers& l) { return l.Image >= 0 || l.Pattern >= 0; }

// A masked picture is blended over what is already painted instead of being copied, so callers
// route it to the masked painters.
bool IsMasked(const TacSkinContent& skin, int image) {
  return skin.IsValidImgIndex(image) && skin.ma[size_t(image)].MaskType != 0;
}

// Checks shared by the section painters; false when nothing may be painted.
bool CanPaint(const TacSkinContent* skin, int skinIndex, const win::Bitmap* bitmap, win::RECT r) {
  // r must lie wholly inside the bitmap; the painters do not clip it.
  return skin && Is32(bitmap) && skin->IsValidSkinIndex(skinIndex) && !Empty(r) && r.left >= 0 &&
         r.top >= 0 && r.right <= bitmap->Width() && r.bottom <= bitmap->Height();
}

void Fill(win::Bitmap* bitmap, win::RECT r, TColor colour) { FillRect32(bitmap, r, colour); }

// The parent's pixels under r (rect.left + i -> Bmp(X + offset.x + i)); nothing is copied when
// the parent is the bitmap itself, whose pixels already are the parent's.
void CopyParent(win::Bitmap* bitmap, win::RECT r, const TCacheInfo& ci, win::POINT offset) {
  // The first column of r reads parent column X + offset.x whatever r.left is, e.g. 15 for X 10
  // and offset.x 5.
  if (ci.Bmp == bitmap || !Is32(ci.Bmp)) return;
  // An out-of-range mapping skips the copy and leaves r as painted before.
  if (!Sane(ci.X) || !Sane(ci.Y) || !Sane(offset.x) || !Sane(offset.y)) return;
  TacBlitter(bitmap, r, ci.Bmp).Copy(r.left, r.top, r.Width(), r.Height(), ci.X + offset.x,
                                     ci.Y + offset.y);
}

// The layers of the surface, painted into r of dst; ci maps dst's pixels to the parent's for a
// masked texture. elementMode is the scroll-bar variant, whose colour step also covers a sum
// of shares above 100.
void PaintSurface(const TacSkinContent& skin, win::Bitmap* dst, win::RECT r, const TacLayers& l,
                  const TCacheInfo& ci, bool elementMode) {
  const int ip = l.ImagePercent;
  const int gp = l.GradientPercent;
  // A gradient counts only with a share above 0 and at least one step.
  const bool gradient = gp > 0 && l.Gradient && !l.Gradient->empty();
  // Fast path when the image and gradient shares sum to exactly 100, both partial, and the first
  // step's Mode1 is 0 or 1: for ImagePercent 70 and GradientPercent 30 the texture goes on at 70 *
  // 255 / 100 = 178 over the gradient in one pass.
  if (l.Image >= 0 && ip + gp == 100 && gp >= 1 && gp <= 99 && gradient &&
      (*l.Gradient)[0].Mode1 >= 0 && (*l.Gradient)[0].Mode1 <= 1) {
    const TsMaskData& m = skin.ma[size_t(l.Image)];
    const win::Bitmap* source = ImageSource(skin, m);
    const win::RECT tile = ClipToSource(m.R, source);
    // Only an unmasked picture with DrawMode 0 and a rectangle that meets its bitmap takes the
    // fast path; any other falls through to the layered painting below.
    if (m.DrawMode == 0 && m.MaskType == 0 && !Empty(tile)) {
      PaintGradientTexture(dst, r, *l.Gradient, ip * 255 / 100, tile, source);
      return;
    }
  }
  bool textured = false;
  if (ip > 0 && HasTexture(l)) {
    win::RECT rest = r;
    // A masked picture is laid over the whole rectangle and leaves no rest to fill;
    // PaintMaskedTexture draws only for its two tiling layouts.
    if (l.Image >= 0 && IsMasked(skin, l.Image)) {
      PaintMaskedTexture(dst, r, ci, skin.ma[size_t(l.Image)].DrawMode, skin, l.Image);
    } else {
      // PaintSkinTexture shrinks rest to what the texture left uncovered, or sets it to all -1
      // when nothing is left, which the check below reads.
      PaintSkinTexture(dst, rest, skin, l.Image, l.Pattern);
      if (rest.left >= 0) Fill(dst, rest, l.Color);
    }
    textured = true;
  }
  if (gp > 0) {
    // Over a texture the gradient, or plain colour, goes into a separate layer blended on at
    // ImagePercent * 255 / 100, so the texture is not painted over outright.
    if (textured) {
      auto layer = MakeBitmap32(r.Width(), r.Height());
      const win::RECT whole{0, 0, r.Width(), r.Height()};
      if (gradient)
        PaintGradient(layer.get(), whole, *l.Gradient);
      else
        Fill(layer.get(), whole, l.Color);
      BlendBitmapAt(dst, layer.get(), uint8_t(std::clamp(ip * 255 / 100, 0, 255)),
                    {r.left, r.top}, whole);
    } else if (gradient) {
      PaintGradient(dst, r, *l.Gradient);
    } else {
      Fill(dst, r, l.Color);
    }
  }
  // The colour takes what the layers leave: with a sum of 0 it replaces everything, with a sum of
  // 60 BlendRectWithColor mixes r with it using 60, and a sum of exactly 100 adds no colour.
  const int shares = ip + gp;
  if (shares == 0 || (elementMode && shares > 100))
    Fill(dst, r, l.Color);
  else if (shares < 100)
    BlendRectWithColor(dst, Inclusive(r), shares, l.Color);
}

// Places the surface over the parent as the transparency asks.
void ComposeBackground(const TacSkinContent& skin, win::Bitmap* bitmap, win::RECT r,
                       const TacLayers& l, const TCacheInfo& ci, win::POINT offset,
                       bool elementMode) {
  // A parent bitmap wins over a fill colour; clFuchsia in FillColor means there is no parent
  // colour.
  const bool parentBmp = ParentReady(ci);
  const bool parentColour = !parentBmp && ci.FillColor != clFuchsia;
  const int t = l.Transparency;
  // direct maps the bitmap's pixels to the parent with the caller's offset already added, for
  // layers painted straight into the bitmap.
  const TCacheInfo direct = Shifted(ci, offset.x, offset.y);
  // Scroll-bar elements without a parent bitmap ignore partial transparency: they paint their
  // layers straight into r, or only the parent colour when fully transparent.
  if (elementMode && !parentBmp) {
    if (t == 100 && parentColour)
      Fill(bitmap, r, ci.FillColor);
    else
      PaintSurface(skin, bitmap, r, l, direct, elementMode);
    return;
  }
  // Without any parent information a partly transparent section shows its own colour: there is
  // nothing to mix it with.
  if (t == 0 || (!parentBmp && !parentColour)) {
    PaintSurface(skin, bitmap, r, l, direct, elementMode);
    return;
  }
  if (t == 100) {
    if (parentBmp)
      CopyParent(bitmap, r, ci, offset);
    else
      Fill(bitmap, r, ci.FillColor);
    return;
  }
  // With no parent bitmap and no texture or gradient share the result is a single colour, so the
  // two colours are mixed once by t / 100 instead of painting a surface.
  if (!parentBmp && l.ImagePercent + l.GradientPercent == 0) {
    Fill(bitmap, r, BlendColors(ci.FillColor, l.Color, t / 100.0));
    return;
  }
  // The layers go into a temporary bitmap at its origin, the parent goes under r, and the surface
  // is blended on at t * 255 / 100, e.g. 102 for t 40. The mapping is shifted by r's corner
  // because the temporary bitmap's (0, 0) stands for r's top-left.
  auto surface = MakeBitmap32(r.Width(), r.Height());
  const win::RECT whole{0, 0, r.Width(), r.Height()};
  PaintSurface(skin, surface.get(), whole, l, Shifted(direct, r.left, r.top), elementMode);
  if (parentBmp)
    CopyParent(bitmap, r, ci, offset);
  else
    Fill(bitmap, r, ci.FillColor);
  BlendBitmapAt(bitmap, surface.get(), uint8_t(std::clamp(t * 255 / 100, 0, 255)),
                {r.left, r.top}, whole);
}

// One frame of a picture with its top-left corner at point, cut to clip: the frame's parts
// outside its bitmap or outside clip are not drawn, and the rest keeps its place.
void DrawImageFrame(win::Bitmap* bitmap, win::POINT point, int state, const TCacheInfo& ci,
                    const TacSkinContent& skin, int image, int mode, win::RECT clip) {
  if (!skin.IsValidImgIndex(image) || !Sane(point.x) || !Sane(point.y)) return;
  const TsMaskData& m = skin.ma[size_t(image)];
  const win::Bitmap* source = ImageSource(skin, m);
  if (!Is32(source) || m.ImageCount <= 0) return;
  // A picture with its own bitmap must fit its rectangle wholly inside it; pictures in the master
  // bitmap are clipped below instead.
  if (m.Bmp && (source->Width() < m.R.right || source->Height() < m.R.bottom)) return;
  // Frames sit side by side: for R.left 20, frame width 16 and state 2 the frame starts at column
  // 52.
  const win::RECT frame =
      win::Bounds(m.R.left + ImageFrame(m, state) * MaskFrameWidth(m), m.R.top, MaskFrameWidth(m),
                  MaskFrameHeight(m));
  const win::RECT src = ClipToSource(frame, source);
  // placed keeps the frame's position after src was clipped to its bitmap: if the frame begins 4
  // columns left of the bitmap, src loses those columns and placed starts at point.x + 4.
  const win::RECT placed = win::Bounds(point.x + src.left - frame.left, point.y + src.top - frame.top,
                                       src.Width(), src.Height());
  const win::RECT dst = Intersection(placed, Intersection(clip, BoundsOf(bitmap)));
  if (Empty(src) || Empty(dst)) return;
  // cut keeps the part of src that survived clipping to clip: with point.x -5 and clip starting at
  // 0, dst begins 5 columns into placed, so cut starts 5 columns into src.
  const win::RECT cut = win::Bounds(src.left + dst.left - placed.left, src.top + dst.top - placed.top,
                                    dst.Width(), dst.Height());
  if (m.Bmp || m.MaskType != 0)
    // The mask lies one frame height below the picture.
    DrawMaskedImage(bitmap, {dst.left, dst.top}, cut, source, m.R, m.MaskType, mode);
  else if (mode == 1)
    CopyWithParentBg(bitmap, source, dst.left, true, ci, clFuchsia, Inclusive(cut), dst.top);
  else
    BlendOverKey(bitmap, dst.left, dst.top, clFuchsia, 0.5, Inclusive(cut), source);
}

void DrawCorners(const TacSkinContent& skin, const TsGeneralData& d, win::Bitmap* bitmap,
                 win::RECT r, int state) {
  // The bitmap itself is passed as the parent mapping for every corner picture.
  const TCacheInfo self = MakeCacheInfo(bitmap);
  auto draw = [&](int image, bool right, bool bottom) {
    if (!skin.IsValidImgIndex(image)) return;
    const TsMaskData& m = skin.ma[size_t(image)];
    // Right and bottom corners are aligned by the frame size, not the picture size: a 12-wide
    // frame with r.right 100 starts at x 88. DrawImageFrame clips each one to r.
    const int x = right ? r.right - MaskFrameWidth(m) : r.left;
    const int y = bottom ? r.bottom - MaskFrameHeight(m) : r.top;
    DrawImageFrame(bitmap, {x, y}, state, self, skin, image, 1, r);
  };
  draw(d.ImgTL, false, false);
  draw(d.ImgTR, true, false);
  draw(d.ImgBL, false, true);
  draw(d.ImgBR, true, true);
}

String SectionNameOr(StringView name, const TsGeneralData& d) {
  // An empty name falls back to the section's class name for picture lookups.
  return name.empty() ? d.ClassName : String(name);
}

}  // namespace

int ClampSectionState(const TsGeneralData& section, int state) {
  // Example: with States 3, state 5 gives 2 and -1 gives 0; a section with States 0 or less always
  // gets 0.
  return std::max(0, std::min(state, section.States - 1));
}

int ImageFrame(const TsMaskData& image, int state) {
  // State 4 on a three-frame picture draws frame 2; an ImageCount of 0 or less gives frame 0.
  return std::max(0, std::min(state, image.ImageCount - 1));
}

const win::Bitmap* ImageSource(const TacSkinContent& skin, const TsMaskData& image) {
  // A picture with its own bitmap reads from it; otherwise its rectangle is read from the skin's
  // master bitmap.
  return image.Bmp ? image.Bmp.get() : skin.MasterBitmap.get();
}

void PaintSectionBackground(int SkinIndex, StringView SectionName, const TCacheInfo& CacheInfo,
                            TColor ColourOverride, int HotTexture, int Texture,
                            const TacSkinContent* Skin, win::Bitmap* Bitmap, win::POINT Offset,
                            win::RECT R, int State) {
  if (!CanPaint(Skin, SkinIndex, Bitmap, R)) return;
  const TsGeneralData& d = Skin->gd[size_t(SkinIndex)];
  State = ClampSectionState(d, State);
  TacLayers l = LayersOf(d, State);
  // clFuchsia means no override; an override colour is painted opaque, whatever the section's
  // transparency.
  if (ColourOverride != clFuchsia) {
    l.Color = ColourOverride;
    l.Transparency = 0;
  }
  const String section = SectionNameOr(SectionName, d);
  if (l.ImagePercent > 0) {
    const StringView property = State > 0 ? u"HOTPATTERN" : u"PATTERN";
    // -1 means the texture is looked up by section name, under HOTPATTERN for hot states and
    // PATTERN for state 0.
    int image = State > 0 ? HotTexture : Texture;
    if (image == -1)
      image = Skin->GetMaskIndex(SkinIndex, section, property);
    else if (IsMasked(*Skin, image))
      image = -1;  // a masked texture given by index is laid over the layers afterwards
    // An index that is no valid picture, including the -1 set for a masked one, falls back to the
    // picture pattern under the same name.
    if (Skin->IsValidImgIndex(image))
      l.Image = image;
    else
      l.Pattern = Skin->GetPatternIndex(SkinIndex, section, property);
    // A share of a picture the skin does not have goes to the colour.
    if (!HasTexture(l)) l.ImagePercent = 0;
  }
  ComposeBackground(*Skin, Bitmap, R, l, CacheInfo, Offset, false);
  if (State == 0) {
    // In state 0 a masked texture given by index is laid over the composed background when its
    // DrawMode asks for whole rows; Texture is preferred and HotTexture used only when Texture is
    // -1.
    const int overlay = Texture != -1 ? Texture : HotTexture;
    if (IsMasked(*Skin, overlay) && Skin->ma[size_t(overlay)].DrawMode == tlTileWholeRows)
      PaintMaskedTexture(Bitmap, R, Shifted(CacheInfo, Offset.x, Offset.y), tlTileWholeRows,
                         *Skin, overlay);
  }
}

void PaintSection(int SkinIndex, StringView SectionName, const TCacheInfo& CacheInfo,
                  int HotTexture, int Texture, const TacSkinContent* Skin, win::Bitmap* Bitmap,
                  win::POINT Offset, win::RECT R, int State, bool FillBorderCorners) {
  if (!CanPaint(Skin, SkinIndex, Bitmap, R)) return;
  const TsGeneralData& d = Skin->gd[size_t(SkinIndex)];
  State = ClampSectionState(d, State);
  // Background first, then corners, then the border on top; PaintPanelSection draws the border
  // before the corners instead.
  PaintSectionBackground(SkinIndex, SectionName, CacheInfo, clFuchsia, HotTexture, Texture, Skin,
                         Bitmap, Offset, R, State);
  DrawCorners(*Skin, d, Bitmap, R, State);
  // PaintBorderMask hands the mapping on unchanged, so the caller's offset is added here.
  if (Skin->IsValidImgIndex(d.BorderIndex))
    PaintBorderMask(Bitmap, R, FillBorderCorners, State, *Skin, d.BorderIndex,
                    Shifted(CacheInfo, Offset.x, Offset.y));
}

void PaintControlBackground(const TacControlSkin& Control, const TacSkinContent* Skin,
                            const TCacheInfo& CacheInfo, int State, win::Bitmap* Bitmap,
                            win::POINT Offset, win::RECT R) {
  PaintSectionBackground(Control.SkinIndex, Control.SkinSection, CacheInfo, Control.CustomColour,
                         Control.HotTexture, Control.Texture, Skin, Bitmap, Offset, R, State);
}

void PaintControlSection(const TacControlSkin& Control, const TacSkinContent* Skin,
                         const TCacheInfo& CacheInfo, bool FillBorderCorners,
                         win::Bitmap* Bitmap, win::POINT Offset, win::RECT R, int State) {
  if (!CanPaint(Skin, Control.SkinIndex, Bitmap, R)) return;
  const TsGeneralData& d = Skin->gd[size_t(Control.SkinIndex)];
  State = ClampSectionState(d, State);
  PaintControlBackground(Control, Skin, CacheInfo, State, Bitmap, Offset, R);
  DrawCorners(*Skin, d, Bitmap, R, State);
  // A border marked bmNotInNormal is left out in state 0.
  const bool border = Skin->IsValidImgIndex(d.BorderIndex) &&
                      !(State == 0 && (Skin->ma[size_t(d.BorderIndex)].DrawMode & bmNotInNormal));
  if (border)
    PaintBorderMask(Bitmap, R, FillBorderCorners, State, *Skin, d.BorderIndex,
                    Shifted(CacheInfo, Offset.x, Offset.y));
  // Hue and saturation change only when a border was painted or this state's transparency is 0;
  // Props entry 1 serves every state above 0.
  if (!border && d.Props[size_t(std::min(State, 1))].Transparency != 0) return;
  if (Control.HUEOffset != 0) ShiftBitmapHue(Bitmap, Control.HUEOffset);
  if (Control.Saturation != 0) ChangeBitmapSaturation(Bitmap, Control.Saturation);
}

void PaintPanelSection(int SkinIndex, StringView SectionName, const TCacheInfo& CacheInfo,
                       TColor ColourOverride, int HotTexture, int Texture,
                       const TacSkinContent* Skin, win::Bitmap* Bitmap, win::POINT Offset,
                       win::RECT R, int State, bool FillBorderCorners) {
  if (!CanPaint(Skin, SkinIndex, Bitmap, R)) return;
  const TsGeneralData& d = Skin->gd[size_t(SkinIndex)];
  State = ClampSectionState(d, State);
  PaintSectionBackground(SkinIndex, SectionName, CacheInfo, ColourOverride, HotTexture, Texture,
                         Skin, Bitmap, Offset, R, State);
  if (Skin->IsValidImgIndex(d.BorderIndex))
    PaintBorderMask(Bitmap, R, FillBorderCorners, State, *Skin, d.BorderIndex,
                    Shifted(CacheInfo, Offset.x, Offset.y));
  DrawCorners(*Skin, d, Bitmap, R, State);
}

void PaintSectionElement(int SkinIndex, int BorderImage, int NormalTexture,
                         const TacSkinContent* Skin, win::Bitmap* Bitmap, win::POINT Offset,
                         win::RECT R, int State, bool FillBorderCorners,
                         const TCacheInfo& CacheInfo, StringView SectionName, int HotTexture) {
  (void)SectionName;  // the pictures are given by index; the name is not looked up
  if (!CanPaint(Skin, SkinIndex, Bitmap, R)) return;
  const TsGeneralData& d = Skin->gd[size_t(SkinIndex)];
  State = ClampSectionState(d, State);
  TacLayers l = LayersOf(d, State);
  // Textures come only by index; an invalid one drops the image share, which then falls to the
  // colour.
  const int image = State > 0 ? HotTexture : NormalTexture;
  if (l.ImagePercent > 0) {
    if (Skin->IsValidImgIndex(image))
      l.Image = image;
    else
      l.ImagePercent = 0;
  }
  // true selects the scroll-bar rules in both ComposeBackground and PaintSurface.
  ComposeBackground(*Skin, Bitmap, R, l, CacheInfo, Offset, true);
  if (Skin->IsValidImgIndex(BorderImage))
    PaintBorderMask(Bitmap, R, FillBorderCorners, State, *Skin, BorderImage,
                    Shifted(CacheInfo, Offset.x, Offset.y));
}

void PaintSectionToDC(int SkinIndex, StringView SectionName, const TCacheInfo& CacheInfo,
                      const TacSkinContent* Skin, win::HDC DC, win::POINT Offset, win::RECT R,
                      int State, bool FillBorderCorners) {
  if (!DC || Empty(R) || !Skin || !Skin->IsValidSkinIndex(SkinIndex)) return;
  // Oversized rectangles are refused before the temporary picture is allocated.
  if (!SaneRect(R) || R.Width() > win::kMaxBitmapSide || R.Height() > win::kMaxBitmapSide) return;
  auto picture = MakeBitmap32(R.Width(), R.Height());
  // Painted at the origin of a picture the size of R and then copied to R on the DC; textures -1
  // are looked up by section name.
  PaintSection(SkinIndex, SectionName, CacheInfo, -1, -1, Skin, picture.get(), Offset,
               {0, 0, R.Width(), R.Height()}, State, FillBorderCorners);
  TacBitmapDC source(picture.get(), BoundsOf(picture.get()));
  // SaveDC and RestoreDC hand the DC back in the state the caller set.
  const int saved = win::SaveDC(DC);
  win::BitBlt(DC, R.left, R.top, R.Width(), R.Height(), source.Handle(), 0, 0, win::SRCCOPY);
  win::RestoreDC(DC, saved);
}

int PaintSectionByName(win::Bitmap* Bitmap, StringView Name, StringView FallbackName,
                       win::HDC SourceDC, TColor FillColor, win::RECT R,
                       const TacSkinContent* Skin, int State) {
  if (!Skin) return -1;
  // FallbackName is tried only when Name is not found; the name actually found is passed on for
  // picture lookups.
  int index = Skin->GetSkinIndex(Name);
  StringView name = Name;
  if (index < 0) {
    index = Skin->GetSkinIndex(FallbackName);
    name = FallbackName;
  }
  // Returns the found index even when the bitmap cannot be painted, and -1 when there is no skin
  // or neither name matches.
  if (index < 0 || !Is32(Bitmap)) return index;
  TCacheInfo parent;
  parent.FillColor = FillColor;
  // With a source DC the pixels at R's corner are copied into the bitmap and the bitmap becomes
  // its own parent; CopyParent then leaves them in place, so transparent sections show the DC's
  // contents. Without one only FillColor serves as parent.
  if (SourceDC) {
    TacBitmapDC dc(Bitmap, BoundsOf(Bitmap));
    win::BitBlt(dc.Handle(), 0, 0, Bitmap->Width(), Bitmap->Height(), SourceDC, R.left, R.top,
                win::SRCCOPY);
    parent = MakeCacheInfo(Bitmap);
  }
  PaintSection(index, name, parent, -1, -1, Skin, Bitmap, {0, 0}, BoundsOf(Bitmap), State, true);
  return index;
}

void PaintBorderMask(win::Bitmap* Bitmap, win::RECT R, bool FillCorners, int State,
                     const TacSkinContent& Skin, int Image, const TCacheInfo& CacheInfo) {
  if (!Is32(Bitmap) || !Skin.IsValidImgIndex(Image)) return;
  const TsMaskData& m = Skin.ma[size_t(Image)];
  // Rectangles below 2 x 2 get no border.
  if (!SaneRect(R) || (State == 0 && (m.DrawMode & bmNotInNormal)) || R.Width() < 2 ||
      R.Height() < 2)
    return;
  const win::Bitmap* source = ImageSource(Skin, m);
  if (!Is32(source) || m.ImageCount <= 0) return;
  // Geometry comes from the picture's rectangle as far as it lies inside its bitmap.
  const win::RECT pic = ClipToSource(m.R, source);
  if (Empty(pic)) return;

  int wl = std::max<int>(0, m.WL), wr = std::max<int>(0, m.WR);
  int wt = std::max<int>(0, m.WT), wb = std::max<int>(0, m.WB);
  // Cuts two border widths so they fit size, taking half the excess from each and one more from
  // the second for odd sizes: 10 and 10 in 15 lose 2 each, then b one more, giving 8 and 7.
  auto shrink = [](int& a, int& b, int size) {
    if (size >= a + b) return;
    const int e = (a + b - size) / 2;
    a -= e;
    b -= e;
    if (size % 2 != 0) --b;
    a = std::max(a, 0);
    b = std::max(b, 0);
  };
  shrink(wl, wr, R.Width());
  shrink(wt, wb, R.Height());

  const int frame = ImageFrame(m, State);
  // Only the clipped rectangle, image count and mask type are carried over, so frame sizes come
  // from the part of the picture inside its bitmap.
  TsMaskData geometry;
  geometry.R = pic;
  geometry.ImageCount = m.ImageCount;
  geometry.MaskType = m.MaskType;
  const int fw = MaskFrameWidth(geometry);
  const int fh = MaskFrameHeight(geometry);
  // The frame's middle between the borders; a frame narrower than its two borders draws nothing.
  const int mw = fw - wl - wr;
  const int mh = fh - wt - wb;
  if (mw < 0 || mh < 0) return;
  const int x0 = pic.left + frame * fw;
  const int y0 = pic.top;

  struct Piece {
    win::RECT dst;
    win::RECT src;
  };
  // Each piece pairs its place in R with the same part of the frame: corners take the border
  // sizes, while edges and centre repeat or stretch the middle strips.
  const Piece corners[] = {
      {win::Bounds(R.left, R.top, wl, wt), win::Bounds(x0, y0, wl, wt)},
      {win::Bounds(R.right - wr, R.top, wr, wt), win::Bounds(x0 + wl + mw, y0, wr, wt)},
      {win::Bounds(R.left, R.bottom - wb, wl, wb), win::Bounds(x0, y0 + fh - wb, wl, wb)},
      {win::Bounds(R.right - wr, R.bottom - wb, wr, wb),
       win::Bounds(x0 + wl + mw, y0 + fh - wb, wr, wb)},
  };
  const Piece edges[] = {
      {win::Rect(R.left + wl, R.top, R.right - wr, R.top + wt), win::Bounds(x0 + wl, y0, mw, wt)},
      {win::Rect(R.left + wl, R.bottom - wb, R.right - wr, R.bottom),
       win::Bounds(x0 + wl, y0 + fh - wb, mw, wb)},
      {win::Rect(R.left, R.top + wt, R.left + wl, R.bottom - wb), win::Bounds(x0, y0 + wt, wl, mh)},
      {win::Rect(R.right - wr, R.top + wt, R.right, R.bottom - wb),
       win::Bounds(x0 + wl + mw, y0 + wt, wr, mh)},
  };
  const Piece centre{win::Rect(R.left + wl, R.top + wt, R.right - wr, R.bottom - wb),
                     win::Bounds(x0 + wl, y0 + wt, mw, mh)};
  const bool withCentre = (m.DrawMode & bmDrawCentre) != 0;

  // Unmasked corners go through CopyWithParentBg with the key colour and FillCorners; edges and
  // centre are copied by a blitter confined to R.
  if (m.MaskType == 0) {
    for (const Piece& p : corners)
      if (!Empty(p.src))
        CopyWithParentBg(Bitmap, source, p.dst.left, FillCorners, CacheInfo, clFuchsia,
                         Inclusive(p.src), p.dst.top);
    const TacBlitter blit(Bitmap, R, source);
    const bool stretch = (m.DrawMode & bmStretch) != 0;
    for (const Piece& p : edges) blit.TileOrStretch(stretch, p.dst, p.src);
    if (withCentre) blit.TileOrStretch(stretch, centre.dst, centre.src);
    return;
  }
  // Masked pictures are blended piece by piece and always tiled. Edges and the centre take no
  // parent background: their key pixels stay as painted underneath.
  auto blendTiled = [&](const Piece& p, bool useParent, const TCacheInfo& ci) {
    // Each tile reads the top-left w x h of its source piece, so tiles cut at the far side show
    // the piece's start.
    ForEachTile(p.dst, p.src.Width(), p.src.Height(), Intersection(R, BoundsOf(Bitmap)), true,
                [&](int x, int y, int w, int h) {
                  CopyMaskedRect(win::Bounds(x, y, w, h), win::Bounds(p.src.left, p.src.top, w, h),
                                 Bitmap, pic, useParent, ci, source);
                });
  };
  // Only the corners pass FillCorners and the parent mapping on.
  for (const Piece& p : corners) blendTiled(p, FillCorners, CacheInfo);
  for (const Piece& p : edges) blendTiled(p, false, TCacheInfo{});
  if (withCentre) blendTiled(centre, false, TCacheInfo{});
}

void DrawSkinImage(win::Bitmap* Bitmap, win::POINT Point, int State, const TCacheInfo& CacheInfo,
                   const TacSkinContent& Skin, int Image, int Mode) {
  if (Is32(Bitmap)) DrawImageFrame(Bitmap, Point, State, CacheInfo, Skin, Image, Mode, BoundsOf(Bitmap));
}

// R is in and out: on return it holds what the layout left uncovered, or all -1 when nothing is.
// Example: tlTileTop with R 100 high and a 30-high tile tiles the top 30 rows and returns R from
// 30 down.
void PaintTexture(win::Bitmap* Bitmap, win::RECT& R, const win::Bitmap* Source, win::RECT Tile,
                  int Layout) {
  if (!Is32(Bitmap) || !Is32(Source) || Empty(R) || !SaneRect(R)) return;
  Tile = ClipToSource(Tile, Source);
  const int w = Tile.Width(), h = Tile.Height();
  if (w <= 0 || h <= 0) return;  // R stays uncovered
  const TacBlitter blit(Bitmap, R, Source);
  std::optional<win::RECT> rest;
  switch (Layout) {
    case tlStretch:
      blit.Stretch(R, Tile);
      break;
    case tlTileTop:
      blit.Tile(win::Rect(R.left, R.top, R.right, std::min(R.bottom, R.top + h)), Tile.left,
                Tile.top, w, h);
      rest = win::Rect(R.left, R.top + h, R.right, R.bottom);
      break;
    case tlTileLeft:
      blit.Tile(win::Rect(R.left, R.top, std::min(R.right, R.left + w), R.bottom), Tile.left,
                Tile.top, w, h);
      rest = win::Rect(R.left + w, R.top, R.right, R.bottom);
      break;
    case tlStretchTop:
      blit.Stretch(win::Rect(R.left, R.top, R.right, std::min(R.bottom, R.top + h)), Tile);
      rest = win::Rect(R.left, R.top + h, R.right, R.bottom);
      break;
    case tlStretchLeft:
      blit.Stretch(win::Rect(R.left, R.top, std::min(R.right, R.left + w), R.bottom), Tile);
      rest = win::Rect(R.left + w, R.top, R.right, R.bottom);
      break;
    case tlTileBottom:
      blit.Tile(win::Rect(R.left, std::max(R.top, R.bottom - h), R.right, R.bottom), Tile.left,
                Tile.top, w, h);
      rest = win::Rect(R.left, R.top, R.right, R.bottom - h);
      break;
    case tlTileRight:
      blit.Tile(win::Rect(std::max(R.left, R.right - w), R.top, R.right, R.bottom), Tile.left,
                Tile.top, w, h);
      rest = win::Rect(R.left, R.top, R.right - w, R.bottom);
      break;
    case tlTileWholeRows:
      // Whole rows only: a last row that would be cut is left out.
      blit.Tile(R, Tile.left, Tile.top, w, h, false);
      break;
    case 8:
    case 9:
    case 11:
    case 12:
    case 13:
    case 14:
      blit.Tile(R, Tile.left, Tile.top, w, h);
      rest = win::Rect(R.right - w, R.top, R.right, R.bottom);
      break;
    default:
      blit.Tile(R, Tile.left, Tile.top, w, h);
      break;
  }
  // The rest is cut to R, so a tile larger than R leaves an empty rest and the -1 marker.
  R = rest ? Intersection(*rest, R) : win::RECT{};
  if (Empty(R)) R = {-1, -1, -1, -1};
}

void PaintSkinTexture(win::Bitmap* Bitmap, win::RECT& R, const TacSkinContent& Skin, int Image,
                      int Pattern) {
  if (Skin.IsValidImgIndex(Image)) {
    const TsMaskData& m = Skin.ma[size_t(Image)];
    // A picture with its own bitmap is tiled whole; one in the master bitmap uses its rectangle
    // and its DrawMode as layout.
    if (m.Bmp)
      PaintTexture(Bitmap, R, m.Bmp.get(), BoundsOf(m.Bmp.get()), tlTile);
    else
      PaintTexture(Bitmap, R, Skin.MasterBitmap.get(), m.R, m.DrawMode);
  } else if (Pattern >= 0 && size_t(Pattern) < Skin.pa.size() && Skin.pa[size_t(Pattern)].Img) {
    // The pattern is decoded into a local bitmap on every call.
    const win::Bitmap picture = Skin.pa[size_t(Pattern)].Img->Decode();
    PaintTexture(Bitmap, R, &picture, BoundsOf(&picture), tlTile);
  }
}

void PaintMaskedTexture(win::Bitmap* Bitmap, win::RECT R, const TCacheInfo& CacheInfo,
                        int Layout, const TacSkinContent& Skin, int Image) {
  if (!Is32(Bitmap) || !Skin.IsValidImgIndex(Image) || Empty(R) || !SaneRect(R)) return;
  // Only the two tiling layouts are drawn; any other leaves R as it was.
  if (Layout != tlTile && Layout != tlTileWholeRows) return;
  const TsMaskData& m = Skin.ma[size_t(Image)];
  const win::Bitmap* source = ImageSource(Skin, m);
  if (!Is32(source)) return;
  const win::RECT pic = ClipToSource(m.R, source);
  TsMaskData geometry;
  geometry.R = pic;
  geometry.ImageCount = std::max<int16_t>(m.ImageCount, 1);
  const int tw = MaskFrameWidth(geometry);
  // The picture's upper half is the image and its lower half the mask, so a tile is half the
  // picture high.
  const int th = pic.Height() / 2;
  if (tw <= 0 || th <= 0) return;
  // Whole rows of tiles; layout 10 also stops before the last, partial column.
  const int yEnd = R.top + (R.Height() / th) * th;
  const int xEnd = Layout == tlTile ? R.right : R.left + (R.Width() / tw) * tw;
  ForEachTile(win::Rect(R.left, R.top, xEnd, yEnd), tw, th, BoundsOf(Bitmap), true,
              [&](int x, int y, int w, int h) {
                CopyMaskedRect(win::Bounds(x, y, w, h), win::Bounds(pic.left, pic.top, w, h),
                               Bitmap, pic, true, CacheInfo, source);
              });
  if (Layout == tlTile) return;
  // The strips the whole tiles leave take the parent's pixels, or its colour.
  for (const win::RECT strip : {win::Rect(R.left, yEnd, R.right, R.bottom),
                                win::Rect(xEnd, R.top, R.right, R.bottom)}) {
    if (Empty(strip)) continue;
    if (ParentReady(CacheInfo)) {
      if (CacheInfo.Bmp != Bitmap && Is32(CacheInfo.Bmp) && Sane(CacheInfo.X) && Sane(CacheInfo.Y))
        TacBlitter(Bitmap, strip, CacheInfo.Bmp)
            .Copy(strip.left, strip.top, strip.Width(), strip.Height(),
                  strip.left + CacheInfo.X, strip.top + CacheInfo.Y);
    } else if (CacheInfo.FillColor != clFuchsia) {
      Fill(Bitmap, strip, CacheInfo.FillColor);
    }
  }
}

// BorderWidths are the source's border sizes; EdgeLimits, clamped into 0 up to the border, are how
// thick each painted edge is; an edge or centre mode of 1 stretches, any other tiles.
void PaintNineSlice(win::Bitmap* Dst, const win::Bitmap* Src, win::RECT DstRect, bool FillCentre,
                    int CentreMode, win::RECT EdgeModes, win::RECT EdgeLimits,
                    win::RECT BorderWidths, win::RECT SrcRect) {
  if (!Is32(Dst) || !Is32(Src) || Empty(DstRect) || !SaneRect(DstRect)) return;
  SrcRect = ClipToSource(SrcRect, Src);
  if (Empty(SrcRect)) return;
  const int bl = std::max(0, BorderWidths.left), bt = std::max(0, BorderWidths.top);
  const int br = std::max(0, BorderWidths.right), bb = std::max(0, BorderWidths.bottom);
  // Example: top border 10 and top limit 4 give bt 10 and tt 4.
  const int tl = std::clamp(EdgeLimits.left, 0, bl), tt = std::clamp(EdgeLimits.top, 0, bt);
  const int tr = std::clamp(EdgeLimits.right, 0, br), tb = std::clamp(EdgeLimits.bottom, 0, bb);
  const TacBlitter blit(Dst, DstRect, Src);
  const win::RECT& s = SrcRect;
  const win::RECT& d = DstRect;
  // Corners, each with the thinner edge's continuation below or above it.
  blit.Copy(d.left, d.top, bl, tt, s.left, s.top);
  if (tt < bt) blit.Copy(d.left, d.top + tt, tl, bt - tt, s.left, s.top + tt);
  blit.Copy(d.left, d.bottom - tb, bl, tb, s.left, s.bottom - tb);
  if (tb < bb) blit.Copy(d.left, d.bottom - bb, tl, bb - tb, s.left, s.bottom - bb);
  blit.Copy(d.right - br, d.top, br, tt, s.right - br, s.top);
  if (tt < bt) blit.Copy(d.right - tr, d.top + tt, tr, bt - tt, s.right - tr, s.top + tt);
  blit.Copy(d.right - br, d.bottom - tb, br, tb, s.right - br, s.bottom - tb);
  if (tb < bb) blit.Copy(d.right - tr, d.bottom - bb, tr, bb - tb, s.right - tr, s.bottom - bb);

  // The source's middle between the borders, 0 when the borders meet or cross.
  const int mw = std::max(0, s.Width() - bl - br);
  const int mh = std::max(0, s.Height() - bt - bb);
  // A tile of size 0 along the edge paints nothing in either mode.
  auto edge = [&](int mode, win::RECT area, win::RECT tile) {
    if (Empty(tile)) return;
    blit.TileOrStretch(mode == 1, area, tile);
  };
  // Edges run between the full border sizes but are only as thick as their limit.
  edge(EdgeModes.left, win::Rect(d.left, d.top + bt, d.left + tl, d.bottom - bb),
       win::Bounds(s.left, s.top + bt, tl, mh));
  edge(EdgeModes.top, win::Rect(d.left + bl, d.top, d.right - br, d.top + tt),
       win::Bounds(s.left + bl, s.top, mw, tt));
  edge(EdgeModes.right, win::Rect(d.right - tr, d.top + bt, d.right, d.bottom - bb),
       win::Bounds(s.right - tr, s.top + bt, tr, mh));
  edge(EdgeModes.bottom, win::Rect(d.left + bl, d.bottom - tb, d.right - br, d.bottom),
       win::Bounds(s.left + bl, s.bottom - tb, mw, tb));
  if (FillCentre)
    edge(CentreMode, win::Rect(d.left + bl, d.top + bt, d.right - br, d.bottom - bb),
         win::Bounds(s.left + bl, s.top + bt, mw, mh));
}
