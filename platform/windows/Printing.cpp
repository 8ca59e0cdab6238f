// Printers, printer device contexts and print jobs.

#include "platform/windows/Printing.h"

#include <map>

#include "platform/base/Errors.h"
#include "platform/base/Files.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/PdfWriter.h"
#include "platform/windows/Windows.h"

namespace win {

namespace {

// Resolution and margin (in hundredths of a millimetre) of the locale-paper page that PrinterPaper
// gives the PDF file printer; kMaxDpi is the highest resolution a printing-system page is allowed
// to keep.
constexpr int kPdfDpi = 300;
constexpr int kPdfMarginHmm = 1270;  // half an inch
constexpr int kMaxDpi = 300;

// Writes the job's pages as a PDF file, replacing the file only once the whole job is there.
class PdfFileJob final : public PrintJob {
 public:
  // The writer's sink appends every chunk to FBytes, so the whole PDF builds up in memory. FBytes
  // is declared before FWriter, so it is built before the writer and destroyed after it.
  PdfFileJob(String path, StringView title)
      : FPath(std::move(path)), FWriter([this](const uint8_t* d, size_t n) { FBytes.insert(FBytes.end(), d, d + n); }, title) {}
  void AddPage(std::unique_ptr<PrintedPage> page) override { FWriter.AddPage(*page); }
  // The writer may still emit bytes while finishing, so the file is written only after that. The
  // file is touched only here, so a failed or aborted job leaves no file behind.
  void Finish() override {
    FWriter.Finish();
    WriteFileAtomic(FPath, FBytes);
  }
  // Nothing has reached the disk yet; the buffered bytes go away with the job.
  void Abort() override {}

