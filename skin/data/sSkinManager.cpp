#include "skin/data/sSkinManager.h"

#include <cstdio>
#include <cstring>

#include "platform/base/Errors.h"
#include "platform/framework/IniFiles.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/windows/Metrics.h"
#include "platform/windows/Windows.h"
#include "resources/ProgramResources.h"
#include "skin/data/acSkinPack.h"
#include "skin/data/acSkinPaths.h"
#include "skin/render/sGraphUtils.h"

bool SkinLoading = false;
String UpdatedSectionName;
bool ExternalEditorLink = false;
std::optional<std::vector<String>> ExternalSkinText;
bool StdDialogsNotSkinned = false;
bool AnimationRunning = false;

namespace {

TsSkinManager* gDefaultManager = nullptr;

TShowErrorBox& ErrorBox() {
  static TShowErrorBox box;
  return box;
}

// Restores a flag on every way out of a scope, also when a load raises.
class TFlagGuard {
 public:
  TFlagGuard(bool& flag, bool value) : FFlag(flag), FOld(flag) { flag = value; }
  ~TFlagGuard() { FFlag = FOld; }
  TFlagGuard(const TFlagGuard&) = delete;
  TFlagGuard& operator=(const TFlagGuard&) = delete;

 private:
  bool& FFlag;
  bool FOld;
};

// Colour fields holding -1 or the key colour mean "none" to their readers; a transform that
// moved them would turn "no outline" or "no colour" into a real colour.
template <class Op>
void TransformColor(TColor& colour, Op op) {
  if (colour != clNone && colour != clFuchsia) colour = op(colour);
}

template <class Op>
void TransformFontColor(TsFontColor& f, Op op) {
  for (TColor* c : {&f.Color, &f.Left, &f.Top, &f.Right, &f.Bottom}) TransformColor(*c, op);
}

template <class Op>
void TransformGradient(TsGradArray& gradient, Op op) {
  for (TsGradPie& pie : gradient) {
    TransformColor(pie.Color1, op);
    TransformColor(pie.Color2, op);
  }
}

// Every colour a section or the global values hold, flat fields and both states alike.
template <class Op>
void TransformSkinColors(TacSkinContent& content, Op op) {
  for (TsGeneralData& d : content.gd) {
    for (TColor* c : {&d.Color, &d.HotColor, &d.GlowColor, &d.HotGlowColor}) TransformColor(*c, op);
    TransformFontColor(d.FontColor, op);
    TransformFontColor(d.HotFontColor, op);
    TransformGradient(d.GradientArray, op);
    TransformGradient(d.HotGradientArray, op);
    for (TsGenState& s : d.Props) {
      TransformColor(s.Color, op);
      TransformColor(s.GlowColor, op);
      TransformFontColor(s.FontColor, op);
      TransformGradient(s.GradientArray, op);
    }
  }
  TransformColor(content.SkinData.Shadow1Color, op);
  TransformColor(content.SkinData.BorderColor, op);
}

// A 32-bit copy of the part of 'source' that 'rect' covers, clipped to the source; none when
// nothing of it lies inside.
std::unique_ptr<win::Bitmap> CopyPart(const win::Bitmap& source, win::RECT rect) {
  const win::Bitmap* src = &source;
  win::Bitmap converted;
  if (source.Format() != win::PixelFormat::Bgra32) {
    converted = source.ConvertedTo(win::PixelFormat::Bgra32);
    src = &converted;
  }
  const int left = std::max(rect.left, 0), top = std::max(rect.top, 0);
  const int right = std::min(rect.right, src->Width()), bottom = std::min(rect.bottom, src->Height());
  if (right <= left || bottom <= top) return nullptr;
  auto part = std::make_unique<win::Bitmap>(right - left, bottom - top);
  for (int y = top; y < bottom; ++y) {
    std::memcpy(part->Row32(y - top), src->Row32(y) + left, size_t(right - left) * 4);
  }
  return part;
}

void PastePart(win::Bitmap& target, const win::Bitmap& part, int x, int y) {
  for (int row = 0; row < part.Height(); ++row) {
    std::memcpy(target.Row32(y + row) + x, part.Row32(row), size_t(part.Width()) * 4);
  }
}

// Pixels that are pure white and fully transparent become transparent black, so that scaling
// a template never bleeds white into its soft edge.
void ClearWhiteTransparent(win::Bitmap& bmp) {
  for (int y = 0; y < bmp.Height(); ++y) {
    for (win::Bgra* p = bmp.Row32(y), *end = p + bmp.Width(); p != end; ++p) {
      if (p->a == 0 && p->r == 255 && p->g == 255 && p->b == 255) *p = {0, 0, 0, 0};
    }
  }
}

// The program's own shadow templates, decoded once.
struct TBuiltinShadows {
  win::Bitmap Active;
  win::Bitmap Inactive;
  bool Present = false;
};

const TBuiltinShadows& BuiltinShadows() {
  static const TBuiltinShadows shadows = [] {
    TBuiltinShadows s;
    const std::span<const uint8_t> a = ProgramResource(u"ACSHDA");
    const std::span<const uint8_t> i = ProgramResource(u"ACSHDI");
    if (a.empty() || i.empty()) return s;
    s.Active = win::DecodePng(a.data(), a.size());
    s.Inactive = win::DecodePng(i.data(), i.size());
    s.Present = true;
    return s;
  }();
  return shadows;
}

std::vector<String> SplitLines(StringView text) {
  std::vector<String> lines;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == u'\r' || text[i] == u'\n') {
      if (i < text.size() || start < text.size()) lines.emplace_back(text.substr(start, i - start));
      if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n') ++i;
      start = i + 1;
    }
  }
  return lines;
}

