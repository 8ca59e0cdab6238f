#pragma once
// A skinned control's binding to its skin section (TsCommonData, published as the control's
// SkinData): the section and its picture indexes, the control's off-screen picture (the cache)
// with the flags that say when it is stale, the hot state, the skin commands every skinned
// control answers, and the protocol by which a partly transparent control gets the pixels or
// the colour of the background under it from its parent (CMD_QUERY_PARENT_BG).
//
// Painting pattern of every skinned control: when the cache is stale (BGChanged or HalfVisible,
// and not UrgentPainting) PrepareCacheBmp, GetParentCache, paint the section into FCacheBmp
// (ControlSkin() is what the section painters take), draw the content, BGChanged := False; then
// CopyCacheToDC. Nothing is ever drawn straight to the screen.
//
// The owner is a control (FOwnerControl) or, for a form's skinning object (kind 224), that
// object: the form it skins is then the object's Owner, and what the algorithms send "to the
// owner" goes to the form's window.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/base/Colors.h"
#include "platform/base/Geometry.h"
#include "platform/base/Strings.h"
#include "platform/framework/Classes.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Pictures.h"
#include "platform/graphics/Bitmap.h"
#include "platform/windows/WinDef.h"
#include "skin/data/sConst.h"
#include "skin/render/sGraphUtils.h"
#include "skin/render/sSectionPaint.h"

class TsSkinManager;
class TacSkinContent;
class TCustomForm;
struct TsGeneralData;

// --- Control kinds (COC) ---
// Each skinned class sets its code in its constructor, right after making its TsCommonData.
enum : int {
  COC_TsComboBox = 3,
  COC_TsRichEdit = 7,
  COC_TsCheckBox = 32,
  COC_TsRadioButton = 33,
  COC_TsPanel = 51,
  COC_TsToolBar = 54,
  COC_TsGroupBox = 74,
  COC_TsSpeedButton = 92,
  COC_TsButton = 93,
  COC_TsBitBtn = 94,
  COC_TsStatusBar = 151,
  COC_TsSkinProvider = 224,
  COC_TsFrameAdapter = 226,
  COC_TsAdapter = 227,
};
// The mouse over a container does not make it hot.
bool IsContainerKind(int COC);
// Kinds that show no glow on mouse entry (the push buttons 92..94 glow through their fade).
bool IsKindWithoutGlow(int COC);
// Edit-like kinds take the section colours into their Color and Font.Color, and a focus change
// repaints their frame.
bool IsEditLikeKind(int COC);
// The section a control of this kind binds to when it names none; OwnerClassName for kinds
// without a default.
String DefaultSectionOfKind(int COC, StringView OwnerClassName);

// CtrlSkinState bits.
enum : uint16_t {
  ACS_PLAINFILL = 0x0001,  // the background is one flat colour
  ACS_PRINTING = 0x0200,   // painting into PrintDC
  ACS_LOCKED = 0x0800,     // between BeginUpdate and EndUpdate
};
// BGType bits: what the section's picture depends on.
enum : uint16_t {
  BGT_WIDTH = 1,
  BGT_HEIGHT = 2,
  BGT_TEXTURE = 4,
};

// --- The parent-background protocol ---
enum : uint8_t {
  btUnknown = 0,  // nobody answered
  btFill = 1,     // a colour in Color
  btCache = 2,    // a bitmap in Bmp, the asker at (X, Y) in it
};

// What a child passes by address with CMD_QUERY_PARENT_BG. With PleaseDraw the parent is asked
// to draw its background into DC within R instead (R in the asker's coordinates).
struct ParentBgInfo {
  win::Bitmap* Bmp = nullptr;
  TColor Color = clFuchsia;
  int32_t X = 0;
  int32_t Y = 0;
  win::RECT R{};
  uint8_t BgType = btUnknown;
  bool PleaseDraw = false;
  win::HDC DC = nullptr;
};

// Filled by CMD_QUERY_SKIN_INDEX: the receiver writes its skin index into the first field.
struct TacSectionInfo {
  int SkinIndex = -1;
  String Name;
  bool RepaintNeeded = false;
};

// The record CMD_SET_SECTION points to: its second field is the new section name.
struct TacSetSectionInfo {
  int Reserved = 0;
  String Name;
};

// --- Fading vocabulary shared by the controls and the effects unit ---
class TsFadeTimer;  // the effects unit's fade timer; a control owns it as a component
enum TacAnimEvent { aeMouseEnter, aeMouseLeave, aeMouseDown, aeMouseUp, aeGlobalDef };
using TacAnimatEvents = TSet<TacAnimEvent>;
enum TFadeDirection { fdNone, fdUp, fdDown };

class TsCommonData;

