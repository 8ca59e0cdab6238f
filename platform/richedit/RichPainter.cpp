#include "platform/richedit/RichPainter.h"

#include <algorithm>

#include "platform/graphics/PrintPage.h"
#include "platform/graphics/Text.h"

namespace {

using namespace win;

// Draws one stretch of text with the glyphs at their plain advances, as the layout measured
// them, so that carets and hit tests agree with the pixels (on a printer's page, as text).
void DrawText(DeviceContext& dc, const TextFont& font, POINT at, StringView text, COLORREF color,
              const RECT& clip) {
  Bitmap* target = dc.Target();
  if (!target || text.empty()) return;
  std::vector<RECT> rects;
  dc.ForEachClipRect(dc.LogicalToDevice(clip), [&](const RECT& r) { rects.push_back(r); });
  if (rects.empty()) return;
  TextPaint paint;
  paint.FColor = color;
  paint.FPlainAdvances = true;
  DrawTextLine(dc, font, rects, dc.LogicalToTarget(at), text, paint);
}

COLORREF ColorOf(TColor color, const TRichPaintStyle& style) {
  return color == clAutomaticText ? style.Text : ColorToRGB(color);
}

}  // namespace

void PaintRichLines(HDC hdc, TRichLayout& layout, POINT origin, int top, int bottom, const RECT& clip,
                    const TRichPaintStyle& style, int lastPosition) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || top >= bottom) return;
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
      DrawText(*dc, bullet.Font->Font(), at, u"\u2022", ColorOf(bullet.Color, style), clip);
    }

    // Text in stretches of one font, colour and selection state; tabs and breaks end a stretch,
    // and so do blanks that justification widens.
    run.clear();
    const TLayoutFont* runFont = nullptr;
    COLORREF runColor = 0;
    int runX = 0;
    const auto flush = [&] {
      if (!run.empty() && runFont)
        DrawText(*dc, runFont->Font(), POINT{origin.x + runX, y + line.Ascent - runFont->Ascent()}, run,
                 runColor, clip);
      run.clear();
    };
    layout.WalkLine(ref, [&](const TLayoutChar& ch) {
      if (ch.Char < 0x20 || (ch.Char == u' ' && line.Extra > 0)) {
        flush();
        return;
      }
      const bool selected = ch.Position >= style.SelStart && ch.Position < style.SelEnd;
      const COLORREF color = selected ? style.HighlightText : ColorOf(ch.Format->Color, style);
      if (run.empty() || ch.Font != runFont || color != runColor) {
        flush();
        runFont = ch.Font;
        runColor = color;
        runX = ch.X;
      }
      run.push_back(ch.Char);
    });
    flush();
  } while (layout.NextLine(ref));
}
