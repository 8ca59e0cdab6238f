#pragma once
// The skin manager: owns the current skin, resolves a skin name to a built-in skin, a skin
// directory or a packed archive, loads it aside and swaps it in only when the load succeeded,
// bakes the hue offset and saturation into the loaded pictures and colours, answers the global
// colour queries, keeps the form-shadow templates and tells every skinned window about changes
// through SM_ALPHACMD.
//
// The manager is the holder of the current skin's content: gd, ma, pa, MasterBitmap, SkinData
// and ConstData are its own fields (inherited from TacSkinContent), as painting code expects.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/base/Colors.h"
#include "platform/base/Geometry.h"
#include "platform/base/Strings.h"
#include "platform/graphics/Bitmap.h"
#include "platform/windows/WinDef.h"
#include "skin/data/acSkinContent.h"
#include "skin/data/acSkinStore.h"
#include "skin/data/sConst.h"

class TsSkinManager;
class TacFormSkinLink;

using TsManagerEvent = std::function<void(TsSkinManager* Sender)>;

enum class TacAnimType : uint8_t { atFading, atAero };
using enum TacAnimType;

// One animation option: whether it runs, for how long, and how.
struct TacAnimOption {
  bool Active = true;
  int Time = 0;  // milliseconds
  TacAnimType Mode = atAero;
};

enum TacBtnEvent : uint8_t {
  beMouseEnter = 1 << 0,
  beMouseLeave = 1 << 1,
  beMouseDown = 1 << 2,
  beMouseUp = 1 << 3,
};
using TacBtnEvents = uint8_t;

struct TacBtnEffects {
  TacBtnEvents Events = beMouseEnter | beMouseLeave | beMouseDown | beMouseUp;
};
using TacDialogShow = TacAnimOption;
using TacFormShow = TacAnimOption;
using TacFormHide = TacAnimOption;
using TacMinimizing = TacAnimOption;
using TacPageChange = TacAnimOption;
using TacSkinChanging = TacAnimOption;
struct TacBlendOnMoving : TacAnimOption {
  int BlendValue = 170;
};

struct TacAnimEffects {
  TacBtnEffects Buttons;
  TacDialogShow DialogShow{true, 0, atAero};
  TacFormShow FormShow{true, 0, atAero};
  TacFormHide FormHide{true, 0, atAero};
  TacFormHide DialogHide{true, 0, atAero};
  TacMinimizing Minimizing{true, 200, atAero};
  TacPageChange PageChange{true, 0, atAero};
  TacSkinChanging SkinChanging{true, 100, atFading};
  TacBlendOnMoving BlendOnMoving{{false, 1000, atAero}, 170};
};

struct TacSkinEffects {
  bool AllowGlowing = true;
};

// The font of the menus' extra line, as the menu painter builds it.
struct TacExtraLineFont {
  String Name = u"MS Sans Serif";
  int Height = -11;
  TColor Color = clWindowText;
  uint8_t Charset = 1;  // the default character set
  uint8_t Style = 0;    // bold 1, italic 2, underline 4, strike-out 8
};

struct TacMenuSupport {
  String IcoLineSkin;
  bool UseExtraLine = false;
  int ExtraLineWidth = 32;
  TacExtraLineFont ExtraLineFont;
};

enum TacSkinningRule : uint8_t {
  srStdForms = 1 << 0,
  srStdDialogs = 1 << 1,
  srThirdParty = 1 << 2,
};
using TacSkinningRules = uint8_t;
inline constexpr TacSkinningRules kAllSkinningRules = srStdForms | srStdDialogs | srThirdParty;

enum TacThirdPartyKind : uint8_t {
  tpEdit, tpButton, tpBitBtn, tpCheckBox, tpComboBox, tpGrid, tpGroupBox, tpListView, tpPanel,
  tpTreeView, tpwwEdit, tpGridEh, tpVirtualTree, tpPageControl, tpTabControl, tpToolBar,
  tpStatusBar, tpSpeedButton,
};
inline constexpr int kThirdPartyKinds = 18;

// Class names of standard controls skinned through adapters: one text per kind, one class name
// a line.
struct ThirdPartyList {
  std::array<String, kThirdPartyKinds> Lists;
  // The property names the form description uses, by kind ("ThirdEdits" ...).
  static const char16_t* PropertyName(int kind);
  // The built-in value of a kind: one space, except the buttons' "TButton".
  static String DefaultText(int kind);
};

enum class TShowAction : uint8_t { saIgnore, saRestore, saMinimize, saMaximize };
using enum TShowAction;

// The extra-line text of a menu, asked of the application (the menu painter raises it).
class TMenuItem;
using TacGetExtraLineData =
    std::function<void(TMenuItem* FirstItem, String& SkinSection, String& Caption,
                       win::Bitmap*& Glyph, bool& LineVisible)>;

