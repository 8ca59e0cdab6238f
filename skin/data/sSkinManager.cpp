/*
 * Loads a skin, tints it and swaps it into the manager, then tells the program's windows about it.
 * The skin comes from an archive, an unpacked folder with Options.dat, text pushed by an external
 * editor, or a skin stored in the form. The new content gets hue and saturation applied first.
 * After the swap, constant indexes and form-shadow templates are rebuilt, and SM_ALPHACMD commands
 * go out to application forms, the registry of skinned forms and hooked dialog windows. Forms
 * whose skinning link belongs to this manager can be frozen around a change and released with an
 * optional fade. The first manager constructed becomes the default, and only the default installs
 * the global hook and sets the process-wide dialog and animation flags.
 */
#include "skin/data/sSkinManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/base/Errors.h"
#include "platform/framework/Forms.h"
#include "platform/framework/FormReader.h"
#include "platform/framework/Graphics.h"
#include "platform/framework/IniFiles.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/windows/Metrics.h"
#include "platform/windows/Windows.h"
#include "resources/ProgramResources.h"
#include "skin/data/acSkinPack.h"
#include "skin/data/acSkinPaths.h"
#include "skin/render/sGraphUtils.h"

// Raised through TFlagGuard for the length of each load, so other code can tell a load is under
// way.
bool SkinLoading = false;
// Set in upper case by UpdateSkinSection just before CMD_SECTION_CHANGED goes out; the broadcast
// itself carries no name.
String UpdatedSectionName;
// Passed to the skin lookup, where it makes an unpacked copy win over an archive.
bool ExternalEditorLink = false;
// When set, an unpacked load reads its options from these lines instead of from Options.dat,
// case-sensitively.
std::optional<std::vector<String>> ExternalSkinText;
// Written only by the default manager in UpdateDialogSkinning.
bool StdDialogsNotSkinned = false;
// Raised by the default manager while forms are frozen or being prepared for a change animation,
// and lowered in UnfreezeForms.
bool AnimationRunning = false;

namespace {

// The first manager constructed takes this slot; SetIsDefault can take it over, and the destructor
// clears it only when it still points at the manager being destroyed.
TsSkinManager* gDefaultManager = nullptr;
// Declared here because RepaintForms uses it; it is defined further down in the same unnamed
// namespace.
bool ApplicationMinimized();

// Function-local so the list exists before any form registers. Entries are added without a
// duplicate check, and unregistering removes every copy.
std::vector<TCustomForm*>& Registry() {
  static std::vector<TCustomForm*> forms;
  return forms;
}

// Restores a flag on every way out of a scope, also when a load raises.
class TFlagGuard {
 public:
  // The old value is read before the new one is written, so nested guards on the same flag unwind
  // in reverse order to the first value.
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
  // Covers the main colour and all four side colours; each one still passes through the clNone and
  // key-colour test.
  for (TColor* c : {&f.Color, &f.Left, &f.Top, &f.Right, &f.Bottom}) TransformColor(*c, op);
}

template <class Op>
void TransformGradient(TsGradArray& gradient, Op op) {
  // Each gradient step holds two colours, and both are transformed.
  for (TsGradPie& pie : gradient) {
    TransformColor(pie.Color1, op);
    TransformColor(pie.Color2, op);
  }
}

// Every colour a section or the global values hold, flat fields and both states alike.
template <class Op>
void TransformSkinColors(TacSkinContent& content, Op op) {
  // One entry per section; the flat fields and every state in Props are handled alike, so hot and
  // normal looks stay in step.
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
  // Only two skin-wide colours live outside the sections.
  TransformColor(content.SkinData.Shadow1Color, op);
  TransformColor(content.SkinData.BorderColor, op);
}

// A 32-bit copy of the part of 'source' that 'rect' covers, clipped to the source; none when
// nothing of it lies inside.
std::unique_ptr<win::Bitmap> CopyPart(const win::Bitmap& source, win::RECT rect) {
  // Converting to 32 bits first lets every row copy move exactly four bytes per pixel whatever
  // format the source had.
  const win::Bitmap* src = &source;
  win::Bitmap converted;
  if (source.Format() != win::PixelFormat::Bgra32) {
    converted = source.ConvertedTo(win::PixelFormat::Bgra32);
    src = &converted;
  }
  // Clipping example: rect {-5, 0, 10, 10} on an 8×20 source gives left 0, right 8, top 0, bottom
  // 10, so an 8×10 part is copied.
  const int left = std::max(rect.left, 0), top = std::max(rect.top, 0);
  const int right = std::min(rect.right, src->Width()), bottom = std::min(rect.bottom, src->Height());
  // A rectangle wholly outside the source, or one of zero width or height, yields no part at all.
  if (right <= left || bottom <= top) return nullptr;
  auto part = std::make_unique<win::Bitmap>(right - left, bottom - top);
  for (int y = top; y < bottom; ++y) {
    std::memcpy(part->Row32(y - top), src->Row32(y) + left, size_t(right - left) * 4);
  }
  return part;
}

// Writes whole 32-bit rows with no clipping. ApplyHueOffset passes the origin CopyPart clipped to,
// so each part goes back exactly where it came from.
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
      // Only the exact white-with-zero-alpha value is changed; every other pixel is left as it is.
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

// The lambda runs once, on the first call. If either resource is missing, both bitmaps stay empty
// and Present stays false, so callers must test Present before using them.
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

// A line ends at CR, LF or CRLF, and a final terminator adds no empty line. "a\r\nb" gives
// {"a","b"}, "a\r\n" gives {"a"}, "a\n\nb" gives {"a","","b"}, and an empty text gives no lines.
std::vector<String> SplitLines(StringView text) {
  std::vector<String> lines;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == u'\r' || text[i] == u'\n') {
      if (i < text.size() || start < text.size()) lines.emplace_back(text.substr(start, i - start));
      // A CR followed by LF is one break, so the LF is skipped here and no empty line appears
      // between them.
      if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n') ++i;
      start = i + 1;
    }
  }
  return lines;
}

// Each line gets a trailing CRLF, so {"a","b"} becomes "a\r\nb\r\n", and SplitLines turns that
// back into {"a","b"}.
String JoinLines(const std::vector<String>& lines) {
  String text;
  for (const String& line : lines) text += line + u"\r\n";
  return text;
}

}  // namespace

// Callbacks supplied from outside this file. The optional ones (hooks, menus) are each tested for
// being set before they are called.
TacSkinManagerLinks& SkinManagerLinks() {
  static TacSkinManagerLinks links;
  return links;
}

// Creates the application object on demand, so a load error raised before the application exists
// can still be shown.
void ShowSkinError(StringView message) {
  if (!Application) InitApplication();
  Application->ShowException(Exception(String(message)));
}

TsSkinManager* DefaultManager() { return gDefaultManager; }

// --- Hue and saturation ---

