/*
 * Pixel tests for the skinned text routines: each call draws into an in-memory bitmap through a
 * bitmap device context, and the test then counts or compares the pixels against expected colours.
 * The skins are built in place by OneSection and CaptionSkin, which fix the section indices, class
 * names and font colours that every test relies on. A Font is declared before the contexts it is
 * selected into, so it outlives them. Exact colour checks go through Px, and antialiased edges are
 * recognised instead by one channel beating the other two by more than 60.
 */
#include <gtest/gtest.h>

#include "skin/render/sSectionText.h"
#include "tests/skin/render/PixelTestUtils.h"

namespace {

using namespace pixeltest;
using win::Bitmap;

// Background fill used to spot pixels a call left alone: any pixel still equal to it was not
// written.
constexpr uint32_t kMarker = 0xFF123456;

// ColorToPixel's result gets its alpha forced to 0xFF, matching the opaque fills used here, so it
// compares directly with Get.
uint32_t Px(TColor c) { return ColorToPixel(c) | 0xFF000000; }

// A bold font, selected into device contexts and freed with the scope.
struct Font {
  // A negative height asks for a character height of 18 pixels rather than a cell height, as
  // CreateFontW defines it.
  win::HFONT handle = win::CreateFontW(-18, 0, 0, 0, win::FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, u"Sans");
  // The handle is deleted when the scope ends, so each test declares its Font before the contexts,
  // which are then destroyed first.
  ~Font() { win::DeleteObject(handle); }
};

// Builds one section at index 0, class BUTTON, with three states. State 0 and the section carry
// the normal font colours, and state 1 and the section carry the hot ones.
TacSkinContent OneSection(TColor colour, TsFontColor normal, TsFontColor hot) {
  TacSkinContent skin;
  TsGeneralData& d = skin.gd.emplace_back();
  d.ClassName = u"BUTTON";
  d.States = 3;
  // The section colour and the state-0 colour are set to the same value, so the expected blends
  // hold whichever of the two the drawing reads.
  d.Color = d.Props[0].Color = colour;
  d.Props[0].FontColor = d.FontColor = normal;
  d.Props[1].FontColor = d.HotFontColor = hot;
  return skin;
}

// Counts exact matches of the full 32-bit value, alpha included, so partly covered edge pixels
// never count.
int CountPixels(const Bitmap& b, uint32_t value) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) n += Get(b, x, y) == value;
  return n;
}

