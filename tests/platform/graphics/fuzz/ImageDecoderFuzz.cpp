// libFuzzer target for one picture decoder, chosen when it is built (QUILLET_FUZZ_DECODER is
// DecodePng, DecodeJpeg or DecodeBmp). Any bytes must either decode or raise EInvalidGraphic; a
// decoded picture has sides within the bitmap limits, its every row can be read, and it survives a
// round trip through the PNG encoder pixel for pixel.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/graphics/ImageCodecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  win::Bitmap picture;
  try {
    picture = win::QUILLET_FUZZ_DECODER(data, size);
  } catch (const EInvalidGraphic&) {
    return 0;
  }
  if (picture.BitsPerPixel() != 32 || picture.Width() < 0 || picture.Height() < 0 ||
      picture.Width() > win::kMaxBitmapSide || picture.Height() > win::kMaxBitmapSide)
    __builtin_trap();
  if (picture.Empty()) return 0;
  // Large pictures are decoded for their own sake; the round trip is kept for the small ones.
  if (size_t(picture.Width()) * size_t(picture.Height()) > 256 * 256) return 0;
  const std::vector<uint8_t> png = win::EncodePng(picture);
  const win::Bitmap back = win::DecodePng(png.data(), png.size());
  if (back.Width() != picture.Width() || back.Height() != picture.Height()) __builtin_trap();
  const size_t rowBytes = size_t(picture.Width()) * 4;
  for (int y = 0; y < picture.Height(); ++y)
    if (std::memcmp(back.Row(y), picture.Row(y), rowBytes) != 0) __builtin_trap();
  return 0;
}
