// The frame's picture and how it reaches the window: the whole window is painted once into the
// picture (background, title bar, icon, caption, menu line, title buttons) and every non-client
// paint copies its four strips to the window; the window region cuts the skin's transparent
// corners.

#include <algorithm>

#include "platform/controls/StandardIcons.h"
#include "platform/graphics/Drawing.h"
#include "platform/graphics/Fonts.h"
#include "platform/graphics/GdiObjects.h"
#include "platform/graphics/Icons.h"
#include "platform/graphics/Region.h"
#include "platform/graphics/Text.h"
#include "platform/windows/Menus.h"
#include "platform/windows/Messages.h"
#include "platform/windows/Metrics.h"
#include "platform/windows/Windows.h"
#include "skin/render/sAlphaGraph.h"
#include "skin/render/sGraphUtils.h"
#include "skin/render/sSectionPaint.h"
#include "skin/render/sSectionText.h"
#include "skin/window/sSkinProviderGeometry.h"

using namespace win;

namespace {

// A font of the non-client metrics, deleted with the scope.
class TacScopedFont {
 public:
  // Holds a font handle for one scope; a null handle is allowed and nothing is deleted for it.
  explicit TacScopedFont(HFONT font) : FFont(font) {}
  // Deleting in the destructor lets PaintCaption and PaintMenuLine leave at any point without
  // leaking the GDI font.
  ~TacScopedFont() {
    if (FFont) DeleteObject(FFont);
  }
  // Copies are deleted so that exactly one wrapper deletes the handle.
  TacScopedFont(const TacScopedFont&) = delete;
  TacScopedFont& operator=(const TacScopedFont&) = delete;
  HFONT Get() const { return FFont; }

 private:
  HFONT FFont;
};

// Creates a new font on each call from the system's non-client metrics: the menu font for the menu
// line, the caption font for the title. The caller owns it and wraps it in TacScopedFont.
HFONT NonClientFont(bool menu) {
  NONCLIENTMETRICSW m;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(m), &m, 0);
  return CreateFontIndirectW(menu ? &m.lfMenuFont : &m.lfCaptionFont);
}

// Empty text answers {0, 0} without a GDI call, so callers can measure an absent caption safely.
SIZE TextSize(HDC dc, StringView text) {
  SIZE s{};
  if (!text.empty()) GetTextExtentPoint32W(dc, text.data(), int(text.size()), &s);
  return s;
}

// Reads the length first and reads into a buffer one longer for the terminating zero. A length of
// zero or less answers an empty string.
String WindowText(HWND wnd) {
  const int n = GetWindowTextLengthW(wnd);
  if (n <= 0) return {};
  String text(size_t(n) + 1, u'\0');
  GetWindowTextW(wnd, text.data(), n + 1);
  // Drops the terminating zero so the String holds exactly n characters.
  text.resize(size_t(n));
  return text;
}

}  // namespace

