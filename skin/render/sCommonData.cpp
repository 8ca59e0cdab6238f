#include "skin/render/sCommonData.h"

#include <algorithm>

#include "platform/controls/Controls.h"
#include "platform/framework/FormReader.h"
#include "platform/framework/Forms.h"
#include "platform/graphics/Gdi.h"
#include "platform/windows/Windows.h"
#include "skin/data/sSkinManager.h"
#include "skin/render/sSectionText.h"

using namespace win;

// --- Kinds ---

namespace {

// Both bounds are inclusive: In(8, 2, 8) and In(2, 2, 8) are both true.
bool In(int v, int lo, int hi) {
  return v >= lo && v <= hi;
}

// Two window messages the platform does not send yet; skinned controls still react to them.
constexpr UINT kFontChange = 0x001D;     // the font list changed
constexpr UINT kUpdateUIState = 0x0128;  // focus rectangles and access-key underlines on or off

}  // namespace

// Kind codes treated as containers; IsHot and the mouse enter and leave handlers use this so that
// hovering over a container never sets FMouseAbove or makes it hot.
bool IsContainerKind(int COC) {
  return COC == 19 || In(COC, 51, 74) || COC == 110 || In(COC, 141, 161);
}

// Kinds that get no glow on mouse enter and leave; besides the listed codes, the default branch
// adds every code from 56 to 60.
bool IsKindWithoutGlow(int COC) {
  switch (COC) {
    case 51:
    case 52:
    case 54:
    case 68:
    case 73:
    case 74:
    case 110:
    case 141:
    case 143:
    case 151:
    case 161:
    case 226:
      return true;
    default:
      return In(COC, 56, 60);
  }
}

// Edit-like kinds take the section's colour and font colour in ApplySkinColors, fall back to
// window colours when the skin goes, and repaint their frame on focus changes and on mouse enter
// and leave.
bool IsEditLikeKind(int COC) {
  return In(COC, 2, 18) || COC == 41 || In(COC, 76, 84) || COC == 96 || In(COC, 131, 140);
}

// Loaded uses this to pick a section when none is set. The EDIT test runs before the COMBOBOX one,
// so COC 10 gives EDIT although codes 11 to 18 give COMBOBOX. Unlisted kinds get the owner's class
// name, which SetSkinSection then upper-cases.
String DefaultSectionOfKind(int COC, StringView OwnerClassName) {
  if (In(COC, 2, 8) || COC == 10 || COC == 41 || COC == 76 || COC == 78 || In(COC, 83, 85) ||
      COC == 96 || COC == 131 || COC == 140 || COC == 227)
    return u"EDIT";
  if (In(COC, 11, 18) || COC == 81 || COC == 82) return u"COMBOBOX";
  switch (COC) {
    case 19:
      return u"BAR";
    case 20:
      return u"BARTITLE";
    case 32:
    case 152:
      return u"CHECKBOX";
    case 33:
      return u"RADIOBUTTON";
    case 51:
    case 59:
    case 68:
    case 73:
      return u"PANEL";
    case 52:
    case 58:
      return u"PANEL_LOW";
    case 53:
    case 54:
    case 60:
      return u"TOOLBAR";
    case 56:
      return u"DRAGBAR";
    case 57:
      return u"TABSHEET";
    case 74:
    case 226:
      return u"GROUPBOX";
    case 75:
      return u"SPLITTER";
    case 92:
    case 95:
      return u"SPEEDBUTTON";
    case 93:
    case 94:
      return u"BUTTON";
    case 98:
      return u"TOOLBUTTON";
    case 141:
    case 143:
      return u"PAGECONTROL";
    case 151:
      return u"STATUSBAR";
    case 161:
      return u"GAUGE";
    case 165:
      return u"TRACKBAR";
    default:
      return String(OwnerClassName);
  }
}

// --- Effects ---

TacEffectLinks& EffectLinks() {
  // A function-local static gives one hook table for the process, built on first use, so hooks set
  // before any control exists still apply to it.
  static TacEffectLinks links;
  return links;
}

// With no hook installed, fading is never allowed.
bool FadeAllowed(TacAnimEvent Event, TacAnimatEvents Events, TsSkinManager* Manager) {
  if (EffectLinks().OnFadeAllowed) return EffectLinks().OnFadeAllowed(Event, Events, Manager);
  return false;
}

// Timer is passed by reference so the hook may create or drop it. Without a hook, unskinned data
// gets nothing; skinned data marks its background stale and repaints only when it has an owner
// control.
void FadeOrRepaint(TsFadeTimer*& Timer, TsCommonData& Data, bool HalfIterations,
                   TFadeDirection Direction, bool Allowed) {
  if (EffectLinks().OnFadeOrRepaint) {
    EffectLinks().OnFadeOrRepaint(Timer, Data, HalfIterations, Direction, Allowed);
    return;
  }
  if (!Data.Skinned()) return;
  Data.BGChanged = true;
  if (Data.FOwnerControl) Data.FOwnerControl->Repaint();
}

// A null timer means no fade is running, so there is nothing to stop.
void StopFade(TsFadeTimer*& Timer, TsCommonData& Data) {
  if (Timer && EffectLinks().OnStopFade) EffectLinks().OnStopFade(Timer, Data);
}

void FadeStep(TsFadeTimer* Timer) {
  if (Timer && EffectLinks().OnFadeStep) EffectLinks().OnFadeStep(Timer);
}

void ShowControlGlow(TsCommonData& Data, bool HideOnly, HWND Window) {
  if (EffectLinks().OnShowControlGlow) EffectLinks().OnShowControlGlow(Data, HideOnly, Window);
}

// A negative GlowID means no glow is shown. The ID is reset to -1 even without a hide hook, so a
// second call returns at once.
void HideControlGlow(TsCommonData& Data) {
  if (Data.GlowID < 0) return;
  if (EffectLinks().OnHideGlow) EffectLinks().OnHideGlow(Data.GlowID);
  Data.GlowID = -1;
}

// --- Helpers ---

