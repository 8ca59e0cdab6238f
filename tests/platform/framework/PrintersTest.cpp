// Printing through TPrinter and TRichEdit.Print: the recording printer's jobs and pages, the
// PDF file printer, and the printing system's refusals reaching the caller.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/base/Files.h"
#include "platform/framework/Printers.h"
#include "platform/framework/RichEdit.h"
#include "platform/windows/Printing.h"
#include "tests/platform/framework/FrameworkTestSupport.h"

namespace {

using namespace fwtest;
using namespace win;

// The text pdftotext finds in a PDF file, or nothing when the tool is missing.
std::optional<std::string> PdfText(const String& path) {
  // The path is quoted for the shell and stderr is discarded. Text is returned only when pdftotext
  // exits with status 0, so a missing tool gives nullopt.
  const std::string command = "pdftotext -layout '" + StringToUtf8(path) + "' - 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  return ::pclose(pipe) == 0 ? std::optional(out) : std::nullopt;
}

class PrintersTest : public FrameworkTest {
 protected:
  // Resets the printer's list, choice, copies and file name before each test. Index -1 picks the
  // default printer, which the first test sees as index 0.
  void SetUp() override {
    FrameworkTest::SetUp();
    printer = Printer();
    printer->Refresh();
    printer->SetPrinterIndex(-1);
    printer->SetCopies(1);
    printer->SetFileName(u"");
  }
  // A rich edit filling a 400 x 300 form, used as the source of printed text.
  TRichEdit* MakeEditor() {
    TForm* form = NewComponent<TForm>(Application);
    form->SetBoundsRect(Bounds(50, 50, 400, 300));
    auto* edit = NewComponent<TRichEdit>(form);
    edit->SetParent(form);
    edit->SetAlign(alClient);
    return edit;
  }
  // Needs at least one recorded job.
  const HeadlessBackend::RecordedJob& LastJob() { return *backend->PrintJobs().back(); }
  TPrinter* printer = nullptr;
};

TEST_F(PrintersTest, TheRecordingPrinterIsTheDefaultAndTheFilePrinterIsListed) {
  EXPECT_EQ(printer->Printers(), (std::vector<String>{u"Recording printer", u"Print to file (PDF)"}));
  EXPECT_EQ(printer->PrinterIndex(), 0);
  HDC dc = printer->Handle();
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 150);
  // A4 is 210 x 297 mm, about 8.27 x 11.69 inches, which at 150 dpi is 1240 x 1754 pixels.
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 1240) << "A4 at 150 dpi";
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 1754);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 38) << "a quarter inch";
  // The printable page is the sheet less the offset on both sides: 1240 - 76 = 1164 wide.
  EXPECT_EQ(printer->PageWidth(), 1240 - 2 * 38);
  EXPECT_EQ(printer->PageHeight(), 1754 - 2 * 38);
  printer->SetPrinterIndex(1);
  EXPECT_EQ(GetDeviceCaps(printer->Handle(), LOGPIXELSX), 300);
  // Index 2 is past the two listed printers: it throws and the choice stays at 1.
  EXPECT_THROW(printer->SetPrinterIndex(2), EPrinter);
  EXPECT_EQ(printer->PrinterIndex(), 1);
}

TEST_F(PrintersTest, ThreePagesThroughTheCanvasKeepTheirTextTitleAndCopies) {
  printer->SetTitle(u"Report");
  printer->SetCopies(3);
  printer->BeginDoc();
  EXPECT_TRUE(printer->Printing());
  TCanvas* canvas = printer->Canvas();
  canvas->Font()->SetName(u"DejaVu Serif");
  canvas->Font()->SetSize(12);
  for (int page = 1; page <= 3; ++page) {
    // NewPage only between pages, so three pages in all.
    if (page > 1) printer->NewPage();
    EXPECT_EQ(printer->PageNumber(), page);
    // Text is drawn with a clear brush, so only the filled rectangle counts as drawn pixels on the
    // page.
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextOut(100, 100, u"Page " + IntToStr(page));
    canvas->TextOut(100, 200, u"second line");
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clRed);
    canvas->FillRect(Bounds(100, 300, 200, 50));
  }
  printer->EndDoc();
  EXPECT_FALSE(printer->Printing());
  const auto& job = LastJob();
  EXPECT_TRUE(job.finished);
  EXPECT_EQ(job.info.title, u"Report");
  EXPECT_EQ(job.info.copies, 3);
  ASSERT_EQ(job.pages.size(), 3u);
  for (int page = 0; page < 3; ++page) {
    const PrintedPage& p = *job.pages[size_t(page)];
    EXPECT_EQ(p.Text(), u"Page " + IntToStr(page + 1) + u"\nsecond line");
    // Sizes in points hold at the printer's resolution: 12 pt is 25 pixels at 150 dpi.
    EXPECT_EQ(p.Texts()[0].font->LogFont().lfHeight, -25);
    EXPECT_EQ(p.DrawnBox(), (RECT{100, 300, 300, 350})) << "only the rectangle is pixels";
    const Bitmap sheet = p.Picture();
    // The sheet picture includes the 38-pixel margin, so page point 150, 325 inside the rectangle
    // sits at 188, 363. Red is stored as Bgra{0, 0, 255, 255}.
    EXPECT_EQ(sheet.Pixel32(38 + 150, 38 + 325), (Bgra{0, 0, 255, 255}));
    EXPECT_EQ(sheet.Pixel32(10, 10), (Bgra{255, 255, 255, 255}));
  }
}

