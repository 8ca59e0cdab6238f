/*
 * Implements GDI text calls on this library's device contexts: ExtTextOutW and TextOutW place one
 * run by the text alignment, DrawTextW lays out formatted lines inside a rectangle, and the rest
 * measure text or report the selected font. Each drawing call gathers what it needs from its DC
 * into a TextTarget (selected font, clip in target pixels, colours) and sends every run through
 * DrawTextLine, which paints pixels or records text on a printer's page. DrawTextW leans on
 * LineFormatter for tab stops, word breaking and ellipses. Drawn positions are saturated so that
 * adding widths and heights to them stays in range.
 */
#include "platform/graphics/Text.h"

#include "platform/graphics/PrintPage.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace win {

namespace {

// Tab stops fall every eight average character widths.
constexpr int kTabStopChars = 8;
constexpr char16_t kEllipsis[] = u"...";
// Stands for "no clip rectangle" in device space; the DC's own clip limits it to the target.
constexpr RECT kUnclipped{INT32_MIN / 4, INT32_MIN / 4, INT32_MAX / 4, INT32_MAX / 4};

// Positions of drawn text saturate far outside any bitmap (as the DC's mapping does), so that
// adding a width or a line height to them never overflows.
constexpr int64_t kCoordLimit = int64_t(1) << 30;

int32_t Saturate(int64_t v) { return int32_t(std::clamp(v, -kCoordLimit, kCoordLimit)); }

// A measure handed back to the caller: as exact as 32 bits allow.
int32_t ClampInt(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// A negative count means the text runs to its terminating null; null text is empty whatever the
// count.
StringView TextOf(const WCHAR* text, int count) {
  if (!text) return {};
  if (count < 0) return StringView(text);
  return StringView(text, size_t(count));
}

// Everything one drawing call needs from its DC.
struct TextTarget {
  DeviceContext& dc;
  bool draws;  // text reaches something (a printer's page may have no picture yet)
  const TextFont& font;

  // The font is the one selected in the DC when the call begins.
  explicit TextTarget(DeviceContext& d) : dc(d), draws(d.DrawsAnything()), font(SelectedFont(d)) {}

  // Clip rectangles in target pixels for a logical clip (or none).
  std::vector<RECT> Clip(const RECT* logicalClip) {
    std::vector<RECT> rects;
    // When nothing will be drawn the clip stays empty, and DrawTextLine returns at once on an
    // empty clip.
    if (!draws) return rects;
    // The logical clip is mapped to device space, and ForEachClipRect cuts it by the DC's own clip
    // into rectangles in target pixels.
    const RECT device = logicalClip ? dc.LogicalToDevice(*logicalClip) : kUnclipped;
    dc.ForEachClipRect(device, [&](const RECT& r) { rects.push_back(r); });
    return rects;
  }

  void Fill(const RECT& logical, const std::vector<RECT>& clip, COLORREF color) {
    // Backgrounds reach only real pixels: with no target bitmap, as on a printer page with no
    // picture yet, the fill is skipped.
    Bitmap* bitmap = dc.Target();
    if (!bitmap) return;
    const RECT device = dc.LogicalToDevice(logical);
    // Logical to device to target, the same space the clip rectangles are in.
    const POINT a = dc.DeviceToTarget(POINT{device.left, device.top});
    const POINT b = dc.DeviceToTarget(POINT{device.right, device.bottom});
    const RECT area{a.x, a.y, b.x, b.y};
    const Bgra pixel{GetBValue(color), GetGValue(color), GetRValue(color), 255};
    for (const RECT& c : clip) {
      RECT r;
      if (!IntersectRect(&r, &c, &area)) continue;
      for (int y = r.top; y < r.bottom; ++y) std::fill(bitmap->Row32(y) + r.left, bitmap->Row32(y) + r.right, pixel);
    }
  }

  void Draw(POINT logicalTopLeft, StringView text, const std::vector<RECT>& clip, const TextPaint& paint) {
    if (!draws) return;
    DrawTextLine(dc, font, clip, dc.LogicalToTarget(logicalTopLeft), text, paint);
  }

  TextPaint Paint(bool rightToLeft = false) const {
    TextPaint p;
    // Only the low 24 bits of the text colour are kept.
    p.FColor = dc.State().FTextColor & 0xFFFFFF;
    p.FRightToLeft = rightToLeft;
    return p;
  }
};

// The top-left corner of a line of `width` placed at (x, y) by a text alignment.
POINT AlignedTopLeft(UINT align, int x, int y, int64_t width, const TEXTMETRICW& tm) {
  // Kept in 64 bits so subtracting a width cannot overflow before Saturate.
  int64_t px = x, py = y;
  // TA_CENTER contains TA_RIGHT's bit, so it is tested whole first (likewise TA_BASELINE before
  // TA_BOTTOM): width 100 centred at x = 50 starts at 0.
  if ((align & TA_CENTER) == TA_CENTER)
    px -= width / 2;
  else if (align & TA_RIGHT)
    px -= width;
  if ((align & TA_BASELINE) == TA_BASELINE)
    py -= tm.tmAscent;
  else if (align & TA_BOTTOM)
    py -= tm.tmHeight;
  return POINT{Saturate(px), Saturate(py)};
}

// ---- DrawTextW's lines ---------------------------------------------------------------------

// A line as it will be drawn: its characters and the ones to underline.
struct Line {
  String text;
  std::vector<int> underlined;  // indexes into text
};

bool IsBreakSpace(char16_t c) { return c == u' ' || c == u'\t'; }

// Removes the prefix marks: "&&" becomes "&", "&x" becomes an underlined x, a lone "&" at the
// end is dropped.
Line StripPrefixes(StringView s, bool underline) {
  // "&File" becomes "File" with index 0 underlined, "a&&b" becomes "a&b"; with underline false the
  // marks are still removed but nothing is underlined.
  Line line;
  line.text.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != u'&') {
      line.text += s[i];
      continue;
    }
    // A lone mark at the end is dropped.
    if (++i >= s.size()) break;
    // The index is the position the character takes in the stripped text.
    if (s[i] != u'&' && underline) line.underlined.push_back(int(line.text.size()));
    line.text += s[i];
  }
  return line;
}

