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
#include "platform/framework/Classes.h"
#include "platform/framework/Controls.h"
#include "platform/windows/WinDef.h"
#include "skin/data/acSkinContent.h"
#include "skin/data/acSkinPaths.h"
#include "skin/data/acSkinStore.h"
#include "skin/data/sConst.h"

class TsSkinManager;
class TCustomForm;
class TWinControl;
class TFont;

enum class TacAnimType : uint8_t { atFading, atAero };
using enum TacAnimType;

// One animation option: whether it runs, for how long, and how.
class TacAnimOption : public TPersistent {
 public:
  TacAnimOption(bool active, int time, TacAnimType mode) : Active(active), Time(time), Mode(mode) {}
  String ClassName() const override { return u"TacAnimOption"; }
  bool Active;
  int Time;  // milliseconds
  TacAnimType Mode;
};

enum TacBtnEvent { beMouseEnter, beMouseLeave, beMouseDown, beMouseUp };
using TacBtnEvents = TSet<TacBtnEvent>;

class TacBtnEffects : public TPersistent {
 public:
  String ClassName() const override { return u"TacBtnEffects"; }
  TacBtnEvents Events{beMouseEnter, beMouseLeave, beMouseDown, beMouseUp};
};

class TacBlendOnMoving : public TacAnimOption {
 public:
  TacBlendOnMoving() : TacAnimOption(false, 1000, atAero) {}
  String ClassName() const override { return u"TacBlendOnMoving"; }
  int BlendValue = 170;
};

class TacAnimEffects : public TPersistent {
 public:
  String ClassName() const override { return u"TacAnimEffects"; }
  TacBtnEffects Buttons;
  TacAnimOption DialogShow{true, 0, atAero};
  TacAnimOption FormShow{true, 0, atAero};
  TacAnimOption FormHide{true, 0, atAero};
  TacAnimOption DialogHide{true, 0, atAero};
  TacAnimOption Minimizing{true, 200, atAero};
  TacAnimOption PageChange{true, 0, atAero};
  TacAnimOption SkinChanging{true, 100, atFading};
  TacBlendOnMoving BlendOnMoving;
};

class TacSkinEffects : public TPersistent {
 public:
  String ClassName() const override { return u"TacSkinEffects"; }
  bool AllowGlowing = true;
};

class TacMenuSupport : public TPersistent {
 public:
  TacMenuSupport();
  ~TacMenuSupport() override;
  String ClassName() const override { return u"TacMenuSupport"; }
  String IcoLineSkin;
  bool UseExtraLine = false;
  int ExtraLineWidth = 32;
  TFont* ExtraLineFont() const { return FExtraLineFont.get(); }

 private:
  std::unique_ptr<TFont> FExtraLineFont;
};

enum TacSkinningRule { srStdForms, srStdDialogs, srThirdParty };
using TacSkinningRules = TSet<TacSkinningRule>;

enum TacThirdPartyKind : uint8_t {
  tpEdit, tpButton, tpBitBtn, tpCheckBox, tpComboBox, tpGrid, tpGroupBox, tpListView, tpPanel,
  tpTreeView, tpwwEdit, tpGridEh, tpVirtualTree, tpPageControl, tpTabControl, tpToolBar,
  tpStatusBar, tpSpeedButton,
};
inline constexpr int kThirdPartyKinds = 18;

// Class names of standard controls skinned through adapters: one text per kind, one class name
// a line.
class ThirdPartyList : public TPersistent {
 public:
  String ClassName() const override { return u"ThirdPartyList"; }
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

// Shows a skin's load error in the application's error box.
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
  // The menu painter a manager owns (its SkinableMenus), made on first use.
  std::function<std::unique_ptr<TPersistent>(TsSkinManager&)> OnCreateSkinableMenus;
  // The default manager watches the application window from its construction to its end.
  std::function<void(TsSkinManager&)> OnAttachAppWindowHook;
  std::function<void(TsSkinManager&)> OnDetachAppWindowHook;
  // Skin data pushed by the external skin editor to the form that announced itself
  // (WM_COPYDATA); answers the message's result.
  std::function<win::LRESULT(TsSkinManager&, win::WPARAM, win::LPARAM)> OnEditorData;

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
  // Marks the form as animating and, when its border window holds a cover picture, shows the
  // cover there with the form's blend value and resets that window's region.
  virtual void BeginFreeze() = 0;
  // Ends the change: with animate, shows the new look over Time milliseconds in Mode (at once
  // when Time is 0) and removes every cover; then refreshes the frame, redraws the form with
  // its children and moves the border window into place.
  virtual void FinishSkinChange(bool animate, int Time, TacAnimType Mode) = 0;

 protected:
  ~TacFormSkinLink() = default;
};

class TsSkinManager : public TComponent, public TacSkinContent {
 public:
  explicit TsSkinManager(TComponent* AOwner);
  ~TsSkinManager() override;
  String ClassName() const override { return u"TsSkinManager"; }