// Builds the whole picture in this order: background, grip, extended template, title bar, menu
// line, caption, title buttons, and last the client through OnPaintClient. Later layers draw over
// earlier ones. It returns without painting while unskinned, while fsBlendMoving is set, or when
// either size is zero or less.
void TacFrameCore::PaintAll() {
  if (!Skinned() || (FormState & fsBlendMoving)) return;
  const TacSkinContent* skin = Skin();
  const int w = CaptionWidth(), h = PictureHeight();
  if (w <= 0 || h <= 0) return;
  // The bitmap is recreated only when its size differs, so a same-size repaint reuses it.
  if (!CacheBmp || CacheBmp->Width() != w || CacheBmp->Height() != h) {
    // UpdateIndexes runs only before the very first picture, not on a resize.
    if (!CacheBmp) UpdateIndexes();  // the plain-fill look is decided with the first picture
    CacheBmp = MakeBitmap32(w, h);
  }
  const int state = DrawState();
  const RECT sh = ShadowSize();
  // The painted area is the picture minus the shadow margins. For example, w = 400, h = 300 and a
  // 5-pixel shadow on each side give {5, 5, 395, 295}.
  const RECT all{sh.left, sh.top, w - sh.right, h - sh.bottom};

  // Background.
  TacControlSkin self;
  self.SkinIndex = SkinIndex;
  self.SkinSection = SkinSection;
  self.Texture = Texture;
  self.HotTexture = HotTexture;
  // CustomColour carries OwnColor only when the form keeps its own colour.
  self.CustomColour = CustomColor ? OwnColor : clFuchsia;
  // With a flat client, the form colour is filled first and the border mask drawn over it.
  // Otherwise a window with a frame gets its full section, and one without gets the section
  // background only.
  if (CtrlSkinState & 0x1) {
    FillRect32(CacheBmp.get(), all, FormColor());
    PaintBorderMask(CacheBmp.get(), all, true, state, *skin, BorderIndex, TCacheInfo{});
  } else if (HasFrame()) {
    PaintControlSection(self, skin, TCacheInfo{}, true, CacheBmp.get(), POINT{}, all, state);
  } else {
    PaintSectionBackground(SkinIndex, SkinSection, TCacheInfo{}, clFuchsia, HotTexture, Texture,
                           skin, CacheBmp.get(), POINT{}, all, state);
  }

  // Size grip.
  const int grip = GlobalMask(u"GRIPIMAGE");
  // The grip shows only in right-bottom mode, on a resizable frame, when not maximised, and only
  // if the skin has a GRIPIMAGE.
  if (GripMode == gmRightBottom && (Style() & WS_THICKFRAME) && !IsZoomed() &&
      skin->IsValidImgIndex(grip)) {
    const POINT o = GripOrigin();
    DrawSkinImage(CacheBmp.get(), o, 0, MakeCacheInfo(CacheBmp.get(), o.x, o.y), *skin, grip, 1);
  }

  // The template layer goes first so the title bar and menu line paint over it.
  if (Extended()) PaintExtendedBorder();
  PaintTitleBar(h, state);
  PaintMenuLine(state);
  PaintCaption(state);

  // Title buttons over a saved copy of the band behind them, so one button repaints alone.
  if (HasFrame() && CaptionHeight(true) != 0) {
    // The saved band is as wide as the frame plus the buttons, the right shadow and a 10-pixel
    // margin. For example, frame 4, buttons 90 and no shadow give tw = 104. It reaches down to
    // below the menu line.
    const int tw = FrameThickness(true) + TitleBtnsWidth() + sh.right + 10;
    const int th = TopFrameThickness(true) + CaptionHeight(true) + FrameThickness(false) +
                   MenuHeight() + sh.top;
    TempBmp = MakeBitmap32(tw, th);
    // The band is anchored at the picture's right edge. Columns falling outside the picture and
    // rows below h are skipped.
    const int x0 = w - tw - 1;
    for (int y = 0; y < th && y < h; ++y)
      for (int x = 0; x < tw; ++x)
        if (x0 + x >= 0 && x0 + x < w) TempBmp->Pixel32(x, y) = CacheBmp->Pixel32(x0 + x, y);
    PaintBorderIcons();
  }

  // These flags tell BlitFrame and Ac_WMNCPaint that the picture is current; clearing them before
  // the client paint keeps a rebuild from being asked for again.
  MenuChanged = false;
  BGChanged = false;
  // After the first picture, every rebuild that BlitFrame triggers marks ControlsChanged.
  FirstInitialized = true;
  if (OnPaintClient) {
    TacBitmapDC dc(CacheBmp.get(), RECT{0, 0, w, h});
    // Moving the viewport by OffsetX and OffsetY puts the callback's origin at the client's corner
    // inside the picture.
    OffsetViewportOrgEx(dc.Handle(), OffsetX(), OffsetY(), nullptr);
    OnPaintClient(dc.Handle());
  }
}

