/*
 * Breaks a document's paragraphs into lines at a width and resolution, and answers position, line
 * and y queries over them. Only a prefix of paragraphs, below FLaid, holds measured line boxes;
 * every later paragraph holds an estimated height, and FUnlaidHeight sums those estimates. Each
 * query first lays out through the paragraph it needs, then reads the prefix sums FTops and
 * FFirstLines, which RebuildSums recomputes whenever FSumsValid is cleared. TLayoutFonts turns
 * character formats into cached TLayoutFont objects, which measure advances and keep coverage
 * masks for single characters. DocumentEdited must hear of each edit before any other query,
 * because it first sums boxes that still describe the old paragraphs.
 */
#include "platform/richedit/RichLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Fonts.h"

namespace {

// The in-paragraph break: it ends a line but not the paragraph, while '\r' ends the paragraph.
constexpr char16_t kLineBreak = u'\u000B';  // a break inside a paragraph
// At 1440 twips per inch, 720 twips is half an inch.
constexpr int kTabTwips = 720;              // regular tab stops every half inch
constexpr int kBulletTwips = 360;           // room a bullet takes before the text

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }
bool IsBreak(char16_t c) { return c == u'\r' || c == kLineBreak; }
// Marks that sit on the character before them and take no room of their own.
bool IsCombiningMark(char16_t c) {
  return (c >= 0x0300 && c < 0x0370) || (c >= 0x1AB0 && c < 0x1B00) || (c >= 0x1DC0 && c < 0x1E00) ||
         (c >= 0x20D0 && c < 0x2100) || (c >= 0xFE20 && c < 0xFE30);
}

}  // namespace

// --- Fonts -------------------------------------------------------------------------------------

TLayoutFont::TLayoutFont(std::shared_ptr<const win::TextFont> font) : FFont(std::move(font)) {
  // Ascent and descent are taken once here; every line's height is the largest of these among its
  // characters.
  const win::TEXTMETRICW& tm = FFont->Metrics();
  FAscent = tm.tmAscent;
  FDescent = tm.tmDescent;
}

// Returns the pixel width of text[i], measuring each character once per font and caching the
// result.
int TLayoutFont::Advance(StringView text, size_t i) const {
  const char16_t c = text[i];
  // Tabs return zero here because their width depends on x; callers use TabStop instead.
  if (c < 0x20 || IsCombiningMark(c)) return 0;  // breaks and controls; tabs are placed by stops
  // The high half of a pair already carried the whole character's width, so the low half adds
  // none.
  if (IsLowSurrogate(c) && i > 0 && IsHighSurrogate(text[i - 1])) return 0;
  if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
    // Standard UTF-16 decoding, so D800 DC00 gives 0x10000; characters above the 16-bit range are
    // measured as the pair and cached in a map.
    const char32_t code = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
    auto it = FWide.find(code);
    if (it == FWide.end()) it = FWide.emplace(code, FFont->Measure(text.substr(i, 2)).cx).first;
    return it->second;
  }
  // A flat table with one slot per 16-bit unit is built on first use; -1 marks a slot not yet
  // measured, and widths are clamped to fit int16_t.
  if (FAdvances.empty()) FAdvances.assign(0x10000, -1);
  int16_t& slot = FAdvances[c];
  if (slot < 0) slot = int16_t(std::clamp<int>(FFont->Measure(text.substr(i, 1)).cx, 0, INT16_MAX));
  return slot;
}

namespace {

// Characters the engine draws the same alone as among their neighbours: scripts without joining,
// reordering or combining marks, and no symbols that colour fonts draw.
bool DrawnAlone(char16_t c) {
  if (c < 0x20) return false;
  if (c < 0x0300) return true;                   // Latin
  if (c < 0x0370) return false;                  // combining marks
  if (c < 0x0483) return true;                   // Greek, Cyrillic
  if (c < 0x048A) return false;                  // Cyrillic combining marks
  if (c < 0x0530) return true;
  if (c >= 0x1E00 && c < 0x2000) return true;    // Latin and Greek extended
  if (c >= 0x2000 && c < 0x20D0) return c < 0x200B || c > 0x200F;  // punctuation, currency; not the format marks
  if (c >= 0x2100 && c < 0x2600) return true;    // letterlike, arrows, maths, boxes, shapes
  if (c >= 0x3000 && c < 0x3099) return true;    // CJK punctuation, kana
  if (c >= 0x309B && c < 0xA000) return true;    // kana, CJK ideographs
  if (c >= 0xAC00 && c < 0xD7A4) return true;    // Hangul syllables
  if (c >= 0xFF01 && c < 0xFFEF) return true;    // full-width forms
  return false;
}

// Pictures are kept for text up to this many pixels high (a 150-point line on screen).
constexpr int kLargestGlyphCell = 200;

}  // namespace