Line Slice(const Line& line, size_t first, size_t last) {
  Line out;
  // Keeps [first, last); underline indexes inside the slice are shifted to its start, the others
  // dropped.
  out.text = line.text.substr(first, last - first);
  for (int u : line.underlined)
    if (u >= int(first) && u < int(last)) out.underlined.push_back(u - int(first));
  return out;
}

Line Concat(const Line& a, const Line& b) {
  Line out = a;
  out.text += b.text;
  // b's underline indexes move by a's length so they still point at the same characters.
  for (int u : b.underlined) out.underlined.push_back(u + int(a.text.size()));
  return out;
}

const Line& EllipsisLine() {
  // Built once and shared by every ellipsis.
  static const Line line{kEllipsis, {}};
  return line;
}

class LineFormatter {
 public:
  // The tab width is at least 1 so tab arithmetic never divides by zero; an average width of 7
  // gives stops every 56 pixels.
  LineFormatter(const TextFont& font, UINT format)
      : FFont(font), FExpandTabs(format & DT_EXPANDTABS),
        FTabWidth(std::max(1, int(font.Metrics().tmAveCharWidth) * kTabStopChars)),
        FRightToLeft(format & DT_RTLREADING) {}

  // Width of a whole line: tab-free runs measured by the engine, tabs jumping to stops.
  int Width(StringView s) const {
    // Without DT_EXPANDTABS a tab is measured by the engine like any character.
    if (!FExpandTabs) return FFont.Measure(s, FRightToLeft).cx;
    int end = 0;
    ForEachRun(s, [](size_t, size_t, int) {}, &end);
    return end;
  }

