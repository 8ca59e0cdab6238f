#pragma once
// Drawing the skin's pictures with Cairo into 32-bit bitmaps with straight alpha, and the shapes
// the skin is made of (rounded plates, glyph strokes, soft halos).

#include <cairo.h>

#include <functional>

#include "platform/graphics/Bitmap.h"
#include "tools/skinart/Look.h"

namespace skinart {

using Painter = std::function<void(cairo_t* cr)>;
using FramePainter = std::function<void(cairo_t* cr, int frame)>;

// A picture of w x h pixels painted by 'paint' over 'base' (transparent when empty).
win::Bitmap Paint(int w, int h, const Painter& paint, const win::Bitmap& base = {});
// 'count' frames of fw x fh side by side; each frame is painted with its origin at its corner.
win::Bitmap PaintFrames(int count, int fw, int fh, const FramePainter& paint);

void SetColour(cairo_t* cr, Rgb c, double alpha = 1.0);
void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double r);
// Only the top corners rounded (tabs, title bars); 'side' turns the shape: 0 top, 1 bottom,
// 2 left, 3 right.
void TabPath(cairo_t* cr, double x, double y, double w, double h, double r, int side);

// A plate: a rounded rectangle filled and/or outlined with a one-pixel line inside its bounds.
struct Plate {
  bool fill = false;
  Rgb fillColour;
  bool outline = false;
  Rgb lineColour;
};
void DrawPlate(cairo_t* cr, double x, double y, double w, double h, double r, const Plate& p);

// A soft halo around a rounded rectangle: alpha falls off like a Gaussian of width 'spread'
// outside the shape; inside it is 'inside' (0 keeps the shape itself clear).
win::Bitmap Halo(int w, int h, double x, double y, double sw, double sh, double r, Rgb colour,
                 int peakAlpha, double spread, int inside = 0);

// Pastes 'src' over 'dst' at (x, y) with source-over blending (straight alpha both sides).
void Over(win::Bitmap& dst, const win::Bitmap& src, int x, int y);

}  // namespace skinart