String JoinLines(const std::vector<String>& lines) {
  String text;
  for (const String& line : lines) text += line + u"\r\n";
  return text;
}

}  // namespace

TacSkinManagerLinks& SkinManagerLinks() {
  static TacSkinManagerLinks links;
  return links;
}

void SetSkinErrorBox(TShowErrorBox box) { ErrorBox() = std::move(box); }

void ShowSkinError(StringView message) {
  if (ErrorBox()) {
    ErrorBox()(message);
  } else {
    std::fprintf(stderr, "%s\n", StringToUtf8(message).c_str());
  }
}

TsSkinManager* DefaultManager() { return gDefaultManager; }

// --- Hue and saturation ---

void ApplyHueOffset(TacSkinContent& c, int HueOffset) {
  if (HueOffset == 0) return;
  // Title-button glyphs the skin wants to keep in their own colours: parts of the master bitmap
  // are cut out before it is shifted and put back afterwards; pictures of their own are skipped.
  std::vector<const win::Bitmap*> keep;
  struct TCutOut {
    std::unique_ptr<win::Bitmap> Part;
    int X, Y;
  };
  std::vector<TCutOut> cutOuts;
  if (c.SkinData.BIKeepHUE != 0) {
    std::vector<const char16_t*> names = {u"BICONCLOSE", u"SICONCLOSE"};
    if (c.SkinData.BIKeepHUE == 1) {
      names.insert(names.end(), {u"BICONMAX", u"BICONMIN", u"BICONNORM", u"BICONHELP", u"SICONMAX",
                                 u"SICONMIN", u"SICONNORM"});
    }
    for (const char16_t* name : names) {
      const int index = c.GetMaskIndex(u"GLOBALINFO", name);
      if (c.IsValidImgIndex(index)) {
        const TsMaskData& m = c.ma[size_t(index)];
        if (m.Bmp) {
          keep.push_back(m.Bmp.get());
        } else if (c.MasterBitmap) {
          auto part = CopyPart(*c.MasterBitmap, m.R);
          if (part) cutOuts.push_back({std::move(part), std::max(m.R.left, 0), std::max(m.R.top, 0)});
        }
      }
      const int glow = c.GetMaskIndex(u"GLOBALINFO", String(name) + u"GLOW0");
      if (c.IsValidImgIndex(glow) && c.ma[size_t(glow)].Bmp) keep.push_back(c.ma[size_t(glow)].Bmp.get());
    }
  }
  if (c.MasterBitmap) {
    ShiftBitmapHue(c.MasterBitmap.get(), HueOffset);
    for (const TCutOut& cut : cutOuts) PastePart(*c.MasterBitmap, *cut.Part, cut.X, cut.Y);
  }
  for (TsMaskData& m : c.ma) {
    if (m.Bmp && std::find(keep.begin(), keep.end(), m.Bmp.get()) == keep.end()) {
      ShiftBitmapHue(m.Bmp.get(), HueOffset);
    }
  }
  TransformSkinColors(c, [HueOffset](TColor colour) { return ShiftHue(colour, HueOffset); });
}