// The error box the manager shows when a skin cannot be loaded. The program installs its
// message box here; until then the message goes to the standard error stream.
void SetSkinErrorBox(TShowErrorBox box);
void ShowSkinError(StringView message);

// Calls into units built on top of the manager: glow effects, the menu painter, the window hook
// and the dialog adapters it creates. Each unit fills in its part when it is linked into the
// program; a part left empty does nothing.
struct TacSkinManagerLinks {
  std::function<void()> OnFreeAllGlows;
  std::function<void()> OnResetMenuBorders;       // the menus' cached border width
  std::function<void(TsSkinManager&)> OnUpdateMenus;
  std::function<bool(TsSkinManager&)> OnInstallHook;  // answers whether the hook is in place
  std::function<void(TsSkinManager&)> OnUnInstallHook;
  std::function<std::vector<win::HWND>()> OnHookedDialogWindows;

  void FreeAllGlows() const {
    if (OnFreeAllGlows) OnFreeAllGlows();
  }
  void ResetMenuBorders() const {
    if (OnResetMenuBorders) OnResetMenuBorders();
  }
  std::vector<win::HWND> HookedDialogWindows() const {
    return OnHookedDialogWindows ? OnHookedDialogWindows() : std::vector<win::HWND>{};
  }
};
TacSkinManagerLinks& SkinManagerLinks();

// What the manager asks of a form's skinning object while a skin changes. A form's window
// answers CMD_QUERY_FORM_SKINNER with a pointer to this interface of its skinning object.
class TacFormSkinLink {
 public:
  virtual TsSkinManager* SkinManager() const = 0;
  // The object paints the form's frame (the form is skinned).
  virtual bool DrawsFrame() const = 0;
  // The form shows extended borders in a window of their own.
  virtual bool HasBorderWindow() const = 0;
  // Marks the form as changing skin and paints its current look into the cover picture of the
  // border window (made the size of the form's picture when missing).
  virtual void PrepareSkinChange() = 0;
  // Shows the cover picture on the border window with the form's blend value and resets that
  // window's region.
  virtual void ShowChangeCover() = 0;
  // Ends the change: with animate, shows the new look over Time milliseconds in Mode (at once
  // when Time is 0) and removes every cover; then refreshes the frame, redraws the form with
  // its children and moves the border window into place.
  virtual void FinishSkinChange(bool animate, int Time, TacAnimType Mode) = 0;

 protected:
  ~TacFormSkinLink() = default;
};

class TsSkinManager : public TacSkinContent {
 public:
  TsSkinManager();
  ~TsSkinManager();
  TsSkinManager(const TsSkinManager&) = delete;
  TsSkinManager& operator=(const TsSkinManager&) = delete;

  // Published properties.
  TacSkinEffects& Effects() { return FEffects; }
  bool ExtendedBorders() const;
  void SetExtendedBorders(bool Value);
  bool SkinnedPopups() const { return FSkinnedPopups; }
  void SetSkinnedPopups(bool Value);
  TacAnimEffects& AnimEffects() { return FAnimEffects; }
  bool IsDefault() const;
  void SetIsDefault(bool Value);
  bool Active() const { return FActive; }
  void SetActive(bool Value);
  const std::vector<String>& CommonSections() const { return FCommonSections; }
  void SetCommonSections(const std::vector<String>& Value);
  int Saturation() const { return FSaturation; }
  void SetSaturation(int Value);
  int HueOffset() const { return FHueOffset; }
  void SetHueOffset(int Value);
  TsStoredSkins& InternalSkins() { return FInternalSkins; }
  void SetInternalSkins(const TsStoredSkins& Value) { FInternalSkins.Assign(Value); }
  TacMenuSupport& MenuSupport() { return FMenuSupport; }
  const String& SkinDirectory() const { return FSkinDirectory; }
  void SetSkinDirectory(StringView Value);
  const String& SkinName() const { return FSkinName; }
  void SetSkinName(StringView Value);
  // The loaded skin's VERSION with "." as separator, or "N/A" with no active skin.
  String SkinInfo() const;
  void SetSkinInfo(StringView) {}  // read-only in effect; the description may still name it
  TacSkinningRules SkinningRules() const { return FSkinningRules; }
  void SetSkinningRules(TacSkinningRules Value);
  ThirdPartyList& ThirdParty() { return FThirdParty; }
  String Version() const { return u"7.25"; }
  TsManagerEvent OnAfterChange;
  TsManagerEvent OnBeforeChange;
  TacGetExtraLineData OnGetMenuExtraLineData;

