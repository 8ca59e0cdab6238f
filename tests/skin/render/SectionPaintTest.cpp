/*
 * Checks the skin painters (section backgrounds, texture layouts, border and corner pictures,
 * whole sections, the element, by-name and device-context forms, and the generic nine-slice)
 * against expectations worked out pixel by pixel. TestSkin builds a master bitmap whose every
 * pixel encodes its own coordinates through Distinct, so a painted pixel tells which source pixel
 * it came from; sections and pictures are appended by hand and referred to by index. Each test
 * fills a destination with kMarker, paints, and gives ExpectPixels the wanted value of every
 * pixel: kMarker where painting must not reach, a formula over the source elsewhere.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "skin/render/sSectionPaint.h"
#include "tests/skin/render/PixelTestUtils.h"

namespace {

using namespace pixeltest;
using win::Bitmap;
using win::RECT;

constexpr uint32_t kMarker = 0xFF123456;  // pixels painting must not touch

// ColorToPixel's value with the alpha byte forced full, so an expected colour compares equal to
// the opaque pixels read back.
uint32_t Px(TColor c) { return ColorToPixel(c) | 0xFF000000; }

// A pixel value unique to its position, never the key colour.
uint32_t Distinct(int x, int y) { return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8 | 0x41; }

// A small skin made in the test: a 64 x 64 master bitmap of distinct pixels, sections and
// pictures added by hand.
struct TestSkin {
  // Handed to every painter; Section appends to gd and Image to ma, so the first section is index
  // 0 and picture indices count from 0 in call order.
  TacSkinContent s;
  // Every one of the 64 x 64 pixels gets its Distinct value, so a picture rectangle anywhere in
  // the master reads back as its own coordinates.
  TestSkin() {
    s.MasterBitmap = std::make_unique<Bitmap>(64, 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) Put(*s.MasterBitmap, x, y, Distinct(x, y));
  }
  // Writable, so a test can overwrite master pixels (key pixels, masks, corner pictures) before
  // painting.
  Bitmap& Master() { return *s.MasterBitmap; }
  // Sets each colour twice, in Color or HotColor and in Props[0] or Props[1], so state 0 shows
  // color and hot states hotColor whichever field a painter reads.
  TsGeneralData& Section(const char16_t* name, TColor color, TColor hotColor = clLime,
                         int states = 3) {
    TsGeneralData& d = s.gd.emplace_back();
    d.ClassName = name;
    d.States = states;
    d.Color = d.Props[0].Color = color;
    d.HotColor = d.Props[1].Color = hotColor;
    return d;
  }
  int Index(const char16_t* name) const { return s.GetSkinIndex(name); }
  // count is the number of frames side by side in r; wl, wt, wr, wb are the left, top, right and
  // bottom slice widths of border pictures.
  int Image(const char16_t* section, const char16_t* property, RECT r, int count, int maskType,
            int drawMode, int wl = 0, int wt = 0, int wr = 0, int wb = 0) {
    TsMaskData& m = s.ma.emplace_back();
    m.ClassName = section;
    m.PropertyName = property;
    m.R = r;
    m.ImageCount = int16_t(count);
    m.MaskType = int16_t(maskType);
    m.DrawMode = int16_t(drawMode);
    m.WL = int16_t(wl), m.WT = int16_t(wt), m.WR = int16_t(wr), m.WB = int16_t(wb);
    // The index tests store in BorderIndex, ImgTL or ImgBR, or pass to a painter directly.
    return int(s.ma.size()) - 1;
  }
};

// Nearest integer, ties to even under the default rounding mode: Round(0.5 * 21) is 10 and
// Round(0.5 * 1) is 0.
uint8_t Round(double v) { return uint8_t(std::nearbyint(v)); }

// Every pixel of b against expected(x, y); reports the first few differences.
void ExpectPixels(const Bitmap& b, const std::function<uint32_t(int, int)>& expected,
                  const std::string& what) {
  // Every mismatch counts, but the && lets only the first four reach ADD_FAILURE, so a wholly
  // wrong bitmap fails with four messages.
  int errors = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const uint32_t want = expected(x, y);
      if (Get(b, x, y) != want && ++errors <= 4)
        ADD_FAILURE() << what << " at (" << x << ", " << y << "): " << std::hex << Get(b, x, y)
                      << " instead of " << want;
    }
}

// Half-open, so an empty or inverted rectangle such as {-1, -1, -1, -1} contains no pixel.
bool Inside(RECT r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// ---------------------------------------------------------------------------------------------
// Background layers

TEST(PaintSectionBackground, TransparencyOverEachKindOfParent) {
  constexpr TColor kColour = 0x336699, kFill = 0x102030;
  // Pixels change with x (second byte x * 9) and y (low byte y * 7), so a shifted read differs;
  // the largest, 171, still fits a byte.
  Bitmap parent(20, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) Put(parent, x, y, 0xFF000000u | uint32_t(x * 9) << 8 | uint32_t(y * 7));
  // A parent picture through MakeCacheInfo, a parent known only by FillColor, or a default
  // TCacheInfo with neither.
  enum Parent { kPicture, kColourOnly, kNone };
  const RECT rect{2, 2, 8, 8};
  // Added with the cache offsets (3, 4): under() maps rectangle corner (2, 2) to parent (2 - 2 + 3
  // + 1, 2 - 2 + 4 + 1) = (4, 5).
  const win::POINT offset{1, 1};
  for (int t : {0, 50, 100})
    for (Parent p : {kPicture, kColourOnly, kNone}) {
      // A fresh skin each round, as Transparency is set on its one section.
      TestSkin skin;
      skin.Section(u"PANEL", kColour).Transparency = t;
      TCacheInfo ci;
      if (p == kPicture) ci = MakeCacheInfo(&parent, 3, 4);
      if (p == kColourOnly) ci.FillColor = kFill;
      Bitmap dst = Filled(10, 10, kMarker);
      PaintSectionBackground(0, u"PANEL", ci, clFuchsia, -1, -1, &skin.s, &dst, offset, rect, 0);
      // The parent's pixel under (x, y) of the rectangle.
      auto under = [&](int x, int y) { return Get(parent, x - rect.left + 3 + 1, y - rect.top + 4 + 1); };
      ExpectPixels(dst, [&](int x, int y) -> uint32_t {
        if (!Inside(rect, x, y)) return kMarker;
        if (t == 0 || p == kNone) return Px(kColour);  // no parent information: its own colour
        if (t == 100) return p == kPicture ? under(x, y) : Px(kFill);
        // A colour-only parent at 50 % mixes fill and section colour halfway through BlendColors,
        // not by the byte formula below.
        if (p == kColourOnly) return Px(BlendColors(kFill, kColour, 0.5));
        uint32_t out = 0;  // the parent weighted 127 of 255, every byte
        for (int c = 0; c < 4; ++c)
          out |= uint32_t((Ch(under(x, y), c) * 127 + Ch(Px(kColour), c) * 128 + 127) >> 8) << (8 * c);
        return out;
      }, "transparency " + std::to_string(t) + " parent " + std::to_string(p));
    }
}

TEST(PaintSectionBackground, ImageAndGradientShares) {
  constexpr TColor kColour = 0x0000FF, kGradient = 0x40A0E0;
  const RECT rect{1, 1, 9, 7};
  struct Case {
    // ip and gp are the image and gradient percentages; withTexture adds the PATTERN picture the
    // image share shows.
    int ip, gp;
    bool withTexture;
    const char* what;
  };
  for (const Case& c : {Case{40, 40, true, "40:40 mixed, then the colour takes 20 %"},
                        Case{60, 40, true, "shares summing to 100 in one pass"},
                        Case{0, 100, true, "gradient only"},
                        Case{50, 0, false, "an image share without a picture"}}) {
    TestSkin skin;
    TsGeneralData& d = skin.Section(u"BTN", kColour);
    d.ImagePercent = c.ip;
    d.GradientPercent = c.gp;
    // Both colours of the one gradient piece are kGradient, so gradient-only painting is flat
    // kGradient.
    d.GradientArray = {TsGradPie{kGradient, kGradient, 100, 0, 0}};
    if (c.withTexture) skin.Image(u"BTN", u"PATTERN", {8, 8, 12, 11}, 1, 0, 0);
    Bitmap dst = Filled(10, 8, kMarker);
    PaintSectionBackground(0, u"BTN", {}, clFuchsia, -1, -1, &skin.s, &dst, {0, 0}, rect, 0);
    const uint32_t g = Px(kGradient), k = Px(kColour);
    ExpectPixels(dst, [&](int x, int y) -> uint32_t {
      if (!Inside(rect, x, y)) return kMarker;
      // The 4 x 3 tile repeats from the rectangle's corner (1, 1), so (5, 4) reads the tile's
      // corner (8, 8) again.
      const uint32_t t = Distinct(8 + (x - 1) % 4, 8 + (y - 1) % 3);
      uint32_t out = 0;
      // At 40:40 the texture is weighted 102 and the gradient 153 of 255 (0.4 and 0.6), then mixed
      // 0.8 to 0.2 with the section colour; the alpha byte skips that step.
      if (c.ip == 40) {
        for (int ch = 0; ch < 4; ++ch) {
          const int mixed = (Ch(t, ch) * 102 + Ch(g, ch) * 153 + 127) >> 8;
          out |= uint32_t(ch == 3 ? mixed : Round(0.8 * mixed + 0.2 * Ch(k, ch))) << (8 * ch);
        }
        return out;
      }
      // Shares summing to 100 take one pass: the gradient plus 153/256 of the difference toward
      // the texture, alpha full; texture 65 over gradient 224 gives (153 * -159 + 57344) >> 8 =
      // 128.
      if (c.ip == 60) {
        for (int ch = 0; ch < 3; ++ch)
          out |= uint32_t((153 * (Ch(t, ch) - Ch(g, ch)) + Ch(g, ch) * 256) >> 8) << (8 * ch);
        return out | 0xFF000000;
      }
      // An image share without a PATTERN picture leaves the plain section colour.
      return c.ip == 0 ? g : k;
    }, c.what);
  }
}

TEST(PaintSectionBackground, HotStatesUseTheHotFieldsAndTheirPattern) {
  TestSkin skin;
  TsGeneralData& d = skin.Section(u"BTN", clRed, clBlue);
  d.HotImagePercent = 100;
  skin.Image(u"BTN", u"PATTERN", {0, 0, 2, 2}, 1, 0, 0);
  skin.Image(u"BTN", u"HOTPATTERN", {30, 30, 32, 32}, 1, 0, 0);
  Bitmap dst = Filled(4, 4, kMarker);
  // The empty name still paints section 0's pictures, recorded under BTN; state 0 shows plain red
  // although PATTERN exists, while state 2 shows the HOTPATTERN tile, (3, 3) falling on (31, 31).
  PaintSectionBackground(0, u"", {}, clFuchsia, -1, -1, &skin.s, &dst, {0, 0}, {0, 0, 4, 4}, 0);
  EXPECT_EQ(Get(dst, 3, 3), Px(clRed));
  PaintSectionBackground(0, u"", {}, clFuchsia, -1, -1, &skin.s, &dst, {0, 0}, {0, 0, 4, 4}, 2);
  EXPECT_EQ(Get(dst, 3, 3), Distinct(31, 31));
  // A colour override paints opaque in place of the section colour.
  d.HotImagePercent = 0;
  d.HotTransparency = 100;
  // The parent here is the master itself at full hot transparency, yet state 1 shows the yellow
  // override at (0, 0).
  PaintSectionBackground(0, u"", MakeCacheInfo(&skin.Master()), clYellow, -1, -1, &skin.s, &dst,
                         {0, 0}, {0, 0, 4, 4}, 1);
  EXPECT_EQ(Get(dst, 0, 0), Px(clYellow));
}

TEST(PaintSectionBackground, MaskedGripOverlayInTheNormalState) {
  // A DrawMode 10 texture with a mask is laid over the layers in state 0 only.
  TestSkin skin;
  skin.Section(u"GRIP", clWhite);
  // A 3 x 2 picture at (40, 40), black middle column between key pixels, with a zero 3 x 2 mask
  // below it at (40, 42).
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      Put(skin.Master(), 40 + x, 40 + y, x == 1 ? 0xFF000000 : kKeyPixel);
      Put(skin.Master(), 40 + x, 42 + y, 0);  // mask: picture only
    }
  // The 3 x 4 rectangle holds picture over mask; the index goes to PaintSectionBackground
  // directly, not through a property name.
  const int grip = skin.Image(u"GRIP", u"PATTERN", {40, 40, 43, 44}, 1, 1, 10);
  Bitmap parent = Filled(8, 8, 0xFF0000FF);
  // State 0 shows the overlay over the blue parent with no white anywhere; state 1 only the hot
  // colour clLime that Section sets by default.
  for (int state : {0, 1}) {
    Bitmap dst = Filled(8, 5, kMarker);
    PaintSectionBackground(0, u"GRIP", MakeCacheInfo(&parent), clFuchsia, -1, grip, &skin.s, &dst,
                           {0, 0}, {0, 0, 7, 5}, state);
    ExpectPixels(dst, [&](int x, int y) -> uint32_t {
      if (x == 7) return kMarker;
      if (state == 1) return Px(clLime);
      if (y >= 4 || x >= 6) return 0xFF0000FF;  // strips the whole tiles leave: the parent
      // Inside the two-by-two whole tiles, key columns 0 and 2 show the parent and column 1 is
      // black.
      return x % 3 == 1 ? 0xFF000000 : 0xFF0000FF;
    }, "state " + std::to_string(state));
  }
}

// ---------------------------------------------------------------------------------------------
// Texture layouts

TEST(PaintTexture, EveryLayoutWithATileOfDistinctPixels) {
  TestSkin skin;
  const RECT tile{10, 10, 13, 12};  // 3 x 2
  const RECT rect{1, 1, 12, 8};     // 11 x 7
  const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
  // The tile pixel at (x, y) when tiles repeat from (ox, oy); layout 6 tiles from B - 2, layout 7
  // from R - 3.
  auto tiled = [&](int x, int y, int ox, int oy) { return Distinct(10 + (x - ox) % 3, 10 + (y - oy) % 2); };
  // Maps index i of n destination pixels onto s source pixels by centres: for n = 11, s = 3, i = 4
  // gives int(4.5 * 3 / 11) = 1 and i = 10 gives 2.
  auto stretched = [&](int i, int n, int s) { return int((i + 0.5) * s / n); };
  struct Expect {
    RECT painted;
    RECT rest;  // left uncovered; empty for none
    std::function<uint32_t(int, int)> pixel;
  };
  // What r must hold when nothing is left uncovered; Inside finds no pixel in it.
  const RECT none{-1, -1, -1, -1};
  // 1 stretches everything; 2 and 3 tile a top row or left column strip; 4 and 5 stretch those
  // strips lengthwise; 6 and 7 tile a bottom or right strip from its own corner; 10 keeps whole
  // tile rows (three of 2 in 7) across the full width; 0 tiles everything.
  auto expectFor = [&](int mode) -> Expect {
    switch (mode) {
      case 1: return {rect, none, [&](int x, int y) { return Distinct(10 + stretched(x - L, 11, 3), 10 + stretched(y - T, 7, 2)); }};
      case 2: return {{L, T, R, T + 2}, {L, T + 2, R, B}, [&](int x, int y) { return tiled(x, y, L, T); }};
      case 3: return {{L, T, L + 3, B}, {L + 3, T, R, B}, [&](int x, int y) { return tiled(x, y, L, T); }};
      case 4: return {{L, T, R, T + 2}, {L, T + 2, R, B}, [&](int x, int y) { return Distinct(10 + stretched(x - L, 11, 3), 10 + y - T); }};
      case 5: return {{L, T, L + 3, B}, {L + 3, T, R, B}, [&](int x, int y) { return Distinct(10 + x - L, 10 + stretched(y - T, 7, 2)); }};
      case 6: return {{L, B - 2, R, B}, {L, T, R, B - 2}, [&](int x, int y) { return tiled(x, y, L, B - 2); }};
      case 7: return {{R - 3, T, R, B}, {L, T, R - 3, B}, [&](int x, int y) { return tiled(x, y, R - 3, T); }};
      case 10: return {{L, T, R, T + 6}, none, [&](int x, int y) { return tiled(x, y, L, T); }};
      case 0: return {rect, none, [&](int x, int y) { return tiled(x, y, L, T); }};
      // Any other number tiles the whole rectangle yet reports the right 3 columns uncovered.
      default: return {rect, {R - 3, T, R, B}, [&](int x, int y) { return tiled(x, y, L, T); }};
    }
  };
  // Modes 8, 9 and 11 to 14 are held to the default case.
  for (int mode = 0; mode <= 14; ++mode) {
    Bitmap dst = Filled(14, 9, kMarker);
    RECT r = rect;
    PaintTexture(&dst, r, &skin.Master(), tile, mode);
    const Expect e = expectFor(mode);
    const std::string what = "mode " + std::to_string(mode);
    // PaintTexture writes the part it left uncovered back into r.
    EXPECT_EQ(r, e.rest) << what;
    const bool strip = mode >= 2 && mode <= 7;
    ExpectPixels(dst, [&](int x, int y) -> uint32_t {
      if (Inside(e.painted, x, y)) return e.pixel(x, y);
      // Strip layouts may paint anything in the part they report uncovered.
      if (strip && Inside(e.rest, x, y)) return Get(dst, x, y);
      return kMarker;
    }, what);
  }
}

TEST(PaintTexture, BadTilesPaintNothingAndLeaveTheRectangleUncovered) {
  TestSkin skin;
  // Zero-wide, inverted left to right, wholly outside the 64 x 64 master, inverted top to bottom.
  for (const RECT tile : {RECT{5, 5, 5, 9}, RECT{5, 5, 2, 9}, RECT{70, 70, 90, 90}, RECT{5, 9, 9, 5}}) {
    Bitmap dst = Filled(6, 6, kMarker);
    RECT r{0, 0, 6, 6};
    PaintTexture(&dst, r, &skin.Master(), tile, 0);
    EXPECT_EQ(r, (RECT{0, 0, 6, 6}));
    EXPECT_TRUE(SamePixels(dst, Filled(6, 6, kMarker)));
  }
  // A tile reaching past the master bitmap is cut to it: the 4 x 4 corner repeats.
  Bitmap dst = Filled(6, 6, kMarker);
  RECT r{0, 0, 6, 6};
  PaintTexture(&dst, r, &skin.Master(), {60, 60, 200, 200}, 0);
  ExpectPixels(dst, [](int x, int y) { return Distinct(60 + x % 4, 60 + y % 4); }, "cut tile");
}

TEST(PaintSection, TextureLayoutLeavesTheRestInTheSectionColour) {
  TestSkin skin;
  skin.Section(u"BAR", clNavy).ImagePercent = 100;
  // A 2 x 2 PATTERN in layout 2, the tiled top strip, at a full image share, so rows 0 and 1 hold
  // tiles and the rest navy.
  skin.Image(u"BAR", u"PATTERN", {0, 0, 2, 2}, 1, 0, 2);
  Bitmap dst = Filled(5, 6, kMarker);
  PaintSection(0, u"BAR", {}, -1, -1, &skin.s, &dst, {0, 0}, {0, 0, 5, 6}, 0, false);
  ExpectPixels(dst, [](int x, int y) { return y < 2 ? Distinct(x % 2, y) : Px(clNavy); }, "strip");
}

// ---------------------------------------------------------------------------------------------
// Border pictures

// Two 9 x 9 frames at (20, 0) with 3-pixel slices.
struct BorderSkin : TestSkin {
  // Index of the BORDERSMASK picture, also section 0's BorderIndex.
  int border;
  explicit BorderSkin(int drawMode, int maskType = 0) {
    Section(u"EDIT", clWhite);
    // Two frames side by side, 18 wide; with a mask the rectangle is 18 high so mask rows 9 to 17
    // lie under the pictures.
    border = Image(u"EDIT", u"BORDERSMASK", {20, 0, 38, maskType ? 18 : 9}, 2, maskType, drawMode,
                   3, 3, 3, 3);
    s.gd[0].BorderIndex = border;
  }
};

// Which frame column a tiled (or stretched) 15-pixel side shows at position i.
int TiledSlice(int i) { return i < 3 ? i : i >= 12 ? 6 + (i - 12) : 3 + (i - 3) % 3; }
int StretchedSlice(int i) { return i < 3 ? i : i >= 12 ? 6 + (i - 12) : 3 + int((i - 3 + 0.5) / 3); }

TEST(PaintBorderMask, TiledAndStretchedSlicesInEachState) {
  struct Case {
    int drawMode, state;
    bool drawn, centre;
    int frame;
    std::function<int(int)> slice;
  };
  // bmNotInNormal hides the border in state 0 only; state 7 shows frame 1, the last of two.
  for (const Case& c : {Case{0, 1, true, false, 1, TiledSlice},
                        Case{bmDrawCentre, 0, true, true, 0, TiledSlice},
                        Case{bmStretch | bmDrawCentre, 1, true, true, 1, StretchedSlice},
                        Case{bmNotInNormal, 0, false, false, 0, TiledSlice},
                        Case{bmNotInNormal, 7, true, false, 1, TiledSlice}}) {
    BorderSkin skin(c.drawMode);
    Bitmap dst = Filled(15, 15, kMarker);
    PaintBorderMask(&dst, {0, 0, 15, 15}, false, c.state, skin.s, skin.border, {});
    // Frame 0 starts at master column 20, frame 1 at 29; rows need no offset as frames start at
    // row 0.
    const int x0 = 20 + 9 * c.frame;
    ExpectPixels(dst, [&](int x, int y) -> uint32_t {
      const bool inBorder = x < 3 || x >= 12 || y < 3 || y >= 12;
      if (!c.drawn || (!inBorder && !c.centre)) return kMarker;
      return Distinct(x0 + c.slice(x), c.slice(y));
    }, "draw mode " + std::to_string(c.drawMode) + " state " + std::to_string(c.state));
  }
}

TEST(PaintBorderMask, NarrowRectanglesShrinkTheSlices) {
  BorderSkin skin(0);
  // Width 5 for slices of 3 + 3: the left keeps 3 columns, the right the outer 2.
  Bitmap dst = Filled(5, 9, kMarker);
  PaintBorderMask(&dst, {0, 0, 5, 9}, false, 0, skin.s, skin.border, {});
  // Column 3, the first of the right slice's outer two, reads frame column 7.
  for (int x = 0; x < 5; ++x) EXPECT_EQ(Get(dst, x, 0), Distinct(20 + (x < 3 ? x : x + 4), 0)) << x;
  // Below 2 pixels nothing is drawn.
  Bitmap thin = Filled(1, 9, kMarker);
  PaintBorderMask(&thin, {0, 0, 1, 9}, false, 0, skin.s, skin.border, {});
  EXPECT_TRUE(SamePixels(thin, Filled(1, 9, kMarker)));
}

TEST(PaintBorderMask, CornerKeyPixelsTakeTheParentOnlyWhenAsked) {
  BorderSkin skin(0);
  Put(skin.Master(), 20, 0, kKeyPixel);  // top-left corner
  Put(skin.Master(), 24, 0, kKeyPixel);  // top edge
  Bitmap parent(30, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) Put(parent, x, y, 0xFF000000u | uint32_t(x + 100 * y));
  for (bool fill : {false, true}) {
    Bitmap dst = Filled(15, 15, kMarker);
    // The cache offset (2, 3) puts dst (0, 0) over parent (2, 3).
    PaintBorderMask(&dst, {0, 0, 15, 15}, fill, 0, skin.s, skin.border, MakeCacheInfo(&parent, 2, 3));
    EXPECT_EQ(Get(dst, 0, 0), fill ? Get(parent, 2, 3) : kMarker);
    EXPECT_EQ(Get(dst, 1, 0), Distinct(21, 0) | 0xFF000000);
    EXPECT_EQ(Get(dst, 4, 0), kKeyPixel) << "edges copy the key as it is";
  }
}

TEST(PaintBorderMask, MaskedPicturesBlendThroughTheirMask) {
  BorderSkin skin(bmStretch, 1);  // a mask makes it tile anyway
  Bitmap& m = skin.Master();
  for (int y = 9; y < 18; ++y)
    for (int x = 20; x < 38; ++x) Put(m, x, y, 0xFF404040);  // mask 64 of 256 background
  Put(m, 20, 0, kKeyPixel);
  Put(m, 24, 0, kKeyPixel);
  Bitmap parent = Filled(20, 20, 0xFF0A0B0C);
  const uint32_t d0 = 0xFF806040;
  // Pixels the picture does not reach keep d0, and the blend mixes toward it.
  Bitmap dst = Filled(15, 15, d0);
  PaintBorderMask(&dst, {0, 0, 15, 15}, true, 0, skin.s, skin.border, MakeCacheInfo(&parent));
  // The picture byte moves a quarter of the way toward d0: d0 byte 128 over picture byte 21 gives
  // ((128 - 21) * 64 + 21 * 256) >> 8 = 47; alpha is left out.
  auto blend = [&](uint32_t s) {
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c) out |= uint32_t(((Ch(d0, c) - Ch(s, c)) * 0x40 + Ch(s, c) * 256) >> 8) << (8 * c);
    return out;
  };
  EXPECT_EQ(Get(dst, 0, 0), 0xFF0A0B0C) << "a corner key pixel shows the parent";
  EXPECT_EQ(Get(dst, 4, 0), d0) << "an edge key pixel is left alone";
  EXPECT_EQ(Get(dst, 1, 1) & 0xFFFFFF, blend(Distinct(21, 1)));
  // Tiled, not stretched: the top edge repeats its 3-pixel middle.
  EXPECT_EQ(Get(dst, 6, 1) & 0xFFFFFF, blend(Distinct(23, 1)));
  EXPECT_EQ(Get(dst, 7, 7), d0) << "no centre without its draw-mode bit";
}

TEST(PaintBorderMask, SlicesThatFillTheFrameLeaveNoMiddleAndDoNotHang) {
  TestSkin skin;
  skin.Section(u"EDIT", clWhite);
  // Slices 5 + 4 fill the 9 x 9 picture both ways, so nothing lies between them, even with
  // bmDrawCentre set.
  const int all = skin.Image(u"EDIT", u"BORDERSMASK", {20, 0, 29, 9}, 1, 0, bmDrawCentre, 5, 5, 4, 4);
  Bitmap dst = Filled(40, 40, kMarker);
  PaintBorderMask(&dst, {0, 0, 40, 40}, false, 0, skin.s, all, {});
  EXPECT_EQ(Get(dst, 0, 0), Distinct(20, 0));
  EXPECT_EQ(Get(dst, 39, 39), Distinct(28, 8));
  // (20, 0) lies on the top edge between the corners, (20, 20) in the centre.
  EXPECT_EQ(Get(dst, 20, 0), kMarker);
  EXPECT_EQ(Get(dst, 20, 20), kMarker);
  // Slices wider than the frame: no picture at all.
  const int wide = skin.Image(u"EDIT", u"X", {20, 0, 29, 9}, 1, 0, 0, 6, 1, 6, 1);
  Bitmap other = Filled(40, 40, kMarker);
  PaintBorderMask(&other, {0, 0, 40, 40}, false, 0, skin.s, wide, {});
  EXPECT_TRUE(SamePixels(other, Filled(40, 40, kMarker)));
}

// ---------------------------------------------------------------------------------------------
// Skin pictures, order of the layers, state clamping

TEST(DrawSkinImage, FramesClampToTheLastAndClipAtTheTopLeft) {
  TestSkin skin;
  const int glyph = skin.Image(u"G", u"GLYPHMASK", {0, 20, 12, 24}, 3, 0, 0);  // 4 x 4 frames
  for (int state : {0, 2, 9}) {
    Bitmap dst = Filled(6, 6, kMarker);
    // Drawn at (-1, -2), dst (x, y) reads frame column x + 1 and row y + 2, so only 3 columns and
    // 2 rows land.
    DrawSkinImage(&dst, {-1, -2}, state, {}, skin.s, glyph, 1);
    // State 9 shows frame 2, the last.
    const int frame = std::min(state, 2);
    ExpectPixels(dst, [&](int x, int y) -> uint32_t {
      if (x >= 3 || y >= 2) return kMarker;
      return Distinct(4 * frame + x + 1, 20 + y + 2);
    }, "state " + std::to_string(state));
  }
  // The inactive look mixes half of what lies underneath.
  Bitmap dst = Filled(4, 4, 0xFF000000);
  // dst (1, 1) is Distinct(1, 21) over black; halving bytes 1 and 21 gives Round(0.5) = 0 and
  // Round(10.5) = 10.
  DrawSkinImage(&dst, {0, 0}, 0, {}, skin.s, glyph, 2);
  EXPECT_EQ(Ch(Get(dst, 1, 1), 2), Round(0.5 * 1));
  EXPECT_EQ(Ch(Get(dst, 1, 1), 1), Round(0.5 * 21));
}

TEST(PaintSection, StatesClampToTheSectionsLastState) {
  struct Case {
    int states, state;
    TColor want;
  };
  // Two states clamp 7 to the hot 1; one state clamps 2 to 0; a negative state clamps to 0.
  for (const Case& c : {Case{3, 0, clRed}, Case{3, 1, clBlue}, Case{2, 7, clBlue},
                        Case{1, 2, clRed}, Case{3, -4, clRed}}) {
    TestSkin skin;
    skin.Section(u"S", clRed, clBlue, c.states);
    Bitmap dst = Filled(3, 3, kMarker);
    PaintSection(0, u"S", {}, -1, -1, &skin.s, &dst, {0, 0}, {0, 0, 3, 3}, c.state, false);
    EXPECT_EQ(Get(dst, 1, 1), Px(c.want)) << c.states << " states, state " << c.state;
  }
}

TEST(PaintSection, CornersGoUnderTheBorderButOverItInPanels) {
  TestSkin skin;
  // Green 4 x 4 corner pictures at (50, 50) and (54, 50); the second's bottom-right pixel is made
  // a key pixel.
  for (int y = 50; y < 54; ++y)
    for (int x = 50; x < 58; ++x) Put(skin.Master(), x, y, 0xFF00C000);
  Put(skin.Master(), 57, 53, kKeyPixel);
  TsGeneralData& d = skin.Section(u"P", clWhite);
  d.ImgTL = skin.Image(u"P", u"IMGTOPLEFT", {50, 50, 54, 54}, 1, 0, 0);
  d.ImgBR = skin.Image(u"P", u"IMGBTMRIGHT", {54, 50, 58, 54}, 1, 0, 0);
  d.BorderIndex = skin.Image(u"P", u"BORDERSMASK", {20, 0, 29, 9}, 1, 0, 0, 3, 3, 3, 3);
  Bitmap section = Filled(12, 12, kMarker), panel = Filled(12, 12, kMarker);
  PaintSection(0, u"P", {}, -1, -1, &skin.s, &section, {0, 0}, {0, 0, 12, 12}, 0, false);
  PaintPanelSection(0, u"P", {}, clFuchsia, -1, -1, &skin.s, &panel, {0, 0}, {0, 0, 12, 12}, 0, false);
  // At (1, 1) PaintSection puts the border over the corner; PaintPanelSection puts the corner over
  // the border.
  EXPECT_EQ(Get(section, 1, 1), Distinct(21, 1));
  EXPECT_EQ(Get(panel, 1, 1), 0xFF00C000u);
  EXPECT_EQ(Get(section, 3, 3), 0xFF00C000u) << "the corner picture over the background";
  EXPECT_EQ(Get(panel, 11, 11), Distinct(28, 8)) << "a key pixel keeps what lies under it";
  // (6, 6) lies outside both corners and the 3-pixel border.
  EXPECT_EQ(Get(section, 6, 6), Px(clWhite));
}

TEST(PaintControlSection, TintsWhatTheControlPaintedButNeverABareParent) {
  constexpr TColor kColour = 0x3060C0;
  Bitmap parent = Filled(12, 12, 0xFF2090E0);
  struct Case {
    const char* what;
    int transparency;
    int borderMode;  // -1: no border
    int state, hue, saturation;
    bool tinted;
  };
  // The tint applies when the control paints something of its own: an opaque section, or a
  // transparent one whose border is drawn.
  for (const Case& c : {Case{"opaque, no border", 0, -1, 0, 120, 0, true},
                        Case{"transparent, no border", 100, -1, 0, 120, 0, false},
                        Case{"transparent, border hidden in state 0", 100, bmNotInNormal, 0, 120, 0, false},
                        Case{"transparent, border drawn when hot", 100, bmNotInNormal, 1, 120, 0, true},
                        Case{"saturation", 0, 0, 2, 0, -100, true}}) {
    TestSkin skin;
    TsGeneralData& d = skin.Section(u"EDIT", kColour, kColour);
    // All four transparency fields match, so normal and hot states agree.
    d.Transparency = d.HotTransparency = d.Props[0].Transparency = d.Props[1].Transparency = c.transparency;
    if (c.borderMode >= 0)
      d.BorderIndex = skin.Image(u"EDIT", u"BORDERSMASK", {20, 0, 38, 9}, 2, 0, c.borderMode, 3, 3, 3, 3);
    TacControlSkin control;
    control.SkinIndex = 0;
    control.SkinSection = u"EDIT";
    control.HUEOffset = c.hue;
    control.Saturation = c.saturation;
    Bitmap painted = Filled(12, 12, kMarker);
    PaintControlSection(control, &skin.s, MakeCacheInfo(&parent), true, &painted,
                        {0, 0}, {0, 0, 12, 12}, c.state);
    // What the section itself paints, tinted afterwards when the control's tint applies.
    Bitmap want = Filled(12, 12, kMarker);
    // The reference is PaintSection's output, tinted below only when the case says so.
    PaintSection(0, u"EDIT", MakeCacheInfo(&parent), -1, -1, &skin.s, &want,
                 {0, 0}, {0, 0, 12, 12}, c.state, true);
    if (c.tinted) {
      ShiftBitmapHue(&want, c.hue);
      ChangeBitmapSaturation(&want, c.saturation);
      // Guards the comparison: the tint must change the centre pixel, or a match with want would
      // prove nothing.
      EXPECT_NE(Get(want, 6, 6), c.transparency ? Get(parent, 6, 6) : Px(kColour)) << c.what;
    }
    EXPECT_TRUE(SamePixels(painted, want)) << c.what;
  }
  // The control's own colour paints opaque over a transparent section.
  TestSkin skin;
  skin.Section(u"PANEL", clRed).Transparency = 100;
  TacControlSkin control;
  control.SkinIndex = 0;
  control.CustomColour = clYellow;
  Bitmap painted = Filled(4, 4, kMarker);
  PaintControlSection(control, &skin.s, MakeCacheInfo(&parent), true, &painted,
                      {0, 0}, {0, 0, 4, 4}, 0);
  EXPECT_TRUE(SamePixels(painted, Filled(4, 4, Px(clYellow))));
}

TEST(PaintSection, RefusesWhatIsNotInsideTheBitmap) {
  TestSkin skin;
  skin.Section(u"S", clRed);
  const Bitmap untouched = Filled(6, 6, kMarker);
  // Past the right edge, left of the bitmap, zero wide, inverted.
  for (const RECT r : {RECT{0, 0, 7, 6}, RECT{-1, 0, 4, 4}, RECT{0, 0, 0, 4}, RECT{3, 3, 2, 5}}) {
    Bitmap dst = untouched;
    PaintSection(0, u"S", {}, -1, -1, &skin.s, &dst, {0, 0}, r, 0, true);
    EXPECT_TRUE(SamePixels(dst, untouched));
  }
  Bitmap dst = untouched;
  // Section 1 does not exist in this one-section skin; then a null skin and a null bitmap: none
  // changes dst.
  PaintSection(1, u"S", {}, -1, -1, &skin.s, &dst, {0, 0}, {0, 0, 6, 6}, 0, true);
  PaintSection(0, u"S", {}, -1, -1, nullptr, &dst, {0, 0}, {0, 0, 6, 6}, 0, true);
  PaintSection(0, u"S", {}, -1, -1, &skin.s, nullptr, {0, 0}, {0, 0, 6, 6}, 0, true);
  EXPECT_TRUE(SamePixels(dst, untouched));
}

TEST(PaintSection, MalformedPicturesStayInsideTheirBitmaps) {
  // Rectangles reaching past the master bitmap, negative and empty ones, frame counts of 0,
  // slices larger than the picture: painting every state reads nothing outside a bitmap (the
  // sanitizers check) and writes nothing outside the rectangle.
  TestSkin skin;
  // Past the master, partly negative, inverted, the whole master, its last column, a single pixel.
  const RECT bad[] = {{60, 60, 200, 200}, {-30, -30, 10, 10}, {10, 10, 5, 5}, {0, 0, 64, 64},
                      {63, 0, 64, 64}, {0, 0, 1, 1}};
  // Names S0 onward, 6 rectangles x 4 mask types x 3 frame counts = 72 sections.
  int n = 0;
  for (const RECT r : bad)
    for (int mask : {0, 1, 5, -1})
      for (int count : {0, 1, 3}) {
        const String name = u"S" + Utf8ToString(std::to_string(n++));
        TsGeneralData& d = skin.Section(name.c_str(), clRed);
        d.ImagePercent = 50;
        d.GradientPercent = 50;
        d.HotImagePercent = 100;
        d.HotTransparency = 40;
        d.GradientArray = {TsGradPie{clRed, clBlue, 100, 0, 0}};
        // Left and right slices of 40, 80 together, exceed five of the six rectangles' widths.
        d.BorderIndex = skin.Image(name.c_str(), u"BORDERSMASK", r, count, mask, 7, 40, 2, 40, 2);
        d.ImgTL = d.ImgBR = skin.Image(name.c_str(), u"IMGTOPLEFT", r, count, mask, 0);
        skin.Image(name.c_str(), u"PATTERN", r, count, mask, 0);
        skin.Image(name.c_str(), u"HOTPATTERN", r, count, mask, 10);
      }
  Bitmap parent = Filled(10, 10, 0xFF0000FF);
  for (int i = 0; i < int(skin.s.gd.size()); ++i)
    for (int state = 0; state < 3; ++state) {
      Bitmap dst = Filled(24, 20, kMarker);
      const RECT rect{2, 2, 22, 18};
      // Each section by index with an empty name, a parent offset (5, 5) and paint offset (3, 3);
      // ASSERT_EQ stops at the first stray pixel.
      PaintSection(i, u"", MakeCacheInfo(&parent, 5, 5), -1, -1, &skin.s, &dst, {3, 3}, rect, state, true);
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x)
          if (!Inside(rect, x, y)) {
            ASSERT_EQ(Get(dst, x, y), kMarker) << i << " " << x << "," << y;
          }
    }
}

TEST(PaintSection, HugeRectanglesCostOnlyWhatTheBitmapShows) {
  // Areas far larger than the bitmap are tiled only where it can show them, in the same phase
  // as from their own corner; coordinates near the ends of the range paint nothing.
  TestSkin skin;
  skin.Section(u"EDIT", clWhite);
  const int border = skin.Image(u"EDIT", u"BORDERSMASK", {20, 0, 29, 9}, 1, 0, bmDrawCentre, 3, 3, 3, 3);
  const int masked = skin.Image(u"EDIT", u"PATTERN", {40, 0, 43, 4}, 1, 1, 0);
  const RECT huge{-1000000, -1000001, 1000000, 1000000};
  Bitmap dst = Filled(16, 16, kMarker);
  RECT r = huge;
  PaintTexture(&dst, r, &skin.Master(), {10, 10, 13, 12}, 0);
  // dst (0, 0) is 1000000 columns and 1000001 rows from the corner; remainders 1 and 1 give tile
  // pixel (11, 11).
  EXPECT_EQ(Get(dst, 0, 0), Distinct(10 + 1000000 % 3, 10 + 1000001 % 2));
  EXPECT_EQ(Get(dst, 15, 15), Distinct(10 + 1000015 % 3, 10 + 1000016 % 2));
  PaintBorderMask(&dst, huge, true, 0, skin.s, border, {});
  // The middle starts 3 pixels in, so (5, 5) is 1000002 and 1000003 into it, phases 0 and 1: pixel
  // (23, 4); PaintNineSlice must match.
  EXPECT_EQ(Get(dst, 5, 5), Distinct(20 + 3 + (1000005 - 3) % 3, 3 + (1000006 - 3) % 3));
  PaintNineSlice(&dst, &skin.Master(), huge, true, 0, {0, 0, 0, 0}, {3, 3, 3, 3}, {3, 3, 3, 3}, {20, 0, 29, 9});
  EXPECT_EQ(Get(dst, 5, 5), Distinct(20 + 3 + (1000005 - 3) % 3, 3 + (1000006 - 3) % 3));
  // Only required to return; its pixels are not checked.
  PaintMaskedTexture(&dst, huge, {}, 0, skin.s, masked);
  // Its width and height do not fit in an int.
  const RECT extreme{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  Bitmap untouched = Filled(16, 16, kMarker);
  for (int layout : {0, 1, 10}) {
    RECT e = extreme;
    PaintTexture(&untouched, e, &skin.Master(), {10, 10, 13, 12}, layout);
    PaintMaskedTexture(&untouched, extreme, {}, layout, skin.s, masked);
  }
  PaintBorderMask(&untouched, extreme, true, 0, skin.s, border, {});
  PaintNineSlice(&untouched, &skin.Master(), extreme, true, 0, {0, 0, 0, 0}, {3, 3, 3, 3}, {3, 3, 3, 3}, {20, 0, 29, 9});
  DrawSkinImage(&untouched, {INT32_MAX, INT32_MIN}, 0, {}, skin.s, border, 1);
  // Wraps untouched, so PaintSectionToDC draws into the same pixels.
  const TacBitmapDC dc(&untouched, {0, 0, 16, 16});
  PaintSectionToDC(0, u"EDIT", {}, &skin.s, dc.Handle(), {0, 0}, extreme, 0, true);
  EXPECT_TRUE(SamePixels(untouched, Filled(16, 16, kMarker)));
  // Parent offsets at the ends of the range find no parent pixels: the half-transparent white
  // is mixed with what the rectangle held.
  skin.s.gd[0].Transparency = 50;
  uint32_t mixed = 0;
  // Half-transparent white, 255 in every byte, weighted 128 over the marker's 127, rounded as in
  // the transparency test.
  for (int c = 0; c < 4; ++c) mixed |= uint32_t((Ch(kMarker, c) * 127 + 255 * 128 + 127) >> 8) << (8 * c);
  for (const win::POINT offset : {win::POINT{INT32_MAX, INT32_MAX}, win::POINT{INT32_MIN, 0}}) {
    Bitmap b = Filled(16, 16, kMarker);
    PaintSection(0, u"EDIT", MakeCacheInfo(&dst, INT32_MAX, INT32_MIN), -1, -1, &skin.s, &b, offset,
                 {0, 0, 16, 16}, 0, false);
    EXPECT_EQ(Get(b, 8, 8), mixed);
  }
}

// ---------------------------------------------------------------------------------------------
// Element, by-name and device-context forms

TEST(PaintSectionElement, ExplicitPicturesAndTheParentColour) {
  TestSkin skin;
  TsGeneralData& d = skin.Section(u"SCROLLBAR1H", clRed, clBlue);
  d.ImagePercent = d.HotImagePercent = 100;
  // Recorded under class X, these pictures reach PaintSectionElement only as indices.
  const int normal = skin.Image(u"X", u"A", {0, 0, 2, 2}, 1, 0, 0);
  const int hot = skin.Image(u"X", u"B", {10, 0, 12, 2}, 1, 0, 0);
  const int border = skin.Image(u"X", u"C", {20, 0, 29, 9}, 1, 0, 0, 3, 3, 3, 3);
  Bitmap dst = Filled(8, 8, kMarker);
  // State 0 shows the normal 2 x 2 tile, so (3, 3) reads (1, 1).
  PaintSectionElement(0, -1, normal, &skin.s, &dst, {0, 0}, {0, 0, 8, 8}, 0, true, {}, u"", hot);
  EXPECT_EQ(Get(dst, 3, 3), Distinct(1, 1));
  // State 1 shows the hot tile at (10, 0); with the border index, (0, 0) shows the border corner.
  PaintSectionElement(0, border, normal, &skin.s, &dst, {0, 0}, {0, 0, 8, 8}, 1, true, {}, u"", hot);
  EXPECT_EQ(Get(dst, 3, 3), Distinct(11, 1));
  EXPECT_EQ(Get(dst, 0, 0), Distinct(20, 0));
  // Fully transparent without a parent picture: the parent's colour.
  d.Transparency = 100;
  TCacheInfo colour;
  colour.FillColor = clYellow;
  PaintSectionElement(0, -1, normal, &skin.s, &dst, {0, 0}, {0, 0, 8, 8}, 0, true, colour, u"", hot);
  EXPECT_EQ(Get(dst, 3, 3), Px(clYellow));
}

TEST(PaintSectionByName, FallsBackAndTakesTheParentFromTheSourceContext) {
  TestSkin skin;
  skin.Section(u"FORM", clRed).Transparency = 100;
  Bitmap dst = Filled(4, 4, kMarker);
  // Neither name is a section: -1 and nothing painted.
  EXPECT_EQ(PaintSectionByName(&dst, u"NONE", u"NEITHER", nullptr, clBlue, {0, 0, 4, 4}, &skin.s, 0), -1);
  EXPECT_TRUE(SamePixels(dst, Filled(4, 4, kMarker)));
  const TacBitmapDC source(&skin.Master(), {0, 0, 64, 64});
  // NONE misses, FORM is index 0; fully transparent, it shows the source context at the rectangle,
  // so dst (x, y) reads master (5 + x, 6 + y).
  EXPECT_EQ(PaintSectionByName(&dst, u"NONE", u"FORM", source.Handle(), clBlue, {5, 6, 9, 10}, &skin.s, 0), 0);
  ExpectPixels(dst, [](int x, int y) { return Distinct(5 + x, 6 + y); }, "parent from the context");
  // Found by its first name with no source context, FORM shows clBlue.
  EXPECT_EQ(PaintSectionByName(&dst, u"FORM", u"", nullptr, clBlue, {0, 0, 4, 4}, &skin.s, 0), 0);
  EXPECT_EQ(Get(dst, 2, 2), Px(clBlue));
}

TEST(PaintSectionToDC, CopiesOnceToTheContextAtTheRectangle) {
  TestSkin skin;
  skin.Section(u"S", clRed);
  Bitmap target = Filled(10, 10, kMarker);
  const TacBitmapDC dc(&target, {0, 0, 10, 10});
  PaintSectionToDC(0, u"S", {}, &skin.s, dc.Handle(), {0, 0}, {2, 3, 6, 8}, 0, false);
  ExpectPixels(target, [](int x, int y) { return Inside({2, 3, 6, 8}, x, y) ? Px(clRed) : kMarker; },
               "to the context");
}

// ---------------------------------------------------------------------------------------------
// Generic nine-slice

TEST(PaintNineSlice, TilesStretchesAndLimitsEdges) {
  Bitmap src(6, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) Put(src, x, y, Distinct(x, y));
  // For a 10-pixel side the middle 6 repeat source 2 and 3: i = 5 reads 3, i = 8 the right
  // border's 4.
  auto slice = [](int i) { return i < 2 ? i : i >= 8 ? 4 + (i - 8) : 2 + (i - 2) % 2; };
  // The middle 6 sample the source's 2 by centres: i = 4 gives 2, i = 5 gives 2 + int(3.5 / 3) =
  // 3.
  auto stretch = [](int i) { return i < 2 ? i : i >= 8 ? 4 + (i - 8) : 2 + int((i - 2 + 0.5) * 2 / 6); };
  const RECT borders{2, 2, 2, 2};
  // A 100 x 100 source rectangle paints the same as the 6 x 6 one.
  for (const RECT srcRect : {RECT{0, 0, 6, 6}, RECT{0, 0, 100, 100}}) {
    Bitmap dst = Filled(10, 10, kMarker);
    PaintNineSlice(&dst, &src, {0, 0, 10, 10}, true, 0, {0, 0, 0, 0}, borders, borders, srcRect);
    ExpectPixels(dst, [&](int x, int y) { return Distinct(slice(x), slice(y)); }, "tiled");
  }
  Bitmap dst = Filled(10, 10, kMarker);
  PaintNineSlice(&dst, &src, {0, 0, 10, 10}, true, 1, {1, 1, 1, 1}, borders, borders, {0, 0, 6, 6});
  ExpectPixels(dst, [&](int x, int y) { return Distinct(stretch(x), stretch(y)); }, "stretched");
  // Edges limited to one pixel: the inner row and column of the border stay as they were.
  dst = Filled(10, 10, kMarker);
  // (0, 5) is on the left edge at middle phase (5 - 2) % 2 = 1, reading source row 3; the centre
  // stays unpainted.
  PaintNineSlice(&dst, &src, {0, 0, 10, 10}, false, 0, {0, 0, 0, 0}, {1, 1, 1, 1}, borders, {0, 0, 6, 6});
  EXPECT_EQ(Get(dst, 1, 0), Distinct(1, 0));
  EXPECT_EQ(Get(dst, 0, 1), Distinct(0, 1));
  EXPECT_EQ(Get(dst, 1, 1), kMarker);
  EXPECT_EQ(Get(dst, 1, 5), kMarker);
  EXPECT_EQ(Get(dst, 0, 5), Distinct(0, 3));
  EXPECT_EQ(Get(dst, 5, 5), kMarker);
  // Borders as wide as the source: no middle to tile, and no hang.
  dst = Filled(10, 10, kMarker);
  // Borders of 3 use all six source pixels, leaving the middle 4 columns and rows unpainted.
  PaintNineSlice(&dst, &src, {0, 0, 10, 10}, true, 0, {0, 0, 0, 0}, {3, 3, 3, 3}, {3, 3, 3, 3}, {0, 0, 6, 6});
  EXPECT_EQ(Get(dst, 9, 9), Distinct(5, 5));
  EXPECT_EQ(Get(dst, 5, 0), kMarker);
  EXPECT_EQ(Get(dst, 5, 5), kMarker);
}

}  // namespace