void ApplySaturation(TacSkinContent& c, int Saturation) {
  const int amount = ReduceSaturation(Saturation);
  if (amount == 0) return;
  if (c.MasterBitmap) ChangeBitmapSaturation(c.MasterBitmap.get(), amount);
  for (TsMaskData& m : c.ma) {
    if (m.Bmp) ChangeBitmapSaturation(m.Bmp.get(), amount);
  }
  TransformSkinColors(c, [amount](TColor colour) { return ChangeSaturation(colour, amount); });
}

// --- Third-party lists ---

const char16_t* ThirdPartyList::PropertyName(int kind) {
  static const char16_t* const names[kThirdPartyKinds] = {
      u"ThirdEdits",    u"ThirdButtons",      u"ThirdBitBtns",      u"ThirdCheckBoxes",
      u"ThirdComboBoxes", u"ThirdGrids",      u"ThirdGroupBoxes",   u"ThirdListViews",
      u"ThirdPanels",   u"ThirdTreeViews",    u"ThirdWWEdits",      u"ThirdGridEh",
      u"ThirdVirtualTrees", u"ThirdPageControl", u"ThirdTabControl", u"ThirdToolBar",
      u"ThirdStatusBar", u"ThirdSpeedButton"};
  return kind >= 0 && kind < kThirdPartyKinds ? names[kind] : u"";
}

String ThirdPartyList::DefaultText(int kind) { return kind == tpButton ? u"TButton" : u" "; }

// --- The manager ---

TsSkinManager::TsSkinManager() {
  if (!gDefaultManager) gDefaultManager = this;
}

TsSkinManager::~TsSkinManager() {
  SetActive(false);
  FExtendedBorders = false;
  ShdaTemplate.reset();
  ShdiTemplate.reset();
  ClearPatterns();
  ClearMasks();
  if (gDefaultManager == this) gDefaultManager = nullptr;
  StoreThirdPartyLists();
}

void TsSkinManager::AfterConstruction() {
  LoadThirdPartyLists();
  if (FSkinDirectory.empty()) FSkinDirectory = u"c:\\Skins";
}

void TsSkinManager::Loaded() {
  FLoading = false;
  if (FSkinDirectory.empty()) FSkinDirectory = u"c:\\Skins";
  if (FMenuSupport.IcoLineSkin.empty()) FMenuSupport.IcoLineSkin = u"ICOLINE";
  LoadThirdPartyLists();
  if (FActive && !FSkinName.empty()) ApplySkinToWindows(false);
  UpdateDialogSkinning();
}

void TsSkinManager::LoadThirdPartyLists() {
  for (int kind = 0; kind < kThirdPartyKinds; ++kind) {
    String& text = FThirdParty.Lists[size_t(kind)];
    if (text.empty()) text = ThirdPartyList::DefaultText(kind);
    ThirdLists[size_t(kind)] = SplitLines(text);
  }
}

void TsSkinManager::StoreThirdPartyLists() {
  for (int kind = 0; kind < kThirdPartyKinds; ++kind) {
    FThirdParty.Lists[size_t(kind)] = JoinLines(ThirdLists[size_t(kind)]);
  }
}

bool TsSkinManager::ExtendedBorders() const {
  return FExtendedBorders && win::LayeredWindowsAvailable();
}

void TsSkinManager::SetExtendedBorders(bool Value) {
  if (Value == FExtendedBorders) return;
  FExtendedBorders = Value;
  if (!FActive || gd.empty()) return;
  // The loaded pictures do not depend on the borders; only the templates and margins do.
  CheckShadows();
  if (!IsLoadingForm()) RepaintForms(true);
}

void TsSkinManager::SetSkinnedPopups(bool Value) {
  if (Value == FSkinnedPopups) return;
  FSkinnedPopups = Value;
  if (Value && IsDefault() && SkinManagerLinks().OnUpdateMenus) SkinManagerLinks().OnUpdateMenus(*this);
}