// Each case selects the bold font and draws HH. Enabled normal text must show navy with a lime
// outline. Hot text must show maroon with no outline. Disabled text must show a single blended
// colour with no outline.
TEST(DrawSectionText, OutlinesWhenEnabledAndOneMixedColourWhenDisabled) {
  const Font font;
  // The first font colour is the main one and the second the outline; -1 leaves a slot unused,
  // which is why the hot colours draw no outline.
  const TsFontColor normal{clNavy, clLime, -1, -1, -1};
  const TsFontColor hot{clMaroon, -1, -1, -1, -1};
  const TacSkinContent skin = OneSection(clWhite, normal, hot);
  // Outlines are antialiased like the text, so they are counted as pixels where green rules.
  auto greenish = [](const Bitmap& b) {
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) {
        const uint32_t p = Get(b, x, y);
        // Green must beat both blue and red by more than 60. For example, channels 20, 140 and 30
        // count, since 140 exceeds both 80 and 90, while a grey edge pixel never counts.
        n += Ch(p, 1) > Ch(p, 0) + 60 && Ch(p, 1) > Ch(p, 2) + 60;
      }
    return n;
  };
  struct Case {
    bool enabled, hot;
    TColor main;
    bool outline;
  };
  // The expected disabled colour uses the same BlendColors call on navy and the section's white
  // with weight 0.4, so only the inputs and the weight are fixed here.
  const TColor disabled = BlendColors(clNavy, clWhite, 0.4);
  for (const Case& c : {Case{true, false, clNavy, true}, Case{true, true, clMaroon, false},
                        Case{false, false, disabled, false}}) {
    // A black background lets the lime outline stand out as green-dominant pixels.
    Bitmap b = Filled(90, 30, 0xFF000000);
    const TacBitmapDC dc(&b, {0, 0, 90, 30});
    win::SelectObject(dc.Handle(), font.handle);
    // The sixth argument is the section index; 0 is the BUTTON section that OneSection builds.
    DrawSectionText(dc.Handle(), u"HH", c.enabled, &skin, c.hot, 0, win::DT_SINGLELINE, {10, 5, 90, 30});
    // Glyph interiors are solid, so more than 5 pixels must match the main colour exactly even
    // though the edges are antialiased.
    EXPECT_GT(CountPixels(b, Px(c.main)), 5) << c.enabled << c.hot;
    if (c.outline)
      EXPECT_GT(greenish(b), 5);
    else
      EXPECT_EQ(greenish(b), 0) << c.enabled << c.hot;
    // A new context starts in OPAQUE mode, so this check requires the call to leave the mode as it
    // found it, whatever mode it used while drawing.
    EXPECT_EQ(win::GetBkMode(dc.Handle()), win::OPAQUE) << "the context is restored";
  }
  // Nothing for an empty text or an invalid section.
  Bitmap b = Filled(20, 20, kMarker);
  const TacBitmapDC dc(&b, {0, 0, 20, 20});
  // Empty text must draw nothing.
  DrawSectionText(dc.Handle(), u"", true, &skin, false, 0, 0, {0, 0, 20, 20});
  // Index 1 lies past the end of gd, which holds only section 0.
  DrawSectionText(dc.Handle(), u"H", true, &skin, false, 1, 0, {0, 0, 20, 20});
  DrawSectionText(dc.Handle(), u"H", true, nullptr, false, 0, 0, {0, 0, 20, 20});
  // A whole-bitmap comparison after all three calls proves that not a single pixel was written.
  EXPECT_TRUE(SamePixels(b, Filled(20, 20, kMarker)));
}

// A control's caption: global info, the control's section, a web button and a panel whose text
// colours a transparent child may borrow.
struct CaptionSkin {
  // Colour of the global section; disabled captions are expected to blend toward it rather than
  // toward the control's white.
  static constexpr TColor kGlobal = 0x20C020;
  TacSkinContent s;
  // The section order is fixed: 0 BUTTON, 1 GLOBALINFO, 2 WEBBUTTON, 3 PANEL. The tests address
  // the sections by these indices.
  CaptionSkin() {
    s = OneSection(clWhite, {clNavy, clLime, -1, -1, -1}, {clMaroon, -1, -1, -1, -1});
    TsGeneralData& global = s.gd.emplace_back();
    global.ClassName = u"GLOBALINFO";
    global.Color = global.Props[0].Color = kGlobal;
    // Points the global info at the section just appended at index 1.
    s.ConstData.IndexGLobalInfo = 1;
    for (const char16_t* name : {u"WEBBUTTON", u"PANEL"}) {
      TsGeneralData& d = s.gd.emplace_back();
      d.ClassName = name;
      d.States = 2;
      // Purple fills every font slot of both states, so anything taken from either section shows
      // purple whatever the state.
      d.FontColor = d.HotFontColor = d.Props[0].FontColor = d.Props[1].FontColor = {clPurple, -1, -1, -1, -1};
    }
  }
};

// Binds a control to a section by index and name. Index -1 with an empty name stands for a control
// that is not skinned.
TacControlSkin Bound(int index, StringView section) {
  TacControlSkin c;
  c.SkinIndex = index;
  c.SkinSection = String(section);
  return c;
}

