/*
 * Lays out, measures and draws text for GDI-style font descriptions, using Pango and Cairo for
 * shaping and drawing and fontconfig for choosing families. ForLogFont turns a LOGFONTW into a
 * cached TextFont: it resolves the face through ResolveFontFamily and fills a TEXTMETRICW from
 * Pango's metrics. Measure, CaretPositions, Draw and DrawAsText then reuse one shaped layout per
 * direction, built by Impl::Prepare. Draw renders the line into an alpha mask and blends it, in
 * the paint colour, into a Bitmap only inside the clip rectangles. One process-wide Engine holds
 * the font map, the two contexts, and the caches of fonts, resolved families and substitutes.
 */
#include "platform/graphics/TextEngine.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <optional>
#include <string>

namespace win {

namespace {

// Resolution given to the font map and both contexts, so that Pango's pixel sizes and the
// TEXTMETRICW values are in the same 96-per-inch pixels.
constexpr double kDpi = 96.0;
// Em size used when lfHeight is zero.
constexpr double kDefaultCharHeight = 11.0;
constexpr double kReferenceSize = 1000.0;  // pixels, for measuring a family's cell-to-em ratio
// Sizes beyond any bitmap are drawn at this size, which keeps every metric well inside 32 bits
// and within what the rasteriser accepts.
constexpr double kMaxFontPixels = kMaxBitmapSide;
// Once the font cache holds this many entries, the next new font clears it before being added.
constexpr size_t kFontCacheLimit = 256;

// Owners for the C libraries' objects.
struct GObjectUnref {
  // Null is skipped, so a pointer that was never set can be reset or destroyed without a call into
  // GObject.
  void operator()(void* p) const { if (p) g_object_unref(p); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;
struct DescriptionFree {
  void operator()(PangoFontDescription* p) const { pango_font_description_free(p); }
};
struct MetricsUnref {
  void operator()(PangoFontMetrics* p) const { pango_font_metrics_unref(p); }
};
struct CairoDestroy {
  void operator()(cairo_t* p) const { cairo_destroy(p); }
  void operator()(cairo_surface_t* p) const { cairo_surface_destroy(p); }
};
struct FcPatternFree {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, FcPatternFree>;

// Rounds half away from zero, so Round(2.5) is 3 and Round(-2.5) is -3.
int Round(double v) { return static_cast<int>(std::lround(v)); }

// The low two bits of a GDI pitch-and-family byte hold the pitch and the high nibble holds the
// family, so either FIXED_PITCH or the FF_MODERN family asks for a fixed-pitch face.
bool WantsFixedPitch(BYTE pitchAndFamily) {
  return (pitchAndFamily & 0x03) == FIXED_PITCH || (pitchAndFamily & 0xF0) == FF_MODERN;
}

// Shared Pango state, created on first use by TheEngine. Both contexts come from the one font map,
// so fonts loaded for measuring are the same fonts the layouts draw with.
struct Engine {
  GObjectPtr<PangoFontMap> fontMap;
  // Index 0 is used for left-to-right text and index 1 for right-to-left text, both by Prepare and
  // by the layouts it caches.
  std::array<GObjectPtr<PangoContext>, 2> contexts;  // left-to-right, right-to-left
  PangoLanguage* language = pango_language_from_string("en");
  std::map<std::string, std::shared_ptr<const TextFont>> fonts;
  // The int is 1 for fixed pitch, 2 for explicit variable pitch and 0 for anything else, as
  // ResolveFontFamily builds it. Faces are stored lower-cased.
  std::map<std::pair<String, int>, String> families;  // by face and pitch wanted
  std::map<String, String> substitutes;                // by face, empty when it has none

  Engine() : fontMap(pango_cairo_font_map_new()) {
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(fontMap.get()), kDpi);
    // The options are copied into each context and then destroyed below. Grey antialiasing gives
    // the single-channel coverage that the A8 surfaces in Draw can hold.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    for (size_t i = 0; i < contexts.size(); ++i) {
      PangoContext* c = pango_font_map_create_context(fontMap.get());
      pango_cairo_context_set_font_options(c, options);
      pango_cairo_context_set_resolution(c, kDpi);
      pango_context_set_language(c, language);
      pango_context_set_base_dir(c, i == 0 ? PANGO_DIRECTION_LTR : PANGO_DIRECTION_RTL);
      // Rounded glyph positions keep caret positions and measured widths on whole pixels.
      pango_context_set_round_glyph_positions(c, TRUE);
      contexts[i].reset(c);
    }
    cairo_font_options_destroy(options);
  }
};

Engine& TheEngine() {
  static Engine engine;
  return engine;
}

// The UTF-8 offset of every UTF-16 index (and of the end), matching StringToUtf8, which turns
// an unpaired surrogate into the three bytes of U+FFFD.
std::vector<int> Utf8Offsets(StringView text) {
  std::vector<int> offsets(text.size() + 1);
  int at = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    offsets[i] = at;
    const char16_t c = text[i];
    if (c < 0x80) {
      at += 1;
    } else if (c < 0x800) {
      at += 2;
    } else if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
               text[i + 1] < 0xE000) {
      at += 4;
      // The low surrogate is given the pair's starting offset, so callers mapping a UTF-16 index
      // to a byte offset never land inside a four-byte sequence.
      offsets[i + 1] = offsets[i];
      ++i;
    } else {
      at += 3;
    }
  }
  offsets[text.size()] = at;
  return offsets;
}

// The description with its face name ended and everything past it cleared, so that equal
// fonts give equal bytes.
LOGFONTW Normalized(const LOGFONTW& lf) {
  LOGFONTW n = lf;
  std::fill(std::begin(n.lfFaceName), std::end(n.lfFaceName), u'\0');
  const String face = FaceName(lf);
  std::copy(face.begin(), face.end(), n.lfFaceName);
  return n;
}

// Our window-button glyphs, drawn into a cell of `em` pixels by `height` at (x, 0).
void DrawSymbol(cairo_t* cr, char16_t c, double x, double em, double height) {
  const int side = std::max(5, Round(em * 0.56));
  const int t = std::max(1, Round(em / 10.0));
  const double left = std::floor(x + (em - side) / 2.0);
  const double top = std::floor((height - side) / 2.0);
  switch (c) {
    case u'0':  // minimise: a bar along the bottom
      cairo_rectangle(cr, left, top + side - 2 * t, side, 2 * t);
      cairo_fill(cr);
      break;
    case u'1':  // maximise: a window with a thick title bar
      // With even-odd filling, the inner rectangle cuts a hole in the outer one. Its top inset is
      // 2t and its other insets are t, which leaves the thicker title bar.
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
      cairo_rectangle(cr, left, top, side, side);
      cairo_rectangle(cr, left + t, top + 2 * t, side - 2 * t, side - 3 * t);
      cairo_fill(cr);
      break;
    case u'2': {  // restore: a window in front of another
      const int small = std::max(3, Round(side * 0.72));
      const double backLeft = left + side - small;
      const double frontTop = top + side - small;
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
      cairo_rectangle(cr, backLeft, top, small, small);
      cairo_rectangle(cr, backLeft + t, top + 2 * t, small - 2 * t, small - 3 * t);
      cairo_fill(cr);
      // Clearing the front window's square first erases the back window's outline where they
      // overlap. Save and restore keep the CLEAR operator from affecting the fills that follow.
      cairo_save(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
      cairo_rectangle(cr, left, frontTop, small, small);
      cairo_fill(cr);
      cairo_restore(cr);
      cairo_rectangle(cr, left, frontTop, small, small);
      cairo_rectangle(cr, left + t, frontTop + 2 * t, small - 2 * t, small - 3 * t);
      cairo_fill(cr);
      break;
    }
    case u'r':  // close: a cross
      cairo_set_line_width(cr, t * 1.5);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
      cairo_move_to(cr, left + t, top + t);
      cairo_line_to(cr, left + side - t, top + side - t);
      cairo_move_to(cr, left + side - t, top + t);
      cairo_line_to(cr, left + t, top + side - t);
      cairo_stroke(cr);
      break;
    default:
      break;
  }
}

// Mixes d toward s by coverage a out of 255, rounding to nearest. Example: d 0, s 255, a 128 gives
// (32640 + 127) / 255 = 128.
uint8_t Blend(uint8_t d, uint8_t s, unsigned a) { return uint8_t((d * (255 - a) + s * a + 127) / 255); }

// Blends the colour into target over r, using the alpha mask whose pixel (0, 0) sits at maskOrigin
// in target coordinates. r must lie within the mask. Pixels are written in B, G, R order, and a
// 4-byte pixel's alpha is set opaque wherever any coverage lands.
void Composite(Bitmap& target, const RECT& r, const uint8_t* mask, int maskStride, POINT maskOrigin,
               COLORREF color) {
  const uint8_t cr = GetRValue(color), cg = GetGValue(color), cb = GetBValue(color);
  // The weights 77, 150 and 29 add up to 256, so the shift by 8 gives a weighted grey in 0 to 255
  // for one-byte-per-pixel targets.
  const uint8_t grey = uint8_t((cr * 77 + cg * 150 + cb * 29 + 128) >> 8);
  const int bpp = BytesPerPixel(target.Format());
  for (int y = r.top; y < r.bottom; ++y) {
    const uint8_t* m = mask + (y - maskOrigin.y) * maskStride + (r.left - maskOrigin.x);
    uint8_t* d = target.Row(y) + r.left * bpp;
    for (int x = r.left; x < r.right; ++x, ++m, d += bpp) {
      const unsigned a = *m;
      // Pixels with no coverage are left untouched, so a 4-byte pixel keeps its alpha outside the
      // glyphs.
      if (a == 0) continue;
      if (bpp == 1) {
        d[0] = Blend(d[0], grey, a);
        continue;
      }
      d[0] = Blend(d[0], cb, a);
      d[1] = Blend(d[1], cg, a);
      d[2] = Blend(d[2], cr, a);
      if (bpp == 4) d[3] = 255;
    }
  }
}

}  // namespace

// Stays unchanged after ForLogFont except for the mutable layout caches. Those caches make a
// shared TextFont hold per-direction state that every caller's Prepare overwrites.
struct TextFont::Impl {
  LOGFONTW logFont;
  String family;
  bool symbol = false;
  // Null for the symbol face, which is drawn by DrawSymbol and never reaches Pango.
  std::unique_ptr<PangoFontDescription, DescriptionFree> description;
  TEXTMETRICW metrics;
  double em = kDefaultCharHeight;
  // Horizontal stretch that turns Pango's natural width into the width lfWidth asked for. It is
  // applied to measurements and as a Cairo scale when drawing.
  double xScale = 1.0;
  double angle = 0.0;  // radians, counter-clockwise on screen
  mutable std::array<GObjectPtr<PangoLayout>, 2> layouts;
  // What the cached layout was last shaped for. Prepare reshapes only when text, underline ranges
  // or the plain-advance flag differ.
  struct LayoutKey {
    bool valid = false;
    String text;
    std::vector<std::pair<int, int>> underlines;
    bool plainAdvances = false;
  };
  mutable std::array<LayoutKey, 2> lastText;

