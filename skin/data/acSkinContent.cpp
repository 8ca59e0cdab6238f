/*
 * Holds a loaded skin's tables: the section records in gd, mask pictures in ma and patterns in pa.
 * Lookups scan these by name, and most fall back along a section's ParentClass chain when the
 * section itself has no entry. The colour getters read the global-info, EDIT, SELECTION and
 * MENUITEM records and return fixed colours when those are missing. Loading goes through
 * LoadSkinDirectory or LoadSkinArchive to one options document. LoadSkinContent then fills masks,
 * patterns and general data, and calls InitConstantIndexes last, because it caches indices found
 * by searching the filled tables into ConstData.
 */
#include "skin/data/acSkinContent.h"

#include <cerrno>
#include <cstdint>

#include "platform/base/Errors.h"
#include "platform/framework/IniFiles.h"
#include "skin/data/acSkinImages.h"
#include "skin/data/acSkinOptions.h"
#include "skin/data/acSkinPack.h"
#include "skin/data/acSkinPaths.h"

int TacSkinContent::GetSkinIndex(StringView SkinSection) const {
  for (size_t i = 0; i < gd.size(); ++i) {
    // Names must match exactly; with duplicate section names, the first record wins.
    if (gd[i].ClassName == SkinSection) return static_cast<int>(i);
  }
  return -1;
}

bool TacSkinContent::IsValidSkinIndex(int SkinIndex) const {
  return SkinIndex >= 0 && size_t(SkinIndex) < gd.size();
}

void TacSkinContent::GetSkinSections(std::vector<String>& List) const {
  List.clear();
  // An inactive skin reports no sections even when gd holds records.
  if (!SkinData.Active) return;
  for (const TsGeneralData& d : gd) List.push_back(d.ClassName);
}

// --- Colours ---

TColor TacSkinContent::GetGlobalColor() const {
  const int g = ConstData.IndexGLobalInfo;
  // Falls back to the converted clBtnFace when the skin has no global-info section.
  return IsValidSkinIndex(g) ? ConvertSkinColor(gd[size_t(g)].Color) : ConvertSkinColor(clBtnFace);
}

TColor TacSkinContent::GetGlobalFontColor() const {
  const int g = ConstData.IndexGLobalInfo;
  return IsValidSkinIndex(g) ? ConvertSkinColor(gd[size_t(g)].FontColor.Color) : clFuchsia;
}

TColor TacSkinContent::GetActiveEditColor() const {
  const int g = ConstData.IndexGLobalInfo;
  return IsValidSkinIndex(g) ? ConvertSkinColor(gd[size_t(g)].HotColor) : ConvertSkinColor(clWindow);
}

TColor TacSkinContent::GetActiveEditFontColor() const {
  const int e = GetSkinIndex(u"EDIT");
  // Takes the font colour of the EDIT section's first state.
  return IsValidSkinIndex(e) ? ConvertSkinColor(gd[size_t(e)].Props[0].FontColor.Color) : clWindowText;
}

TColor TacSkinContent::GetHighLightColor(bool Focused) const {
  const int s = GetSkinIndex(u"SELECTION");
  if (IsValidSkinIndex(s)) {
    const TsGeneralData& d = gd[size_t(s)];
    // The focused colour is used only when the section has more than one state; clNone and
    // clFuchsia count as unset and fall through to MENUITEM.
    const TColor c = d.Props[Focused && d.States > 1 ? 1 : 0].Color;
    if (c != clNone && c != clFuchsia) return ConvertSkinColor(c);
  }
  const int m = GetSkinIndex(u"MENUITEM");
  if (IsValidSkinIndex(m)) {
    const TColor c = gd[size_t(m)].HotColor;
    // A MENUITEM hot colour that is white is rejected too, leaving clHighlight.
    if (c != clFuchsia && c != clWhite && c != clNone) return ConvertSkinColor(c);
  }
  return clHighlight;
}

TColor TacSkinContent::GetHighLightFontColor(bool Focused) const {
  const int s = GetSkinIndex(u"SELECTION");
  if (IsValidSkinIndex(s)) {
    const TsGeneralData& d = gd[size_t(s)];
    const TColor c = d.Props[Focused && d.States > 1 ? 1 : 0].FontColor.Color;
    if (c != clNone && c != clFuchsia) return c;
  }
  const int m = GetSkinIndex(u"MENUITEM");
  if (IsValidSkinIndex(m)) {
    const TColor c = gd[size_t(m)].HotFontColor.Color;
    if (c != clNone && c != clFuchsia) return ConvertSkinColor(c);
  }
  return clHighlightText;
}