// What the controls need of the effects unit (fades and glow). The effects unit fills these in
// when it is linked into the program; an empty entry makes the wrappers below repaint at once
// and show no glow, so the controls work without it.
struct TacEffectLinks {
  std::function<bool(TacAnimEvent Event, TacAnimatEvents Events, TsSkinManager* Manager)>
      OnFadeAllowed;
  std::function<void(TsFadeTimer*& Timer, TsCommonData& Data, bool HalfIterations,
                     TFadeDirection Direction, bool Allowed)>
      OnFadeOrRepaint;
  std::function<void(TsFadeTimer*& Timer, TsCommonData& Data)> OnStopFade;
  // One frame of a running fade (TsFadeTimer.Change).
  std::function<void(TsFadeTimer* Timer)> OnFadeStep;
  std::function<void(TsCommonData& Data, bool HideOnly, win::HWND Window)> OnShowControlGlow;
  std::function<void(int GlowID)> OnHideGlow;
};
TacEffectLinks& EffectLinks();

bool FadeAllowed(TacAnimEvent Event, TacAnimatEvents Events, TsSkinManager* Manager);
// A fade to the new look when the effects unit allows it, else BGChanged and a repaint now.
void FadeOrRepaint(TsFadeTimer*& Timer, TsCommonData& Data, bool HalfIterations,
                   TFadeDirection Direction, bool Allowed);
void StopFade(TsFadeTimer*& Timer, TsCommonData& Data);
void FadeStep(TsFadeTimer* Timer);
void ShowControlGlow(TsCommonData& Data, bool HideOnly, win::HWND Window = nullptr);
// Hides the control's glow window, if any (GlowID := -1).
void HideControlGlow(TsCommonData& Data);

// --- TsCommonData ---
class TsCommonData : public TPersistent {
 public:
  // Owner: the control, or a form's skinning object. CreateCache makes an empty 32-bit cache.
  TsCommonData(TComponent* Owner, bool CreateCache);
  ~TsCommonData() override;
  String ClassName() const override { return u"TsCommonData"; }

  // Published properties.
  const String& SkinSection() const { return FSkinSection; }
  // Upper-cased; "UNKNOWN" for an empty value. Rebinds and tells the owner.
  void SetSkinSection(const String& Value);
  // The manager as set (null: the default manager).
  TsSkinManager* SkinManager() const { return FSkinManager; }
  void SetSkinManager(TsSkinManager* Value);
  bool CustomColor() const { return FCustomColor; }
  void SetCustomColor(bool Value);
  bool CustomFont() const { return FCustomFont; }
  void SetCustomFont(bool Value);
  int HUEOffset() const { return FHUEOffset; }
  void SetHUEOffset(int Value);
  int Saturation() const { return FSaturation; }
  void SetSaturation(int Value);
  bool ManagerStored() const { return FSkinManager != nullptr; }

  // The manager painting uses: the own one, else the default manager (may be null).
  TsSkinManager* Manager() const;
  // The manager's skin when it has one loaded, else null.
  const TacSkinContent* Skin() const;
  // The bound section, or null when SkinIndex is not valid in the manager's skin.
  const TsGeneralData* Section() const;
  // The record the section painters take, filled from this binding (caption colours from the
  // section a check box, radio button or group box takes its font from).
  TacControlSkin ControlSkin();
  // The owner control's window, or the skinned form's window; null without one.
  win::HWND OwnerWindow() const;
  // The form a skinning object (kind 224) skins; null for controls.
  TWinControl* SkinnedForm() const;

  // Lifecycle.
  void Loaded();
  void UpdateIndexes();
  bool Skinned(bool CheckActive = false) const;
  void BeginUpdate();
  void EndUpdate(bool Repaint = false);
  void Invalidate();
  bool RepaintIfMoved() const;

  void ApplySkinColors(bool DoInvalidate);
  void UpdateBgType();
  bool HasComplexBg() const;
  void UpdatePlainFill(bool TellChildren);
  bool IsHot() const;
  bool NeedsSkinPaint() const;
  bool IsUpdating() const;
  // Makes FCacheBmp a 32-bit bitmap of the owner's size.
  void PrepareCacheBmp();
  int MaxBorderWidth() const;
  // Empties the cache (0 x 0).
  void ClearCache();
  // The cache's pixels, null without a cache.
  win::Bitmap* CachePixels() const { return FCacheBmp ? &FCacheBmp->Pixels() : nullptr; }

  // Fields.
  int GlowID = -1;
  bool FUpdating = false;
  int BorderIndex = -1;
  int SkinIndex = -1;
  int Texture = -1;
  int HotTexture = -1;
  TControl* GraphControl = nullptr;
  bool UrgentPainting = false;
  bool BGChanged = true;
  bool HalfVisible = true;
  TControl* FOwnerControl = nullptr;
  TComponent* FOwnerObject = nullptr;
  std::unique_ptr<TBitmap> FCacheBmp;
  win::HRGN FRegion = nullptr;
  int COC = 0;
  bool FFocused = false;
  bool FMouseAbove = false;
  uint16_t CtrlSkinState = 0;
  uint16_t BGType = 0;
  win::HDC PrintDC = nullptr;
  win::RECT InvalidRectH{};
  win::RECT InvalidRectV{};
  // Keeps the caption glow's mask between paints.
  std::unique_ptr<win::Bitmap> FGlowMask;

