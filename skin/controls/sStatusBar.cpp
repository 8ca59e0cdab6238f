/*
 * Paints the skinned status bar by rebuilding one cache bitmap the size of the whole bar on every
 * WM_PAINT and copying it to the window. PrepareCache paints the bar's skin section over the
 * parent's background. It then frames or divides each panel, draws each panel's text or owner
 * draw, and adds the size grip last. WndProc answers skin-manager commands and takes over WM_PAINT
 * and WM_ERASEBKGND only while a handle exists and the bar is skinned. Other messages go to the
 * common skin handler first and then to the framework bar, and TsCommonData holds the cache and
 * the updating and BGChanged flags these steps share.
 */
#include "skin/controls/sStatusBar.h"

#include <algorithm>

#include "platform/framework/FormReader.h"
#include "platform/graphics/Gdi.h"
#include "platform/windows/Windows.h"
#include "skin/data/sSkinManager.h"
#include "skin/render/sSectionText.h"

using namespace win;

TsStatusBar::TsStatusBar(TComponent* AOwner)
    : TStatusBar(AOwner), FCommonData(std::make_unique<TsCommonData>(this, true)) {
  FCommonData->COC = COC_TsStatusBar;
}

void TsStatusBar::AfterConstruction() {
  TStatusBar::AfterConstruction();
  // The skin data is set up here and again in Loaded, so a bar built in code and one read from a
  // form description both get it.
  FCommonData->Loaded();
}

void TsStatusBar::Loaded() {
  TStatusBar::Loaded();
  FCommonData->Loaded();
}

RECT TsStatusBar::PanelRect(int Index) const {
  RECT r{};
  // An index SB_GETRECT does not accept gives the same empty rectangle as having no window, so
  // callers treat both as a zero-width panel.
  if (!HandleAllocated() ||
      !SendMessageW(Handle(), SB_GETRECT, WPARAM(Index), reinterpret_cast<LPARAM>(&r)))
    return RECT{};
  return r;
}

// Insets the panel by 2 on the left, 4 on the right and 1 at the bottom, so {10,2,110,20} draws
// text in {12,2,106,19}. Any alignment other than right or centre draws left-aligned.
void TsStatusBar::PaintPanelText(HDC DC, const String& Text, TAlignment Alignment, RECT R) {
  R.left += 2;
  R.right -= 4;
  R.bottom -= 1;
  const UINT align = Alignment == taRightJustify ? DT_RIGHT
                     : Alignment == taCenter     ? DT_CENTER
                                                 : DT_LEFT;
  DrawControlText(DC, Text, Enabled(), FCommonData->IsHot(), *FCommonData,
                  align | DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER, R);
}