void ApplyHueOffset(TacSkinContent& c, int HueOffset) {
  // Zero means no shift: the pictures and colours are left untouched and no glyphs are cut out.
  if (HueOffset == 0) return;
  // Title-button glyphs the skin wants to keep in their own colours: parts of the master bitmap
  // are cut out before it is shifted and put back afterwards; pictures of their own are skipped.
  std::vector<const win::Bitmap*> keep;
  struct TCutOut {
    std::unique_ptr<win::Bitmap> Part;
    int X, Y;
  };
  std::vector<TCutOut> cutOuts;
  // BIKeepHUE 1 keeps nine glyphs: the close, max, min, norm and help icons of the big set, and
  // close, max, min and norm of the small set. Any other non-zero value keeps only the two close
  // icons.
  if (c.SkinData.BIKeepHUE != 0) {
    std::vector<const char16_t*> names = {u"BICONCLOSE", u"SICONCLOSE"};
    if (c.SkinData.BIKeepHUE == 1) {
      names.insert(names.end(), {u"BICONMAX", u"BICONMIN", u"BICONNORM", u"BICONHELP", u"SICONMAX",
                                 u"SICONMIN", u"SICONNORM"});
    }
    for (const char16_t* name : names) {
      const int index = c.GetMaskIndex(u"GLOBALINFO", name);
      // A glyph with its own bitmap is kept by pointer; one that is a rectangle of the master
      // bitmap is copied out now, before the master is shifted.
      if (c.IsValidImgIndex(index)) {
        const TsMaskData& m = c.ma[size_t(index)];
        if (m.Bmp) {
          keep.push_back(m.Bmp.get());
        } else if (c.MasterBitmap) {
          auto part = CopyPart(*c.MasterBitmap, m.R);
          // Stored at the clipped origin, matching what CopyPart copied, so pasting it back lines
          // up even when the rectangle starts off the bitmap.
          if (part) cutOuts.push_back({std::move(part), std::max(m.R.left, 0), std::max(m.R.top, 0)});
        }
      }
      // A glow variant is kept only when it has a bitmap of its own; glow rectangles inside the
      // master bitmap are shifted along with the rest.
      const int glow = c.GetMaskIndex(u"GLOBALINFO", String(name) + u"GLOW0");
      if (c.IsValidImgIndex(glow) && c.ma[size_t(glow)].Bmp) keep.push_back(c.ma[size_t(glow)].Bmp.get());
    }
  }
  if (c.MasterBitmap) {
    ShiftBitmapHue(c.MasterBitmap.get(), HueOffset);
    // Pasting after the shift puts back the original pixels of each kept glyph.
    for (const TCutOut& cut : cutOuts) PastePart(*c.MasterBitmap, *cut.Part, cut.X, cut.Y);
  }
  for (TsMaskData& m : c.ma) {
    // Pictures on the keep list are skipped by identity, so only those exact bitmaps keep their
    // hue.
    if (m.Bmp && std::find(keep.begin(), keep.end(), m.Bmp.get()) == keep.end()) {
      ShiftBitmapHue(m.Bmp.get(), HueOffset);
    }
  }
  // Colour values are shifted too, so section colours match the shifted pictures.
  TransformSkinColors(c, [HueOffset](TColor colour) { return ShiftHue(colour, HueOffset); });
}

void ApplySaturation(TacSkinContent& c, int Saturation) {
  // The property value is first mapped to an amount, and an amount of zero leaves everything as it
  // is. No glyphs are exempt, unlike the hue shift.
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
  // Names indexed by kind, in the same order as the lists in ThirdPartyList.
  static const char16_t* const names[kThirdPartyKinds] = {
      u"ThirdEdits",    u"ThirdButtons",      u"ThirdBitBtns",      u"ThirdCheckBoxes",
      u"ThirdComboBoxes", u"ThirdGrids",      u"ThirdGroupBoxes",   u"ThirdListViews",
      u"ThirdPanels",   u"ThirdTreeViews",    u"ThirdWWEdits",      u"ThirdGridEh",
      u"ThirdVirtualTrees", u"ThirdPageControl", u"ThirdTabControl", u"ThirdToolBar",
      u"ThirdStatusBar", u"ThirdSpeedButton"};
  // A kind out of range gets an empty name rather than reading past the table.
  return kind >= 0 && kind < kThirdPartyKinds ? names[kind] : u"";
}

// The other kinds default to a single space, which is not empty, so LoadThirdPartyLists does not
// refill them. That text splits into one line holding a space.
String ThirdPartyList::DefaultText(int kind) { return kind == tpButton ? u"TButton" : u" "; }

// --- The manager ---

TacMenuSupport::TacMenuSupport() : FExtraLineFont(std::make_unique<TFont>()) {}
TacMenuSupport::~TacMenuSupport() = default;

TsSkinManager::TsSkinManager(TComponent* AOwner) : TComponent(AOwner) {
  // Only the first manager constructed while no default exists becomes the default.
  if (!gDefaultManager) gDefaultManager = this;
  // Only the default attaches the application-window hook, and FAppHookAttached records this so
  // the destructor detaches only what this manager attached.
  if (gDefaultManager == this && SkinManagerLinks().OnAttachAppWindowHook) {
    SkinManagerLinks().OnAttachAppWindowHook(*this);
    FAppHookAttached = true;
  }
}

TPersistent* TsSkinManager::SkinableMenus() {
  // Created on first use through the link callback; with no callback the result stays null.
  if (!FSkinableMenus && SkinManagerLinks().OnCreateSkinableMenus)
    FSkinableMenus = SkinManagerLinks().OnCreateSkinableMenus(*this);
  return FSkinableMenus.get();
}

TsSkinManager::~TsSkinManager() {
  // Switching off first tells the windows that the skin is gone while this manager and its data
  // still exist.
  SetActive(false);
  FExtendedBorders = false;
  ShdaTemplate.reset();
  ShdiTemplate.reset();
  ClearPatterns();
  ClearMasks();
  if (FAppHookAttached && SkinManagerLinks().OnDetachAppWindowHook) SkinManagerLinks().OnDetachAppWindowHook(*this);
  FSkinableMenus.reset();
  // A later default set through SetIsDefault is left in place.
  if (gDefaultManager == this) gDefaultManager = nullptr;
  // Writes the working lists back into the stored text, one CRLF-terminated line each.
  StoreThirdPartyLists();
}

void TsSkinManager::AfterConstruction() {
  LoadThirdPartyLists();
  // Falls back to a fixed folder when no directory was given. Loaded does the same after
  // streaming, in case the form stored an empty value.
  if (FSkinDirectory.empty()) FSkinDirectory = u"c:\\Skins";
}

bool TsSkinManager::IsLoadingForm() const { return ComponentState().Contains(csLoading); }

