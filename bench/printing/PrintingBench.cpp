// Printing: a long document through the rich-text control onto the PDF printer (what Print
// costs), the export of a prose document as rtfconv --to=pdf does it, one page of text made into
// PDF, and an empty page of a 300 dpi printer (the page picture's cost alone).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/base/Files.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Printers.h"
#include "platform/framework/RichEdit.h"
#include "platform/graphics/PdfWriter.h"
#include "platform/graphics/Text.h"
#include "platform/windows/Printing.h"
#include "bench/support/ProseDocuments.h"

namespace {

using namespace win;

struct TheApplication {
  TheApplication() {
    InstallHeadlessBackend();
    InitApplication();
    Application->Initialize();
  }
  ~TheApplication() {
    FreeApplication();
    InstallBackend(nullptr);
  }
};

// Paragraphs of plain, bold and italic words: about 40 A4 pages at 11 points.
String LongLetter(int paragraphs) {
  static const char16_t* const kWords[] = {u"the", u"quiet", u"river", u"ran", u"past", u"old", u"mill", u"and",
                                           u"she", u"watched", u"lanterns", u"glow", u"under", u"a", u"pale", u"moon"};
  String text;
  uint32_t seed = 7;
  for (int p = 0; p < paragraphs; ++p) {
    for (int w = 0; w < 60; ++w) {
      seed = seed * 1664525 + 1013904223;
      text += kWords[(seed >> 10) % 16];
      text += u' ';
    }
    text += u"\r\n";
  }
  return text;
}

// The page count of a PDF file, from its page objects.
int PdfPageCount(const Bytes& pdf) {
  const std::string text(pdf.begin(), pdf.end());
  int pages = 0;
  for (const char* object : {"/Type /Page\n", "/Type /Page "})
    for (size_t at = text.find(object); at != std::string::npos; at = text.find(object, at + 1)) ++pages;
  return pages;
}

void BM_PrintDocumentToPdf(benchmark::State& state) {
  TheApplication app;
  TForm* form = NewComponent<TForm>(Application);
  auto* edit = NewComponent<TRichEdit>(form);
  edit->SetParent(form);
  edit->SetText(LongLetter(int(state.range(0))));
  TPrinter* printer = Printer();
  printer->Refresh();
  const std::vector<String>& names = printer->Printers();
  printer->SetPrinterIndex(int(std::find(names.begin(), names.end(), kPdfFilePrinter) - names.begin()));
  const String path = u"/tmp/quillet-bench-print.pdf";
  printer->SetFileName(path);
  for (auto _ : state) {
    edit->Print(u"Bench");
    benchmark::ClobberMemory();
  }
  const Bytes pdf = ReadWholeFile(path);
  const int pages = PdfPageCount(pdf);
  state.counters["pages"] = pages;
  state.counters["pages/s"] = benchmark::Counter(double(pages) * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["KB"] = double(pdf.size()) / 1024.0;
  std::remove(StringToUtf8(path).c_str());
  printer->SetPrinterIndex(-1);
}
BENCHMARK(BM_PrintDocumentToPdf)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// rtfconv --to=pdf on one eighth of the benchmarks' 6 MB prose (about 140 A4 pages): the file
// read into the control, laid out over the pages and written as PDF, each iteration the whole
// export. Text alone: no page needs a picture.
void BM_ExportPdf(benchmark::State& state) {
  const String in = u"/tmp/quillet-bench-export.rtf", out = u"/tmp/quillet-bench-export.pdf";
  const std::string& rtf = ProseRtf(6'000'000 / 8);
  WriteFileAtomic(in, rtf.data(), rtf.size());
  TheApplication app;
  TPrinter* printer = Printer();
  const std::vector<String>& names = printer->Printers();
  printer->SetPrinterIndex(int(std::find(names.begin(), names.end(), kPdfFilePrinter) - names.begin()));
  printer->SetFileName(out);
  DEVMODEW mode;
  mode.dmPaperSize = DMPAPER_A4;
  ResetDCW(printer->Handle(), &mode);
  for (auto _ : state) {
    TForm* form = NewComponent<TForm>(Application);
    auto* edit = NewComponent<TRichEdit>(form);
    edit->SetParent(form);
    edit->Lines()->LoadFromFile(in);
    edit->Print(in);
    form->Free();
  }
  const int pages = PdfPageCount(ReadWholeFile(out));
  state.counters["pages"] = pages;
  // Seconds per thousandth of the pages: milliseconds a page.
  state.counters["ms/page"] = benchmark::Counter(double(pages) * double(state.iterations()) / 1000.0,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  std::remove(StringToUtf8(in).c_str());
  std::remove(StringToUtf8(out).c_str());
  printer->SetPrinterIndex(-1);
}
BENCHMARK(BM_ExportPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PdfOfOneTextPage(benchmark::State& state) {
  const PageSetup setup = StandardPage(Paper::A4, 300, 1270);
  HDC dc = CreatePrinterDC(setup);
  LOGFONTW lf = MakeLogFont(u"DejaVu Serif", -MulDiv(11, 300, 72));
  HFONT font = CreateFontIndirectW(&lf);
  SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  BeginPrinterPage(dc);
  const String line = u"The quiet river ran past the old mill and she watched the lanterns glow.";
  for (int y = 0; y < 60; ++y) TextOutW(dc, 0, y * 50, line.c_str(), int(line.size()));
  std::unique_ptr<PrintedPage> page = TakePrinterPage(dc);
  for (auto _ : state) {
    size_t bytes = 0;
    PdfWriter writer([&](const uint8_t*, size_t n) { bytes += n; }, u"Bench");
    writer.AddPage(*page);
    writer.Finish();
    benchmark::DoNotOptimize(bytes);
  }
  DeleteDC(dc);
  DeleteObject(font);
}
BENCHMARK(BM_PdfOfOneTextPage)->Unit(benchmark::kMillisecond);

void BM_EmptyPageAt300Dpi(benchmark::State& state) {
  HDC dc = CreatePrinterDC(StandardPage(Paper::A4, 300, 1270));
  for (auto _ : state) {
    BeginPrinterPage(dc);
    std::unique_ptr<PrintedPage> page = TakePrinterPage(dc);
    benchmark::DoNotOptimize(page->DrawnBox());
  }
  DeleteDC(dc);
}
BENCHMARK(BM_EmptyPageAt300Dpi)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
