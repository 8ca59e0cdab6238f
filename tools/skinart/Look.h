#pragma once
// The looks of our skins: the built-in "VarnelWhite" and the dark "VarnelDusk". Every colour,
// radius and size the picture generator uses; change a skin here, SkinArt.cpp only says where
// each value goes.

#include <cstdint>

namespace skinart {

// A colour as written in CSS order (0xRRGGBB); Value() gives the skin's 0x00BBGGRR number.
struct Rgb {
  uint32_t hex = 0;
  uint8_t R() const { return uint8_t(hex >> 16); }
  uint8_t G() const { return uint8_t(hex >> 8); }
  uint8_t B() const { return uint8_t(hex); }
  int32_t Value() const { return int32_t(R() | (G() << 8) | (B() << 16)); }
};

struct Look {
  // The skin's own words ([GLOBALINFO] AUTHOR and DESCRIPTION, shown where skins are chosen).
  const char* author = "The Quillet developers";
  const char* description = "Light surfaces, a soft blue accent and rounded corners";

  // Text.
  Rgb ink{0x212121};           // body text everywhere (also the skin's global FONTCOLOR)
  Rgb inkSoft{0x4A4F57};       // status bar and other secondary text
  Rgb inkTitleIdle{0x60656D};  // caption of an inactive window
  Rgb link{0x1F5CB8};          // web buttons
  Rgb linkHot{0x15448F};

  // Surfaces.
  Rgb paper{0xFFFFFF};       // documents, edits, menus, lists
  Rgb chrome{0xF3F4F6};      // window frame, title, menu line, tool bar, panels
  Rgb chromeIdle{0xF8F8F9};  // frame and title of an inactive window
  Rgb chromeDeep{0xE9ECF0};  // bars, headers, inactive tabs
  Rgb track{0xF0F1F3};       // scroll-bar tracks
  Rgb trackHot{0xE4E7EB};
  Rgb mdi{0xDADDE2};
  Rgb globalColor{0xEBEBEB};     // [GLOBALINFO] COLOR
  Rgb globalHotColor{0xF5F5F5};  // [GLOBALINFO] HOTCOLOR
  Rgb globalBorder{0xEDEDED};    // [GLOBALINFO] BORDERCOLOR
  Rgb button{0xFFFFFF};          // the face of push buttons and spin buttons
  Rgb iconLine{0xF5F6F8};        // the glyph column of popup menus
  Rgb colHeader{0xF6F7F9};       // list column headers
  Rgb sliderChannel{0xD3D8DF};   // the groove of track bars

  // Lines.
  Rgb line{0xD2D6DC};        // separators, group frames, panel edges
  Rgb lineStrong{0xB8BEC7};  // control outlines (buttons, edits, check boxes)
  Rgb frameLine{0xB3B9C2};   // outline of an active window
  Rgb frameLineIdle{0xD0D4D9};

  // The accent: hot, pressed, focus and selection.
  Rgb accent{0x3B7DDD};  // focus outlines, checked boxes, progress
  Rgb accentHot{0x3270CC};
  Rgb accentPressed{0x2A60B0};
  Rgb accentText{0x1D4F99};  // glyphs drawn in the accent over light fills
  Rgb hotFill{0xE7F0FC};     // hot buttons, menu items, tool buttons
  Rgb hotLine{0x9DC0EE};
  Rgb pressedFill{0xD2E3F8};
  Rgb pressedLine{0x6F9FE3};
  Rgb selection{0xCCE0F8};  // focused selection
  Rgb selectionIdle{0xDDE3EB};
  Rgb extraLine{0xDCE8F8};

  // Neutral title-button plates and the close button's own red.
  Rgb captionHot{0xE3E9F2};
  Rgb captionPressed{0xCFDBEC};
  Rgb closeHot{0xD9434A};
  Rgb closePressed{0xB8333A};
  Rgb closeGlyphHot{0xFFFFFF};
  Rgb glyph{0x3C4148};  // title-button and arrow glyphs
  Rgb glyphSoft{0x80868F};

  // Scroll thumbs.
  Rgb thumb{0xC3C8CF};
  Rgb thumbHot{0xA6ADB7};
  Rgb thumbPressed{0x7EA3DA};

  // Shapes.
  double radiusWindow = 8;    // outer corners of a window
  double radiusControl = 4;   // buttons, menus, hints, tabs
  double radiusField = 3;     // edits, combo boxes, check boxes
  double radiusPlate = 5;     // title-button plates
  double strokeGlyph = 1.25;  // title-button and arrow glyph strokes

  // Shadows (alpha at the very edge of the shape, and how far they reach).
  Rgb shadow{0x1B2430};       // the window shadow of the extended frame
  int shadow1Color = 6705944;  // [GLOBALINFO] SHADOW1COLOR (a skin value, 0x00BBGGRR)
  int shadowAlphaActive = 70;
  int shadowAlphaIdle = 38;
  double shadowSpread = 6.5;  // Gaussian width in pixels
  int glowAlpha = 110;        // halo of hot controls
};

inline constexpr Look kLook{};

// The same shapes at night: dark grey surfaces, light text and a brighter blue accent, every text
// colour at least 4.5 : 1 on what it stands on.
constexpr Look MakeDuskLook() {
  Look l;
  l.description = "Dark grey surfaces, light text and a bright blue accent";
  l.ink = {0xE6E8EB};
  l.inkSoft = {0xB4B9C1};
  l.inkTitleIdle = {0x9EA4AD};
  l.link = {0x7FB0FF};
  l.linkHot = {0xA8C8FF};
  l.paper = {0x1E2024};
  l.chrome = {0x2B2E33};
  l.chromeIdle = {0x26292D};
  l.chromeDeep = {0x33373D};
  l.track = {0x2A2D31};
  l.trackHot = {0x373B41};
  l.mdi = {0x18191C};
  l.globalColor = {0x2B2E33};
  l.globalHotColor = {0x33373D};
  l.globalBorder = {0x2B2E33};
  l.button = {0x3A3F46};
  l.iconLine = {0x26292D};
  l.colHeader = {0x303338};
  l.sliderChannel = {0x4A4F57};
  l.line = {0x454A52};
  l.lineStrong = {0x5E646E};
  l.frameLine = {0x50565F};
  l.frameLineIdle = {0x3E434A};
  l.accent = {0x4C8DF0};
  l.accentHot = {0x5A98F5};
  l.accentPressed = {0x3C78D6};
  l.accentText = {0x9CC2FF};
  l.hotFill = {0x2F4A70};
  l.hotLine = {0x4A6FA5};
  l.pressedFill = {0x264063};
  l.pressedLine = {0x5A8AD0};
  l.selection = {0x2F5A8F};
  l.selectionIdle = {0x3A4250};
  l.extraLine = {0x2A3A52};
  l.captionHot = {0x3A3F47};
  l.captionPressed = {0x474D57};
  l.closeHot = {0xD9434A};
  l.closePressed = {0xB8333A};
  l.closeGlyphHot = {0xFFFFFF};
  l.glyph = {0xD0D4DA};
  l.glyphSoft = {0x8E949D};
  l.thumb = {0x4A4F57};
  l.thumbHot = {0x5E646D};
  l.thumbPressed = {0x2F5A8F};
  l.shadow = {0x000000};
  l.shadow1Color = 0;
  l.shadowAlphaActive = 110;
  l.shadowAlphaIdle = 70;
  return l;
}
inline constexpr Look kDuskLook = MakeDuskLook();

}  // namespace skinart