TEST_F(PrintersTest, ARichEditPrintsPageAfterPageAndALineTallerThanAPageEndsTheJob) {
  TRichEdit* edit = MakeEditor();
  String text;
  // 120 paragraphs are more than one page holds, so printing must go on to further pages.
  for (int i = 1; i <= 120; ++i) text += u"Paragraph " + IntToStr(i) + u" of the long letter.\r\n";
  edit->SetText(text);
  edit->Print(u"/home/me/letter.rtf");
  const auto& job = LastJob();
  EXPECT_TRUE(job.finished);
  EXPECT_EQ(job.info.title, u"/home/me/letter.rtf");
  ASSERT_GE(job.pages.size(), 2u);
  String printed;
  for (const auto& page : job.pages) printed += page->Text() + u"\n";
  for (int i = 1; i <= 120; ++i)
    EXPECT_NE(printed.find(u"Paragraph " + IntToStr(i) + u" of"), String::npos) << i;
  EXPECT_EQ(job.pages.front()->Text().substr(0, 12), u"Paragraph 1 ");
  // Every line on exactly one page: the pages' lines add up to the paragraphs.
  size_t lines = 0;
  for (const auto& page : job.pages) {
    const String pageText = page->Text();
    // Each page's line count is its newlines plus one; a total of 120 means no line was lost or
    // printed twice.
    lines += size_t(std::count(pageText.begin(), pageText.end(), u'\n')) + 1;
  }
  EXPECT_EQ(lines, 120u);

  // A character too tall for any page: it gets a page of its own and the job ends.
  edit->SetText(u"a\r\nB\r\nc");
  edit->SetSelStart(2);
  edit->SetSelLength(1);
  // The selected character B gets a 1638-point size, taller than any page.
  edit->SelAttributes()->SetSize(1638);
  edit->Print(u"Huge");
  const auto& huge = LastJob();
  EXPECT_TRUE(huge.finished);
  // B gets the middle page to itself, between the pages for a and c.
  EXPECT_EQ(huge.pages.size(), 3u);
  EXPECT_EQ(huge.pages[1]->Text(), u"B");
}

TEST_F(PrintersTest, ThePdfFilePrinterWritesASearchableFile) {
  TRichEdit* edit = MakeEditor();
  edit->SetText(u"Dear reader,\r\nthese words travel as text.");
  const String path = Utf8ToString(::testing::TempDir()) + u"quillet-print.pdf";
  // Any earlier file is removed, so FileExists below proves this print wrote it.
  std::remove(StringToUtf8(path).c_str());
  printer->SetPrinterIndex(1);
  // The file printer with no file name throws and leaves no job running.
  EXPECT_THROW(edit->Print(u"Letter"), EPrinter) << "a file printer needs a file";
  EXPECT_FALSE(printer->Printing());
  printer->SetFileName(path);
  edit->Print(u"Letter");
  ASSERT_TRUE(FileExists(path));
  const Bytes pdf = ReadWholeFile(path);
  ASSERT_GT(pdf.size(), 4u);
  EXPECT_EQ(std::string(pdf.begin(), pdf.begin() + 4), "%PDF");
  const std::optional<std::string> words = PdfText(path);
  // The text check needs pdftotext; without it the test stops after the header check.
  if (!words) GTEST_SKIP() << "pdftotext is not installed";
  EXPECT_NE(words->find("Dear reader,"), std::string::npos) << *words;
  EXPECT_NE(words->find("these words travel as text."), std::string::npos);
  std::remove(StringToUtf8(path).c_str());
}

TEST_F(PrintersTest, ARefusedJobRaisesThePrintingSystemsMessageAndAJobCanBeAborted) {
  // The backend refuses the next job. The refusal surfaces when EndDoc throws EPrinter carrying
  // the backend's message, and the job is recorded as not finished.
  backend->FailNextPrintJob(u"The printer is out of paper");
  printer->BeginDoc();
  printer->Canvas()->TextOut(0, 0, u"lost");
  try {
    printer->EndDoc();
    FAIL() << "no error";
  } catch (const EPrinter& e) {
    EXPECT_NE(e.Message().find(u"The printer is out of paper"), String::npos) << StringToUtf8(e.Message());
  }
  EXPECT_FALSE(printer->Printing());
  EXPECT_FALSE(LastJob().finished);

  printer->BeginDoc();
  // A second BeginDoc while a job is running throws.
  EXPECT_THROW(printer->BeginDoc(), EPrinter);
  printer->Abort();
  EXPECT_TRUE(printer->Aborted());
  EXPECT_TRUE(LastJob().aborted);
  // After Abort the printer is no longer printing, so NewPage throws.
  EXPECT_THROW(printer->NewPage(), EPrinter);
}

}  // namespace
