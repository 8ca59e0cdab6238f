#include "tools/iconart/ToolbarPictures.h"

#include <numbers>

#include "tools/iconart/Shapes.h"
#include "tools/skinart/Pictures.h"

namespace iconart {

namespace {

const Palette& P = kPalette;
constexpr double kPi = std::numbers::pi;

// A floppy disk of s x s pixels at (x, y): its corner cut at the top right, a paper label on
// top and the metal shutter with its window below.
void Floppy(cairo_t* cr, int x, int y, int s) {
  const double l = x + 0.5, t = y + 0.5, r = x + s - 0.5, b = y + s - 0.5;
  OutlinedPolygon(cr, {{l, t}, {r - 2, t}, {r, t + 2}, {r, b}, {l, b}}, P.disk, P.diskLine);
  const int margin = s >= 14 ? 3 : 2;
  const int labelH = s / 2 - 1;
  Box(cr, x + margin, y + 1, s - 2 * margin, labelH, P.paper);
  TextLines(cr, x + margin + 1, x + s - margin - 2, y + 3, y + labelH - 1, 2, P.text);
  const int shutterH = s >= 14 ? 4 : 3;
  const int shutterW = s - 2 * margin - 2;
  Box(cr, x + margin + 1, y + s - 1 - shutterH, shutterW, shutterH, P.metal);
  Box(cr, x + margin + shutterW - 2, y + s - shutterH, 2, shutterH - 2, P.diskLine);
}

// A sheet of paper on the given pixels, edged, with lines of text on every other row.
void Sheet(cairo_t* cr, int x, int y, int w, int h) {
  Framed(cr, x, y, w, h, P.paper, P.paperLine);
  TextLines(cr, x + 2, x + w - 3, y + 2, y + h - 3, 2, P.text);
}

// Lowercase letters drawn on whole pixels: two-pixel stems, one-pixel bars, x-height h rows.
// A double-storey "a" whose x-height box (6 pixels wide) starts at (x, y).
void SmallA(cairo_t* cr, int x, int y, int h, Rgb colour) {
  Box(cr, x + 1, y, 4, 1, colour);          // the hook over the bowl
  Box(cr, x + 4, y + 1, 2, h - 1, colour);  // the stem
  Box(cr, x + 1, y + 2, 3, 1, colour);      // the bowl's top
  Box(cr, x, y + 3, 2, h - 4, colour);      // its left side
  Box(cr, x + 1, y + h - 1, 3, 1, colour);  // its foot
}

// A "b" whose ascender starts at (x, y), 'ascent' rows above its x-height box.
void SmallB(cairo_t* cr, int x, int y, int h, int ascent, Rgb colour) {
  Box(cr, x, y, 2, ascent + h, colour);
  Box(cr, x + 2, y + ascent, 3, 1, colour);
  Box(cr, x + 4, y + ascent + 1, 2, h - 2, colour);
  Box(cr, x + 2, y + ascent + h - 1, 3, 1, colour);
}

}  // namespace

void DrawNew(cairo_t* cr) {
  OutlinedPolygon(cr, {{3.5, 1.5}, {9.5, 1.5}, {12.5, 4.5}, {12.5, 14.5}, {3.5, 14.5}}, P.paper,
                  P.paperLine);
  OutlinedPolygon(cr, {{9.5, 1.5}, {9.5, 4.5}, {12.5, 4.5}}, P.paperFold, P.paperLine);
}

void DrawOpen(cairo_t* cr) {
  OutlinedPolygon(cr, {{1.5, 2.5}, {5.5, 2.5}, {6.5, 3.5}, {13.5, 3.5}, {13.5, 13.5}, {1.5, 13.5}},
                  P.folderBack, P.folderLine);
  Framed(cr, 4, 5, 8, 6, P.paper, P.paperLine);
  OutlinedPolygon(cr, {{3.5, 7.5}, {15.5, 7.5}, {13.5, 13.5}, {1.5, 13.5}}, P.folder, P.folderLine);
}

void DrawSave(cairo_t* cr) {
  Floppy(cr, 1, 1, 14);
}

void DrawSaveAs(cairo_t* cr) {
  Floppy(cr, 0, 0, 11);
  Floppy(cr, 5, 5, 11);
}

void DrawPrint(cairo_t* cr) {
  Framed(cr, 4, 1, 8, 6, P.paper, P.paperLine);
  RoundFramed(cr, 1, 5, 14, 7, 1.5, P.metal, P.metalDark);
  Box(cr, 2, 6, 12, 1, P.metalLight);
  Box(cr, 12, 7, 1, 1, P.lamp);
  Box(cr, 3, 9, 10, 1, P.metalDark);
  Sheet(cr, 4, 9, 8, 6);
}

void DrawCut(cairo_t* cr) {
  // Two blades crossing at 45 degrees, each a two-pixel staircase narrowing to a one-pixel
  // point, above two round grips.
  for (int y = 1; y <= 9; ++y) {
    const int w = y == 1 ? 1 : 2;
    Box(cr, y, y, w, 1, P.metalDark);
    Box(cr, 16 - y - w, y, w, 1, P.metalDark);
  }
  Box(cr, 7, 7, 2, 1, P.metalLight);
  for (int x : {1, 10}) {
    cairo_new_path(cr);
    RoundedPath(cr, x, 10, 5, 5, 2, 2, 2, 2);
    skinart::SetColour(cr, P.handle);
    cairo_fill(cr);
    ClearRounded(cr, x + 1, 11, 3, 3, 1, 1, 1, 1);
  }
}

void DrawCopy(cairo_t* cr) {
  Sheet(cr, 1, 1, 9, 11);
  Sheet(cr, 6, 4, 9, 11);
}

void DrawPaste(cairo_t* cr) {
  RoundFramed(cr, 2, 2, 12, 13, 1.5, P.board, P.boardLine);
  Box(cr, 4, 4, 8, 9, P.paper);
  TextLines(cr, 5, 10, 7, 11, 2, P.text);
  RoundFramed(cr, 5, 1, 6, 4, 1.0, P.metal, P.metalDark);
  Box(cr, 7, 2, 2, 1, P.metalDark);
}

void DrawFormat(cairo_t* cr) {
  // A bucket tipped to the right, full of paint that runs down from its lower lip.
  cairo_save(cr);
  cairo_translate(cr, 6.5, 8.5);
  cairo_rotate(cr, kPi / 4);
  cairo_new_path(cr);
  cairo_move_to(cr, -4.5, -3.5);
  cairo_line_to(cr, -3.2, 4.0);
  cairo_curve_to(cr, -2.0, 5.3, 2.0, 5.3, 3.2, 4.0);
  cairo_line_to(cr, 4.5, -3.5);
  cairo_close_path(cr);
  skinart::SetColour(cr, P.metal);
  cairo_fill_preserve(cr);
  skinart::SetColour(cr, P.metalDark);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
  cairo_save(cr);
  cairo_translate(cr, 0, -3.5);
  cairo_scale(cr, 4.5, 1.6);
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
  skinart::SetColour(cr, P.accent);
  cairo_fill_preserve(cr);
  skinart::SetColour(cr, P.accentDark);
  cairo_stroke(cr);
  cairo_restore(cr);
  Box(cr, 12, 8, 2, 5, P.accent);
  Disc(cr, 13, 13.3, 1.6, P.accent);
}

void DrawBold(cairo_t* cr) {
  cairo_new_path(cr);
  RoundedPath(cr, 4, 2, 7, 7, 0, 1.5, 1.5, 0);
  RoundedPath(cr, 4, 7, 8, 7, 0, 1.5, 1.5, 0);
  skinart::SetColour(cr, P.ink);
  cairo_fill(cr);
  ClearBox(cr, 7, 4, 2, 3);
  ClearBox(cr, 7, 9, 3, 3);
}

void DrawItalic(cairo_t* cr) {
  // The stem steps one pixel left every three rows, so its slant stays on whole pixels.
  for (int y = 2; y <= 13; ++y) Box(cr, 9 - (y - 2) / 3, y, 2, 1, P.ink);
  Box(cr, 7, 2, 6, 1, P.ink);
  Box(cr, 4, 13, 6, 1, P.ink);
}

void DrawUnderline(cairo_t* cr) {
  cairo_new_path(cr);
  RoundedPath(cr, 4, 2, 8, 10, 0, 0, 2.5, 2.5);
  skinart::SetColour(cr, P.ink);
  cairo_fill(cr);
  ClearRounded(cr, 6, 2, 4, 8, 0, 0, 1, 1);
  Box(cr, 3, 14, 10, 1, P.ink);
}

void DrawAlign(cairo_t* cr, Alignment alignment) {
  for (int i = 0; i < 5; ++i) {
    const int y = 2 + 3 * i;
    if (i % 2 == 0) {
      Box(cr, 1, y, 14, 1, P.ink);
      continue;
    }
    switch (alignment) {
      case Alignment::Left:
        Box(cr, 1, y, 9, 1, P.ink);
        break;
      case Alignment::Center:
        Box(cr, 4, y, 8, 1, P.ink);
        break;
      case Alignment::Right:
        Box(cr, 6, y, 9, 1, P.ink);
        break;
    }
  }
}

void DrawChangeCase(cairo_t* cr) {
  SmallA(cr, 0, 6, 8, P.accent);
  // A capital "A" whose legs, like the italic stem, step one pixel every three rows.
  for (int y = 2; y <= 13; ++y) {
    const int step = (y - 2) / 3;
    Box(cr, 10 - step, y, 2, 1, P.ink);
    Box(cr, 11 + step, y, 2, 1, P.ink);
  }
  Box(cr, 9, 10, 5, 1, P.ink);
}

void DrawFind(cairo_t* cr) {
  Box(cr, 2, 1, 4, 3, P.bodyLight);
  Box(cr, 10, 1, 4, 3, P.bodyLight);
  RoundedPath(cr, 1, 3, 6, 12, 1.5, 1.5, 3, 3);
  skinart::SetColour(cr, P.body);
  cairo_fill(cr);
  RoundedPath(cr, 9, 3, 6, 12, 1.5, 1.5, 3, 3);
  cairo_fill(cr);
  Box(cr, 7, 5, 2, 4, P.bodyLight);
  for (double cx : {4.0, 12.0}) {
    Disc(cr, cx, 11.0, 2.0, P.accentLight);
    Disc(cr, cx - 0.7, 10.3, 0.7, P.paper);
  }
}

void DrawReplace(cairo_t* cr) {
  SmallA(cr, 0, 3, 7, P.inkSoft);
  SmallB(cr, 9, 0, 7, 4, P.ink);
  Box(cr, 1, 13, 10, 1, P.accent);
  Polygon(cr, {{10, 10.5}, {13, 13.5}, {10, 16.5}}, P.accent);
}

void DrawBullets(cairo_t* cr) {
  for (int y : {3, 8, 13}) {
    Disc(cr, 2.5, y + 0.5, 1.5, P.accent);
    Box(cr, 6, y, 9, 1, P.ink);
  }
}

void DrawUndo(cairo_t* cr) {
  cairo_new_path(cr);
  cairo_move_to(cr, 4, 6);
  cairo_line_to(cr, 9, 6);
  cairo_arc(cr, 9, 10, 4, -kPi / 2, kPi / 2);
  cairo_line_to(cr, 6, 14);
  skinart::SetColour(cr, P.accent);
  cairo_set_line_width(cr, 2.0);
  cairo_stroke(cr);
  Polygon(cr, {{1, 6}, {5, 2}, {5, 10}}, P.accent);
}

}  // namespace iconart
