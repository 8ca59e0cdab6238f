#pragma once
// The look of the built-in skin "VarnelWhite": every colour, radius and size the picture
// generator uses. Change the skin here; SkinArt.cpp only says where each value goes.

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
  int shadowAlphaActive = 70;
  int shadowAlphaIdle = 38;
  double shadowSpread = 6.5;  // Gaussian width in pixels
  int glowAlpha = 110;        // halo of hot controls
};

inline constexpr Look kLook{};

}  // namespace skinart
