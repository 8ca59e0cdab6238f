#pragma once
// Drawing laid-out rich text into a device context: the selection highlight, text in its
// formats, bullets. The window's paint and the format range (printing, WM_PRINT) both use it.

#include "platform/graphics/Gdi.h"
#include "platform/richedit/RichLayout.h"

struct TRichPaintStyle {
  win::COLORREF Text = 0;  // what the document's automatic colour draws as
  win::COLORREF HighlightBack = 0;
  win::COLORREF HighlightText = 0;
  int SelStart = 0;  // a selection to highlight, [SelStart, SelEnd)
  int SelEnd = 0;
  // Characters from the fonts' kept pictures (TLayoutFont::Glyph) where they have one: the same
  // pixels, without shaping every line again. Only for raster targets; a printer gets text.
  bool GlyphPictures = false;
};

// Draws every line of the layout that meets the layout rows [top, bottom), with layout point
// (0, top) at origin in the DC's logical space; lines starting at or after lastPosition are left
// out (-1: none). Drawing stays inside clip (logical).
void PaintRichLines(win::HDC dc, TRichLayout& layout, win::POINT origin, int top, int bottom,
                    const win::RECT& clip, const TRichPaintStyle& style, int lastPosition = -1);
