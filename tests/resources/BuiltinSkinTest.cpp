// The built-in skin "VarnelWhite (internal)" as the program loads it: its sections, its global
// values, every picture the engine looks up, the pictures' geometry, readable text in every
// state and distinct states.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "resources/BuiltinSkins.h"
#include "skin/data/acSkinContent.h"
#include "skin/data/acSkinPack.h"
#include "skin/data/acSkinStore.h"
#include "skin/data/sSkinManager.h"
#include "skin/render/sSectionPaint.h"

namespace {

// Pixels that equal this in all four channels count as see-through in OpaqueAt. Borders without a
// mask may hold them only in their corners.
constexpr win::Bgra kKey{0xFF, 0x00, 0xFF, 0x00};  // magenta with zero alpha

// Loaded once, on first use, into a function-local static, and shared by every test that calls it.
// A test that needs to alter the skin must load its own copy. A missing built-in skin throws at
// first use.
const TacSkinContent& Skin() {
  static const TacSkinContent content = [] {
    const TacBuiltinSkin* skin = FindBuiltinSkin(kBuiltinSkinName);
    if (!skin) throw std::runtime_error("no built-in skin");
    return LoadSkinArchive(skin->Data);
  }();
  return content;
}

// Index into Skin().gd. The tests treat a negative value as "section not found".
int Section(StringView name) {
  return Skin().GetSkinIndex(name);
}

// Index into Skin().ma, looked up by section index and name together. The tests treat a negative
// value as "picture not found".
int Picture(StringView section, StringView property) {
  return Skin().GetMaskIndex(Section(section), section, property);
}

// --- Colours --------------------------------------------------------------------------------

struct Colour {
  double r, g, b;
};

// The colour value keeps red in the lowest byte, green in the next and blue in the third. So
// 0xFFFFFF is white and 0x0000FF is pure red.
Colour FromValue(TColor c) {
  return {double(c & 0xFF), double((c >> 8) & 0xFF), double((c >> 16) & 0xFF)};
}
Colour FromPixel(win::Bgra p) {
  return {double(p.r), double(p.g), double(p.b)};
}

// Relative luminance of an sRGB colour: each channel is scaled to 0..1, linearised, then weighted.
// White gives 1.0 and black 0.0.
double Luminance(Colour c) {
  auto channel = [](double v) {
    v /= 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

// The order of a and b does not matter. Black against white gives (1 + 0.05) / (0 + 0.05) = 21,
// and equal colours give 1.
double Contrast(Colour a, Colour b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// transparency is a percentage: 0 keeps top, 100 gives under. Top 200 over 100 at 25 gives 200 *
// 0.75 + 100 * 0.25 = 175.
Colour Mix(Colour top, Colour under, int transparency) {
  const double t = transparency / 100.0;
  return {top.r * (1 - t) + under.r * t, top.g * (1 - t) + under.g * t,
          top.b * (1 - t) + under.b * t};
}

// The pixel of a picture frame in its picture's own bitmap or the master bitmap; for a picture
// with a mask, whether that pixel is fully opaque.
const win::Bitmap& Source(const TsMaskData& m) {
  return m.Bmp ? *m.Bmp : *Skin().MasterBitmap;
}

// A key pixel is never opaque. In a masked picture the mask frame lies one frame height below the
// image, and a mask red of 0 marks an opaque pixel. Without a mask, every non-key pixel is opaque.
bool OpaqueAt(const TsMaskData& m, int x, int y) {
  const win::Bitmap& bmp = Source(m);
  const win::Bgra p = bmp.Pixel32(x, y);
  if (p == kKey) return false;
  return m.MaskType == 0 || bmp.Pixel32(x, y + MaskFrameHeight(m)).r == 0;
}

// The colours a section's text may stand on in a state: the section's own colour (over each
// surface a transparent section may lie on) and the middle of its border picture when that
// picture covers the section in this state.
std::vector<Colour> Backgrounds(const TsGeneralData& d, int state) {
  // States 2 and up reuse the hot properties in Props[1].
  const TsGenState& p = d.Props[size_t(std::min(state, 1))];
  // A transparent section is checked over each surface it may lie on: the GLOBALINFO colour, the
  // FORM colour and white.
  const std::vector<Colour> surfaces = {FromValue(Skin().gd[size_t(Section(u"GLOBALINFO"))].Color),
                                        FromValue(Skin().gd[size_t(Section(u"FORM"))].Color),
                                        FromValue(0xFFFFFF)};
  std::vector<Colour> result;
  if (Skin().IsValidImgIndex(d.BorderIndex)) {
    const TsMaskData& m = Skin().ma[size_t(d.BorderIndex)];
    // DrawMode bit 2 hides the border in the normal state. Bit 4 is what the function comment
    // calls covering the section.
    const bool drawn = !(state == 0 && (m.DrawMode & 2));
    if (drawn && (m.DrawMode & 4)) {
      // The state is clamped to the last frame, so state 2 of a two-frame picture samples frame 1.
      // With R.left 10 and 30-pixel frames, frame 1's middle is x = 10 + 30 + 15 = 55.
      const int frame = std::min(state, m.ImageCount - 1);
      const int x = m.R.left + frame * MaskFrameWidth(m) + MaskFrameWidth(m) / 2;
      const int y = m.R.top + MaskFrameHeight(m) / 2;
      // An opaque middle hides the section's own colour, so that one pixel is the only background
      // checked.
      if (OpaqueAt(m, x, y)) return {FromPixel(Source(m).Pixel32(x, y))};
    }
  }
  for (const Colour& under : surfaces)
    result.push_back(Mix(FromValue(p.Color), under, p.Transparency));
  return result;
}

// --- Tests ----------------------------------------------------------------------------------

TEST(BuiltinSkin, DefinesTheSixtyFourSectionsInOrder) {
  // The order matters: Section indexes gd, so the position of each name here is its section index.
  const std::vector<std::string> expected = {"GLOBALINFO",
                                             "DIVIDER",
                                             "GRIPH",
                                             "GROUPBOX",
                                             "ICOLINE",
                                             "MAINMENU",
                                             "MDIAREA",
                                             "MENUITEM",
                                             "MENULINE",
                                             "PANEL",
                                             "PANEL_LOW",
                                             "STATUSBAR",
                                             "DIVIDERV",
                                             "GAUGE",
                                             "SPLITTER",
                                             "SCROLLSLIDERV",
                                             "CHECKBOX",
                                             "RADIOBUTTON",
                                             "TRACKBAR",
                                             "WEBBUTTON",
                                             "BARPANEL",
                                             "BUTTON_HUGE",
                                             "PAGECONTROLBOTTOM",
                                             "PAGECONTROLLEFT",
                                             "PAGECONTROLRIGHT",
                                             "EXTRALINE",
                                             "SCROLLSLIDERH",
                                             "BAR",
                                             "SCROLLBTNBOTTOM",
                                             "SCROLLBTNLEFT",
                                             "SCROLLBTNRIGHT",
                                             "SCROLLBTNTOP",
                                             "COMBOBTN",
                                             "SCROLLBAR1V",
                                             "SCROLLBAR2H",
                                             "SCROLLBAR1H",
                                             "SCROLLBAR2V",
                                             "FORM",
                                             "FORMTITLE",
                                             "SPEEDBUTTON_SMALL",
                                             "SPEEDBUTTON",
                                             "EDIT",
                                             "DRAGBAR",
                                             "UPDOWNBTN",
                                             "TOOLBUTTON",
                                             "TABBOTTOM",
                                             "TABLEFT",
                                             "TABRIGHT",
                                             "GRIPV",
                                             "HINT",
                                             "TOOLBAR",
                                             "BARTITLE",
                                             "TABTOP",
                                             "COMBOBOX",
                                             "COLHEADER",
                                             "BUTTON",
                                             "BUTTON_BIG",
                                             "PROGRESSV",
                                             "DIALOG",
                                             "PROGRESSH",
                                             "PAGECONTROL",
                                             "SELECTION",
                                             "ALPHAEDIT",
                                             "ALPHACOMBOBOX"};
  std::vector<std::string> names;
  // Names are compared in UTF-8 so a mismatch prints readably.
  for (const TsGeneralData& d : Skin().gd) names.push_back(StringToUtf8(d.ClassName));
  EXPECT_EQ(names, expected);
}

TEST(BuiltinSkin, GlobalValues) {
  const TsSkinData& g = Skin().SkinData;
  EXPECT_DOUBLE_EQ(g.Version, 7.0);
  // The key names label failures; the expected values are matched to them by position. Adding a
  // key means adding its value at the same place in expected.
  const std::pair<const char*, int> values[] = {{"BORDERWIDTH", g.ExBorderWidth},
                                                {"TITLEHEIGHT", g.ExTitleHeight},
                                                {"MAXHEIGHT", g.ExMaxHeight},
                                                {"FORMOFFSET", g.ExContentOffs},
                                                {"CENTEROFFSET", g.ExCenterOffs},
                                                {"BORDERMODE", g.ExDrawMode},
                                                {"SHADOW1COLOR", g.Shadow1Color},
                                                {"SHADOW1OFFSET", g.Shadow1Offset},
                                                {"SHADOW1BLUR", g.Shadow1Blur},
                                                {"BISPACE", g.BISpacing},
                                                {"BILEFT", g.BILeftMargin},
                                                {"BIRIGHT", g.BIRightMargin},
                                                {"BIVALIGN", g.BIVAlign},
                                                {"BIKEEPHUE", g.BIKeepHUE},
                                                {"BORDERCOLOR", g.BorderColor},
                                                {"BICONCLOSEGLOW", g.BICloseGlow},
                                                {"BICONCLOSEGLOWMARGIN", g.BICloseGlowMargin},
                                                {"BICONMAXGLOW", g.BIMaxGlow},
                                                {"BICONMAXGLOWMARGIN", g.BIMaxGlowMargin},
                                                {"BICONMINGLOW", g.BIMinGlow},
                                                {"BICONMINGLOWMARGIN", g.BIMinGlowMargin}};
  const int expected[] = {26, 51, 34, 16,       5, 1,  6705944, 1,  2, 2, 2,
                          0,  0,  2,  15592941, 1, 20, 1,       20, 1, 20};
  // Each mismatch names its key, so one wrong value does not hide the others.
  for (size_t i = 0; i < std::size(values); ++i)
    EXPECT_EQ(values[i].second, expected[i]) << values[i].first;

  const TsGeneralData& info = Skin().gd[size_t(Section(u"GLOBALINFO"))];
  EXPECT_EQ(info.Color, 15461355);
  EXPECT_EQ(info.HotColor, 16119285);
  EXPECT_EQ(info.FontColor.Color, 2171169);
  ASSERT_TRUE(Skin().MasterBitmap);
  EXPECT_FALSE(Skin().MasterBitmap->Empty());
}

TEST(BuiltinSkin, HasEveryPictureTheEngineLooksUp) {
  // A section maps to the picture names the engine asks it for. Glow names end in "GLOW0".
  const std::pair<const char16_t*, std::vector<const char16_t*>> pictures[] = {
      {u"GLOBALINFO",
       {u"BOXCHECKED",    u"BOXUNCHECKED",  u"BOXGRAYED",      u"RADIOCHECKED", u"RADIOUNCHECKED",
        u"RADIOGRAYED",   u"SMALLCHECKED",  u"SMALLUNCHECKED", u"SMALLGRAYED",  u"CHECK",
        u"GRIPIMAGE",     u"EXBORDER",      u"BICONCLOSE",     u"BICONMAX",     u"BICONMIN",
        u"BICONNORM",     u"BICONHELP",     u"BICLOSEALONE",   u"SICONCLOSE",   u"SICONMAX",
        u"SICONMIN",      u"SICONNORM",     u"SICONHELP",      u"TITLEBUTTON",  u"BICONCLOSEGLOW0",
        u"BICONMAXGLOW0", u"BICONMINGLOW0", u"BICONNORMGLOW0", u"BICLOSEALONEGLOW0",
        u"SICONCLOSEGLOW0", u"SICONMAXGLOW0", u"SICONMINGLOW0", u"SICONNORMGLOW0"}},
      {u"SCROLLBTNTOP", {u"BORDERSMASK", u"GLYPHMASK"}},
      {u"SCROLLBTNBOTTOM", {u"BORDERSMASK", u"GLYPHMASK"}},
      {u"SCROLLBTNLEFT", {u"BORDERSMASK", u"GLYPHMASK"}},
      {u"SCROLLBTNRIGHT", {u"BORDERSMASK", u"GLYPHMASK"}},
      {u"SCROLLSLIDERV", {u"BORDERSMASK", u"GLYPHMASK"}},
      {u"SCROLLSLIDERH", {u"BORDERSMASK", u"GLYPHMASK"}},
      {u"TRACKBAR", {u"SLIDERCHANNEL", u"SLIDERMASK", u"SLIDERVMASK", u"TICKHORZ", u"TICKVERT"}},
      {u"COMBOBOX", {u"BORDERSMASK", u"GLYPHMASK", u"GLOW0"}},
      {u"BUTTON", {u"BORDERSMASK", u"GLOW0"}},
      {u"BUTTON_BIG", {u"BORDERSMASK", u"GLOW0"}},
      {u"BUTTON_HUGE", {u"BORDERSMASK", u"GLOW0"}},
      {u"DIVIDER", {u"BORDERSMASK"}},
      {u"DIVIDERV", {u"BORDERSMASK"}},
      {u"GRIPH", {u"PATTERN"}},
      {u"GRIPV", {u"PATTERN"}},
      {u"FORM", {u"BORDERSMASK"}},
      {u"DIALOG", {u"BORDERSMASK"}},
      {u"FORMTITLE", {u"BORDERSMASK"}},
      {u"TABTOP", {u"BORDERSMASK"}},
      {u"TABBOTTOM", {u"BORDERSMASK"}},
      {u"TABLEFT", {u"BORDERSMASK"}},
      {u"TABRIGHT", {u"BORDERSMASK"}},
      {u"PAGECONTROLLEFT", {u"BORDERSMASK"}},
      {u"TOOLBUTTON", {u"BORDERSMASK"}},
      {u"MENUITEM", {u"BORDERSMASK"}},
      {u"MAINMENU", {u"BORDERSMASK"}},
      {u"EDIT", {u"BORDERSMASK"}},
      {u"ALPHAEDIT", {u"BORDERSMASK"}},
      {u"STATUSBAR", {u"BORDERSMASK"}},
      {u"COMBOBTN", {u"BORDERSMASK"}},
  };
  for (const auto& [section, properties] : pictures) {
    // A missing section makes every property lookup under it meaningless, so this stops the test.
    ASSERT_GE(Section(section), 0) << StringToUtf8(section);
    for (const char16_t* property : properties)
      EXPECT_GE(Picture(section, property), 0)
          << StringToUtf8(section) << "/" << StringToUtf8(property);
  }

  // The well-known indexes: everything the skin provides is found (the scroll parts have no
  // textures; they are drawn from colours and borders).
  const TConstantSkinData& c = Skin().ConstData;
  // These indexes are resolved when the skin loads. A negative one means the engine would find
  // nothing there.
  for (int index : std::initializer_list<int>{c.IndexGLobalInfo,      c.ExBorder,
                                              c.IndexTabTop,          c.IndexTabBottom,
                                              c.IndexTabLeft,         c.IndexTabRight,
                                              c.MaskTabTop,           c.MaskTabBottom,
                                              c.MaskTabLeft,          c.MaskTabRight,
                                              c.IndexScrollTop,       c.IndexScrollBottom,
                                              c.IndexScrollLeft,      c.IndexScrollRight,
                                              c.MaskScrollTop,        c.MaskScrollBottom,
                                              c.MaskScrollLeft,       c.MaskScrollRight,
                                              c.MaskArrowTop,         c.MaskArrowBottom,
                                              c.MaskArrowLeft,        c.MaskArrowRight,
                                              c.IndexSliderVert,      c.IndexSliderHorz,
                                              c.MaskSliderVert,       c.MaskSliderHorz,
                                              c.MaskSliderGlyphVert,  c.MaskSliderGlyphHorz,
                                              c.IndexScrollBar1H,     c.IndexScrollBar1V,
                                              c.IndexScrollBar2H,     c.IndexScrollBar2V,
                                              c.CheckBoxChecked,      c.CheckBoxUnChecked,
                                              c.CheckBoxGrayed,       c.RadioButtonChecked,
                                              c.RadioButtonUnChecked, c.RadioButtonGrayed,
                                              c.SmallCheckBoxChecked, c.SmallCheckBoxUnChecked,
                                              c.SmallCheckBoxGrayed,  c.ComboBtnIndex,
                                              c.ComboBtnBorder,       c.ComboGlyph})
    EXPECT_GE(index, 0);
}

// Each picture's rectangle lies inside its source bitmap and is not empty. Its width splits evenly
// into ImageCount frames: 90 pixels with 3 frames gives 30 each.
TEST(BuiltinSkin, EveryPictureLiesInsideItsBitmapAndItsSlicesFitItsFrames) {
  const win::Bitmap& master = *Skin().MasterBitmap;
  for (const TsMaskData& m : Skin().ma) {
    SCOPED_TRACE(StringToUtf8(m.ClassName) + "/" + StringToUtf8(m.PropertyName));
    const int w = m.Bmp ? m.Bmp->Width() : master.Width();
    const int h = m.Bmp ? m.Bmp->Height() : master.Height();
    EXPECT_TRUE(m.R.left >= 0 && m.R.top >= 0 && m.R.right <= w && m.R.bottom <= h &&
                m.R.left < m.R.right && m.R.top < m.R.bottom);
    ASSERT_GE(m.ImageCount, 1);
    EXPECT_EQ(m.R.Width() % m.ImageCount, 0) << "frames of unequal width";
    // For slices, WL + WR must not exceed the frame width, nor WT + WB the frame height.
    if (m.ImgType == itisaBorder || m.ImgType == itisaGlow) {
      // A negative middle would make the engine skip the picture.
      EXPECT_GE(MaskFrameWidth(m) - m.WL - m.WR, 0);
      EXPECT_GE(MaskFrameHeight(m) - m.WT - m.WB, 0);
    }
  }
}

// Pictures do not overlap; only the lone close button names the close button's own picture.
TEST(BuiltinSkin, PicturesOfTheMasterBitmapDoNotOverlap) {
  // Pictures with their own bitmap cannot collide with master pictures, so only master ones are
  // compared.
  std::vector<const TsMaskData*> inMaster;
  for (const TsMaskData& m : Skin().ma)
    if (!m.Bmp) inMaster.push_back(&m);
  // Guards against a vacuous pass if pictures stopped being cut from the master.
  ASSERT_GT(inMaster.size(), 50u);
  for (size_t i = 0; i < inMaster.size(); ++i) {
    for (size_t j = i + 1; j < inMaster.size(); ++j) {
      const win::RECT& a = inMaster[i]->R;
      const win::RECT& b = inMaster[j]->R;
      // Rectangles are half-open, so pictures that only touch at an edge count as apart.
      const bool apart =
          a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
      // The exception holds only with BICONCLOSE earlier in ma than BICLOSEALONE and an identical
      // rectangle.
      const bool closeTwice = a == b && inMaster[i]->PropertyName == u"BICONCLOSE" &&
                              inMaster[j]->PropertyName == u"BICLOSEALONE";
      EXPECT_TRUE(apart || closeTwice) << StringToUtf8(inMaster[i]->ClassName) << "/"
                         << StringToUtf8(inMaster[i]->PropertyName) << " overlaps "
                         << StringToUtf8(inMaster[j]->ClassName) << "/"
                         << StringToUtf8(inMaster[j]->PropertyName);
    }
  }
}

TEST(BuiltinSkin, TextIsReadableInEveryState) {
  for (const TsGeneralData& d : Skin().gd) {
    // A section declaring zero states is still checked once, in state 0.
    for (int state = 0; state < std::max(1, d.States); ++state) {
      const Colour font = FromValue(d.Props[size_t(std::min(state, 1))].FontColor.Color);
      for (const Colour& bg : Backgrounds(d, state)) {
        // The threshold is a contrast ratio of 4.5 against every possible background.
        EXPECT_GE(Contrast(font, bg), 4.5) << StringToUtf8(d.ClassName) << " state " << state;
      }
    }
  }
  // The caption of an extended frame stands on the frame picture's title band: frame 0 for an
  // inactive window (the title section's normal colours), frame 1 for an active one.
  const TsMaskData& ex = Skin().ma[size_t(Skin().ConstData.ExBorder)];
  const TsGeneralData& title = Skin().gd[size_t(Section(u"FORMTITLE"))];
  for (int frame = 0; frame < 2; ++frame) {
    // Sampled just past the left edge slice, halfway down the title band below the frame's outer
    // offset. Coordinates are relative to the bitmap's origin.
    const win::Bgra band =
        ex.Bmp->Pixel32(frame * MaskFrameWidth(ex) + ex.WL + 1,
                        Skin().SkinData.ExContentOffs + Skin().SkinData.ExTitleHeight / 2);
    // Only a fully opaque band gives a background colour the contrast check can rely on.
    EXPECT_EQ(band.a, 255);
    EXPECT_GE(Contrast(FromValue(title.Props[size_t(frame)].FontColor.Color), FromPixel(band)), 4.5)
        << "frame " << frame;
  }
}

// The frame picture's margin (FORMOFFSET wide) lies outside the window: it may hold only the
// window's soft shadow, never an opaque line or corner pixel.
TEST(BuiltinSkin, TheFramePictureHoldsOnlyShadowOutsideTheWindow) {
  const TsMaskData& ex = Skin().ma[size_t(Skin().ConstData.ExBorder)];
  ASSERT_TRUE(ex.Bmp);
  const int offs = Skin().SkinData.ExContentOffs;
  const int fw = MaskFrameWidth(ex), fh = MaskFrameHeight(ex);
  for (int frame = 0; frame < ex.ImageCount; ++frame) {
    int opaque = 0;
    for (int y = 0; y < fh; ++y)
      for (int x = 0; x < fw; ++x) {
        // The ring FORMOFFSET wide along each side of a frame is the margin outside the window.
        const bool margin = x < offs || x >= fw - offs || y < offs || y >= fh - offs;
        const win::Bgra p = ex.Bmp->Pixel32(ex.R.left + frame * fw + x, ex.R.top + y);
        // Alpha of 128 or more counts as opaque. Only the first three such pixels per frame are
        // reported, to keep the output short.
        if (margin && p.a >= 128 && ++opaque <= 3)
          ADD_FAILURE() << "frame " << frame << ": alpha " << int(p.a) << " at " << x << "," << y;
      }
  }
}

// A border without a mask has its edges and middle copied pixel for pixel, key colour included,
// so only its corner slices may hold key pixels (its rounded, cut-away corners).
TEST(BuiltinSkin, BordersWithoutMaskKeepTheKeyColourInTheirCorners) {
  for (const TsMaskData& m : Skin().ma) {
    // Masked borders and non-border pictures are skipped.
    if (m.ImgType != itisaBorder || m.MaskType != 0) continue;
    SCOPED_TRACE(StringToUtf8(m.ClassName) + "/" + StringToUtf8(m.PropertyName));
    const int fw = MaskFrameWidth(m), fh = MaskFrameHeight(m);
    for (int frame = 0; frame < m.ImageCount; ++frame) {
      const int x0 = m.R.left + frame * fw;
      for (int y = 0; y < fh; ++y) {
        for (int x = 0; x < fw; ++x) {
          // A corner is a pixel inside both a left or right slice and a top or bottom slice. Edge
          // slices and the middle are copied verbatim, so they must not contain the key.
          const bool corner = (x < m.WL || x >= fw - m.WR) && (y < m.WT || y >= fh - m.WB);
          if (corner) continue;
          EXPECT_FALSE(Source(m).Pixel32(x0 + x, m.R.top + y) == kKey)
              << "key pixel at " << x << "," << y << " of frame " << frame;
        }
      }
    }
  }
}

// Compares frames a and b over the whole height of R. It stops at the first differing pixel, alpha
// included.
bool SameFrames(const TsMaskData& m, int a, int b) {
  const win::Bitmap& bmp = Source(m);
  const int fw = MaskFrameWidth(m);
  for (int y = m.R.top; y < m.R.bottom; ++y)
    for (int x = 0; x < fw; ++x)
      if (!(bmp.Pixel32(m.R.left + a * fw + x, y) == bmp.Pixel32(m.R.left + b * fw + x, y)))
        return false;
  return true;
}

TEST(BuiltinSkin, StatesLookDifferent) {
  // Every picture with state frames shows each state differently.
  for (const TsMaskData& m : Skin().ma) {
    // Single-frame pictures have no pair to compare.
    for (int a = 0; a < m.ImageCount; ++a)
      for (int b = a + 1; b < m.ImageCount; ++b)
        EXPECT_FALSE(SameFrames(m, a, b))
            << StringToUtf8(m.ClassName) << "/" << StringToUtf8(m.PropertyName) << " frames " << a
            << ", " << b;
  }
  // Every section with more than one state changes its colours or its border between them.
  // Check boxes, radio buttons and track bars show their states in their glyphs (above).
  const std::set<String> byGlyph = {u"CHECKBOX", u"RADIOBUTTON", u"TRACKBAR"};
  for (const TsGeneralData& d : Skin().gd) {
    if (d.States < 2 || byGlyph.contains(d.ClassName)) continue;
    SCOPED_TRACE(StringToUtf8(d.ClassName));
    const bool border = Skin().IsValidImgIndex(d.BorderIndex);
    // A colour change counts only if at least one of the two states is not fully transparent.
    const bool backgroundDiffers = d.Props[0].Color != d.Props[1].Color &&
                                   (d.Props[0].Transparency < 100 || d.Props[1].Transparency < 100);
    const bool coloursDiffer = backgroundDiffers || !(d.Props[0].FontColor == d.Props[1].FontColor);
    // A border with two or more frames already differs between states, as the frame check above
    // requires.
    const bool borderDiffers = border && Skin().ma[size_t(d.BorderIndex)].ImageCount >= 2;
    EXPECT_TRUE(coloursDiffer || borderDiffers) << "normal and hot look the same";
    // Three or more states need at least three border frames, since Props gives hot and pressed
    // the same colours.
    if (d.States >= 3) {
      // Hot and pressed share the section's hot colours: the border frames tell them apart.
      ASSERT_TRUE(border);
      EXPECT_GE(Skin().ma[size_t(d.BorderIndex)].ImageCount, 3);
    }
  }
}

TEST(BuiltinSkin, ArchiveHoldsTheSkinFilesAndStaysSmall) {
  const TacBuiltinSkin* skin = FindBuiltinSkin(kBuiltinSkinName);
  ASSERT_NE(skin, nullptr);
  // The packed archive may not exceed 110 KiB.
  EXPECT_LE(skin->Data.size(), size_t(110 * 1024));
  const std::unique_ptr<TacSkinConvertor> archive = ReadSkinArchive(skin->Data);
  ASSERT_TRUE(archive && archive->Options);
  std::set<std::string> names;
  // A set ignores file order within the archive.
  for (const TacImageItem& item : archive->Files) names.insert(StringToUtf8(item.FileName));
  EXPECT_EQ(names,
            (std::set<std::string>{"ButtonHuge.bmp", "Master.bmp", "Exbor.png", "GlowBtn.png",
                                   "GlowClose.png", "GlowH.png", "GlowMax.png", "GlowMin.png",
                                   "GlowNorm.png", "GlowWhite.png", "GlowSClose.png", "GlowSMax.png",
                                   "GlowSMin.png", "GlowSNorm.png"}));

  TsStoredSkins stored;
  AddBuiltinSkins(stored);
  // The built-in skin is registered first among the stored skins.
  ASSERT_EQ(stored.IndexOf(kBuiltinSkinName), 0);
  EXPECT_TRUE(std::ranges::equal(stored.Items(0).PackedData, skin->Data));
  // Lookup needs the full name, suffix included.
  EXPECT_EQ(FindBuiltinSkin(u"VarnelWhite"), nullptr);
}

// --- Pictures at the size the window frame uses them ---------------------------------------

bool SameColour(win::Bgra a, win::Bgra b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// A hot title button's glow is shown in a window the button's size plus the glow margin on
// every side. There the nine-slice picture must come out exactly as drawn: the halo once, not
// squeezed over itself. Every button the frame can show has one, dialogs' small buttons too.
TEST(BuiltinSkin, TitleButtonGlowsFitTheirGlowWindowsUnstretched) {
  // The close button's margin is used for every button, and GlobalValues expects all the glow
  // margins to be 20.
  const int margin = Skin().SkinData.BICloseGlowMargin;
  ASSERT_EQ(margin, 20);
  for (const char16_t* name : {u"BICONCLOSE", u"BICONMAX", u"BICONNORM", u"BICONMIN", u"BICLOSEALONE",
                               u"SICONCLOSE", u"SICONMAX", u"SICONNORM", u"SICONMIN"}) {
    SCOPED_TRACE(StringToUtf8(name));
    const int button = Picture(u"GLOBALINFO", name);
    // Each button's glow is its own name with "GLOW0" appended.
    const int glow = Picture(u"GLOBALINFO", String(name) + u"GLOW0");
    ASSERT_GE(button, 0);
    ASSERT_GE(glow, 0);
    const TsMaskData& b = Skin().ma[size_t(button)];
    const TsMaskData& g = Skin().ma[size_t(glow)];
    ASSERT_TRUE(g.Bmp);
    // A 30 × 20 button frame with a margin of 20 needs a 70 × 60 glow.
    const int w = MaskFrameWidth(b) + 2 * margin, h = MaskFrameHeight(b) + 2 * margin;
    EXPECT_EQ(g.Bmp->Width(), w);
    EXPECT_EQ(g.Bmp->Height(), h);
    // The middle of the nine slices is the button itself.
    EXPECT_EQ(MaskFrameWidth(g) - g.WL - g.WR, MaskFrameWidth(b));
    EXPECT_EQ(MaskFrameHeight(g) - g.WT - g.WB, MaskFrameHeight(b));
    win::Bitmap painted(w, h);
    // Painted at exactly the glow picture's size, the nine slices should land one-to-one on the
    // source pixels.
    PaintBorderMask(&painted, win::RECT{0, 0, w, h}, false, 0, Skin(), glow, TCacheInfo{});
    int differ = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const win::Bgra p = painted.Pixel32(x, y), q = g.Bmp->Pixel32(x, y);
        // Only pixels visible in the source are compared, and only by colour.
        differ += q.a != 0 && !SameColour(p, q);
      }
    EXPECT_EQ(differ, 0);
  }
}

// Without extended borders the title band is the FORMTITLE border painted across the caption:
// its top edge must run along the whole width, not only in the corners.
TEST(BuiltinSkin, TheTitleBandsEdgesRunAlongAWindowsWholeWidth) {
  const int title = Section(u"FORMTITLE");
  ASSERT_GE(title, 0);
  const int border = Skin().gd[size_t(title)].BorderIndex;
  ASSERT_GE(border, 0);
  const TsMaskData& m = Skin().ma[size_t(border)];
  // An empty middle slice would leave nothing to stretch across the band.
  EXPECT_GT(MaskFrameWidth(m) - m.WL - m.WR, 0);
  const int w = 400, h = 27;
  for (int state : {0, 1}) {
    SCOPED_TRACE(state);
    win::Bitmap band(w, h);
    PaintSection(title, u"FORMTITLE", TCacheInfo{}, -1, -1, &Skin(), &band, win::POINT{},
                 win::RECT{0, 0, w, h}, state, true);
    // The top row in the middle is the edge drawn in the corner next to it, not the fill.
    const win::Bgra edge = band.Pixel32(m.WL, 0);
    // Sampled at the centre of the band, well inside the middle slice.
    const win::Bgra fill = band.Pixel32(w / 2, h / 2);
    EXPECT_FALSE(SameColour(edge, fill));
    // Every top-row pixel between the corner slices must carry the edge colour found next to the
    // left corner.
    for (int x = m.WL; x < w - m.WR; ++x) EXPECT_TRUE(SameColour(band.Pixel32(x, 0), edge)) << x;
  }
}

// BIKEEPHUE 2: the close button keeps its colours under a hue change, the lone close button
// (a window with neither minimise nor maximise) as well; the maximise button does not.
TEST(BuiltinSkin, AHueChangeKeepsBothCloseButtonsColours) {
  // The expectations below hold only for BIKEEPHUE 2.
  ASSERT_EQ(Skin().SkinData.BIKeepHUE, 2);
  const TacBuiltinSkin* builtin = FindBuiltinSkin(kBuiltinSkinName);
  // A separate copy, so the shared Skin() stays unshifted for the other tests.
  TacSkinContent shifted = LoadSkinArchive(builtin->Data);
  ApplyHueOffset(shifted, 120);
  auto frame = [](const TacSkinContent& c, StringView name) {
    const TsMaskData& m = c.ma[size_t(c.GetMaskIndex(u"GLOBALINFO", name))];
    const win::Bitmap& src = m.Bmp ? *m.Bmp : *c.MasterBitmap;
    std::vector<uint32_t> pixels;
    for (int y = m.R.top; y < m.R.bottom; ++y)
      for (int x = m.R.left; x < m.R.right; ++x) {
        const win::Bgra p = src.Pixel32(x, y);
        // Packs only red, green and blue, so differences in alpha do not count.
        pixels.push_back(uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b);
      }
    return pixels;
  };
  EXPECT_EQ(frame(shifted, u"BICONCLOSE"), frame(Skin(), u"BICONCLOSE"));
  EXPECT_EQ(frame(shifted, u"BICLOSEALONE"), frame(Skin(), u"BICLOSEALONE"));
  EXPECT_EQ(frame(shifted, u"SICONCLOSE"), frame(Skin(), u"SICONCLOSE"));
  // The maximise button must change, which shows the hue shift actually took effect.
  EXPECT_NE(frame(shifted, u"BICONMAX"), frame(Skin(), u"BICONMAX"));
}

}  // namespace
