// Printed pages as PDF through Cairo's PDF surface.

#include "platform/graphics/PdfWriter.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include "platform/base/Errors.h"

namespace win {

// Holds the Cairo PDF surface for the writer's life; its destructor releases the surface, so a
// writer that throws midway or is never finished still frees it.
struct PdfWriter::Surface {
  cairo_surface_t* surface = nullptr;
  ~Surface() {
    if (surface) cairo_surface_destroy(surface);
  }
};

namespace {

// Cairo's write callback, with closure pointing at the writer's FSink. An exception from the sink
// must not cross Cairo's C frames, so it becomes CAIRO_STATUS_WRITE_ERROR, which Cairo keeps and
// Check reports later.
cairo_status_t WriteToSink(void* closure, const unsigned char* data, unsigned int length) {
  auto* sink = static_cast<PdfWriter::Sink*>(closure);
  try {
    (*sink)(data, length);
  } catch (...) {
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

// Device pixels to PDF points at 72 per inch: 2550 pixels at 300 dpi give 2550 * 72 / 300 = 612
// points.
double Points(int pixels, int dpi) { return pixels * 72.0 / dpi; }

void Check(cairo_status_t status) {
  if (status != CAIRO_STATUS_SUCCESS)
    throw Exception(u"The PDF document could not be written: " + Utf8ToString(cairo_status_to_string(status)));
}

// The drawn part of the raster as a Cairo picture (premultiplied, as Cairo keeps them).
cairo_surface_t* RasterPart(const Bitmap& raster, const RECT& box) {
  // The image covers only the box, so raster pixel (box.left, box.top) lands at the image's (0,
  // 0). A surface that failed to be made is returned as is; its error status reaches the context
  // through cairo_set_source_surface and is reported by Check at the end of AddPage.
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, box.Width(), box.Height());
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) return image;
  // Cairo requires a flush before its pixel data is written directly and mark_dirty afterwards.
  cairo_surface_flush(image);
  uint8_t* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  for (int y = 0; y < box.Height(); ++y) {
    const Bgra* src = raster.Row32(box.top + y) + box.left;
    // Rows are addressed by stride, which may exceed width * 4; the size_t product keeps the
    // offset from overflowing int on tall pictures.
    auto* dst = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
    for (int x = 0; x < box.Width(); ++x) {
      const uint32_t a = src[x].a;
      // Premultiplies a straight colour channel by alpha, rounded: c = 255, a = 128 gives (32640 +
      // 127) / 255 = 128.
      const auto pre = [a](uint8_t c) { return (uint32_t(c) * a + 127) / 255; };
      dst[x] = (a << 24) | (pre(src[x].r) << 16) | (pre(src[x].g) << 8) | pre(src[x].b);
    }
  }
  cairo_surface_mark_dirty(image);
  return image;
}

}  // namespace

PdfWriter::PdfWriter(Sink sink, StringView title) : FSink(std::move(sink)), FTitle(title) {}

PdfWriter::~PdfWriter() = default;

void PdfWriter::Open(const PageSetup& setup) {
  FSurface = std::make_unique<Surface>();
  // Cairo keeps the address of FSink, so the writer must stay in place for the document's life,
  // which is why it cannot be copied.
  FSurface->surface = cairo_pdf_surface_create_for_stream(&WriteToSink, &FSink, Points(setup.paper.cx, setup.dpi),
                                                          Points(setup.paper.cy, setup.dpi));
  Check(cairo_surface_status(FSurface->surface));
  if (!FTitle.empty())
    cairo_pdf_surface_set_metadata(FSurface->surface, CAIRO_PDF_METADATA_TITLE, StringToUtf8(FTitle).c_str());
  cairo_pdf_surface_set_metadata(FSurface->surface, CAIRO_PDF_METADATA_CREATOR, "Quillet");
}

void PdfWriter::AddPage(const PrintedPage& page) {
  const PageSetup& setup = page.Setup();
  // The document is opened on the first page, taking that page's setup.
  if (!FSurface) Open(setup);
  // Each page sets its own size before anything is drawn on it, so pages of different papers share
  // one document.
  cairo_pdf_surface_set_size(FSurface->surface, Points(setup.paper.cx, setup.dpi), Points(setup.paper.cy, setup.dpi));
  cairo_t* cr = cairo_create(FSurface->surface);
  // User space: device pixels, (0, 0) at the printable area's corner.
  cairo_scale(cr, 72.0 / setup.dpi, 72.0 / setup.dpi);
  cairo_translate(cr, setup.printable.left, setup.printable.top);
  const RECT box = page.DrawnBox();
  if (!IsRectEmpty(&box)) {
    cairo_surface_t* image = RasterPart(page.Raster(), box);
    // The picture sits at its box's corner in printable-area pixels; everything outside the box
    // was transparent and is not painted.
    cairo_set_source_surface(cr, image, box.left, box.top);
    cairo_paint(cr);
    cairo_surface_destroy(image);
  }
  for (const PageText& t : page.Texts()) {
    cairo_save(cr);
    // The union of the run's clip rectangles becomes the clip; save and restore keep it to this
    // run.
    for (const RECT& r : t.clip) cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
    cairo_clip(cr);
    t.font->DrawAsText(cr, t.origin, t.text, t.paint);
    cairo_restore(cr);
  }
  cairo_show_page(cr);
  // The status is read before the context is destroyed; it carries failures from drawing and from
  // the sink.
  const cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  Check(status);
}

void PdfWriter::Finish() {
  // FFinished is set before the work, so a second call does nothing even when the first one threw.
  if (FFinished) return;
  FFinished = true;
  if (!FSurface) {
    // A document without pages still needs one: a blank sheet of the locale's paper at 72 dpi,
    // where pixels equal points, with no margins.
    Open(StandardPage(LocalePaper(), 72, 0));
    cairo_t* cr = cairo_create(FSurface->surface);
    cairo_show_page(cr);
    cairo_destroy(cr);
  }
  // Finishing writes the rest of the document through the sink; a sink failure shows up here as
  // the surface's status.
  cairo_surface_finish(FSurface->surface);
  Check(cairo_surface_status(FSurface->surface));
}

std::vector<uint8_t> RenderPdf(const std::vector<PrintedPage>& pages, StringView title) {
  std::vector<uint8_t> bytes;
  // The sink appends each chunk to bytes, which hold the whole document once Finish returns.
  PdfWriter writer([&](const uint8_t* data, size_t size) { bytes.insert(bytes.end(), data, data + size); }, title);
  for (const PrintedPage& page : pages) writer.AddPage(page);
  writer.Finish();
  return bytes;
}

}  // namespace win
