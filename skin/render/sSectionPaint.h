#pragma once
// Painting one skin section in one state into a rectangle of a 32-bit bitmap: the background
// layers (colour, texture, gradient, transparency over the parent), the corner pictures and the
// nine-slice border. Every operation reads a loaded skin (TacSkinContent: gd, ma, pa and the
// master bitmap) passed by the caller, so the skin manager and the controls paint through the
// same code; nothing here needs a control or a window.
//
// Rectangles are right and bottom exclusive. A skin index or picture index that is not valid,
// a missing skin or bitmap, an empty rectangle or one that does not lie inside the bitmap make
// an operation return without painting. Pictures named by a malformed skin are read only inside
// their bitmaps, and every tiling loop ignores tiles of zero or negative size.
//
// The parent's pixel under the painted pixel (rect.left + i, rect.top + j) is
// cacheInfo.Bmp(cacheInfo.X + offset.x + i, cacheInfo.Y + offset.y + j) when cacheInfo is
// Ready, else cacheInfo.FillColor (clFuchsia = unknown) is the parent's plain colour.

#include <memory>

#include "platform/base/Colors.h"
#include "platform/base/Geometry.h"
#include "platform/base/Strings.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Gdi.h"
#include "skin/data/acSkinContent.h"
#include "skin/render/sGraphUtils.h"

// A parent background read from bmp: the parent's pixel under (x, y) is bmp(x + X, y + Y).
inline TCacheInfo MakeCacheInfo(win::Bitmap* bmp, int x = 0, int y = 0) {
  return TCacheInfo{bmp, x, y, clFuchsia, bmp != nullptr};
}

// The state clamped to 0 .. States - 1 of the section.
int ClampSectionState(const TsGeneralData& section, int state);
// The frame a picture shows in a state: min(state, ImageCount - 1), never below 0.
int ImageFrame(const TsMaskData& image, int state);
// The bitmap a picture is cut from: its own, else the skin's master bitmap (may be null).
const win::Bitmap* ImageSource(const TacSkinContent& skin, const TsMaskData& image);

// Background, corner pictures (over the background), then the border. Without a texture index
// (-1) the section's "PATTERN" / "HOTPATTERN" picture or pattern is used.
void PaintSection(int SkinIndex, StringView SectionName, const TCacheInfo& CacheInfo,
                  int HotTexture, int Texture, const TacSkinContent* Skin, win::Bitmap* Bitmap,
                  win::POINT Offset, win::RECT R, int State, bool FillBorderCorners);

// What painting takes from a control's binding to its section (the control's skin data fills it
// in): the section with its texture pictures, the control's own colour when it keeps one, the
// hue and saturation that tint everything painted for the control, and for its caption whether
// it keeps its own font colour, which section's text colours apply and where its glow goes.
struct TacControlSkin {
  int SkinIndex = -1;  // -1: the control is not skinned
  String SkinSection;
  int Texture = -1;
  int HotTexture = -1;
  TColor CustomColour = clFuchsia;  // the control's own colour; clFuchsia paints the skin's
  int HUEOffset = 0;
  int Saturation = 0;
  bool CustomFont = false;         // captions keep the canvas's own colour
  int FontIndex = -1;              // section of the caption's colours; -1: the control's own
  win::Bitmap* CacheBmp = nullptr;  // receives the caption's glow
  std::unique_ptr<win::Bitmap>* GlowMask = nullptr;  // keeps the glow's mask between paints
};

// PaintSectionBackground with the control's textures and, when it keeps one, its own colour.
void PaintControlBackground(const TacControlSkin& Control, const TacSkinContent* Skin,
                            const TCacheInfo& CacheInfo, int State, win::Bitmap* Bitmap,
                            win::POINT Offset, win::RECT R);

// A control's section: background, corner pictures, border (not in state 0 when the border
// asks so), then the control's hue and saturation over the whole bitmap. A section that lets
// its parent show through and drew no border is left untinted: the parent's pixels are not the
// control's to tint.
void PaintControlSection(const TacControlSkin& Control, const TacSkinContent* Skin,
                         const TCacheInfo& CacheInfo, bool FillBorderCorners,
                         win::Bitmap* Bitmap, win::POINT Offset, win::RECT R, int State);

// A panel's order: background, border, then the corner pictures over the border. ColourOverride
// other than clFuchsia paints the panel's own colour opaque instead of the skin's.
void PaintPanelSection(int SkinIndex, StringView SectionName, const TCacheInfo& CacheInfo,
                       TColor ColourOverride, int HotTexture, int Texture,
                       const TacSkinContent* Skin, win::Bitmap* Bitmap, win::POINT Offset,
                       win::RECT R, int State, bool FillBorderCorners);