  // Returns the layout for this direction, shaped for text with the font's underline and
  // strike-out plus the paint's extra underlines and plain advances. A null paint means neither
  // extra. The pointer stays owned by the Impl and is valid only until the next Prepare for the
  // same direction.
  PangoLayout* Prepare(StringView text, bool rightToLeft, const TextPaint* paint) const {
    auto& slot = layouts[rightToLeft ? 1 : 0];
    if (!slot) {
      slot.reset(pango_layout_new(TheEngine().contexts[rightToLeft ? 1 : 0].get()));
      pango_layout_set_font_description(slot.get(), description.get());
      pango_layout_set_single_paragraph_mode(slot.get(), TRUE);
      // Automatic direction is off, so the base direction comes only from the context the layout
      // was made from.
      pango_layout_set_auto_dir(slot.get(), FALSE);
    }
    PangoLayout* layout = slot.get();
    // Measuring a line and then drawing it is the common pattern: keep the shaped layout when
    // nothing changed.
    LayoutKey& cached = lastText[rightToLeft ? 1 : 0];
    const std::vector<std::pair<int, int>> noUnderlines;
    const auto& underlines = paint ? paint->FUnderlines : noUnderlines;
    const bool plainAdvances = paint && paint->FPlainAdvances;
    if (cached.valid && cached.text == text && cached.underlines == underlines &&
        cached.plainAdvances == plainAdvances)
      return layout;
    // The key is marked invalid before the layout changes, so a layout that was only partly
    // updated is never taken as matching.
    cached.valid = false;
    const std::string utf8 = StringToUtf8(text);
    pango_layout_set_text(layout, utf8.data(), int(utf8.size()));
    PangoAttrList* attrs = pango_attr_list_new();
    if (logFont.lfUnderline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (logFont.lfStrikeOut) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    // Turning off kerning and ligatures makes each character keep its own advance.
    if (plainAdvances) pango_attr_list_insert(attrs, pango_attr_font_features_new("kern 0, liga 0, clig 0"));
    if (!underlines.empty()) {
      const std::vector<int> offsets = Utf8Offsets(text);
      for (auto [first, last] : underlines) {
        // Ranges are UTF-16 indices. Clamping keeps them inside the text and turns a reversed
        // range into an empty one, so the lookups into offsets stay in bounds.
        first = std::clamp(first, 0, int(text.size()));
        last = std::clamp(last, first, int(text.size()));
        PangoAttribute* a = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
        a->start_index = unsigned(offsets[first]);
        a->end_index = unsigned(offsets[last]);
        pango_attr_list_insert(attrs, a);
      }
    }
    pango_layout_set_attributes(layout, attrs);
    // The layout keeps its own reference to the list, so this caller's reference is dropped here.
    pango_attr_list_unref(attrs);
    cached.text.assign(text);
    cached.underlines = underlines;
    cached.plainAdvances = plainAdvances;
    cached.valid = true;
    return layout;
  }

  // A valid surrogate pair counts as one, and any other unit, lone surrogates included, counts as
  // one on its own. Example: "a" followed by a pair gives 2.
  int CodePoints(StringView text) const {
    int n = 0;
    for (size_t i = 0; i < text.size(); ++i, ++n)
      if (text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) ++i;
    return n;
  }

  // Every symbol glyph advances by the em rounded to whole pixels.
  int SymbolAdvance() const { return Round(em); }
};

TextFont::TextFont(std::unique_ptr<Impl> impl) : FImpl(std::move(impl)) {}
TextFont::~TextFont() = default;

const LOGFONTW& TextFont::LogFont() const { return FImpl->logFont; }
const String& TextFont::Family() const { return FImpl->family; }
const TEXTMETRICW& TextFont::Metrics() const { return FImpl->metrics; }
bool TextFont::IsSymbolFont() const { return FImpl->symbol; }

// Returns a shared font for the description, building it on a cache miss. Building resolves the
// family, sizes the em, reads Pango's metrics at that size and fills the TEXTMETRICW fields that
// GDI callers read.
std::shared_ptr<const TextFont> TextFont::ForLogFont(const LOGFONTW& logFont) {
  Engine& engine = TheEngine();
  const LOGFONTW lf = Normalized(logFont);
  std::string key(reinterpret_cast<const char*>(&lf), sizeof lf);
  if (auto it = engine.fonts.find(key); it != engine.fonts.end()) return it->second;

  auto impl = std::make_unique<Impl>();
  impl->logFont = lf;
  const String face = FaceName(lf);
  impl->symbol = SameTextAscii(face, u"Webdings");
  // lfEscapement is in tenths of a degree, so 900 becomes pi / 2.
  impl->angle = lf.lfEscapement / 10.0 * std::numbers::pi / 180.0;
  // Zero means the normal weight. Any other value is clamped to the 100 to 1000 range.
  const LONG weight = lf.lfWeight == 0 ? FW_NORMAL : std::clamp<LONG>(lf.lfWeight, 100, 1000);
  TEXTMETRICW& tm = impl->metrics;
  tm.tmWeight = weight;
  tm.tmItalic = lf.lfItalic ? 1 : 0;
  tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
  tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
  tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = LONG(kDpi);
  tm.tmFirstChar = 0x20;
  // The first, last, default and break characters are fixed values, the same for every font built
  // here.
  tm.tmLastChar = 0xFFFC;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmCharSet = lf.lfCharSet == DEFAULT_CHARSET ? BYTE(ANSI_CHARSET) : lf.lfCharSet;

  if (impl->symbol) {
    impl->family = u"Webdings";
    // For the symbol face, a positive or a negative lfHeight is taken as the em size; ascent is
    // 80% of it and descent the rest.
    impl->em = lf.lfHeight < 0 ? -double(lf.lfHeight) : lf.lfHeight > 0 ? lf.lfHeight : kDefaultCharHeight;
    impl->em = std::min(impl->em, kMaxFontPixels);
    tm.tmHeight = std::max(1, Round(impl->em));
    tm.tmAscent = Round(impl->em * 0.8);
    tm.tmDescent = tm.tmHeight - tm.tmAscent;
    tm.tmAveCharWidth = tm.tmMaxCharWidth = impl->SymbolAdvance();
    tm.tmCharSet = SYMBOL_CHARSET;
    tm.tmPitchAndFamily = TMPF_VECTOR | TMPF_TRUETYPE | FF_DECORATIVE;
  } else {
    impl->family = ResolveFontFamily(face, lf.lfPitchAndFamily);
    impl->description.reset(pango_font_description_new());
    PangoFontDescription* d = impl->description.get();
    pango_font_description_set_family(d, StringToUtf8(impl->family).c_str());
    pango_font_description_set_weight(d, PangoWeight(weight));
    pango_font_description_set_style(d, lf.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    PangoContext* context = engine.contexts[0].get();
    auto metricsAt = [&](double px) {
      pango_font_description_set_absolute_size(d, px * PANGO_SCALE);
      GObjectPtr<PangoFont> font(pango_font_map_load_font(engine.fontMap.get(), context, d));
      return std::pair(std::move(font), std::unique_ptr<PangoFontMetrics, MetricsUnref>(
                                            pango_font_get_metrics(font.get(), engine.language)));
    };
    // A positive lfHeight is a cell height, meaning ascent plus descent. The cell-to-em ratio is
    // measured at a 1000-pixel reference. Example: a cell of 1160 at em 1000 gives lfHeight 16 an
    // em of 16 × 1000 / 1160, about 13.79. A zero cell falls back to lfHeight as the em.
    if (lf.lfHeight > 0) {
      auto [font, m] = metricsAt(kReferenceSize);
      const double cell = double(pango_font_metrics_get_ascent(m.get()) + pango_font_metrics_get_descent(m.get())) / PANGO_SCALE;
      impl->em = cell > 0 ? lf.lfHeight * kReferenceSize / cell : lf.lfHeight;
    } else {
      // A negative lfHeight is the em size itself.
      impl->em = lf.lfHeight < 0 ? -double(lf.lfHeight) : kDefaultCharHeight;
    }
    impl->em = std::min(impl->em, kMaxFontPixels);
    auto [font, m] = metricsAt(impl->em);
    tm.tmAscent = Round(double(pango_font_metrics_get_ascent(m.get())) / PANGO_SCALE);
    tm.tmDescent = Round(double(pango_font_metrics_get_descent(m.get())) / PANGO_SCALE);
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    // Internal leading is the part of the cell beyond the em, never negative. External leading is
    // Pango's line height beyond the cell.
    tm.tmInternalLeading = std::max(0, tm.tmHeight - Round(impl->em));
    tm.tmExternalLeading = std::max(0, Round(double(pango_font_metrics_get_height(m.get())) / PANGO_SCALE) - tm.tmHeight);
    const double average = double(pango_font_metrics_get_approximate_char_width(m.get())) / PANGO_SCALE;
    // A positive lfWidth asks for that average character width. Example: lfWidth 10 over a natural
    // average of 7 gives xScale of about 1.43, and tmAveCharWidth then becomes 10.
    if (lf.lfWidth > 0 && average > 0) impl->xScale = std::min<double>(lf.lfWidth, kMaxFontPixels) / average;
    tm.tmAveCharWidth = std::max(1, Round(average * impl->xScale));
    // The extents stay zero when the font has no Cairo scaled font, and then the maximum width
    // falls back to the average.
    cairo_font_extents_t extents{};
    if (cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font.get())))
      cairo_scaled_font_extents(scaled, &extents);
    tm.tmMaxCharWidth = std::max(tm.tmAveCharWidth, LONG(std::ceil(extents.max_x_advance * impl->xScale)));
    bool mono = false;
    if (PangoFontFace* fontFace = pango_font_get_face(font.get()))
      mono = pango_font_family_is_monospace(pango_font_face_get_family(fontFace));
    // A family nibble in the request is kept. Otherwise it is derived from whether the loaded
    // family reports itself monospace.
    BYTE family = lf.lfPitchAndFamily & 0xF0;
    if (family == 0) family = mono ? FF_MODERN : FF_SWISS;
    // As in GDI, the TMPF_FIXED_PITCH bit is set for variable-pitch fonts and cleared for
    // fixed-pitch ones.
    tm.tmPitchAndFamily = BYTE(TMPF_VECTOR | TMPF_TRUETYPE | (mono ? 0 : TMPF_FIXED_PITCH) | family);
    // Leaves the description at the final em size, since that is the size every layout made by
    // Prepare will use.
    pango_font_description_set_absolute_size(d, impl->em * PANGO_SCALE);
  }

