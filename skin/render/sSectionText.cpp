#include "skin/render/sSectionText.h"

#include <algorithm>
#include <vector>

#include "skin/render/sAlphaGraph.h"
#include "skin/render/sGraphUtils.h"

namespace {

struct TacTextPass {
  TColor Colour;
  int Dx;
  int Dy;
};

// The colours of an enabled caption in the look s, in drawing order, each with its shift: the
// outlines that are set, then the main colour.
std::vector<TacTextPass> EnabledPasses(const TsGeneralData& d, int s) {
  const TsFontColor& f = d.Props[size_t(s)].FontColor;
  std::vector<TacTextPass> passes;
  const TacTextPass outlines[] = {{f.Left, -1, 0}, {f.Top, 0, -1}, {f.Right, 1, 0}, {f.Bottom, 0, 1}};
  for (const TacTextPass& p : outlines)
    if (p.Colour != clNone) passes.push_back(p);
  passes.push_back({f.Color, 0, 0});
  return passes;
}

// A disabled caption is drawn once, in the normal text colour mixed 40 : 60 with 'under'.
std::vector<TacTextPass> TextPasses(const TsGeneralData& d, bool enabled, int s, TColor under) {
  if (!enabled) return {{BlendColors(d.Props[0].FontColor.Color, under, 0.4), 0, 0}};
  return EnabledPasses(d, s);
}

// Draws the passes with R moved by each pass's shift; the last (main) pass adds DT_NOCLIP when
// the caption is enabled.
void DrawPasses(win::HDC canvas, StringView text, const std::vector<TacTextPass>& passes,
                bool enabled, win::UINT format, win::RECT R) {
  for (const TacTextPass& p : passes) {
    win::RECT r = R;
    win::OffsetRect(&r, p.Dx, p.Dy);
    const bool main = &p == &passes.back();
    win::SetTextColor(canvas, ColorToRGB(p.Colour));
    win::DrawTextW(canvas, text.data(), int(text.size()), &r,
                   format | (main && enabled ? win::UINT(win::DT_NOCLIP) : 0u));
  }
}

// Restores a device context's state when the scope ends, also when an error passes through.
class TacSavedDC {
 public:
  explicit TacSavedDC(win::HDC dc) : FDC(dc), FLevel(win::SaveDC(dc)) {}
  ~TacSavedDC() { win::RestoreDC(FDC, FLevel); }
  TacSavedDC(const TacSavedDC&) = delete;
  TacSavedDC& operator=(const TacSavedDC&) = delete;

 private:
  win::HDC FDC;
  int FLevel;
};

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

int TextWidth(win::HDC dc, StringView text) {
  win::SIZE size{};
  win::GetTextExtentPoint32W(dc, text.data(), int(text.size()), &size);
  return size.cx;
}

}  // namespace

void DrawSectionText(win::HDC Canvas, StringView Text, bool Enabled, const TacSkinContent* Skin,
                     bool Hot, int SkinIndex, win::UINT Format, win::RECT R) {
  if (Text.empty() || !Canvas || !Skin || !Skin->IsValidSkinIndex(SkinIndex)) return;
  const TacSavedDC saved(Canvas);
  win::SetBkMode(Canvas, win::TRANSPARENT);
  const TsGeneralData& d = Skin->gd[size_t(SkinIndex)];
  DrawPasses(Canvas, Text, TextPasses(d, Enabled, Hot ? 1 : 0, d.Color), Enabled, Format, R);
}