// Paints the title section over the band from the top shadow to below the caption. For a minimised
// window that is not the main form, the band covers the whole picture height. It then adds the
// icon and the plate behind the system buttons.
void TacFrameCore::PaintTitleBar(int PicHeight, int State) {
  const int caption = CaptionHeight(true);
  if (caption == 0 || !DrawNonClientArea) return;
  const TacSkinContent* skin = Skin();
  const RECT sh = ShadowSize();
  const int bottom = IsIconic() && !IsMainForm ? PicHeight : TopFrameThickness(false) + caption + sh.top;
  const RECT r{sh.left, sh.top, CacheBmp->Width() - sh.right, bottom};
  // A border drawn from the template already holds the title bar's look.
  const bool fromTemplate = Extended() && skin->SkinData.ExDrawMode == 1;
  // The title section's state is clamped to the states the section has.
  if (skin->IsValidSkinIndex(FTitleSkinIndex) && !fromTemplate) {
    const TsGeneralData& g = skin->gd[size_t(FTitleSkinIndex)];
    PaintSection(FTitleSkinIndex, g.ClassName, MakeCacheInfo(CacheBmp.get(), r.left, r.top), -1, -1,
                 skin, CacheBmp.get(), POINT{}, r, ClampSectionState(g, State), true);
  }
  PaintTitleIcon();
  // The TITLEBAR plate spans from CaptionWidth - (2 * fw + TitleBtnsWidth) to the picture's right
  // edge. For example, CaptionWidth 400, fw 6 and buttons 90 give a left edge of 298.
  if (SysBtnCount() > 0 && skin->IsValidSkinIndex(SkinIndex)) {
    const int plate = skin->GetMaskIndex(SkinIndex, SkinSection, u"TITLEBAR");
    if (skin->IsValidImgIndex(plate)) {
      const int fw = MaskFrameWidth(skin->ma[size_t(plate)]);
      const RECT pr{CaptionWidth() - (2 * fw + TitleBtnsWidth()), 0, CacheBmp->Width(),
                    TopFrameThickness(false) + caption};
      PaintBorderMask(CacheBmp.get(), pr, true, State, *skin, plate,
                      MakeCacheInfo(CacheBmp.get(), 0, 0));
    }
  }
}

// A set TitleIconGlyph is alpha-blended at its own size at the icon rectangle's corner. Otherwise
// the window's small icon is drawn, then its big icon, then the standard application icon, at
// TitleIconWidth by TitleIconHeight.
void TacFrameCore::PaintTitleIcon() {
  if (!IconVisible()) return;
  const RECT r = IconRect();
  const int iw = TitleIconWidth(), ih = TitleIconHeight();
  if (r.right <= r.left || r.bottom <= r.top) return;
  if (TitleIconGlyph && !TitleIconGlyph->Empty()) {
    const RECT src{0, 0, TitleIconGlyph->Width(), TitleIconGlyph->Height()};
    const RECT dst{r.left, r.top, r.left + src.right, r.top + src.bottom};
    DrawAlpha32(dst, src, CacheBmp.get(), false, MakeCacheInfo(nullptr), TitleIconGlyph);
    return;
  }
  HICON icon = reinterpret_cast<HICON>(SendMessageW(Wnd, WM_GETICON, 2 /* ICON_SMALL2 */, 0));
  if (!icon) icon = reinterpret_cast<HICON>(SendMessageW(Wnd, WM_GETICON, 1, 0));
  if (!icon) icon = LoadIconW(nullptr, MAKEINTRESOURCEW(IDI_APPLICATION));
  if (!icon) return;
  // Icons draw through a DC that leaves alpha alone where they are transparent: pixels the icon
  // changed become opaque, the others keep what the title bar put there.
  std::vector<Bgra> before;
  // Saves every pixel of the icon rectangle in row order, with pixels outside the picture stored
  // as zero. The restoring loop walks the same order, so index i matches.
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      before.push_back(x >= 0 && y >= 0 && x < CacheBmp->Width() && y < CacheBmp->Height()
                           ? CacheBmp->Pixel32(x, y)
                           : Bgra{});
  {
    TacBitmapDC dc(CacheBmp.get(), RECT{0, 0, CacheBmp->Width(), CacheBmp->Height()});
    DrawIconEx(dc.Handle(), r.left, r.top, icon, iw, ih, 0, nullptr, DI_NORMAL);
  }
  size_t i = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x, ++i) {
      if (x < 0 || y < 0 || x >= CacheBmp->Width() || y >= CacheBmp->Height()) continue;
      Bgra& p = CacheBmp->Pixel32(x, y);
      const Bgra& o = before[i];
      // A pixel whose colour the icon left unchanged gets its saved value back, alpha included;
      // any changed pixel becomes opaque. An icon pixel that happens to equal the background
      // colour is therefore treated as transparent.
      if (p.b == o.b && p.g == o.g && p.r == o.r) p = o;
      else p.a = 255;
    }
}

