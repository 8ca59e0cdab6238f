#pragma once
// The layout of a rich-text document: paragraphs wrapped into display lines at a width, for one
// resolution (the screen's 96 dpi, or a printer's).
//
// Speed on large documents comes from three things:
//  - every character's advance is measured once per font (TLayoutFont) and lines are the sums of
//    those advances; text is drawn with the same plain advances (no kerning), so a caret placed
//    from the sums sits exactly between the drawn glyphs;
//  - paragraphs are laid out lazily, always as a prefix of the document: everything above the
//    lowest point anyone asked about is exact, the rest is an estimate from its character count;
//  - an edit re-lays out only the paragraphs it touched (DocumentEdited, from the document's
//    per-edit notification), before the document's change notification goes out.
//
// Coordinates are layout pixels: x from the left of the text area, y from the top of the
// document. Line queries lay out as far as their answer needs: through the line or position
// asked about, or the whole document for counts.

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/graphics/TextEngine.h"
#include "platform/richedit/RichDocument.h"

// A character's coverage as the text engine draws it alone: Width x Height values (0 to 255),
// placed at (Left, Top) from the top-left corner of the character's cell.
struct TGlyphMask {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Coverage;
};

// A font of the layout with the advance of every character it has measured.
class TLayoutFont {
 public:
  explicit TLayoutFont(std::shared_ptr<const win::TextFont> font);
  const win::TextFont& Font() const { return *FFont; }
  int Ascent() const { return FAscent; }
  int Descent() const { return FDescent; }
  // The advance of the character at text[i]; a surrogate pair is measured as one character and
  // its second half advances nothing.
  int Advance(StringView text, size_t i) const;
  // The character's picture, made once, for drawing it on its own at its place in the line:
  // with plain advances that is the same picture the engine draws for the whole line. Null for
  // characters that need their neighbours to be drawn right (joining and reordering scripts,
  // combining marks, pairs, colour symbols) and in fonts too large to keep pictures of.
  const TGlyphMask* Glyph(char16_t c) const;

 private:
  std::shared_ptr<const win::TextFont> FFont;
  int FAscent = 0;
  int FDescent = 0;
  mutable std::vector<int16_t> FAdvances;  // by UTF-16 unit, -1 until measured
  mutable std::unordered_map<char32_t, int> FWide;
  mutable std::unordered_map<char16_t, std::unique_ptr<TGlyphMask>> FGlyphs;  // null: not alone
};

// Fonts for character formats at one resolution. Formats that differ only in colour share a
// font, with its measurements and pictures.
class TLayoutFonts {
 public:
  explicit TLayoutFonts(int dpi) : FDpi(dpi) {}
  int Dpi() const { return FDpi; }
  const TLayoutFont& For(const TCharFormat& format);

 private:
  int FDpi;
  std::unordered_map<TCharFormat, const TLayoutFont*, TCharFormatHash> FFonts;
  std::unordered_map<std::string, std::unique_ptr<TLayoutFont>> FByLogFont;  // LOGFONTW bytes
  const TCharFormat* FLastKey = nullptr;  // the document's format record last asked for
  TCharFormat FLastValue;
  const TLayoutFont* FLast = nullptr;
};

// One display line. Positions are relative to the paragraph's first character.
struct TLayoutLine {
  int Start = 0;
  int Length = 0;   // characters, with the trailing blanks and the break that ends the line
  int Top = 0;      // relative to the paragraph's top
  int Height = 0;
  int Ascent = 0;
  int Left = 0;     // x of the first character: indent and alignment
  int Width = 0;    // without trailing blanks
  int Extra = 0;    // justified lines: pixels spread over the inner blanks
  int Blanks = 0;   // justified lines: the inner blanks that take them
  int Words = 0;    // words of the line's text by the layout's separators
};

// What one laid-out character is, for drawing, caret placement and hit testing.
struct TLayoutChar {
  int Position;  // in the document
  char16_t Char;
  int X;         // left edge
  int Advance;   // 0 for a break
  const TLayoutFont* Font;
  const TCharFormat* Format;
};

class TRichLayout {
 public:
  // dpi: the resolution fonts, indents and tab stops are measured for.
  TRichLayout(const TRichDocument& document, int dpi);

  const TRichDocument& Document() const { return FDocument; }
  int Dpi() const { return FFonts.Dpi(); }
  // The width lines wrap at (and are aligned in); a change lays everything out again.
  void SetWidth(int width);
  int Width() const { return FWidth; }
  // Without wrapping, lines end only at breaks and may be wider than the width.
  void SetWrap(bool wrap);
  bool Wrap() const { return FWrap; }
  // The right edge of the widest line laid out so far.
  int Widest();
  // The characters that separate words in the per-line word counts (none: no counting).
  void SetWordSeparators(StringView separators);

  // Keeps the layout in step with an edit the document has just made, and tells which rows it
  // touched: [Top, OldBottom) before, [Top, NewBottom) now; all three equal when the edit lies
  // below the laid-out part.
  struct TChange {
    int Top = 0;
    int OldBottom = 0;
    int NewBottom = 0;
  };
  TChange DocumentEdited(const TEditInfo& info);
  // Forgets every paragraph's layout (a new document, other fonts).
  void Invalidate();

