// PNG through libpng. libpng reports errors by longjmp; a jump must never cross a C++ frame that
// owns an object with a destructor. So every function that arms setjmp is a plain step that
// only calls libpng with pointers to storage owned by the caller, and turns a jump into a
// false return; the C++ caller then raises the exception with the message libpng gave.

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "platform/graphics/ImageCodecs.h"

namespace win {

namespace {

// State shared between the caller and the callbacks, reached through libpng's error and io
// pointers: the input buffer and read position when decoding, the output vector when encoding, and
// the last error text, which outlives the jump so the C++ caller can raise it.
struct PngIo {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
  std::vector<uint8_t>* out = nullptr;
  bool outOfMemory = false;
  char message[200] = {};
};

// Copies libpng's message into io->message, truncated to fit, then jumps back to the setjmp armed
// by the step that is running.
void OnError(png_structp png, png_const_charp message) {
  auto* io = static_cast<PngIo*>(png_get_error_ptr(png));
  std::snprintf(io->message, sizeof io->message, "%s", message ? message : "error");
  png_longjmp(png, 1);
}

// Warnings are ignored; only errors stop the work.
void OnWarning(png_structp, png_const_charp) {}

void OnRead(png_structp png, png_bytep dest, png_size_t length) {
  auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
  // Written as remaining < length so that pos + length cannot overflow; a read past the end
  // becomes a libpng error.
  if (io->size - io->pos < length) png_error(png, "file is truncated");
  std::memcpy(dest, io->data + io->pos, length);
  io->pos += length;
}

void OnWrite(png_structp png, png_bytep src, png_size_t length) {
  auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
  // insert may throw; the flag is set inside the handler and png_error is called only once the
  // handler is left, so the longjmp never leaves a catch block.
  try {
    io->out->insert(io->out->end(), src, src + length);
  } catch (...) {
    io->outOfMemory = true;
  }
  if (io->outOfMemory) png_error(png, "out of memory");
}

// Output goes to memory, so there is nothing to flush.
void OnFlush(png_structp) {}

// Owns libpng's structures; destroying them never jumps.
struct ReadState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~ReadState() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

struct WriteState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~WriteState() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

struct Header {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int passes = 1;
};

// Reads the header and sets up the expansion to 8-bit BGRA.
bool ReadHeaderStep(ReadState& s, Header& h) {
  // setjmp returns nonzero when OnError jumps back here; the step then returns false with
  // io.message already filled.
  if (setjmp(png_jmpbuf(s.png))) return false;
  // Limits are set before the header is read, so libpng itself rejects a side above kMaxBitmapSide
  // or a single chunk needing more than 8 MiB.
  png_set_user_limits(s.png, kMaxBitmapSide, kMaxBitmapSide);
  png_set_chunk_malloc_max(s.png, 8u << 20);
  png_read_info(s.png, s.info);
  int bitDepth = 0, colorType = 0;
  png_get_IHDR(s.png, s.info, &h.width, &h.height, &bitDepth, &colorType, nullptr, nullptr,
               nullptr);
  // The product is taken in 64 bits so two large sides cannot overflow before the comparison.
  if (int64_t(h.width) * h.height > kMaxPicturePixels) png_error(s.png, "picture too large");
  // The transformations below bring every colour type and depth to 8-bit B, G, R, A: palettes and
  // low-depth gray expanded, tRNS turned into alpha, 16 bits stripped, gray copied to RGB, opaque
  // alpha added where none exists, red and blue swapped.
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(s.png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(s.png);
  if (png_get_valid(s.png, s.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(s.png);
  if (bitDepth == 16) png_set_strip_16(s.png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
    png_set_gray_to_rgb(s.png);
  png_set_filler(s.png, 0xFF, PNG_FILLER_AFTER);  // only acts when there is no alpha
  png_set_bgr(s.png);
  // Makes png_read_image read every pass of an interlaced file itself.
  h.passes = png_set_interlace_handling(s.png);
  png_read_update_info(s.png, s.info);
  // After the update a row must be exactly 4 bytes per pixel (400 bytes for 100 pixels), because
  // rows are read straight into a Bgra32 bitmap.
  if (png_get_rowbytes(s.png, s.info) != size_t(h.width) * 4) png_error(s.png, "unexpected row layout");
  return true;
}

// Reads all rows into the caller's row pointers, then the chunks after the image data.
bool ReadRowsStep(ReadState& s, png_bytepp rows) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  png_read_image(s.png, rows);
  png_read_end(s.png, nullptr);
  return true;
}

[[noreturn]] void Fail(const PngIo& io) {
  throw EInvalidGraphic(u"Invalid PNG picture: " + Utf8ToString(io.message));
}

// The colour type follows the bitmap's format: Bgr24 as RGB, Gray8 as gray, anything else as RGBA;
// png_set_bgr tells libpng that the colour rows hold blue first.
bool WriteStep(WriteState& s, const Bitmap& bitmap, png_bytepp rows) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  int colorType = PNG_COLOR_TYPE_RGBA;
  if (bitmap.Format() == PixelFormat::Bgr24) colorType = PNG_COLOR_TYPE_RGB;
  if (bitmap.Format() == PixelFormat::Gray8) colorType = PNG_COLOR_TYPE_GRAY;
  png_set_IHDR(s.png, s.info, bitmap.Width(), bitmap.Height(), 8, colorType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(s.png, s.info);
  if (colorType != PNG_COLOR_TYPE_GRAY) png_set_bgr(s.png);
  png_write_image(s.png, rows);
  png_write_end(s.png, nullptr);
  return true;
}

}  // namespace

Bitmap DecodePng(const uint8_t* data, size_t size) {
  PngIo io;
  io.data = data;
  // A null buffer counts as empty and so fails the signature check instead of being read.
  io.size = data ? size : 0;
  if (io.size < 8 || png_sig_cmp(data, 0, 8) != 0) {
    std::snprintf(io.message, sizeof io.message, "not a PNG file");
    Fail(io);
  }
  // The libpng structures, the bitmap and the row pointers all live in this frame, outside every
  // setjmp, so their destructors run on every exit, thrown or not.
  ReadState s;
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &io, OnError, OnWarning);
  if (!s.png) throw EOutOfResources(u"Out of memory reading a PNG picture");
  s.info = png_create_info_struct(s.png);
  if (!s.info) throw EOutOfResources(u"Out of memory reading a PNG picture");
  png_set_read_fn(s.png, &io, OnRead);

  Header h;
  if (!ReadHeaderStep(s, h)) Fail(io);
  // The bitmap is made before the rows are read and the row pointers point into it, so libpng
  // writes straight into its pixels.
  Bitmap out(int(h.width), int(h.height), PixelFormat::Bgra32);
  std::vector<png_bytep> rows(h.height);
  for (png_uint_32 y = 0; y < h.height; ++y) rows[y] = out.Row(int(y));
  if (!ReadRowsStep(s, rows.data())) Fail(io);
  return out;
}

std::vector<uint8_t> EncodePng(const Bitmap& bitmap) {
  if (bitmap.Empty()) throw EInvalidGraphic(u"Cannot write an empty picture as PNG");
  std::vector<uint8_t> result;
  PngIo io;
  io.out = &result;
  WriteState s;
  s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &io, OnError, OnWarning);
  if (!s.png) throw EOutOfResources(u"Out of memory writing a PNG picture");
  s.info = png_create_info_struct(s.png);
  if (!s.info) throw EOutOfResources(u"Out of memory writing a PNG picture");
  png_set_write_fn(s.png, &io, OnWrite, OnFlush);
  // libpng only reads the rows; its API is not const-correct.
  std::vector<png_bytep> rows(bitmap.Height());
  // Each pointer addresses one row of the bitmap's own storage; nothing is copied before writing.
  for (int y = 0; y < bitmap.Height(); ++y) rows[y] = const_cast<png_bytep>(bitmap.Row(y));
  if (!WriteStep(s, bitmap, rows.data())) {
    // Running out of memory gets its own exception; any other failure carries libpng's message.
    if (io.outOfMemory) throw EOutOfResources(u"Out of memory writing a PNG picture");
    throw EInvalidGraphic(u"Cannot write PNG picture: " + Utf8ToString(io.message));
  }
  return result;
}

}  // namespace win
