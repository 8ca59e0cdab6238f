// The frame's geometry: thickness of the frame, caption, menu line, client offsets, the icon and
// the title buttons' widths, all read from the window's styles and bounds and the skin.

#include "skin/window/sSkinProviderGeometry.h"

#include <algorithm>

#include "platform/windows/Menus.h"
#include "platform/windows/Metrics.h"
#include "platform/windows/Windows.h"
#include "skin/render/sSectionPaint.h"

using namespace win;

// Set when a title button is pressed; cleared by any change of hot button and by the release. It
// is one flag for all frames.
bool acTitleBtnPressed = false;

TacFrameCore::TacFrameCore() {
  ButtonMin.HitCode = HTMINBUTTON;
  ButtonMax.HitCode = HTMAXBUTTON;
  ButtonClose.HitCode = HTCLOSE;
  ButtonHelp.HitCode = 0;  // HTHELP selects it wherever a hit code chooses a button
}

TacFrameCore::~TacFrameCore() {
  *FAlive = false;
  KillAnimations();
}

// Reads every skin index again. Without an active manager SkinIndex is -1. It ends with the button
// pictures, and resets the line count to -1 so the menu lines are counted again.
void TacFrameCore::UpdateIndexes() {
  BGChanged = true;
  const TacSkinContent* skin = Skin();
  SkinIndex = skin && SkinManager->Active() ? skin->GetSkinIndex(SkinSection) : -1;
  CtrlSkinState = 0;
  if (skin && skin->IsValidSkinIndex(SkinIndex)) {
    BorderIndex = skin->gd[size_t(SkinIndex)].BorderIndex;
    Texture = skin->GetTextureIndex(SkinIndex, SkinSection, u"PATTERN");
    HotTexture = skin->GetTextureIndex(SkinIndex, SkinSection, u"HOTPATTERN");
    const TsGeneralData& g = skin->gd[size_t(SkinIndex)];
    // A flat client: no picture in the background and borders too thin to reach into it.
    const bool complexBorder =
        skin->IsValidImgIndex(BorderIndex) &&
        (skin->ma[size_t(BorderIndex)].WL + skin->ma[size_t(BorderIndex)].WR > 20 ||
         skin->ma[size_t(BorderIndex)].WT + skin->ma[size_t(BorderIndex)].WB > 20);
    if (!complexBorder && g.ImagePercent == 0 && g.GradientPercent == 0 &&
        BorderStyle() != bsNone)
      CtrlSkinState |= 0x1;
  } else {
    BorderIndex = Texture = HotTexture = -1;
  }
  // TitleSkin names the title section when set; otherwise FORMTITLE is used.
  FTitleSkinIndex = SectionIndex(TitleSkin.empty() ? StringView(u"FORMTITLE") : StringView(TitleSkin));
  FCaptionSkinIndex = SectionIndex(u"CAPTION");
  FLinesCount = -1;
  UpdateIconsIndexes();
}

bool TacFrameCore::Skinned() const {
  return SkinManager && SkinManager->Active() && Skin()->IsValidSkinIndex(SkinIndex);
}

int TacFrameCore::SectionIndex(StringView Name) const {
  return SkinManager ? SkinManager->GetSkinIndex(Name) : -1;
}

int TacFrameCore::GlobalMask(StringView Name) const {
  if (!SkinManager) return -1;
  // Pictures are looked up in the GLOBALINFO section; without a manager the answer is -1.
  return SkinManager->GetMaskIndex(SkinManager->ConstData.IndexGLobalInfo, u"GLOBALINFO", Name);
}

// --- The window ---

DWORD TacFrameCore::Style() const { return DWORD(GetWindowLongPtrW(Wnd, GWL_STYLE)); }
DWORD TacFrameCore::ExStyle() const { return DWORD(GetWindowLongPtrW(Wnd, GWL_EXSTYLE)); }

TFormBorderStyle TacFrameCore::BorderStyle() const {
  const DWORD s = Style(), ex = ExStyle();
  // Example: a full caption with WS_THICKFRAME and WS_EX_TOOLWINDOW gives bsSizeToolWin. Without a
  // full caption, only the thick frame decides between sizeable and none.
  if ((s & WS_CAPTION) != WS_CAPTION) return (s & WS_THICKFRAME) ? bsSizeable : bsNone;
  if (ex & WS_EX_TOOLWINDOW) return (s & WS_THICKFRAME) ? bsSizeToolWin : bsToolWindow;
  if (ex & WS_EX_DLGMODALFRAME) return bsDialog;
  return (s & WS_THICKFRAME) ? bsSizeable : bsSingle;
}

