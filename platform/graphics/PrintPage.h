#pragma once
// Printed pages: the paper a printer offers and what is drawn on one sheet of it. A printer's
// device context draws into the page's picture of the printable area like any other DC, except
// for text, which the page keeps as text (font, position, clip, colour): wherever the page goes
// (a PDF file, a printer) the text stays text, sharp at any resolution and searchable.

#include <memory>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/base/Strings.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/TextEngine.h"

namespace win {

class DeviceContext;

// A sheet of paper at a resolution, in device pixels. Device (0, 0) is the printable area's
// top-left corner, as on every printer.
struct PageSetup {
  String paperName;  // "A4", "Letter"
  int dpi = 300;
  SIZE paper;        // PHYSICALWIDTH, PHYSICALHEIGHT
  RECT printable;    // within the paper: PHYSICALOFFSETX/Y and HORZRES x VERTRES
  friend bool operator==(const PageSetup&, const PageSetup&) = default;
};

// Paper and margins in hundredths of a millimetre (as printing systems give them), made into
// pixels at dpi. Margins that leave no printable area are dropped.
PageSetup MakePageSetup(StringView paperName, int widthHmm, int heightHmm, int leftHmm, int topHmm,
                        int rightHmm, int bottomHmm, int dpi);
enum class Paper { A4, Letter };
// A4 (210 x 297 mm) or Letter (8.5 x 11 in) with margins of the same width on every side.
PageSetup StandardPage(Paper paper, int dpi, int marginHmm);
// The paper of the user's locale: Letter where the locale's paper is Letter-sized (the
// Americas' usual paper), A4 elsewhere.
Paper LocalePaper();

// A run of text as it was drawn: the font, the top-left corner of its cell in device pixels,
// the clip rectangles in device pixels, the text and how it was painted.
struct PageText {
  std::shared_ptr<const TextFont> font;
  POINT origin;
  std::vector<RECT> clip;
  String text;
  TextPaint paint;
};

class PrintedPage {
 public:
  explicit PrintedPage(const PageSetup& setup);
  const PageSetup& Setup() const { return FSetup; }
  // Everything but text, over the printable area; alpha 0 where nothing was drawn. The picture
  // is made when it is first asked for to draw into: until then (a page of text alone) it is
  // empty, 0 x 0, and costs nothing.
  Bitmap& Raster();
  const Bitmap& Raster() const { return FRaster; }
  const std::vector<PageText>& Texts() const { return FTexts; }
  void AddText(PageText text) { FTexts.push_back(std::move(text)); }
  // The page's text in reading order: runs on one line (top to bottom, then left to right)
  // joined, a line break between lines.
  String Text() const;
  // The smallest rectangle of the raster holding every pixel drawn into (empty: none).
  RECT DrawnBox() const;
  // The whole sheet: white paper, the raster over the printable area, the text drawn on top.
  Bitmap Picture() const;

 private:
  PageSetup FSetup;
  Bitmap FRaster;
  std::vector<PageText> FTexts;
};

// Draws one line of text through a DC at origin (target pixels) within clip (target pixels):
// into the target's pixels, or on a printer's page as text. The symbol font (our own window
// glyphs) is always drawn as pixels.
void DrawTextLine(DeviceContext& dc, const TextFont& font, const std::vector<RECT>& clip, POINT origin,
                  StringView text, const TextPaint& paint);

// --- Printer device contexts ---
// A DC for a printer with this paper: GetDeviceCaps reports the paper and the resolution;
// drawing reaches a page only between BeginPrinterPage and TakePrinterPage.
HDC CreatePrinterDC(const PageSetup& setup);
const PageSetup* PrinterPageSetup(HDC dc);
// Another paper for a printer DC (between pages).
BOOL SetPrinterPageSetup(HDC dc, const PageSetup& setup);
// Starts a fresh page; FALSE when one is already begun or the DC is no printer's.
BOOL BeginPrinterPage(HDC dc);
bool PrinterPageOpen(HDC dc);
// The page drawn since BeginPrinterPage (null when none was begun); drawing stops reaching
// anything until the next page begins.
std::unique_ptr<PrintedPage> TakePrinterPage(HDC dc);

}  // namespace win