void TsSkinManager::Loaded() {
  // While the form was streaming, property setters could load the skin but ApplySkinToWindows
  // returned early. Here, after loading, the windows are told once without repaint.
  TComponent::Loaded();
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
    // Empty texts take the kind's default first, so every kind ends up with at least one line.
    ThirdLists[size_t(kind)] = SplitLines(text);
  }
}

void TsSkinManager::StoreThirdPartyLists() {
  for (int kind = 0; kind < kThirdPartyKinds; ++kind) {
    FThirdParty.Lists[size_t(kind)] = JoinLines(ThirdLists[size_t(kind)]);
  }
}

bool TsSkinManager::ExtendedBorders() const {
  // Extended borders also need layered windows, so the stored flag alone does not turn them on.
  return FExtendedBorders && win::LayeredWindowsAvailable();
}

void TsSkinManager::SetExtendedBorders(bool Value) {
  if (Value == FExtendedBorders) return;
  FExtendedBorders = Value;
  if (!FActive || gd.empty()) return;
  // The loaded pictures do not depend on the borders; only the templates and margins do.
  CheckShadows();
  // While the form is still streaming, the repaint is left to Loaded.
  if (!IsLoadingForm()) RepaintForms(true);
}

void TsSkinManager::SetSkinnedPopups(bool Value) {
  if (Value == FSkinnedPopups) return;
  FSkinnedPopups = Value;
  // Menus are updated only when popups are switched on and only by the default manager; switching
  // off does nothing here.
  if (Value && IsDefault() && SkinManagerLinks().OnUpdateMenus) SkinManagerLinks().OnUpdateMenus(*this);
}

bool TsSkinManager::IsDefault() const { return gDefaultManager == this; }

void TsSkinManager::SetIsDefault(bool Value) {
  // Clearing the flag is ignored while any manager is default. With none, even false makes this
  // one the default. The previous default is not told either way.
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
    // Switching on goes through SetSkinName, so the skin is loaded and the windows are told
    // exactly as for a name change.
    SetSkinName(FSkinName);
    return;
  }
  if (!IsLoadingForm()) RemoveSkinFromWindows();
  // Once the skin is removed, no index may point into emptied arrays, even while the form is still
  // loading.
  InitConstantIndexes();
  UpdateDialogSkinning();
}

