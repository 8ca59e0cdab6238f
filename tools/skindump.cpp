// skindump FILE.asz|DIR|internal: loads a skin as the engine does and prints what the engine
// sees: sections with their parents and states, pictures with their geometry (and how many lie
// outside the master bitmap), patterns and the indexes of the well-known sections and pictures.
// "internal" is the program's own built-in skin.

#include <cstdio>
#include <string>

#include "platform/base/Errors.h"
#include "skin/data/acSkinContent.h"
#include "resources/BuiltinSkins.h"
#include "skin/data/acSkinPack.h"

namespace {

// Converts an engine String to UTF-8 for printf; the temporary lives until the end of the full
// expression, so calling c_str() on it inside a printf argument list stays valid.
std::string U(StringView s) { return StringToUtf8(s); }

// Gives the label for a picture's kind; any value not among the five listed cases falls through to
// "?".
const char* KindName(TacImgType t) {
  switch (t) {
    case itisaBorder: return "border";
    case itisaTexture: return "texture";
    case itisaGlyph: return "glyph";
    case itisaGlow: return "glow";
    case itisaPngGlyph: return "png-glyph";
  }
  return "?";
}

// Prints one state of a section on one line: the outline's four values, the gradient percent with
// its gradient data in quotes, and the glow as color/size.
void PrintState(const char* name, const TsGenState& s) {
  std::printf("      %s: color=%d font=%d outline=%d,%d,%d,%d transparency=%d gradient=%d%% \"%s\" "
              "image=%d%% glow=%d/%d\n",
              name, s.Color, s.FontColor.Color, s.FontColor.Left, s.FontColor.Top,
              s.FontColor.Right, s.FontColor.Bottom, s.Transparency, s.GradientPercent,
              U(s.GradientData).c_str(), s.ImagePercent, s.GlowColor, s.GlowSize);
}

// Prints the skin-wide settings; a null master bitmap and an empty one both print "none".
void PrintGlobal(const TsSkinData& d, const win::Bitmap* master) {
  std::printf("Global:\n");
  std::printf("  version=%g author=\"%s\" description=\"%s\"\n", d.Version, U(d.Author).c_str(),
              U(d.Description).c_str());
  std::printf("  shadow color=%d offset=%d blur=%d transparency=%d border color=%d\n",
              d.Shadow1Color, d.Shadow1Offset, d.Shadow1Blur, d.Shadow1Transparency, d.BorderColor);
  std::printf("  extended borders: width=%d title=%d max=%d content=%d shadow=%d center=%d mode=%d\n",
              d.ExBorderWidth, d.ExTitleHeight, d.ExMaxHeight, d.ExContentOffs, d.ExShadowOffs,
              d.ExCenterOffs, d.ExDrawMode);
  std::printf("  title buttons: spacing=%d valign=%d right=%d left=%d top=%d keep-hue=%d\n",
              d.BISpacing, d.BIVAlign, d.BIRightMargin, d.BILeftMargin, d.BITopMargin, d.BIKeepHUE);
  std::printf("  button glows: close=%d/%d max=%d/%d min=%d/%d\n", d.BICloseGlow,
              d.BICloseGlowMargin, d.BIMaxGlow, d.BIMaxGlowMargin, d.BIMinGlow, d.BIMinGlowMargin);
  // The null test comes first so Empty() is never called through a null pointer.
  if (master && !master->Empty()) {
    std::printf("  master bitmap: %d x %d\n", master->Width(), master->Height());
  } else {
    std::printf("  master bitmap: none\n");
  }
}

// Each section prints with its position in gd as its number, which is also the number the painting
// calls in skinshot take for a section.
void PrintSections(const TacSkinContent& c) {
  std::printf("Sections (%zu):\n", c.gd.size());
  for (size_t i = 0; i < c.gd.size(); ++i) {
    const TsGeneralData& d = c.gd[i];
    std::printf("  %3zu [%s]", i, U(d.ClassName).c_str());
    // The parent is printed only when the section names one.
    if (!d.ParentClass.empty()) std::printf(" parent=%s", U(d.ParentClass).c_str());
    std::printf(" states=%d border=%d corners=%d,%d,%d,%d glow=%d margin=%d fading=%s/%d%s%s\n",
                d.States, d.BorderIndex, d.ImgTL, d.ImgTR, d.ImgBL, d.ImgBR, d.GlowCount,
                d.GlowMargin, d.FadingEnabled ? "on" : "off", d.FadingIterations,
                d.ShowFocus ? " focus" : "", d.GiveOwnFont ? " own-font" : "");
    // Only the first two entries of Props are printed, whatever States holds.
    PrintState("normal", d.Props[0]);
    PrintState("hot   ", d.Props[1]);
  }
}

// Takes a non-const skin because the MaskWidth calls may change the picture they measure, as the
// comment below notes.
void PrintPictures(TacSkinContent& c) {
  int outside = 0;
  const win::Bitmap* master = c.MasterBitmap.get();
  std::printf("Pictures (%zu):\n", c.ma.size());
  for (size_t i = 0; i < c.ma.size(); ++i) {
    const int index = int(i);
    // The widths as painting will see them (this may turn an ImageCount of 0 into 1).
    const int l = c.MaskWidthLeft(index), t = c.MaskWidthTop(index),
              r = c.MaskWidthRight(index), b = c.MaskWidthBottom(index);
    // The picture is read after the width calls, so frames shows any ImageCount those calls
    // changed.
    const TsMaskData& m = c.ma[i];
    std::printf("  %3zu %s/%s %s rect=(%d,%d,%d,%d) frames=%d masktype=%d frame=%dx%d "
                "borders=%d,%d,%d,%d (given %d,%d,%d,%d width %d) drawmode=%d",
                i, U(m.ClassName).c_str(), U(m.PropertyName).c_str(), KindName(m.ImgType),
                m.R.left, m.R.top, m.R.right, m.R.bottom, m.ImageCount, m.MaskType,
                MaskFrameWidth(m), MaskFrameHeight(m), l, t, r, b, m.WL, m.WT, m.WR, m.WB,
                m.BorderWidth, m.DrawMode);
    // A picture with its own bitmap is never counted as outside. Otherwise it is outside when
    // there is no master, when its rect reaches past the master's edges, or when the rect is
    // inverted. For example, with a 100x50 master, the rect (90,0,110,20) is outside because 110 >
    // 100. An empty rect such as (5,5,5,5) still counts as inside.
    if (m.Bmp) {
      std::printf(" own bitmap %dx%d\n", m.Bmp->Width(), m.Bmp->Height());
    } else if (!master || m.R.left < 0 || m.R.top < 0 || m.R.right > master->Width() ||
               m.R.bottom > master->Height() || m.R.right < m.R.left || m.R.bottom < m.R.top) {
      std::printf(" in master, OUTSIDE the master bitmap\n");
      ++outside;
    } else {
      std::printf(" in master\n");
    }
  }
  // Only pictures that use the master are counted in this total.
  std::printf("Pictures outside the master bitmap: %d\n", outside);
  std::printf("Patterns (%zu):\n", c.pa.size());
  for (size_t i = 0; i < c.pa.size(); ++i) {
    const TsPatternData& p = c.pa[i];
    // Patterns are listed as JPEG images with the width, height and byte count of their stored
    // data.
    std::printf("  %3zu %s/%s jpeg %dx%d (%zu bytes)\n", i, U(p.ClassName).c_str(),
                U(p.PropertyName).c_str(), p.Img->Width, p.Img->Height, p.Img->Data.size());
  }
}

void PrintConstData(const TConstantSkinData& d) {
  std::printf("ConstData:\n");
// Prints each field under its name exactly as spelled in the code, left-aligned in 24 columns,
// with the value converted to int.
#define F(name) std::printf("  %-24s %d\n", #name, int(d.name));
  F(IndexGLobalInfo) F(ExBorder)
  F(IndexTabTop) F(IndexTabBottom) F(IndexTabLeft) F(IndexTabRight)
  F(MaskTabTop) F(MaskTabBottom) F(MaskTabLeft) F(MaskTabRight)
  F(IndexScrollTop) F(IndexScrollBottom) F(IndexScrollLeft) F(IndexScrollRight)
  F(MaskScrollTop) F(MaskScrollBottom) F(MaskScrollLeft) F(MaskScrollRight)
  F(IndexBGScrollTop) F(IndexBGScrollBottom) F(IndexBGScrollLeft) F(IndexBGScrollRight)
  F(IndexBGHotScrollTop) F(IndexBGHotScrollBottom) F(IndexBGHotScrollLeft) F(IndexBGHotScrollRight)
  F(MaskArrowTop) F(MaskArrowBottom) F(MaskArrowLeft) F(MaskArrowRight)
  F(IndexSliderVert) F(IndexSliderHorz) F(MaskSliderVert) F(MaskSliderHorz)
  F(MaskSliderGlyphVert) F(MaskSliderGlyphHorz)
  F(ScrollSliderBGHorz) F(ScrollSliderBGHotHorz) F(ScrollSliderBGVert) F(ScrollSliderBGHotVert)
  F(IndexScrollBar1H) F(IndexScrollBar1V) F(IndexScrollBar2H) F(IndexScrollBar2V)
  F(MaskScrollBar1H) F(MaskScrollBar1V) F(MaskScrollBar2H) F(MaskScrollBar2V)
  F(BGScrollBar1H) F(BGScrollBar1V) F(BGScrollBar2H) F(BGScrollBar2V)
  F(BGHotScrollBar1H) F(BGHotScrollBar1V) F(BGHotScrollBar2H) F(BGHotScrollBar2V)
  F(CheckBoxChecked) F(CheckBoxUnChecked) F(CheckBoxGrayed)
  F(RadioButtonChecked) F(RadioButtonUnChecked) F(RadioButtonGrayed)
  F(SmallCheckBoxChecked) F(SmallCheckBoxUnChecked) F(SmallCheckBoxGrayed)
  F(ComboBtnIndex) F(ComboBtnBorder) F(ComboBtnBG) F(ComboBtnBGHot) F(ComboGlyph)
#undef F
}

}  // namespace

