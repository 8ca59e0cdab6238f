/*
 * Draws the five system icons at run time from simple shapes instead of loading them. Each shape
 * is a point test (disc, box, rounded stroke or triangle) that Fill samples on a 4 by 4 grid per
 * pixel, or is a glyph rendered by the text engine, and each is blended onto a transparent 32 by
 * 32 straight-alpha bitmap. Draw picks the shapes for an id, and Make pairs the picture with an
 * all-black mask to build an icon. LoadIconW keeps one handle per id in a static map and rebuilds
 * it only when the cached handle no longer resolves.
 */
#include "platform/controls/StandardIcons.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "platform/base/Colors.h"
#include "platform/graphics/Text.h"

namespace win {

namespace {

// Edge length in pixels of every icon; Draw's coordinates and Glyph's text rectangle are laid out
// for it.
constexpr int kSize = 32;
constexpr int kSamples = 4;  // per axis: 16 samples a pixel give smooth edges

using Shape = std::function<bool(double x, double y)>;

// Paints a shape over the picture with straight-alpha "over", its coverage measured by
// sampling each pixel on a regular grid.
void Fill(Bitmap& picture, const Shape& inside, COLORREF color) {
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx)
          if (inside(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples)) ++hits;
      // A pixel no sample hits is left untouched, so the cleared background survives outside every
      // shape.
      if (!hits) continue;
      // Coverage becomes an alpha in 0..255: 12 of 16 samples gives 12*255/16 = 191 with integer
      // division, and full coverage gives 255.
      uint32_t alpha = uint32_t(hits * 255 / (kSamples * kSamples));
      Bgra& px = picture.Pixel32(x, y);
      // Packs the pixel as ARGB in one word for BlendPixel; the line after the blend unpacks the
      // result back into Bgra order.
      uint32_t dst = (uint32_t(px.a) << 24) | (uint32_t(px.r) << 16) | (uint32_t(px.g) << 8) | px.b;
      // The source colour is fully opaque; partial coverage enters only through the blend alpha.
      uint32_t src = 0xFF000000u | (uint32_t(GetRValue(color)) << 16) |
                     (uint32_t(GetGValue(color)) << 8) | GetBValue(color);
      uint32_t out = BlendPixel(src, dst, alpha, false);
      px = Bgra{uint8_t(out), uint8_t(out >> 8), uint8_t(out >> 16), uint8_t(out >> 24)};
    }
  }
}

Shape Circle(double cx, double cy, double r) {
  // Closed disc: a point exactly at distance r counts as inside.
  return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

Shape Box(double left, double top, double right, double bottom) {
  // Half-open box: Box(14, 13, 18, 25) covers exactly 4 by 12 pixel cells.
  return [=](double x, double y) { return x >= left && x < right && y >= top && y < bottom; };
}

// A bar of the given half-width along the segment from (x0, y0) to (x1, y1), rounded ends.
Shape Stroke(double x0, double y0, double x1, double y1, double halfWidth) {
  return [=](double x, double y) {
    double dx = x1 - x0, dy = y1 - y0;
    // t is the point's projection onto the segment as a fraction of its length, clamped to 0..1 so
    // points beyond an end measure to that end, which rounds the caps; the endpoints must differ
    // or the divisor is zero.
    double t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    double px = x0 + t * dx - x, py = y0 + t * dy - y;
    return px * px + py * py <= halfWidth * halfWidth;
  };
}

Shape Triangle(double ax, double ay, double bx, double by, double cx, double cy) {
  return [=](double x, double y) {
    auto side = [&](double x0, double y0, double x1, double y1) {
      // The sign of this cross product tells which side of the directed edge the point lies on.
      return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0);
    };
    double d1 = side(ax, ay, bx, by), d2 = side(bx, by, cx, cy), d3 = side(cx, cy, ax, ay);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    // A point is inside, or on an edge, when no two edges disagree in sign, so either winding
    // order works.
    return !(neg && pos);
  };
}