  // Fonts stay cached while they are in use elsewhere; past the limit the cache starts over.
  if (engine.fonts.size() >= kFontCacheLimit) engine.fonts.clear();
  std::shared_ptr<const TextFont> result(new TextFont(std::move(impl)));
  engine.fonts.emplace(std::move(key), result);
  return result;
}

// Height is always the cell height. Width is the logical width of the shaped line in whole pixels
// after the horizontal stretch, and 0 for empty text.
SIZE TextFont::Measure(StringView text, bool rightToLeft) const {
  const Impl& f = *FImpl;
  SIZE size{0, f.metrics.tmHeight};
  if (text.empty()) return size;
  if (f.symbol) {
    size.cx = f.CodePoints(text) * f.SymbolAdvance();
    return size;
  }
  PangoRectangle logical;
  pango_layout_get_extents(f.Prepare(text, rightToLeft, nullptr), nullptr, &logical);
  size.cx = Round(double(logical.width) * f.xScale / PANGO_SCALE);
  return size;
}

// Returns text.size() + 1 positions in pixels; the last one is the full width. The low half of a
// surrogate pair repeats the position of its high half. This method always lays out left to right.
std::vector<int> TextFont::CaretPositions(StringView text) const {
  const Impl& f = *FImpl;
  std::vector<int> positions(text.size() + 1, 0);
  if (text.empty()) return positions;
  if (f.symbol) {
    int x = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      positions[i] = x;
      // In the symbol path only the low half of a pair, at an index above 0, takes no advance of
      // its own, matching how Draw skips it.
      if (text[i] >= 0xDC00 && text[i] < 0xE000 && i > 0) positions[i] = positions[i - 1];
      else x += f.SymbolAdvance();
    }
    positions[text.size()] = x;
    return positions;
  }
  PangoLayout* layout = f.Prepare(text, false, nullptr);
  const std::vector<int> offsets = Utf8Offsets(text);
  for (size_t i = 0; i < text.size(); ++i) {
    // Equal offsets mark the low half of a pair, which Utf8Offsets gave the same byte offset as
    // its high half.
    if (i > 0 && offsets[i] == offsets[i - 1]) {
      positions[i] = positions[i - 1];
      continue;
    }
    PangoRectangle pos;
    pango_layout_index_to_pos(layout, offsets[i], &pos);
    positions[i] = Round(double(pos.x) * f.xScale / PANGO_SCALE);
  }
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  positions[text.size()] = Round(double(logical.width) * f.xScale / PANGO_SCALE);
  return positions;
}