bool TsSkinManager::IsDefault() const { return gDefaultManager == this; }

void TsSkinManager::SetIsDefault(bool Value) {
  if (!Value && gDefaultManager) return;
  gDefaultManager = this;
  if (FActive) {
    ApplySkinToWindows(true);
  } else {
    RemoveSkinFromWindows();
  }
}

void TsSkinManager::SetActive(bool Value) {
  if (Value == FActive) return;
  FActive = Value;
  if (Value) {
    SetSkinName(FSkinName);
    return;
  }
  if (!IsLoadingForm()) RemoveSkinFromWindows();
  InitConstantIndexes();
  UpdateDialogSkinning();
}

void TsSkinManager::SetCommonSections(const std::vector<String>& Value) {
  FCommonSections.clear();
  for (const String& line : Value) {
    if (!line.empty() && line[0] == u';') {
      FCommonSections.push_back(line);
      continue;
    }
    String packed;
    for (char16_t ch : line) {
      if (ch != u' ') packed.push_back(ch);
    }
    FCommonSections.push_back(packed);
  }
  if (FActive && !gd.empty()) SetSkinName(FSkinName);
}

void TsSkinManager::SetSaturation(int Value) {
  if (Value == FSaturation) return;
  FSaturation = Value;
  RetintAndRepaint();
}

void TsSkinManager::SetHueOffset(int Value) {
  if (Value == FHueOffset) return;
  FHueOffset = Value;
  RetintAndRepaint();
}

void TsSkinManager::RetintAndRepaint() {
  if (!FActive || gd.empty()) return;
  {
    TFlagGuard loading(SkinLoading, true);
    // The transforms go onto freshly loaded pictures, never on top of an earlier tint.
    try {
      LoadSelected(ArchiveExists());
    } catch (const Exception& e) {
      ShowSkinError(e.Message());
    }
  }
  if (!IsLoadingForm() && !NonAutoUpdate) RepaintForms(true);
}

void TsSkinManager::SetSkinDirectory(StringView Value) {
  if (Value == FSkinDirectory) return;
  FSkinDirectory = String(Value);
  SkinData.SkinPath = GetFullSkinDirectory();
}

String TsSkinManager::SkinInfo() const {
  if (!FActive || gd.empty()) return u"N/A";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", SkinData.Version);
  return AsciiToString(buffer);
}

void TsSkinManager::SetSkinningRules(TacSkinningRules Value) {
  FSkinningRules = Value;
  UpdateDialogSkinning();
}

void TsSkinManager::UpdateDialogSkinning() {
  if (IsDefault()) StdDialogsNotSkinned = !((FSkinningRules & srStdDialogs) && FActive);
}

void TsSkinManager::SetActiveControl(win::HWND Value) {
  if (Value == FActiveControl) return;
  const win::HWND previous = FActiveControl;
  FActiveControl = Value;
  const win::LPARAM self = reinterpret_cast<win::LPARAM>(this);
  if (previous) win::SendMessageW(previous, SM_ALPHACMD, MakeAlphaCmd(CMD_LOST_ACTIVE), self);
  if (Value) win::SendMessageW(Value, SM_ALPHACMD, MakeAlphaCmd(CMD_BECAME_ACTIVE), self);
}

bool TsSkinManager::AllowGlowing() const {
  return FEffects.AllowGlowing && win::LayeredWindowsAvailable();
}

// --- Selecting and loading ---

bool TsSkinManager::ArchiveExists() const {
  const String dir = EnsureDirSlash(FSkinDirectory);
  // While the external editor pushes skins, its unpacked copy wins over an archive.
  if (ExternalEditorLink && !FindSkinDirectory(dir + FSkinName).empty()) return false;
  return !FindSkinFile(dir + FSkinName + u".asz").empty();
}

void TsSkinManager::SetSkinName(StringView Value) {
  const String oldName = FSkinName;
  FSkinName = String(Value);
  if (FActive) {
    if (OnBeforeChange) OnBeforeChange(this);
    {
      TFlagGuard loading(SkinLoading, true);
      SkinData.Active = false;
      try {
        LoadSelected(ArchiveExists());
      } catch (const Exception& e) {
        FSkinName = oldName;
        ShowSkinError(e.Message());
      }
      if (!FActive) {
        RemoveSkinFromWindows();
      } else if (!NonAutoUpdate) {
        ApplySkinToWindows(true);
      }
    }
    if (OnAfterChange) OnAfterChange(this);
  }
  UpdateDialogSkinning();
}

