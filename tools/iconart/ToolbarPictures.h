#pragma once
// The 16 x 16 pictures of the editor's toolbars, each painted onto a clear 16 x 16 surface.

#include <cairo.h>

namespace iconart {

enum class Alignment { Left, Center, Right };

void DrawNew(cairo_t* cr);                         // a blank page with a folded corner
void DrawOpen(cairo_t* cr);                        // an open folder with a sheet inside
void DrawSave(cairo_t* cr);                        // a floppy disk
void DrawSaveAs(cairo_t* cr);                      // two floppy disks
void DrawPrint(cairo_t* cr);                       // a printer with a printed sheet
void DrawCut(cairo_t* cr);                         // open scissors
void DrawCopy(cairo_t* cr);                        // two pages
void DrawPaste(cairo_t* cr);                       // a clipboard with a sheet
void DrawFormat(cairo_t* cr);                      // a tilted paint bucket pouring
void DrawBold(cairo_t* cr);                        // a heavy "B"
void DrawItalic(cairo_t* cr);                      // a slanted "I"
void DrawUnderline(cairo_t* cr);                   // a "U" with a line under it
void DrawAlign(cairo_t* cr, Alignment alignment);  // lines of text aligned one way
void DrawChangeCase(cairo_t* cr);                  // a small "a" beside a capital "A"
void DrawFind(cairo_t* cr);                        // binoculars
void DrawReplace(cairo_t* cr);                     // "a" turned into "b"
void DrawBullets(cairo_t* cr);                     // a bulleted list
void DrawUndo(cairo_t* cr);                        // an arrow turning back

}  // namespace iconart
