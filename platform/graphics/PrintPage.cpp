// Printed pages and printers' device contexts.

#include "platform/graphics/PrintPage.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/graphics/DeviceContext.h"

namespace win {

namespace {

// Hundredths of a millimetre to pixels, rounded: 21000 at 300 dpi gives 21000 * 300 / 2540 =
// 2480.3, so 2480.
int HmmToPixels(int hmm, int dpi) { return int(std::lround(double(hmm) * dpi / 2540.0)); }

// The baseline of a run, in device pixels.
int Baseline(const PageText& t) { return t.origin.y + t.font->Metrics().tmAscent; }

}  // namespace

PageSetup MakePageSetup(StringView paperName, int widthHmm, int heightHmm, int leftHmm, int topHmm,
                        int rightHmm, int bottomHmm, int dpi) {
  PageSetup s;
  s.paperName = String(paperName);
  // dpi is held to 1..4800 so that later divisions by it never see zero.
  s.dpi = std::clamp(dpi, 1, 4800);
  // Each side of the paper is at least one pixel.
  s.paper = SIZE{std::max(1, HmmToPixels(widthHmm, s.dpi)), std::max(1, HmmToPixels(heightHmm, s.dpi))};
  // Negative margins count as zero. A4 at 300 dpi with margins of 1000: paper 2480 x 3508, each
  // margin 118 pixels, printable {118, 118, 2362, 3390}.
  RECT printable{HmmToPixels(std::max(0, leftHmm), s.dpi), HmmToPixels(std::max(0, topHmm), s.dpi),
                 s.paper.cx - HmmToPixels(std::max(0, rightHmm), s.dpi),
                 s.paper.cy - HmmToPixels(std::max(0, bottomHmm), s.dpi)};
  // Margins that meet or cross leave the whole paper printable.
  if (printable.right - printable.left < 1 || printable.bottom - printable.top < 1)
    printable = RECT{0, 0, s.paper.cx, s.paper.cy};
  s.printable = printable;
  return s;
}

PageSetup StandardPage(Paper paper, int dpi, int marginHmm) {
  return paper == Paper::A4 ? MakePageSetup(u"A4", 21000, 29700, marginHmm, marginHmm, marginHmm, marginHmm, dpi)
                            : MakePageSetup(u"Letter", 21590, 27940, marginHmm, marginHmm, marginHmm, marginHmm, dpi);
}

Paper LocalePaper() {
  // An empty name takes LC_PAPER from the environment; when no locale can be made the answer is
  // A4.
  locale_t locale = newlocale(LC_PAPER_MASK, "", nullptr);
  if (!locale) return Paper::A4;
  // The width in millimetres, handed out as the item's value.
  const auto width = reinterpret_cast<intptr_t>(nl_langinfo_l(_NL_PAPER_WIDTH, locale));
  freelocale(locale);
  // Letter's 8.5 inches are 215.9 mm, given by the locale as 216; every other width counts as A4.
  return width == 216 ? Paper::Letter : Paper::A4;
}

PrintedPage::PrintedPage(const PageSetup& setup) : FSetup(setup) {}

Bitmap& PrintedPage::Raster() {
  // Made at the printable area's size on first request, transparent; a page of text alone keeps a
  // 0 x 0 raster.
  if (FRaster.Empty()) FRaster = Bitmap(FSetup.printable.Width(), FSetup.printable.Height());
  return FRaster;
}

String PrintedPage::Text() const {
  std::vector<const PageText*> runs;
  for (const PageText& t : FTexts) runs.push_back(&t);
  // The stable sort keeps drawing order among runs with equal baselines.
  std::stable_sort(runs.begin(), runs.end(), [](const PageText* a, const PageText* b) { return Baseline(*a) < Baseline(*b); });
  // Runs whose baselines lie within a third of a line of the line's first run share the line.
  String text;
  for (size_t i = 0; i < runs.size();) {
    const int base = Baseline(*runs[i]);
    // A font of height 30 gives a tolerance of 10 pixels; never less than 2.
    const int tolerance = std::max<int>(2, runs[i]->font->Metrics().tmHeight / 3);
    size_t end = i;
    while (end < runs.size() && Baseline(*runs[end]) - base <= tolerance) ++end;
    std::stable_sort(runs.begin() + long(i), runs.begin() + long(end),
                     [](const PageText* a, const PageText* b) { return a->origin.x < b->origin.x; });
    if (!text.empty()) text += u"\n";
    int right = INT32_MIN;
    for (size_t k = i; k < end; ++k) {
      const PageText& run = *runs[k];
      // A gap wider than a fifth of the font's height stands for the blanks that were not drawn.
      if (right != INT32_MIN && run.origin.x - right > run.font->Metrics().tmHeight / 5) text += u" ";
      text += run.text;
      // The run's right edge feeds the gap test: a run at x = 100 measuring 50 ends at 150; a next
      // run at 160 in a font of height 30 leaves a gap of 10 > 6, so one space is inserted.
      right = run.origin.x + run.font->Measure(run.text).cx;
    }
    i = end;
  }
  return text;
}

RECT PrintedPage::DrawnBox() const {
  // Starts inverted so the first drawn pixel sets every side; with nothing drawn left stays above
  // right and an empty RECT is returned.
  RECT box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  const int width = FRaster.Width();
  for (int y = 0; y < FRaster.Height(); ++y) {
    const Bgra* row = FRaster.Row32(y);
    // Two pixels at a time: most rows of a printed page are empty.
    int x = 0;
    for (; x + 1 < width; x += 2) {
      uint64_t pair;
      std::memcpy(&pair, row + x, sizeof pair);
      // The mask keeps the alpha byte of both Bgra pixels in the eight bytes read (on a
      // little-endian machine); breaking leaves x at the pair holding a drawn pixel.
      if (pair & 0xFF000000FF000000ull) break;
    }
    // The row is empty when the scan ran off the end, or when an odd width leaves one last pixel
    // and it is transparent.
    if (x >= width || (x == width - 1 && !row[x].a)) continue;
    // When the pair's first pixel is transparent, the drawn one is the second.
    if (!row[x].a) ++x;
    int last = width - 1;
    while (!row[last].a) --last;
    box.left = std::min<LONG>(box.left, x);
    box.right = std::max<LONG>(box.right, last + 1);
    box.top = std::min<LONG>(box.top, y);
    // Rows are visited top to bottom, so the last row with a drawn pixel sets the bottom.
    box.bottom = y + 1;
  }
  return box.left > box.right ? RECT{} : box;
}

Bitmap PrintedPage::Picture() const {
  Bitmap sheet(FSetup.paper.cx, FSetup.paper.cy);
  for (int y = 0; y < sheet.Height(); ++y) std::fill(sheet.Row32(y), sheet.Row32(y) + sheet.Width(), Bgra{255, 255, 255, 255});
  const int ox = FSetup.printable.left, oy = FSetup.printable.top;
  for (int y = 0; y < FRaster.Height(); ++y) {
    const Bgra* src = FRaster.Row32(y);
    // The raster's (0, 0) sits at the printable area's corner on the sheet.
    Bgra* dst = sheet.Row32(y + oy) + ox;
    for (int x = 0; x < FRaster.Width(); ++x) {
      const unsigned a = src[x].a;
      if (!a) continue;
      // Blends a straight colour over white paper: s = 0, a = 128 gives (0 + 255 * 127 + 127) /
      // 255 = 127.
      const auto over = [a](uint8_t s) { return uint8_t((s * a + 255 * (255 - a) + 127) / 255); };
      dst[x] = Bgra{over(src[x].b), over(src[x].g), over(src[x].r), 255};
    }
  }
  for (const PageText& t : FTexts) {
    std::vector<RECT> clip;
    for (RECT r : t.clip) {
      // Clip rectangles are stored in printable-area pixels; each is shifted to sheet pixels and
      // trimmed to the sheet, and one wholly outside is dropped.
      OffsetRect(&r, ox, oy);
      RECT onSheet;
      const RECT whole{0, 0, sheet.Width(), sheet.Height()};
      if (IntersectRect(&onSheet, &r, &whole)) clip.push_back(onSheet);
    }
    t.font->Draw(sheet, clip, POINT{t.origin.x + ox, t.origin.y + oy}, t.text, t.paint);
  }
  return sheet;
}

void DrawTextLine(DeviceContext& dc, const TextFont& font, const std::vector<RECT>& clip, POINT origin,
                  StringView text, const TextPaint& paint) {
  // Empty text or an empty clip draws nothing on either path.
  if (text.empty() || clip.empty()) return;
  // On a printer's page the run is recorded as text, with a font obtained for the same LOGFONT and
  // held by the page; the symbol font falls through and is drawn as pixels.
  if (PrintedPage* page = dc.Page(); page && !font.IsSymbolFont()) {
    page->AddText(PageText{TextFont::ForLogFont(font.LogFont()), origin, clip, String(text), paint});
    return;
  }
  // A DC without a target bitmap draws nothing here.
  if (Bitmap* target = dc.Target()) font.Draw(*target, clip, origin, text, paint);
}

// --- Printer device contexts ---

namespace {

DeviceContext* PrinterDC(HDC dc) {
  DeviceContext* d = LookupDC(dc);
  // A DC counts as a printer's only when it carries a paper.
  return d && d->Paper() ? d : nullptr;
}

}  // namespace

HDC CreatePrinterDC(const PageSetup& setup) {
  // Made without a target and without clip rectangles, so nothing drawn before BeginPrinterPage
  // reaches anything.
  auto dc = std::make_unique<DeviceContext>(nullptr, POINT{0, 0}, std::vector<RECT>{});
  dc->SetPaper(std::make_shared<const PageSetup>(setup));
  dc->SetResolution(setup.dpi);
  return HandleCast<HDC>(AllocHandle(std::move(dc)));
}

const PageSetup* PrinterPageSetup(HDC dc) {
  DeviceContext* d = PrinterDC(dc);
  return d ? d->Paper() : nullptr;
}

BOOL SetPrinterPageSetup(HDC dc, const PageSetup& setup) {
  DeviceContext* d = PrinterDC(dc);
  // The paper can change only between pages, so an open page keeps the setup it began with.
  if (!d || d->Page()) return FALSE;
  d->SetPaper(std::make_shared<const PageSetup>(setup));
  d->SetResolution(setup.dpi);
  return TRUE;
}

BOOL BeginPrinterPage(HDC dc) {
  DeviceContext* d = PrinterDC(dc);
  if (!d || d->Page()) return FALSE;
  auto page = std::make_shared<PrintedPage>(*d->Paper());
  // The clip covers the printable area in page pixels, whose origin is the printable corner.
  const RECT printable{0, 0, page->Setup().printable.Width(), page->Setup().printable.Height()};
  d->SwapPage(std::move(page));
  // The page's picture becomes the surface on the first drawing that is not text.
  d->SetSurface(nullptr, POINT{0, 0}, {printable});
  return TRUE;
}

bool PrinterPageOpen(HDC dc) {
  DeviceContext* d = PrinterDC(dc);
  return d && d->Page();
}

std::unique_ptr<PrintedPage> TakePrinterPage(HDC dc) {
  DeviceContext* d = PrinterDC(dc);
  if (!d || !d->Page()) return nullptr;
  // The surface and clip are cleared before the page is taken, so later drawing reaches nothing
  // until the next page begins.
  d->SetSurface(nullptr, POINT{0, 0}, {});
  std::shared_ptr<PrintedPage> page = d->SwapPage(nullptr);
  // The page's contents are moved into a page the caller owns alone.
  return std::make_unique<PrintedPage>(std::move(*page));
}

}  // namespace win