// The background layers only. ColourOverride other than clFuchsia replaces the section colour
// and paints it opaque.
void PaintSectionBackground(int SkinIndex, StringView SectionName, const TCacheInfo& CacheInfo,
                            TColor ColourOverride, int HotTexture, int Texture,
                            const TacSkinContent* Skin, win::Bitmap* Bitmap, win::POINT Offset,
                            win::RECT R, int State);

// A section's background with explicit texture pictures (no look-up by name, no patterns) and an
// explicit border picture, as the parts of a scroll bar are painted.
void PaintSectionElement(int SkinIndex, int BorderImage, int NormalTexture,
                         const TacSkinContent* Skin, win::Bitmap* Bitmap, win::POINT Offset,
                         win::RECT R, int State, bool FillBorderCorners,
                         const TCacheInfo& CacheInfo, StringView SectionName, int HotTexture);

// PaintSection into a temporary bitmap of R's size, copied once to dc at R's top-left corner.
void PaintSectionToDC(int SkinIndex, StringView SectionName, const TCacheInfo& CacheInfo,
                      const TacSkinContent* Skin, win::HDC DC, win::POINT Offset, win::RECT R,
                      int State, bool FillBorderCorners);

// Paints the section Name (else FallbackName) over the whole bitmap. With SourceDC the bitmap is
// first filled from it, read at R's top-left corner, and serves as the parent background;
// otherwise FillColor is the parent's colour. Returns the skin index used, or -1 (nothing
// painted) when neither name is a section.
int PaintSectionByName(win::Bitmap* Bitmap, StringView Name, StringView FallbackName,
                       win::HDC SourceDC, TColor FillColor, win::RECT R,
                       const TacSkinContent* Skin, int State);

// Bits of a border picture's DrawMode.
enum : int {
  bmStretch = 1,         // edges and centre stretched instead of tiled (pictures without a mask)
  bmNotInNormal = 2,     // not drawn in state 0
  bmDrawCentre = 4,      // the centre slice is drawn too
};

// The nine-slice border of picture Image over R. FillCorners lets the key pixels of the corner
// slices take the parent's pixels from CacheInfo.
void PaintBorderMask(win::Bitmap* Bitmap, win::RECT R, bool FillCorners, int State,
                     const TacSkinContent& Skin, int Image, const TCacheInfo& CacheInfo);

// One frame of picture Image with its top-left corner at Point; Mode 1 normal, 2 the paler
// inactive look. Parts left of or above the bitmap are cut off.
void DrawSkinImage(win::Bitmap* Bitmap, win::POINT Point, int State, const TCacheInfo& CacheInfo,
                   const TacSkinContent& Skin, int Image, int Mode);

// Texture layouts (DrawMode of a texture picture in the master bitmap).
enum : int {
  tlTile = 0,
  tlStretch = 1,
  tlTileTop = 2,
  tlTileLeft = 3,
  tlStretchTop = 4,
  tlStretchLeft = 5,
  tlTileBottom = 6,
  tlTileRight = 7,
  tlTileWholeRows = 10,
};

// Lays the tile Tile of Source over R in Layout and sets R to the part left uncovered,
// (-1, -1, -1, -1) when nothing is left.
void PaintTexture(win::Bitmap* Bitmap, win::RECT& R, const win::Bitmap* Source, win::RECT Tile,
                  int Layout);
// The texture step of a texture picture (its own bitmap is tiled whatever its layout, a picture
// of the master bitmap uses its DrawMode) or of a picture pattern (Pattern >= 0, tiled).
void PaintSkinTexture(win::Bitmap* Bitmap, win::RECT& R, const TacSkinContent& Skin, int Image,
                      int Pattern);
// A texture with a mask: frame 0 blended through its mask, key pixels taking the parent's
// pixels. Layout 0 tiles whole rows; layout 10 also fills the strips it leaves at the bottom and
// right from the parent. Other layouts paint nothing.
void PaintMaskedTexture(win::Bitmap* Bitmap, win::RECT R, const TCacheInfo& CacheInfo,
                        int Layout, const TacSkinContent& Skin, int Image);

// Generic nine-slice copy of SrcRect of Src onto DstRect of Dst. BorderWidths are the slices'
// widths, EdgeLimits cap how thick each edge strip is drawn, EdgeModes (per side) and
// CentreMode are 0 tile or 1 stretch.
void PaintNineSlice(win::Bitmap* Dst, const win::Bitmap* Src, win::RECT DstRect, bool FillCentre,
                    int CentreMode, win::RECT EdgeModes, win::RECT EdgeLimits,
                    win::RECT BorderWidths, win::RECT SrcRect);