 protected:
  // What the setters tell the owner after a rebinding: CMD_REPAINT_ALL when the section is
  // valid, else CMD_SKIN_GONE.
  void TellOwnerOfBinding(win::LPARAM LParam);

 private:
  bool OwnerLoadingOrGoing() const;

  String FSkinSection;
  bool FCustomFont = false;
  bool FCustomColor = false;
  int FHUEOffset = 0;
  int FSaturation = 0;
  TsSkinManager* FSkinManager = nullptr;
};

// The same binding with HUEOffset and Saturation published too (buttons, combo boxes, edits).
class TsCtrlSkinData : public TsCommonData {
 public:
  using TsCommonData::TsCommonData;
  String ClassName() const override { return u"TsCtrlSkinData"; }
};

// --- Parent background ---
// Asks Parent (a window, or a control when ParentControl is given) for the background under the
// asker. True when the parent answered. Without an answer: with the caller's own PleaseDraw
// wish the parent paints itself into Info.DC; otherwise Info becomes a colour answer.
bool GetParentBg(ParentBgInfo& Info, TControl* ParentControl, bool PleaseDraw);
bool GetParentBg(ParentBgInfo& Info, win::HWND Parent, bool PleaseDraw);
// What a skinned control answers to CMD_QUERY_PARENT_BG (State 0 when asked by the command).
void AnswerBgQuery(ParentBgInfo& Info, int State, TsCommonData& Data, win::HWND Window = nullptr);
TCacheInfo BgInfoToCacheInfo(const ParentBgInfo& Info);
// The background under the control, from its parent (control or window).
TCacheInfo GetParentCache(TsCommonData& Data);
// The colour the control shows in State.
TColor GetControlColor(TsCommonData& Data, int State, win::HWND Window = nullptr);
// The colour a control shows: its answer to CMD_QUERY_BG_COLOR when skinned, else its Color.
TColor GetParentColor(TControl* Control);
// The section a check box, radio button or group box takes its caption colours from.
int FindFontSection(TControl* Control, int SkinIndex, TsSkinManager* Manager);

// Copies the cache from SrcRect's top-left corner to DstRect of DC, leaving out opaque child
// controls (moved by DX, DY). With FillCorners the border's key pixels first take the parent's.
void CopyCacheToDC(TWinControl* Control, TsCommonData& Data, win::RECT SrcRect, int DY, int DX,
                   bool FillCorners, win::HDC DC, win::RECT DstRect);
void CopyCacheToWindowDC(win::HWND Window, TsCommonData& Data, win::RECT SrcRect, int DY, int DX,
                         bool FillCorners, win::HDC DC, win::RECT DstRect);
// The border image's key pixels of the cache's four corners become the parent's pixels (or its
// colour).
void FillCornersFromParent(TsCommonData& Data, int State);

// --- Messages ---
// Called by a skinned control's window procedure before its own handling; true when the
// message was consumed (Message.Result is the answer). Inside a control's member functions call
// it as ::HandleControlMessage: TControl has a private member of that name.
bool HandleControlMessage(TMessage& Message, TsCommonData& Data);

// WM_PAINT of a skinned window: Paint draws into the DC the message hands in (wParam), or into a
// paint of the window's own when there is none.
template <class PaintFn>
void PaintGivenOrOwnDC(win::HWND Window, const TMessage& Message, PaintFn Paint) {
  const win::HDC given = reinterpret_cast<win::HDC>(Message.WParam);
  win::PAINTSTRUCT ps{};
  const win::HDC dc = given ? given : win::BeginPaint(Window, &ps);
  Paint(dc);
  if (!given) win::EndPaint(Window, &ps);
}
bool HandleSkinCommand(TMessage& Message, TsCommonData& Data);

// --- Painting helpers on top of the section painters ---
// PaintPanelSection with the parent background asked of ParentControl.
void PaintPanelSection(TsCommonData& Data, TControl* ParentControl, bool FillBorderCorners,
                       win::Bitmap* Bitmap, win::POINT Offset, win::RECT R, int State);
// DrawControlText for the control bound by Data (its manager, font section and glow).
void DrawControlText(win::HDC Canvas, StringView Text, bool Enabled, bool Hot, TsCommonData& Data,
                     win::UINT Format, win::RECT R);

// Containers: their windowless children painted into DC, and their windowed children told that
// the container finished painting (CMD_UPDATING_DONE).
void PaintGraphicControls(win::HDC DC, TWinControl* Container, bool CheckVisible,
                          win::POINT Offset);
void NotifyChildrenPainted(TWinControl* Container);

// Makes TsCommonData and TsCtrlSkinData known to form descriptions (idempotent).
void RegisterCommonDataClasses();