void TsSkinManager::SetCommonSections(std::vector<String> Value) {
  FCommonSections.clear();
  for (const String& line : Value) {
    // Lines starting with ';' are stored exactly as written.
    if (!line.empty() && line[0] == u';') {
      FCommonSections.push_back(line);
      continue;
    }
    String packed;
    // All spaces are removed from other lines, so "Edit = Panel" is stored as "Edit=Panel".
    for (char16_t ch : line) {
      if (ch != u' ') packed.push_back(ch);
    }
    FCommonSections.push_back(packed);
  }
  // The sections shape how the content is loaded, so a loaded skin is reloaded to use the new
  // list.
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
    // The guard's scope ends before the repaint, so SkinLoading is already back to its old value
    // while the forms redraw.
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

void TsSkinManager::SetSkinDirectory(const String& Value) {
  if (Value == FSkinDirectory) return;
  FSkinDirectory = Value;
  // Only the path recorded in SkinData follows the new directory; the current skin is not
  // reloaded.
  SkinData.SkinPath = GetFullSkinDirectory();
}

String TsSkinManager::SkinInfo() const {
  // Reports "N/A" while inactive or while no sections are loaded.
  if (!FActive || gd.empty()) return u"N/A";
  char buffer[32];
  // "%g" drops trailing zeros: a version of 7.5 gives "7.5" and 8.0 gives "8".
  std::snprintf(buffer, sizeof buffer, "%g", SkinData.Version);
  return AsciiToString(buffer);
}

void TsSkinManager::SetSkinningRules(TacSkinningRules Value) {
  FSkinningRules = Value;
  UpdateDialogSkinning();
}

void TsSkinManager::UpdateDialogSkinning() {
  // Dialogs count as skinned only when srStdDialogs is in the rules and the manager is active; a
  // manager that is not the default never writes the flag.
  if (IsDefault()) StdDialogsNotSkinned = !(FSkinningRules.Contains(srStdDialogs) && FActive);
}

void TsSkinManager::SetActiveControl(win::HWND Value) {
  if (Value == FActiveControl) return;
  const win::HWND previous = FActiveControl;
  FActiveControl = Value;
  const win::LPARAM self = reinterpret_cast<win::LPARAM>(this);
  // The window losing focus is told before the new one, and both messages carry this manager in
  // lParam.
  if (previous) win::SendMessageW(previous, SM_ALPHACMD, MakeAlphaCmd(CMD_LOST_ACTIVE), self);
  if (Value) win::SendMessageW(Value, SM_ALPHACMD, MakeAlphaCmd(CMD_BECAME_ACTIVE), self);
}

bool TsSkinManager::AllowGlowing() const {
  // Glowing also needs layered windows, whatever the effect option says.
  return FEffects.AllowGlowing && win::LayeredWindowsAvailable();
}

// --- Selecting and loading ---

bool TsSkinManager::ArchiveExists() const { return LocateSkin(FSkinName).Packed; }

TacSkinLocation TsSkinManager::LocateSkin(StringView Name) const {
  // While the external editor pushes skins, its unpacked copy wins over an archive.
  return ::LocateSkin(SkinDirectories(), Name, ExternalEditorLink);
}

void TsSkinManager::SetSkinName(const String& Value) {
  // Kept so a failed load can restore the name that still matches the loaded content.
  const String oldName = FSkinName;
  FSkinName = Value;
  if (FActive) {
    Fire(OnBeforeChange, this);
    // The animation is prepared before anything is loaded, while the forms still show the old
    // skin.
    if (ExtendedBorders() && !NonAutoUpdate && FAnimEffects.SkinChanging.Active) {
      PrepareSkinChangeAnimation();
    }
    {
      TFlagGuard loading(SkinLoading, true);
      // Lowered for the whole load. SwapIn keeps it that way, and it is raised again only by
      // ApplySkinToWindows.
      SkinData.Active = false;
      try {
        LoadSelected(ArchiveExists());
      } catch (const Exception& e) {
        FSkinName = oldName;
        ShowSkinError(e.Message());
      }
      // LoadCurrent clears FActive when there is neither a skin file nor any built-in skin; the
      // windows are then stripped instead of told.
      if (!FActive) {
        RemoveSkinFromWindows();
      } else if (!NonAutoUpdate) {
        // Under BeginUpdate the windows are not told here; EndUpdate does it later through
        // UpdateSkin.
        ApplySkinToWindows(true);
      }
    }
    Fire(OnAfterChange, this);
  }
  // Runs even while inactive, when the setter only stores the name.
  UpdateDialogSkinning();
}

void TsSkinManager::ReloadSkin() {
  if (!FActive) return;
  TFlagGuard loading(SkinLoading, true);
  // Always reads the unpacked copy, whether or not an archive exists. Errors are not caught here,
  // and the windows are not told; UpdateSkin does that.
  LoadSelected(false);
}

void TsSkinManager::ReloadPackedSkin() {
  if (!FActive) return;
  TFlagGuard loading(SkinLoading, true);
  // Always reads the archive; it throws when none can be loaded.
  LoadSelected(true);
}

void TsSkinManager::LoadSelected(bool packed) {
  std::optional<TacSkinContent> content = LoadCurrent(packed);
  // No content means LoadCurrent found nothing and has already cleared FActive, so the old content
  // stays in place.
  if (content) SwapIn(std::move(*content));
}

std::optional<TacSkinContent> TsSkinManager::LoadCurrent(bool packed) {
  const TacSkinLocation location = LocateSkin(FSkinName);
  // A located skin supplies its own directory; otherwise the first search directory is used.
  const String fullDir = location.Found() ? location.Directory : GetFullSkinDirectory();
  std::optional<TacSkinContent> content;
  if (packed) {
    std::unique_ptr<TacSkinConvertor> archive;
    // The archive path is "<dir>\<name>.asz".
    LoadSkinArchiveFile(FindSkinFile(PathJoin(fullDir, FSkinName + u".asz")), archive, true);
    // A failed archive load is raised as a read error; SetSkinName and RetintAndRepaint report it
    // and keep the old skin.
    if (!archive) throw EReadError(kNotPackedSkinMessage);
    TMemIniFile options;
    LoadOptionsDocument(*archive->Options, options);
    content = LoadSkinContent(options, archive.get(), EnsureDirSlash(fullDir), FCommonSections);
  } else {
    const String skinPath = EnsureDirSlash(fullDir) + FSkinName + u"\\";
    // Only a name that can be located names a folder: "..\x" or "a/b" never reach outside.
    const String optionsFile =
        location.Found() && !location.Packed ? FindSkinFile(skinPath + u"Options.dat") : String();
    // Order of sources for an unpacked load: pushed editor text, then Options.dat of a located
    // folder, then the built-in skins.
    if (ExternalSkinText) {
      TMemIniFile options;
      options.SetCaseSensitive(true);
      options.SetStrings(*ExternalSkinText);
      content = LoadSkinContent(options, nullptr, skinPath, FCommonSections);
    } else if (!optionsFile.empty()) {
      TMemIniFile options(optionsFile, true);
      content = LoadSkinContent(options, nullptr, skinPath, FCommonSections);
    } else {
      // Example: the name "Foo" is not found and the built-in skins are {"A","B"}; index falls
      // back to 0 and FSkinName becomes "A", so the name matches what is shown.
      int index = FInternalSkins.IndexOf(FSkinName);
      if (index < 0) {
        if (FInternalSkins.Count() == 0) {
          // Nothing to load at all: the manager switches itself off and the caller keeps its old
          // content.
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
  // The tints go onto the freshly loaded copy, hue first and then saturation, so repeated changes
  // never pile up on each other.
  ApplyHueOffset(*content, FHueOffset);
  ApplySaturation(*content, FSaturation);
  return content;
}

void TsSkinManager::SwapIn(TacSkinContent&& content) {
  // The windows learn of the new data when they are told; until then the flag stays as the
  // caller left it.
  const bool told = SkinData.Active;
  // Replaces only the content part of the manager; the options and component state are not
  // touched.
  static_cast<TacSkinContent&>(*this) = std::move(content);
  SkinData.Active = told;
  // Every mask is pointed back at this manager, since the loaded masks were built outside it.
  for (TsMaskData& m : ma) m.Manager = this;
  InitConstantIndexes();
}

void TsSkinManager::InitConstantIndexes() {
  // Every index is found afresh, so none can point into pictures that are gone.
  ConstData = TConstantSkinData{};
  TacSkinContent::InitConstantIndexes();
  // The shadow templates depend on the ExBorder index, so they are rebuilt each time the indexes
  // are.
  CheckShadows();
}

void TsSkinManager::UpdateSkin(bool Repaint) {
  // Does nothing while inactive, including the repaint.
  if (FActive) ApplySkinToWindows(Repaint);
}

void TsSkinManager::BeginUpdate() { NonAutoUpdate = true; }

void TsSkinManager::EndUpdate(bool Repaint, bool AllowAnimation) {
  // Cleared first, because UpdateSkin would otherwise be told nothing.
  NonAutoUpdate = false;
  const bool animate = FAnimEffects.SkinChanging.Active;
  // Turning animation off is only for this one update; TRestore puts the old value back on every
  // way out, including an exception from UpdateSkin.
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
  // Margins and templates are reset first, so any early return leaves no shadow at all.
  FormShadowSize = {};
  ShdaTemplate.reset();
  ShdiTemplate.reset();
  if (!FActive || !ExtendedBorders()) return;

  if (IsValidImgIndex(ConstData.ExBorder)) {
    const TsMaskData& m = ma[size_t(ConstData.ExBorder)];
    // The picture may have a bitmap of its own or be a rectangle of the master bitmap.
    const win::Bitmap* source = m.Bmp ? m.Bmp.get() : MasterBitmap.get();
    // Frame 0 becomes the inactive template. A second frame, when the picture has one, becomes the
    // active template; otherwise both use the first frame.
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
      // A non-zero draw mode makes all four margins equal the content offset, clamped at 0.
      if (SkinData.ExDrawMode != 0) {
        const int side = std::max(offs, 0);
        FormShadowSize = {side, side, side, side};
      } else {
        // Otherwise each margin is the picture's own margin less the offset, clamped at 0: WL 20
        // with offset 5 gives 15, and with offset 30 gives 0.
        FormShadowSize = {std::max(m.WL - offs, 0), std::max(m.WT - offs, 0),
                          std::max(m.WR - offs, 0), std::max(m.WB - offs, 0)};
      }
    } else {
      // If either copy failed, both are dropped so the built-in pair is used instead of a mixed
      // pair.
      ShdaTemplate.reset();
      ShdiTemplate.reset();
    }
  }
  if (!ShdaTemplate) {
    const TBuiltinShadows& builtin = BuiltinShadows();
    if (!builtin.Present) return;
    // With composition on, the margins become 12, 8, 12, 12; without it, 11, 7, 11, 11.
    const int extra = win::IsCompositionEnabled() ? 1 : 0;
    FormShadowSize = {11 + extra, 7 + extra, 11 + extra, 11 + extra};
    // Copies are made so that clearing the templates below never alters the shared built-in
    // bitmaps.
    ShdaTemplate = std::make_unique<win::Bitmap>(builtin.Active);
    ShdiTemplate = std::make_unique<win::Bitmap>(builtin.Inactive);
  }
  // Both templates are set whenever this line is reached, whether they came from the skin or from
  // the built-in pair.
  ClearWhiteTransparent(*ShdaTemplate);
  ClearWhiteTransparent(*ShdiTemplate);
}

// --- Skin names ---

std::vector<String> TsSkinManager::SkinDirectories() const {
  // The search list is built from the configured directory and the program directory.
  return SkinSearchDirectories(FSkinDirectory, ProgramDirectory());
}

// The first entry of the search list counts as the full skin directory.
String TsSkinManager::GetFullSkinDirectory() const { return SkinDirectories().front(); }

String TsSkinManager::GetSkinNames(std::vector<String>& List, TacSkinTypes SkinType) const {
  // Names come from the built-in skins and from the search directories; the returned string is
  // whatever the shared helper returns.
  return ::GetSkinNames(FInternalSkins, SkinDirectories(), List, SkinType);
}

String TsSkinManager::GetExternalSkinNames(std::vector<String>& List, TacSkinTypes SkinType) const {
  return ::GetExternalSkinNames(SkinDirectories(), List, SkinType);
}

String TsSkinManager::GetRandomSkin() const {
  return ::GetRandomSkin(FInternalSkins, SkinDirectories());
}

void TsSkinManager::ExtractInternalSkin(StringView NameOfSkin, StringView DestDir) const {
  ::ExtractInternalSkin(FInternalSkins, NameOfSkin, DestDir, ShowSkinError);
}

void TsSkinManager::ExtractByIndex(int Index, StringView DestDir) const {
  ::ExtractByIndex(FInternalSkins, Index, DestDir, ShowSkinError);
}

// --- Telling the windows ---

void TsSkinManager::ApplySkinToWindows(bool Repaint) {
  // While the form is streaming this does nothing; Loaded calls it again afterwards.
  if (IsLoadingForm()) return;
  SkinManagerLinks().FreeAllGlows();
  // Forms are frozen before anything changes, so the broadcast below cannot show half-updated
  // frames.
  if (Repaint) FreezeForms();
  SkinManagerLinks().ResetMenuBorders();
  // The flag is lowered while the indexes are rebuilt and CMD_SKIN_NEW goes out, and raised once
  // every window has been told.
  SkinData.Active = false;
  InitConstantIndexes();
  Broadcast(CMD_SKIN_NEW, reinterpret_cast<win::LPARAM>(this));
  SkinData.Active = true;
  // Only the default manager installs the hook, and only once; GlobalHookInstalled guards a second
  // install.
  if (IsDefault() && !GlobalHookInstalled) InstallHook();
  // False because the forms are already frozen above.
  if (Repaint) RepaintForms(false);
}

void TsSkinManager::RemoveSkinFromWindows() {
  // SkinRemoving stays raised for the whole removal and returns to its old value afterwards.
  TFlagGuard removing(SkinRemoving, true);
  SkinManagerLinks().FreeAllGlows();
  UnInstallHook();
  SkinData.Active = false;
  // The windows are told before the masks, patterns and sections are emptied.
  Broadcast(CMD_SKIN_GONE, reinterpret_cast<win::LPARAM>(this));
  ClearMasks();
  ClearPatterns();
  gd.clear();
  // No index may be left pointing into the emptied arrays.
  InitConstantIndexes();
}

void TsSkinManager::RepaintForms(bool DoLockForms) {
  // Any running fade is ended first, so the repaint starts from a settled state.
  Broadcast(CMD_FADE_FINISH, 0);
  const win::LPARAM self = reinterpret_cast<win::LPARAM>(this);
  if (IsLoadingForm()) {
    // While the form is streaming, nothing is frozen or released; the controls are just told to
    // repaint.
    Broadcast(CMD_REPAINT_ALL, self);
  } else {
    if (DoLockForms) FreezeForms();
    // Controls skip painting while the animation flag is up, so the forms no skinning object of
    // this manager froze and released would keep their old look: they are drawn once, after.
    const bool paintingHeld = IsDefault() && FAnimEffects.SkinChanging.Active && !ApplicationMinimized();
    Broadcast(CMD_REPAINT_ALL, self);
    // Always unfrozen with animation, even when DoLockForms was false.
    UnfreezeForms(true);
    if (paintingHeld) RedrawFormsNotFrozen();
  }
  // Hooked dialogs are not among the frozen forms, so each visible one gets a full redraw.
  for (win::HWND wnd : SkinManagerLinks().HookedDialogWindows()) {
    if (win::IsWindowVisible(wnd)) {
      win::RedrawWindow(wnd, nullptr, nullptr,
                        win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_FRAME | win::RDW_ALLCHILDREN |
                            win::RDW_UPDATENOW);
    }
  }
}

void TsSkinManager::UpdateSkinSection(StringView SectionName) {
  // Receivers compare against this upper-case name, so "button" and "BUTTON" name the same
  // section.
  UpdatedSectionName = UpperCaseAscii(SectionName);
  Broadcast(CMD_SECTION_CHANGED, 0);
}

void TsSkinManager::InstallHook() {
  // Without the callback the flag keeps its current value.
  if (SkinManagerLinks().OnInstallHook) GlobalHookInstalled = SkinManagerLinks().OnInstallHook(*this);
}

void TsSkinManager::UnInstallHook() {
  if (GlobalHookInstalled && SkinManagerLinks().OnUnInstallHook) {
    SkinManagerLinks().OnUnInstallHook(*this);
  }
  // Cleared even without a callback, so the next ApplySkinToWindows can install again.
  GlobalHookInstalled = false;
}


// --- Broadcasting ---

namespace {

// Watches one component during a delivery: a handler may free the form or control the walk is
// standing on, and nothing of it may be touched afterwards.
class TacLifeGuard : public TComponent {
 public:
  // The guard has no owner. FreeNotification makes the watched component notify it when it is
  // freed.
  explicit TacLifeGuard(TComponent* watched) : TComponent(nullptr), FWatched(watched) {
    if (FWatched) FreeNotification(FWatched);
  }
  ~TacLifeGuard() override {
    // Removing the notification keeps a watched component that outlives the guard from calling
    // back into a guard that no longer exists.
    if (FWatched) RemoveFreeNotification(FWatched);
  }
  bool Alive() const { return FWatched != nullptr; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    // Once the watched component is freed, Alive turns false and the walk stops using it.
    if (Operation == opRemove && AComponent == FWatched) FWatched = nullptr;
  }

 private:
  TComponent* FWatched;
};

bool Contains(const std::vector<TComponent*>& list, const TComponent* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// A control's window when it has one; SM_ALPHACMD goes there by SendMessage, so subclassing
// adapters see it too. Without a window the control's own message path takes it.
win::LRESULT Deliver(TWinControl* control, TMessage& message) {
  if (control->HandleAllocated()) {
    // The reply is kept in the message as well as returned.
    message.Result = win::SendMessageW(control->Handle(), message.Msg, message.WParam, message.LParam);
  } else {
    message.Result = control->Perform(message.Msg, message.WParam, message.LParam);
  }
  return message.Result;
}

bool IsSkinnedWindow(TWinControl* control) {
  TMessage query{SM_ALPHACMD, MakeAlphaCmd(CMD_QUERY_IS_SKINNED), 0, 0};
  // Only the low byte of the reply counts; a window that does not handle the query replies 0 and
  // counts as unskinned.
  return (Deliver(control, query) & 0xFF) != 0;
}

// The form's window, then its controls (unless the form went meanwhile).
void DeliverToForm(TCustomForm* form, TMessage& message) {
  TacLifeGuard guard(form);
  // The form gets its own copy, so its reply never changes the message its controls receive.
  TMessage copy = message;
  Deliver(form, copy);
  if (guard.Alive() && !form->ComponentState().Contains(csDestroying)) {
    BroadcastToControls(form, message);
  }
}

bool Walkable(const TComponent* c) {
  // Forms being freed or still loading are skipped.
  return !c->ComponentState().Contains(csDestroying) && !c->ComponentState().Contains(csLoading);
}

}  // namespace

void BroadcastToControls(TWinControl* Control, TMessage& Message) {
  if (!Control) return;
  // Guards the parent, because telling one child may free the parent itself.
  TacLifeGuard parentGuard(Control);
  std::vector<TComponent*> children;
  // A snapshot of the children is taken, so a child added during the walk is not told this time.
  for (int i = 0; i < Control->ControlCount(); ++i) children.push_back(Control->Controls(i));
  for (TComponent* item : children) {
    if (!parentGuard.Alive()) return;
    // A child removed meanwhile (freed, or moved to another parent) is no longer ours to tell.
    std::vector<TComponent*> now;
    for (int i = 0; i < Control->ControlCount(); ++i) now.push_back(Control->Controls(i));
    if (!Contains(now, item)) continue;
    auto* child = static_cast<TControl*>(item);
    // A child being destroyed ends the walk for all the siblings after it.
    if (child->ComponentState().Contains(csDestroying)) return;
    TMessage copy = Message;
    auto* windowed = dynamic_cast<TWinControl*>(child);
    // Controls without a window handle the message through their own message path.
    if (!windowed || !windowed->HandleAllocated()) {
      child->Perform(copy.Msg, copy.WParam, copy.LParam);
    } else if (IsSkinnedWindow(windowed)) {
      win::SendMessageW(windowed->Handle(), copy.Msg, copy.WParam, copy.LParam);
    } else {
      // An unskinned windowed control is only a container here: the walk goes on into its
      // children. The copy goes along so every child starts from the same message.
      BroadcastToControls(windowed, copy);
    }
  }
}

void TsSkinManager::Broadcast(win::WORD Command, win::LPARAM LParam) {
  // The command goes in wParam through MakeAlphaCmd, with the given lParam.
  TMessage message{SM_ALPHACMD, MakeAlphaCmd(Command), LParam, 0};
  BroadcastToForms(message);
}

void TsSkinManager::BroadcastToForms(TMessage& Message) {
  // Forms without a skinning object of their own: their skinned controls still need telling.
  // The walk goes from the last component to the first over a snapshot, skipping forms freed
  // meanwhile, so neither a shrinking list nor a form going away mid-walk cuts it short.
  if (Application) {
    std::vector<TComponent*> components;
    for (int i = 0; i < Application->ComponentCount(); ++i) components.push_back(Application->Components(i));
    for (auto it = components.rbegin(); it != components.rend(); ++it) {
      std::vector<TComponent*> now;
      for (int i = 0; i < Application->ComponentCount(); ++i) now.push_back(Application->Components(i));
      if (!Contains(now, *it)) continue;
      auto* form = dynamic_cast<TCustomForm*>(*it);
      // MDI children, non-forms and forms being freed or still loading are skipped.
      if (!form || form->FormStyle() == fsMDIChild || !Walkable(form)) continue;
      if (IsSkinnedWindow(form)) continue;  // told below, through the registry
      DeliverToForm(form, Message);
    }
  }
  // A copy of the registry, so forms that register or unregister during delivery do not upset the
  // walk.
  const std::vector<TCustomForm*> skinned = Registry();
  for (TCustomForm* form : skinned) {
    // A form unregistered since the snapshot was taken is skipped.
    if (std::find(Registry().begin(), Registry().end(), form) == Registry().end()) continue;
    if (form->ComponentState().Contains(csDestroying)) continue;
    DeliverToForm(form, Message);
  }
  for (win::HWND wnd : SkinManagerLinks().HookedDialogWindows()) {
    // Hooked dialogs get the bare message; their controls are not walked here.
    if (win::IsWindowVisible(wnd)) win::SendMessageW(wnd, Message.Msg, Message.WParam, Message.LParam);
  }
}

void RegisterSkinnedForm(TCustomForm* Form) {
  // Null is ignored; the same form can be registered twice.
  if (Form) Registry().push_back(Form);
}

void UnregisterSkinnedForm(TCustomForm* Form) {
  std::vector<TCustomForm*>& r = Registry();
  // Removes every copy of the form, however often it was registered.
  r.erase(std::remove(r.begin(), r.end(), Form), r.end());
}

const std::vector<TCustomForm*>& SkinnedForms() { return Registry(); }

// --- Freezing forms during a change ---

namespace {

bool ApplicationMinimized() {
  // Counts as not minimized when there is no application, no main form or no window for it yet.
  if (!Application || !Application->MainForm()) return false;
  TCustomForm* main = Application->MainForm();
  return main->HandleAllocated() && win::IsIconic(main->Handle());
}

TacFormSkinLink* FormSkinLink(TCustomForm* form) {
  if (!form->HandleAllocated()) return nullptr;
  // The form's reply is taken as a pointer to its skinning link; a form that does not answer
  // replies 0, which becomes null.
  return reinterpret_cast<TacFormSkinLink*>(
      win::SendMessageW(form->Handle(), SM_ALPHACMD, MakeAlphaCmd(CMD_QUERY_FORM_SKINNER), 0));
}

}  // namespace

std::vector<std::pair<TCustomForm*, TacFormSkinLink*>> TsSkinManager::ChangingForms() const {
  std::vector<std::pair<TCustomForm*, TacFormSkinLink*>> forms;
  for (TCustomForm* form : Registry()) {
    // Only visible, non-minimized top-level forms qualify: no parent, not MDI children, with a
    // window.
    if (form->Parent() || form->FormStyle() == fsMDIChild || !form->HandleAllocated()) continue;
    if (!win::IsWindowVisible(form->Handle()) || win::IsIconic(form->Handle())) continue;
    TacFormSkinLink* link = FormSkinLink(form);
    // Forms skinned by another manager are left out, so each manager freezes only its own forms.
    if (link && link->SkinManager() == this) forms.emplace_back(form, link);
  }
  return forms;
}

void TsSkinManager::RedrawFormsNotFrozen() {
  if (!Application) return;
  const std::vector<std::pair<TCustomForm*, TacFormSkinLink*>> frozen = ChangingForms();
  std::vector<win::HWND> windows;
  for (int i = 0; i < Application->ComponentCount(); ++i) {
    auto* form = dynamic_cast<TCustomForm*>(Application->Components(i));
    if (!form || form->Parent() || !form->HandleAllocated() || !win::IsWindowVisible(form->Handle())) continue;
    // Frozen forms are left out here; the unfreeze has already drawn them.
    if (std::any_of(frozen.begin(), frozen.end(), [form](const auto& f) { return f.first == form; })) continue;
    windows.push_back(form->Handle());
  }
  // Handles, not forms: a redraw may run code that frees a form.
  for (win::HWND wnd : windows) {
    win::RedrawWindow(wnd, nullptr, nullptr,
                      win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_FRAME | win::RDW_ALLCHILDREN |
                          win::RDW_UPDATENOW);
  }
}

void TsSkinManager::PrepareSkinChangeAnimation() {
  // Nothing is prepared while minimized, while the form is loading or while it is being read.
  if (ApplicationMinimized() || IsLoadingForm() || ComponentState().Contains(csReading)) return;
  if (IsDefault() && FAnimEffects.SkinChanging.Active) AnimationRunning = true;
  for (auto& [form, link] : ChangingForms()) link->PrepareSkinChange();
}

void TsSkinManager::FreezeForms() {
  // FreezeForms and UnfreezeForms both do nothing while the main form is minimized.
  if (ApplicationMinimized()) return;
  if (IsDefault() && FAnimEffects.SkinChanging.Active) AnimationRunning = true;
  for (auto& [form, link] : ChangingForms()) {
    link->BeginFreeze();
    // Redraw is switched off after the link is told, so the link still sees the form as it last
    // looked.
    win::SendMessageW(form->Handle(), win::WM_SETREDRAW, 0, 0);
  }
}

void TsSkinManager::UnfreezeForms(bool Animate) {
  if (ApplicationMinimized()) return;
  if (IsDefault()) AnimationRunning = false;
  const std::vector<std::pair<TCustomForm*, TacFormSkinLink*>> forms = ChangingForms();
  // Redraw is switched back on for every form before any of them is finished.
  for (auto& [form, link] : forms) win::SendMessageW(form->Handle(), win::WM_SETREDRAW, 1, 0);
  for (auto& [form, link] : forms) {
    if (!Animate) {
      // Without animation each form is finished with no fade time and told once more to redraw.
      link->FinishSkinChange(false, 0, atFading);
      win::SendMessageW(form->Handle(), win::WM_SETREDRAW, 1, 0);
      continue;
    }
    const TacAnimOption& change = FAnimEffects.SkinChanging;
    // Only a form whose link draws the frame can fade; the rest are finished with time 0 and
    // atFading.
    const bool fade = change.Active && link->DrawsFrame();
    link->FinishSkinChange(true, fade ? change.Time : 0, fade ? change.Mode : atFading);
    // A form whose link does not draw the frame gets a full redraw instead of a fade.
    if (!link->DrawsFrame()) {
      win::RedrawWindow(form->Handle(), nullptr, nullptr,
                        win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_FRAME | win::RDW_ALLCHILDREN |
                            win::RDW_UPDATENOW);
    }
  }
}

// --- Form descriptions ---

void RegisterSkinManagerClasses() {
  static bool done = false;
  // Registration runs once per process; later calls return at once.
  if (done) return;
  done = true;
  RegisterFrameworkClasses();

  // Maps the stored enum names to their values so stored forms can name them.
  RegisterEnum<TacAnimType>({{u"atFading", atFading}, {u"atAero", atAero}});
  RegisterEnum<TacBtnEvent>({{u"beMouseEnter", beMouseEnter},
                             {u"beMouseLeave", beMouseLeave},
                             {u"beMouseDown", beMouseDown},
                             {u"beMouseUp", beMouseUp}});
  RegisterEnum<TacSkinningRule>(
      {{u"srStdForms", srStdForms}, {u"srStdDialogs", srStdDialogs}, {u"srThirdParty", srThirdParty}});

  // The option objects.
  RegisterProperty<TacSkinEffects>(u"AllowGlowing", [](TacSkinEffects* e, const TFormValue& v) {
    e->AllowGlowing = ValueToBool(v);
  });
  RegisterProperty<TacAnimOption>(u"Active", [](TacAnimOption* o, const TFormValue& v) {
    o->Active = ValueToBool(v);
  });
  RegisterProperty<TacAnimOption>(u"Time", [](TacAnimOption* o, const TFormValue& v) {
    o->Time = ValueToInt(v);
  });
  RegisterProperty<TacAnimOption>(u"Mode", [](TacAnimOption* o, const TFormValue& v) {
    o->Mode = ValueToEnum<TacAnimType>(v);
  });
  RegisterProperty<TacBlendOnMoving>(u"BlendValue", [](TacBlendOnMoving* o, const TFormValue& v) {
    o->BlendValue = ValueToInt(v);
  });
  RegisterProperty<TacBtnEffects>(u"Events", [](TacBtnEffects* o, const TFormValue& v) {
    o->Events = ValueToSet<TacBtnEvent>(v);
  });
  // Pairs a stored name with a getter for the matching sub-object; the nine entries below are each
  // registered as an object property.
  struct TAnimMember {
    const char16_t* Name;
    TPersistent* (*Get)(TacAnimEffects*);
  };
  static const TAnimMember animMembers[] = {
      {u"Buttons", [](TacAnimEffects* a) -> TPersistent* { return &a->Buttons; }},
      {u"DialogShow", [](TacAnimEffects* a) -> TPersistent* { return &a->DialogShow; }},
      {u"FormShow", [](TacAnimEffects* a) -> TPersistent* { return &a->FormShow; }},
      {u"FormHide", [](TacAnimEffects* a) -> TPersistent* { return &a->FormHide; }},
      {u"DialogHide", [](TacAnimEffects* a) -> TPersistent* { return &a->DialogHide; }},
      {u"Minimizing", [](TacAnimEffects* a) -> TPersistent* { return &a->Minimizing; }},
      {u"PageChange", [](TacAnimEffects* a) -> TPersistent* { return &a->PageChange; }},
      {u"SkinChanging", [](TacAnimEffects* a) -> TPersistent* { return &a->SkinChanging; }},
      {u"BlendOnMoving", [](TacAnimEffects* a) -> TPersistent* { return &a->BlendOnMoving; }},
  };
  for (const TAnimMember& m : animMembers) RegisterObjectProperty<TacAnimEffects>(m.Name, m.Get);

  RegisterProperty<TacMenuSupport>(u"IcoLineSkin", [](TacMenuSupport* m, const TFormValue& v) {
    m->IcoLineSkin = ValueToString(v);
  });
  RegisterProperty<TacMenuSupport>(u"UseExtraLine", [](TacMenuSupport* m, const TFormValue& v) {
    m->UseExtraLine = ValueToBool(v);
  });
  RegisterProperty<TacMenuSupport>(u"ExtraLineWidth", [](TacMenuSupport* m, const TFormValue& v) {
    m->ExtraLineWidth = ValueToInt(v);
  });
  RegisterObjectProperty<TacMenuSupport>(
      u"ExtraLineFont", [](TacMenuSupport* m) -> TPersistent* { return m->ExtraLineFont(); });

  // A list is a text of one class name a line; a plain string is taken as written.
  for (int kind = 0; kind < kThirdPartyKinds; ++kind) {
    RegisterProperty<ThirdPartyList>(ThirdPartyList::PropertyName(kind),
                                     [kind](ThirdPartyList* l, const TFormValue& v) {
                                       // The lines are joined by CRLF with no trailing break:
                                       // {"TMyEdit","TOtherEdit"} is stored as
                                       // "TMyEdit\r\nTOtherEdit". SplitLines reads that the same
                                       // way as text from JoinLines.
                                       const std::vector<String> lines = ValueToStrings(v);
                                       String text;
                                       for (size_t i = 0; i < lines.size(); ++i) {
                                         if (i > 0) text += u"\r\n";
                                         text += lines[i];
                                       }
                                       l->Lists[size_t(kind)] = text;
                                     });
  }

  // The built-in skins.
  RegisterProperty<TsStoredSkin>(u"Name", [](TsStoredSkin* s, const TFormValue& v) {
    s->Name = ValueToString(v);
  });
  RegisterProperty<TsStoredSkin>(u"MasterBitmap", [](TsStoredSkin* s, const TFormValue& v) {
    const std::span<const uint8_t> bytes = v.Bytes();
    // Empty bytes give an empty bitmap rather than a decode attempt.
    s->MasterBitmap = bytes.empty() ? win::Bitmap() : win::DecodeImage(bytes.data(), bytes.size());
  });
  RegisterProperty<TsStoredSkin>(u"Shadow1Color", [](TsStoredSkin* s, const TFormValue& v) {
    s->Shadow1Color = ValueToColor(v);
  });
  RegisterProperty<TsStoredSkin>(u"Shadow1Offset", [](TsStoredSkin* s, const TFormValue& v) {
    s->Shadow1Offset = ValueToInt(v);
  });
  RegisterProperty<TsStoredSkin>(u"Shadow1Blur", [](TsStoredSkin* s, const TFormValue& v) {
    s->Shadow1Blur = ValueToInt(v);
  });
  RegisterProperty<TsStoredSkin>(u"Shadow1Transparency", [](TsStoredSkin* s, const TFormValue& v) {
    s->Shadow1Transparency = ValueToInt(v);
  });
  RegisterProperty<TsStoredSkin>(u"BorderColor", [](TsStoredSkin* s, const TFormValue& v) {
    s->BorderColor = ValueToColor(v);
  });
  RegisterProperty<TsStoredSkin>(u"Version", [](TsStoredSkin* s, const TFormValue& v) {
    s->Version = ValueToReal(v);
  });
  RegisterProperty<TsStoredSkin>(u"Author", [](TsStoredSkin* s, const TFormValue& v) {
    s->Author = ValueToString(v);
  });
  RegisterProperty<TsStoredSkin>(u"Description", [](TsStoredSkin* s, const TFormValue& v) {
    s->Description = ValueToString(v);
  });
  RegisterProperty<TsStoredSkin>(u"Data", [](TsStoredSkin* s, const TFormValue& v) {
    // Any other value kind is rejected with a read error, so a stored skin never holds text as its
    // data.
    if (v.Kind != TFormValue::TKind::Binary) throw EReadError(u"Data holds binary skin data");
    const std::span<const uint8_t> bytes = v.Bytes();
    s->PackedData.assign(bytes.begin(), bytes.end());
  });

  // The manager, in the order its properties are stored.
  RegisterClass<TsSkinManager>(u"TsSkinManager");
  RegisterObjectProperty<TsSkinManager>(u"Effects", [](TsSkinManager* m) -> TPersistent* { return m->Effects(); });
  // Each setter runs while the form streams, so the same change rules apply as at run time; for
  // example, SetSkinName loads the skin, but windows are told only after Loaded.
  RegisterProperty<TsSkinManager>(u"ExtendedBorders", &TsSkinManager::SetExtendedBorders);
  RegisterProperty<TsSkinManager>(u"SkinnedPopups", &TsSkinManager::SetSkinnedPopups);
  RegisterObjectProperty<TsSkinManager>(u"AnimEffects",
                                        [](TsSkinManager* m) -> TPersistent* { return m->AnimEffects(); });
  RegisterProperty<TsSkinManager>(u"IsDefault", &TsSkinManager::SetIsDefault);
  RegisterProperty<TsSkinManager>(u"Active", &TsSkinManager::SetActive);
  RegisterProperty<TsSkinManager>(u"CommonSections", &TsSkinManager::SetCommonSections);
  RegisterProperty<TsSkinManager>(u"Saturation", &TsSkinManager::SetSaturation);
  RegisterProperty<TsSkinManager>(u"HueOffset", &TsSkinManager::SetHueOffset);
  RegisterCollectionProperty<TsSkinManager>(
      u"InternalSkins", [](TsSkinManager* m) -> TCollection* { return m->InternalSkins(); });
  RegisterObjectProperty<TsSkinManager>(u"MenuSupport",
                                        [](TsSkinManager* m) -> TPersistent* { return m->MenuSupport(); });
  RegisterProperty<TsSkinManager>(u"SkinDirectory", &TsSkinManager::SetSkinDirectory);
  RegisterProperty<TsSkinManager>(u"SkinName", &TsSkinManager::SetSkinName);
  RegisterProperty<TsSkinManager>(u"SkinInfo", &TsSkinManager::SetSkinInfo);
  RegisterProperty<TsSkinManager>(u"SkinningRules", &TsSkinManager::SetSkinningRules);
  RegisterObjectProperty<TsSkinManager>(u"ThirdParty",
                                        [](TsSkinManager* m) -> TPersistent* { return m->ThirdParty(); });
  RegisterEvent<TsSkinManager>(u"OnAfterChange", &TsSkinManager::OnAfterChange);
  RegisterEvent<TsSkinManager>(u"OnBeforeChange", &TsSkinManager::OnBeforeChange);
  RegisterEvent<TsSkinManager>(u"OnGetMenuExtraLineData", &TsSkinManager::OnGetMenuExtraLineData);
}