  // Calls fn(first, last, x) for each tab-free run of a line; `end` receives the x after the
  // last tab when the line ends with one.
  template <class F>
  void ForEachRun(StringView s, F&& fn, int* end = nullptr) const {
    int x = 0;
    size_t first = 0;
    // i reaches s.size() so the final run is emitted at the end of the line.
    for (size_t i = 0; i <= s.size(); ++i) {
      if (i < s.size() && !(FExpandTabs && s[i] == u'\t')) continue;
      if (i > first) {
        fn(first, i, x);
        x += FFont.Measure(s.substr(first, i - first), FRightToLeft).cx;
      }
      // A tab moves x to the next stop strictly beyond it: with stops every 56, x = 60 and x = 56
      // both go to 112.
      if (i < s.size()) x = (x / FTabWidth + 1) * FTabWidth;
      first = i + 1;
    }
    // x is the line's end either way: after a trailing tab it is the tab stop, otherwise it
    // already includes the last run's width.
    if (end) *end = std::max(*end, x);
  }

  // Breaks a paragraph between words so that lines fit `width` where they can.
  std::vector<Line> WordBreak(const Line& paragraph, int width) const {
    const String& p = paragraph.text;
    // Advances from one layout of the whole paragraph keep breaking linear in its length.
    String spaced = p;
    // Tabs become spaces so the layout has a caret at the same indexes as p; a tab's own width
    // comes from the stops in widthOf instead.
    std::replace(spaced.begin(), spaced.end(), u'\t', u' ');
    const std::vector<int> caret = FFont.CaretPositions(spaced);
    auto widthOf = [&](size_t first, size_t last) {
      int x = 0;
      for (size_t i = first; i < last; ++i) {
        // widthOf measures from the line's start, so tab stops are counted from each line's left
        // edge.
        if (FExpandTabs && p[i] == u'\t')
          x = (x / FTabWidth + 1) * FTabWidth;
        else
          x += caret[i + 1] - caret[i];
      }
      return x;
    };
    std::vector<Line> lines;
    size_t start = 0;
    const size_t n = p.size();
    do {
      size_t end = start, next = start, k = start;
      bool taken = false;
      while (k < n) {
        while (k < n && IsBreakSpace(p[k]) && !taken) ++k;  // leading spaces belong to the first word
        while (k < n && !IsBreakSpace(p[k])) ++k;
        // The first word is always taken, even when wider than the box, so each line advances; the
        // line ends before the first later word that overflows.
        if (taken && widthOf(start, k) > width) break;
        taken = true;
        end = k;
        while (k < n && IsBreakSpace(p[k])) ++k;
        next = k;
      }
      lines.push_back(Slice(paragraph, start, end));
      start = next;
    } while (start < n);
    return lines;
  }

  // The longest head of `line` that fits `width` together with `tail`.
  size_t FittingHead(const Line& line, size_t limit, const Line& tail, int width) const {
    // Binary search for the longest head in [0, limit] whose width with tail fits; mid rounds up
    // so setting lo = mid always moves.
    size_t lo = 0, hi = limit;
    while (lo < hi) {
      const size_t mid = (lo + hi + 1) / 2;
      if (Width(line.text.substr(0, mid) + tail.text) <= width)
        lo = mid;
      else
        hi = mid - 1;
    }
    // Never split a surrogate pair.
    if (lo > 0 && lo < line.text.size() && line.text[lo] >= 0xDC00 && line.text[lo] < 0xE000) --lo;
    return lo;
  }

  Line EndEllipsis(const Line& line, int width) const {
    if (Width(line.text) <= width) return line;
    // When even the ellipsis alone is too wide the head is empty and the ellipsis is still drawn.
    return Concat(Slice(line, 0, FittingHead(line, line.text.size(), EllipsisLine(), width)), EllipsisLine());
  }