void TsSkinManager::ReloadSkin() {
  if (!FActive) return;
  TFlagGuard loading(SkinLoading, true);
  LoadSelected(false);
}

void TsSkinManager::ReloadPackedSkin() {
  if (!FActive) return;
  TFlagGuard loading(SkinLoading, true);
  LoadSelected(true);
}

void TsSkinManager::LoadSelected(bool packed) {
  std::optional<TacSkinContent> content = LoadCurrent(packed);
  if (content) SwapIn(std::move(*content));
}

std::optional<TacSkinContent> TsSkinManager::LoadCurrent(bool packed) {
  const String fullDir = GetFullSkinDirectory();
  std::optional<TacSkinContent> content;
  if (packed) {
    std::unique_ptr<TacSkinConvertor> archive;
    LoadSkinArchiveFile(FindSkinFile(EnsureDirSlash(FSkinDirectory) + FSkinName + u".asz"),
                        archive, true);
    if (!archive) throw EReadError(kNotPackedSkinMessage);
    TMemIniFile options;
    LoadOptionsDocument(*archive->Options, options);
    content = LoadSkinContent(options, archive.get(), EnsureDirSlash(fullDir), FCommonSections);
  } else {
    const String skinPath = EnsureDirSlash(fullDir) + FSkinName + u"\\";
    const String optionsFile = FindSkinFile(skinPath + u"Options.dat");
    if (ExternalSkinText) {
      TMemIniFile options;
      options.SetCaseSensitive(true);
      options.SetStrings(*ExternalSkinText);
      content = LoadSkinContent(options, nullptr, skinPath, FCommonSections);
    } else if (!optionsFile.empty()) {
      TMemIniFile options(optionsFile, true);
      content = LoadSkinContent(options, nullptr, skinPath, FCommonSections);
    } else {
      int index = FInternalSkins.IndexOf(FSkinName);
      if (index < 0) {
        if (FInternalSkins.Count() == 0) {
          FActive = false;
          return std::nullopt;
        }
        index = 0;
        FSkinName = FInternalSkins.Items(0).Name;
      }
      const TsStoredSkin& stored = FInternalSkins.Items(index);
      // An empty built-in skin is a broken program resource: report it rather than showing a
      // skin without sections.
      if (stored.PackedData.empty()) {
        throw EReadError(u"The built-in skin \"" + stored.Name + u"\" holds no skin data");
      }
      content = LoadSkinArchive(stored.PackedData, FCommonSections);
    }
  }
  ApplyHueOffset(*content, FHueOffset);
  ApplySaturation(*content, FSaturation);
  return content;
}

void TsSkinManager::SwapIn(TacSkinContent&& content) {
  // The windows learn of the new data when they are told; until then the flag stays as the
  // caller left it.
  const bool told = SkinData.Active;
  static_cast<TacSkinContent&>(*this) = std::move(content);
  SkinData.Active = told;
  for (TsMaskData& m : ma) m.Manager = this;
  InitConstantIndexes();
}

void TsSkinManager::InitConstantIndexes() {
  // Every index is found afresh, so none can point into pictures that are gone.
  ConstData = TConstantSkinData{};
  TacSkinContent::InitConstantIndexes();
  CheckShadows();
}

void TsSkinManager::UpdateSkin(bool Repaint) {
  if (FActive) ApplySkinToWindows(Repaint);
}

void TsSkinManager::BeginUpdate() { NonAutoUpdate = true; }

void TsSkinManager::EndUpdate(bool Repaint, bool AllowAnimation) {
  NonAutoUpdate = false;
  const bool animate = FAnimEffects.SkinChanging.Active;
  if (!AllowAnimation) FAnimEffects.SkinChanging.Active = false;
  struct TRestore {
    bool& Flag;
    bool Value;
    ~TRestore() { Flag = Value; }
  } restore{FAnimEffects.SkinChanging.Active, animate};
  UpdateSkin(Repaint);
}

// --- Shadows ---