template <class Match>
int TacSkinContent::SearchWithParents(int SkinIndex, StringView SkinSection, Match match) const {
  // Tries the given section first, then its parent, then the parent's parent, until match finds
  // something. The walk stops at an empty or self-naming parent, or at a parent with no record.
  if (SkinIndex < 0 || SkinSection.empty()) return -1;
  String section(SkinSection);
  int index = SkinIndex;
  // Each step climbs to another record, so gd.size() steps cover every chain without a loop.
  for (size_t step = 0; step <= gd.size(); ++step) {
    const int found = match(section);
    if (found >= 0) return found;
    // An index past the table still lets the named section be tried once before giving up.
    if (!IsValidSkinIndex(index)) return -1;
    const String& parent = gd[size_t(index)].ParentClass;
    if (parent.empty() || parent == section) return -1;
    index = GetSkinIndex(parent);
    if (index < 0) return -1;
    section = parent;
  }
  return -1;
}

int TacSkinContent::GetMaskIndex(int SkinIndex, StringView SkinSection,
                                 StringView PropertyName) const {
  return SearchWithParents(SkinIndex, SkinSection, [&](const String& section) {
    return GetMaskIndex(section, PropertyName);
  });
}

int TacSkinContent::GetMaskIndex(StringView SkinSection, StringView PropertyName) const {
  if (SkinSection.empty()) return -1;
  // Matches exact section and property names without parents; the first entry wins.
  for (size_t i = 0; i < ma.size(); ++i) {
    if (ma[i].ClassName == SkinSection && ma[i].PropertyName == PropertyName) return int(i);
  }
  return -1;
}

int TacSkinContent::GetTextureIndex(int SkinIndex, StringView SkinSection,
                                    StringView PropName) const {
  if (ma.empty()) return -1;
  return SearchWithParents(SkinIndex, SkinSection, [&](const String& section) {
    for (size_t i = 0; i < ma.size(); ++i) {
      // Only texture pictures count, so a non-texture mask with the same names is passed over.
      if (ma[i].ImgType == itisaTexture && ma[i].ClassName == section &&
          ma[i].PropertyName == PropName) {
        return int(i);
      }
    }
    return -1;
  });
}

int TacSkinContent::GetPatternIndex(int SkinIndex, StringView SkinSection,
                                    StringView PropName) const {
  if (pa.empty()) return -1;
  return SearchWithParents(SkinIndex, SkinSection, [&](const String& section) {
    for (size_t i = 0; i < pa.size(); ++i) {
      if (pa[i].ClassName == section && pa[i].PropertyName == PropName) return int(i);
    }
    return -1;
  });
}

// The width comes from WL, then BorderWidth, then one frame's width. An ImageCount of 0 is stored
// back as 1 before the frame is measured.
int TacSkinContent::MaskWidthLeft(int MaskIndex) {
  if (!IsValidImgIndex(MaskIndex)) return 0;
  TsMaskData& m = ma[size_t(MaskIndex)];
  if (m.WL > 0) return m.WL;
  if (m.BorderWidth > 0) return m.BorderWidth;
  if (m.ImageCount == 0) m.ImageCount = 1;
  return MaskFrameWidth(m);
}

int TacSkinContent::MaskWidthTop(int MaskIndex) const {
  if (!IsValidImgIndex(MaskIndex)) return 0;
  const TsMaskData& m = ma[size_t(MaskIndex)];
  // With WT 0 and BorderWidth 3, the result is 3; with both 0, it is the frame height.
  return m.WT > 0 ? m.WT : m.BorderWidth > 0 ? m.BorderWidth : MaskFrameHeight(m);
}

int TacSkinContent::MaskWidthRight(int MaskIndex) const {
  if (!IsValidImgIndex(MaskIndex)) return 0;
  const TsMaskData& m = ma[size_t(MaskIndex)];
  return m.WR > 0 ? m.WR : m.BorderWidth > 0 ? m.BorderWidth : MaskFrameWidth(m);
}

int TacSkinContent::MaskWidthBottom(int MaskIndex) const {
  if (!IsValidImgIndex(MaskIndex)) return 0;
  const TsMaskData& m = ma[size_t(MaskIndex)];
  return m.WB > 0 ? m.WB : m.BorderWidth > 0 ? m.BorderWidth : MaskFrameHeight(m);
}

void TacSkinContent::InitMaskIndexes() {
  for (size_t i = 0; i < gd.size(); ++i) {
    // The global-info record is skipped; every other section caches its border and corner
    // pictures, inherited through its parents.
    if (int(i) == ConstData.IndexGLobalInfo) continue;
    TsGeneralData& d = gd[i];
    const int index = int(i);
    d.BorderIndex = GetMaskIndex(index, d.ClassName, u"BORDERSMASK");
    d.ImgTL = GetMaskIndex(index, d.ClassName, u"IMGTOPLEFT");
    d.ImgTR = GetMaskIndex(index, d.ClassName, u"IMGTOPRIGHT");
    d.ImgBL = GetMaskIndex(index, d.ClassName, u"IMGBTMLEFT");
    d.ImgBR = GetMaskIndex(index, d.ClassName, u"IMGBTMRIGHT");
  }
}