  Line PathEllipsis(const Line& line, int width) const {
    if (Width(line.text) <= width) return line;
    // The last separator of either kind; the name after it is kept whole when it can be.
    const size_t sep = line.text.find_last_of(u"\\/");
    // sep > 0 so a text whose only separator is its first character falls through to keeping both
    // ends.
    if (sep != String::npos && sep > 0) {
      const Line tail = Concat(EllipsisLine(), Slice(line, sep, line.text.size()));
      // When the ellipsis and name together are too wide, that is cut from the right instead.
      if (Width(tail.text) > width) return EndEllipsis(tail, width);
      return Concat(Slice(line, 0, FittingHead(line, sep, tail, width)), tail);
    }
    // No folder part: keep both ends, as much as fits.
    size_t lo = 0, hi = line.text.size();
    auto keep = [&](size_t kept) {
      // The head gets the odd character: kept = 5 keeps 3 at the start and 2 at the end.
      const size_t head = (kept + 1) / 2, tail = kept / 2;
      return Concat(Concat(Slice(line, 0, head), EllipsisLine()), Slice(line, line.text.size() - tail, line.text.size()));
    };
    while (lo < hi) {
      const size_t mid = (lo + hi + 1) / 2;
      if (Width(keep(mid).text) <= width)
        lo = mid;
      else
        hi = mid - 1;
    }
    return keep(lo);
  }

 private:
  const TextFont& FFont;
  bool FExpandTabs;
  int FTabWidth;
  bool FRightToLeft;
};

std::vector<StringView> Paragraphs(StringView text) {
  // CR, LF and CRLF each end one paragraph: "a\r\n\nb" gives "a", "" and "b"; a trailing break
  // adds no empty paragraph, and empty text gives none.
  std::vector<StringView> out;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r' && text[i] != u'\n') continue;
    out.push_back(text.substr(start, i - start));
    // A CRLF pair ends one paragraph, not two.
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) out.push_back(text.substr(start));
  return out;
}

}  // namespace

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, const WCHAR* text, UINT count,
                 const int* dx) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  TextTarget t(*dc);
  const StringView s = TextOf(text, text ? int(count) : 0);
  const bool clipped = (options & ETO_CLIPPED) && rect;
  // The rectangle clips the text only with ETO_CLIPPED.
  const std::vector<RECT> clip = t.Clip(clipped ? rect : nullptr);
  // The opaque rectangle is filled within the DC's clip alone, with or without ETO_CLIPPED, and
  // before the empty-text return, so it is painted even when there is no text.
  if ((options & ETO_OPAQUE) && rect) t.Fill(*rect, t.Clip(nullptr), dc->State().FBkColor);
  if (s.empty()) return TRUE;

  const TEXTMETRICW& tm = t.font.Metrics();
  int64_t width = 0;
  if (dx) {
    // With dx the width is the sum of the advances, one per code unit of the text.
    for (size_t i = 0; i < s.size(); ++i) width += dx[i];
  } else {
    width = t.font.Measure(s).cx;
  }
  DcState& state = dc->State();
  const bool updateCp = state.FTextAlign & TA_UPDATECP;
  // With TA_UPDATECP the current position replaces x and y.
  if (updateCp) {
    x = state.FCurrentPos.x;
    y = state.FCurrentPos.y;
  }
  const POINT at = AlignedTopLeft(state.FTextAlign, x, y, width, tm);
  // Centred text leaves the current position where it was.
  if (updateCp && (state.FTextAlign & TA_CENTER) != TA_CENTER)
    state.FCurrentPos.x =
        Saturate(state.FCurrentPos.x + ((state.FTextAlign & TA_RIGHT) ? -width : width));
  // In OPAQUE mode the text's own box gets the background, unless ETO_OPAQUE already filled the
  // rectangle.
  if (state.FBkMode == OPAQUE && !(options & ETO_OPAQUE))
    t.Fill(RECT{at.x, at.y, Saturate(at.x + width), at.y + tm.tmHeight}, clip, state.FBkColor);
  const TextPaint paint = t.Paint(state.FTextAlign & TA_RTLREADING);
  if (!dx) {
    t.Draw(at, s, clip, paint);
    return TRUE;
  }
  int64_t cx = at.x;
  for (size_t i = 0; i < s.size();) {
    // A surrogate pair is drawn as one piece at the pair's position, and the advances of both its
    // units move x.
    const bool pair = s[i] >= 0xD800 && s[i] < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000;
    const size_t n = pair ? 2 : 1;
    t.Draw(POINT{Saturate(cx), at.y}, s.substr(i, n), clip, paint);
    for (size_t k = 0; k < n; ++k) cx += dx[i + k];
    i += n;
  }
  return TRUE;
}