// A character drawn with the text engine, centred in the picture.
void Glyph(Bitmap& picture, const char16_t* text, COLORREF color) {
  HBITMAP handle = CreateBitmapHandle(picture);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ oldBitmap = SelectObject(dc, handle);
  // A negative height asks for a 24-pixel character height, which fits the 32-pixel canvas.
  HFONT font = CreateFontW(-24, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Sans");
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  RECT r{0, 0, kSize, kSize};
  DrawTextW(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteObject(font);
  DeleteDC(dc);
  picture = *LookupBitmap(handle);
  DeleteObject(handle);
}

Bitmap Draw(int id) {
  Bitmap picture(kSize, kSize);
  // Later shapes blend over earlier ones: a dark disc of radius 15 under a face of radius 14
  // leaves a 1-pixel outline ring.
  picture.Clear();
  const COLORREF blue = RGB(38, 94, 196), white = RGB(255, 255, 255);
  switch (id) {
    case IDI_ERROR:
      Fill(picture, Circle(16, 16, 15), RGB(140, 16, 16));
      Fill(picture, Circle(16, 16, 14), RGB(214, 38, 38));
      Fill(picture, Stroke(10.5, 10.5, 21.5, 21.5, 2.2), white);
      Fill(picture, Stroke(21.5, 10.5, 10.5, 21.5, 2.2), white);
      break;
    case IDI_QUESTION:
      Fill(picture, Circle(16, 16, 15), RGB(22, 60, 140));
      Fill(picture, Circle(16, 16, 14), blue);
      Glyph(picture, u"?", white);
      break;
    case IDI_WARNING:
      Fill(picture, Triangle(16, 1, 31, 29, 1, 29), RGB(150, 110, 0));
      Fill(picture, Triangle(16, 3.2, 29.2, 27.8, 2.8, 27.8), RGB(250, 204, 36));
      Fill(picture, Stroke(16, 10.5, 16, 19.5, 1.8), RGB(20, 20, 20));
      Fill(picture, Circle(16, 23.8, 1.9), RGB(20, 20, 20));
      break;
    case IDI_INFORMATION:
      Fill(picture, Circle(16, 16, 15), RGB(22, 60, 140));
      Fill(picture, Circle(16, 16, 14), blue);
      Fill(picture, Circle(16, 9, 2.3), white);
      Fill(picture, Box(14, 13, 18, 25), white);
      Fill(picture, Box(12, 13, 18, 15), white);
      Fill(picture, Box(12, 23, 20, 25), white);
      break;
    // IDI_APPLICATION arrives here, being the only id in LoadIconW's range without its own case.
    default:  // the application: a small window
      Fill(picture, Box(2, 4, 30, 28), RGB(64, 64, 64));
      Fill(picture, Box(3, 5, 29, 27), white);
      Fill(picture, Box(3, 5, 29, 10), blue);
      break;
  }
  return picture;
}

HICON Make(int id) {
  Bitmap color = Draw(id);
  Bitmap mask(kSize, kSize);
  mask.Clear();  // all black: the alpha decides
  HBITMAP colorHandle = CreateBitmapHandle(std::move(color));
  HBITMAP maskHandle = CreateBitmapHandle(std::move(mask));
  ICONINFO ii;
  ii.hbmColor = colorHandle;
  ii.hbmMask = maskHandle;
  HICON icon = CreateIconIndirect(&ii);
  DeleteObject(colorHandle);
  DeleteObject(maskHandle);
  return icon;
}

}  // namespace

HICON LoadIconW(HINSTANCE instance, const char16_t* name) {
  // A non-null instance or a string name gives null; only integer resource names are served.
  if (instance || !IS_INTRESOURCE(name)) return nullptr;
  int id = int(reinterpret_cast<uintptr_t>(name));
  // The range 32512..32516 holds the five ids, and the aliases IDI_HAND, IDI_EXCLAMATION and
  // IDI_ASTERISK share their values.
  if (id < IDI_APPLICATION || id > IDI_INFORMATION) return nullptr;
  static std::map<int, HICON> icons;
  HICON& icon = icons[id];
  // Built on the first request and again once LookupIcon no longer finds the cached handle;
  // otherwise the same handle is returned each time.
  if (!icon || !LookupIcon(icon)) icon = Make(id);
  return icon;
}

}  // namespace win
