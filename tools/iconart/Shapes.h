#pragma once
// Shapes on the pixel grid of a small picture. Boxes name whole pixels (x, y, width, height);
// outlined shapes put their one-pixel line on pixel centres, so straight edges stay sharp at
// 16 x 16 and only curves and slants are smoothed.

#include <cairo.h>

#include <initializer_list>

#include "tools/iconart/Palette.h"

namespace iconart {

struct Pt {
  double x, y;
};

// Fills the pixels x .. x+w-1, y .. y+h-1.
void Box(cairo_t* cr, int x, int y, int w, int h, Rgb colour);
// The same pixels: the outer ring of them in 'line', the inside in 'fill'.
void Framed(cairo_t* cr, int x, int y, int w, int h, Rgb fill, Rgb line);
// As Framed, with corners rounded to radius r (measured on the line).
void RoundFramed(cairo_t* cr, int x, int y, int w, int h, double r, Rgb fill, Rgb line);

// A closed polygon through 'points' (pixel corners are whole numbers), filled.
void Polygon(cairo_t* cr, std::initializer_list<Pt> points, Rgb fill);
// A closed polygon whose outline runs through 'points' (pixel centres end in .5): filled, then
// the one-pixel line drawn over its edge.
void OutlinedPolygon(cairo_t* cr, std::initializer_list<Pt> points, Rgb fill, Rgb line);
void Disc(cairo_t* cr, double cx, double cy, double r, Rgb colour);

// Makes the pixels of the box transparent again (the counters of letters).
void ClearBox(cairo_t* cr, double x, double y, double w, double h);
// Makes the inside of a rectangle with the given corner radii transparent: (top-left,
// top-right, bottom-right, bottom-left).
void ClearRounded(cairo_t* cr, double x, double y, double w, double h, double tl, double tr,
                  double br, double bl);
// Adds a rectangle with its own radius at each corner, in the same order, to the current path.
void RoundedPath(cairo_t* cr, double x, double y, double w, double h, double tl, double tr,
                 double br, double bl);

// A few short lines of text on a sheet: rows y0, y0+step ... up to y1, from x0 to x1 (pixels).
void TextLines(cairo_t* cr, int x0, int x1, int y0, int y1, int step, Rgb colour);

}  // namespace iconart
