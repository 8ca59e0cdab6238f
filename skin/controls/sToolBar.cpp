/*
 * Skins the framework tool bar through its custom-draw hooks. At pre-paint, CustomDraw copies the
 * background cache into the dirty part of the client area, and CustomDrawButton composes each
 * button off screen before copying it in one blit. After the framework's own WM_PAINT, separators
 * are drawn over the area that paint covered, and the non-client edge is copied from the same
 * cache. The cache lives in TsCommonData and is rebuilt whenever BGChanged is set or its size no
 * longer matches the bar. EdgeOffset maps client coordinates into it. WndProc handles skin-manager
 * commands first, and hands every message to the framework bar until the bar is Ready and skinned;
 * after that it takes over painting and tracks the hot and dropped-down buttons.
 */
#include "skin/controls/sToolBar.h"

#include <algorithm>

#include "platform/framework/FormReader.h"
#include "platform/graphics/Gdi.h"
#include "platform/windows/Metrics.h"
#include "platform/windows/Windows.h"
#include "skin/controls/acAlphaImageList.h"
#include "skin/data/sSkinManager.h"
#include "skin/render/sAlphaGraph.h"
#include "skin/render/sSectionText.h"

using namespace win;

// Examples: State {cdsHot} gives 1, {cdsDisabled} alone gives 0, and {cdsDisabled, cdsHot} gives
// 1. Checked or selected items always give 2, whatever else is set.
int ToolButtonStateIndex(TCustomDrawState State, bool Marked, bool Indeterminate) {
  if (Marked || Indeterminate || State.Contains(cdsSelected) || State.Contains(cdsChecked))
    return 2;
  if (State.Bits() == 0) return 0;
  if (State == TCustomDrawState{cdsDisabled}) return 0;
  return 1;
}

int ToolButtonArrowState(TCustomDrawState State, bool MenuOpen, bool Down) {
  if (MenuOpen || Down) return 2;
  return State.Contains(cdsHot) ? 1 : 0;
}

namespace {

// Separators, dividers and other styles cannot be pressed, so ToolButtonAt reports -1 over them.
bool IsPressable(const TToolButton* Button) {
  const TToolButtonStyle s = Button->Style();
  return s == tbsButton || s == tbsCheck || s == tbsDropDown;
}

}  // namespace

TsToolBar::TsToolBar(TComponent* AOwner)
    : TToolBar(AOwner), FCommonData(std::make_unique<TsCommonData>(this, true)) {
  FCommonData->COC = COC_TsToolBar;
  // New bars start flat, so the hot look comes from the platform's hot item until Flat is switched
  // off.
  SetFlat(true);
}

TsToolBar::~TsToolBar() = default;

void TsToolBar::AfterConstruction() {
  TToolBar::AfterConstruction();
  FCommonData->Loaded();
}

void TsToolBar::Loaded() {
  TToolBar::Loaded();
  FCommonData->Loaded();
}

void TsToolBar::SetBtnDisabledKind(TsDisabledKind Value) {
  if (FDisabledKind == Value) return;
  FDisabledKind = Value;
  // Nothing repaints when the value is unchanged or the bar has no window yet.
  if (HandleAllocated()) Repaint();
}

bool TsToolBar::Ready() const {
  const TComponentState s = ComponentState();
  // Until this holds, WndProc passes every message except the skin-manager commands straight to
  // the framework bar.
  return HandleAllocated() && !s.Contains(csLoading) && !s.Contains(csDestroying) && Parent();
}

POINT TsToolBar::EdgeOffset() const {
  // Each inner or outer edge that is not esNone adds one pixel on the sides listed in EdgeBorders.
  // Two edges with ebLeft and ebTop give {2,2}; with ebTop only they give {0,2}.
  const int e = (EdgeInner() != esNone ? 1 : 0) + (EdgeOuter() != esNone ? 1 : 0);
  return {EdgeBorders().Contains(ebLeft) ? e : 0, EdgeBorders().Contains(ebTop) ? e : 0};
}