void TacFrameCore::PaintCaption(int State) {
  const int caption = CaptionHeight(true);
  if (caption == 0 || !DrawNonClientArea) return;
  const TacSkinContent* skin = Skin();
  const RECT sh = ShadowSize();
  const bool hasCaptionSection = skin->IsValidSkinIndex(FCaptionSkinIndex);
  RECT r;
  // The caption's left edge is frame + icon width + the skin's left margin + left shadow + 2 (with
  // a caption section) + 4. For example, 4 + 16 + 2 + 0 + 0 + 4 = 26.
  r.left = FrameThickness(true) + (IconVisible() ? TitleIconWidth() : 0) +
           SkinManager->SkinData.BILeftMargin + sh.left + (hasCaptionSection ? 2 : 0) + 4;
  // The right edge stops 12 pixels before the title buttons.
  r.right = CacheBmp->Width() - TitleBtnsWidth() - sh.right - 12;
  // The top is 3 when maximised (shadow + 1 in extended mode), otherwise shadow + 2.
  r.top = IsZoomed() ? (Extended() ? sh.top + 1 : 3) : sh.top + 2;
  r.bottom = TopFrameThickness(false) + caption + sh.top;
  if (r.right <= r.left || r.bottom <= r.top) return;

  const String text = ShowMainCaption ? WindowText(Wnd) : String();
  TacBitmapDC dc(CacheBmp.get(), RECT{0, 0, CacheBmp->Width(), CacheBmp->Height()});
  TacScopedFont captionFont(NonClientFont(false));
  SelectObject(dc.Handle(), captionFont.Get());
  // An empty caption measures "W", so the height still centres the added title; its width counts
  // as 0.
  const SIZE ts = TextSize(dc.Handle(), text.empty() ? StringView(u"W") : StringView(text));
  const int textWidth = text.empty() ? 0 : ts.cx;
  int addedWidth = 0;
  if (!AddedTitleText.empty()) {
    // The added title is measured in its own font when it has one, then the caption font is
    // selected again.
    if (AddedTitleFont) SelectObject(dc.Handle(), AddedTitleFont);
    addedWidth = TextSize(dc.Handle(), AddedTitleText).cx;
    SelectObject(dc.Handle(), captionFont.Get());
  }
  // Centres a text-high line vertically. For example, top 2, bottom 28 and text height 16 give top
  // 7 and bottom 23.
  r.top += (r.Height() - ts.cy) / 2;
  r.bottom = r.top + ts.cy;

  TAlignment align = CaptionAlignment;
  // Right-to-left swaps left and right alignment; centred stays centred.
  if (RightToLeft && align != taCenter) align = align == taLeftJustify ? taRightJustify : taLeftJustify;
  // The width of the whole title includes the added text and a 4-pixel gap.
  const int whole = textWidth + addedWidth + 4;
  if (align == taRightJustify) {
    // Right alignment moves the left edge only when everything fits. Otherwise the text stays
    // left-aligned and DT_END_ELLIPSIS trims it.
    if (whole < r.Width()) r.left = r.right - whole;
  } else if (align == taCenter) {
    // Centring shifts the left edge by half the slack and never to the left of the original edge.
    // The right edge is then cut to the main text's end.
    r.left = std::max(r.left, r.left + (r.Width() - whole) / 2);
    r.right = std::min(r.left + textWidth, r.right);
  }
  UINT flags = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
  if (RightToLeft) flags |= DT_RTLREADING;

  // The text takes its colours from the caption section when the skin has one, else from the title
  // section.
  const int textSection = hasCaptionSection ? FCaptionSkinIndex : FTitleSkinIndex;
  if (hasCaptionSection) {
    RECT cr = r;
    // The caption section is drawn 4 pixels wider than the text rectangle on each side and 2
    // pixels beyond it above and below.
    InflateRect(&cr, 4, 2);
    const TsGeneralData& g = skin->gd[size_t(FCaptionSkinIndex)];
    PaintSection(FCaptionSkinIndex, g.ClassName, MakeCacheInfo(CacheBmp.get(), cr.left, cr.top), -1, -1,
                 skin, CacheBmp.get(), POINT{}, cr, ClampSectionState(g, State), true);
  }
  if (skin->IsValidSkinIndex(textSection)) {
    const TsGeneralData& g = skin->gd[size_t(textSection)];
    // An active window uses the section's hot glow size and colour, an inactive one the normal
    // ones.
    const int glowSize = FormActive ? g.HotGlowSize : g.GlowSize;
    if (glowSize != 0 && SkinManager->AllowGlowing() && !text.empty()) {
      // The halo's mask is kept per state until the size, the text or the skin changes.
      std::unique_ptr<win::Bitmap>& glow = FormActive ? FGlow1 : FGlow2;
      DrawGlowText(CacheBmp.get(), captionFont.Get(), text, r, glow,
                   FormActive ? g.HotGlowColor : g.GlowColor, glowSize, 0, flags);
    }
  }
  if (!text.empty() && skin->IsValidSkinIndex(textSection)) {
    RECT tr{r.left, r.top, std::min(r.left + textWidth, r.right), r.bottom};
    // When centred or followed by an added title, the text rectangle ends at the text. Otherwise
    // it reaches r.right, so the ellipsis trims at the available width.
    if (align == taCenter || !AddedTitleText.empty()) tr.right = std::min(r.left + textWidth, r.right);
    else tr.right = r.right;
    DrawSectionTextAlpha(CacheBmp.get(), captionFont.Get(), clBlack, text, true, skin, FormActive,
                         textSection, flags, tr);
  }
  if (!AddedTitleText.empty()) {
    RECT ar = r;
    // The added title starts 4 pixels after the main text. Its right end is held to the same limit
    // r.right had before alignment.
    ar.left = r.left + (text.empty() ? 0 : textWidth) + 4;
    ar.right = std::min(ar.left + addedWidth + 4, CacheBmp->Width() - TitleBtnsWidth() - sh.right - 12);
    if (ar.Width() >= 4 && skin->IsValidSkinIndex(FTitleSkinIndex)) {
      const TsGeneralData& g = skin->gd[size_t(FTitleSkinIndex)];
      TColor colour = AddedTitleColor;
      // No colour, or clWindowText, takes the title section's font colour for the state. Any other
      // colour is blended half-and-half with the inactive font colour when the window is inactive.
      if (colour == clNone || colour == clWindowText)
        colour = FormActive ? g.HotFontColor.Color : g.FontColor.Color;
      else if (!FormActive)
        colour = BlendColors(colour, g.FontColor.Color, 0.5);
      DrawSectionTextAlpha(CacheBmp.get(), AddedTitleFont ? AddedTitleFont : captionFont.Get(), colour,
                           AddedTitleText, true, nullptr, FormActive, -1, flags, ar);
    }
  }
}