const TGlyphMask* TLayoutFont::Glyph(char16_t c) const {
  auto it = FGlyphs.find(c);
  if (it != FGlyphs.end()) return it->second.get();
  // The slot is created before the checks, so a character that cannot be cached stays as a null
  // entry and is not tried again.
  std::unique_ptr<TGlyphMask>& slot = FGlyphs[c];
  const int cell = FFont->Metrics().tmHeight;
  if (!DrawnAlone(c) || cell <= 0 || cell > kLargestGlyphCell) return nullptr;
  // White on black gives the coverage itself: the engine blends the colour by it.
  const int advance = Advance(StringView(&c, 1), 0);
  // A padding of one full cell on each side leaves room for ink that overhangs the advance, such
  // as italics or marks above.
  const int pad = cell;
  win::Bitmap scratch(advance + 2 * pad, cell + 2 * pad);
  win::TextPaint paint;
  paint.FColor = 0xFFFFFF;
  paint.FPlainAdvances = true;
  FFont->Draw(scratch, {win::RECT{0, 0, scratch.Width(), scratch.Height()}}, win::POINT{pad, pad},
              StringView(&c, 1), paint);
  // Finds the bounding box of the pixels that have any red. The text was drawn white on black, so
  // red is the coverage.
  int left = scratch.Width(), top = scratch.Height(), right = 0, bottom = 0;
  for (int y = 0; y < scratch.Height(); ++y) {
    const win::Bgra* row = scratch.Row32(y);
    for (int x = 0; x < scratch.Width(); ++x) {
      if (row[x].r == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x + 1);
      top = std::min(top, y);
      bottom = std::max(bottom, y + 1);
    }
  }
  slot = std::make_unique<TGlyphMask>();
  // A character that draws nothing gets a cached mask of zero size, which tells it apart from the
  // null of a character that cannot be cached.
  if (left >= right) return slot.get();  // a blank
  // Left and Top are relative to the pen origin, which sat at (pad, pad), so they can be negative
  // when ink overhangs.
  slot->Left = left - pad;
  slot->Top = top - pad;
  slot->Width = right - left;
  slot->Height = bottom - top;
  slot->Coverage.resize(size_t(slot->Width) * size_t(slot->Height));
  for (int y = 0; y < slot->Height; ++y) {
    const win::Bgra* row = scratch.Row32(top + y);
    for (int x = 0; x < slot->Width; ++x) slot->Coverage[size_t(y * slot->Width + x)] = row[left + x].r;
  }
  return slot.get();
}

const TLayoutFont& TLayoutFonts::For(const TCharFormat& format) {
  // Fast path for repeated calls with the same format object. The value is compared too, because
  // the object at that address may have changed since the last call.
  if (FLast && &format == FLastKey && format == FLastValue) return *FLast;
  auto it = FFonts.find(format);
  if (it == FFonts.end()) {
    // Points become pixels at size × dpi / 72, so 12 pt at 96 dpi gives 16. The negative sign asks
    // for character height rather than cell height, as LOGFONT does.
    const win::LONG height = -win::LONG(std::lround(double(format.Size) * FDpi / 72.0));
    win::LOGFONTW lf = win::MakeLogFont(format.Face, height, format.Bold ? win::FW_BOLD : win::FW_NORMAL,
                                        format.Italic, format.Underline, format.StrikeOut,
                                        format.Charset);
    // The second cache is keyed on the LOGFONT's bytes. Formats that differ only in fields that
    // never reach the LOGFONT, such as colour, therefore share one font, and FFonts keeps
    // non-owning pointers into it.
    std::unique_ptr<TLayoutFont>& font =
        FByLogFont[std::string(reinterpret_cast<const char*>(&lf), sizeof lf)];
    if (!font) font = std::make_unique<TLayoutFont>(win::TextFont::ForLogFont(lf));
    it = FFonts.emplace(format, font.get()).first;
  }
  FLastKey = &format;
  FLastValue = format;
  FLast = it->second;
  return *FLast;
}

// --- Layout ------------------------------------------------------------------------------------

TRichLayout::TRichLayout(const TRichDocument& document, int dpi) : FDocument(document), FFonts(dpi) {
  // Starts with every paragraph unlaid and estimated, so building a layout costs one pass over the
  // text and no measuring.
  Invalidate();
}

// Widths below 1 become 1. Setting the same width keeps the layout, while any other width throws
// it all away.
void TRichLayout::SetWidth(int width) {
  width = std::max(1, width);
  if (width == FWidth) return;
  FWidth = width;
  Invalidate();
}

void TRichLayout::SetWrap(bool wrap) {
  if (wrap == FWrap) return;
  FWrap = wrap;
  Invalidate();
}

// Covers laid-out paragraphs only; unlaid paragraphs have no measured width yet.
int TRichLayout::Widest() {
  RebuildSums();
  return FWidest;
}

// With no separators the table stays empty and CountWords returns 0, so word counting is off.
void TRichLayout::SetWordSeparators(StringView separators) {
  FSeparators.clear();
  if (!separators.empty()) {
    FSeparators.assign(0x10000, false);
    for (char16_t c : separators) FSeparators[c] = true;
  }
  Invalidate();
}