void TsSkinManager::CheckShadows() {
  FormShadowSize = {};
  ShdaTemplate.reset();
  ShdiTemplate.reset();
  if (!FActive || !ExtendedBorders()) return;

  if (IsValidImgIndex(ConstData.ExBorder)) {
    const TsMaskData& m = ma[size_t(ConstData.ExBorder)];
    // The picture may have a bitmap of its own or be a rectangle of the master bitmap.
    const win::Bitmap* source = m.Bmp ? m.Bmp.get() : MasterBitmap.get();
    const int fw = MaskFrameWidth(m), fh = MaskFrameHeight(m);
    if (source && fw > 0 && fh > 0) {
      const win::RECT first{m.R.left, m.R.top, m.R.left + fw, m.R.top + fh};
      const win::RECT second = m.ImageCount > 1 ? win::RECT{first.right, first.top, first.right + fw, first.bottom}
                                                : first;
      ShdiTemplate = CopyPart(*source, first);
      ShdaTemplate = CopyPart(*source, second);
    }
    if (ShdiTemplate && ShdaTemplate) {
      const int offs = SkinData.ExContentOffs;
      if (SkinData.ExDrawMode != 0) {
        const int side = std::max(offs, 0);
        FormShadowSize = {side, side, side, side};
      } else {
        FormShadowSize = {std::max(m.WL - offs, 0), std::max(m.WT - offs, 0),
                          std::max(m.WR - offs, 0), std::max(m.WB - offs, 0)};
      }
    } else {
      ShdaTemplate.reset();
      ShdiTemplate.reset();
    }
  }
  if (!ShdaTemplate) {
    const TBuiltinShadows& builtin = BuiltinShadows();
    if (!builtin.Present) return;
    const int extra = win::IsCompositionEnabled() ? 1 : 0;
    FormShadowSize = {11 + extra, 7 + extra, 11 + extra, 11 + extra};
    ShdaTemplate = std::make_unique<win::Bitmap>(builtin.Active);
    ShdiTemplate = std::make_unique<win::Bitmap>(builtin.Inactive);
  }
  ClearWhiteTransparent(*ShdaTemplate);
  ClearWhiteTransparent(*ShdiTemplate);
}

// --- Colours ---

TColor TsSkinManager::GetGlobalColor() const {
  const int g = ConstData.IndexGLobalInfo;
  return IsValidSkinIndex(g) ? ConvertSkinColor(gd[size_t(g)].Color) : ConvertSkinColor(clBtnFace);
}

TColor TsSkinManager::GetGlobalFontColor() const {
  const int g = ConstData.IndexGLobalInfo;
  return IsValidSkinIndex(g) ? ConvertSkinColor(gd[size_t(g)].FontColor.Color) : clFuchsia;
}

TColor TsSkinManager::GetActiveEditColor() const {
  const int g = ConstData.IndexGLobalInfo;
  return IsValidSkinIndex(g) ? ConvertSkinColor(gd[size_t(g)].HotColor) : ConvertSkinColor(clWindow);
}

TColor TsSkinManager::GetActiveEditFontColor() const {
  const int e = GetSkinIndex(u"EDIT");
  return IsValidSkinIndex(e) ? ConvertSkinColor(gd[size_t(e)].Props[0].FontColor.Color) : clWindowText;
}

TColor TsSkinManager::GetHighLightColor(bool Focused) const {
  const int s = GetSkinIndex(u"SELECTION");
  if (IsValidSkinIndex(s)) {
    const TsGeneralData& d = gd[size_t(s)];
    const TColor c = d.Props[Focused && d.States > 1 ? 1 : 0].Color;
    if (c != clNone && c != clFuchsia) return ConvertSkinColor(c);
  }
  const int m = GetSkinIndex(u"MENUITEM");
  if (IsValidSkinIndex(m)) {
    const TColor c = gd[size_t(m)].HotColor;
    if (c != clFuchsia && c != clWhite && c != clNone) return ConvertSkinColor(c);
  }
  return clHighlight;
}

