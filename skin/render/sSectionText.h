#pragma once
// Captions in a skin section's text colours, the truncation of captions with "...", and the
// dotted focus frame. Canvases are device contexts with the caption's font selected.

#include "platform/base/Colors.h"
#include "platform/base/Geometry.h"
#include "platform/base/Strings.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Text.h"
#include "skin/data/acSkinContent.h"
#include "skin/render/sSectionPaint.h"

// The text in the section's colours on a transparent background. Enabled: the outline colours
// of the normal or hot look (each drawn one pixel towards its side) and then the main colour
// with DT_NOCLIP added; disabled: once in the normal text colour mixed 40 : 60 with the section
// colour. Nothing for an empty text, a missing skin or an invalid skin index.
void DrawSectionText(win::HDC Canvas, StringView Text, bool Enabled, const TacSkinContent* Skin,
                     bool Hot, int SkinIndex, win::UINT Format, win::RECT R);

// A control's caption, clipped to R. A hot caption of a "WEBBUTTON" control is underlined. An
// unskinned control, or one that keeps its own font colour, draws the text as the canvas is set
// up. Otherwise the colours come from the section Control.FontIndex (else the control's own),
// each tinted by the control's hue and saturation: first the glow into the control's cache
// bitmap when the look has one, then, enabled, the outlines and the main colour as
// DrawSectionText does; disabled, once in the normal text colour mixed 40 : 60 with the skin's
// global colour.
void DrawControlText(win::HDC Canvas, StringView Text, bool Enabled, bool Hot,
                     const TacControlSkin& Control, const TacSkinContent* Skin, win::UINT Format,
                     win::RECT R);

// The same colours drawn into a 32-bit bitmap whose alpha must stay meaningful (layered windows,
// menus): the text's coverage m mixes each pixel d towards the colour k as
// ((d - k)*m + k*256) >> 8 and makes it opaque. Without a skin or a valid skin index the text is
// drawn once in FontColour.
void DrawSectionTextAlpha(win::Bitmap* Bitmap, win::HFONT Font, TColor FontColour,
                          StringView Text, bool Enabled, const TacSkinContent* Skin, bool Hot,
                          int SkinIndex, win::UINT Format, win::RECT R);

// The text when it fits MaxWidth with the canvas's font; otherwise its longest beginning that
// fits followed by "...". A MaxWidth of 0 or less gives an empty text.
String TruncateText(win::HDC Canvas, StringView Text, int MaxWidth);

// A dotted frame just inside R: every third pixel of each side in Colour2, the pixel before it
// in Colour1. Pixels outside R are left alone.
void DrawFocusDots(win::HDC Canvas, win::RECT R, TColor Colour1, TColor Colour2);
