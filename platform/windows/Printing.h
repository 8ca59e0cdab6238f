#pragma once
// Printing: the system's printers, printer device contexts and print jobs. Besides the
// printers of the printing system (the backend's) there is always the PDF file printer, which
// writes the job as a PDF file. Drawing on a printer's DC goes through the same calls as on
// screen; text reaches the page as text (PrintPage.h).

#include <vector>

#include "platform/graphics/PrintPage.h"
#include "platform/windows/Backend.h"

namespace win {

// The printer every system has: the job becomes a PDF file.
inline constexpr const char16_t* kPdfFilePrinter = u"Print to file (PDF)";

// The printing system's printers, the default first, then the PDF file printer.
std::vector<PrinterInfo> EnumPrinters();
// The printing system's default printer, or the PDF file printer when it has none.
String GetDefaultPrinter();
// The paper a DC for the printer starts with: the printing system's default for its printers
// (up to 300 dpi: text is sent as text, so the page's resolution only places it), the locale's
// paper with half-inch margins at 300 dpi for the PDF file printer and where the system says
// nothing. Nothing for an unknown printer.
std::optional<PageSetup> PrinterPaper(StringView printer);

enum : short { DMPAPER_LETTER = 1, DMPAPER_A4 = 9 };
struct DEVMODEW {
  short dmPaperSize = 0;  // 0: the printer's own paper (ResetDCW: the paper stays)
  short dmCopies = 1;
  bool dmCollate = true;
};

// A printer's DC (device: the printer's name, null for the default one; driver and output are
// ignored) with the printer's paper or the one mode asks for; null for an unknown printer.
HDC CreateDCW(const char16_t* driver, const char16_t* device, const char16_t* output, const DEVMODEW* mode);
// The same, for asking only (GetDeviceCaps, measuring): no job can start on it.
HDC CreateICW(const char16_t* driver, const char16_t* device, const char16_t* output, const DEVMODEW* mode);
// New copies, collation or paper for a printer's DC between jobs; the DC, or null.
HDC ResetDCW(HDC dc, const DEVMODEW* mode);
// The printer a DC prints on.
String PrinterOfDC(HDC dc);

struct DOCINFOW {
  int cbSize = sizeof(DOCINFOW);
  const char16_t* lpszDocName = nullptr;  // the job's title
  const char16_t* lpszOutput = nullptr;   // a file: the job goes there as PDF, whatever the printer
  const char16_t* lpszDatatype = nullptr;
  DWORD fwType = 0;
};
constexpr int SP_ERROR = -1;

// A job: StartDocW answers its number (> 0), each page is drawn between StartPage and EndPage,
// EndDoc sends the job (a page still open is ended first) and AbortDoc drops it. Failures
// answer SP_ERROR (0 for StartPage) and GetPrinterErrorText tells why.
int StartDocW(HDC dc, const DOCINFOW* info);
int StartPage(HDC dc);
int EndPage(HDC dc);
int EndDoc(HDC dc);
int AbortDoc(HDC dc);
// The reason the DC's last printing call failed, in the printing system's words where it gave
// some; empty after a call that succeeded.
String GetPrinterErrorText(HDC dc);

}  // namespace win