BOOL TextOutW(HDC dc, int x, int y, const WCHAR* text, int count) {
  // TextOf resolves a negative count to the string's length before the count is passed on.
  const StringView s = TextOf(text, count);
  return ExtTextOutW(dc, x, y, 0, nullptr, s.data(), UINT(s.size()), nullptr);
}

int DrawTextW(HDC hdc, const WCHAR* text, int count, RECT* rect, UINT format) {
  DeviceContext* dc = LookupDC(hdc);
  // Without a DC or a rectangle the result is 0.
  if (!dc || !rect) return 0;
  TextTarget t(*dc);
  const TEXTMETRICW& tm = t.font.Metrics();
  const StringView s = TextOf(text, count);
  const LineFormatter formatter(t.font, format);
  const bool singleLine = format & DT_SINGLELINE;
  const bool calc = format & DT_CALCRECT;
  // Taken in 64 bits and clamped so a very wide rectangle cannot overflow.
  const int boxWidth = ClampInt(int64_t(rect->right) - rect->left);

  std::vector<Line> lines;
  auto addParagraph = [&](StringView paragraph) {
    const Line line = (format & DT_NOPREFIX) ? Line{String(paragraph), {}}
                                             : StripPrefixes(paragraph, !(format & DT_HIDEPREFIX));
    if ((format & DT_WORDBREAK) && !singleLine) {
      for (Line& l : formatter.WordBreak(line, boxWidth)) lines.push_back(std::move(l));
    } else {
      lines.push_back(line);
    }
  };
  // For a single line CR and LF are removed, not replaced by spaces, so "a\r\nb" becomes "ab".
  if (singleLine) {
    String joined;
    for (char16_t c : s)
      if (c != u'\r' && c != u'\n') joined += c;
    // Empty text gives no lines and a height of 0.
    if (!s.empty()) addParagraph(joined);
  } else {
    for (StringView p : Paragraphs(s)) addParagraph(p);
  }
  // Ellipses apply only when drawing; DT_CALCRECT measures whole lines. DT_WORD_ELLIPSIS is
  // handled as an end ellipsis.
  if (!calc) {
    for (Line& line : lines) {
      if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS))
        line = formatter.EndEllipsis(line, boxWidth);
      else if (format & DT_PATH_ELLIPSIS)
        line = formatter.PathEllipsis(line, boxWidth);
    }
  }

  const int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  // The height of all lines, which is both the measured height and the usual return value.
  const int total = lineHeight * int(lines.size());
  std::vector<int> widths;
  widths.reserve(lines.size());
  for (const Line& line : lines) widths.push_back(formatter.Width(line.text));

  if (calc) {
    // With DT_CALCRECT the rectangle keeps its left and top, takes the widest line and the total
    // height, and nothing is drawn.
    const int widest = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
    rect->right = ClampInt(int64_t(rect->left) + widest);
    rect->bottom = ClampInt(int64_t(rect->top) + total);
    return total;
  }

  // Vertical centring and bottom alignment apply to single lines only; otherwise lines start at
  // the rectangle's top.
  int64_t top = rect->top;
  if (singleLine && (format & DT_VCENTER))
    top = rect->top + (int64_t(rect->bottom) - rect->top - total) / 2;
  else if (singleLine && (format & DT_BOTTOM))
    top = int64_t(rect->bottom) - total;

  // With DT_NOCLIP only the DC's own clip limits the text.
  const std::vector<RECT> clip = t.Clip((format & DT_NOCLIP) ? nullptr : rect);
  const DcState& state = dc->State();
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    const int w = widths[i];
    int64_t x = rect->left;
    if (format & DT_CENTER)
      x = rect->left + (int64_t(rect->right) - rect->left - w) / 2;
    else if (format & DT_RIGHT)
      x = int64_t(rect->right) - w;
    const int left = Saturate(x);
    const int y = Saturate(top + int64_t(lineHeight) * int64_t(i));
    // The background covers each line's own width, not the whole rectangle.
    if (state.FBkMode == OPAQUE) t.Fill(RECT{left, y, left + w, y + lineHeight}, clip, state.FBkColor);
    formatter.ForEachRun(line.text, [&](size_t first, size_t last, int runX) {
      TextPaint paint = t.Paint(format & DT_RTLREADING);
      for (int u : line.underlined)
        if (u >= int(first) && u < int(last)) paint.FUnderlines.emplace_back(u - int(first), u - int(first) + 1);
      t.Draw(POINT{left + runX, y}, StringView(line.text).substr(first, last - first), clip, paint);
    });
  }
  // Returns the bottom of the text relative to rect->top: a rectangle from 0 to 100 with total 20
  // centres at top 40 and returns 60.
  if (singleLine && (format & (DT_VCENTER | DT_BOTTOM))) return ClampInt(top + total - rect->top);
  return total;
}

