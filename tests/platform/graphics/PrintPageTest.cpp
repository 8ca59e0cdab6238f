// Printer device contexts and their pages: the paper they report, text kept as text while
// everything else becomes pixels, the page's text in reading order, and PDF made from pages.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/graphics/Drawing.h"
#include "platform/graphics/PdfWriter.h"
#include "platform/graphics/Text.h"

namespace win {
namespace {

class PrintPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dc = CreatePrinterDC(StandardPage(Paper::Letter, 200, 1270));
    LOGFONTW lf = MakeLogFont(u"DejaVu Sans", -40);
    font = CreateFontIndirectW(&lf);
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
  }
  void TearDown() override {
    DeleteDC(dc);
    DeleteObject(font);
  }
  void Text(int x, int y, const String& s) { TextOutW(dc, x, y, s.c_str(), int(s.size())); }
  HDC dc = nullptr;
  HFONT font = nullptr;
};

TEST_F(PrintPageTest, ThePaperIsWhatTheDcReportsAlsoBetweenPages) {
  const PageSetup& s = *PrinterPageSetup(dc);
  EXPECT_EQ(s.paperName, u"Letter");
  const struct {
    int index;
    int value;
  } caps[] = {{TECHNOLOGY, DT_RASPRINTER}, {LOGPIXELSX, 200}, {LOGPIXELSY, 200}, {PHYSICALWIDTH, 1700},
              {PHYSICALHEIGHT, 2200},     {PHYSICALOFFSETX, 100},  {PHYSICALOFFSETY, 100},
              {HORZRES, 1500},            {VERTRES, 2000},         {HORZSIZE, 191}};
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& c : caps) EXPECT_EQ(GetDeviceCaps(dc, c.index), c.value) << "index " << c.index << " pass " << pass;
    if (pass == 0) {
      ASSERT_TRUE(BeginPrinterPage(dc));
    }
  }
  EXPECT_FALSE(BeginPrinterPage(dc)) << "one page at a time";
  EXPECT_NE(TakePrinterPage(dc), nullptr);
  EXPECT_EQ(TakePrinterPage(dc), nullptr);
  // Paper with margins that leave nothing keeps the whole sheet printable.
  const PageSetup none = MakePageSetup(u"Odd", 1000, 1000, 600, 0, 600, 0, 254);
  EXPECT_EQ(none.printable, (RECT{0, 0, 100, 100}));
}

TEST_F(PrintPageTest, TextStaysTextAndTheRestBecomesPixels) {
  // Nothing drawn outside a page reaches any page.
  Text(0, 0, u"lost");
  ASSERT_TRUE(BeginPrinterPage(dc));
  Text(300, 500, u"second line");
  Text(10, 400, u"first");
  Text(300, 400, u"line");
  const RECT bar{7, 901, 60, 903};
  FillRect(dc, &bar, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SetPixel(dc, 1499, 1999, 0x0000FF);  // the last pixel of an odd-sized row ...
  std::unique_ptr<PrintedPage> page = TakePrinterPage(dc);
  Text(0, 0, u"lost too");
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->Texts().size(), 3u);
  EXPECT_EQ(page->Text(), u"first line\nsecond line") << "reading order, a blank for the gap";
  EXPECT_EQ(page->DrawnBox(), (RECT{7, 901, 1500, 2000}));
  int textPixels = 0;
  for (int y = 0; y < page->Raster().Height(); ++y)
    for (int x = 0; x < 800; ++x) textPixels += page->Raster().Pixel32(x, y).a && y < 900;
  EXPECT_EQ(textPixels, 0) << "no glyph was rasterised into the page";
  // The picture of the sheet has them all, on white, in the printable area.
  const Bitmap sheet = page->Picture();
  EXPECT_EQ(sheet.Width(), 1700);
  EXPECT_EQ(sheet.Pixel32(100 + 30, 100 + 902), (Bgra{0, 0, 0, 255}));
  EXPECT_EQ(sheet.Pixel32(50, 50), (Bgra{255, 255, 255, 255}));
  int ink = 0;
  for (int y = 500; y < 560; ++y)
    for (int x = 100 + 10; x < 100 + 120; ++x) ink += sheet.Pixel32(x, y).r < 128;
  EXPECT_GT(ink, 50) << "the text is drawn on the picture";
}

// A page of text alone never makes a picture; the first drawing that is not text makes it.
TEST_F(PrintPageTest, APageOfTextHasNoPicture) {
  ASSERT_TRUE(BeginPrinterPage(dc));
  Text(10, 400, u"only words");
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1500);  // asking about the page draws nothing
  std::unique_ptr<PrintedPage> page = TakePrinterPage(dc);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Text(), u"only words");
  EXPECT_TRUE(std::as_const(*page).Raster().Empty());
  EXPECT_EQ(page->DrawnBox(), RECT{});
  const Bitmap sheet = page->Picture();
  int ink = 0;
  for (int y = 500; y < 540; ++y)
    for (int x = 110; x < 200; ++x) ink += sheet.Pixel32(x, y).r < 128;
  EXPECT_GT(ink, 20) << "the text is on the sheet without a picture";

  ASSERT_TRUE(BeginPrinterPage(dc));
  Text(10, 400, u"words");
  const RECT dot{20, 30, 22, 32};
  FillRect(dc, &dot, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  page = TakePrinterPage(dc);
  EXPECT_EQ(std::as_const(*page).Raster().Width(), 1500);
  EXPECT_EQ(page->DrawnBox(), dot);
  EXPECT_EQ(page->Texts().size(), 1u);
}

TEST_F(PrintPageTest, PdfKeepsEachPagesPaperAndText) {
  std::vector<PrintedPage> pages;
  for (const char16_t* word : {u"alpha", u"beta"}) {
    BeginPrinterPage(dc);
    Text(0, 0, word);
    pages.push_back(std::move(*TakePrinterPage(dc)));
    SetPrinterPageSetup(dc, StandardPage(Paper::A4, 100, 0));
  }
  const std::vector<uint8_t> pdf = RenderPdf(pages, u"Two sizes");
  const std::string text(pdf.begin(), pdf.end());
  ASSERT_EQ(text.substr(0, 5), "%PDF-");
  EXPECT_NE(text.find("/MediaBox [ 0 0 612 792 ]"), std::string::npos) << "Letter";
  EXPECT_NE(text.find("/MediaBox [ 0 0 595.44 841.68 ]"), std::string::npos) << "A4 at 100 dpi";
  EXPECT_NE(text.find("/FontFile"), std::string::npos) << "the font is embedded";
  EXPECT_EQ(text.find("/Subtype /Image"), std::string::npos) << "pages of text carry no picture";
  // A document without pages is still a document, of one empty sheet.
  const std::vector<uint8_t> empty = RenderPdf({}, u"");
  EXPECT_EQ(std::string(empty.begin(), empty.begin() + 5), "%PDF-");
}

}  // namespace
}  // namespace win