// Results are cached per paragraph. Past 4096 entries the whole cache is cleared rather than
// trimmed.
int TRichLayout::ParagraphStart(int paragraph) {
  if (paragraph <= 0) return 0;
  auto it = FStarts.find(paragraph);
  if (it != FStarts.end()) return it->second;
  if (FStarts.size() > 4096) FStarts.clear();
  return FStarts[paragraph] = FDocument.ParagraphStart(paragraph);
}

void TRichLayout::Invalidate() {
  FStarts.clear();
  FParas.assign(size_t(FDocument.ParagraphCount()), TParaBox());
  FLaid = 0;
  FSumsValid = false;
  const win::TEXTMETRICW& tm = FFonts.For(FDocument.DefaultCharFormat()).Font().Metrics();
  // Estimates use the default format's font: one line is tmHeight pixels, and a wrapped line holds
  // as many characters as tmAveCharWidth fits into the width.
  FEstimateLine = std::max<int>(1, tm.tmHeight);
  // Unwrapped, a paragraph is one line unless it breaks itself.
  FEstimatePerLine = FWrap ? std::max(1, FWidth / std::max<int>(1, tm.tmAveCharWidth)) : INT32_MAX / 2;
  // One pass over the text finds every paragraph's length.
  FUnlaidHeight = 0;
  // Counts the characters of each paragraph, with each '\r' closing one.
  size_t paragraph = 0;
  int length = 0;
  FDocument.VisitPieces(0, FDocument.Length(), [&](const TPieceView& piece) {
    for (char16_t c : piece.Text) {
      if (c != u'\r') {
        ++length;
        continue;
      }
      FUnlaidHeight += EstimateFor(paragraph++, length);
      length = 0;
    }
  });
  // The last paragraph has no '\r', so its length is estimated after the loop.
  if (paragraph < FParas.size()) FUnlaidHeight += EstimateFor(paragraph, length);
}

int TRichLayout::EstimateFor(size_t paragraph, int length) {
  // Line count is the length divided by characters per line, rounded up and at least 1. For
  // example, 250 characters at 100 per line and a 16-pixel line give 3 lines, or 48 pixels. The
  // cap keeps a single estimate well inside int.
  const int64_t lines = std::max<int64_t>(1, (int64_t(length) + FEstimatePerLine - 1) / FEstimatePerLine);
  FParas[paragraph].Height = int(std::min<int64_t>(lines * FEstimateLine, INT32_MAX / 4));
  return FParas[paragraph].Height;
}

int TRichLayout::Estimate(size_t paragraph) {
  return EstimateFor(paragraph, FDocument.ParagraphEnd(int(paragraph)) - ParagraphStart(int(paragraph)));
}

TRichLayout::TChange TRichLayout::DocumentEdited(const TEditInfo& info) {
  FStarts.clear();
  RebuildSums();  // of the layout as it was: the boxes still describe the old paragraphs
  const int newCount = FDocument.ParagraphCount();
  // For example, typing "\r" inside one paragraph gives newSpan 2 and delta 1, so oldSpan is 1.
  // Deleting the break between two paragraphs gives newSpan 1 and delta -1, so oldSpan is 2.
  const int delta = newCount - int(FParas.size());
  const int first = FDocument.ParagraphOfPosition(info.Position);
  const int newSpan = FDocument.ParagraphOfPosition(info.Position + info.Inserted) - first + 1;
  const int oldSpan = std::clamp(newSpan - delta, 1, int(FParas.size()) - first);
  TChange change;
  // An edit beyond the laid prefix changes nothing measured, so its change is empty at the bottom
  // of the laid part.
  if (size_t(first) >= FLaid) {
    change.Top = change.OldBottom = change.NewBottom = FTops[FLaid];
  } else {
    change.Top = FTops[size_t(first)];
    change.OldBottom = FTops[std::min(FLaid, size_t(first + oldSpan))];
  }
  if (delta == 0 && oldSpan == 1 && newSpan == 1 && size_t(first) < FLaid) {
    // An edit inside one laid-out paragraph (typing, one replacement of many): it is laid out
    // again in place, and when it keeps its height and its lines (and did not narrow the widest
    // line) the sums move only by its words and width, so the edit costs the paragraph and not
    // the document.
    TParaBox& box = FParas[size_t(first)];
    const int oldHeight = box.Height;
    const size_t oldLines = box.Lines.size();
    const int oldWords = box.Words;
    const int oldWidest = box.Widest;
    // The old lines are kept so that NarrowToChangedLines can compare them with the new ones.
    FOldLines = box.Lines;
    LayOut(size_t(first));
    if (box.Height == oldHeight && box.Lines.size() == oldLines &&
        (box.Widest >= oldWidest || oldWidest < FWidest)) {
      FWords += box.Words - oldWords;
      FWidest = std::max(FWidest, box.Widest);
    } else {
      FSumsValid = false;
      RebuildSums();
    }
    change.NewBottom = FTops[size_t(first + 1)];
    NarrowToChangedLines(change, info, first);
    return change;
  }
  // Removed paragraphs that were never laid out take their estimates out of FUnlaidHeight; laid
  // ones were counted in FTops instead.
  for (int p = first; p < first + oldSpan; ++p)
    if (size_t(p) >= FLaid) FUnlaidHeight -= FParas[size_t(p)].Height;
  // The number of removed paragraphs that were inside the laid prefix, from 0 to oldSpan.
  const size_t laidRemoved = size_t(std::clamp(int(FLaid) - first, 0, oldSpan));
  if (oldSpan == 1 && laidRemoved == 1) FOldLines = FParas[size_t(first)].Lines;
  FParas.erase(FParas.begin() + first, FParas.begin() + first + oldSpan);
  FParas.insert(FParas.begin() + first, size_t(newSpan), TParaBox());
  FSumsValid = false;
  if (size_t(first) < FLaid && newSpan <= kEagerParagraphs) {
    // Typing and small edits: the touched paragraphs again, at once.
    FLaid = FLaid - laidRemoved + size_t(newSpan);
    for (int p = first; p < first + newSpan; ++p) LayOut(size_t(p));
    RebuildSums();
    change.NewBottom = FTops[size_t(first + newSpan)];
    if (oldSpan == 1 && newSpan == 1 && laidRemoved == 1) NarrowToChangedLines(change, info, first);
    return change;
  }
  if (size_t(first) < FLaid) {
    // A large insertion: the prefix ends before it, and what was laid out below it keeps its
    // heights as estimates until it is needed again.
    const size_t oldEnd = FLaid - laidRemoved + size_t(newSpan);
    // Paragraphs that were laid out below the edit move to the unlaid part. Their measured heights
    // now serve as estimates, and FLaid ends at the edit.
    for (size_t p = size_t(first + newSpan); p < oldEnd; ++p) FUnlaidHeight += FParas[p].Height;
    FLaid = size_t(first);
    // The bottom becomes far below everything, so everything from the edit down is repainted.
    change.NewBottom = INT32_MAX / 2;
    if (change.OldBottom == change.NewBottom) change.OldBottom = 0;
  }
  // The new paragraphs in the unlaid part get fresh estimates from their lengths.
  for (int p = first; p < first + newSpan; ++p) FUnlaidHeight += Estimate(size_t(p));
  return change;
}

