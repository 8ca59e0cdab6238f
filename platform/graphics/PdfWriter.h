#pragma once
// Printed pages as a PDF document, written with Cairo: each page's text as text in embedded
// fonts (sharp at any size, searchable, copyable), under it whatever else was drawn as one
// image of the part of the page that holds it. Each page has its own paper size.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/PrintPage.h"

namespace win {

class PdfWriter {
 public:
  // The document's bytes go to sink as they are made.
  using Sink = std::function<void(const uint8_t* data, size_t size)>;
  PdfWriter(Sink sink, StringView title);
  ~PdfWriter();
  PdfWriter(const PdfWriter&) = delete;
  PdfWriter& operator=(const PdfWriter&) = delete;

  void AddPage(const PrintedPage& page);
  // Ends the document (a document without pages gets one empty sheet of the locale's paper);
  // raises Exception when Cairo failed to write it.
  void Finish();

 private:
  struct Surface;
  void Open(const PageSetup& setup);
  Sink FSink;
  String FTitle;
  std::unique_ptr<Surface> FSurface;
  bool FFinished = false;
};

// A whole document in memory.
std::vector<uint8_t> RenderPdf(const std::vector<PrintedPage>& pages, StringView title);

}  // namespace win