namespace {

// These helpers treat a null component as not destroying, loading or designing, so callers may
// pass owners that are null.
bool Destroying(const TComponent* c) {
  return c && c->ComponentState().Contains(csDestroying);
}
bool Loading(const TComponent* c) {
  // Reading from a stream counts as loading too.
  return c && (c->ComponentState().Contains(csLoading) || c->ComponentState().Contains(csReading));
}
bool Designing(const TComponent* c) {
  return c && c->ComponentState().Contains(csDesigning);
}

TWinControl* AsWin(TControl* c) {
  return dynamic_cast<TWinControl*>(c);
}

// A command to a control: by SendMessage to its window when it has one, else through its
// message path directly. Controls being destroyed get nothing.
LRESULT SendCmd(TControl* c, WORD code, WORD arg, LPARAM lParam) {
  // Returning 0 for a null or dying target lets callers read 0 as "no" or "not skinned" without
  // further checks.
  if (!c || Destroying(c)) return 0;
  TWinControl* w = AsWin(c);
  // Windowed controls with a handle get a real SendMessageW, so the window procedure and any
  // subclass see the command; graphic controls, and windowed ones without a handle yet, are
  // reached through Perform so no handle is created.
  if (w && w->HandleAllocated())
    return SendMessageW(w->Handle(), SM_ALPHACMD, MakeAlphaCmd(code, arg), lParam);
  return c->Perform(SM_ALPHACMD, MakeAlphaCmd(code, arg), lParam);
}

LRESULT SendCmd(HWND w, WORD code, WORD arg, LPARAM lParam) {
  // A stale or null handle yields 0, the same as an unanswered query.
  if (!w || !IsWindow(w)) return 0;
  return SendMessageW(w, SM_ALPHACMD, MakeAlphaCmd(code, arg), lParam);
}

uint32_t OpaquePixel(TColor colour) {
  // Sets the alpha byte to full so a pixel written into the 32-bit cache is opaque.
  return ResolvedPixel(colour) | 0xFF000000u;
}

void FillDCRect(HDC dc, RECT r, TColor colour) {
  // The brush lives only for this call and is deleted right after the fill.
  HBRUSH brush = CreateSolidBrush(ColorToRGB(colour));
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// A zero-sized bitmap, as ClearCache leaves it, counts as having no cache.
bool HasPixels(const TBitmap* b) {
  return b && b->Width() > 0 && b->Height() > 0;
}

}  // namespace

// --- TsCommonData ---

TsCommonData::TsCommonData(TComponent* Owner, bool CreateCache)
    : FOwnerControl(dynamic_cast<TControl*>(Owner)), FOwnerObject(Owner) {
  InvalidRectH.right = 0;
  InvalidRectV.bottom = 0;
  // With CreateCache the 32-bit cache exists from the start; otherwise PrepareCacheBmp creates it
  // when first needed.
  if (CreateCache) {
    FCacheBmp = std::make_unique<TBitmap>();
    FCacheBmp->SetPixelFormat(pf32bit);
  }
}

TsCommonData::~TsCommonData() {
  // The glow is hidden while the object is still whole; the indexes and owner pointers are cleared
  // only afterwards.
  HideControlGlow(*this);
  SkinIndex = BorderIndex = Texture = HotTexture = -1;
  FOwnerControl = nullptr;
  FOwnerObject = nullptr;
}

// A null FSkinManager means "use the default manager"; SetSkinManager stores null when given the
// default, so such data follows whichever manager is default at the time.
TsSkinManager* TsCommonData::Manager() const {
  return FSkinManager ? FSkinManager : DefaultManager();
}

const TacSkinContent* TsCommonData::Skin() const {
  TsSkinManager* m = Manager();
  // The manager counts as skin content only when it has sections loaded; an empty gd means no
  // skin.
  return m && !m->gd.empty() ? m : nullptr;
}

const TsGeneralData* TsCommonData::Section() const {
  const TacSkinContent* skin = Skin();
  // Null when there is no skin or SkinIndex is out of range. Code that dereferences the result
  // without a null check first requires Skinned(), which also demands a valid index.
  return skin && skin->IsValidSkinIndex(SkinIndex) ? &skin->gd[size_t(SkinIndex)] : nullptr;
}

TWinControl* TsCommonData::SkinnedForm() const {
  // Only data without an owner control has a skinned form: the form is the Owner() of the owning
  // component.
  if (FOwnerControl || !FOwnerObject) return nullptr;
  return dynamic_cast<TWinControl*>(FOwnerObject->Owner());
}

HWND TsCommonData::OwnerWindow() const {
  TWinControl* w = FOwnerControl ? AsWin(FOwnerControl) : SkinnedForm();
  // Returns null until a handle exists, so asking for the window never forces one to be created.
  return w && w->HandleAllocated() ? w->Handle() : nullptr;
}

bool TsCommonData::OwnerLoadingOrGoing() const {
  return Loading(FOwnerObject) || Destroying(FOwnerObject);
}

// Packs the binding into a plain value for the free paint functions. SkinIndex is -1 when not
// skinned, and CustomColour is filled only when FCustomColor is set, from the control or else from
// the form. CacheBmp and GlowMask point into this object and stay valid only as long as it lives.
TacControlSkin TsCommonData::ControlSkin() {
  TacControlSkin r;
  r.SkinIndex = Skinned() ? SkinIndex : -1;
  r.SkinSection = FSkinSection;
  r.Texture = Texture;
  r.HotTexture = HotTexture;
  if (FCustomColor) {
    if (FOwnerControl)
      r.CustomColour = FOwnerControl->Color();
    else if (TWinControl* form = SkinnedForm())
      r.CustomColour = form->Color();
  }
  r.HUEOffset = FHUEOffset;
  r.Saturation = FSaturation;
  r.CustomFont = FCustomFont;
  r.CacheBmp = CachePixels();
  r.GlowMask = &FGlowMask;
  return r;
}

void TsCommonData::TellOwnerOfBinding(LPARAM LParam) {
  // LParam carries the manager pointer; HandleSkinCommand on the receiving side compares it with
  // its own manager and ignores commands from other managers.
  const WORD code = Skinned() ? CMD_REPAINT_ALL : CMD_SKIN_GONE;
  if (FOwnerControl) {
    SendCmd(FOwnerControl, code, 0, LParam);
  } else if (TWinControl* form = SkinnedForm()) {
    SendCmd(form, code, 0, LParam);
  }
}

void TsCommonData::SetSkinSection(const String& Value) {
  // An empty name becomes "UNKNOWN" and any other is upper-cased before comparing, so setting
  // "edit" over "EDIT" changes nothing.
  const String v = Value.empty() ? String(u"UNKNOWN") : UpperCaseAscii(Value);
  if (v == FSkinSection) return;
  FSkinSection = v;
  TsSkinManager* m = Manager();
  // With no skin loaded the index goes to -1 without any lookup.
  if (!m || m->gd.empty())
    SkinIndex = -1;
  else
    UpdateIndexes();
  // Controls are told only once they have a parent and are neither loading nor being destroyed;
  // data without an owner control only marks its background stale.
  if (FOwnerControl) {
    if (!OwnerLoadingOrGoing() && FOwnerControl->Parent())
      TellOwnerOfBinding(reinterpret_cast<LPARAM>(m));
  } else {
    BGChanged = true;
  }
}

void TsCommonData::SetSkinManager(TsSkinManager* Value) {
  // The default manager is stored as null, so assigning the default after null is a no-op.
  TsSkinManager* stored = Value == DefaultManager() ? nullptr : Value;
  if (stored == FSkinManager) return;
  FSkinManager = stored;
  // While loading only the pointer changes; Loaded re-reads the indexes afterwards.
  if (Loading(FOwnerObject)) return;
  TsSkinManager* m = Manager();
  if (m && !m->gd.empty())
    UpdateIndexes();
  else
    SkinIndex = -1;
  // The effective manager is sent, the default one when nothing is stored.
  if (FOwnerControl && !Destroying(FOwnerControl))
    TellOwnerOfBinding(reinterpret_cast<LPARAM>(m));
  else
    BGChanged = true;
}

void TsCommonData::SetCustomColor(bool Value) {
  if (Value == FCustomColor) return;
  FCustomColor = Value;
  // Turning custom colour off restores the skin colour here; ApplySkinColors does nothing for
  // kinds that aren't edit-like, and the Invalidate after it repaints every kind.
  ApplySkinColors(true);
  Invalidate();
}

void TsCommonData::SetCustomFont(bool Value) {
  if (Value == FCustomFont) return;
  // Only repaints; the font colour itself changes on the next ApplySkinColors call.
  FCustomFont = Value;
  Invalidate();
}

void TsCommonData::SetHUEOffset(int Value) {
  if (Value == FHUEOffset) return;
  FHUEOffset = Value;
  // During loading the value is only stored; otherwise Loaded re-runs so the shifted colours are
  // applied at once.
  if (Loading(FOwnerObject)) return;
  Loaded();
  Invalidate();
}

void TsCommonData::SetSaturation(int Value) {
  if (Value == FSaturation) return;
  FSaturation = Value;
  if (Loading(FOwnerObject)) return;
  Loaded();
  Invalidate();
}

// Picks a default section by kind when none is set, for example COC 93 becomes "BUTTON";
// SetSkinSection re-reads the indexes itself, so only a section that is already set needs
// UpdateIndexes here. A skinned, parented control then asks its form to rescan controls and
// applies skin colours.
void TsCommonData::Loaded() {
  if (FSkinSection.empty()) {
    const String owner = FOwnerObject ? FOwnerObject->ClassName() : String();
    SetSkinSection(DefaultSectionOfKind(COC, owner));
  } else {
    UpdateIndexes();
  }
  if (!Skinned() || !FOwnerControl || !FOwnerControl->Parent() || Loading(FOwnerControl)) return;
  if (TWinControl* w = AsWin(FOwnerControl)) {
    TCustomForm* form = w->GetParentForm();
    // A form skips messaging itself; the form must already have a handle.
    if (form && form != w && form->HandleAllocated())
      SendMessageW(form->Handle(), SM_ALPHACMD, MakeAlphaCmd(CMD_RESCAN_CONTROLS),
                   reinterpret_cast<LPARAM>(w));
  }
  ApplySkinColors(false);
}

// Re-reads every index from the manager and marks the background stale; an inactive manager gives
// -1. The order matters: UpdateBgType reads the new SkinIndex, and UpdatePlainFill needs the new
// BorderIndex. Clearing CtrlSkinState drops the locked, printing and plain-fill bits before plain
// fill is worked out again.
void TsCommonData::UpdateIndexes() {
  BGChanged = true;
  TsSkinManager* m = Manager();
  SkinIndex = m && m->Active() ? m->GetSkinIndex(FSkinSection) : -1;
  UpdateBgType();
  CtrlSkinState = 0;
  if (m && m->IsValidSkinIndex(SkinIndex)) {
    BorderIndex = m->gd[size_t(SkinIndex)].BorderIndex;
    Texture = m->GetTextureIndex(SkinIndex, FSkinSection, u"PATTERN");
    HotTexture = m->GetTextureIndex(SkinIndex, FSkinSection, u"HOTPATTERN");
    UpdatePlainFill(false);
  } else {
    BorderIndex = Texture = HotTexture = -1;
  }
}

bool TsCommonData::Skinned(bool CheckActive) const {
  TsSkinManager* m = Manager();
  // Skinned needs a section name, a live manager, a valid index and an owner not being destroyed;
  // CheckActive further requires the manager to be active.
  if (FSkinSection.empty() || !m || Destroying(m) || !m->IsValidSkinIndex(SkinIndex)) return false;
  if (Destroying(FOwnerObject)) return false;
  return !CheckActive || m->Active();
}

// FUpdating makes IsUpdating report true, and ACS_LOCKED is visible to anyone querying the state;
// the command goes to the control, or to the form's window when there is no control.
void TsCommonData::BeginUpdate() {
  FUpdating = true;
  CtrlSkinState |= ACS_LOCKED;
  if (FOwnerControl)
    SendCmd(FOwnerControl, CMD_BEGIN_UPDATE, 0, 0);
  else
    SendCmd(OwnerWindow(), CMD_BEGIN_UPDATE, 0, 0);
}

void TsCommonData::EndUpdate(bool Repaint) {
  FUpdating = false;
  // Clears only the locked bit and leaves the other state bits.
  CtrlSkinState &= uint16_t(~ACS_LOCKED);
  if (FOwnerControl)
    SendCmd(FOwnerControl, CMD_END_UPDATE, 0, 0);
  else
    SendCmd(OwnerWindow(), CMD_END_UPDATE, 0, 0);
  if (Repaint) Invalidate();
}

// Owner controls that are loading or going are skipped entirely, without even marking the
// background stale. An unparented control marks it stale but is not redrawn.
void TsCommonData::Invalidate() {
  constexpr UINT flags = RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE;
  if (FOwnerControl) {
    if (OwnerLoadingOrGoing()) return;
    BGChanged = true;
    if (!FOwnerControl->Parent()) return;
    if (TWinControl* w = AsWin(FOwnerControl)) {
      // RDW_FRAME and RDW_ALLCHILDREN make the non-client border and every child window repaint
      // with the client area.
      if (w->HandleAllocated()) RedrawWindow(w->Handle(), nullptr, nullptr, flags);
    } else {
      FOwnerControl->Repaint();
    }
    return;
  }
  // Data owned by a form component redraws the form's window when it has a handle.
  BGChanged = true;
  if (HWND form = OwnerWindow()) RedrawWindow(form, nullptr, nullptr, flags);
}

// True means the control must repaint after moving. Urgent painting, unskinned data, speed buttons
// and disabled controls always answer true. Opaque sections answer false. A transparent section
// asks its parent, which in turn may ask its own parent through CMD_QUERY_NEEDS_PARENT_BG.
bool TsCommonData::RepaintIfMoved() const {
  if (UrgentPainting || !Skinned() || COC == COC_TsSpeedButton) return true;
  if (FOwnerControl && !FOwnerControl->Enabled()) return true;
  // Section() cannot be null here because Skinned() has passed.
  if (Section()->Transparency <= 0) return false;
  TWinControl* parent = FOwnerControl ? FOwnerControl->Parent() : nullptr;
  if (!parent || !parent->HandleAllocated()) return false;
  return SendCmd(parent, CMD_QUERY_NEEDS_PARENT_BG, 0, 0) != 0;
}

// Only edit-like kinds with an owner control take skin colours; the section colour and the first
// state's font colour go through the hue shift and saturation first. Each colour is set only when
// it differs, so an unchanged colour causes no SetColor call.
void TsCommonData::ApplySkinColors(bool DoInvalidate) {
  if (!Skinned() || !IsEditLikeKind(COC) || !FOwnerControl) return;
  const TsGeneralData& s = *Section();
  if (!FCustomColor) {
    const TColor c = ChangeSaturation(ShiftHue(s.Color, FHUEOffset), FSaturation);
    if (FOwnerControl->Color() != c) FOwnerControl->SetColor(c);
  }
  if (!FCustomFont) {
    const TColor c =
        ChangeSaturation(ShiftHue(s.Props[0].FontColor.Color, FHUEOffset), FSaturation);
    if (FOwnerControl->Font()->Color() != c) FOwnerControl->Font()->SetColor(c);
  }
  if (DoInvalidate) Invalidate();
}

// BGType tells which size changes spoil the background: a texture sets BGT_TEXTURE, and the first
// gradient's mode 0, 1 or 2 sets height, width or both. Other modes add nothing. When Section()
// gives nothing, the index is looked up on the manager directly.
void TsCommonData::UpdateBgType() {
  BGType = 0;
  const TsGeneralData* s = Section();
  if (!s) {
    TsSkinManager* m = Manager();
    if (!m || !m->IsValidSkinIndex(SkinIndex)) return;
    s = &m->gd[size_t(SkinIndex)];
  }
  if (s->ImagePercent != 0) BGType |= BGT_TEXTURE;
  if (s->GradientPercent != 0 && !s->GradientArray.empty()) {
    switch (s->GradientArray[0].Mode1) {
      case 0:
        BGType |= BGT_HEIGHT;
        break;
      case 1:
        BGType |= BGT_WIDTH;
        break;
      case 2:
        BGType |= BGT_WIDTH | BGT_HEIGHT;
        break;
      default:
        break;
    }
  }
}

// True when the background is more than one flat colour. Borders count when the left plus right or
// top plus bottom widths exceed 20, for example WL 12 and WR 10 give 22. Partial transparency, a
// texture or a gradient also count. A fully transparent section is complex unless its parent
// reports plain fill.
bool TsCommonData::HasComplexBg() const {
  const TsGeneralData* s = Section();
  if (!s) return false;
  // Skin() is non-null because Section() was.
  const TacSkinContent& skin = *Skin();
  bool result = false;
  if (skin.IsValidImgIndex(BorderIndex)) {
    const TsMaskData& b = skin.ma[size_t(BorderIndex)];
    result = b.WL + b.WR > 20 || b.WT + b.WB > 20;
  }
  const int t = s->Transparency;
  if (t > 0 && t < 100) return true;
  if (t == 100) {
    TWinControl* parent = FOwnerControl ? FOwnerControl->Parent() : nullptr;
    if (!parent) return true;
    if (!(SendCmd(parent, CMD_QUERY_CTRL_STATE, 0, 0) & ACS_PLAINFILL)) return true;
  }
  return result || s->ImagePercent != 0 || s->GradientPercent != 0;
}

// Clears ACS_PLAINFILL and sets it again only for the listed container kinds, or for forms, whose
// background is simple.
void TsCommonData::UpdatePlainFill(bool TellChildren) {
  CtrlSkinState &= uint16_t(~ACS_PLAINFILL);
  if (FOwnerControl) {
    // Panels, tab sheets and page controls: the containers that show a plain surface.
    const bool plainKind =
        In(COC, 51, 53) || In(COC, 57, 59) || COC == 68 || COC == 73 || COC == 141 || COC == 143;
    if (plainKind && !HasComplexBg()) CtrlSkinState |= ACS_PLAINFILL;
    // Each child gets CMD_QUERY_CTRL_STATE with LParam 1, which makes it recompute its own plain
    // fill; a fully transparent child depends on this parent's flag through HasComplexBg.
    if (TellChildren) {
      if (TWinControl* w = AsWin(FOwnerControl)) {
        for (int i = 0; i < w->ControlCount(); ++i)
          SendCmd(w->Controls(i), CMD_QUERY_CTRL_STATE, 0, 1);
      }
    }
  } else if (auto* form = dynamic_cast<TCustomForm*>(SkinnedForm())) {
    // A form also needs a border style other than bsNone to count as plain.
    if (!HasComplexBg() && form->BorderStyle() != bsNone) CtrlSkinState |= ACS_PLAINFILL;
  }
}

// Disabled, dying or design-time controls are never hot. Focus, by flag or by the real focus
// window, makes a control hot. Hovering does so only for kinds that aren't containers.
bool TsCommonData::IsHot() const {
  TControl* c = FOwnerControl;
  if (!c || Destroying(c) || !c->Enabled() || Designing(c)) return false;
  if (FFocused) return true;
  if (TWinControl* w = AsWin(c); w && w->HandleAllocated() && GetFocus() == w->Handle())
    return true;
  return FMouseAbove && !IsContainerKind(COC);
}

bool TsCommonData::NeedsSkinPaint() const {
  // False only when no animation runs, the fill is plain and the control is not hot.
  return AnimationRunning || !(CtrlSkinState & ACS_PLAINFILL) || IsHot();
}

// With no manager or at design time the answer is false. Plain-fill or dying owners report only
// their own flag. Otherwise a parent that answers CMD_QUERY_DIRTY with non-zero, meaning its
// background is stale or updating, makes this control wait too; form data asks the form's parent.
bool TsCommonData::IsUpdating() const {
  if (!Manager() || Designing(FOwnerObject)) return false;
  if (!NeedsSkinPaint() || Destroying(FOwnerObject)) return FUpdating;
  if (FUpdating) return true;
  if (FOwnerControl) {
    TWinControl* parent = FOwnerControl->Parent();
    return parent && SendCmd(parent, CMD_QUERY_DIRTY, 0, 0) != 0;
  }
  TWinControl* form = SkinnedForm();
  return form && form->Parent() && SendCmd(form->Parent(), CMD_QUERY_DIRTY, 0, 0) != 0;
}

// Creates the cache when missing, forces 32 bits per pixel and sizes it to the owner control or
// form; negative sizes are clamped to 0.
void TsCommonData::PrepareCacheBmp() {
  if (!FCacheBmp) FCacheBmp = std::make_unique<TBitmap>();
  if (FCacheBmp->PixelFormat() != pf32bit) FCacheBmp->SetPixelFormat(pf32bit);
  const TControl* c = FOwnerControl ? FOwnerControl : SkinnedForm();
  if (c) FCacheBmp->SetSize(std::max(0, c->Width()), std::max(0, c->Height()));
}

void TsCommonData::ClearCache() {
  // Keeps the bitmap object but makes it zero-sized, which HasPixels reads as no cache.
  if (FCacheBmp) FCacheBmp->SetSize(0, 0);
}

// The widest of the four border sides, for example 8 from widths 3, 5, 3 and 8; 0 when there is no
// border image or it is not drawn in the normal state.
int TsCommonData::MaxBorderWidth() const {
  const TacSkinContent* skin = Skin();
  if (!skin || !skin->IsValidImgIndex(BorderIndex)) return 0;
  const TsMaskData& b = skin->ma[size_t(BorderIndex)];
  if (b.DrawMode & bmNotInNormal) return 0;
  return std::max({int(b.WL), int(b.WT), int(b.WR), int(b.WB)});
}

// --- Parent background ---

namespace {

// Nobody answered the query: the parent paints itself into the asker's DC, or the asker gets a
// colour.
void NoAnswer(ParentBgInfo& Info, bool FallbackWish, const std::function<void()>& PaintParent,
              TColor FallbackColour) {
  // The viewport moves by -X, -Y so the parent's own coordinates land in the asker's DC. The clip
  // rectangle R is shifted by X, Y to stay on the same device pixels: with X 10, Y 20 and R (0, 0,
  // 50, 30) the clip is (10, 20, 60, 50) logically, which is still (0, 0, 50, 30) on the device.
  if (FallbackWish) {
    // Without a DC nothing is painted and BgType stays btUnknown.
    if (!Info.DC) return;
    const int saved = SaveDC(Info.DC);
    OffsetViewportOrgEx(Info.DC, -Info.X, -Info.Y, nullptr);
    RECT r = Info.R;
    OffsetRect(&r, Info.X, Info.Y);
    IntersectClipRect(Info.DC, r.left, r.top, r.right, r.bottom);
    PaintParent();
    RestoreDC(Info.DC, saved);
    return;
  }
  // The colour answer is drawn only when the caller asked to draw and gave both a bitmap and a DC.
  Info.BgType = btFill;
  Info.Color = FallbackColour;
  if (Info.PleaseDraw && Info.Bmp && Info.DC) FillDCRect(Info.DC, Info.R, Info.Color);
}

// The default manager's global colour, or clBtnFace when no skin is loaded.
TColor GlobalColour() {
  TsSkinManager* m = DefaultManager();
  return m && !m->gd.empty() ? m->GetGlobalColor() : clBtnFace;
}

}  // namespace

// On entry Info.PleaseDraw is the caller's wish for the fallback paint; it is saved and replaced
// by PleaseDraw for the query itself. True means a skinned parent answered. A null or dying parent
// gets the global colour as a fill.
bool GetParentBg(ParentBgInfo& Info, TControl* ParentControl, bool PleaseDraw) {
  const bool fallbackWish = Info.PleaseDraw;
  Info.BgType = btUnknown;
  Info.PleaseDraw = PleaseDraw;
  if (!ParentControl || Destroying(ParentControl)) {
    NoAnswer(Info, false, {}, GlobalColour());
    return false;
  }
  SendCmd(ParentControl, CMD_QUERY_PARENT_BG, 0, reinterpret_cast<LPARAM>(&Info));
  if (Info.BgType != btUnknown) return true;
  NoAnswer(
      Info, fallbackWish,
      [&] {
        // Erase and paint are both sent with the DC in WParam, so the parent draws into the
        // asker's DC and not into its own window.
        ParentControl->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(Info.DC), 0);
        ParentControl->Perform(WM_PAINT, reinterpret_cast<WPARAM>(Info.DC), 0);
      },
      GetParentColor(ParentControl));
  return false;
}