// Paints only with a menu line, a menu, a positive menu height, non-client drawing on and skinned
// popups. The band starts below the caption and is lines × MenuHeight + 1 high; for example, 2
// lines of 20 give 41.
void TacFrameCore::PaintMenuLine(int State) {
  if (!HasMenuLine() || !MenuPresent() || MenuHeight() <= 0 || !DrawNonClientArea ||
      !SkinManager->SkinnedPopups())
    return;
  const TacSkinContent* skin = Skin();
  const RECT sh = ShadowSize();
  const int lines = LinesCount();
  const int y1 = TopFrameThickness(false) + CaptionHeight(true) + sh.top;
  const RECT band{sh.left, y1, CacheBmp->Width() - sh.right, y1 + lines * MenuHeight() + 1};
  const int lineIndex = SectionIndex(MenuLineSkin.empty() ? StringView(u"MENULINE") : StringView(MenuLineSkin));
  if (skin->IsValidSkinIndex(lineIndex)) {
    const TsGeneralData& g = skin->gd[size_t(lineIndex)];
    PaintSection(lineIndex, g.ClassName, MakeCacheInfo(CacheBmp.get(), band.left, band.top), -1, -1, skin,
                 CacheBmp.get(), POINT{}, band, ClampSectionState(g, State), true);
  }
  // MenuLineBmp keeps the band's background before any item is drawn over it.
  MenuLineBmp = MakeBitmap32(band.Width(), band.Height());
  for (int y = 0; y < band.Height(); ++y)
    for (int x = 0; x < band.Width(); ++x)
      if (band.left + x < CacheBmp->Width() && band.top + y < CacheBmp->Height())
        MenuLineBmp->Pixel32(x, y) = CacheBmp->Pixel32(band.left + x, band.top + y);

  // The bar's items where the menu laid them out, in the menu item's section colours.
  const HMENU menu = Menu();
  const RECT wr = WindowRect();
  const int itemIndex = SectionIndex(u"MENUITEM");
  const int textIndex = skin->IsValidSkinIndex(lineIndex) ? lineIndex : itemIndex;
  TacBitmapDC dc(CacheBmp.get(), RECT{0, 0, CacheBmp->Width(), CacheBmp->Height()});
  TacScopedFont font(NonClientFont(true));
  SelectObject(dc.Handle(), font.Get());
  SetBkMode(dc.Handle(), TRANSPARENT);
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    RECT ir{};
    if (!GetMenuItemRect(Wnd, menu, UINT(i), &ir)) continue;
    // GetMenuItemRect answers screen coordinates. Subtracting the window origin and adding the
    // extended offset, or else the shadow (plus 4 with FSysExHeight), gives picture coordinates.
    if (Extended()) OffsetRect(&ir, -wr.left + ExOffsetX(), -wr.top + ExOffsetY());
    else OffsetRect(&ir, -wr.left + sh.left, -wr.top + sh.top + (FSysExHeight ? 4 : 0));
    const UINT st = GetMenuState(menu, UINT(i), MF_BYPOSITION);
    // GetMenuState answers -1 for a bad position; such an item counts as neither hot nor enabled.
    const bool hot = st != UINT(-1) && (st & MF_HILITE);
    const bool enabled = st != UINT(-1) && !(st & (MF_GRAYED | MF_DISABLED));
    // A highlighted item gets the MENUITEM section in state 1 behind its text.
    if (hot && skin->IsValidSkinIndex(itemIndex)) {
      const TsGeneralData& g = skin->gd[size_t(itemIndex)];
      PaintSection(itemIndex, g.ClassName, MakeCacheInfo(CacheBmp.get(), ir.left, ir.top), -1, -1, skin,
                   CacheBmp.get(), POINT{}, ir, ClampSectionState(g, 1), true);
    }
    char16_t buffer[256];
    // Names longer than the 256-character buffer are cut. An item with no text (n <= 0) is skipped
    // after any highlight is drawn.
    const int n = GetMenuStringW(menu, UINT(i), buffer, 256, MF_BYPOSITION);
    if (n <= 0) continue;
    DrawSectionText(dc.Handle(), StringView(buffer, size_t(n)), enabled, skin, hot,
                    hot && skin->IsValidSkinIndex(itemIndex) ? itemIndex : textIndex,
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE, ir);
  }
  // The band ends fully opaque, whatever alpha the sections and the GDI text left in it.
  SetRectAlpha(CacheBmp.get(), band, 255, false);
}