bool TsToolBar::IsCustomDrawn(TCustomDrawStage Stage) const {
  return Skinned() || TToolBar::IsCustomDrawn(Stage);
}

bool TsToolBar::IsCustomDrawnButton() const {
  // Buttons are custom-drawn only at run time, so the designer shows the framework's own buttons.
  return (Skinned() && !ComponentState().Contains(csDesigning)) || TToolBar::IsCustomDrawnButton();
}

std::vector<TToolButton*> TsToolBar::ToolButtons() const {
  std::vector<TToolButton*> buttons;
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* b = dynamic_cast<TToolButton*>(Controls(i))) buttons.push_back(b);
  return buttons;
}

TToolButton* TsToolBar::ButtonOfIndex(int Index) const {
  // Negative indices return null at once, so SetHotButton can pass -1 (no hot button) through
  // here.
  if (Index < 0) return nullptr;
  for (TToolButton* b : ToolButtons())
    if (b->Index() == Index) return b;
  return nullptr;
}

RECT TsToolBar::ToolButtonRect(int Index) const {
  RECT r{};
  // TB_GETITEMRECT failing for an index gives the same empty rectangle as having no window.
  if (!HandleAllocated() ||
      !SendMessageW(Handle(), TB_GETITEMRECT, WPARAM(Index), reinterpret_cast<LPARAM>(&r)))
    return RECT{};
  return r;
}

// The first visible button whose rectangle contains Point decides the result; when that button is
// not pressable, the result is -1.
int TsToolBar::ToolButtonAt(POINT Point) const {
  for (TToolButton* b : ToolButtons()) {
    if (!b->Visible()) continue;
    if ([&] {
          const RECT r = ToolButtonRect(b->Index());
          return PtInRect(&r, Point);
        }())
      return IsPressable(b) ? b->Index() : -1;
  }
  return -1;
}

void TsToolBar::PrepareBarCache() {
  TsCommonData& data = *FCommonData;
  const TCacheInfo parentBg = GetParentCache(data);
  // The cache covers the whole control, edges included, painted at the bar's Left/Top so the
  // parent background lines up.
  data.PrepareCacheBmp();
  PaintControlSection(data.ControlSkin(), data.Skin(), parentBg, true, data.CachePixels(),
                      {Left(), Top()}, {0, 0, Width(), Height()}, 0);
  data.BGChanged = false;
}

void TsToolBar::PaintBarBackground(HDC DC, const RECT& R) {
  TsCommonData& data = *FCommonData;
  data.FUpdating = data.IsUpdating();
  // The cache is rebuilt when it is marked stale, is missing, or no longer matches the bar's size
  // after a resize.
  if (data.BGChanged || !data.FCacheBmp || data.FCacheBmp->Width() != Width() ||
      data.FCacheBmp->Height() != Height())
    PrepareBarCache();
  const POINT e = EdgeOffset();
  const int saved = SaveDC(DC);
  IntersectClipRect(DC, R.left, R.top, R.right, R.bottom);
  // The windowed children (the combo boxes) paint themselves over their own part.
  for (int i = 0; i < ControlCount(); ++i) {
    auto* child = dynamic_cast<TWinControl*>(Controls(i));
    if (!child || !child->Visible()) continue;
    const RECT b = child->BoundsRect();
    ExcludeClipRect(DC, b.left, b.top, b.right, b.bottom);
  }
  // The cache includes the edges while R is in client coordinates, so the source is shifted by the
  // edge offset. With e {1,1}, R.left 10 reads cache column 11.
  BitBlt(DC, R.left, R.top, R.Width(), R.Height(), data.FCacheBmp->Canvas()->Handle(), R.left + e.x,
         R.top + e.y, SRCCOPY);
  RestoreDC(DC, saved);
  // Graphic children are drawn after the clip is restored, so the excluded windowed children do
  // not cut them.
  PaintGraphicControls(DC, this, true, {0, 0});
  NotifyChildrenPainted(this);
}