// The handle version paints the parent only when the handle is a live window, and its colour
// fallback is always the global colour.
bool GetParentBg(ParentBgInfo& Info, HWND Parent, bool PleaseDraw) {
  const bool fallbackWish = Info.PleaseDraw;
  Info.BgType = btUnknown;
  Info.PleaseDraw = PleaseDraw;
  SendCmd(Parent, CMD_QUERY_PARENT_BG, 0, reinterpret_cast<LPARAM>(&Info));
  if (Info.BgType != btUnknown) return true;
  NoAnswer(
      Info, fallbackWish && Parent && IsWindow(Parent),
      [&] {
        SendMessageW(Parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(Info.DC), 0);
        SendMessageW(Parent, WM_PAINT, reinterpret_cast<WPARAM>(Info.DC), 0);
      },
      GlobalColour());
  return false;
}

TCacheInfo BgInfoToCacheInfo(const ParentBgInfo& Info) {
  // A cache answer becomes cache info on its bitmap at X, Y; anything else becomes a fill colour
  // turned into RGB. clFuchsia passes through unchanged, since GetParentColor and AnswerBgQuery
  // give it when they have no colour.
  if (Info.BgType == btCache) return MakeCacheInfo(Info.Bmp, Info.X, Info.Y);
  TCacheInfo ci;
  ci.X = Info.X;
  ci.Y = Info.Y;
  ci.Ready = false;
  ci.FillColor = Info.Color == clFuchsia ? clFuchsia : TColor(ColorToRGB(Info.Color));
  return ci;
}