// Within one paragraph that kept its height, the rows that show something else: lines before
// the edit are the same, lines after it that only moved by the edit's length are the same.
void TRichLayout::NarrowToChangedLines(TChange& change, const TEditInfo& info, int paragraph) {
  const std::vector<TLayoutLine>& now = FParas[size_t(paragraph)].Lines;
  // Narrowing only works when the paragraph kept both its line count and its height.
  if (now.size() != FOldLines.size() || change.OldBottom != change.NewBottom) return;
  const int edit = info.Position - ParagraphStart(paragraph);
  const int shift = info.Inserted - info.Removed;
  const auto same = [](const TLayoutLine& a, const TLayoutLine& b, int moved) {
    return a.Start == b.Start + moved && a.Length == b.Length && a.Top == b.Top && a.Height == b.Height &&
           a.Left == b.Left && a.Extra == b.Extra;
  };
  size_t from = 0;
  while (from < now.size() && now[from].Start + now[from].Length <= edit && same(now[from], FOldLines[from], 0)) ++from;
  size_t to = now.size();
  while (to > from && now[to - 1].Start > edit + std::max(0, info.Inserted) &&
         same(now[to - 1], FOldLines[to - 1], shift))
    --to;
  const int top = change.Top;
  // Line tops are relative to the paragraph, so the paragraph's top is added to give document
  // rows.
  if (from < now.size()) change.Top = top + now[from].Top;
  change.OldBottom = change.NewBottom = to > 0 ? top + now[to - 1].Top + now[to - 1].Height : change.Top;
}

int TRichLayout::TabStop(int x) const {
  const int step = std::max(1, Twips(kTabTwips));
  // Gives the next stop strictly after x. With a 48-pixel step, x of 50 gives 96 and x of 48 also
  // gives 96, so a tab always moves forward.
  return (x / step + 1) * step;
}

TRichLayout::TIndents TRichLayout::IndentsOf(const TParaFormat& format) const {
  TIndents in;
  // The first line starts at the left indent plus the first-line indent. A negative first-line
  // indent hangs it left, and the total is clamped at 0.
  in.First = std::max(0, Twips(format.LeftIndent + format.FirstIndent));
  in.Rest = std::max(0, Twips(format.LeftIndent));
  in.Right = std::max(0, Twips(format.RightIndent));
  in.Bullet = -1;
  // The bullet sits where the first line would have started. That line's text moves right by the
  // bullet's room, but never left of the other lines.
  if (format.Numbering == pnBullet) {
    const int room = Twips(kBulletTwips);
    in.Bullet = in.First;
    // Without a hanging indent every line moves right to make room for the bullet.
    if (format.FirstIndent >= 0) in.Rest += room;
    in.First = std::max(in.First + room, in.Rest);
  }
  // A width narrower than the indents still shows a pixel of text per line.
  in.First = std::min(in.First, FWidth - 1);
  in.Rest = std::min(in.Rest, FWidth - 1);
  return in;
}