  // Published properties.
  TacSkinEffects* Effects() { return &FEffects; }
  bool ExtendedBorders() const;
  void SetExtendedBorders(bool Value);
  bool SkinnedPopups() const { return FSkinnedPopups; }
  void SetSkinnedPopups(bool Value);
  TacAnimEffects* AnimEffects() { return &FAnimEffects; }
  bool IsDefault() const;
  void SetIsDefault(bool Value);
  bool Active() const { return FActive; }
  void SetActive(bool Value);
  const std::vector<String>& CommonSections() const { return FCommonSections; }
  // Spaces are removed from every line that is not a comment; the skin is loaded again.
  void SetCommonSections(std::vector<String> Value);
  int Saturation() const { return FSaturation; }
  void SetSaturation(int Value);
  int HueOffset() const { return FHueOffset; }
  void SetHueOffset(int Value);
  TsStoredSkins* InternalSkins() { return &FInternalSkins; }
  void SetInternalSkins(const TsStoredSkins& Value) { FInternalSkins.Assign(Value); }
  TacMenuSupport* MenuSupport() { return &FMenuSupport; }
  // The menu painter (TsSkinableMenus, skin/menus); null when the menu unit is not linked in.
  TPersistent* SkinableMenus();
  const String& SkinDirectory() const { return FSkinDirectory; }
  void SetSkinDirectory(const String& Value);
  const String& SkinName() const { return FSkinName; }
  // Selects a skin: loads it aside and swaps it in when the load succeeded, else keeps the
  // current skin and name and shows the error. The same name again reloads it.
  void SetSkinName(const String& Value);
  // The loaded skin's VERSION with "." as separator, or "N/A" with no active skin.
  String SkinInfo() const;
  void SetSkinInfo(const String&) {}  // stored by descriptions, but the skin decides it
  TacSkinningRules SkinningRules() const { return FSkinningRules; }
  void SetSkinningRules(TacSkinningRules Value);
  ThirdPartyList* ThirdParty() { return &FThirdParty; }
  String Version() const { return u"7.25"; }
  TNotifyEvent OnAfterChange;
  TNotifyEvent OnBeforeChange;
  TacGetExtraLineData OnGetMenuExtraLineData;

  // Public, not stored.
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value) { FGroupIndex = Value; }
  win::HWND ActiveControl() const { return FActiveControl; }
  // Tells the control that lost the focus and the one that gained it.
  void SetActiveControl(win::HWND Value);
  bool AllowGlowing() const;
  void SetAllowGlowing(bool Value) { FEffects.AllowGlowing = Value; }

  void AfterConstruction() override;
  void Loaded() override;

  // Loading. Both do nothing while the manager is inactive.
  void ReloadSkin();
  void ReloadPackedSkin();
  void UpdateSkin(bool Repaint = true);
  void UpdateSkinSection(StringView SectionName);
  void RepaintForms(bool DoLockForms = true);
  // Between the two, property changes load data but tell no window; EndUpdate tells them once.
  void BeginUpdate();
  void EndUpdate(bool Repaint = false, bool AllowAnimation = true);
  void InstallHook();
  void UnInstallHook();

  // Section indexes, then the per-section picture indexes and the shadow templates.
  void InitConstantIndexes();
  void CheckShadows();

  // Skin names and built-in skins. The designed SkinDirectory stands for several folders
  // (SkinSearchDirectories); GetFullSkinDirectory is then the first, the user's own.
  std::vector<String> SkinDirectories() const;
  String GetFullSkinDirectory() const;
  // Where the skin of that name lies among SkinDirectories (not found for built-in skins).
  TacSkinLocation LocateSkin(StringView Name) const;
  String GetSkinNames(std::vector<String>& List, TacSkinTypes SkinType = stAllSkins) const;
  String GetExternalSkinNames(std::vector<String>& List,
                              TacSkinTypes SkinType = stAllSkins) const;
  String GetRandomSkin() const;
  void ExtractInternalSkin(StringView NameOfSkin, StringView DestDir) const;
  void ExtractByIndex(int Index, StringView DestDir) const;

  // Telling the windows.
  void ApplySkinToWindows(bool Repaint);
  void RemoveSkinFromWindows();
  // Sends the message to the application's unskinned forms and their controls, to every
  // registered skinned form and its controls, and to the visible hooked dialogs.
  void BroadcastToForms(TMessage& Message);
  // Covers, freezes and releases the forms this manager skins around a skin change.
  void PrepareSkinChangeAnimation();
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
  // nothing to load (no skin of that name and no built-in skin).
  std::optional<TacSkinContent> LoadCurrent(bool packed);
  void SwapIn(TacSkinContent&& content);
  bool ArchiveExists() const;
  void RetintAndRepaint();
  void LoadThirdPartyLists();
  void StoreThirdPartyLists();
  void UpdateDialogSkinning();
  bool IsLoadingForm() const;
  void Broadcast(win::WORD Command, win::LPARAM LParam);
  // The forms this manager skins that take part in a skin change, with their skinning objects.
  std::vector<std::pair<TCustomForm*, TacFormSkinLink*>> ChangingForms() const;
  // Draws the visible top-level forms of the application that ChangingForms leaves out.
  void RedrawFormsNotFrozen();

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
  std::unique_ptr<TPersistent> FSkinableMenus;
  bool FAppHookAttached = false;
  String FSkinDirectory = u"c:\\Skins";
  String FSkinName;
  TacSkinningRules FSkinningRules{srStdForms, srStdDialogs, srThirdParty};
  ThirdPartyList FThirdParty;
  int FGroupIndex = 0;
  win::HWND FActiveControl = nullptr;
};

// Delivers a command to the children of Control: windowless ones and those without a window
// yet directly, skinned windows by SendMessage (they pass it on themselves), others walked
// through. The walk survives children being removed or destroyed meanwhile.
void BroadcastToControls(TWinControl* Control, TMessage& Message);

// The registry of skinned forms, kept by the form skinning objects: each registers its form
// when it is made and unregisters it when it goes.
void RegisterSkinnedForm(TCustomForm* Form);
// Removes every registration of Form; a form that was never registered removes nothing.
void UnregisterSkinnedForm(TCustomForm* Form);
const std::vector<TCustomForm*>& SkinnedForms();

// Makes TsSkinManager and its published properties known to the form reader (idempotent).
void RegisterSkinManagerClasses();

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
