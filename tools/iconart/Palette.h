#pragma once
// The colours every picture of the program is drawn in. One small palette keeps the toolbar
// pictures a family: near-black ink for letters, white paper with a grey edge and grey lines of
// text, a blue for bullets, arrows and paint, and a few object colours (folder, disk, board).
// Light colours have a darker partner for their outline, so a picture reads on white, on the
// light grey bars and on the skin's soft-blue hot and pressed plates alike.

#include "tools/skinart/Look.h"

namespace iconart {

using skinart::Rgb;

struct Palette {
  Rgb ink{0x23272E};      // letters, the alignment lines
  Rgb inkSoft{0x6A717C};  // the letter being replaced
  Rgb paper{0xFFFFFF};
  Rgb paperLine{0x68707C};  // edge of a sheet of paper
  Rgb paperFold{0xD5DAE2};  // the folded-down corner
  Rgb text{0x9BA4B0};       // lines of text on a sheet

  Rgb accent{0x2F6FD0};  // bullets, arrows, paint
  Rgb accentDark{0x1B4A94};
  Rgb accentLight{0xA9C8F2};

  Rgb metal{0xBCC3CC};  // shutters, clips, blades, the printer
  Rgb metalLight{0xE3E7EC};
  Rgb metalDark{0x58616D};
  Rgb body{0x3B424C};  // binoculars
  Rgb bodyLight{0x59626E};

  Rgb folder{0xF3C24F};
  Rgb folderBack{0xDDA536};
  Rgb folderLine{0x96690F};

  Rgb disk{0x3767B5};
  Rgb diskLine{0x1D3D73};

  Rgb board{0xC08A4E};
  Rgb boardLine{0x7A5326};

  Rgb handle{0xD8453E};  // scissor grips
  Rgb lamp{0x37A84A};    // the printer's light

  // The program's pencil: a grey hexagonal body, a wooden point, a metal band, an eraser.
  Rgb pencilLight{0xC9CED5};
  Rgb pencilMid{0xA3AAB4};
  Rgb pencilDark{0x7C8490};
  Rgb pencilLine{0x434A54};
  Rgb wood{0xF0D3A6};
  Rgb woodShade{0xD9B37C};
  Rgb graphite{0x3A3F46};
  Rgb eraser{0xE39C97};
  Rgb eraserShade{0xC87570};
};

inline constexpr Palette kPalette{};

}  // namespace iconart
