#pragma once
// A small but complete skin directory for painting tests, the skin tools and the benchmarks:
// a 24-bit master bitmap drawn here and an options text whose sections use every kind of layer
// (gradients, a texture mixed with a gradient in one pass, transparency, a stretched border in
// three states, a masked border, a masked grip texture, a corner picture, outlined text).

#include <string>

#include "platform/base/Files.h"
#include "tests/skin/data/SkinFixtures.h"

namespace demoskin {

inline constexpr int kMasterWidth = 96;
inline constexpr int kMasterHeight = 16;

// The master bitmap's pixel at (x, y).
inline win::Bgra MasterPixel(int x, int y) {
  using skintest::Solid;
  const win::Bgra key = Solid(255, 0, 255);
  if (x < 36 && y < 12) {  // BUTTON border: three 12 x 12 frames, normal, hot, pressed
    const int f = x / 12, u = x % 12;
    const bool outer = u == 0 || u == 11 || y == 0 || y == 11;
    const bool inner = u == 1 || u == 10 || y == 1 || y == 10;
    if ((u == 0 || u == 11) && (y == 0 || y == 11)) return key;
    const win::Bgra line[] = {Solid(0x9A, 0x9A, 0x9A), Solid(0x3C, 0x8C, 0xE6), Solid(0x1E, 0x5A, 0xB4)};
    const win::Bgra light[] = {Solid(0xFF, 0xFF, 0xFF), Solid(0xF0, 0xF8, 0xFF), Solid(0xC8, 0xDC, 0xF0)};
    return outer ? line[f] : inner ? light[f] : key;
  }
  if (x >= 36 && x < 42 && y < 6) {  // EDIT and PANEL border: a one-pixel line
    const int u = x - 36;
    return (u == 0 || u == 5 || y == 0 || y == 5) ? Solid(0xAA, 0xAA, 0xAA) : key;
  }
  if (x >= 48 && x < 56 && y < 8) {  // FORM texture: a faint weave
    const uint8_t v = uint8_t(0xE4 + ((x + y) % 4 == 0 ? 8 : 0) + ((x - y) % 4 == 0 ? 4 : 0));
    return Solid(v, v, v);
  }
  if (x >= 56 && x < 59 && y < 6) {  // GRIPH: a dot over its mask
    const bool dot = x == 57 && y % 3 == 1;
    if (y < 3) return dot ? Solid(0x80, 0x80, 0x80) : key;
    return dot ? Solid(0, 0, 0) : Solid(255, 255, 255);
  }
  if (x >= 64 && x < 80 && y < 16) {  // SCROLLSLIDERH: two 8 x 8 frames over their masks
    const int u = (x - 64) % 8, v = y % 8;
    const bool corner = (u == 0 || u == 7) && (v == 0 || v == 7);
    const bool rim = u == 0 || u == 7 || v == 0 || v == 7;
    if (y < 8) return x < 72 ? Solid(0xC0, 0xC4, 0xCC) : Solid(0x50, 0x90, 0xE0);
    const uint8_t m = corner ? 255 : rim ? 96 : 0;
    return Solid(m, m, m);
  }
  if (x >= 80 && x < 86 && y < 6) {  // TOOLBAR top-left corner: an accent triangle
    return (x - 80) + y < 6 ? Solid(0x3C, 0x8C, 0xE6) : key;
  }
  return key;
}

inline std::string Options() {
  return "[GLOBALINFO]\n"
         "VERSION=1.0\nAUTHOR=Quillet tests\nMASTERBITMAP=MASTER.BMP\n"
         "COLOR=15461355\nHOTCOLOR=16119285\nFONTCOLOR=2171169\n"
         "[FORM]\nSTATES=1\nCOLOR=15790320\nIMAGEPERCENT=30\nGRADIENTPERCENT=70\n"
         "GRADIENTDATA=16316664;14737632;100;0;0\nPATTERN=~0048~0000~0056~0008~00\n"
         "FONTCOLOR=2171169\n"
         "[BUTTON]\nSTATES=3\nCOLOR=15790320\nGRADIENTPERCENT=100\n"
         "GRADIENTDATA=16777215;15263976;100;0;0\nFONTCOLOR=2171169\n"
         "HOTCOLOR=16773344\nHOTGRADIENTPERCENT=100\nHOTGRADIENTDATA=16775408;16443088;100;0;0\n"
         "HOTFONTCOLOR=0\n"
         "BORDERSMASK=^0000^0000^0036^0012^0002^0002^0002^0002^3^0^1^0\n"
         "[EDIT]\nSTATES=2\nCOLOR=16777215\nHOTCOLOR=16777215\nFONTCOLOR=2171169\n"
         "HOTFONTCOLOR=2171169\nBORDERSMASK=^0036^0000^0042^0006^0001^0001^0001^0001^1^0^0^0\n"
         "[PANEL]\nSTATES=1\nCOLOR=16777215\nTRANSPARENCY=50\nFONTCOLOR=2171169\n"
         "BORDERSMASK=^0036^0000^0042^0006^0001^0001^0001^0001^1^0^0^0\n"
         "[CHECKBOX]\nSTATES=3\nTRANSPARENCY=100\nFONTCOLOR=2171169\nHOTCOLOR=16773344\n"
         "HOTTRANSPARENCY=60\nHOTFONTCOLOR=2171169\n"
         "[GRIPH]\nSTATES=1\nCOLOR=15461355\nPATTERN=~0056~0000~0059~0006~10~1\n"
         "[SCROLLSLIDERH]\nSTATES=3\nCOLOR=15461355\nHOTCOLOR=16119285\n"
         "BORDERSMASK=^0064^0000^0080^0016^0003^0003^0003^0003^2^1^4^0\n"
         "[TOOLBAR]\nSTATES=1\nCOLOR=16250871\nGRADIENTPERCENT=100\n"
         "GRADIENTDATA=16250871;15132390;100;0;0\nIMGTOPLEFT=@0080@0000@0086@0006@1@0\n"
         "[WEBBUTTON]\nSTATES=2\nTRANSPARENCY=100\nHOTTRANSPARENCY=100\nFONTCOLOR=13395456\n"
         "TCBOTTOM=16777215\nHOTFONTCOLOR=16746496\n";
}

// Writes "Options.dat" and "MASTER.BMP" into directory (which must exist).
inline void WriteDemoSkin(StringView directory) {
  const std::string options = Options();
  WriteFileAtomic(PathJoin(directory, u"Options.dat"), Bytes(options.begin(), options.end()));
  WriteFileAtomic(PathJoin(directory, u"MASTER.BMP"),
                  skintest::MakeBmp(kMasterWidth, kMasterHeight, MasterPixel));
}

}  // namespace demoskin
