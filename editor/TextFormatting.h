#pragma once
// Character formatting from the toolbar: the tables behind the size and colour boxes, reading a
// typed size, finding the selection's font and colour among the boxes' items, the two owner-drawn
// item looks, and the style toggles.

#include <array>

#include "platform/base/Colors.h"
#include "platform/base/Geometry.h"
#include "platform/base/Strings.h"
#include "platform/framework/Graphics.h"

class TStrings;
class TTextAttributes;

// The sizes of the size box, in points. There is no 14.
inline constexpr std::array<int, 15> FontSizes{8, 9, 10, 11, 12, 16, 18, 20, 22, 24, 26, 28, 36,
                                               48, 72};

// One entry of the colour box.
struct ColourID {
  TColor Value;  // 0x00BBGGRR
  const char16_t* Name;
};

inline constexpr std::array<ColourID, 16> Colours{{
    {0x000000, u"Black"},  {0x000080, u"Maroon"}, {0x008000, u"Green"},   {0x008080, u"Olive"},
    {0x800000, u"Navy"},   {0x800080, u"Purple"}, {0x808000, u"Teal"},    {0x808080, u"Gray"},
    {0xC0C0C0, u"Silver"}, {0x0000FF, u"Red"},    {0x00FF00, u"Lime"},    {0x00FFFF, u"Yellow"},
    {0xFF0000, u"Blue"},   {0xFF00FF, u"Fuchsia"}, {0xFFFF00, u"Aqua"},   {0xFFFFFF, u"White"},
}};

// The colour box's item for a colour: five spaces and the name.
String ColourItemText(const ColourID& Colour);

// A typed size: a whole number of at least 1 that fits 32 bits (decimal, or "0x"/"$"
// hexadecimal). Anything else (empty, "0", "-3", "10.5", "abc", "99999999999") is refused.
bool ReadFontSize(StringView Text, int& Size);

// The item of the font-name box to select for a font name: the item of that name (letter case
// ignored); for a name that is not installed but that the platform draws with an installed
// family of its choice ("MS Sans Serif"), the item of that family, so the box names what the text
// looks like; else (a name nothing stands in for, or none) the first. -1 only when the box has
// no items.
int FontItemIndex(const TStrings& Items, StringView Name);

// The last entry of Colours whose value is Color; 0 (Black) when none is (the default
// window-text colour of unformatted text included).
int ColourIndexOf(TColor Color);

// Draws item Index of the colour box into Rect: the item's background in the canvas's brush, a
// swatch of the colour as wide as five spaces, then the colour's name. An index outside the table
// (a box being filled, none chosen) draws the background only.
void DrawColourItem(TCanvas* Canvas, const win::RECT& Rect, int Index);

// Draws a font name in its own font at 10 points, for the owner-drawn font-name box.
void DrawFontItem(TCanvas* Canvas, const win::RECT& Rect, StringView FontName);

// Adds Style to the attributes' style when On, else removes it; the other styles stay.
void SetFontStyle(TTextAttributes* Attributes, TFontStyle Style, bool On);
// Flips Style on the attributes and answers whether it is on now.
bool ToggleFontStyle(TTextAttributes* Attributes, TFontStyle Style);
