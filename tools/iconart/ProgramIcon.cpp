#include "tools/iconart/ProgramIcon.h"

#include <cstdlib>
#include <initializer_list>

#include "tools/iconart/Palette.h"
#include "tools/iconart/Shapes.h"
#include "tools/skinart/Pictures.h"

namespace iconart {

namespace {

const Palette& P = kPalette;

// Both sizes describe the pencil along its own axis: 's' runs from the top-left corner towards
// the bottom-right one and 'd' across, with d > 0 on the upper-right side, where the light
// falls. The shades of its three visible facets:
Rgb Facet(double d, Rgb light, Rgb mid, Rgb dark) {
  return d > 0.5 ? light : d < -0.5 ? dark : mid;
}

// --- 16 x 16 -------------------------------------------------------------------------------
// Pixel (i, j) lies at station s = i + j and on diagonal d = i - j, so every facet is a
// staircase of whole pixels and the point is a right-angled corner of horizontal and vertical
// edges. Stations: the eraser's end 3, metal band 8..10, body to 22, wood to 26, graphite to 28.
constexpr int kSmallEnd = 3, kSmallBand = 8, kSmallBody = 11, kSmallWood = 23, kSmallLead = 27,
              kSmallTip = 28, kSmallHalf = 3;

// How far across the pencil reaches at station s: full width, then narrowing one diagonal per
// station towards the point.
bool InSmallPencil(int s, int d) {
  if (s < kSmallEnd || s > kSmallTip) return false;
  const int half = std::min(kSmallHalf, kSmallTip - s);
  return std::abs(d) <= half;
}

Rgb SmallPixel(int s, int d) {
  if (s >= kSmallLead) return P.graphite;
  // The outline: pencil pixels with a side-neighbour outside the pencil.
  const bool edge = !InSmallPencil(s - 1, d - 1) || !InSmallPencil(s - 1, d + 1) ||
                    !InSmallPencil(s + 1, d - 1) || !InSmallPencil(s + 1, d + 1);
  if (edge) return P.pencilLine;
  if (s < kSmallBand) return Facet(d, P.eraser, P.eraser, P.eraserShade);
  if (s < kSmallBody) return Facet(d, P.metalLight, P.metal, P.metalDark);
  if (s < kSmallWood) return Facet(d, P.pencilLight, P.pencilMid, P.pencilDark);
  return d < 0 ? P.woodShade : P.wood;
}

// --- 48 x 48 and SVG -----------------------------------------------------------------------
// A point (s, d) lies at x = (s + d) / 2, y = (s - d) / 2 (in pixels of the 48 x 48 picture),
// so edges along and across the pencil run at 45 degrees through pixel corners.
constexpr double kEnd = 15, kBand = 27, kBody = 37, kCone = 69, kLead = 82, kTip = 89;
constexpr double kHalf = 10, kFacet = 3.5, kLine = 2.5;

void Fill(cairo_t* cr, std::initializer_list<Pt> axial, Rgb colour) {
  cairo_new_path(cr);
  for (const Pt& p : axial) cairo_line_to(cr, (p.x + p.y) / 2, (p.x - p.y) / 2);
  cairo_close_path(cr);
  skinart::SetColour(cr, colour);
  cairo_fill(cr);
}

// A straight piece between stations s0 and s1 in its three facets.
void Prism(cairo_t* cr, double s0, double s1, Rgb light, Rgb mid, Rgb dark) {
  Fill(cr, {{s0, kHalf}, {s1, kHalf}, {s1, kFacet}, {s0, kFacet}}, light);
  Fill(cr, {{s0, kFacet}, {s1, kFacet}, {s1, -kFacet}, {s0, -kFacet}}, mid);
  Fill(cr, {{s0, -kFacet}, {s1, -kFacet}, {s1, -kHalf}, {s0, -kHalf}}, dark);
}

double ConeHalf(double s) {
  return kHalf * (kTip - s) / (kTip - kCone);
}

}  // namespace

void DrawPencil16(cairo_t* cr) {
  for (int j = 0; j < 16; ++j) {
    for (int i = 0; i < 16; ++i) {
      const int s = i + j, d = i - j;
      if (InSmallPencil(s, d)) Box(cr, i, j, 1, 1, SmallPixel(s, d));
    }
  }
}

void DrawPencil48(cairo_t* cr) {
  // The outline is the silhouette grown by kLine all round, painted first and covered by the
  // pencil itself.
  const double o = kHalf + kLine;
  const double tipGrowth = kLine * (kTip - kCone) / kHalf;  // keeps the line's width at the point
  Fill(cr, {{kEnd - kLine, o}, {kCone, o}, {kTip + tipGrowth, 0}, {kCone, -o}, {kEnd - kLine, -o}},
       P.pencilLine);
  Prism(cr, kEnd, kBand, P.eraser, P.eraser, P.eraserShade);
  Prism(cr, kBand, kBody, P.metalLight, P.metal, P.metalDark);
  Prism(cr, kBody, kCone, P.pencilLight, P.pencilMid, P.pencilDark);
  // Grooves where the metal band is crimped.
  for (double s : {kBand + 3.0, kBody - 3.0}) {
    Fill(cr, {{s - 0.75, kHalf}, {s + 0.75, kHalf}, {s + 0.75, -kHalf}, {s - 0.75, -kHalf}},
         P.metalDark);
  }
  const double lead = ConeHalf(kLead);
  const double shade = ConeHalf(kLead) * -kFacet / kHalf;
  Fill(cr, {{kCone, kHalf}, {kLead, lead}, {kLead, -lead}, {kCone, -kHalf}}, P.wood);
  Fill(cr, {{kCone, -kFacet}, {kLead, shade}, {kLead, -lead}, {kCone, -kHalf}}, P.woodShade);
  Fill(cr, {{kLead, lead}, {kTip, 0}, {kLead, -lead}}, P.graphite);
}

}  // namespace iconart