bool TacFrameCore::HasBorderIcon(TBorderIcon Icon) const {
  switch (Icon) {
    // HaveSysMenu counts because ApplySysMenuStyle may have taken WS_SYSMENU off the window.
    case biSystemMenu: return HaveSysMenu || (Style() & WS_SYSMENU);
    case biMinimize: return Style() & WS_MINIMIZEBOX;
    case biMaximize: return Style() & WS_MAXIMIZEBOX;
    case biHelp: return ExStyle() & WS_EX_CONTEXTHELP;
  }
  return false;
}

// Both are read from the style bits of the window.
bool TacFrameCore::IsZoomed() const { return Style() & WS_MAXIMIZE; }
bool TacFrameCore::IsIconic() const { return Style() & WS_MINIMIZE; }

RECT TacFrameCore::WindowRect() const {
  RECT r{};
  GetWindowRect(Wnd, &r);
  return r;
}
int TacFrameCore::Width() const { return WindowRect().Width(); }
int TacFrameCore::Height() const { return WindowRect().Height(); }
int TacFrameCore::ClientWidth() const {
  RECT r{};
  GetClientRect(Wnd, &r);
  return r.Width();
}
int TacFrameCore::ClientHeight() const {
  RECT r{};
  GetClientRect(Wnd, &r);
  return r.Height();
}
HMENU TacFrameCore::Menu() const { return GetMenu(Wnd); }
bool TacFrameCore::HScrollShown() const { return Style() & WS_HSCROLL; }
bool TacFrameCore::VScrollShown() const { return Style() & WS_VSCROLL; }
bool TacFrameCore::Showing() const { return IsWindowVisible(Wnd); }

// --- Geometry ---

