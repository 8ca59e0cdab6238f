// The framework's printer.

#include "platform/framework/Printers.h"

#include <algorithm>

#include "platform/windows/Printing.h"

using namespace win;

namespace {

// A canvas over the printer's DC.
class TPrinterCanvas final : public TCanvas {
 public:
  explicit TPrinterCanvas(TPrinter* Printer) : FPrinter(Printer) {}
  String ClassName() const override { return u"TPrinterCanvas"; }

 protected:
  // The printer's DC is made on demand by TPrinter::Handle. The font takes its vertical resolution
  // before the handle is set, so point sizes map to printer dots.
  void CreateHandle() override {
    HDC dc = FPrinter->Handle();
    Font()->SetPixelsPerInch(GetDeviceCaps(dc, LOGPIXELSY));
    SetHandle(dc);
  }

 private:
  TPrinter* FPrinter;
};

}  // namespace

TPrinter::TPrinter() : FCanvas(std::make_unique<TPrinterCanvas>(this)) {}

// A running job is aborted before its DC is deleted.
TPrinter::~TPrinter() {
  if (FPrinting) win::AbortDoc(FDC);
  FreeDC();
}

const std::vector<String>& TPrinter::Printers() {
  // The list is cached until Refresh clears the flag.
  if (!FPrintersRead) {
    FPrinters.clear();
    for (const PrinterInfo& p : EnumPrinters()) FPrinters.push_back(p.name);
    FPrintersRead = true;
  }
  return FPrinters;
}

void TPrinter::Refresh() {
  FPrintersRead = false;
  Printers();
  // The next DC is made afresh, with what the printing system says about the printer now.
  if (!FPrinting) FreeDC();
}

// An empty name means the printing system's default printer, asked for again on each call.
String TPrinter::PrinterName() { return FPrinterName.empty() ? GetDefaultPrinter() : FPrinterName; }

int TPrinter::PrinterIndex() {
  const std::vector<String>& list = Printers();
  const auto it = std::find(list.begin(), list.end(), PrinterName());
  // -1 when the name is not in the list.
  return it == list.end() ? -1 : int(it - list.begin());
}

void TPrinter::SetPrinterIndex(int Value) {
  if (FPrinting) throw EPrinter(u"Printing in progress");
  const std::vector<String>& list = Printers();
  if (Value < -1 || Value >= int(list.size())) throw EPrinter(u"Printer selected is not valid");
  // -1 stores an empty name, that is, the default printer. The same name returns early and keeps
  // the DC; otherwise the DC is freed so the next Handle makes one for the new printer.
  const String name = Value < 0 ? String() : list[size_t(Value)];
  if (name == FPrinterName) return;
  FreeDC();
  FPrinterName = name;
}

// Keeps copies within 1 to 9999: 0 gives 1, 20000 gives 9999.
void TPrinter::SetCopies(int Value) { FCopies = std::clamp(Value, 1, 9999); }

void TPrinter::FreeDC() {
  // The canvas lets go of the handle before the DC is deleted, so it is never left with a deleted
  // one.
  FCanvas->SetHandle(nullptr);
  if (FDC) DeleteDC(FDC);
  FDC = nullptr;
}

HDC TPrinter::Handle() {
  // Copies and collate are set when the DC is made; BeginDoc applies them again with ResetDCW for
  // every job.
  if (!FDC) {
    DEVMODEW mode;
    mode.dmCopies = short(FCopies);
    mode.dmCollate = FCollate;
    FDC = CreateDCW(nullptr, PrinterName().c_str(), nullptr, &mode);
    if (!FDC) throw EPrinter(u"There is no printer \"" + PrinterName() + u"\"");
  }
  return FDC;
}

int TPrinter::PageWidth() { return GetDeviceCaps(Handle(), HORZRES); }
int TPrinter::PageHeight() { return GetDeviceCaps(Handle(), VERTRES); }

TCanvas* TPrinter::Canvas() {
  Handle();
  return FCanvas.get();
}

void TPrinter::Check(bool Ok, const String& What) {
  if (Ok) return;
  // The printing system's reason, when there is one, is added after the given text.
  const String reason = GetPrinterErrorText(FDC);
  throw EPrinter(reason.empty() ? What : What + u": " + reason);
}

void TPrinter::BeginDoc() {
  if (FPrinting) throw EPrinter(u"Printing in progress");
  HDC dc = Handle();
  DEVMODEW mode;
  mode.dmCopies = short(FCopies);
  mode.dmCollate = FCollate;
  ResetDCW(dc, &mode);
  DOCINFOW info;
  info.lpszDocName = FTitle.c_str();
  // The PDF file printer writes to FileName, which must be set.
  if (PrinterName() == kPdfFilePrinter) {
    if (FFileName.empty()) throw EPrinter(u"No file was named to print to");
    info.lpszOutput = FFileName.c_str();
  }
  Check(StartDocW(dc, &info) > 0, u"The printer could not start the job");
  FPrinting = true;
  FAborted = false;
  FPageNumber = 1;
  // When the first page cannot start, the job is aborted and Printing cleared before the error is
  // raised.
  if (win::StartPage(dc) <= 0) {
    win::AbortDoc(dc);
    FPrinting = false;
    Check(false, u"The printer could not start a page");
  }
  // A fresh canvas state for the job: the printer's resolution, the DC's own objects.
  FCanvas->SetHandle(nullptr);
  // Asking for the canvas handle makes it run CreateHandle again on the printer's DC.
  FCanvas->Handle();
}

void TPrinter::NewPage() {
  if (!FPrinting) throw EPrinter(u"Printer is not printing");
  Check(win::EndPage(FDC) > 0, u"The page could not be printed");
  Check(win::StartPage(FDC) > 0, u"The printer could not start a page");
  ++FPageNumber;
  FCanvas->Refresh();
}

void TPrinter::EndDoc() {
  if (!FPrinting) throw EPrinter(u"Printer is not printing");
  // Printing is cleared before the check, so a refused job still leaves the printer idle.
  FPrinting = false;
  FPageNumber = 0;
  Check(win::EndDoc(FDC) > 0, u"The document could not be printed");
}

void TPrinter::Abort() {
  // Does nothing when no job is running.
  if (!FPrinting) return;
  win::AbortDoc(FDC);
  FPrinting = false;
  FAborted = true;
  FPageNumber = 0;
}

TPrinter* Printer() {
  // Never freed: at exit its DC would be deleted after the drawing layer's tables may be gone.
  static TPrinter* printer = new TPrinter();
  return printer;
}