// Counts each run of non-separators that begins after a separator or at the start. For example, "
// a  bc" counts 2.
int TRichLayout::CountWords(StringView text) const {
  if (FSeparators.empty()) return 0;
  int words = 0;
  bool inWord = false;
  for (char16_t c : text) {
    const bool separator = FSeparators[c];
    if (!separator && !inWord) ++words;
    inWord = !separator;
  }
  return words;
}

void TRichLayout::LayOut(size_t paragraph) {
  const int p = int(paragraph);
  const int start = ParagraphStart(p);
  const int end = FDocument.ParagraphEnd(p);
  // Only the last paragraph has no break character after it.
  const bool hasBreak = end < FDocument.Length();
  // Paragraphs are mostly laid out one after the other: the next one starts after this break.
  if (hasBreak) {
    if (FStarts.size() > 4096) FStarts.clear();
    // The next paragraph's start is remembered here, so ParagraphStart can return it without
    // asking the document.
    FStarts[p + 1] = end + 1;
  }
  FText.clear();
  FCharFonts.clear();
  // The range includes the paragraph's break, so a line holding only the break is still sized by
  // the break's font.
  FDocument.VisitPieces(start, end - start + (hasBreak ? 1 : 0), [&](const TPieceView& piece) {
    const TLayoutFont* font = &FFonts.For(piece.Format);
    FText.append(piece.Text);
    FCharFonts.insert(FCharFonts.end(), piece.Text.size(), font);
  });
  // markFont is the font used for the height of a line with no visible characters. It is the
  // break's font, or for the last paragraph the format at its end.
  const TLayoutFont& markFont = hasBreak && !FCharFonts.empty() ? *FCharFonts.back()
                                                                : FFonts.For(FDocument.CharFormatAt(end));
  const int n = end - start;  // characters before the paragraph's break
  // Each character's advance as the search for the line's end measured it, at the same place
  // on the line as the line's own measuring will meet it.
  FAdvances.resize(size_t(n));
  const TParaFormat& format = FDocument.ParagraphFormat(p);
  const TIndents indents = IndentsOf(format);

  TParaBox& box = FParas[paragraph];
  box.Lines.clear();
  box.Words = 0;
  box.Widest = 0;
  int top = 0;
  int i = 0;
  while (true) {
    const bool firstLine = box.Lines.empty();
    const int left = firstLine ? indents.First : indents.Rest;
    // The text room is never below one pixel, even when the indents take the whole width.
    const int right = std::max(left + 1, FWidth - indents.Right);
    // Find where the line ends: after a blank run or a tab or hyphen where the next word does not
    // fit, inside a word only when it is wider than the whole line.
    int x = left;
    int breakAt = -1;
    int j = i;
    bool forced = false;
    for (; j < n; ++j) {
      const char16_t c = FText[size_t(j)];
      // A line break ends the line just after itself, and that line is never justified.
      if (c == kLineBreak) {
        ++j;
        forced = true;
        break;
      }
      const int advance = c == u'\t' ? TabStop(x) - x : FCharFonts[size_t(j)]->Advance(FText, size_t(j));
      FAdvances[size_t(j)] = advance;
      // Spaces never wrap: they may hang past the right edge, and the chance to break comes after
      // them.
      if (c == u' ') {
        x += advance;
        breakAt = j + 1;
        continue;
      }
      // A line breaks only when it already holds a character (j > i), so every line takes at least
      // one and the loop always advances.
      if (FWrap && x + advance > right && j > i) {
        // The line breaks back at the last space, tab or hyphen. With none, the word is cut just
        // before the character that did not fit.
        if (breakAt > i) j = breakAt;
        else if (IsLowSurrogate(c) && j - 1 > i) --j;  // keep a pair together
        break;
      }
      x += advance;
      if (c == u'\t' || c == u'-') breakAt = j + 1;
    }
    // The last line also takes in the paragraph's break, so the lines' lengths add up to the
    // paragraph plus its break.
    const bool lastLine = j >= n && !forced;
    const int lineEnd = lastLine ? n + (hasBreak ? 1 : 0) : j;

    // Measure the line: width without trailing blanks, inner blanks, height, words.
    TLayoutLine line;
    line.Start = i;
    line.Length = lineEnd - i;
    line.Top = top;
    int ascent = 0, descent = 0;
    int width = 0, blanks = 0, blanksSeen = 0;
    x = left;
    // The advances reused here are the ones the break search stored. Tab widths therefore match,
    // because the x they were measured at is the same.
    for (int k = i; k < lineEnd; ++k) {
      const char16_t c = FText[size_t(k)];
      if (IsBreak(c)) continue;
      const TLayoutFont* font = FCharFonts[size_t(k)];
      ascent = std::max(ascent, font->Ascent());
      descent = std::max(descent, font->Descent());
      x += FAdvances[size_t(k)];
      // Trailing spaces count toward neither the width nor the blank count. For example, "ab  cd
      // " gets the width up to 'd' and 2 blanks.
      if (c == u' ') {
        ++blanksSeen;
      } else {
        width = x - left;
        blanks = blanksSeen;
      }
    }
    // A line with nothing visible, such as an empty paragraph or a lone break, still gets a height
    // from its last character's font or from markFont.
    if (ascent + descent == 0) {
      const TLayoutFont& font = lineEnd > i && lineEnd <= int(FCharFonts.size()) ? *FCharFonts[size_t(lineEnd - 1)] : markFont;
      ascent = font.Ascent();
      descent = font.Descent();
    }
    line.Ascent = ascent;
    line.Height = ascent + descent;
    line.Width = width;
    const int room = right - left;
    switch (format.Alignment) {
      case paRight: line.Left = left + std::max(0, room - width); break;
      case paCenter: line.Left = left + std::max(0, room - width) / 2; break;
      case paJustify:
        line.Left = left;
        // Justified lines share the spare room among their inner blanks. The paragraph's last line
        // and a line ended by a forced break are left ragged.
        if (!lastLine && !forced && blanks > 0) {
          line.Extra = std::max(0, room - width);
          line.Blanks = blanks;
        }
        break;
      default: line.Left = left; break;
    }
    // Words are counted without the trailing break characters.
    int textEnd = lineEnd;
    while (textEnd > i && IsBreak(FText[size_t(textEnd - 1)])) --textEnd;
    line.Words = CountWords(StringView(FText).substr(size_t(i), size_t(textEnd - i)));
    box.Words += line.Words;
    // The widest value includes the line's left offset, so it measures the extent from x = 0.
    box.Widest = std::max(box.Widest, line.Left + line.Width);
    top += line.Height;
    box.Lines.push_back(line);
    if (lastLine) break;
    i = lineEnd;
  }
  box.Height = top;
}

