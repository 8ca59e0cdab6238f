// EM_FORMATRANGE: laying the document out for another device (a printer page, a picture of the
// control) and drawing one page of it.

#include <algorithm>

#include "platform/richedit/RichEditControl.h"

namespace win {

LRESULT FormatRangeOf(TRichEditControl& control, bool render, const FORMATRANGE* range) {
  // No range: the caller is done with its pages, and the layout made for them goes.
  if (!range) {
    control.FPrintLayout.reset();
    return 0;
  }
  TRichDocument& doc = *control.FDoc;
  const int length = doc.Length();
  const int first = std::clamp<int>(range->chrg.cpMin, 0, length);
  const int last = range->chrg.cpMax < 0 ? length : std::clamp<int>(range->chrg.cpMax, first, length);
  if (first >= last && length > 0) return last;

  HDC target = range->hdcTarget ? range->hdcTarget : range->hdc;
  const int dpi = std::max(1, GetDeviceCaps(target, LOGPIXELSX));
  const auto pixels = [dpi](LONG twips) { return int(int64_t(twips) * dpi / 1440); };
  const RECT area{pixels(range->rc.left), pixels(range->rc.top), pixels(range->rc.right), pixels(range->rc.bottom)};
  const int width = std::max<int>(1, area.Width());
  const int height = std::max<int>(1, area.Height());

  std::unique_ptr<TRichLayout>& layout = control.FPrintLayout;
  if (!layout || layout->Dpi() != dpi) layout = std::make_unique<TRichLayout>(doc, dpi);
  layout->SetWidth(width);

  // Whole lines from the one holding `first`, while they fit; the first line goes on the page
  // even when it is taller than the page, so that every call makes progress.
  TRichLayout::TLineRef ref = layout->LineOf(first);
  const int top = layout->LineY(ref);
  int bottom = top;
  int next = last;
  do {
    const TLayoutLine& line = layout->Line(ref);
    const int lineStart = layout->ParagraphStart(ref.Paragraph) + line.Start;
    if (lineStart >= last) {
      next = last;
      break;
    }
    const int lineTop = layout->LineY(ref);
    if (lineTop + line.Height - top > height && lineTop > top) {
      next = lineStart;
      break;
    }
    bottom = lineTop + line.Height;
    next = std::min(last, lineStart + line.Length);
  } while (layout->NextLine(ref));
  if (next <= first) next = std::min(last, first + 1);

  if (render && range->hdc) {
    TRichPaintStyle style;
    style.Text = control.FTextColor;
    const int saved = SaveDC(range->hdc);
    IntersectClipRect(range->hdc, area.left, area.top, area.right, area.bottom);
    PaintRichLines(range->hdc, *layout, POINT{area.left, area.top}, top, bottom, area, style, next);
    RestoreDC(range->hdc, saved);
  }
  return next;
}

}  // namespace win