bool TsToolBar::CustomDraw(const RECT& ARect, TCustomDrawStage Stage) {
  if (!Skinned()) return TToolBar::CustomDraw(ARect, Stage);
  if (Stage == cdPrePaint) {
    const RECT client{0, 0, ClientWidth(), ClientHeight()};
    RECT r{};
    // Only the part of the requested rectangle that lies inside the client area is painted.
    IntersectRect(&r, &ARect, &client);
    if (!IsRectEmpty(&r)) PaintBarBackground(Canvas()->Handle(), r);
    if (EdgeOffset().x || EdgeOffset().y) PaintEdgesFromCache();
  }
  return false;
}

bool TsToolBar::CustomDrawButton(TToolButton* Button, TCustomDrawState State,
                                 TCustomDrawStage Stage, TTBCustomDrawFlags& Flags) {
  if (!Skinned()) return TToolBar::CustomDrawButton(Button, State, Stage, Flags);
  if (Stage == cdPrePaint) {
    // Asks the platform to skip its own button edges and etched look, so only the skinned picture
    // shows.
    Flags.Include(tbNoEdges);
    Flags.Include(tbNoEtchedEffect);
    PaintToolButton(Button, State, Canvas()->Handle());
  }
  return false;
}

void TsToolBar::PaintToolButton(TToolButton* Button, TCustomDrawState State, HDC DC) {
  TsCommonData& data = *FCommonData;
  const TacSkinContent* skin = data.Skin();
  // Without a skin or cache, the button keeps whatever the platform drew.
  if (!skin || !data.CachePixels()) return;
  if (data.BGChanged) PrepareBarCache();
  const int index = Button->Index();
  // Non-flat bars get no hot state from the platform, so the button tracked in HotButtonIndex is
  // marked hot here.
  if (!Flat() && !ComponentState().Contains(csDesigning) && index == HotButtonIndex)
    State.Include(cdsHot);
  const RECT item = ToolButtonRect(index);
  const int w = item.Width(), h = item.Height();
  if (w <= 0 || h <= 0) return;
  Bitmap picture(w, h, PixelFormat::Bgra32);
  const int s = ToolButtonStateIndex(State, Button->Marked(), Button->Indeterminate());
  const POINT e = EdgeOffset();
  const int section = skin->GetSkinIndex(u"TOOLBUTTON");
  // The background is read from the cache at the edge offset plus the item's position. The origin
  // is then moved to the item, because the border mask paints at 0,0 in the picture. With e {1,1}
  // and item.left 30, X becomes 31.
  TCacheInfo barBg = MakeCacheInfo(data.CachePixels(), e.x, e.y);
  PaintSectionBackground(section, u"TOOLBUTTON", barBg, clFuchsia, -1, -1, skin, &picture,
                         {item.left, item.top}, {0, 0, w, h}, s);
  barBg.X += item.left;
  barBg.Y += item.top;
  const int border = skin->IsValidSkinIndex(section)
                         ? skin->GetMaskIndex(section, u"TOOLBUTTON", u"BORDERSMASK")
                         : -1;
  if (skin->IsValidImgIndex(border))
    PaintBorderMask(&picture, {0, 0, w, h}, true, s, *skin, border, barBg);

  const bool dropDown = Button->Style() == tbsDropDown;
  // A drop-down button keeps a strip two pixels narrower than a vertical scroll bar for its arrow;
  // for example, 17 gives 15.
  const int arrowWidth = dropDown ? GetSystemMetrics(SM_CXVSCROLL) - 2 : 0;
  TCustomImageList* images = Images();
  const int imageW = images ? images->Width() : 0, imageH = images ? images->Height() : 0;
  TacBitmapDC pictureDC(&picture, {0, 0, w, h});
  const String caption = Button->Caption();
  int textHeight = 0;
  {
    const int saved = SaveDC(pictureDC.Handle());
    SelectObject(pictureDC.Handle(), Font()->Handle());
    SIZE a{};
    // The height of "A" in the bar's font serves as the caption's line height in both layouts.
    GetTextExtentPoint32W(pictureDC.Handle(), u"A", 1, &a);
    textHeight = a.cy;
    if (ShowCaptions() && !caption.empty()) {
      RECT t;
      const bool hasImage = images && Button->ImageIndex() >= 0;
      if (List()) {
        // In list layout the caption sits to the right of the image, or 1 pixel in without one,
        // and stops before the arrow strip.
        t = {hasImage ? imageW + 6 : 1, 2, w - arrowWidth - 2, h - 2};
      } else {
        // Otherwise the caption sits below the image, with the leftover height split as a gap. For
        // example, h 40, imageH 16 and textHeight 13 give gap (40-16-13-3)/2 = 4 and text from y
        // 23 to 36.
        const int gap = images ? (h - imageH - textHeight - 3) / 2 : (h - textHeight) / 2;
        t = {0, images ? gap + imageH + 3 : gap, w - arrowWidth, h - gap};
      }
      // The pressed look (state 2) nudges the caption, and the image below, by one pixel right and
      // down.
      if (s == 2) OffsetRect(&t, 1, 1);
      const int fontSection = FindFontSection(this, section, data.Manager());
      DrawSectionText(pictureDC.Handle(), caption, true, skin, s > 0, fontSection,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE, t);
    }
    RestoreDC(pictureDC.Handle(), saved);
  }
  if (images && Button->ImageIndex() >= 0 && Button->ImageIndex() < images->Count()) {
    TCustomImageList* list = images;
    // The disabled list is used for a disabled button when one is set. The hot list is used in any
    // non-zero state if it holds the index. Otherwise the normal list is used.
    if (!Button->Enabled() && DisabledImages())
      list = DisabledImages();
    else if (s != 0 && HotImages() && Button->ImageIndex() < HotImages()->Count())
      list = HotImages();
    POINT p;
    if (List()) {
      p = {5, (h - imageH) / 2};
    } else {
      const int c = ShowCaptions() ? textHeight + 3 : 0;
      // The image is centred across the width, moved 8 pixels left on drop-down buttons, and
      // centred in the height left above the caption. For example, w 40 and imageW 16 give x 13.
      p = {(w - imageW) / 2 - (dropDown ? 8 : 0) + 1, (h - imageH - c) / 2};
    }
    if (s == 2) p = {p.x + 1, p.y + 1};
    TBitmap image;
    // Alpha image lists hand out a 32-bit bitmap directly; bitmaps from other lists are converted
    // to 32 bits below before the glyph is blended.
    const bool got =
        dynamic_cast<TsAlphaImageList*>(list)
            ? static_cast<TsAlphaImageList*>(list)->GetBitmap32(Button->ImageIndex(), &image)
            : list->GetBitmap(Button->ImageIndex(), &image);
    if (got) {
      if (image.PixelFormat() != pf32bit) image.SetPixelFormat(pf32bit);
      DrawAlphaGlyph({p.x, p.y, p.x + image.Width(), p.y + image.Height()},
                     {0, 0, image.Width(), image.Height()}, &picture, false, 0, clNoGrey, false,
                     TCacheInfo{}, &image.Pixels());
    }
  }
  // The drop-down arrow uses the bottom scroll button's glyph picture from the skin's constant
  // data.
  const int arrow = skin->ConstData.MaskArrowBottom;
  if (dropDown && skin->IsValidImgIndex(arrow)) {
    const bool menuOpen = DroppedButton == Button && Button->DropdownMenu();
    const int as = ToolButtonArrowState(State, menuOpen, Button->Down());
    const RECT part{w - arrowWidth, 0, w, h};
    // The arrow strip gets its own border, drawn in the arrow's state, over the border the whole
    // button already has.
    if (skin->IsValidImgIndex(border))
      PaintBorderMask(&picture, part, true, as, *skin, border, barBg);
    const TsMaskData& m = skin->ma[size_t(arrow)];
    const int fw = MaskFrameWidth(m), fh = MaskFrameHeight(m);
    // With arrowWidth 15 and a 7-pixel frame, the glyph starts (15-7-3)/2+2 = 4 pixels into the
    // strip. Its height is centred on ButtonHeight rather than on the item's height.
    DrawSkinImage(&picture, {(arrowWidth - fw - 3) / 2 + part.left + 2, (ButtonHeight() - fh) / 2},
                  as, TCacheInfo{}, *skin, arrow, 1);
  }
  // The disabled look is blended over indeterminate buttons too, but only when no DisabledImages
  // list supplies a look of its own.
  if ((!Button->Enabled() || Button->Indeterminate()) && !DisabledImages())
    PaintDisabledLook(&picture, FDisabledKind, Parent() ? GetParentColor(Parent()) : clBtnFace,
                      {item.left, item.top}, barBg);
  BitBlt(DC, item.left, item.top, w, h, pictureDC.Handle(), 0, 0, SRCCOPY);
}