// Asks the parent control first, then the parent window. Unskinned data, or a control with
// neither, gets only its own normal-state colour.
TCacheInfo GetParentCache(TsCommonData& Data) {
  TControl* owner = Data.FOwnerControl;
  if (Data.Skinned() && owner) {
    ParentBgInfo info;
    if (owner->Parent()) {
      GetParentBg(info, owner->Parent(), false);
      return BgInfoToCacheInfo(info);
    }
    if (TWinControl* w = AsWin(owner); w && w->HandleAllocated() && GetParent(w->Handle())) {
      GetParentBg(info, GetParent(w->Handle()), false);
      return BgInfoToCacheInfo(info);
    }
  }
  TCacheInfo ci;
  ci.FillColor = GetControlColor(Data, 0);
  return ci;
}

namespace {

// Passes a query the control cannot answer itself on to its own parent.
void PassBgQueryOn(ParentBgInfo& Info, TsCommonData& Data, HWND Window) {
  // The offset is the owner's position in its parent control, or the window's place in its parent
  // window's client area.
  TControl* owner = Data.FOwnerControl;
  TWinControl* parent = owner ? owner->Parent() : nullptr;
  if (!owner) {
    if (TWinControl* form = Data.SkinnedForm()) parent = form->Parent();
  }
  POINT offset{0, 0};
  HWND parentWindow = nullptr;
  if (parent) {
    if (owner) offset = {owner->Left(), owner->Top()};
  } else {
    HWND self = Window ? Window : Data.OwnerWindow();
    parentWindow = self ? GetParent(self) : nullptr;
    // A top-level window with no parent answers with the global colour.
    if (!parentWindow) {
      Info.BgType = btFill;
      Info.Color = GlobalColour();
      return;
    }
    RECT r;
    GetWindowRect(self, &r);
    POINT p{r.left, r.top};
    ScreenToClient(parentWindow, &p);
    offset = p;
  }
  // Asked to draw, the asker's place moves into the parent's coordinates before asking; asked
  // for a bitmap, the parent's origin comes back and our place in it is added.
  const bool draw = Info.PleaseDraw;
  if (draw) {
    Info.X += offset.x;
    Info.Y += offset.y;
  }
  if (parent)
    GetParentBg(Info, parent, draw);
  else
    GetParentBg(Info, parentWindow, draw);
  // For example, with the owner at Left 30, Top 15, a draw request at X 5 reaches the parent as 35
  // and returns as 5; a bitmap answer whose origin is X 0 comes back as 30.
  if (draw) {
    Info.X -= offset.x;
    Info.Y -= offset.y;
  } else if (Info.BgType == btCache) {
    Info.X += offset.x;
    Info.Y += offset.y;
  }
}

// The cache as the answer: the asker's area drawn into its DC, or the cache handed over.
void AnswerWithCache(ParentBgInfo& Info, TsCommonData& Data) {
  // The callers check for a cache before calling, so FCacheBmp exists here. Drawing copies the
  // area R from the cache at X, Y; otherwise the bitmap itself is returned with its origin at 0,
  // 0.
  Info.BgType = btCache;
  if (Info.PleaseDraw) {
    if (Info.DC)
      BitBlt(Info.DC, Info.R.left, Info.R.top, Info.R.Width(), Info.R.Height(),
             Data.FCacheBmp->Canvas()->Handle(), Info.X, Info.Y, SRCCOPY);
    return;
  }
  Info.Bmp = Data.CachePixels();
  Info.X = 0;
  Info.Y = 0;
}

}  // namespace

