/*
 * Paints pictures with cairo and converts between cairo's premultiplied ARGB surfaces and
 * straight-alpha Bgra bitmaps. Paint creates an image surface, optionally loads a base bitmap into
 * it, runs the painter and reads the result back unpremultiplied. PaintFrames runs a frame painter
 * once per frame on that one surface. SetColour, RoundRectPath, TabPath and DrawPlate work on the
 * context a painter receives. Halo and Over work on bitmaps directly.
 */
#include "tools/skinart/Pictures.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace skinart {

namespace {

// The deleters free the surface and context on every way out of Paint, including when a painter
// throws.
struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

// Rounds to nearest: c=255 and a=128 give (32640+127)/255 = 128.
uint8_t Premultiply(uint8_t c, uint8_t a) {
  return uint8_t((c * a + 127) / 255);
}
// Alpha 0 yields 0. The clamp stops a colour byte above its alpha from overflowing. c=128 and
// a=128 give (32640+64)/128 = 255.
uint8_t Unpremultiply(uint8_t c, uint8_t a) {
  return a == 0 ? 0 : uint8_t(std::min(255, (c * 255 + a / 2) / a));
}

}  // namespace

win::Bitmap Paint(int w, int h, const Painter& paint, const win::Bitmap& base) {
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  const int stride = cairo_image_surface_get_stride(surface.get());
  uint8_t* data = cairo_image_surface_get_data(surface.get());
  // cairo requires flush before writing raw data and mark_dirty after. Only the overlap with the
  // base is copied; the rest of the new surface stays transparent.
  if (!base.Empty()) {
    cairo_surface_flush(surface.get());
    for (int y = 0; y < std::min(h, base.Height()); ++y) {
      for (int x = 0; x < std::min(w, base.Width()); ++x) {
        const win::Bgra p = base.Pixel32(x, y);
        uint8_t* q = data + y * stride + 4 * x;  // native-endian ARGB: B, G, R, A bytes
        q[0] = Premultiply(p.b, p.a);
        q[1] = Premultiply(p.g, p.a);
        q[2] = Premultiply(p.r, p.a);
        q[3] = p.a;
      }
    }
    cairo_surface_mark_dirty(surface.get());
  }
  {
    // The context is destroyed at the end of this block, before the flush and the readback.
    Context cr(cairo_create(surface.get()));
    paint(cr.get());
  }
  cairo_surface_flush(surface.get());
  win::Bitmap out(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint8_t* q = data + y * stride + 4 * x;
      const uint8_t a = q[3];
      out.Pixel32(x, y) =
          win::Bgra{Unpremultiply(q[0], a), Unpremultiply(q[1], a), Unpremultiply(q[2], a), a};
    }
  }
  return out;
}

win::Bitmap PaintFrames(int count, int fw, int fh, const FramePainter& paint) {
  // Each frame is clipped to its own fw x fh cell and translated so the painter draws from (0, 0).
  // Restore undoes both before the next frame. For example, fw=16 puts frame 2 at x 32..47.
  return Paint(count * fw, fh, [&](cairo_t* cr) {
    for (int i = 0; i < count; ++i) {
      cairo_save(cr);
      cairo_rectangle(cr, i * fw, 0, fw, fh);
      cairo_clip(cr);
      cairo_translate(cr, i * fw, 0);
      paint(cr, i);
      cairo_restore(cr);
    }
  });
}

void SetColour(cairo_t* cr, Rgb c, double alpha) {
  cairo_set_source_rgba(cr, c.R() / 255.0, c.G() / 255.0, c.B() / 255.0, alpha);
}

void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
  // The radius is clamped to between 0 and half the shorter side, so the arcs never overlap: w=10,
  // h=6 and r=4 give r=3.
  r = std::max(0.0, std::min(r, std::min(w, h) / 2));
  const double pi = std::numbers::pi;
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
  cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
  cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
  cairo_close_path(cr);
}

