#pragma once
// The program's icon: a grey pencil lying diagonally from the top left (its eraser) to the
// bottom right (its point).

#include <cairo.h>

namespace iconart {

// The window icon, 16 x 16, laid out on whole pixels.
void DrawPencil16(cairo_t* cr);
// The desktop icon, 48 x 48; the same drawing, written as SVG, is the scalable icon.
void DrawPencil48(cairo_t* cr);

}  // namespace iconart