void DrawControlText(win::HDC Canvas, StringView Text, bool Enabled, bool Hot,
                     const TacControlSkin& Control, const TacSkinContent* Skin, win::UINT Format,
                     win::RECT R) {
  if (Text.empty() || !Canvas) return;
  // A hot link is underlined: a copy of the canvas's font with the underline, selected while the
  // caption is drawn and freed once the context is restored.
  struct TacOwnedFont {
    win::HFONT Handle = nullptr;
    ~TacOwnedFont() {
      if (Handle) win::DeleteObject(Handle);
    }
  } underlined;
  const TacSavedDC saved(Canvas);
  win::IntersectClipRect(Canvas, R.left, R.top, R.right, R.bottom);
  win::SetBkMode(Canvas, win::TRANSPARENT);
  if (Hot && Control.SkinSection == u"WEBBUTTON") {
    win::LOGFONTW lf;
    const win::HGDIOBJ current = win::GetCurrentObject(Canvas, win::OBJ_FONT);
    if (current && win::GetObjectW(current, sizeof lf, &lf) != 0) {
      lf.lfUnderline = 1;
      underlined.Handle = win::CreateFontIndirectW(&lf);
      if (underlined.Handle) win::SelectObject(Canvas, underlined.Handle);
    }
  }
  if (!Skin || !Skin->IsValidSkinIndex(Control.SkinIndex) || Control.CustomFont) {
    win::DrawTextW(Canvas, Text.data(), int(Text.size()), &R, Format);
    return;
  }
  const int s = Hot ? 1 : 0;
  const int colours = Skin->IsValidSkinIndex(Control.FontIndex) ? Control.FontIndex : Control.SkinIndex;
  const TsGeneralData& d = Skin->gd[size_t(colours)];
  auto tint = [&Control](TColor c) {
    return ChangeSaturation(ShiftHue(c, Control.HUEOffset), Control.Saturation);
  };
  const TsGenState& look = d.Props[size_t(s)];
  if (Control.CacheBmp && look.GlowSize > 0) {
    std::unique_ptr<win::Bitmap> ownMask;
    std::unique_ptr<win::Bitmap>& mask = Control.GlowMask ? *Control.GlowMask : ownMask;
    DrawGlowText(Control.CacheBmp,
                 static_cast<win::HFONT>(win::GetCurrentObject(Canvas, win::OBJ_FONT)), Text, R,
                 mask, tint(look.GlowColor), look.GlowSize, gcLeft | gcTop | gcRight | gcBottom,
                 Format);
  }
  std::vector<TacTextPass> passes;
  if (Enabled) {
    passes = EnabledPasses(d, s);
    for (TacTextPass& p : passes) p.Colour = tint(p.Colour);
  } else {
    passes = {{tint(BlendColors(d.FontColor.Color, Skin->GetGlobalColor(), 0.4)), 0, 0}};
  }
  DrawPasses(Canvas, Text, passes, Enabled, Format, R);
}

void DrawSectionTextAlpha(win::Bitmap* Bitmap, win::HFONT Font, TColor FontColour,
                          StringView Text, bool Enabled, const TacSkinContent* Skin, bool Hot,
                          int SkinIndex, win::UINT Format, win::RECT R) {
  if (Text.empty() || !Bitmap || Bitmap->Format() != win::PixelFormat::Bgra32) return;
  if (R.right <= R.left || R.bottom <= R.top) return;
  // The text's coverage, black on white, only where it can reach the bitmap (outlines reach one
  // pixel further): a rectangle far larger than the bitmap costs no more than the bitmap.
  win::RECT area;
  const win::RECT reach{-1, -1, Bitmap->Width() + 1, Bitmap->Height() + 1};
  if (!win::IntersectRect(&area, &R, &reach)) return;
  area.right = std::min(area.right, area.left + win::kMaxBitmapSide);
  area.bottom = std::min(area.bottom, area.top + win::kMaxBitmapSide);
  const int w = area.right - area.left, h = area.bottom - area.top;
  auto coverage = MakeBitmap32(w, h);
  FillRect32(coverage.get(), {0, 0, w, h}, clWhite);
  {
    const TacBitmapDC dc(coverage.get(), {0, 0, w, h});
    win::SelectObject(dc.Handle(), Font);
    win::SetBkMode(dc.Handle(), win::TRANSPARENT);
    win::SetTextColor(dc.Handle(), 0);
    win::RECT r{int32_t(int64_t(R.left) - area.left), int32_t(int64_t(R.top) - area.top),
                int32_t(int64_t(R.right) - area.left), int32_t(int64_t(R.bottom) - area.top)};
    win::DrawTextW(dc.Handle(), Text.data(), int(Text.size()), &r, Format);
  }
  std::vector<TacTextPass> passes{{FontColour, 0, 0}};
  if (Skin && Skin->IsValidSkinIndex(SkinIndex)) {
    const TsGeneralData& d = Skin->gd[size_t(SkinIndex)];
    passes = TextPasses(d, Enabled, Hot && d.States > 0 ? 1 : 0, d.Color);
  }
  for (const TacTextPass& p : passes) {
    const uint32_t k = ResolvedPixel(p.Colour);
    const int kc[3] = {int(k & 0xFF), int((k >> 8) & 0xFF), int((k >> 16) & 0xFF)};
    for (int y = 0; y < h; ++y) {
      const int dy = area.top + y + p.Dy;
      if (dy < 0 || dy >= Bitmap->Height()) continue;
      const win::Bgra* src = coverage->Row32(y);
      win::Bgra* dst = Bitmap->Row32(dy);
      for (int x = 0; x < w; ++x) {
        const win::Bgra c = src[x];
        if (c.r == 255 && c.g == 255 && c.b == 255) continue;
        const int dx = area.left + x + p.Dx;
        if (dx < 0 || dx >= Bitmap->Width()) continue;
        const int m = (c.r + c.g + c.b) / 3;
        win::Bgra& d = dst[dx];
        d.b = uint8_t(((d.b - kc[0]) * m + kc[0] * 256) >> 8);
        d.g = uint8_t(((d.g - kc[1]) * m + kc[1] * 256) >> 8);
        d.r = uint8_t(((d.r - kc[2]) * m + kc[2] * 256) >> 8);
        d.a = 255;
      }
    }
  }
}