// Side 0 and any unknown side round the top. Side 1 rounds the bottom, side 2 the left and side 3
// the right; sides 2 and 3 swap width and height for the turned frame. cairo stores path points
// already transformed, so the path survives cairo_restore.
void TabPath(cairo_t* cr, double x, double y, double w, double h, double r, int side) {
  const double pi = std::numbers::pi;
  cairo_save(cr);
  // Draw the top-rounded shape in a frame turned so that its "top" faces 'side'.
  double tw = w, th = h;
  cairo_translate(cr, x + w / 2, y + h / 2);
  switch (side) {
    case 1:
      cairo_rotate(cr, pi);
      break;
    case 2:
      cairo_rotate(cr, -pi / 2);
      std::swap(tw, th);
      break;
    case 3:
      cairo_rotate(cr, pi / 2);
      std::swap(tw, th);
      break;
    default:
      break;
  }
  // rr is at most half the width, so the two arcs cannot cross; the bottom edge stays straight.
  const double l = -tw / 2, t = -th / 2, rr = std::min(r, tw / 2);
  cairo_new_sub_path(cr);
  cairo_move_to(cr, l, t + th);
  cairo_arc(cr, l + rr, t + rr, rr, pi, 3 * pi / 2);
  cairo_arc(cr, l + tw - rr, t + rr, rr, -pi / 2, 0);
  cairo_line_to(cr, l + tw, t + th);
  cairo_close_path(cr);
  cairo_restore(cr);
}

void DrawPlate(cairo_t* cr, double x, double y, double w, double h, double r, const Plate& p) {
  if (p.fill) {
    RoundRectPath(cr, x, y, w, h, r);
    SetColour(cr, p.fillColour);
    cairo_fill(cr);
  }
  if (p.outline) {
    // The stroke is inset by half a pixel so it covers the plate's outer ring. Its radius shrinks
    // by the same half so it follows the fill's curve.
    RoundRectPath(cr, x + 0.5, y + 0.5, w - 1, h - 1, std::max(0.0, r - 0.5));
    SetColour(cr, p.lineColour);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
  }
}

win::Bitmap Halo(int w, int h, double x, double y, double sw, double sh, double r, Rgb colour,
                 int peakAlpha, double spread, int inside) {
  win::Bitmap out(w, h);
  const double cx = x + sw / 2, cy = y + sh / 2;
  // hx and hy are the half-sizes of the core rectangle whose corners are the arc centres.
  const double hx = sw / 2 - r, hy = sh / 2 - r;
  for (int py = 0; py < h; ++py) {
    for (int px = 0; px < w; ++px) {
      // Signed distance from the pixel centre to the rounded rectangle.
      const double qx = std::abs(px + 0.5 - cx) - hx, qy = std::abs(py + 0.5 - cy) - hy;
      const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
      // d is negative inside, zero on the edge and positive outside. Outside, alpha falls off as a
      // Gaussian of width 'spread', starting from peakAlpha at the edge.
      const double d = outside + std::min(std::max(qx, qy), 0.0) - r;
      double a;
      if (d <= 0) {
        a = inside;
      } else {
        a = peakAlpha * std::exp(-0.5 * (d / spread) * (d / spread));
      }
      // Pixels that round to zero alpha stay all zero instead of carrying the colour.
      const uint8_t alpha = uint8_t(std::clamp(std::lround(a), 0L, 255L));
      out.Pixel32(px, py) =
          alpha ? win::Bgra{colour.B(), colour.G(), colour.R(), alpha} : win::Bgra{};
    }
  }
  return out;
}

// Straight-alpha source-over, with src's top-left corner at (x, y). Pixels that fall outside dst
// are skipped.
void Over(win::Bitmap& dst, const win::Bitmap& src, int x, int y) {
  for (int sy = 0; sy < src.Height(); ++sy) {
    const int dy = y + sy;
    if (dy < 0 || dy >= dst.Height()) continue;
    for (int sx = 0; sx < src.Width(); ++sx) {
      const int dx = x + sx;
      if (dx < 0 || dx >= dst.Width()) continue;
      const win::Bgra s = src.Pixel32(sx, sy);
      win::Bgra& d = dst.Pixel32(dx, dy);
      // Each channel is the alpha-weighted mix divided by oa, so the result stays unpremultiplied.
      // Red at alpha 0.5 over opaque blue gives oa 1 and an even mix. When oa is 0, the pixel is
      // zeroed so nothing is divided by zero.
      const double sa = s.a / 255.0, da = d.a / 255.0;
      const double oa = sa + da * (1 - sa);
      if (oa <= 0) {
        d = win::Bgra{};
        continue;
      }
      auto mix = [&](uint8_t sc, uint8_t dc) {
        return uint8_t(std::lround((sc * sa + dc * da * (1 - sa)) / oa));
      };
      d = win::Bgra{mix(s.b, d.b), mix(s.g, d.g), mix(s.r, d.r), uint8_t(std::lround(oa * 255))};
    }
  }
}

}  // namespace skinart
