#pragma once
// TPrinter: the framework's printer. One object (Printer()) stands for the printer the program
// prints on: which one, the job's title and copies, and, while a job runs, the canvas of the
// current page. A job is BeginDoc, drawing on Canvas (NewPage between pages), EndDoc.

#include <memory>
#include <vector>

#include "platform/framework/Graphics.h"

class EPrinter : public Exception { using Exception::Exception; };

class TPrinter : public TObject {
 public:
  TPrinter();
  ~TPrinter() override;
  String ClassName() const override { return u"TPrinter"; }

  // The printers' names: the printing system's, its default first, then "Print to file
  // (PDF)". Read when first asked and again after Refresh, which also makes the next DC afresh
  // (the printer's paper may have changed).
  const std::vector<String>& Printers();
  void Refresh();
  // The current printer's place in Printers; the default printer until one is chosen.
  // Setting -1 chooses the default printer; EPrinter for an index out of range or while a
  // job is running.
  int PrinterIndex();
  void SetPrinterIndex(int Value);
  String PrinterName();

  // The job's title, as the printing system shows it.
  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value) { FTitle = Value; }
  int Copies() const { return FCopies; }
  void SetCopies(int Value);
  bool Collate() const { return FCollate; }
  void SetCollate(bool Value) { FCollate = Value; }
  // The PDF file a job on the PDF file printer writes.
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& Value) { FFileName = Value; }

  // EPrinter when a job is running already or the printer refuses the job.
  void BeginDoc();
  void NewPage();
  // Sends the job; EPrinter with the printing system's message when it refuses it.
  void EndDoc();
  // Drops the job and its pages.
  void Abort();
  bool Printing() const { return FPrinting; }
  bool Aborted() const { return FAborted; }
  int PageNumber() const { return FPageNumber; }

  // The current page's canvas: its font converts sizes at the printer's resolution.
  TCanvas* Canvas();
  // The printer's device context (made when first asked; between jobs it only answers
  // questions like GetDeviceCaps).
  win::HDC Handle();
  // The printable area in pixels.
  int PageWidth();
  int PageHeight();

 private:
  void FreeDC();
  void Check(bool Ok, const String& What);

  std::vector<String> FPrinters;
  bool FPrintersRead = false;
  String FPrinterName;  // empty: the default printer
  String FTitle;
  int FCopies = 1;
  bool FCollate = true;
  String FFileName;
  win::HDC FDC = nullptr;
  std::unique_ptr<TCanvas> FCanvas;
  bool FPrinting = false;
  bool FAborted = false;
  int FPageNumber = 0;
};

// The framework's printer, made on first use; it lives as long as the program.
TPrinter* Printer();