void TsToolBar::RepaintToolButton(int Index) {
  TToolButton* button = ButtonOfIndex(Index);
  if (!button || !button->Visible() || !HandleAllocated() || !Skinned()) return;
  const HDC dc = GetDC(Handle());
  // Draws with an empty item state, so hot comes only from HotButtonIndex on non-flat bars and the
  // pressed look only from Marked or Indeterminate.
  PaintToolButton(button, TCustomDrawState{}, dc);
  ReleaseDC(Handle(), dc);
}

void TsToolBar::PaintToolSeparator(HDC DC, RECT R, bool WithDivider) {
  TsCommonData& data = *FCommonData;
  const TacSkinContent* skin = data.Skin();
  if (!skin || !data.CachePixels()) return;
  const int divider = skin->GetSkinIndex(u"DIVIDER");
  // Without a DIVIDER section that has a border picture, the platform's separator is left as it
  // is.
  if (!skin->IsValidSkinIndex(divider) ||
      !skin->IsValidImgIndex(skin->GetMaskIndex(divider, u"DIVIDER", u"BORDERSMASK")))
    return;
  const int w = R.Width(), h = R.Height();
  if (w <= 0 || h <= 0) return;
  const POINT e = EdgeOffset();
  Bitmap picture(w, h, PixelFormat::Bgra32);
  TacBitmapDC pictureDC(&picture, {0, 0, w, h});
  // The separator first gets the bar's background from the cache, shifted by the edge offset like
  // the bar itself.
  BitBlt(pictureDC.Handle(), 0, 0, w, h, data.FCacheBmp->Canvas()->Handle(), R.left + e.x,
         R.top + e.y, SRCCOPY);
  if (WithDivider) {
    Bitmap under = picture;
    // The divider is 4 pixels wide, centred, and inset 2 pixels at the top and bottom; with w 8
    // and h 22 it fills {2,2,6,20}.
    PaintSection(divider, u"DIVIDER", MakeCacheInfo(&under), -1, -1, skin, &picture, {0, 0},
                 {w / 2 - 2, 2, w / 2 + 2, h - 2}, 0, true);
  }
  BitBlt(DC, R.left, R.top, w, h, pictureDC.Handle(), 0, 0, SRCCOPY);
}

