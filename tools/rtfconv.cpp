// rtfconv IN [--to=txt|rtf|pdf] [--paper=a4|letter] [-o OUT]
// Reads IN as the editor does (RTF, else plain text by its byte-order mark) and writes its whole
// text as UTF-8 with CR LF breaks (--to=txt, the default), the engine's own RTF (--to=rtf), to
// OUT or to standard output, or prints it as PDF to OUT (--to=pdf): the rich-text control lays
// it out page by page on the PDF printer (A4 unless --paper=letter), off screen, the same way
// the editor prints.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/base/Errors.h"
#include "platform/base/Files.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Printers.h"
#include "platform/framework/RichEdit.h"
#include "platform/richedit/RichFiles.h"
#include "platform/richedit/RtfWriter.h"
#include "platform/windows/Printing.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: rtfconv IN [--to=txt|rtf] [-o OUT]\n"
                       "       rtfconv IN --to=pdf [--paper=a4|letter] -o OUT.pdf\n");
  return 2;
}

void PrintPdf(const String& in, const String& out, short paper) {
  // No window shows: the document is laid out and printed in memory.
  win::InstallHeadlessBackend();
  InitApplication();
  TForm* form = NewComponent<TForm>(Application);
  auto* edit = NewComponent<TRichEdit>(form);
  edit->SetParent(form);
  edit->Lines()->LoadFromFile(in);
  TPrinter* printer = Printer();
  const std::vector<String>& printers = printer->Printers();
  printer->SetPrinterIndex(int(std::find(printers.begin(), printers.end(), win::kPdfFilePrinter) - printers.begin()));
  printer->SetFileName(out);
  win::DEVMODEW mode;
  mode.dmPaperSize = paper;
  win::ResetDCW(printer->Handle(), &mode);
  edit->Print(in);
  FreeApplication();
}

}  // namespace

int main(int argc, char** argv) {
  std::string in, out, to = "txt", paper = "a4";
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--to=", 5) == 0) {
      to = argv[i] + 5;
      if (to != "txt" && to != "rtf" && to != "pdf") return Usage();
    } else if (std::strncmp(argv[i], "--paper=", 8) == 0) {
      paper = argv[i] + 8;
      if (paper != "a4" && paper != "letter") return Usage();
    } else if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
      out = argv[++i];
    } else if (in.empty() && argv[i][0] != '-') {
      in = argv[i];
    } else {
      return Usage();
    }
  }
  if (in.empty() || (to == "pdf" && out.empty())) return Usage();

  try {
    if (to == "pdf") {
      PrintPdf(NativeToPath(in), NativeToPath(out), paper == "a4" ? win::DMPAPER_A4 : win::DMPAPER_LETTER);
      return 0;
    }
    TRichDocument document;
    LoadRichFile(document, NativeToPath(in));
    std::string data = to == "rtf" ? WriteRtf(document) : StringToUtf8(document.GetText());
    if (out.empty()) {
      if (std::fwrite(data.data(), 1, data.size(), stdout) != data.size()) {
        std::fprintf(stderr, "rtfconv: cannot write to standard output\n");
        return 1;
      }
    } else {
      WriteFileAtomic(NativeToPath(out), data.data(), data.size());
    }
  } catch (const Exception& e) {
    std::fprintf(stderr, "rtfconv: %s\n", e.what());
    return 1;
  }
  return 0;
}