void TRichLayout::RebuildSums() {
  if (FSumsValid) return;
  // FTops[p] and FFirstLines[p] give the y and line number where paragraph p starts. The extra
  // entry at FLaid holds the totals for the laid prefix.
  FTops.resize(FLaid + 1);
  FFirstLines.resize(FLaid + 1);
  int top = 0, lines = 0, widest = 0;
  int64_t words = 0;
  for (size_t p = 0; p < FLaid; ++p) {
    FTops[p] = top;
    FFirstLines[p] = lines;
    top += FParas[p].Height;
    lines += int(FParas[p].Lines.size());
    words += FParas[p].Words;
    widest = std::max(widest, FParas[p].Widest);
  }
  FTops[FLaid] = top;
  FFirstLines[FLaid] = lines;
  FWords = words;
  FWidest = widest;
  FSumsValid = true;
}

void TRichLayout::LayOutThrough(size_t paragraph) {
  paragraph = std::min(paragraph, FParas.size() - 1);
  if (paragraph < FLaid) return;
  // The sums must be current first, because each newly laid paragraph is appended to them rather
  // than summed again.
  RebuildSums();
  while (FLaid <= paragraph) {
    // The paragraph's estimate leaves FUnlaidHeight, and its measured height joins FTops.
    FUnlaidHeight -= FParas[FLaid].Height;
    LayOut(FLaid);
    const TParaBox& box = FParas[FLaid];
    FTops.push_back(FTops.back() + box.Height);
    FFirstLines.push_back(FFirstLines.back() + int(box.Lines.size()));
    FWords += box.Words;
    FWidest = std::max(FWidest, box.Widest);
    ++FLaid;
  }
}

// Lays out until the laid part reaches below y, or until no unlaid paragraph remains.
void TRichLayout::EnsureY(int y) {
  RebuildSums();
  while (FLaid < FParas.size() && FTops[FLaid] <= y) LayOutThrough(FLaid);
}

void TRichLayout::EnsureLine(int line) {
  RebuildSums();
  while (FLaid < FParas.size() && FFirstLines[FLaid] <= line) LayOutThrough(FLaid);
}

void TRichLayout::EnsureAll() {
  LayOutThrough(FParas.size() - 1);
  RebuildSums();
}

int TRichLayout::Height() {
  RebuildSums();
  // Measured height plus the estimates of the rest, capped so that callers adding to it do not
  // overflow.
  return int(std::min<int64_t>(INT32_MAX / 2, FTops[FLaid] + FUnlaidHeight));
}

int TRichLayout::ParagraphTop(int paragraph) {
  paragraph = std::clamp(paragraph, 0, int(FParas.size()) - 1);
  LayOutThrough(size_t(paragraph));
  RebuildSums();
  return FTops[size_t(paragraph)];
}

// Needs every paragraph laid out, so it costs the whole document once.
int TRichLayout::LineCount() {
  EnsureAll();
  return FFirstLines[FLaid];
}

int TRichLayout::TotalWords() {
  EnsureAll();
  return int(FWords);
}