// Each case draws HH on white with teal preset on the context. It checks the main colour and where
// the outline appears.
TEST(DrawControlText, SectionColoursTintedByTheControl) {
  const Font font;
  const CaptionSkin skin;
  // Expected colours are turned with ShiftHue by the same 120 that the hue case puts in HUEOffset.
  auto tinted = [](TColor c) { return ShiftHue(c, 120); };
  // The outline is lime: green over white, or blue once turned by 120 degrees; pixels where
  // that channel rules show it.
  auto leaning = [](const Bitmap& b, int channel) {
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) {
        const uint32_t p = Get(b, x, y);
        // (channel + 1) % 3 and (channel + 2) % 3 name the other two channels, so channel 0 is
        // compared with 1 and 2, and channel 1 with 2 and 0.
        n += Ch(p, channel) > Ch(p, (channel + 1) % 3) + 60 && Ch(p, channel) > Ch(p, (channel + 2) % 3) + 60;
      }
    return n;
  };
  // These are channel numbers as Ch counts them from the low byte.
  constexpr int kNone = -1, kGreen = 1, kBlue = 0;
  struct Case {
    const char* what;
    TacControlSkin control;
    bool enabled, hot;
    TColor main;
    int outline;  // the channel the outline leans to, or kNone
  };
  TacControlSkin hue = Bound(0, u"BUTTON");
  hue.HUEOffset = 120;
  TacControlSkin borrowing = Bound(0, u"BUTTON");
  // FontIndex 3 is the PANEL section, whose purple the caption is expected to take in place of the
  // BUTTON colours.
  borrowing.FontIndex = 3;
  TacControlSkin ownFont = Bound(0, u"BUTTON");
  // With CustomFont the caption is expected to keep the teal already set on the context.
  ownFont.CustomFont = true;
  // The disabled-with-hue case passes hot as true and still expects the tinted disabled blend, so
  // disabled wins over hot. The unskinned case uses index -1 and keeps the context's teal even
  // when hot.
  for (const Case& c : {
           Case{"normal", Bound(0, u"BUTTON"), true, false, clNavy, kGreen},
           Case{"hot", Bound(0, u"BUTTON"), true, true, clMaroon, kNone},
           Case{"hue", hue, true, false, tinted(clNavy), kBlue},
           Case{"disabled: mixed with the global colour", Bound(0, u"BUTTON"), false, false,
                BlendColors(clNavy, CaptionSkin::kGlobal, 0.4), kNone},
           Case{"disabled with hue", hue, false, true,
                tinted(BlendColors(clNavy, CaptionSkin::kGlobal, 0.4)), kNone},
           Case{"a parent's colours", borrowing, true, false, clPurple, kNone},
           Case{"its own font colour", ownFont, true, false, clTeal, kNone},
           Case{"not skinned", Bound(-1, u""), true, true, clTeal, kNone}}) {
    // A white background this time, so the lime outline shows as green, or as blue once tinted.
    Bitmap b = Filled(90, 30, 0xFFFFFFFF);
    const TacBitmapDC dc(&b, {0, 0, 90, 30});
    win::SelectObject(dc.Handle(), font.handle);
    win::SetTextColor(dc.Handle(), ColorToRGB(clTeal));
    DrawControlText(dc.Handle(), u"HH", c.enabled, c.hot, c.control, &skin.s, win::DT_SINGLELINE,
                    {10, 5, 90, 30});
    EXPECT_GT(CountPixels(b, Px(c.main)), 5) << c.what;
    // Any case without an outline must have no green-dominant pixel at all. The hue case is
    // checked only for its blue lean.
    if (c.outline == kNone) {
      EXPECT_EQ(leaning(b, kGreen), 0) << c.what;
    } else {
      EXPECT_GT(leaning(b, c.outline), 5) << c.what;
    }
  }
}