void TsToolBar::PaintSeparators(HDC DC, const RECT& Area) {
  for (TToolButton* b : ToolButtons()) {
    const TToolButtonStyle s = b->Style();
    // Wrapped separators are skipped; on non-flat bars, plain separators get only the background,
    // with no divider line.
    if ((s != tbsSeparator && s != tbsDivider) || !b->Visible() || b->Wrap()) continue;
    const RECT r = ToolButtonRect(b->Index());
    RECT common;
    // An empty Area meets nothing, so a paint that reported no update rectangle draws no
    // separators.
    if (IntersectRect(&common, &r, &Area)) PaintToolSeparator(DC, r, Flat() || s == tbsDivider);
  }
}

void TsToolBar::PaintEdgesFromCache() {
  TsCommonData& data = *FCommonData;
  if (!HandleAllocated() || !data.FCacheBmp || data.FCacheBmp->Width() == 0) return;
  const HDC dc = GetWindowDC(Handle());
  const POINT e = EdgeOffset();
  // The client area is clipped out, so copying the whole cache into the window DC lands only on
  // the edges.
  ExcludeClipRect(dc, e.x, e.y, e.x + ClientWidth(), e.y + ClientHeight());
  BitBlt(dc, 0, 0, Width(), Height(), data.FCacheBmp->Canvas()->Handle(), 0, 0, SRCCOPY);
  ReleaseDC(Handle(), dc);
}

