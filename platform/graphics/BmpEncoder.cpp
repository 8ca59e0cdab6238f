// Writing BMP files: the skin picture generator stores its master bitmap this way, and tests
// build their BMP inputs with it.

#include "platform/graphics/ImageCodecs.h"

namespace win {

// Throws EInvalidGraphic for an empty bitmap or a depth other than 24 or 32; otherwise returns a
// whole file of a 14-byte file header, a 40-byte info header and the rows, converting any other
// format to Bgra32 first.
std::vector<uint8_t> EncodeBmp(const Bitmap& bitmap, int bitsPerPixel) {
  if (bitmap.Empty()) throw EInvalidGraphic(u"Cannot write an empty picture as BMP");
  if (bitsPerPixel != 24 && bitsPerPixel != 32) {
    throw EInvalidGraphic(u"BMP pictures are written with 24 or 32 bits per pixel");
  }
  const Bitmap source =
      bitmap.Format() == PixelFormat::Bgra32 ? bitmap : bitmap.ConvertedTo(PixelFormat::Bgra32);
  const int w = source.Width(), h = source.Height();
  const int bytesPerPixel = bitsPerPixel / 8;
  // Each row is padded to a multiple of four bytes: width 5 at 24 bits is 15 bytes, giving a
  // stride of 16.
  const size_t stride = (size_t(w) * bytesPerPixel + 3) & ~size_t(3);
  const size_t dataSize = stride * size_t(h);
  constexpr size_t kHeaderSize = 14 + 40;
  std::vector<uint8_t> out(kHeaderSize + dataSize, 0);
  auto put32 = [&out](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, uint32_t(out.size()));
  put32(10, kHeaderSize);
  put32(14, 40);
  put32(18, uint32_t(w));
  put32(22, uint32_t(h));  // positive height: rows stored bottom-up
  out[26] = 1;
  out[28] = uint8_t(bitsPerPixel);
  put32(34, uint32_t(dataSize));
  for (int y = 0; y < h; ++y) {
    // Picture row y goes to file row h - 1 - y, matching the bottom-up order that the positive
    // height declares.
    uint8_t* row = out.data() + kHeaderSize + size_t(h - 1 - y) * stride;
    const Bgra* src = source.Row32(y);
    for (int x = 0; x < w; ++x) {
      uint8_t* q = row + size_t(x) * bytesPerPixel;
      q[0] = src[x].b;
      q[1] = src[x].g;
      q[2] = src[x].r;
      if (bytesPerPixel == 4) q[3] = src[x].a;
    }
  }
  return out;
}

}  // namespace win