TEST(DrawControlText, StaysInsideItsRectangleAndUnderlinesHotLinks) {
  const Font font;
  const CaptionSkin skin;
  // Draws HHHH with the given section and rectangle on a 120 by 30 marker-filled bitmap, checks
  // the background mode, and returns the bitmap.
  auto ink = [&](int index, StringView section, bool hot, win::RECT r) {
    Bitmap b = Filled(120, 30, kMarker);
    const TacBitmapDC dc(&b, {0, 0, 120, 30});
    win::SelectObject(dc.Handle(), font.handle);
    DrawControlText(dc.Handle(), u"HHHH", true, hot, Bound(index, section), &skin.s,
                    win::DT_SINGLELINE, r);
    EXPECT_EQ(win::GetBkMode(dc.Handle()), win::OPAQUE) << "the context is restored";
    return b;
  };
  // The main colour is drawn without clipping of its own, but the caption is cut to its place.
  const Bitmap narrow = ink(0, u"BUTTON", false, {10, 5, 30, 30});
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 120; ++x) {
      // Every pixel left of x 10, from x 30 on, or above y 5 must still be marker. The rectangle's
      // bottom is the bitmap's own edge, so nothing below it is checked.
      if (x < 10 || x >= 30 || y < 5) {
        ASSERT_EQ(Get(narrow, x, y), kMarker) << x << "," << y;
      }
    }
  // More than 20 written pixels proves the caption did appear inside its narrow rectangle.
  EXPECT_GT(120 * 30 - CountPixels(narrow, kMarker), 20);
  // A hot link gains its underline; other hot captions and a link at rest do not.
  const win::RECT whole{4, 2, 120, 30};
  // Ink counts the pixels that lost the marker. Index 2 is the WEBBUTTON section.
  const int link = 120 * 30 - CountPixels(ink(2, u"WEBBUTTON", false, whole), kMarker);
  const int hotLink = 120 * 30 - CountPixels(ink(2, u"WEBBUTTON", true, whole), kMarker);
  // An underline under four letters must add more than 20 pixels over the same link at rest.
  EXPECT_GT(hotLink, link + 20);
  // Index 2 under the name PANEL must ink exactly as much as the link at rest. So the underline
  // comes only with the WEBBUTTON name, not with the index.
  EXPECT_EQ(120 * 30 - CountPixels(ink(2, u"PANEL", true, whole), kMarker), link);
}

TEST(DrawControlText, GlowGoesIntoTheControlsCacheInItsTintedColour) {
  const Font font;
  CaptionSkin skin;
  // Sets the glow on state 0 of the BUTTON section; every call below is enabled and not hot.
  skin.s.gd[0].Props[0].GlowColor = clLime;
  // For each glow size and hue, the cache must change in more than 20 pixels exactly when the size
  // is non-zero.
  for (int glowSize : {0, 4}) {
    skin.s.gd[0].Props[0].GlowSize = uint8_t(glowSize);
    for (int hue : {0, 120}) {
      Bitmap canvas = Filled(90, 40, 0xFFFFFFFF);
      Bitmap cache = Filled(90, 40, 0xFFFFFFFF);
      TacControlSkin control = Bound(0, u"BUTTON");
      control.HUEOffset = hue;
      // The glow is expected in this separate cache bitmap. The checks read only the cache, never
      // the canvas.
      control.CacheBmp = &cache;
      const TacBitmapDC dc(&canvas, {0, 0, 90, 40});
      win::SelectObject(dc.Handle(), font.handle);
      DrawControlText(dc.Handle(), u"HH", true, false, control, &skin.s, win::DT_SINGLELINE,
                      {10, 8, 90, 40});
      // The glow tints white towards its colour: lime keeps its green, lime turned by 120
      // degrees keeps its blue.
      const int tintedChannel = hue == 0 ? 1 : 0;
      int glowing = 0;
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 90; ++x) {
          const uint32_t p = Get(cache, x, y);
          // Pure white is skipped as untouched. Blending white toward a colour that has 255 in a
          // channel cannot lower that channel, so every changed pixel must keep 255 there.
          if (p == 0xFFFFFFFF) continue;
          ++glowing;
          EXPECT_EQ(Ch(p, tintedChannel), 255) << hue << " at " << x << "," << y;
        }
      // At size 0, up to 20 stray pixels are tolerated; at size 4, more than 20 are required.
      EXPECT_EQ(glowing > 20, glowSize > 0) << "glow size " << glowSize << ", hue " << hue;
    }
  }
}