void TsStatusBar::PrepareCache() {
  TsCommonData& data = *FCommonData;
  const TacSkinContent* skin = data.Skin();
  const TCacheInfo parentBg = GetParentCache(data);
  data.PrepareCacheBmp();
  Bitmap* cache = data.CachePixels();
  // When there is no skin or no cache, the freshly prepared bitmap stays unpainted and BGChanged
  // is left set.
  if (!skin || !cache) return;
  const int w = Width(), h = Height();
  // The bar's own Left/Top is passed so the parent background lines up with where the bar sits.
  PaintControlSection(data.ControlSkin(), skin, parentBg, true, cache, {Left(), Top()},
                      {0, 0, w, h}, 0);
  TacBitmapDC dc(cache, {0, 0, w, h});
  // The saved state is restored before the grip, which undoes the font, background mode and text
  // colour chosen for the panel texts.
  const int saved = SaveDC(dc.Handle());
  SelectObject(dc.Handle(), Font()->Handle());
  SetBkMode(dc.Handle(), TRANSPARENT);
  SetTextColor(dc.Handle(), ColorToRGB(Font()->Color()));
  if (SimplePanel()) {
    PaintPanelText(dc.Handle(), SimpleText(), taLeftJustify, {0, 0, w, h});
  } else {
    const int panelMask =
        skin->GetMaskIndex(data.SkinIndex, data.SkinSection(), u"STATUSPANELMASK");
    const int divider = skin->GetSkinIndex(u"DIVIDER");
    const int dividerBorder = skin->IsValidSkinIndex(divider)
                                  ? skin->GetMaskIndex(divider, u"DIVIDER", u"BORDERSMASK")
                                  : -1;
    const int count = Panels()->Count();
    for (int i = 0; i < count; ++i) {
      TStatusPanel* panel = Panels()->Items(i);
      RECT r = PanelRect(i);
      // Skips panels whose rectangle is empty, which includes panels whose index SB_GETRECT
      // rejected.
      if (r.Width() <= 0) continue;
      InflateRect(&r, -1, -1);
      // A copy of the cache from before this panel's frame, passed as the background the mask or
      // divider blends over.
      const Bitmap under = *cache;
      if (skin->IsValidImgIndex(panelMask)) {
        PaintBorderMask(cache, r, true, 0, *skin, panelMask,
                        MakeCacheInfo(const_cast<Bitmap*>(&under)));
      } else if (i < count - 1 && skin->IsValidSkinIndex(divider)) {
        int dw = 2;
        if (skin->IsValidImgIndex(dividerBorder)) {
          const TsMaskData& m = skin->ma[size_t(dividerBorder)];
          // The line is as wide as the divider's left and right border widths together, but never
          // less than 2. For example, WL 3 and WR 3 give 6.
          dw = std::max(2, m.WL + m.WR);
        }
        // Centres the line on r.right+1: with r.right 99 and dw 6, it runs from x 97 to 103 and
        // from y 1 to h-1.
        const RECT line{r.right + 1 - dw / 2, 1, r.right + 1 - dw / 2 + dw, h - 1};
        PaintSection(divider, u"DIVIDER", MakeCacheInfo(const_cast<Bitmap*>(&under)), -1, -1, skin,
                     cache, {line.left, line.top}, line, 0, true);
      }
      if (panel->Style() == psOwnerDraw) {
        // Binds the bar's canvas to the cache DC, so DrawPanel's owner drawing lands in the cache
        // rather than on screen.
        TCanvasOnDC bound(Canvas(), dc.Handle());
        Canvas()->Font()->Assign(Font());
        DrawPanel(panel, r);
      } else {
        PaintPanelText(dc.Handle(), panel->Text(), panel->Alignment(), r);
      }
    }
  }
  RestoreDC(dc.Handle(), saved);
  if (SizeGrip() && skin->IsValidSkinIndex(skin->ConstData.IndexGLobalInfo)) {
    const int grip =
        skin->GetMaskIndex(skin->ConstData.IndexGLobalInfo, u"GLOBALINFO", u"GRIPIMAGE");
    if (skin->IsValidImgIndex(grip)) {
      const TsMaskData& m = skin->ma[size_t(grip)];
      DrawSkinImage(cache, {w - MaskFrameWidth(m), h - MaskFrameHeight(m)}, 0, TCacheInfo{}, *skin,
                    grip, 1);
    }
  }
  data.BGChanged = false;
}

void TsStatusBar::WndProc(TMessage& Message) {
  TsCommonData& data = *FCommonData;
  if (Message.Msg == SM_ALPHACMD) {
    switch (AlphaCmdCode(Message.WParam)) {
      // Answers that the bar is skinned even before its window or skin exists.
      case CMD_QUERY_IS_SKINNED:
        Message.Result = 1;
        return;
      case CMD_SKIN_NEW:
      case CMD_SKIN_GONE:
      case CMD_REPAINT_ALL:
        ::HandleControlMessage(Message, data);
        // These skin-change commands end here and never reach the framework bar.
        Invalidate();
        return;
      default:
        break;
    }
  }
  if (HandleAllocated() && Skinned()) {
    switch (Message.Msg) {
      case WM_PAINT: {
        PaintGivenOrOwnDC(Handle(), Message, [this, &data](HDC dc) {
          // While the skin data reports it is updating, nothing is drawn, and FUpdating records
          // that the paint was skipped.
          data.FUpdating = data.IsUpdating();
          if (data.FUpdating) return;
          // The panels' texts change without telling the cache: it is rebuilt on every paint.
          PrepareCache();
          BitBlt(dc, 0, 0, Width(), Height(), data.FCacheBmp->Canvas()->Handle(), 0, 0, SRCCOPY);
        });
        Message.Result = 0;
        return;
      }
      case WM_ERASEBKGND:
        // Erasing is refused because each paint copies the whole bar from the cache anyway.
        Message.Result = 1;
        return;
      default:
        break;
    }
  }
  // Any message the common skin handler reports as handled is kept from the framework bar.
  if (::HandleControlMessage(Message, data)) return;
  TStatusBar::WndProc(Message);
}

void RegisterStatusBarClasses() {
  // Guards against repeated calls, so each class and its SkinData property are registered only
  // once; the classes the bar depends on are registered first.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterComCtrls();
  RegisterCommonDataClasses();
  RegisterClass<TsStatusBar>(u"TsStatusBar");
  RegisterObjectProperty<TsStatusBar>(u"SkinData",
                                      [](TsStatusBar* c) -> TPersistent* { return c->SkinData(); });
}
