#include "platform/richedit/RichPainter.h"

#include <algorithm>

#include "platform/graphics/PrintPage.h"
#include "platform/graphics/Text.h"

namespace {

using namespace win;

// Draws one stretch of text with the glyphs at their plain advances, as the layout measured
// them, so that carets and hit tests agree with the pixels (on a printer's page, as text). rects:
// the clip in target pixels.
void DrawText(DeviceContext& dc, const std::vector<RECT>& rects, const TextFont& font, POINT at, StringView text,
              COLORREF color) {
  if (!dc.DrawsAnything() || text.empty() || rects.empty()) return;
  TextPaint paint;
  paint.FColor = color;
  paint.FPlainAdvances = true;
  DrawTextLine(dc, font, rects, dc.LogicalToTarget(at), text, paint);
}

// The engine's own blend of a colour by coverage, so that a kept picture gives the same pixels.
uint8_t Blend(uint8_t d, uint8_t s, unsigned a) { return uint8_t((d * (255 - a) + s * a + 127) / 255); }

// Draws a kept picture of a character whose cell's top-left corner is at `at` (logical).
void DrawGlyph(DeviceContext& dc, const std::vector<RECT>& rects, const TGlyphMask& glyph, POINT at,
               COLORREF color) {
  Bitmap* target = dc.Target();
  if (!target || glyph.Width == 0) return;
  const POINT origin = dc.LogicalToTarget(POINT{at.x + glyph.Left, at.y + glyph.Top});
  const RECT box{origin.x, origin.y, origin.x + glyph.Width, origin.y + glyph.Height};
  const uint8_t cr = GetRValue(color), cg = GetGValue(color), cb = GetBValue(color);
  for (const RECT& c : rects) {
    RECT r;
    if (!IntersectRect(&r, &c, &box)) continue;
    for (int y = r.top; y < r.bottom; ++y) {
      const uint8_t* m = glyph.Coverage.data() + size_t(y - box.top) * size_t(glyph.Width) + size_t(r.left - box.left);
      Bgra* d = target->Row32(y) + r.left;
      for (int x = r.left; x < r.right; ++x, ++m, ++d) {
        const unsigned a = *m;
        if (a == 0) continue;
        d->b = Blend(d->b, cb, a);
        d->g = Blend(d->g, cg, a);
        d->r = Blend(d->r, cr, a);
        d->a = 255;
      }
    }
  }
}

COLORREF ColorOf(TColor color, const TRichPaintStyle& style) {
  return color == clAutomaticText ? style.Text : ColorToRGB(color);
}

}  // namespace

void PaintRichLines(HDC hdc, TRichLayout& layout, POINT origin, int top, int bottom, const RECT& clip,
                    const TRichPaintStyle& style, int lastPosition) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || top >= bottom) return;
  std::vector<RECT> rects;
  dc->ForEachClipRect(dc->LogicalToDevice(clip), [&](const RECT& r) { rects.push_back(r); });
  const bool pictures =
      style.GlyphPictures && !dc->Page() && dc->Target() && dc->Target()->Format() == PixelFormat::Bgra32;
  TRichLayout::TLineRef ref = layout.LineAtY(top);
  const bool hasSelection = style.SelEnd > style.SelStart;
  String run;
  do {
    const TLayoutLine& line = layout.Line(ref);
    const int paragraphStart = layout.ParagraphStart(ref.Paragraph);
    if (lastPosition >= 0 && paragraphStart + line.Start >= lastPosition) break;
    const int lineTop = layout.LineY(ref);
    if (lineTop >= bottom) break;
    const int y = origin.y + lineTop - top;
    if (lineTop + line.Height <= top) continue;

    // The highlight behind the selected part, with a blank's width for a selected break.
    if (hasSelection) {
      int from = INT32_MAX, to = INT32_MIN;
      layout.WalkLine(ref, [&](const TLayoutChar& ch) {
        if (ch.Position < style.SelStart || ch.Position >= style.SelEnd) return;
        const bool isBreak = ch.Char == u'\r' || ch.Char == u'\u000B';
        const int width = isBreak ? std::max(2, ch.Font->Ascent() / 3) : ch.Advance;
        from = std::min(from, ch.X);
        to = std::max(to, ch.X + width);
      });
      if (from < to) {
        const RECT r{origin.x + from, y, origin.x + to, y + line.Height};
        RECT drawn{};
        if (IntersectRect(&drawn, &r, &clip)) FillSolidRect(hdc, &drawn, style.HighlightBack);
      }
    }

    const TRichLayout::TBullet bullet = layout.BulletOf(ref);
    if (bullet.Present) {
      const POINT at{origin.x + bullet.X, y + line.Ascent - bullet.Font->Ascent()};
      DrawText(*dc, rects, bullet.Font->Font(), at, u"\u2022", ColorOf(bullet.Color, style));
    }

    // Text in stretches of one font, colour and selection state; tabs and breaks end a stretch,
    // and so do blanks that justification widens. Characters with a kept picture are drawn one
    // by one, at their places.
    run.clear();
    const TLayoutFont* runFont = nullptr;
    COLORREF runColor = 0;
    int runX = 0;
    const auto flush = [&] {
      if (!run.empty() && runFont)
        DrawText(*dc, rects, runFont->Font(), POINT{origin.x + runX, y + line.Ascent - runFont->Ascent()}, run,
                 runColor);
      run.clear();
    };
    const auto addToRun = [&](const TLayoutChar& ch, COLORREF color) {
      if (run.empty() || ch.Font != runFont || color != runColor) {
        flush();
        runFont = ch.Font;
        runColor = color;
        runX = ch.X;
      }
      run.push_back(ch.Char);
    };
    // A character with a picture waits for the next one: a combining mark after it takes it into
    // the engine's stretch, so that the two are drawn together.
    const TGlyphMask* pendingGlyph = nullptr;
    TLayoutChar pending{};
    COLORREF pendingColor = 0;
    const auto drawPending = [&] {
      if (pendingGlyph)
        DrawGlyph(*dc, rects, *pendingGlyph, POINT{origin.x + pending.X, y + line.Ascent - pending.Font->Ascent()},
                  pendingColor);
      pendingGlyph = nullptr;
    };
    layout.WalkLine(ref, [&](const TLayoutChar& ch) {
      if (ch.Char < 0x20 || (ch.Char == u' ' && line.Extra > 0 && !pictures)) {
        drawPending();
        flush();
        return;
      }
      const bool selected = ch.Position >= style.SelStart && ch.Position < style.SelEnd;
      const COLORREF color = selected ? style.HighlightText : ColorOf(ch.Format->Color, style);
      if (const TGlyphMask* glyph = pictures ? ch.Font->Glyph(ch.Char) : nullptr) {
        drawPending();
        flush();
        pendingGlyph = glyph;
        pending = ch;
        pendingColor = color;
        return;
      }
      if (pendingGlyph) {
        addToRun(pending, pendingColor);
        pendingGlyph = nullptr;
      }
      addToRun(ch, color);
    });
    drawPending();
    flush();
  } while (layout.NextLine(ref));
}