TEST(DrawSectionTextAlpha, MixesEveryCoveredPixelTowardsTheTextColour) {
  const Font font;
  // A colour with three different channels, so a channel mixed from the wrong source would show.
  constexpr TColor kText = 0x204080;
  const TacSkinContent skin = OneSection(clWhite, {kText, -1, -1, -1, -1}, {clRed, -1, -1, -1, -1});
  const win::RECT r{4, 3, 64, 27};
  // The coverage the formula reads: the same text black on white.
  Bitmap coverage = Filled(60, 24, 0xFFFFFFFF);
  {
    const TacBitmapDC dc(&coverage, {0, 0, 60, 24});
    win::SelectObject(dc.Handle(), font.handle);
    // Transparent mode leaves non-glyph pixels pure white, which the loop below treats as no
    // coverage.
    win::SetBkMode(dc.Handle(), win::TRANSPARENT);
    win::SetTextColor(dc.Handle(), 0);
    win::RECT whole{0, 0, 60, 24};
    win::DrawTextW(dc.Handle(), u"Wave", 4, &whole, win::DT_SINGLELINE);
  }
  const uint32_t d0 = 0x40A0B0C0;  // alpha 0x40: the text must make its pixels opaque
  Bitmap b = Filled(70, 30, d0);
  // clBlack is the font colour argument. With section 0 valid, the text is expected in the
  // section's kText instead.
  DrawSectionTextAlpha(&b, font.handle, clBlack, u"Wave", true, &skin, false, 0, win::DT_SINGLELINE, r);
  const uint32_t k = Px(kText);
  int covered = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 70; ++x) {
      const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
      // Outside the text rectangle the coverage counts as white, meaning no ink.
      const uint32_t c = inside ? Get(coverage, x - r.left, y - r.top) : 0xFFFFFFFF;
      // An uncovered pixel must keep d0 exactly, its 0x40 alpha included.
      if ((c & 0xFFFFFF) == 0xFFFFFF) {
        ASSERT_EQ(Get(b, x, y), d0) << x << "," << y;
        continue;
      }
      ++covered;
      // m is the coverage's mean brightness: 255 where there is no ink, near 0 under full ink.
      const int m = (Ch(c, 0) + Ch(c, 1) + Ch(c, 2)) / 3;
      // Every covered pixel must come out fully opaque.
      uint32_t want = 0xFF000000;
      for (int ch = 0; ch < 3; ++ch)
        want |= uint32_t(((Ch(d0, ch) - Ch(k, ch)) * m + Ch(k, ch) * 256) >> 8) << (8 * ch);
      ASSERT_EQ(Get(b, x, y), want) << x << "," << y;
    }
  // The loop proves something only if enough pixels were covered.
  EXPECT_GT(covered, 50);
  // Without a section the text is drawn once in the font colour.
  Bitmap plain = Filled(70, 30, d0);
  // Index 5 lies far past the single section, so the clLime argument is what is drawn.
  DrawSectionTextAlpha(&plain, font.handle, clLime, u"Wave", true, &skin, false, 5, win::DT_SINGLELINE, r);
  EXPECT_GT(CountPixels(plain, Px(clLime)), 5);
  // A text rectangle far larger than the bitmap is measured only where the bitmap is.
  Bitmap small = Filled(30, 24, d0);
  DrawSectionTextAlpha(&small, font.handle, clLime, u"W", true, &skin, false, 0,
                       win::DT_SINGLELINE, {-2000000000, -2000000000, 2000000000, 2000000000});
  // Text laid out in so huge a rectangle lands outside the 30 by 24 bitmap, so the bitmap is
  // unchanged.
  EXPECT_TRUE(SamePixels(small, Filled(30, 24, d0)));
  // The same bitmap still takes text in an ordinary rectangle, and in kText since section 0 is
  // valid.
  DrawSectionTextAlpha(&small, font.handle, clLime, u"H", true, &skin, false, 0, win::DT_SINGLELINE,
                       {0, 0, 30, 24});
  EXPECT_GT(CountPixels(small, Px(kText)), 5);
}