void TsToolBar::SetHotButton(int Index) {
  if (Index == HotButtonIndex) return;
  const int old = HotButtonIndex;
  HotButtonIndex = Index;
  // Both the old and the new hot button are repainted; -1 finds no button, and buttons held Down
  // keep their look.
  for (int i : {old, Index}) {
    TToolButton* b = ButtonOfIndex(i);
    if (b && !b->Down()) RepaintToolButton(i);
  }
}

void TsToolBar::WndProc(TMessage& Message) {
  TsCommonData& data = *FCommonData;
  if (Message.Msg == SM_ALPHACMD) {
    // Commands from another skin manager fall through to the normal handling below.
    const bool ours = reinterpret_cast<TsSkinManager*>(Message.LParam) == data.Manager();
    switch (AlphaCmdCode(Message.WParam)) {
      case CMD_SKIN_NEW:
        if (!ours) break;
        BroadcastToControls(this, Message);
        ::HandleControlMessage(Message, data);
        if (HandleAllocated())
          RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
        return;
      case CMD_SKIN_GONE:
      case CMD_REPAINT_ALL:
        if (!ours) break;
        // An open drop-down loses its mark when the skin goes away or everything is repainted.
        DroppedButton = nullptr;
        ::HandleControlMessage(Message, data);
        BroadcastToControls(this, Message);
        if (HandleAllocated())
          RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
        return;
      case CMD_UPDATING_DONE:
        // Acts only when a paint was skipped while updating: the background is marked stale and
        // the bar is repainted at once.
        if (data.FUpdating) {
          data.FUpdating = false;
          data.BGChanged = true;
          if (HandleAllocated())
            RedrawWindow(Handle(), nullptr, nullptr,
                         RDW_FRAME | RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
        }
        return;
      case CMD_QUERY_IS_SKINNED:
        Message.Result = 1;
        return;
      case CMD_QUERY_APPLICATION:
        Message.Result = reinterpret_cast<LRESULT>(Application);
        return;
      default:
        break;
    }
  }
  // Before the bar is Ready or while it is unskinned, every other message, the parent-background
  // query included, goes to the framework bar.
  if (!Ready() || !Skinned()) {
    TToolBar::WndProc(Message);
    return;
  }
  switch (Message.Msg) {
    case SM_ALPHACMD:
      if (AlphaCmdCode(Message.WParam) == CMD_QUERY_PARENT_BG) {
        auto* info = reinterpret_cast<ParentBgInfo*>(Message.LParam);
        info->X = 0;
        info->Y = 0;
        // Children ask in client coordinates, while the cache also holds the edges, so the answer
        // is shifted by the edge offset.
        AnswerBgQuery(*info, 0, data);
        const POINT e = EdgeOffset();
        info->X += e.x;
        info->Y += e.y;
        Message.Result = 1;
        return;
      }
      break;
    case WM_PAINT:
      // While an animation runs, the update region is validated without drawing anything.
      if (AnimationRunning && !data.PrintDC) {
        PAINTSTRUCT ps;
        BeginPaint(Handle(), &ps);
        EndPaint(Handle(), &ps);
        return;
      }
      break;
    // Erasing is refused; the background comes from CustomDraw at pre-paint.
    case WM_ERASEBKGND:
      data.FUpdating = data.IsUpdating();
      Message.Result = 1;
      return;
    case WM_NCPAINT:
      data.FUpdating = data.IsUpdating();
      // The framework's frame is never drawn; the edges come from the cache, which is rebuilt
      // first when stale.
      if (data.BGChanged) PrepareBarCache();
      PaintEdgesFromCache();
      Message.Result = 0;
      return;
    case CM_COLORCHANGED:
      Message.Result = 0;
      return;
    case CN_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(Message.LParam);
      if (hdr && hdr->code == TBN_DROPDOWN) {
        const auto* nm = reinterpret_cast<const NMTOOLBARW*>(Message.LParam);
        // The notice names the command; the bar's item of that command is the button.
        TToolButton* b =
            ButtonOfIndex(int(SendMessageW(Handle(), TB_COMMANDTOINDEX, WPARAM(nm->iItem), 0)));
        if (b && b->Visible() && b->DropdownMenu()) {
          DroppedButton = b;
          RepaintToolButton(b->Index());
        }
      }
      break;
    }
    default:
      break;
  }
  if (::HandleControlMessage(Message, data)) return;
  // What the paint is about to validate: the separators in it are drawn over the platform's.
  RECT painted{};
  // The framework's paint validates the update region, so it is read beforehand. A paint given a
  // DC counts as covering the whole client area.
  if (Message.Msg == WM_PAINT) {
    if (Message.WParam)
      painted = {0, 0, ClientWidth(), ClientHeight()};
    else
      GetUpdateRect(Handle(), &painted, FALSE);
  }
  TToolBar::WndProc(Message);
  switch (Message.Msg) {
    // Size, visibility and enabled changes make the cached background stale; the bar is
    // invalidated without an erase.
    case WM_SIZE:
    case CM_VISIBLECHANGED:
    case CM_ENABLEDCHANGED:
      data.BGChanged = true;
      if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_NOERASE);
      break;
    case CM_TEXTCHANGED:
      Repaint();
      break;
    case WM_PAINT:
      if (!AnimationRunning) {
        // Separators are drawn over the platform's after the framework has painted, into the given
        // DC or a window DC of its own.
        const HDC given = reinterpret_cast<HDC>(Message.WParam);
        const HDC dc = given ? given : GetDC(Handle());
        PaintSeparators(dc, painted);
        if (!given) ReleaseDC(Handle(), dc);
      }
      break;
    case WM_MOUSEMOVE:
      if (!Flat() && !ComponentState().Contains(csDesigning)) {
        const int i = ToolButtonAt({GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
        TToolButton* b = ButtonOfIndex(i);
        // The hot button moves to none or to an enabled button; a disabled button under the mouse
        // leaves the hot button unchanged.
        if (i != HotButtonIndex && (i == -1 || (b && b->Enabled()))) SetHotButton(i);
      }
      break;
    case CN_DROPDOWNCLOSED:
      if (DroppedButton) {
        const int i = DroppedButton->Index();
        // Clearing HotButtonIndex before the repaint draws the closed button in its plain look.
        HotButtonIndex = -1;
        DroppedButton = nullptr;
        RepaintToolButton(i);
      }
      break;
    case CM_MOUSELEAVE:
    case WM_MOUSELEAVE:
      // The tool buttons hear the framework's notice, the bar the window's: either counts only
      // once the mouse has left the bar.
      if (!Flat() && !ComponentState().Contains(csDesigning)) {
        POINT p;
        GetCursorPos(&p);
        RECT r;
        GetWindowRect(Handle(), &r);
        if (!PtInRect(&r, p)) SetHotButton(-1);
      }
      break;
    default:
      break;
  }
}

void RegisterToolBarClasses() {
  // Guards against repeated calls; the button classes the bar depends on are registered before the
  // bar and its SkinData property.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterComCtrls();
  RegisterButtonClasses();
  RegisterClass<TsToolBar>(u"TsToolBar");
  RegisterObjectProperty<TsToolBar>(u"SkinData",
                                    [](TsToolBar* b) -> TPersistent* { return b->SkinData(); });
}