String TruncateText(win::HDC Canvas, StringView Text, int MaxWidth) {
  if (MaxWidth <= 0) return {};
  if (TextWidth(Canvas, Text) <= MaxWidth) return String(Text);
  // The longest beginning that fits with the ellipsis; widths grow with the length, so a binary
  // search measures a handful of candidates instead of every one.
  auto fits = [&](size_t n) { return TextWidth(Canvas, String(Text.substr(0, n)) + u"...") <= MaxWidth; };
  size_t lo = 0, hi = Text.size();
  while (lo < hi) {
    const size_t mid = (lo + hi + 1) / 2;
    if (fits(mid))
      lo = mid;
    else
      hi = mid - 1;
  }
  // Never keep half of a surrogate pair.
  if (lo > 0 && IsHighSurrogate(Text[lo - 1])) --lo;
  return String(Text.substr(0, lo)) + u"...";
}

void DrawFocusDots(win::HDC Canvas, win::RECT R, TColor Colour1, TColor Colour2) {
  if (!Canvas || R.right <= R.left || R.bottom <= R.top) return;
  // Only the dots inside both the rectangle and the canvas's clip are set, so the loops stay as
  // short as the visible part.
  win::RECT clip, visible;
  if (win::GetClipBox(Canvas, &clip) == 0 || !win::IntersectRect(&visible, &R, &clip)) return;
  const win::COLORREF c1 = ColorToRGB(Colour1), c2 = ColorToRGB(Colour2);
  auto dot = [&](int64_t x, int64_t y, win::COLORREF c) {
    if (x >= visible.left && x < visible.right && y >= visible.top && y < visible.bottom)
      win::SetPixelV(Canvas, int(x), int(y), c);
  };
  // Dots fall every third pixel from the left (top) edge; the pixel before each gets Colour1.
  auto firstStep = [](int64_t from, int64_t origin) { return std::max<int64_t>(0, (from - origin) / 3); };
  const int64_t w = int64_t(R.right) - R.left, h = int64_t(R.bottom) - R.top;
  for (int64_t i = firstStep(visible.left, R.left); i <= w / 3 && R.left + 3 * i - 1 < visible.right; ++i) {
    const int64_t x = R.left + 3 * i;
    for (int64_t y : {int64_t(R.top), int64_t(R.bottom) - 1}) {
      dot(x, y, c2);
      dot(x - 1, y, c1);
    }
  }
  for (int64_t i = firstStep(visible.top, R.top); i <= h / 3 && R.top + 3 * i - 1 < visible.bottom; ++i) {
    const int64_t y = R.top + 3 * i;
    for (int64_t x : {int64_t(R.left), int64_t(R.right) - 1}) {
      dot(x, y, c2);
      dot(x, y - 1, c1);
    }
  }
}