TColor TsSkinManager::GetHighLightFontColor(bool Focused) const {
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

// --- Skin names ---

String TsSkinManager::GetFullSkinDirectory() const {
  return ::GetFullSkinDirectory(FSkinDirectory, ProgramDirectory());
}

String TsSkinManager::GetSkinNames(std::vector<String>& List, TacSkinTypes SkinType) const {
  return ::GetSkinNames(FInternalSkins, GetFullSkinDirectory(), List, SkinType);
}

String TsSkinManager::GetExternalSkinNames(std::vector<String>& List, TacSkinTypes SkinType) const {
  return ::GetExternalSkinNames(GetFullSkinDirectory(), List, SkinType);
}

String TsSkinManager::GetRandomSkin() const {
  return ::GetRandomSkin(FInternalSkins, GetFullSkinDirectory());
}

void TsSkinManager::ExtractInternalSkin(StringView NameOfSkin, StringView DestDir) const {
  ::ExtractInternalSkin(FInternalSkins, NameOfSkin, DestDir, ShowSkinError);
}

void TsSkinManager::ExtractByIndex(int Index, StringView DestDir) const {
  ::ExtractByIndex(FInternalSkins, Index, DestDir, ShowSkinError);
}

// --- Telling the windows ---

void TsSkinManager::ApplySkinToWindows(bool Repaint) {
  if (IsLoadingForm()) return;
  SkinManagerLinks().FreeAllGlows();
  if (Repaint) FreezeForms();
  SkinManagerLinks().ResetMenuBorders();
  SkinData.Active = false;
  InitConstantIndexes();
  BroadcastToForms(SM_ALPHACMD, MakeAlphaCmd(CMD_SKIN_NEW), reinterpret_cast<win::LPARAM>(this));
  SkinData.Active = true;
  if (IsDefault() && !GlobalHookInstalled) InstallHook();
  if (Repaint) RepaintForms(false);
}

void TsSkinManager::RemoveSkinFromWindows() {
  TFlagGuard removing(SkinRemoving, true);
  SkinManagerLinks().FreeAllGlows();
  UnInstallHook();
  SkinData.Active = false;
  BroadcastToForms(SM_ALPHACMD, MakeAlphaCmd(CMD_SKIN_GONE), reinterpret_cast<win::LPARAM>(this));
  ClearMasks();
  ClearPatterns();
  gd.clear();
  // No index may be left pointing into the emptied arrays.
  InitConstantIndexes();
}

void TsSkinManager::RepaintForms(bool DoLockForms) {
  BroadcastToForms(SM_ALPHACMD, MakeAlphaCmd(CMD_FADE_FINISH), 0);
  const win::LPARAM self = reinterpret_cast<win::LPARAM>(this);
  if (IsLoadingForm()) {
    BroadcastToForms(SM_ALPHACMD, MakeAlphaCmd(CMD_REPAINT_ALL), self);
  } else {
    if (DoLockForms) FreezeForms();
    BroadcastToForms(SM_ALPHACMD, MakeAlphaCmd(CMD_REPAINT_ALL), self);
    UnfreezeForms(true);
  }
  for (win::HWND wnd : SkinManagerLinks().HookedDialogWindows()) {
    if (win::IsWindowVisible(wnd)) {
      win::RedrawWindow(wnd, nullptr, nullptr,
                        win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_FRAME | win::RDW_ALLCHILDREN |
                            win::RDW_UPDATENOW);
    }
  }
}

void TsSkinManager::UpdateSkinSection(StringView SectionName) {
  UpdatedSectionName = UpperCaseAscii(SectionName);
  BroadcastToForms(SM_ALPHACMD, MakeAlphaCmd(CMD_SECTION_CHANGED), 0);
}

void TsSkinManager::InstallHook() {
  if (SkinManagerLinks().OnInstallHook) GlobalHookInstalled = SkinManagerLinks().OnInstallHook(*this);
}

void TsSkinManager::UnInstallHook() {
  if (GlobalHookInstalled && SkinManagerLinks().OnUnInstallHook) {
    SkinManagerLinks().OnUnInstallHook(*this);
  }
  GlobalHookInstalled = false;
}

// Reaching the forms needs the framework's form classes; until they are linked in the manager
// has no windows to tell.
void TsSkinManager::BroadcastToForms(win::UINT, win::WPARAM, win::LPARAM) {}
void TsSkinManager::FreezeForms() {}
void TsSkinManager::UnfreezeForms(bool) {}