// Rebuilds the picture when flags say it changed or its size no longer matches the window, then
// copies it.
void TacFrameCore::BlitFrame(HDC DC) {
  const bool stale = BGChanged || MenuChanged || !CacheBmp || CacheBmp->Width() != CaptionWidth() ||
                     CacheBmp->Height() != PictureHeight();
  if (stale) {
    if (FirstInitialized) ControlsChanged = true;
    PaintAll();
  }
  if (!CacheBmp) return;
  const int w = CacheBmp->Width(), h = CacheBmp->Height();
  if (Extended()) {
    // The window shows only its menu line and client (its region); the frame is the border
    // window's.
    TacBitmapDC src(CacheBmp.get(), RECT{0, 0, w, h});
    // In extended mode the window-sized part of the picture is copied from the window's offset
    // inside it.
    BitBlt(DC, 0, 0, Width(), Height(), src.Handle(), ExOffsetX(), ExOffsetY(), SRCCOPY);
    return;
  }
  // With a full caption style the top band is the whole header; otherwise it is only the border
  // height.
  const int top = (Style() & WS_CAPTION) == WS_CAPTION ? HeaderHeight() : BorderHeight(true);
  const int side = (IsIconic() ? 1 : 0) + TopFrameThickness(true) + CaptionHeight(true) +
                   (MenuPresent() ? LinesCount() * MenuHeight() + 1 : 0) + FormBorderWidth;
  const int bottomTop = OffsetY() + ClientHeight();
  TacBitmapDC src(CacheBmp.get(), RECT{0, 0, w, h});
  const HDC s = src.Handle();
  // Top band, left strip, bottom strip, right strip.
  BitBlt(DC, 0, 0, w, top, s, 0, 0, SRCCOPY);
  // The side strips start no lower than the top band ends, so no rows are left uncopied between
  // them.
  const int sideTop = std::min(top, side);
  // The left strip is OffsetX wide, and the bottom strip starts at the client's bottom.
  BitBlt(DC, 0, sideTop, OffsetX(), h - sideTop, s, 0, sideTop, SRCCOPY);
  BitBlt(DC, 0, bottomTop, w, h - bottomTop, s, 0, bottomTop, SRCCOPY);
  // The right strip starts at the client's right edge. For example, OffsetX 8 and ClientWidth 384
  // put it at x 392.
  const int rightLeft = OffsetX() + ClientWidth();
  BitBlt(DC, rightLeft, sideTop, w - rightLeft, h - sideTop, s, rightLeft, sideTop, SRCCOPY);
}