TRichLayout::TLineRef TRichLayout::LineOf(int position, bool atLineEnd) {
  position = std::clamp(position, 0, FDocument.Length());
  TLineRef ref;
  ref.Paragraph = FDocument.ParagraphOfPosition(position);
  LayOutThrough(size_t(ref.Paragraph));
  const std::vector<TLayoutLine>& lines = FParas[size_t(ref.Paragraph)].Lines;
  const int offset = position - ParagraphStart(ref.Paragraph);
  // Finds the last line whose Start is at or before the offset, so an offset at a wrap point
  // belongs to the later line.
  auto it = std::upper_bound(lines.begin(), lines.end(), offset,
                             [](int o, const TLayoutLine& l) { return o < l.Start; });
  ref.Line = std::max(0, int(it - lines.begin()) - 1);
  // With atLineEnd, a position exactly at a wrap point is drawn at the end of the earlier line
  // instead, unless that line ended in a forced break.
  if (atLineEnd && ref.Line > 0 && lines[size_t(ref.Line)].Start == offset) {
    const TLayoutLine& previous = lines[size_t(ref.Line - 1)];
    const char16_t last = FDocument.CharAt(ParagraphStart(ref.Paragraph) + previous.Start + previous.Length - 1);
    if (last != kLineBreak) --ref.Line;
  }
  return ref;
}

const TLayoutLine& TRichLayout::Line(TLineRef ref) {
  LayOutThrough(size_t(ref.Paragraph));
  return FParas[size_t(ref.Paragraph)].Lines[size_t(ref.Line)];
}

int TRichLayout::LineFromChar(int position) { return LineNumber(LineOf(position)); }

int TRichLayout::LineNumber(TLineRef ref) {
  LayOutThrough(size_t(ref.Paragraph));
  RebuildSums();
  return FFirstLines[size_t(ref.Paragraph)] + ref.Line;
}

namespace {
// The paragraph whose first line is at or before line, by the first-line sums.
size_t ParagraphOfLine(const std::vector<int>& firstLines, size_t laid, int line) {
  auto it = std::upper_bound(firstLines.begin(), firstLines.begin() + ptrdiff_t(laid), line);
  return size_t(std::max<ptrdiff_t>(0, it - firstLines.begin() - 1));
}
}  // namespace

int TRichLayout::LineIndex(int line) {
  EnsureLine(line);
  // Returns -1 for a line before the first or after the last.
  if (line < 0 || line >= FFirstLines[FLaid]) return -1;
  const size_t p = ParagraphOfLine(FFirstLines, FLaid, line);
  return ParagraphStart(int(p)) + FParas[p].Lines[size_t(line - FFirstLines[p])].Start;
}

int TRichLayout::LineLength(int line) {
  const int start = LineIndex(line);
  if (start < 0) return 0;
  const size_t p = ParagraphOfLine(FFirstLines, FLaid, line);
  const TLayoutLine& l = FParas[p].Lines[size_t(line - FFirstLines[p])];
  // The length leaves out trailing break characters, so it counts only the visible text.
  int length = l.Length;
  while (length > 0 && IsBreak(FDocument.CharAt(start + length - 1))) --length;
  return length;
}

String TRichLayout::LineText(int line) {
  const int start = LineIndex(line);
  if (start < 0) return String();
  return FDocument.GetTextRange(start, LineLength(line));
}

int TRichLayout::LineTop(int line) {
  EnsureLine(line);
  if (FParas.empty()) return 0;
  // Out-of-range line numbers are clamped to the first or last line.
  line = std::clamp(line, 0, std::max(0, FFirstLines[FLaid] - 1));
  const size_t p = ParagraphOfLine(FFirstLines, FLaid, line);
  return FTops[p] + FParas[p].Lines[size_t(line - FFirstLines[p])].Top;
}

TRichLayout::TLineRef TRichLayout::LineAtY(int y) {
  EnsureY(std::max(0, y));
  RebuildSums();
  TLineRef ref;
  // This only happens once everything is laid out and y is past the bottom, because EnsureY stops
  // as soon as the laid part reaches past y.
  if (y >= FTops[FLaid]) {  // below everything: the last line laid out
    ref.Paragraph = int(FLaid) - 1;
    ref.Line = int(FParas[FLaid - 1].Lines.size()) - 1;
    return ref;
  }
  // Finds the paragraph with the last top at or before y, then the line with the last top at or
  // before y within it.
  auto it = std::upper_bound(FTops.begin(), FTops.begin() + ptrdiff_t(FLaid), std::max(0, y));
  ref.Paragraph = int(std::max<ptrdiff_t>(0, it - FTops.begin() - 1));
  const std::vector<TLayoutLine>& lines = FParas[size_t(ref.Paragraph)].Lines;
  const int within = y - FTops[size_t(ref.Paragraph)];
  auto line = std::upper_bound(lines.begin(), lines.end(), within,
                               [](int w, const TLayoutLine& l) { return w < l.Top; });
  ref.Line = std::max(0, int(line - lines.begin()) - 1);
  return ref;
}

int TRichLayout::LineY(TLineRef ref) {
  return ParagraphTop(ref.Paragraph) + Line(ref).Top;
}