// State 0 uses the normal transparency, gradient and texture values, any other state the hot ones.
// The cases run in order: unskinned or custom colour gives the owner's colour; full transparency
// with plain fill, no cache or a stale cache goes to the parent; other transparency gives the
// cache; a flat section gives its colour; gradients or textures give the cache. A missing cache
// gives clFuchsia.
void AnswerBgQuery(ParentBgInfo& Info, int State, TsCommonData& Data, HWND Window) {
  TControl* owner = Data.FOwnerControl;
  if (!Data.Skinned() || Data.CustomColor()) {
    Info.BgType = btFill;
    if (owner)
      Info.Color = owner->Color();
    else if (TWinControl* form = Data.SkinnedForm())
      Info.Color = form->Color();
    else
      Info.Color = clBtnFace;
    return;
  }
  const TsGeneralData& s = *Data.Section();
  const int t = State == 0 ? s.Transparency : s.HotTransparency;
  const int gp = State == 0 ? s.GradientPercent : s.HotGradientPercent;
  const int ip = State == 0 ? s.ImagePercent : s.HotImagePercent;
  const bool hasCache = HasPixels(Data.FCacheBmp.get());
  if (t == 100 && ((Data.CtrlSkinState & ACS_PLAINFILL) || !hasCache || Data.BGChanged)) {
    PassBgQueryOn(Info, Data, Window);
    return;
  }
  if (t > 0) {  // partly transparent, or fully transparent with a valid cache
    if (!hasCache) {
      Info.BgType = btFill;
      Info.Color = clFuchsia;
      return;
    }
    AnswerWithCache(Info, Data);
    return;
  }
  if (gp <= 0 && ip < 1) {  // one flat colour
    Info.BgType = btFill;
    Info.Bmp = Data.CachePixels();
    Info.Color = GetControlColor(Data, State, Window);
    if (Info.PleaseDraw && Info.DC) FillDCRect(Info.DC, Info.R, Info.Color);
    return;
  }
  // The colour is set before the cache check, so a cache answer also carries the global colour.
  Info.Color = Data.Manager()->GetGlobalColor();
  if (!hasCache) {
    Info.BgType = btFill;
    Info.Color = clFuchsia;
    return;
  }
  AnswerWithCache(Info, Data);
}

TColor GetParentColor(TControl* Control) {
  if (!Control) return clFuchsia;
  // Anything other than exactly 1 counts as unskinned, and the control's own colour is used. A
  // skinned control is asked for its colour with clFuchsia in LParam.
  if (SendCmd(Control, CMD_QUERY_IS_SKINNED, 0, 0) != 1)
    return TColor(ColorToRGB(Control->Color()));
  return TColor(ColorToRGB(TColor(SendCmd(Control, CMD_QUERY_BG_COLOR, 0, clFuchsia))));
}

// State above 0 uses the hot state's values only when the section has more than one state. An
// opaque state gives the section colour, or the owner's colour with custom colour on. Transparency
// 100 gives the parent's colour, and anything between blends: 40 gives BlendColors(parentColour,
// c, 0.4).
TColor GetControlColor(TsCommonData& Data, int State, HWND Window) {
  TControl* owner = Data.FOwnerControl;
  if (!Data.Skinned()) {
    if (owner) return owner->Color();
    if (TWinControl* form = Data.SkinnedForm()) return form->Color();
    return clBtnFace;
  }
  const TsGeneralData& s = *Data.Section();
  const int p = State > 0 && s.States > 1 ? 1 : 0;
  const int t = s.Props[size_t(p)].Transparency;
  const TColor c = s.Props[size_t(p)].Color;
  if (t <= 0) return Data.CustomColor() && owner ? owner->Color() : c;
  TColor parentColour = clBtnFace;
  if (owner && owner->Parent()) {
    parentColour = GetParentColor(owner->Parent());
  } else {
    HWND self = Window ? Window : Data.OwnerWindow();
    HWND parent = self ? GetParent(self) : nullptr;
    if (parent) parentColour = TColor(SendCmd(parent, CMD_QUERY_BG_COLOR, 0, clFuchsia));
    // A missing parent window, or a reply of clFuchsia, falls back to clBtnFace.
    if (!parent || parentColour == clFuchsia) parentColour = clBtnFace;
  }
  if (t >= 100) return parentColour;
  return BlendColors(parentColour, c, t / 100.0);
}

// Walks up the parents. The first parent without a valid section stops the walk with the control's
// own index. Parents over 50 percent transparent are skipped unless they are top-level. The first
// other parent lends its index only when its section has GiveOwnFont.
int FindFontSection(TControl* Control, int SkinIndex, TsSkinManager* Manager) {
  if (!Control || !Manager) return SkinIndex;
  for (TWinControl* parent = Control->Parent(); parent; parent = parent->Parent()) {
    TacSectionInfo info;
    SendCmd(parent, CMD_QUERY_SKIN_INDEX, 0, reinterpret_cast<LPARAM>(&info));
    if (!Manager->IsValidSkinIndex(info.SkinIndex)) return SkinIndex;
    const TsGeneralData& s = Manager->gd[size_t(info.SkinIndex)];
    if (s.Transparency > 50 && parent->Parent()) continue;
    return s.GiveOwnFont ? info.SkinIndex : SkinIndex;
  }
  return SkinIndex;
}

// --- Copying the cache ---