// Takes exactly one argument. It exits with 2 on bad usage, 1 on any load or print error, and 0
// otherwise.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: skindump FILE.asz|DIR|internal\n");
    return 2;
  }
  const String path = Utf8ToString(argv[1]);
  try {
    TacSkinContent content;
    const char* kind = "unpacked";
    // The word "internal" is matched exactly, so a file or directory of that name in the current
    // directory can only be reached with a path such as ./internal.
    if (path == u"internal") {
      const TacBuiltinSkin* builtin = FindBuiltinSkin(kBuiltinSkinName);
      if (!builtin) {
        std::fprintf(stderr, "skindump: the program has no built-in skin\n");
        return 1;
      }
      content = LoadSkinArchive(builtin->Data);
      kind = "built-in";
    } else if (FileExists(path)) {
      content = LoadSkinArchive(ReadWholeFile(path));
      kind = "packed";
    } else {
      content = LoadSkinDirectory(path);
    }
    // The heading repeats the argument as typed, not the converted path.
    std::printf("Skin: %s (%s)\n", argv[1], kind);
    PrintGlobal(content.SkinData, content.MasterBitmap.get());
    PrintSections(content);
    PrintPictures(content);
    PrintConstData(content.ConstData);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "skindump: %s\n", e.what());
    return 1;
  }
  return 0;
}