TEST(TruncateText, KeepsTheLongestBeginningThatFitsWithTheEllipsis) {
  const Font font;
  Bitmap b(10, 10);
  const TacBitmapDC dc(&b, {0, 0, 10, 10});
  win::SelectObject(dc.Handle(), font.handle);
  auto width = [&](StringView s) {
    win::SIZE size{};
    win::GetTextExtentPoint32W(dc.Handle(), s.data(), int(s.size()), &size);
    return int(size.cx);
  };
  const String text = u"Quillet paints";
  // Zero and negative widths give an empty string, not a bare ellipsis.
  EXPECT_EQ(TruncateText(dc.Handle(), text, 0), u"");
  EXPECT_EQ(TruncateText(dc.Handle(), text, -3), u"");
  // A width that holds the whole text returns it unchanged, with no ellipsis.
  EXPECT_EQ(TruncateText(dc.Handle(), text, width(text)), text);
  // Three limits: exactly "Qu...", a little over "Quillet p...", and just over one Q, which may be
  // too narrow to keep anything.
  for (int maxWidth : {width(u"Qu..."), width(u"Quillet p...") + 2, width(u"Q") + 1}) {
    const String cut = TruncateText(dc.Handle(), text, maxWidth);
    ASSERT_GE(cut.size(), 3u);
    EXPECT_EQ(cut.substr(cut.size() - 3), u"...");
    const size_t kept = cut.size() - 3;
    // With nothing kept the result is the bare ellipsis, which may itself be wider than the limit.
    // So the width check applies only when a beginning is kept.
    if (kept > 0) {
      EXPECT_LE(width(cut), maxWidth);
    }
    // The result must be maximal: the next character plus the ellipsis would no longer fit.
    EXPECT_GT(width(text.substr(0, kept + 1) + u"..."), maxWidth) << "one more character would fit";
  }
  // A pair of surrogates is never cut in half.
  const String emoji = u"ab\U0001F600\U0001F600\U0001F600\U0001F600";
  // Widths in steps of 3 up to the full width land before, inside and after each two-unit
  // surrogate pair.
  for (int w = 1; w < width(emoji); w += 3) {
    const String cut = TruncateText(dc.Handle(), emoji, w);
    if (cut.size() > 3) {
      // The unit just before the ellipsis must not be a high surrogate, 0xD800 to 0xDBFF, which
      // would mean a pair was split.
      const char16_t last = cut[cut.size() - 4];
      EXPECT_FALSE(last >= 0xD800 && last <= 0xDBFF) << w;
    }
  }
}

TEST(DrawFocusDots, EveryThirdPixelOfEachSideInsideTheRectangle) {
  Bitmap b = Filled(12, 9, kMarker);
  const TacBitmapDC dc(&b, {0, 0, 12, 9});
  const win::RECT r{1, 1, 11, 8};  // 10 x 7
  DrawFocusDots(dc.Handle(), r, clRed, clBlue);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 12; ++x) {
      uint32_t want = kMarker;
      // i and j count from the rectangle's left and top edges; the dot pattern repeats every 3.
      const int i = x - r.left, j = y - r.top;
      if (y == r.top || y == r.bottom - 1) {
        // On the top and bottom rows, offsets 0 mod 3 are blue and 2 mod 3 are red, while 1 mod 3
        // stays marker. With width 10 that gives blue at 0, 3, 6 and 9 and red at 2, 5 and 8.
        if (i >= 0 && i < 10 && i % 3 == 0) want = Px(clBlue);
        if (i >= 0 && i < 10 && i % 3 == 2) want = Px(clRed);
      }
      // The sides use the same phase counted from the top. At all four corners both rules give
      // blue, since i is 0 or 9 and j is 0 or 6, so the order of the two checks does not matter.
      if (x == r.left || x == r.right - 1) {
        if (j >= 0 && j < 7 && j % 3 == 0) want = Px(clBlue);
        if (j >= 0 && j < 7 && j % 3 == 2) want = Px(clRed);
      }
      EXPECT_EQ(Get(b, x, y), want) << x << "," << y;
    }
  // A rectangle far beyond the canvas sets only the dots it shows, in its own phase.
  Bitmap far = Filled(12, 9, kMarker);
  const TacBitmapDC farDC(&far, {0, 0, 12, 9});
  // Only the top row falls on the canvas. Column x lies 3000001 + x from the left edge, so the
  // phase carries on from there.
  DrawFocusDots(farDC.Handle(), {-3000001, 0, 3000000, 2000000000}, clRed, clBlue);
  for (int x = 0; x < 12; ++x) {
    // For example, x 0 gives 3000001 % 3 = 1 and stays marker, x 1 is red and x 2 is blue.
    const int i = (x + 3000001) % 3;
    EXPECT_EQ(Get(far, x, 0), i == 0 ? Px(clBlue) : i == 2 ? Px(clRed) : kMarker) << x;
  }
  // Spans the full int range; no pixel is checked, so only completing without a crash or hang
  // matters.
  DrawFocusDots(farDC.Handle(), {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, clRed, clBlue);
}

}  // namespace
