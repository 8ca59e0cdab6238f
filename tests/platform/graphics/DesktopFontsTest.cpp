// Font resolution among a desktop's usual fonts (the "desktop" fontconfig configuration:
// DejaVu, Liberation, Noto Mono and the URW faces, each with monospace and proportional
// families): every substitute is of the kind of pitch the request asks for.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/graphics/Gdi.h"
#include "platform/graphics/Text.h"

using namespace win;

namespace {

struct Measured {
  bool fixedPitch = false;  // as the metrics report it
  bool equalAdvances = false;
};

Measured Measure(StringView face, BYTE pitchAndFamily) {
  LOGFONTW lf = MakeLogFont(face, -15);
  lf.lfPitchAndFamily = pitchAndFamily;
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SIZE narrow{}, wide{};
  GetTextExtentPoint32W(dc, u"iiii", 4, &narrow);
  GetTextExtentPoint32W(dc, u"MMMM", 4, &wide);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  // The flag's name has it backwards: set for variable pitch.
  return Measured{(tm.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0, narrow.cx == wide.cx};
}

class DesktopFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<String> families = InstalledFontFamilies();
    for (StringView f : {u"Liberation Mono", u"Liberation Sans", u"Nimbus Mono PS", u"Nimbus Sans",
                         u"Noto Mono", u"DejaVu Sans Mono"})
      if (std::find(families.begin(), families.end(), String(f)) == families.end())
        GTEST_SKIP() << "the desktop's fonts are not installed (scripts/setup installs them)";
  }
};

TEST_F(DesktopFonts, EverySubstituteIsOfTheKindAskedFor) {
  struct Case {
    const char16_t* face;
    BYTE pitchAndFamily;
    bool fixed;
  } cases[] = {
      {u"MS Sans Serif", FIXED_PITCH | FF_MODERN, true},
      {u"Tahoma", FIXED_PITCH, true},
      {u"", FIXED_PITCH, true},
      {u"", FF_MODERN, true},
      {u"Courier New", DEFAULT_PITCH, true},
      {u"Courier New", FIXED_PITCH, true},
      {u"Fixedsys", FIXED_PITCH, true},
      {u"MS Sans Serif", DEFAULT_PITCH, false},
      {u"Tahoma", VARIABLE_PITCH | FF_SWISS, false},
      {u"", VARIABLE_PITCH | FF_ROMAN, false},
      {u"", DEFAULT_PITCH, false},
      // An installed face is used as it is, whatever the pitch asked for.
      {u"Liberation Sans", FIXED_PITCH, false},
      {u"Liberation Mono", VARIABLE_PITCH, true},
  };
  for (const Case& c : cases) {
    const Measured m = Measure(c.face, c.pitchAndFamily);
    const std::string label = StringToUtf8(c.face) + " / pitch and family " + std::to_string(c.pitchAndFamily) +
                              " -> " + StringToUtf8(ResolveFontFamily(c.face, c.pitchAndFamily));
    EXPECT_EQ(m.fixedPitch, c.fixed) << label;
    EXPECT_EQ(m.equalAdvances, c.fixed) << label;
  }
}

}  // namespace