BOOL GetTextExtentExPointW(HDC hdc, const WCHAR* text, int count, int maxExtent, int* fit, int* dx,
                           SIZE* size) {
  DeviceContext* dc = LookupDC(hdc);
  // A negative count needs text that ends in a null.
  if (!dc || (count < 0 && !text)) return FALSE;
  const TextFont& font = SelectedFont(*dc);
  const StringView s = TextOf(text, count);
  if (fit || dx) {
    const std::vector<int> caret = font.CaretPositions(s);
    int fitting = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      // dx receives cumulative positions, each the end of character i.
      if (dx) dx[i] = caret[i + 1];
      // fit counts only the unbroken run of characters from the start: carets 0, 10, 20, 35 with
      // maxExtent 25 give fit 2 and dx 10, 20, 35.
      if (caret[i + 1] <= maxExtent && fitting == int(i)) fitting = int(i) + 1;
    }
    if (fit) *fit = fitting;
  }
  if (size) *size = font.Measure(s);
  return TRUE;
}

BOOL GetTextExtentPoint32W(HDC dc, const WCHAR* text, int count, SIZE* size) {
  if (!size) return FALSE;
  // maxExtent is unused here because neither fit nor dx is asked for.
  return GetTextExtentExPointW(dc, text, count, 0, nullptr, nullptr, size);
}

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* metrics) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || !metrics) return FALSE;
  *metrics = SelectedFont(*dc).Metrics();
  return TRUE;
}

int GetTextFaceW(HDC hdc, int count, WCHAR* face) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return 0;
  const String name = FaceName(SelectedFont(*dc).LogFont());
  // Without a buffer the answer is the size needed, the terminator included.
  if (!face) return int(name.size()) + 1;
  if (count <= 0) return 0;
  // At most count - 1 characters are copied, leaving room for the terminator; the result is the
  // copied length plus one.
  const size_t n = std::min(name.size(), size_t(count - 1));
  std::copy(name.begin(), name.begin() + n, face);
  face[n] = u'\0';
  return int(n) + 1;
}

}  // namespace win