void FillCornersFromParent(TsCommonData& Data, int State) {
  // Replaces key-coloured pixels in the four border corners of the cache with the parent's
  // background, pixel by pixel from a bitmap answer or with one opaque colour. Nothing happens
  // without a border image, a cache, a usable answer or a 32-bit source.
  TControl* owner = Data.FOwnerControl;
  const TacSkinContent* skin = Data.Skin();
  if (!owner || !skin || !skin->IsValidImgIndex(Data.BorderIndex) ||
      !HasPixels(Data.FCacheBmp.get()))
    return;
  ParentBgInfo info;
  if (owner->Parent()) {
    GetParentBg(info, owner->Parent(), false);
  } else if (TWinControl* w = AsWin(owner); w && w->HandleAllocated()) {
    GetParentBg(info, GetParent(w->Handle()), false);
  }
  const bool fromBitmap = info.BgType == btCache && info.Bmp;
  if (!fromBitmap && (info.BgType != btFill || info.Color == clFuchsia)) return;

  const TsMaskData& image = skin->ma[size_t(Data.BorderIndex)];
  const win::Bitmap* source = ImageSource(*skin, image);
  if (!source || source->BitsPerPixel() != 32) return;
  const int fw = MaskFrameWidth(image);
  const int fh = MaskFrameHeight(image);
  // Frames lie side by side, so State picks the column: frame 2 with a frame width of 40 starts 80
  // pixels right of the image's left edge.
  const int x0 = image.R.left + ImageFrame(image, State) * fw;
  const int y0 = image.R.top;
  win::Bitmap* cache = Data.CachePixels();
  const int w = cache->Width(), h = cache->Height();
  const int wl = image.WL, wt = image.WT, wr = image.WR, wb = image.WB;
  const uint32_t colour = fromBitmap ? 0 : OpaquePixel(info.Color);

  struct Corner {
    int sx, sy, width, height, dx, dy;
  };
  // Top-left, bottom-left, bottom-right and top-right corners, each sized by its two border
  // widths. With fw 40, wr 6 and a 100-wide cache, the right corners read from x0 + 34 and write
  // from x 94.
  const Corner corners[] = {
      {x0, y0, wl, wt, 0, 0},
      {x0, y0 + fh - wb, wl, wb, 0, h - wb},
      {x0 + fw - wr, y0 + fh - wb, wr, wb, w - wr, h - wb},
      {x0 + fw - wr, y0, wr, wt, w - wr, 0},
  };
  const win::Bitmap* parentBmp = fromBitmap ? info.Bmp : nullptr;
  for (const Corner& c : corners) {
    for (int j = 0; j < c.height; ++j) {
      const int sy = c.sy + j, dy = c.dy + j;
      // Rows and columns outside the source or the cache are skipped, so oversized borders on a
      // small control stay in bounds.
      if (sy < 0 || sy >= source->Height() || dy < 0 || dy >= h) continue;
      const uint32_t* srcRow = reinterpret_cast<const uint32_t*>(source->Row(sy));
      uint32_t* dstRow = reinterpret_cast<uint32_t*>(cache->Row(dy));
      for (int i = 0; i < c.width; ++i) {
        const int sx = c.sx + i, dx = c.dx + i;
        if (sx < 0 || sx >= source->Width() || dx < 0 || dx >= w) continue;
        // Only key pixels are replaced; every other border pixel keeps what the skin drew.
        if ((srcRow[sx] & 0xFFFFFF) != (kKeyPixel & 0xFFFFFF)) continue;
        if (!parentBmp) {
          dstRow[dx] = colour;
          continue;
        }
        // The answer's X, Y place the parent's origin in its bitmap.
        const int px = info.X + owner->Left() + dx, py = info.Y + owner->Top() + dy;
        if (px < 0 || py < 0 || px >= parentBmp->Width() || py >= parentBmp->Height()) continue;
        dstRow[dx] = reinterpret_cast<const uint32_t*>(parentBmp->Row(py))[px] | 0xFF000000u;
      }
    }
  }
}

namespace {

void BlitCache(TsCommonData& Data, HDC DC, RECT SrcRect, RECT DstRect) {
  BitBlt(DC, DstRect.left, DstRect.top, DstRect.Width(), DstRect.Height(),
         Data.FCacheBmp->Canvas()->Handle(), SrcRect.left, SrcRect.top, SRCCOPY);
}

}  // namespace

// Copies SrcRect of the cache into DstRect of DC, leaving out the areas of children that paint
// themselves. DX and DY shift child bounds into DC coordinates. SaveDC and RestoreDC undo the
// clipping.
void CopyCacheToDC(TWinControl* Control, TsCommonData& Data, RECT SrcRect, int DY, int DX,
                   bool FillCorners, HDC DC, RECT DstRect) {
  if (!HasPixels(Data.FCacheBmp.get())) return;
  if (FillCorners) FillCornersFromParent(Data, 0);
  const int saved = SaveDC(DC);
  IntersectClipRect(DC, DstRect.left, DstRect.top, DstRect.right, DstRect.bottom);
  if (Control) {
    for (int i = 0; i < Control->ControlCount(); ++i) {
      TControl* child = Control->Controls(i);
      if (!child->Visible() && !Designing(child)) continue;
      const bool windowed = AsWin(child) != nullptr;
      const bool opaque = child->ControlStyle().Contains(csOpaque);
      // Excluded are opaque children, graphic children and any child at design time; other
      // windowed children are painted over, and they draw themselves later.
      if (!(opaque || !windowed || Designing(child))) continue;
      RECT r = child->BoundsRect();
      OffsetRect(&r, DX, DY);
      RECT hit;
      if (IntersectRect(&hit, &r, &DstRect)) ExcludeClipRect(DC, r.left, r.top, r.right, r.bottom);
    }
  }
  BlitCache(Data, DC, SrcRect, DstRect);
  RestoreDC(DC, saved);
}