// Answers false when unskinned or not drawing the non-client area, so the default paint runs. The
// region step runs only while RgnChanged is set and no SetWindowRgn call is in progress
// (RgnChanging).
bool TacFrameCore::Ac_WMNCPaint() {
  if (!DrawNonClientArea || !Skinned()) return false;
  if (RgnChanged && !RgnChanging) {
    if (HasFrame() || (Style() & WS_THICKFRAME) || IsIconic()) {
      CollectCornerCuts();
      // The region is set once the window shows; a hidden window gets it with redraw so its
      // first paint already has the cut corners.
      const bool redraw = !Showing() || IsZoomed();
      ApplyWindowRegion(redraw && !AnimationRunning);
      RgnChanged = false;
    } else {
      // A window with no frame, no resizable border, and not minimised loses any region.
      RemoveWindowRegion();
      RgnChanged = false;
    }
  }
  if (BGChanged || !CacheBmp || CacheBmp->Width() == 0) PaintAll();
  const HDC dc = GetWindowDC(Wnd);
  // Without a window DC nothing is copied, yet the paint is still reported as done.
  if (!dc) return true;
  BlitFrame(dc);
  ReleaseDC(Wnd, dc);
  return true;
}

// Copies the client part of the picture, shifted by OffsetX and OffsetY, into client coordinates.
// It falls back to a solid fill when there is no picture, for example when PaintAll returned
// early.
void TacFrameCore::PaintClientBackground(HDC DC, RECT Client) {
  if (CtrlSkinState & 0x1) {
    SolidFill(DC, Client, FormColor());
    return;
  }
  if (BGChanged || !CacheBmp) PaintAll();
  if (!CacheBmp) {
    SolidFill(DC, Client, FormColor());
    return;
  }
  TacBitmapDC src(CacheBmp.get(), RECT{0, 0, CacheBmp->Width(), CacheBmp->Height()});
  BitBlt(DC, Client.left, Client.top, Client.Width(), Client.Height(), src.Handle(),
         OffsetX() + Client.left, OffsetY() + Client.top, SRCCOPY);
}