int TacFrameCore::FrameThickness(bool CheckSkin) const {
  // A nonzero skin border width wins on extended frames; otherwise the platform's frame metrics
  // decide by style.
  if (CheckSkin && Extended() && SkinManager && SkinManager->SkinData.ExBorderWidth != 0)
    return SkinManager->SkinData.ExBorderWidth;
  const DWORD s = Style();
  if (s & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
  if (s & WS_BORDER) return GetSystemMetrics(SM_CXDLGFRAME);
  return 0;
}

int TacFrameCore::TopFrameThickness(bool CheckSkin) const {
  // Extended frames have no top frame; their caption starts at the top.
  return Extended() ? 0 : FrameThickness(CheckSkin);
}

int TacFrameCore::BorderWidth(bool CheckSkin) const { return FrameThickness(CheckSkin) + FormBorderWidth; }
int TacFrameCore::BorderHeight(bool CheckSkin) const { return TopFrameThickness(CheckSkin) + FormBorderWidth; }

bool TacFrameCore::HasFrame() const { return BorderStyle() != bsNone || (Style() & WS_CHILD); }

int TacFrameCore::CaptionHeight(bool CheckSkin) const {
  const DWORD s = Style();
  const bool iconic = IsIconic();
  // There is no caption without a frame and a full caption style, except on a minimised window.
  if (!((HasFrame() && (s & WS_CAPTION) == WS_CAPTION) || iconic)) return 0;
  const TFormBorderStyle bs = BorderStyle();
  const int metric = (bs == bsToolWindow || bs == bsSizeToolWin) && !iconic
                         ? GetSystemMetrics(SM_CYSMCAPTION)
                         : GetSystemMetrics(SM_CYCAPTION);
  int e = 0;
  if (CheckSkin && Extended() && SkinManager) {
    // A maximised window takes the skin's lower title; 0 there means the same as the normal one.
    const TsSkinData& sd = SkinManager->SkinData;
    // On extended frames the skin's title height replaces the metric.
    e = IsZoomed() && sd.ExMaxHeight > 0 ? sd.ExMaxHeight : sd.ExTitleHeight;
  }
  // Example: metric 23 and skin height 0 give 27 when FSysExHeight is set.
  if (FSysExHeight) return std::max(e, metric + 4);
  return e != 0 ? e : metric;
}

int TacFrameCore::ExBorderDelta() const {
  return Extended() ? FrameThickness(true) - FrameThickness(false) : 0;
}
int TacFrameCore::ExTitleDelta() const {
  return Extended() ? CaptionHeight(true) - CaptionHeight(false) - FrameThickness(false) : 0;
}

RECT TacFrameCore::ShadowSize() const {
  return Extended() && SkinManager ? SkinManager->FormShadowSize : RECT{};
}

int TacFrameCore::CaptionWidth() const {
  const RECT sh = ShadowSize();
  if (IsIconic() && !IsMainForm) return Width() + sh.left + sh.right;
  // Extended frames add twice the difference between the skin's frame and the system frame; a
  // minimised window that is not the main form does not.
  return Width() + sh.left + sh.right + 2 * ExBorderDelta();
}

bool TacFrameCore::HasMenuLine() const {
  const HMENU m = Menu();
  return m && GetMenuItemCount(m) > 0 && !(Style() & WS_CHILD) && BorderStyle() != bsDialog;
}

int TacFrameCore::MenuHeight() const {
  // Example: a menu metric of 20 gives 19-pixel lines.
  return HasMenuLine() ? GetSystemMetrics(SM_CYMENU) - 1 : 0;
}

bool TacFrameCore::MenuPresent() const {
  if (!HasMenuLine()) return false;
  // The bar shows an item for every item of its menu: hidden framework items are not in it.
  return GetMenuItemCount(Menu()) > 0;
}

int TacFrameCore::LinesCount() {
  // The count is cached until UpdateIndexes resets it to -1.
  if (FLinesCount >= 0) return FLinesCount;
  const HMENU m = Menu();
  if (!m || !HasMenuLine()) return FLinesCount = 0;
  RECT item{};
  if (!GetMenuItemRect(Wnd, m, 0, &item)) return FLinesCount = 1;
  const RECT w = WindowRect();
  const int y0 = w.top + w.Height() - ClientHeight() - BorderHeight(false) -
                 (HScrollShown() ? GetSystemMetrics(SM_CYHSCROLL) : 0) - 2 * FormBorderWidth;
  // The first item's bottom is compared with the bottom of the menu band on the screen. Example:
  // item bottom 100, band bottom 139 and metric 20 give 39 / 19 + 1 = 3 lines.
  FLinesCount = item.bottom < y0 ? (y0 - item.bottom) / (GetSystemMetrics(SM_CYMENU) - 1) + 1 : 1;
  return FLinesCount;
}

int TacFrameCore::HeaderHeight() const {
  if (Extended()) return CaptionHeight(true);
  int h;
  if (CaptionHeight(true) != 0)
    h = Height() - ClientHeight() - BorderHeight(true);
  else
    h = Height() - ClientHeight() - ((Style() & WS_BORDER) ? BorderWidth(true) : 0);
  h = std::max(h, 0);
  if (IsIconic()) h += TopFrameThickness(false);
  if (HScrollShown()) h -= GetSystemMetrics(SM_CYHSCROLL);
  return std::max(h, 0);
}

int TacFrameCore::OffsetX() const {
  if (Extended()) return BorderWidth(true) + ShadowSize().left;
  // The non-client width, less a vertical scroll bar, is taken as split evenly on both sides.
  return (Width() - ClientWidth() - (VScrollShown() ? GetSystemMetrics(SM_CXVSCROLL) : 0)) / 2;
}

int TacFrameCore::OffsetY() const {
  if (Extended()) {
    // LinesCount caches its answer and so is not const.
    TacFrameCore* self = const_cast<TacFrameCore*>(this);
    return CaptionHeight(true) + self->LinesCount() * MenuHeight() + FormBorderWidth +
           ShadowSize().top + (MenuHeight() > 0 ? 1 : 0);
  }
  return Height() - ClientHeight() - ((Style() & WS_BORDER) ? BorderWidth(true) : 0) -
         (HScrollShown() ? GetSystemMetrics(SM_CYHSCROLL) : 0);
}

int TacFrameCore::PictureHeight() const {
  if (IsIconic() && !IsMainForm) return TopFrameThickness(false) + CaptionHeight(true) + 2;
  int h = Height();
  if (Extended()) {
    const RECT sh = ShadowSize();
    h += ExBorderDelta() + ExTitleDelta() + sh.top + sh.bottom + (MenuHeight() > 0 ? 1 : 0);
  }
  return h;
}

bool TacFrameCore::UsesBigButtons() const {
  const TFormBorderStyle bs = BorderStyle();
  return bs == bsSingle || bs == bsSizeable;
}

bool TacFrameCore::IconVisible() const {
  return UsesBigButtons() && ShowAppIcon && GetSystemMenu(Wnd, FALSE) != nullptr &&
         HasBorderIcon(biSystemMenu);
}

int TacFrameCore::AutoIconSize(int h) {
  // Example: a caption of 23 gives a 16-pixel icon, one of 12 an 8-pixel icon, and one of 8 or
  // less gives 1.
  if (h <= 8) return 1;
  if (h <= 16) return 8;
  return 16;
}

int TacFrameCore::TitleIconWidth() const {
  if (!IconVisible()) return 0;
  return TitleIconWidthSet != 0 ? TitleIconWidthSet : AutoIconSize(CaptionHeight(true));
}

int TacFrameCore::TitleIconHeight() const {
  if (!IconVisible()) return 0;
  return TitleIconHeightSet != 0 ? TitleIconHeightSet : AutoIconSize(CaptionHeight(true));
}

RECT TacFrameCore::IconRect() const {
  const RECT sh = ShadowSize();
  RECT r;
  r.left = FrameThickness(true) + (SkinManager ? SkinManager->SkinData.BILeftMargin : 0) + sh.left;
  r.right = r.left + TitleIconWidth();
  // The icon is centred between half the frame and the caption's bottom, then shifted like the
  // buttons on extended and maximised frames.
  r.top = FrameThickness(false) / 2 + sh.top - 1;
  const int d = TopFrameThickness(false) + CaptionHeight(true) + sh.top - r.top - TitleIconHeight();
  r.top += d / 2;
  if (Extended() && SkinManager) {
    const TsSkinData& sd = SkinManager->SkinData;
    r.top += sd.ExCenterOffs;
    if (IsZoomed() && sd.ExTitleHeight != sd.ExMaxHeight)
      r.top += (sd.ExTitleHeight - sd.ExMaxHeight) / 2 - 2;
  }
  r.bottom = r.top + TitleIconHeight();
  return r;
}

int TacFrameCore::SysButtonWidth(const TsCaptionButton& Btn) const {
  if (!SkinManager || !SkinManager->IsValidImgIndex(Btn.ImageIndex)) return 21;
  return MaskFrameWidth(SkinManager->ma[size_t(Btn.ImageIndex)]);
}

int TacFrameCore::ButtonHeight() const {
  // Every title button takes its height from the close picture, or 21 without it.
  if (!SkinManager || !SkinManager->IsValidImgIndex(ButtonClose.ImageIndex)) return 21;
  return MaskFrameHeight(SkinManager->ma[size_t(ButtonClose.ImageIndex)]);
}

int TacFrameCore::UserBtnWidth(const TsTitleButton& Btn) const {
  // Example: a 24-pixel glyph needs 26, more than a 21 plate, so the button is 26 wide.
  const int glyph = Btn.Glyph ? Btn.Glyph->Width() + 2 : 0;
  const int plate = SkinManager && SkinManager->IsValidImgIndex(UserBtnIndex)
                        ? MaskFrameWidth(SkinManager->ma[size_t(UserBtnIndex)])
                        : 21;
  return std::max(glyph, plate);
}

int TacFrameCore::ButtonSpacing() const {
  return UsesBigButtons() && SkinManager ? SkinManager->SkinData.BISpacing : 0;
}

// Adds up what PaintBorderIcons lays out: the right margin, the system buttons when close is
// shown, the 8-pixel gap, and each user button with its spacing.
int TacFrameCore::TitleBtnsWidth() const {
  const int sp = ButtonSpacing();
  int w = SkinManager ? SkinManager->SkinData.BIRightMargin : 0;
  if (VisibleClose()) {
    w += SysButtonWidth(ButtonClose);
    if (VisibleMax()) w += SysButtonWidth(ButtonMax) + sp;
    if (VisibleMin()) w += SysButtonWidth(ButtonMin) + sp;
    if (HasBorderIcon(biHelp)) w += SysButtonWidth(ButtonHelp) + sp;
  }
  if (!TitleButtons.empty()) w += 8;
  for (const auto& b : TitleButtons) w += UserBtnWidth(*b) + sp;
  return w;
}

int TacFrameCore::SysBtnCount() const {
  if (!VisibleClose()) return 0;
  // Example: minimise hidden, maximise shown and help present give 3 - 1 + 1 = 3.
  return 3 - (VisibleMin() ? 0 : 1) - (VisibleMax() ? 0 : 1) + (HasBorderIcon(biHelp) ? 1 : 0);
}

POINT TacFrameCore::GripOrigin() const {
  int gw = 0, gh = 0;
  const int grip = GlobalMask(u"GRIPIMAGE");
  if (SkinManager && SkinManager->IsValidImgIndex(grip)) {
    gw = MaskFrameWidth(SkinManager->ma[size_t(grip)]);
    gh = MaskFrameHeight(SkinManager->ma[size_t(grip)]);
  }
  const RECT sh = ShadowSize();
  // The grip picture sits in the lower right corner of the frame picture, inside the frame and
  // shadow.
  return POINT{CaptionWidth() - gw - FrameThickness(true) - sh.right - 1,
               PictureHeight() - gh - FrameThickness(true) - sh.bottom - 1};
}

TColor TacFrameCore::FormColor() const {
  if (Skinned() && !CustomColor) {
    const TsGeneralData& g = SkinManager->gd[size_t(SkinIndex)];
    // The hot colour is used only on an active form whose section has more than one state.
    return FormActive && g.States > 1 ? g.HotColor : g.Color;
  }
  return OwnColor;
}

int TacFrameCore::DrawState() const {
  if (!Skinned()) return 0;
  // Example: a section with one state gives min(1, 0) = 0 even on an active form.
  return std::min(FormActive ? 1 : 0, std::max(SkinManager->gd[size_t(SkinIndex)].States - 1, 0));
}

// --- Predicates of the title buttons and the system menu ---

bool TacFrameCore::VisibleMax() const {
  if (!VisibleClose()) return false;
  // A minimised window always shows this slot, which then holds the restore picture.
  if (IsIconic()) return true;
  const TFormBorderStyle bs = BorderStyle();
  if (bs == bsNone || bs == bsDialog || bs == bsToolWindow || bs == bsSizeToolWin) return false;
  return HasBorderIcon(biMaximize);
}

bool TacFrameCore::VisibleMin() const {
  if (!VisibleClose()) return false;
  if (IsIconic()) return true;
  const TFormBorderStyle bs = BorderStyle();
  if (bs == bsNone || bs == bsDialog || bs == bsToolWindow || bs == bsSizeToolWin) return false;
  return HasBorderIcon(biMinimize);
}

bool TacFrameCore::VisibleRestore() const {
  if (!VisibleClose()) return false;
  const TFormBorderStyle bs = BorderStyle();
  return !(bs == bsNone || bs == bsDialog || bs == bsToolWindow || bs == bsSizeToolWin);
}

bool TacFrameCore::VisibleSize() const {
  const TFormBorderStyle bs = BorderStyle();
  return !(bs == bsNone || bs == bsDialog || bs == bsToolWindow);
}

bool TacFrameCore::EnabledMax() const {
  const TFormBorderStyle bs = BorderStyle();
  // Only single and sizeable frames maximise, and not while already maximised.
  return HasBorderIcon(biMaximize) && !IsZoomed() && (bs == bsSingle || bs == bsSizeable);
}

bool TacFrameCore::EnabledMin() const { return HasBorderIcon(biMinimize) && !IsIconic(); }

bool TacFrameCore::EnabledRestore() const {
  // Any minimised window may restore; a maximised one only with a maximise box.
  return (HasBorderIcon(biMaximize) && (IsZoomed() || IsIconic())) || IsIconic();
}

bool TacFrameCore::EnabledMove() const { return !IsZoomed(); }

// A single border never sizes, and neither does a minimised window.
bool TacFrameCore::EnabledSize() const { return BorderStyle() != bsSingle && !IsIconic(); }