// Draws text with its cell's top-left at origin, stretched and then rotated by the font's
// escapement about that point. Only target pixels inside the clip rectangles change. Nothing is
// drawn for empty clip, text or target, or when the line misses the clip.
void TextFont::Draw(Bitmap& target, const std::vector<RECT>& clip, POINT origin, StringView text,
                    const TextPaint& paint) const {
  const Impl& f = *FImpl;
  if (clip.empty() || text.empty() || target.Empty()) return;

  // The area the line may cover, in its own unturned, unstretched pixels.
  double boxLeft = 0, boxTop = 0, boxRight = 0, boxBottom = f.metrics.tmHeight;
  double layoutTop = 0;
  PangoLayout* layout = nullptr;
  if (f.symbol) {
    boxRight = f.CodePoints(text) * f.SymbolAdvance();
  } else {
    layout = f.Prepare(text, paint.FRightToLeft, &paint);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    // Shifts the layout so that its baseline falls at tmAscent, putting origin at the top of the
    // font's cell. Example: tmAscent 12 with a layout baseline of 11 gives a shift of 1.
    layoutTop = f.metrics.tmAscent - double(pango_layout_get_baseline(layout)) / PANGO_SCALE;
    boxLeft = std::min(ink.x, logical.x);
    boxRight = std::max(ink.x + ink.width, logical.x + logical.width);
    boxTop = std::min<double>(ink.y, logical.y) + layoutTop;
    boxBottom = std::max<double>(ink.y + ink.height, logical.y + logical.height) + layoutTop;
    boxBottom = std::max<double>(boxBottom, f.metrics.tmHeight);
  }
  // One pixel of margin on every side keeps antialiased edges and rounding of the box corners from
  // being cut off.
  boxLeft -= 1;
  boxTop -= 1;
  boxRight += 1;
  boxBottom += 1;

  // Where that area lands in the target: stretched, then turned about the origin.
  const double cosA = std::cos(f.angle), sinA = std::sin(f.angle);
  double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;
  // The four corners of the box are stretched and rotated as the Cairo transform below does it.
  // Screen y points down, so a positive angle turns the line counter-clockwise. The rectangle
  // spanning all four corners bounds the rotated line.
  for (double cx : {boxLeft, boxRight}) {
    for (double cy : {boxTop, boxBottom}) {
      const double sx = cx * f.xScale;
      const double tx = origin.x + sx * cosA + cy * sinA;
      const double ty = origin.y - sx * sinA + cy * cosA;
      minX = std::min(minX, tx); maxX = std::max(maxX, tx);
      minY = std::min(minY, ty); maxY = std::max(maxY, ty);
    }
  }
  RECT box{int(std::floor(minX)), int(std::floor(minY)), int(std::ceil(maxX)), int(std::ceil(maxY))};
  // The union of all clip rectangles limits the mask to what any of them can show.
  RECT bounds{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (const RECT& c : clip) {
    bounds.left = std::min(bounds.left, c.left); bounds.top = std::min(bounds.top, c.top);
    bounds.right = std::max(bounds.right, c.right); bounds.bottom = std::max(bounds.bottom, c.bottom);
  }
  RECT area;
  if (!IntersectRect(&area, &box, &bounds)) return;

  // The mask covers only the visible part of the line. A failed surface, for example one too
  // large, ends the call without drawing.
  std::unique_ptr<cairo_surface_t, CairoDestroy> surface(
      cairo_image_surface_create(CAIRO_FORMAT_A8, area.Width(), area.Height()));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return;
  {
    // The drawing context is destroyed at the end of this block, before the surface is flushed and
    // read.
    std::unique_ptr<cairo_t, CairoDestroy> cr(cairo_create(surface.get()));
    // The order of the steps is move to origin in mask coordinates, then rotate, then stretch. It
    // must match the corner mapping above so the drawn line stays inside the mask.
    cairo_translate(cr.get(), origin.x - area.left, origin.y - area.top);
    cairo_rotate(cr.get(), -f.angle);
    cairo_scale(cr.get(), f.xScale, 1.0);
    // Drawing in opaque black leaves only coverage in the A8 mask. The colour is applied when
    // compositing.
    cairo_set_source_rgba(cr.get(), 0, 0, 0, 1);
    if (f.symbol) {
      int i = 0;
      for (size_t k = 0; k < text.size(); ++k) {
        // The low half of a pair is skipped, so a pair draws one glyph cell. DrawSymbol draws
        // nothing for characters it has no glyph for, but their cells still advance.
        if (text[k] >= 0xDC00 && text[k] < 0xE000 && k > 0) continue;
        cairo_save(cr.get());
        DrawSymbol(cr.get(), text[k], double(i++) * f.SymbolAdvance(), f.em, f.metrics.tmHeight);
        cairo_restore(cr.get());
      }
    } else {
      cairo_translate(cr.get(), 0, layoutTop);
      pango_cairo_show_layout(cr.get(), layout);
    }
  }
  // Flushing makes Cairo's pending drawing visible in the raw pixel data read next.
  cairo_surface_flush(surface.get());
  const uint8_t* mask = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  // Each clip rectangle is composited separately, clipped to the mask. Pixels where clip
  // rectangles overlap are blended more than once.
  for (const RECT& c : clip) {
    RECT r;
    if (IntersectRect(&r, &c, &area)) Composite(target, r, mask, stride, POINT{area.left, area.top}, paint.FColor);
  }
}

// Draws straight onto a caller's Cairo context in the paint colour, with the same placement,
// stretch and rotation as Draw. No clipping or mask is used. The caller's transform and source are
// restored afterwards.
void TextFont::DrawAsText(cairo_t* cr, POINT origin, StringView text, const TextPaint& paint) const {
  const Impl& f = *FImpl;
  if (text.empty()) return;
  cairo_save(cr);
  cairo_translate(cr, origin.x, origin.y);
  cairo_rotate(cr, -f.angle);
  cairo_scale(cr, f.xScale, 1.0);
  cairo_set_source_rgb(cr, GetRValue(paint.FColor) / 255.0, GetGValue(paint.FColor) / 255.0,
                       GetBValue(paint.FColor) / 255.0);
  if (f.symbol) {
    int i = 0;
    for (size_t k = 0; k < text.size(); ++k) {
      if (text[k] >= 0xDC00 && text[k] < 0xE000 && k > 0) continue;
      cairo_save(cr);
      DrawSymbol(cr, text[k], double(i++) * f.SymbolAdvance(), f.em, f.metrics.tmHeight);
      cairo_restore(cr);
    }
  } else {
    PangoLayout* layout = f.Prepare(text, paint.FRightToLeft, &paint);
    cairo_translate(cr, 0, f.metrics.tmAscent - double(pango_layout_get_baseline(layout)) / PANGO_SCALE);
    pango_cairo_show_layout(cr, layout);
  }
  cairo_restore(cr);
}

namespace {

// Counts mono and charcell spacing as fixed, but not dual or proportional. A font with no spacing
// property counts as proportional.
bool HasFixedSpacing(const FcPattern* font) {
  int spacing = FC_PROPORTIONAL;
  FcPatternGetInteger(font, FC_SPACING, 0, &spacing);
  return spacing >= FC_MONO;
}

// The family fontconfig matches to a name, and whether its font is fixed-pitch.
std::optional<String> MatchFamily(const std::string& name, bool* fixed) {
  PatternPtr pattern(FcPatternCreate());
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  PatternPtr found(FcFontMatch(nullptr, pattern.get(), &result));
  FcChar8* family = nullptr;
  if (!found || FcPatternGetString(found.get(), FC_FAMILY, 0, &family) != FcResultMatch) return std::nullopt;
  *fixed = HasFixedSpacing(found.get());
  return Utf8ToString(reinterpret_cast<const char*>(family));
}

// The first family of the wanted kind in fontconfig's order of preference for a generic name.
// fontconfig's own match for "monospace" is not enough: a family may be aliased to it without
// its fonts being marked fixed-pitch (one widespread monospace family is), and a font set may
// have no alias for it at all, while some other installed family is fixed-pitch.
std::optional<String> FirstFamilyOfKind(const char* generic, bool fixed) {
  PatternPtr pattern(FcPatternCreate());
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(generic));
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  // Fonts come back in fontconfig's order of preference for the generic name. The loop takes the
  // family of the first font whose spacing is of the wanted kind.
  FcFontSet* sorted = FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result);
  if (!sorted) return std::nullopt;
  std::optional<String> found;
  for (int i = 0; i < sorted->nfont && !found; ++i) {
    FcChar8* family = nullptr;
    if (HasFixedSpacing(sorted->fonts[i]) == fixed &&
        FcPatternGetString(sorted->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
      found = Utf8ToString(reinterpret_cast<const char*>(family));
  }
  FcFontSetDestroy(sorted);
  return found;
}

// The family list fontconfig's configuration makes of a name. A generic family is asked for
// beside the name, so that the rule that gives a name it knows nothing about the default generic
// family does not fire: what is left differs from another unknown name's only by the rules
// written for this one.
std::vector<std::string> ConfiguredFamilies(const std::string& name) {
  PatternPtr pattern(FcPatternCreate());
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>("monospace"));
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  std::vector<std::string> families;
  FcChar8* family = nullptr;
  // Counting starts at 1 to skip the entry at position 0, which before substitution is the name,
  // so the name's own spelling does not make two lists differ.
  for (int i = 1; FcPatternGetString(pattern.get(), FC_FAMILY, i, &family) == FcResultMatch; ++i)
    families.emplace_back(reinterpret_cast<const char*>(family));
  return families;
}

}  // namespace