// Rebuilds ArOR as one-pixel-high rectangles of key pixels. All four corners come from the border
// mask; only the top two come from the title mask, and only when a caption shows.
void TacFrameCore::CollectCornerCuts() {
  ArOR.clear();
  const TacSkinContent* skin = Skin();
  if (!skin) return;
  const int width = CaptionWidth(), height = Height();
  auto addCorners = [&](int image, bool bottoms) {
    if (!skin->IsValidImgIndex(image)) return;
    const TsMaskData& m = skin->ma[size_t(image)];
    const win::Bitmap* bmp = ImageSource(*skin, m);
    if (!bmp) return;
    const int fw = MaskFrameWidth(m), fh = MaskFrameHeight(m);
    const int wl = m.WL, wr = m.WR, wt = m.WT, wb = m.WB;
    // Tests a pixel of the mask's rectangle in its image source; points outside the image are
    // never key pixels.
    auto isKey = [&](int x, int y) {
      const int px = m.R.left + x, py = m.R.top + y;
      if (px < 0 || py < 0 || px >= bmp->Width() || py >= bmp->Height()) return false;
      const Bgra& p = bmp->Pixel32(px, py);
      return p.r == 0xFF && p.g == 0 && p.b == 0xFF;
    };
    // One-row runs of key pixels of a corner block (sx, sy: in the mask frame; dx, dy: in the
    // window).
    auto runs = [&](int sx, int sy, int w, int h, int dx, int dy) {
      // Each maximal run of key pixels in a row becomes one rectangle. For example, key pixels at
      // x 0..2 of row 0 give {dx, dy, dx + 3, dy + 1}.
      for (int y = 0; y < h; ++y) {
        int x = 0;
        while (x < w) {
          if (!isKey(sx + x, sy + y)) {
            ++x;
            continue;
          }
          const int start = x;
          while (x < w && isKey(sx + x, sy + y)) ++x;
          ArOR.push_back(RECT{dx + start, dy + y, dx + x, dy + y + 1});
        }
      }
    };
    runs(0, 0, wl, wt, 0, 0);
    // Right corners are read from fw - wr in the mask frame and placed at width - wr in the
    // window.
    runs(fw - wr, 0, wr, wt, width - wr, 0);
    if (bottoms) {
      // Bottom corners are placed at height - wb, the window's bottom.
      runs(0, fh - wb, wl, wb, 0, height - wb);
      runs(fw - wr, fh - wb, wr, wb, width - wr, height - wb);
    }
  };
  addCorners(BorderIndex, true);
  if (skin->IsValidSkinIndex(FTitleSkinIndex)) {
    const int titleMask = skin->gd[size_t(FTitleSkinIndex)].BorderIndex;
    if (CaptionHeight(true) != 0) addCorners(titleMask, false);
  }
}

// Skips while a menu is open or the non-client area is not drawn, and needs a frame, a minimised
// window or a resizable border. Child windows get no region. Extended windows clip to the inside
// of the system border and below its caption, maximised ones to inside the frame, and others to
// the full rectangle minus the corner cuts.
void TacFrameCore::ApplyWindowRegion(bool Redraw) {
  if (!DrawNonClientArea || InMenu) return;
  if (!HasFrame() && !IsIconic() && !(Style() & WS_THICKFRAME)) return;
  if (Style() & WS_CHILD) {
    SetWindowRgn(Wnd, nullptr, Redraw);
    return;
  }
  HRGN rgn;
  if (Extended()) {
    // Below the system caption, inside the system border: the border window shows the rest.
    const int f = FrameThickness(false);
    rgn = CreateRectRgn(f, f + CaptionHeight(false), Width() - f, Height() - f);
  } else if (IsZoomed()) {
    const int a = FrameThickness(false);
    rgn = CreateRectRgn(a, a, Width() - a, Height() - a);
  } else {
    rgn = CreateRectRgn(0, 0, CaptionWidth(), Height());
    for (const RECT& r : ArOR) {
      HRGN cut = CreateRectRgn(r.left, r.top, r.right, r.bottom);
      // Each cut is subtracted, and its temporary region is deleted once combined.
      CombineRgn(rgn, rgn, cut, RGN_DIFF);
      DeleteObject(cut);
    }
  }
  // RgnChanging surrounds the call, so an Ac_WMNCPaint arriving during it skips the region step.
  // After a successful SetWindowRgn the system owns rgn.
  RgnChanging = true;
  SetWindowRgn(Wnd, rgn, Redraw);
  RgnChanging = false;
}

void TacFrameCore::RemoveWindowRegion() {
  RgnChanging = true;
  // Redraws only when the window is visible.
  SetWindowRgn(Wnd, nullptr, IsWindowVisible(Wnd));
  RgnChanging = false;
}

// Copies the whole picture at its own size to the DC's origin, rebuilding it first when stale.
void TacFrameCore::PrintFrame(HDC DC) {
  if (BGChanged || !CacheBmp) PaintAll();
  if (!CacheBmp) return;
  TacBitmapDC src(CacheBmp.get(), RECT{0, 0, CacheBmp->Width(), CacheBmp->Height()});
  BitBlt(DC, 0, 0, CacheBmp->Width(), CacheBmp->Height(), src.Handle(), 0, 0, SRCCOPY);
}

// Frees every cached bitmap and both glow masks. BGChanged = true makes the next paint, print or
// client fill rebuild the picture.
void TacFrameCore::DropCaches() {
  CacheBmp.reset();
  TempBmp.reset();
  MenuLineBmp.reset();
  FGlow1.reset();
  FGlow2.reset();
  BGChanged = true;
  FLinesCount = -1;
}
