/*
 * Draws small shapes with cairo on a pixel grid: whole-pixel boxes, framed and rounded boxes,
 * polygons, discs, and areas turned transparent again. The outlined shapes fill their path with
 * cairo_fill_preserve and then stroke a one-pixel line over the same path. RoundedPath only adds a
 * sub-path, so its callers start the path and fill it themselves.
 */
#include "tools/iconart/Shapes.h"

#include <numbers>

#include "tools/skinart/Pictures.h"

namespace iconart {

using skinart::SetColour;

namespace {

// The first cairo_line_to after cairo_new_path acts as a move, so no cairo_move_to is needed.
void PolygonPath(cairo_t* cr, std::initializer_list<Pt> points) {
  cairo_new_path(cr);
  for (const Pt& p : points) cairo_line_to(cr, p.x, p.y);
  cairo_close_path(cr);
}

}  // namespace

void Box(cairo_t* cr, int x, int y, int w, int h, Rgb colour) {
  cairo_rectangle(cr, x, y, w, h);
  SetColour(cr, colour);
  cairo_fill(cr);
}

void Framed(cairo_t* cr, int x, int y, int w, int h, Rgb fill, Rgb line) {
  Box(cr, x, y, w, h, line);
  // Without the size check, a width or height of 1 or 2 would give an empty or negative inner box;
  // such frames stay solid 'line'.
  if (w > 2 && h > 2) Box(cr, x + 1, y + 1, w - 2, h - 2, fill);
}

void RoundFramed(cairo_t* cr, int x, int y, int w, int h, double r, Rgb fill, Rgb line) {
  cairo_new_path(cr);
  // The half-pixel inset and the one-pixel shrink put the stroke on pixel centres: x=1, w=14 gives
  // line centres at 1.5 and 14.5, which covers pixels 1 and 14.
  RoundedPath(cr, x + 0.5, y + 0.5, w - 1, h - 1, r, r, r, r);
  SetColour(cr, fill);
  cairo_fill_preserve(cr);
  SetColour(cr, line);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
}

void Polygon(cairo_t* cr, std::initializer_list<Pt> points, Rgb fill) {
  PolygonPath(cr, points);
  SetColour(cr, fill);
  cairo_fill(cr);
}

void OutlinedPolygon(cairo_t* cr, std::initializer_list<Pt> points, Rgb fill, Rgb line) {
  PolygonPath(cr, points);
  SetColour(cr, fill);
  cairo_fill_preserve(cr);
  SetColour(cr, line);
  cairo_set_line_width(cr, 1.0);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_stroke(cr);
}

void Disc(cairo_t* cr, double cx, double cy, double r, Rgb colour) {
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * std::numbers::pi);
  SetColour(cr, colour);
  cairo_fill(cr);
}

void ClearBox(cairo_t* cr, double x, double y, double w, double h) {
  ClearRounded(cr, x, y, w, h, 0, 0, 0, 0);
}

void ClearRounded(cairo_t* cr, double x, double y, double w, double h, double tl, double tr,
                  double br, double bl) {
  // Save and restore confine the CLEAR operator to this one fill, so later drawing composites
  // normally.
  cairo_save(cr);
  cairo_new_path(cr);
  RoundedPath(cr, x, y, w, h, tl, tr, br, bl);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_fill(cr);
  cairo_restore(cr);
}

void RoundedPath(cairo_t* cr, double x, double y, double w, double h, double tl, double tr,
                 double br, double bl) {
  const double pi = std::numbers::pi;
  cairo_new_sub_path(cr);
  // A corner with a radius of zero becomes a sharp point at (cx, cy), which is then the
  // rectangle's own corner.
  auto corner = [&](double cx, double cy, double r, double from) {
    if (r > 0) {
      cairo_arc(cr, cx, cy, r, from, from + pi / 2);
    } else {
      cairo_line_to(cr, cx, cy);
    }
  };
  // The corners run clockwise from the top right, and cairo joins each arc to the next with a
  // straight edge.
  corner(x + w - tr, y + tr, tr, -pi / 2);
  corner(x + w - br, y + h - br, br, 0);
  corner(x + bl, y + h - bl, bl, pi / 2);
  corner(x + tl, y + tl, tl, pi);
  cairo_close_path(cr);
}

void TextLines(cairo_t* cr, int x0, int x1, int y0, int y1, int step, Rgb colour) {
  // Both ends are included: y0=3, y1=6 and step 2 draw rows 3 and 5, each x1-x0+1 pixels wide. If
  // y0 > y1, nothing is drawn.
  for (int y = y0; y <= y1; y += step) Box(cr, x0, y, x1 - x0 + 1, 1, colour);
}

}  // namespace iconart