// The window version walks the child windows, turns each screen rectangle into client coordinates
// and shifts it by DX and DY. Group boxes without a client edge keep their inside open; every
// other visible child window is excluded whole.
void CopyCacheToWindowDC(HWND Window, TsCommonData& Data, RECT SrcRect, int DY, int DX,
                         bool FillCorners, HDC DC, RECT DstRect) {
  if (!HasPixels(Data.FCacheBmp.get())) return;
  if (FillCorners) FillCornersFromParent(Data, 0);
  const int saved = SaveDC(DC);
  IntersectClipRect(DC, DstRect.left, DstRect.top, DstRect.right, DstRect.bottom);
  for (HWND child = GetWindow(Window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    RECT r;
    GetWindowRect(child, &r);
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    ScreenToClient(Window, &tl);
    ScreenToClient(Window, &br);
    r = {tl.x + DX, tl.y + DY, br.x + DX, br.y + DY};
    const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
    const LONG_PTR exStyle = GetWindowLongPtrW(child, GWL_EXSTYLE);
    const bool groupBox = (style & 0xF) == BS_GROUPBOX && !(exStyle & WS_EX_CLIENTEDGE);
    if (!groupBox) {
      ExcludeClipRect(DC, r.left, r.top, r.right, r.bottom);
      continue;
    }
    // Only a group box's frame covers the parent: its caption band and three border strips.
    const int caption = int(SendCmd(child, CMD_QUERY_CAPTION_HEIGHT, 0, 0));
    int wl = 0, wr = 0, wb = 0;
    // The side widths come from the GROUPBOX section's border mask and stay 0 when the mask is
    // missing.
    if (TsSkinManager* m = Data.Manager(); m && !m->gd.empty()) {
      const int index = m->GetMaskIndex(m->GetSkinIndex(u"GROUPBOX"), u"GROUPBOX", u"BORDERSMASK");
      if (m->IsValidImgIndex(index)) {
        wl = m->ma[size_t(index)].WL;
        wr = m->ma[size_t(index)].WR;
        wb = m->ma[size_t(index)].WB;
      }
    }
    ExcludeClipRect(DC, r.left, r.top, r.right, r.top + caption);
    ExcludeClipRect(DC, r.left, r.top, r.left + wl, r.bottom);
    ExcludeClipRect(DC, r.right - wr, r.top, r.right, r.bottom);
    ExcludeClipRect(DC, r.left, r.bottom - wb, r.right, r.bottom);
  }
  BlitCache(Data, DC, SrcRect, DstRect);
  RestoreDC(DC, saved);
}

// --- Messages ---

bool HandleSkinCommand(TMessage& Message, TsCommonData& Data) {
  TsSkinManager* own = Data.Manager();
  // Skin notifications carry the sending manager in LParam; only data bound to that manager acts
  // on them.
  const bool sameManager = reinterpret_cast<TsSkinManager*>(Message.LParam) == own;
  TControl* owner = Data.FOwnerControl;
  switch (AlphaCmdCode(Message.WParam)) {
    case CMD_SKIN_NEW:
      if (sameManager) {
        Data.UpdateIndexes();
        Data.UpdatePlainFill(false);
      }
      return false;
    case CMD_SKIN_GONE: {
      if (!sameManager) return false;
      // A manager that is being destroyed is dropped so Data no longer refers to it.
      if (Destroying(Data.SkinManager())) Data.SetSkinManager(nullptr);
      Data.BorderIndex = Data.SkinIndex = Data.Texture = Data.HotTexture = -1;
      // FUpdating stays set, so IsUpdating reports true, until CMD_REPAINT_ALL clears it.
      Data.FUpdating = true;
      Data.ClearCache();
      if (!owner) return false;
      // Edit-like controls go back to window colours unless custom, then repaint their frame.
      // Other windowed controls reset the font colour of graphic children that do not answer as
      // skinned.
      if (IsEditLikeKind(Data.COC)) {
        if (!Data.CustomColor()) owner->SetColor(clWindow);
        if (!Data.CustomFont()) owner->Font()->SetColor(clWindowText);
        if (TWinControl* w = AsWin(owner); w && w->HandleAllocated())
          RedrawWindow(w->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
      } else if (TWinControl* w = AsWin(owner)) {
        for (int i = 0; i < w->ControlCount(); ++i) {
          TControl* child = w->Controls(i);
          if (!AsWin(child) && SendCmd(child, CMD_QUERY_IS_SKINNED, 0, 0) != 1)
            child->Font()->SetColor(clWindowText);
        }
      }
      return false;
    }
    case CMD_REPAINT_ALL:
      if (sameManager) {
        Data.BGChanged = true;
        Data.FUpdating = false;
        Data.ApplySkinColors(true);
        Data.UpdatePlainFill(false);
      }
      return false;
    case CMD_QUERY_IS_SKINNED:
      // Every data object answers 1; GetParentColor and the skin-gone handler test for exactly
      // this value.
      Message.Result = 1;
      return true;
    case CMD_SET_UPDATING:
      // Argument 1 turns the flag on and any other value turns it off.
      Data.FUpdating = AlphaCmdArg(Message.WParam) == 1;
      return false;
    case CMD_SET_URGENT:
      Data.UrgentPainting = AlphaCmdArg(Message.WParam) == 1;
      return false;
    case CMD_QUERY_DIRTY:
      // Children ask this through IsUpdating to know whether the parent's background can be used
      // yet.
      Message.Result = Data.BGChanged || Data.FUpdating;
      return true;
    case CMD_QUERY_HALF_VISIBLE:
      Message.Result = Data.HalfVisible;
      return true;
    case CMD_SECTION_CHANGED:
      if (Data.SkinSection() == UpdatedSectionName) Data.Invalidate();
      return false;
    case CMD_SET_SECTION:
      if (Message.LParam)
        Data.SetSkinSection(reinterpret_cast<const TacSetSectionInfo*>(Message.LParam)->Name);
      return false;
    case CMD_MARK_BG_CHANGED:
      Data.BGChanged = true;
      return false;
    case CMD_QUERY_NEEDS_PARENT_BG: {
      const TsGeneralData* s = Data.Section();
      // A fully transparent control passes the question to its parent; otherwise a texture, a
      // gradient or RepaintIfMoved means it needs the parent's background.
      if (s && s->Transparency == 100 && owner && owner->Parent())
        Message.Result = SendCmd(owner->Parent(), CMD_QUERY_NEEDS_PARENT_BG, 0, 0);
      else
        Message.Result = (s && s->ImagePercent + s->GradientPercent > 0) || Data.RepaintIfMoved();
      return true;
    }
    case CMD_INVALIDATE_CACHE: {
      const bool before = Data.BGChanged;
      // Argument 1 also forces a redraw. Children are told only when the flag went from false to
      // true, so an already stale branch ends the recursion.
      Data.BGChanged = Data.BGChanged || Data.RepaintIfMoved();
      TWinControl* w = AsWin(owner);
      if (w && w->HandleAllocated() && AlphaCmdArg(Message.WParam) == 1)
        RedrawWindow(w->Handle(), nullptr, nullptr,
                     RDW_ALLCHILDREN | RDW_NOERASE | RDW_NOINTERNALPAINT | RDW_INVALIDATE);
      if (w && Data.BGChanged != before) {
        for (int i = 0; i < w->ControlCount(); ++i)
          SendCmd(w->Controls(i), CMD_INVALIDATE_CACHE, AlphaCmdArg(Message.WParam), 0);
      }
      return false;
    }
    case CMD_QUERY_BG_COLOR:
      // The same colour GetControlColor gives, so one control shows one colour whoever asks.
      Message.Result = LRESULT(uint32_t(GetControlColor(Data, 0)));
      return true;
    case CMD_SET_HALF_VISIBLE:
      Data.HalfVisible = true;
      return false;
    case CMD_QUERY_SKIN_INDEX:
      // The skin index is written as an int at the LParam address.
      if (Message.LParam) *reinterpret_cast<int*>(Message.LParam) = Data.SkinIndex;
      return true;
    case CMD_QUERY_PARENT_BG:
      // The answer is always for the normal state.
      if (Message.LParam) AnswerBgQuery(*reinterpret_cast<ParentBgInfo*>(Message.LParam), 0, Data);
      return true;
    case CMD_QUERY_CTRL_STATE:
      // LParam 1, as sent by a parent's UpdatePlainFill(true), recomputes plain fill and passes it
      // on down; any other value returns the state bits.
      if (Message.LParam == 1)
        Data.UpdatePlainFill(true);
      else
        Message.Result = Data.CtrlSkinState;
      return true;
    case CMD_SET_PRINT_DC:
      if (Message.LParam) {
        // A null DC clears the printing bit but leaves the last PrintDC stored.
        Data.CtrlSkinState |= ACS_PRINTING;
        Data.PrintDC = reinterpret_cast<HDC>(Message.LParam);
      } else {
        Data.CtrlSkinState &= uint16_t(~ACS_PRINTING);
      }
      return true;
    case CMD_QUERY_APPLICATION:
      Message.Result = reinterpret_cast<LRESULT>(Application);
      return true;
    default:
      return false;
  }
}

// Returns false, so the owner's own handling still runs, except for commands that
// HandleSkinCommand reports handled and for kUpdateUIState on skinned controls.
bool HandleControlMessage(TMessage& Message, TsCommonData& Data) {
  TControl* owner = Data.FOwnerControl;
  TWinControl* w = AsWin(owner);
  switch (Message.Msg) {
    case SM_ALPHACMD:
      return HandleSkinCommand(Message, Data);
    case WM_MOVE:
      // A move spoils the background only when RepaintIfMoved says so, and the command then
      // reaches the children as well. The glow is hidden on every move.
      if (Data.RepaintIfMoved()) {
        Data.BGChanged = true;
        if (owner) SendCmd(owner, CMD_INVALIDATE_CACHE, 1, 0);
      }
      HideControlGlow(Data);
      return false;
    case WM_SIZE:
      if (Data.Skinned()) {
        Data.BGChanged = true;
        const TsGeneralData* s = Data.Section();
        // Only gradient sections spread the change to children. Children anchored right or bottom
        // are left out, and s is non-null because Skinned() passed.
        if (w && s->GradientPercent >= 1) {
          for (int i = 0; i < w->ControlCount(); ++i) {
            TControl* child = w->Controls(i);
            if (Destroying(child) || child->Anchors().Contains(akRight) ||
                child->Anchors().Contains(akBottom))
              continue;
            SendCmd(child, CMD_INVALIDATE_CACHE, 1, 0);
          }
        }
      }
      HideControlGlow(Data);
      return false;
    case WM_SETFOCUS:
      // Only focusable controls track focus; edit-like kinds with more than one state also repaint
      // their frame.
      if (w && w->CanFocus()) {
        Data.BGChanged = true;
        Data.FFocused = true;
        const TsGeneralData* s = Data.Section();
        if (IsEditLikeKind(Data.COC) && s && s->States > 1 && w->HandleAllocated())
          RedrawWindow(w->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
      }
      return false;
    case WM_KILLFOCUS:
      // Losing focus counts only for tab-stop controls, and the frame repaints only while the
      // control is visible.
      if (w && w->CanFocus() && w->TabStop()) {
        Data.BGChanged = true;
        Data.FFocused = false;
        const TsGeneralData* s = Data.Section();
        if (IsEditLikeKind(Data.COC) && s && s->States > 1 && w->HandleAllocated() && w->Visible())
          RedrawWindow(w->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
      }
      return false;
    case kFontChange:
    // Both messages clear hover and focus, and a disabled control also loses its glow.
    case CM_ENABLEDCHANGED:
      Data.FMouseAbove = false;
      Data.FFocused = false;
      if (owner && !owner->Enabled()) HideControlGlow(Data);
      return false;
    case kUpdateUIState:
      // Skinned controls answer with 0 and stop the message there.
      if (Data.Skinned()) {
        Message.Result = 0;
        return true;
      }
      return false;
    case WM_PARENTNOTIFY:
      // When a child window is created, the parent form is asked to rescan this container's
      // controls.
      if (LOWORD(Message.WParam) == WM_CREATE && w) {
        TCustomForm* form = w->GetParentForm();
        if (form && form != w && form->HandleAllocated())
          SendMessageW(form->Handle(), SM_ALPHACMD, MakeAlphaCmd(CMD_RESCAN_CONTROLS),
                       reinterpret_cast<LPARAM>(w));
      }
      return false;
    case CM_VISIBLECHANGED:
      // Showing marks the background stale and ends updating; hiding only frees the cache pixels.
      if (Message.WParam) {
        Data.FUpdating = false;
        Data.BGChanged = true;
      } else {
        Data.ClearCache();
      }
      return false;
    case CM_MOUSEENTER:
      // Hover makes the manager's active control this window, shows a glow except for kinds 92 to
      // 94 and kinds without glow, and repaints the non-client area of edit-like kinds with more
      // than one state.
      if (Designing(owner) || !Data.Skinned()) return false;
      if (!IsContainerKind(Data.COC)) Data.FMouseAbove = true;
      if (w && w->HandleAllocated()) {
        if (TsSkinManager* m = Data.Manager()) m->SetActiveControl(w->Handle());
      }
      if (!IsKindWithoutGlow(Data.COC) && !In(Data.COC, 92, 94)) ShowControlGlow(Data, false);
      // Section() is non-null here because Skinned() was checked above.
      if (IsEditLikeKind(Data.COC) && Data.Section()->States > 1 && w && w->HandleAllocated()) {
        Data.BGChanged = true;
        SendMessageW(w->Handle(), WM_NCPAINT, 0, 0);
      }
      return false;
    case CM_MOUSELEAVE:
      if (!IsContainerKind(Data.COC)) Data.FMouseAbove = false;
      if (!IsKindWithoutGlow(Data.COC) && !In(Data.COC, 92, 94)) HideControlGlow(Data);
      // Leaving does not check Skinned(), so flags and glow are cleared even after the skin is
      // gone.
      if (IsEditLikeKind(Data.COC) && w && w->Visible() && w->HandleAllocated()) {
        Data.BGChanged = true;
        SendMessageW(w->Handle(), WM_NCPAINT, 0, 0);
      }
      return false;
    case CM_SHOWINGCHANGED:
      // Becoming visible re-runs Loaded so the binding and colours are up to date.
      if (owner && owner->Visible()) Data.Loaded();
      return false;
    default:
      return false;
  }
}

// --- Painting helpers ---

void PaintPanelSection(TsCommonData& Data, TControl* ParentControl, bool FillBorderCorners,
                       win::Bitmap* Bitmap, POINT Offset, RECT R, int State) {
  // Fetches the parent's background without drawing, turns it into cache info and hands it with
  // the control's skin to the full overload.
  ParentBgInfo info;
  GetParentBg(info, ParentControl, false);
  const TacControlSkin skin = Data.ControlSkin();
  PaintPanelSection(skin.SkinIndex, skin.SkinSection, BgInfoToCacheInfo(info), skin.CustomColour,
                    skin.HotTexture, skin.Texture, Data.Skin(), Bitmap, Offset, R, State,
                    FillBorderCorners);
}

void DrawControlText(HDC Canvas, StringView Text, bool Enabled, bool Hot, TsCommonData& Data,
                     UINT Format, RECT R) {
  TacControlSkin skin = Data.ControlSkin();
  const TsGeneralData* s = Data.Section();
  // Check boxes, radio buttons and group boxes in a transparent state take their font section from
  // an ancestor through FindFontSection.
  const bool borrowsFont =
      Data.COC == COC_TsCheckBox || Data.COC == COC_TsRadioButton || Data.COC == COC_TsGroupBox;
  if (s && borrowsFont && Data.FOwnerControl && Data.FOwnerControl->Parent() &&
      s->Props[Hot ? 1 : 0].Transparency > 0)
    skin.FontIndex = FindFontSection(Data.FOwnerControl, Data.SkinIndex, Data.Manager());
  DrawControlText(Canvas, Text, Enabled, Hot, skin, Data.Skin(), Format, R);
}

namespace {
// Guards against re-entry while children paint into the off-screen bitmap.
bool gPaintingGraphicControls = false;
}  // namespace

// Fills an off-screen bitmap, sized to the container, with the parent background behind each
// visible graphic child, lets each child paint over it, then copies the results to DC shifted by
// Offset.
void PaintGraphicControls(HDC DC, TWinControl* Container, bool CheckVisible, POINT Offset) {
  if (gPaintingGraphicControls || !Container) return;
  if (CheckVisible && !Container->Visible() && !Designing(Container)) return;
  if (Container->ControlCount() == 0) return;
  RECT clip;
  // Nothing visible in DC marks the container half visible and paints nothing.
  if (GetClipBox(DC, &clip) == NULLREGION || IsRectEmpty(&clip)) {
    SendCmd(Container, CMD_SET_HALF_VISIBLE, 0, 0);
    return;
  }
  gPaintingGraphicControls = true;
  // The destructor resets the guard on every return path.
  struct Reset {
    ~Reset() { gPaintingGraphicControls = false; }
  } reset;
  ParentBgInfo bg;
  GetParentBg(bg, Container, false);
  std::unique_ptr<win::Bitmap> off;
  std::vector<TControl*> painted;
  for (int i = 0; i < Container->ControlCount(); ++i) {
    TControl* child = Container->Controls(i);
    if (AsWin(child) || Destroying(child)) continue;
    if (!child->Visible() && !Designing(child)) continue;
    if (child->Width() < 1 || child->Height() < 1) continue;
    RECT b = child->BoundsRect();
    OffsetRect(&b, Offset.x, Offset.y);
    if (!RectVisible(DC, &b)) continue;
    // Created lazily, only once some child needs painting.
    if (!off) off = MakeBitmap32(Container->Width(), Container->Height());
    const RECT r = child->BoundsRect();
    // Opaque children get a fill with their parent's colour; others copy the parent's cache pixels
    // shifted by the answer's origin, or a flat fill.
    if (child->ControlStyle().Contains(csOpaque)) {
      FillRect32(off.get(), r, GetParentColor(child));
    } else if (bg.BgType == btCache && bg.Bmp) {
      TacFast32 dst, src;
      if (dst.Attach(off.get()) && src.Attach(bg.Bmp)) {
        for (int y = std::max(0, r.top); y < std::min(r.bottom, dst.FHeight); ++y)
          for (int x = std::max(0, r.left); x < std::min(r.right, dst.FWidth); ++x) {
            const int sx = x + bg.X, sy = y + bg.Y;
            if (sx >= 0 && sy >= 0 && sx < src.FWidth && sy < src.FHeight)
              dst.Pixel(x, y) = src.Pixel(sx, sy);
          }
      }
    } else {
      FillRect32(off.get(), r, bg.Color);
    }
    painted.push_back(child);
  }
  if (!off) return;
  TacBitmapDC offDC(off.get(), {0, 0, off->Width(), off->Height()});
  for (TControl* child : painted) {
    const RECT r = child->BoundsRect();
    const int saved = SaveDC(offDC.Handle());
    // Moving the viewport to the child's top-left lets it paint at its own 0, 0, clipped to its
    // size.
    SetViewportOrgEx(offDC.Handle(), r.left, r.top, nullptr);
    IntersectClipRect(offDC.Handle(), 0, 0, r.Width(), r.Height());
    child->Perform(WM_PAINT, reinterpret_cast<WPARAM>(offDC.Handle()), 0);
    RestoreDC(offDC.Handle(), saved);
  }
  TacFast32 px;
  const bool readable = px.Attach(off.get());
  for (TControl* child : painted) {
    const RECT r = child->BoundsRect();
    // A child whose top-left pixel is still the key colour is not copied, and the DC keeps what it
    // already shows there.
    if (readable && r.left >= 0 && r.top >= 0 && r.left < px.FWidth && r.top < px.FHeight &&
        (px.Pixel(r.left, r.top) & 0xFFFFFF) == (kKeyPixel & 0xFFFFFF))
      continue;
    BitBlt(DC, r.left + Offset.x, r.top + Offset.y, r.Width(), r.Height(), offDC.Handle(), r.left,
           r.top, SRCCOPY);
  }
}

void NotifyChildrenPainted(TWinControl* Container) {
  // Nothing is sent while an animation runs; only showing windowed children with handles are told.
  if (AnimationRunning || !Container) return;
  for (int i = 0; i < Container->ControlCount(); ++i) {
    TWinControl* child = AsWin(Container->Controls(i));
    if (!child || Destroying(child) || !child->HandleAllocated() || !child->Showing()) continue;
    SendMessageW(child->Handle(), SM_ALPHACMD, MakeAlphaCmd(CMD_UPDATING_DONE), 0);
  }
}

// --- Registration ---

void RegisterCommonDataClasses() {
  // The static flag makes registration run once; HUEOffset and Saturation belong to
  // TsCtrlSkinData, the rest to TsCommonData.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterProperty<TsCommonData>(u"SkinSection", &TsCommonData::SetSkinSection);
  RegisterProperty<TsCommonData>(u"CustomColor", &TsCommonData::SetCustomColor);
  RegisterProperty<TsCommonData>(u"CustomFont", &TsCommonData::SetCustomFont);
  RegisterReferenceProperty<TsCommonData, TsSkinManager>(
      u"SkinManager", [](TsCommonData* d, TsSkinManager* m) { d->SetSkinManager(m); });
  RegisterProperty<TsCtrlSkinData>(u"HUEOffset", &TsCtrlSkinData::SetHUEOffset);
  RegisterProperty<TsCtrlSkinData>(u"Saturation", &TsCtrlSkinData::SetSaturation);
}