  // --- Geometry (pixels) ---
  // The document's height: exact for the laid-out prefix, estimated for the rest.
  int Height();
  // Lays out at least down to y, so that everything above y is exact.
  void EnsureY(int y);
  void EnsureAll();
  bool Complete() const { return FLaid == FParas.size(); }
  // The top of a paragraph (laying out everything before it).
  int ParagraphTop(int paragraph);

  // --- Display lines ---
  int LineCount();           // lays out everything
  int TotalWords();          // lays out everything
  int LineFromChar(int position);
  int LineIndex(int line);   // first position of a line; -1 outside
  int LineLength(int line);  // characters without the break that ends it
  String LineText(int line);
  int LineTop(int line);

  // --- Positions ---
  struct TLineRef {
    int Paragraph = 0;
    int Line = 0;  // within the paragraph
  };
  // The line a position is shown on: a position where a wrapped line ends is shown at the start
  // of the next line unless atLineEnd asks for the end of the previous one.
  TLineRef LineOf(int position, bool atLineEnd = false);
  const TLayoutLine& Line(TLineRef ref);
  // A paragraph's first position, remembered until the next edit (the document finds it by
  // scanning, and drawing asks for the same few paragraphs many times).
  int ParagraphStart(int paragraph);
  // The line at y (clamped to the document).
  TLineRef LineAtY(int y);
  // The display line number of a line.
  int LineNumber(TLineRef ref);
  int LineY(TLineRef ref);  // the line's top
  // The caret's x for a position on a line.
  int XOf(TLineRef ref, int position);
  // The position nearest x on a line (never past its break or its trailing blanks' end for a
  // wrapped line).
  int PositionAtX(TLineRef ref, int x);
  // The lines before and after (false at either end of the document).
  bool NextLine(TLineRef& ref);
  bool PreviousLine(TLineRef& ref);

  // Visits the characters of a line with their places; bullet receives the paragraph's bullet
  // (x and the font) when the line is the first of a bulleted paragraph.
  void WalkLine(TLineRef ref, const std::function<void(const TLayoutChar&)>& visit);
  struct TBullet {
    bool Present = false;
    int X = 0;
    const TLayoutFont* Font = nullptr;
    TColor Color = clAutomaticText;
  };
  TBullet BulletOf(TLineRef ref);

  // The font of a character format at this resolution.
  const TLayoutFont& FontFor(const TCharFormat& format) { return FFonts.For(format); }

 private:
  struct TParaBox {
    std::vector<TLayoutLine> Lines;  // empty until laid out
    int Height = 0;                  // exact once laid out, an estimate before
    int Words = 0;
    int Widest = 0;                  // the right edge of its widest line
  };

  void LayOut(size_t paragraph);
  void LayOutThrough(size_t paragraph);  // the prefix up to and including paragraph
  void EnsureLine(int line);             // the prefix down to that display line, if it exists
  void RebuildSums();
  void NarrowToChangedLines(TChange& change, const TEditInfo& info, int paragraph);
  // A height for a paragraph not laid out yet, from its length and the default font; kept in
  // its box until the paragraph is laid out.
  int Estimate(size_t paragraph);
  int EstimateFor(size_t paragraph, int length);
  // Edits touching more paragraphs than this end the laid-out prefix instead of laying them out.
  static constexpr int kEagerParagraphs = 64;
  int Twips(int twips) const { return int(int64_t(twips) * Dpi() / 1440); }
  int TabStop(int x) const;
  struct TIndents {
    int First;   // first line's text
    int Rest;    // other lines
    int Right;
    int Bullet;  // bullet's x, or -1
  };
  TIndents IndentsOf(const TParaFormat& format) const;
  int CountWords(StringView text) const;

  const TRichDocument& FDocument;
  TLayoutFonts FFonts;
  int FWidth = 1;
  bool FWrap = true;
  std::vector<bool> FSeparators;  // by UTF-16 unit below 0x10000; empty: no counting
  std::vector<TParaBox> FParas;   // one per paragraph of the document
  int64_t FUnlaidHeight = 0;      // the estimates of the paragraphs past the prefix
  int FEstimateLine = 1;
  int FEstimatePerLine = 1;
  size_t FLaid = 0;               // paragraphs [0, FLaid) are laid out
  // Sums over the laid-out prefix, valid while FSumsValid: top and first display line of each
  // laid-out paragraph, one entry more for the end of the prefix.
  std::vector<int> FTops;
  std::vector<int> FFirstLines;
  bool FSumsValid = false;
  int64_t FWords = 0;  // over the laid-out prefix
  int FWidest = 0;     // over the laid-out prefix
  // Scratch space for laying out a paragraph.
  String FText;
  std::vector<const TLayoutFont*> FCharFonts;
  std::vector<int> FAdvances;
  std::vector<TLayoutLine> FOldLines;
  std::unordered_map<int, int> FStarts;  // the edited paragraph's lines before the edit
};