namespace {

// The 16-bit fields cannot hold every index; one that does not fit counts as absent rather than
// wrapping round to some other picture.
int16_t Index16(int index) { return index > INT16_MAX ? int16_t(-1) : int16_t(index); }

}  // namespace

void TacSkinContent::InitConstantIndexes() {
  TConstantSkinData& c = ConstData;
  auto section = [this](StringView s) { return Index16(GetSkinIndex(s)); };
  auto mask = [this](StringView s, StringView k) {
    // The mask lookup first finds the section's own record, so it too searches through the
    // parents.
    return Index16(GetMaskIndex(GetSkinIndex(s), s, k));
  };
  c.IndexGLobalInfo = section(u"GLOBALINFO");
  c.ExBorder = mask(u"GLOBALINFO", u"EXBORDER");

  c.IndexTabTop = section(u"TABTOP");
  c.IndexTabBottom = section(u"TABBOTTOM");
  c.IndexTabLeft = section(u"TABLEFT");
  c.IndexTabRight = section(u"TABRIGHT");
  c.MaskTabTop = mask(u"TABTOP", u"BORDERSMASK");
  c.MaskTabBottom = mask(u"TABBOTTOM", u"BORDERSMASK");
  c.MaskTabLeft = mask(u"TABLEFT", u"BORDERSMASK");
  c.MaskTabRight = mask(u"TABRIGHT", u"BORDERSMASK");

  // References into ConstData let one loop fill all four scroll buttons' fields.
  struct TScrollButton {
    const char16_t* Name;
    int16_t &Index, &Mask, &BG, &BGHot, &Arrow;
  } buttons[] = {
      {u"SCROLLBTNTOP", c.IndexScrollTop, c.MaskScrollTop, c.IndexBGScrollTop,
       c.IndexBGHotScrollTop, c.MaskArrowTop},
      {u"SCROLLBTNBOTTOM", c.IndexScrollBottom, c.MaskScrollBottom, c.IndexBGScrollBottom,
       c.IndexBGHotScrollBottom, c.MaskArrowBottom},
      {u"SCROLLBTNLEFT", c.IndexScrollLeft, c.MaskScrollLeft, c.IndexBGScrollLeft,
       c.IndexBGHotScrollLeft, c.MaskArrowLeft},
      {u"SCROLLBTNRIGHT", c.IndexScrollRight, c.MaskScrollRight, c.IndexBGScrollRight,
       c.IndexBGHotScrollRight, c.MaskArrowRight},
  };
  for (TScrollButton& b : buttons) {
    b.Index = section(b.Name);
    b.Mask = mask(b.Name, u"BORDERSMASK");
    b.BG = mask(b.Name, u"PATTERN");
    b.BGHot = mask(b.Name, u"HOTPATTERN");
    // The arrow glyph is looked up only when the button's section exists; otherwise the field
    // keeps its earlier value.
    if (b.Index >= 0) b.Arrow = mask(b.Name, u"GLYPHMASK");
  }

  c.IndexSliderVert = section(u"SCROLLSLIDERV");
  c.IndexSliderHorz = section(u"SCROLLSLIDERH");
  c.MaskSliderVert = mask(u"SCROLLSLIDERV", u"BORDERSMASK");
  c.MaskSliderHorz = mask(u"SCROLLSLIDERH", u"BORDERSMASK");
  // Slider glyphs are likewise looked up only for sliders whose section exists.
  if (c.IndexSliderVert >= 0) c.MaskSliderGlyphVert = mask(u"SCROLLSLIDERV", u"GLYPHMASK");
  if (c.IndexSliderHorz >= 0) c.MaskSliderGlyphHorz = mask(u"SCROLLSLIDERH", u"GLYPHMASK");
  c.ScrollSliderBGHorz = mask(u"SCROLLSLIDERH", u"PATTERN");
  c.ScrollSliderBGHotHorz = mask(u"SCROLLSLIDERH", u"HOTPATTERN");
  c.ScrollSliderBGVert = mask(u"SCROLLSLIDERV", u"PATTERN");
  c.ScrollSliderBGHotVert = mask(u"SCROLLSLIDERV", u"HOTPATTERN");

  struct TScrollBar {
    const char16_t* Name;
    int16_t &Index, &Mask, &BG, &BGHot;
  } bars[] = {
      {u"SCROLLBAR1H", c.IndexScrollBar1H, c.MaskScrollBar1H, c.BGScrollBar1H, c.BGHotScrollBar1H},
      {u"SCROLLBAR1V", c.IndexScrollBar1V, c.MaskScrollBar1V, c.BGScrollBar1V, c.BGHotScrollBar1V},
      {u"SCROLLBAR2H", c.IndexScrollBar2H, c.MaskScrollBar2H, c.BGScrollBar2H, c.BGHotScrollBar2H},
      {u"SCROLLBAR2V", c.IndexScrollBar2V, c.MaskScrollBar2V, c.BGScrollBar2V, c.BGHotScrollBar2V},
  };
  for (TScrollBar& b : bars) {
    b.Index = section(b.Name);
    b.Mask = mask(b.Name, u"BORDERSMASK");
    b.BG = mask(b.Name, u"PATTERN");
    b.BGHot = mask(b.Name, u"HOTPATTERN");
  }

  c.CheckBoxChecked = mask(u"GLOBALINFO", u"BOXCHECKED");
  c.CheckBoxUnChecked = mask(u"GLOBALINFO", u"BOXUNCHECKED");
  c.CheckBoxGrayed = mask(u"GLOBALINFO", u"BOXGRAYED");
  c.RadioButtonChecked = mask(u"GLOBALINFO", u"RADIOCHECKED");
  c.RadioButtonUnChecked = mask(u"GLOBALINFO", u"RADIOUNCHECKED");
  c.RadioButtonGrayed = mask(u"GLOBALINFO", u"RADIOGRAYED");
  c.SmallCheckBoxChecked = mask(u"GLOBALINFO", u"SMALLCHECKED");
  c.SmallCheckBoxUnChecked = mask(u"GLOBALINFO", u"SMALLUNCHECKED");
  c.SmallCheckBoxGrayed = mask(u"GLOBALINFO", u"SMALLGRAYED");

  c.ComboBtnIndex = GetSkinIndex(u"COMBOBTN");
  // The combo button's border and the combo glyph are matched by name only, without parents, while
  // its patterns are searched through parents.
  c.ComboBtnBorder = GetMaskIndex(u"COMBOBTN", u"BORDERSMASK");
  c.ComboBtnBG = GetTextureIndex(c.ComboBtnIndex, u"COMBOBTN", u"PATTERN");
  c.ComboBtnBGHot = GetTextureIndex(c.ComboBtnIndex, u"COMBOBTN", u"HOTPATTERN");
  c.ComboGlyph = GetMaskIndex(u"COMBOBOX", u"GLYPHMASK");

  // Runs last, once IndexGLobalInfo is set, since InitMaskIndexes skips that record.
  InitMaskIndexes();
}