bool TRichLayout::NextLine(TLineRef& ref) {
  LayOutThrough(size_t(ref.Paragraph));
  // Moves to the next line, crossing into the next paragraph and laying it out. Returns false only
  // from the document's last line.
  if (ref.Line + 1 < int(FParas[size_t(ref.Paragraph)].Lines.size())) {
    ++ref.Line;
    return true;
  }
  if (ref.Paragraph + 1 >= int(FParas.size())) return false;
  ++ref.Paragraph;
  ref.Line = 0;
  LayOutThrough(size_t(ref.Paragraph));
  return true;
}

bool TRichLayout::PreviousLine(TLineRef& ref) {
  // No layout is needed going up: the laid part is a prefix, so every paragraph before a laid one
  // is laid too.
  if (ref.Line > 0) {
    --ref.Line;
    return true;
  }
  if (ref.Paragraph == 0) return false;
  --ref.Paragraph;
  ref.Line = int(FParas[size_t(ref.Paragraph)].Lines.size()) - 1;
  return true;
}

void TRichLayout::WalkLine(TLineRef ref, const std::function<void(const TLayoutChar&)>& visit) {
  const TLayoutLine line = Line(ref);
  const int start = ParagraphStart(ref.Paragraph) + line.Start;
  int x = line.Left;
  int blank = 0;
  FDocument.VisitPieces(start, line.Length, [&](const TPieceView& piece) {
    const TLayoutFont& font = FFonts.For(piece.Format);
    for (size_t k = 0; k < piece.Text.size(); ++k) {
      const char16_t c = piece.Text[k];
      // Advances are computed the same way as in LayOut, so the positions visited match the line's
      // measured layout.
      int advance = c == u'\t' ? TabStop(x) - x : font.Advance(piece.Text, k);
      if (c == u' ' && blank < line.Blanks) {
        // Spare room goes to the first Blanks spaces, and the first Extra % Blanks of them get one
        // pixel more. For example, Extra 10 over 4 blanks gives 3, 3, 2, 2.
        advance += line.Extra / line.Blanks + (blank < line.Extra % line.Blanks ? 1 : 0);
        ++blank;
      }
      visit(TLayoutChar{piece.Position + int(k), c, x, advance, &font, &piece.Format});
      x += advance;
    }
  });
}

TRichLayout::TBullet TRichLayout::BulletOf(TLineRef ref) {
  TBullet bullet;
  // Only the first line of a bulleted paragraph shows a bullet; it takes the font and colour of
  // the paragraph's first character.
  if (ref.Line != 0) return bullet;
  const TParaFormat& format = FDocument.ParagraphFormat(ref.Paragraph);
  if (format.Numbering != pnBullet) return bullet;
  const TCharFormat& first = FDocument.CharFormatAt(ParagraphStart(ref.Paragraph));
  bullet.Present = true;
  bullet.X = IndentsOf(format).Bullet;
  bullet.Font = &FFonts.For(first);
  bullet.Color = first.Color;
  return bullet;
}

int TRichLayout::XOf(TLineRef ref, int position) {
  const TLayoutLine& line = Line(ref);
  int result = line.Left;
  bool found = false;
  WalkLine(ref, [&](const TLayoutChar& ch) {
    if (found) return;
    // Gives the x of the character at position. A position past every character gets the right
    // edge of the last one; a break adds no width.
    if (ch.Position >= position) {
      result = ch.X;
      found = true;
      return;
    }
    result = ch.X + (IsBreak(ch.Char) ? 0 : ch.Advance);
  });
  return result;
}

int TRichLayout::PositionAtX(TLineRef ref, int x) {
  const TLayoutLine line = Line(ref);
  const int start = ParagraphStart(ref.Paragraph) + line.Start;
  int result = -1;
  int last = start;
  char16_t lastChar = 0;
  WalkLine(ref, [&](const TLayoutChar& ch) {
    if (result >= 0) return;
    // A break ends the search, so a point beyond a line's text lands before its break, not after
    // it.
    if (IsBreak(ch.Char)) {
      result = ch.Position;
      return;
    }
    // Low surrogates are skipped, so the result never falls between the two halves of a pair.
    if (IsLowSurrogate(ch.Char)) return;
    // A point before the character's middle lands before it. For example, at X 100 with advance
    // 10, x 104 gives this character's position, while x 105 goes on.
    if (x < ch.X + (ch.Advance + 1) / 2) {
      result = ch.Position;
      return;
    }
    last = ch.Position;
    lastChar = ch.Char;
  });
  if (result >= 0) return result;
  const int end = start + line.Length;
  // Past the end of a wrapped line: before its trailing blank, so the caret stays on this line.
  const bool wrapped = end < FDocument.Length() && ref.Line + 1 < int(FParas[size_t(ref.Paragraph)].Lines.size());
  if (wrapped && lastChar == u' ') return last;
  // Unwrapped or last lines return their end, which for a line with a break is already taken by
  // the break test.
  return end;
}
