#pragma once
// The font dialog: the installed families (a typed name selects the nearest), the four styles,
// sizes from a list or typed, strike-out, underline and one of the 16 basic colours, the
// script (character set), and a sample drawn with the font as it stands.

#include "platform/controls/Dialogs.h"
#include "platform/graphics/Fonts.h"

namespace win {

enum : DWORD {
  CF_SCREENFONTS = 0x00000001,
  CF_INITTOLOGFONTSTRUCT = 0x00000040,  // start from *lpLogFont (else a plain default font)
  CF_EFFECTS = 0x00000100,              // strike-out, underline and colour
  CF_LIMITSIZE = 0x00002000,            // sizes only from nSizeMin to nSizeMax
  CF_FIXEDPITCHONLY = 0x00004000,
  CF_FORCEFONTEXIST = 0x00010000,       // a typed family must be installed
  CF_NOFACESEL = 0x00080000,            // the family box starts empty (a mixed selection)
  CF_NOSTYLESEL = 0x00100000,
  CF_NOSIZESEL = 0x00200000,
  CF_NOSCRIPTSEL = 0x00800000,          // no script box
};

struct CHOOSEFONTW {
  HWND hwndOwner = nullptr;
  LOGFONTW* lpLogFont = nullptr;  // in (with CF_INITTOLOGFONTSTRUCT) and out
  int iPointSize = 0;             // out: the size in tenths of a point
  DWORD Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
  COLORREF rgbColors = 0;         // in and out, with CF_EFFECTS
  int nSizeMin = 0;               // with CF_LIMITSIZE
  int nSizeMax = 0;
};

// The largest and smallest size anyone can choose, in points.
constexpr int kMinFontSize = 1;
constexpr int kMaxFontSize = 1638;

enum : int {
  kFontFaceId = 1152,
  kFontFaceListId = 1136,
  kFontStyleListId = 1137,
  kFontSizeId = 1154,
  kFontSizeListId = 1138,
  kFontStrikeOutId = 1040,
  kFontUnderlineId = 1041,
  kFontColorId = 1139,
  kFontSampleId = 1092,
  kFontScriptId = 1140,
};

// Shows the dialog modally; TRUE when the user chose a font with OK (*lpLogFont, iPointSize and
// rgbColors then hold it), FALSE for Cancel.
BOOL ChooseFontW(CHOOSEFONTW* cf);

// The 16 basic colours of the colour box, in order, and their names.
struct BasicColor {
  COLORREF color;
  const char16_t* name;
};
const std::vector<BasicColor>& BasicColors();

}  // namespace win