void TacSkinContent::ClearMasks() {
  ma.clear();
  // The master bitmap goes with the masks.
  MasterBitmap.reset();
}

void TacSkinContent::ClearPatterns() { pa.clear(); }

void LoadOptionsDocument(const Bytes& optionsEntry, TMemIniFile& document) {
  // Keys are compared case-sensitively, and the text is read from the archive entry's bytes.
  document.SetCaseSensitive(true);
  document.LoadFromBytes(optionsEntry.data(), optionsEntry.size());
}

TacSkinContent LoadSkinContent(const TMemIniFile& Options, const TacSkinConvertor* Archive,
                               StringView skinPath, const std::vector<String>& CommonSections) {
  TacSkinContent content;
  // A content built from an archive is marked packed; the skin path is stored either way.
  content.SkinIsPacked = Archive != nullptr;
  content.SkinData.SkinPath = String(skinPath);
  // Masks and patterns load before the general data, and InitConstantIndexes runs after all three.
  LoadMaskImages(content, Options, Archive, CommonSections);
  LoadPatternImages(content, Options, Archive, CommonSections);
  LoadAllGeneralData(content, Options, CommonSections);
  content.InitConstantIndexes();
  return content;
}

TacSkinContent LoadSkinDirectory(StringView directory, const std::vector<String>& CommonSections) {
  String dir = NormalizePath(directory);
  // The path is normalised and ends in one slash, so the file names appended later join cleanly.
  if (!dir.empty() && dir.back() != u'/') dir.push_back(u'/');
  const String optionsFile = FindSkinFile(dir + u"Options.dat");
  if (optionsFile.empty()) {
    // A missing Options.dat raises EFOpenError naming the full path, with the system's "no such
    // file" text.
    throw EFOpenError(dir + u"Options.dat", SystemErrorText(ENOENT));
  }
  TMemIniFile options(optionsFile, true);
  return LoadSkinContent(options, nullptr, dir, CommonSections);
}

TacSkinContent LoadSkinArchive(std::span<const uint8_t> archive,
                               const std::vector<String>& CommonSections) {
  std::unique_ptr<TacSkinConvertor> conv = ReadSkinArchive(archive);
  TMemIniFile options;
  LoadOptionsDocument(*conv->Options, options);
  // An archived skin has no directory, so its path is left empty.
  return LoadSkinContent(options, conv.get(), u"", CommonSections);
}