  // Public, not stored.
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value) { FGroupIndex = Value; }
  win::HWND ActiveControl() const { return FActiveControl; }
  // Tells the control that lost the focus and the one that gained it.
  void SetActiveControl(win::HWND Value);
  bool AllowGlowing() const;
  void SetAllowGlowing(bool Value) { FEffects.AllowGlowing = Value; }

  // Lifecycle steps the form reader runs.
  void AfterConstruction();
  void Loaded();

  // Loading. Both do nothing while the manager is inactive.
  void ReloadSkin();
  void ReloadPackedSkin();
  void UpdateSkin(bool Repaint = true);
  void UpdateSkinSection(StringView SectionName);
  void RepaintForms(bool DoLockForms = true);
  void BeginUpdate();
  void EndUpdate(bool Repaint = false, bool AllowAnimation = true);
  void InstallHook();
  void UnInstallHook();

  // Section indexes, then the per-section picture indexes and the shadow templates.
  void InitConstantIndexes();
  void CheckShadows();

  // Global colours.
  TColor GetGlobalColor() const;
  TColor GetGlobalFontColor() const;
  TColor GetActiveEditColor() const;
  TColor GetActiveEditFontColor() const;
  TColor GetHighLightColor(bool Focused = true) const;
  TColor GetHighLightFontColor(bool Focused = true) const;

  // Skin names and built-in skins.
  String GetFullSkinDirectory() const;
  String GetSkinNames(std::vector<String>& List, TacSkinTypes SkinType = stAllSkins) const;
  String GetExternalSkinNames(std::vector<String>& List,
                              TacSkinTypes SkinType = stAllSkins) const;
  String GetRandomSkin() const;
  void ExtractInternalSkin(StringView NameOfSkin, StringView DestDir) const;
  void ExtractByIndex(int Index, StringView DestDir) const;

  // Telling the windows.
  void ApplySkinToWindows(bool Repaint);
  void RemoveSkinFromWindows();
  void BroadcastToForms(win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam);
  void FreezeForms();
  void UnfreezeForms(bool Animate);

  // Fields.
  bool GlobalHookInstalled = false;
  bool NonAutoUpdate = false;
  TShowAction ShowState = saIgnore;
  std::unique_ptr<win::Bitmap> ShdaTemplate;
  std::unique_ptr<win::Bitmap> ShdiTemplate;
  win::RECT FormShadowSize{};
  std::array<std::vector<String>, kThirdPartyKinds> ThirdLists;
  bool SkinRemoving = false;

 private:
  // Resolves SkinName and loads it aside; swaps it in when the load succeeded.
  void LoadSelected(bool packed);
  // A complete load of the current skin, hue and saturation applied; nullopt when there is
  // nothing to load (a built-in skin that cannot be found).
  std::optional<TacSkinContent> LoadCurrent(bool packed);
  void SwapIn(TacSkinContent&& content);
  bool ArchiveExists() const;
  void RetintAndRepaint();
  void LoadThirdPartyLists();
  void StoreThirdPartyLists();
  void UpdateDialogSkinning();
  bool IsLoadingForm() const { return FLoading; }

  TacSkinEffects FEffects;
  bool FExtendedBorders = false;
  bool FSkinnedPopups = true;
  TacAnimEffects FAnimEffects;
  bool FActive = true;
  std::vector<String> FCommonSections;
  int FSaturation = 0;
  int FHueOffset = 0;
  TsStoredSkins FInternalSkins{this};
  TacMenuSupport FMenuSupport;
  String FSkinDirectory = u"c:\\Skins";
  String FSkinName;
  TacSkinningRules FSkinningRules = kAllSkinningRules;
  ThirdPartyList FThirdParty;
  int FGroupIndex = 0;
  win::HWND FActiveControl = nullptr;
  bool FLoading = false;
};

// Process-wide state of the manager unit.
TsSkinManager* DefaultManager();
// True while a skin is being loaded or reloaded; painting code reads it.
extern bool SkinLoading;
// The upper-cased section name carried by CMD_SECTION_CHANGED.
extern String UpdatedSectionName;
// Set by the external skin editor link; ExternalSkinText holds the pushed options text only
// during one external load.
extern bool ExternalEditorLink;
extern std::optional<std::vector<String>> ExternalSkinText;
// True while standard dialogs are to be left unskinned; the dialog skinning reads it.
extern bool StdDialogsNotSkinned;
// Set while forms are frozen for a skin change.
extern bool AnimationRunning;

// Hue and saturation baked into freshly loaded content; the "none" markers -1 and 0xFF00FF in
// colour fields are left as they are. A value of 0 changes nothing.
void ApplyHueOffset(TacSkinContent& Content, int HueOffset);
void ApplySaturation(TacSkinContent& Content, int Saturation);
// Saturation amounts are taken modulo 101 (the remainder keeps the sign).
constexpr int ReduceSaturation(int amount) { return amount % 101; }
