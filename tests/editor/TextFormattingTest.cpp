// The formatting helpers behind the toolbar: typed sizes, finding the selection's font and
// colour among the boxes' items, and drawing a colour item.

#include <gtest/gtest.h>

#include "editor/TextFormatting.h"
#include "platform/framework/Pictures.h"
#include "platform/framework/StringLists.h"
#include "tests/platform/framework/FrameworkTestSupport.h"

namespace {

TEST(TextFormatting, TypedSizes) {
  struct Case { const char16_t* text; bool ok; int size; };
  const Case cases[] = {
      {u"14", true, 14},   {u"1", true, 1},       {u"72", true, 72},   {u"0x10", true, 16},
      {u"", false, 0},     {u"0", false, 0},      {u"-3", false, 0},   {u"10.5", false, 0},
      {u"abc", false, 0},  {u" 12", false, 0},    {u"12pt", false, 0},
      {u"99999999999", false, 0},  // past 32 bits: refused, not wrapped round
      {u"2147483647", true, 2147483647},
  };
  for (const Case& c : cases) {
    int size = -1;
    EXPECT_EQ(ReadFontSize(c.text, size), c.ok) << StringToUtf8(c.text);
    EXPECT_EQ(size, c.ok ? c.size : -1) << StringToUtf8(c.text);
  }
}

TEST(TextFormatting, FontAndColourItems) {
  TStringList fonts;
  for (const char16_t* f : {u"Arial", u"Courier New", u"DejaVu Sans"}) fonts.Add(f);
  EXPECT_EQ(FontItemIndex(fonts, u"courier new"), 1);  // letter case ignored
  EXPECT_EQ(FontItemIndex(fonts, u"Courier"), 0);      // whole names only
  EXPECT_EQ(FontItemIndex(fonts, u""), 0);             // a mixed selection has no name
  EXPECT_EQ(FontItemIndex(TStringList(), u"Arial"), -1);
  // A name that is not installed: the family the fonts' configuration draws it with when that is
  // in the list (the tests' fonts draw "MS Sans Serif" with DejaVu Sans, "Courier New" with DejaVu Sans Mono), else the
  // first.
  struct Case { const char16_t* name; int index; };
  TStringList installed;
  for (const char16_t* f : {u"Abyssinica", u"DejaVu Sans", u"DejaVu Sans Mono", u"DejaVu Serif"})
    installed.Add(f);
  for (const Case& c : {Case{u"MS Sans Serif", 1}, Case{u"Courier New", 2}, Case{u"Times New Roman", 3},
                        Case{u"No Such Font Here", 0}, Case{u"dejavu serif", 3}}) {
    EXPECT_EQ(FontItemIndex(installed, c.name), c.index) << StringToUtf8(c.name);
  }

  EXPECT_EQ(ColourIndexOf(0x0000FF), 9);
  EXPECT_EQ(ColourIndexOf(0xFFFFFF), 15);
  EXPECT_EQ(ColourIndexOf(0x123456), 0);
  EXPECT_EQ(ColourIndexOf(clWindowText), 0);
  EXPECT_EQ(ColourItemText(Colours[4]), u"     Navy");
}

class ColourItemTest : public fwtest::FrameworkTest {};

// The swatch shows the item's colour left of its name; an index outside the table draws only
// the item's background.
TEST_F(ColourItemTest, DrawsTheSwatchOrOnlyTheBackground) {
  for (int index : {9, 12, -1, 16}) {
    TBitmap bitmap(120, 18);
    TCanvas* canvas = bitmap.Canvas();
    canvas->Brush()->SetColor(clWhite);
    canvas->Font()->SetColor(clBlack);
    DrawColourItem(canvas, win::Rect(0, 0, 120, 18), index);
    const TColor swatch = canvas->Pixels(3, 8);
    const bool inTable = index >= 0 && index < int(Colours.size());
    EXPECT_EQ(swatch, inTable ? Colours[size_t(index)].Value : clWhite) << index;
    bool anyDark = false;  // the name's letters, right of the swatch
    for (int x = canvas->TextWidth(u"     ") + 1; x < 120; ++x)
      for (int y = 0; y < 18; ++y) {
        const TColor c = canvas->Pixels(x, y);
        anyDark |= (c & 0xFF) < 0x60 && ((c >> 8) & 0xFF) < 0x60 && ((c >> 16) & 0xFF) < 0x60;
      }
    EXPECT_EQ(anyDark, inTable) << index;
  }
}

}  // namespace