 private:
  String FPath;
  Bytes FBytes;
  PdfWriter FWriter;
};

// Per-DC printing state. informationOnly marks CreateICW contexts. copies and collate come from
// the DEVMODE. job is set from a successful StartDocW until EndDoc or AbortDoc. error is what
// GetPrinterErrorText answers.
struct PrinterState {
  String printer;
  bool informationOnly = false;
  short copies = 1;
  bool collate = true;
  std::unique_ptr<PrintJob> job;
  String error;
};

// Function-local static, so the map is built on first use and keyed by the DC handle value.
std::map<HDC, PrinterState>& States() {
  static std::map<HDC, PrinterState> states;
  return states;
}

// Null for a DC not made here. An entry whose DC no longer exists is erased, so a later DC with
// the same handle value starts from fresh state instead of inheriting it.
PrinterState* StateOf(HDC dc) {
  auto it = States().find(dc);
  if (it == States().end()) return nullptr;
  if (!LookupDC(dc)) {
    States().erase(it);
    return nullptr;
  }
  return &it->second;
}

// Turns a failure to get the backend into null, so EnumPrinters and PrinterPaper can still offer
// the PDF file printer.
Backend* PrintingBackend() {
  try {
    return &CurrentBackend();
  } catch (const Exception&) {
    return nullptr;
  }
}

// Only A4 and Letter are recognised; any other code, 0 included, keeps the setup. The margin
// carries over from the current left margin: 150 px at 300 dpi gives MulDiv(150, 2540, 300) = 1270
// hundredths of a millimetre.
PageSetup WithPaper(const PageSetup& setup, short paperSize) {
  if (paperSize != DMPAPER_A4 && paperSize != DMPAPER_LETTER) return setup;
  const int marginHmm = MulDiv(setup.printable.left, 2540, setup.dpi);
  return StandardPage(paperSize == DMPAPER_A4 ? Paper::A4 : Paper::Letter, setup.dpi, marginHmm);
}

// A null or empty device name means the default printer. A printer with no known paper yields null
// and creates no state.
HDC CreatePrinter(const char16_t* device, const DEVMODEW* mode, bool informationOnly) {
  // Forget the states of DCs deleted since.
  for (auto it = States().begin(); it != States().end();) it = LookupDC(it->first) ? std::next(it) : States().erase(it);
  const String printer = device && *device ? String(device) : GetDefaultPrinter();
  std::optional<PageSetup> setup = PrinterPaper(printer);
  if (!setup) return nullptr;
  if (mode) *setup = WithPaper(*setup, mode->dmPaperSize);
  HDC dc = CreatePrinterDC(*setup);
  PrinterState& state = States()[dc];
  state.printer = printer;
  state.informationOnly = informationOnly;
  if (mode) {
    // A copy count of 0 or below becomes 1.
    state.copies = std::max<short>(1, mode->dmCopies);
    state.collate = mode->dmCollate;
  }
  return dc;
}

// Records the reason for GetPrinterErrorText and returns the failure value: SP_ERROR by default, 0
// for StartPage.
int Fail(PrinterState& state, String message, int result = SP_ERROR) {
  state.error = std::move(message);
  return result;
}

}  // namespace

// The PDF file printer is appended last and is the default only when the backend is missing or
// lists no printers.
std::vector<PrinterInfo> EnumPrinters() {
  std::vector<PrinterInfo> printers;
  if (Backend* b = PrintingBackend()) printers = b->Printers();
  PrinterInfo file;
  file.name = kPdfFilePrinter;
  file.description = u"Writes the document as a PDF file";
  file.status = u"Ready";
  file.isDefault = printers.empty();
  printers.push_back(file);
  return printers;
}

String GetDefaultPrinter() {
  for (const PrinterInfo& p : EnumPrinters())
    if (p.isDefault) return p.name;
  return kPdfFilePrinter;
}

// The PDF file printer always gets the fallback page. For other printers, a missing backend or no
// answer from it gives nullopt.
std::optional<PageSetup> PrinterPaper(StringView printer) {
  const PageSetup fallback = StandardPage(LocalePaper(), kPdfDpi, kPdfMarginHmm);
  if (printer == kPdfFilePrinter) return fallback;
  Backend* b = PrintingBackend();
  if (!b) return std::nullopt;
  std::optional<PageSetup> setup = b->PrinterPaper(printer);
  if (!setup) return std::nullopt;
  // Scales pixel sizes down to kMaxDpi: at 600 dpi, a paper width of 5100 px becomes MulDiv(5100,
  // 300, 600) = 2550.
  if (setup->dpi > kMaxDpi) {
    const int dpi = setup->dpi;
    const auto scale = [dpi](LONG v) { return LONG(MulDiv(v, kMaxDpi, dpi)); };
    setup->dpi = kMaxDpi;
    setup->paper = SIZE{scale(setup->paper.cx), scale(setup->paper.cy)};
    setup->printable = RECT{scale(setup->printable.left), scale(setup->printable.top), scale(setup->printable.right),
                            scale(setup->printable.bottom)};
  }
  return setup;
}

HDC CreateDCW(const char16_t*, const char16_t* device, const char16_t*, const DEVMODEW* mode) {
  return CreatePrinter(device, mode, false);
}

HDC CreateICW(const char16_t*, const char16_t* device, const char16_t*, const DEVMODEW* mode) {
  return CreatePrinter(device, mode, true);
}

// Refused while a job is running. Paper 0 keeps the current paper. Any other code re-reads the
// printer's default page first, so a code other than A4 or Letter resets the DC to that default.
HDC ResetDCW(HDC dc, const DEVMODEW* mode) {
  PrinterState* state = StateOf(dc);
  if (!state || state->job || !mode) return nullptr;
  state->copies = std::max<short>(1, mode->dmCopies);
  state->collate = mode->dmCollate;
  if (mode->dmPaperSize)
    if (std::optional<PageSetup> setup = PrinterPaper(state->printer))
      SetPrinterPageSetup(dc, WithPaper(*setup, mode->dmPaperSize));
  return dc;
}

String PrinterOfDC(HDC dc) {
  PrinterState* state = StateOf(dc);
  return state ? state->printer : String();
}

// lastJob is shared by all DCs, so job numbers start at 1 and keep rising across printers. A named
// output file always makes a PDF file job, whatever the printer. Exceptions from creating the job
// become the error text.
int StartDocW(HDC dc, const DOCINFOW* info) {
  static int lastJob = 0;
  PrinterState* state = StateOf(dc);
  if (!state || !info) return SP_ERROR;
  if (state->informationOnly) return Fail(*state, u"An information context cannot print");
  if (state->job) return Fail(*state, u"A job is already being printed on this printer");
  const String title = info->lpszDocName ? String(info->lpszDocName) : String();
  const String output = info->lpszOutput ? String(info->lpszOutput) : String();
  try {
    if (!output.empty()) {
      state->job = std::make_unique<PdfFileJob>(output, title);
    } else if (state->printer == kPdfFilePrinter) {
      return Fail(*state, u"No file was named to print to");
    } else {
      Backend* b = PrintingBackend();
      if (!b) return Fail(*state, u"There is no printing system");
      state->job = b->StartPrintJob(PrintJobInfo{state->printer, title, state->copies, state->collate});
    }
  } catch (const Exception& e) {
    return Fail(*state, e.Message());
  }
  state->error.clear();
  return ++lastJob;
}

// Without a job this fails without recording any reason. BeginPrinterPage refuses when a page is
// already open.
int StartPage(HDC dc) {
  PrinterState* state = StateOf(dc);
  if (!state || !state->job) return 0;
  if (!BeginPrinterPage(dc)) return Fail(*state, u"A page is already open", 0);
  return 1;
}

// TakePrinterPage moves the drawn page out of the DC; null means no page was open. A successful
// call leaves any earlier error text in place.
int EndPage(HDC dc) {
  PrinterState* state = StateOf(dc);
  if (!state || !state->job) return SP_ERROR;
  std::unique_ptr<PrintedPage> page = TakePrinterPage(dc);
  if (!page) return Fail(*state, u"No page was started");
  try {
    state->job->AddPage(std::move(page));
  } catch (const Exception& e) {
    return Fail(*state, e.Message());
  }
  return 1;
}

// An open page is ended first. If that fails, the job is aborted and EndPage's reason stays as the
// error text. The job is moved out before Finish, so the DC has no job afterwards even if Finish
// throws, and it can start a new job.
int EndDoc(HDC dc) {
  PrinterState* state = StateOf(dc);
  if (!state || !state->job) return SP_ERROR;
  if (PrinterPageOpen(dc) && EndPage(dc) <= 0) {
    AbortDoc(dc);
    return SP_ERROR;
  }
  std::unique_ptr<PrintJob> job = std::move(state->job);
  try {
    job->Finish();
  } catch (const Exception& e) {
    return Fail(*state, e.Message());
  }
  state->error.clear();
  return 1;
}

// Discards any open page. The job is detached from the state before Abort runs. The error text is
// left unchanged.
int AbortDoc(HDC dc) {
  PrinterState* state = StateOf(dc);
  if (!state || !state->job) return SP_ERROR;
  TakePrinterPage(dc);
  std::unique_ptr<PrintJob> job = std::move(state->job);
  job->Abort();
  return 1;
}

String GetPrinterErrorText(HDC dc) {
  PrinterState* state = StateOf(dc);
  return state ? state->error : String();
}

}  // namespace win