// Returns the family that fontconfig's rules substitute for a face that is not installed. It
// returns an empty string for an installed face, for an empty face, or for a name no rule
// mentions. Results are cached per lower-cased face.
String SubstitutedFontFamily(StringView face) {
  Engine& engine = TheEngine();
  const String key = LowerCaseAscii(face);
  if (auto it = engine.substitutes.find(key); it != engine.substitutes.end()) return it->second;
  String substitute;
  const String resolved = ResolveFontFamily(face);
  if (!face.empty() && !SameTextAscii(resolved, face)) {
    // No installed family has this name; see whether a rule names it.
    static const std::vector<std::string> unknown = ConfiguredFamilies("Quillet Unknown Face");
    if (ConfiguredFamilies(StringToUtf8(face)) != unknown) substitute = resolved;
  }
  engine.substitutes.emplace(key, substitute);
  return substitute;
}

// Picks the family that will render face, honouring an explicit fixed or variable pitch when
// fontconfig's match is a substitute of the wrong kind. An empty face falls back to a generic
// family chosen by pitch and family. Results are cached per lower-cased face and pitch kind.
String ResolveFontFamily(StringView face, BYTE pitchAndFamily) {
  Engine& engine = TheEngine();
  const bool fixed = WantsFixedPitch(pitchAndFamily);
  // Only an explicit variable pitch rules out a fixed-pitch family; the default pitch takes
  // whatever the face resolves to.
  const bool variable = !fixed && (pitchAndFamily & 0x03) == VARIABLE_PITCH;
  const auto key = std::pair(LowerCaseAscii(face), fixed ? 1 : variable ? 2 : 0);
  if (auto it = engine.families.find(key); it != engine.families.end()) return it->second;

  const char* generic = fixed ? "monospace" : (pitchAndFamily & 0xF0) == FF_ROMAN ? "serif" : "sans-serif";
  std::string name = face.empty() ? std::string(generic) : StringToUtf8(face);
  bool mono = false;
  std::optional<String> family = MatchFamily(name, &mono);
  // An installed face is used as it is; a substitute must be of the kind asked for.
  if (family && (fixed || variable) && mono != fixed && !SameTextAscii(*family, face))
    if (std::optional<String> ofKind = FirstFamilyOfKind(generic, fixed)) family = ofKind;
  // When fontconfig finds nothing, the face is returned unchanged and cached.
  String resolved = family ? *family : String(face);
  engine.families.emplace(key, resolved);
  return resolved;
}

// Lists each installed family once, sorted without regard to case.
std::vector<String> InstalledFontFamilies() {
  std::vector<String> names;
  PatternPtr pattern(FcPatternCreate());
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern.get(), objects);
  FcObjectSetDestroy(objects);
  if (set) {
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* family = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
        names.push_back(Utf8ToString(reinterpret_cast<const char*>(family)));
    }
    FcFontSetDestroy(set);
  }
  // Ties in the case-insensitive comparison are broken by the raw strings, so the order is total
  // and case variants of one name end up next to each other.
  std::sort(names.begin(), names.end(), [](const String& a, const String& b) {
    const int c = CompareTextAscii(a, b);
    return c != 0 ? c < 0 : a < b;
  });
  // std::unique keeps the first of each run of names that are equal apart from case, so only one
  // spelling survives.
  names.erase(std::unique(names.begin(), names.end(),
                          [](const String& a, const String& b) { return SameTextAscii(a, b); }),
              names.end());
  return names;
}

}  // namespace win
