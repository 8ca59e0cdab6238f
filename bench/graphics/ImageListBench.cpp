/*
 * Builds one image list from a single 32-bit strip of 19 pictures, selects a blank bitmap into a
 * memory DC, and times drawing all 19 pictures onto it in each iteration. Items processed are
 * counted as pictures drawn, and the objects are released in reverse order once the loop ends.
 */
#include <benchmark/benchmark.h>

#include "platform/graphics/Gdi.h"
#include "platform/graphics/ImageLists.h"

namespace win {
namespace {

// A toolbar's repaint: 19 pictures of 16 x 16 with soft alpha edges drawn over a 32-bit bar.
void BM_ImageListDrawToolbar(benchmark::State& state) {
  HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 19, 4);
  Bitmap strip(16 * 19, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16 * 19; ++x) {
      // dx and dy measure from the centre (8, 8) of each 16-pixel cell, so alpha is 255 within
      // radius 6, 128 up to radius 8, and 0 beyond. For example, x = 21, y = 8 gives dx = -3 and
      // d2 = 9, which is opaque.
      int dx = x % 16 - 8, dy = y - 8;
      int d2 = dx * dx + dy * dy;
      strip.Pixel32(x, y) = Bgra{uint8_t(x), uint8_t(y * 16), 200, uint8_t(d2 < 36 ? 255 : d2 < 64 ? 128 : 0)};
    }
  HBITMAP picture = CreateBitmapHandle(std::move(strip));
  ImageList_Add(list, picture, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bar = CreateCompatibleBitmap(nullptr, 19 * 23, 22);
  HGDIOBJ old = SelectObject(dc, bar);
  for (auto _ : state) {
    for (int i = 0; i < 19; ++i) ImageList_Draw(list, i, dc, i * 23 + 3, 3, ILD_NORMAL);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 19);
  // The old bitmap is selected back before the bar is deleted, so the DC no longer holds it.
  SelectObject(dc, old);
  DeleteObject(bar);
  DeleteDC(dc);
  DeleteObject(picture);
  ImageList_Destroy(list);
}
BENCHMARK(BM_ImageListDrawToolbar);

}  // namespace
}  // namespace win
