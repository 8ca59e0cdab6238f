// Image lists: adding with masks, mask colours and alpha, drawing styles with their pixels,
// removal and handles.

#include <gtest/gtest.h>

#include "platform/graphics/ImageLists.h"
#include "tests/platform/graphics/GdiTestUtil.h"

namespace win {
namespace {

// Bgra literals list blue, green, red and alpha, the reverse of the 0xAARRGGBB words given to
// Picture: 0xFFFF0000 reads back as kRed {0, 0, 255, 255}.
constexpr Bgra kRed{0, 0, 255, 255};
constexpr Bgra kGreen{0, 255, 0, 255};
constexpr Bgra kMagenta{255, 0, 255, 255};
constexpr Bgra kGrey{100, 100, 100, 255};

// A 32-bit bitmap from rows of BGRA words (0xAARRGGBB).
HBITMAP Picture(int w, int h, std::vector<uint32_t> words) {
  // The vector must hold w * h words, row after row; it is taken by value, so its buffer lives
  // until CreateBitmap returns.
  return CreateBitmap(w, h, 1, 32, words.data());
}

class ImageListsTest : public ::testing::Test {
 protected:
  // Frees every bitmap registered through Keep, and the list if a test stored one there; the
  // handle test keeps its lists in locals and destroys them itself.
  void TearDown() override {
    for (HBITMAP b : bitmaps) DeleteObject(b);
    if (list) ImageList_Destroy(list);
  }
  // Returns its argument, so a bitmap can be made, registered for TearDown and passed on in one
  // expression.
  HBITMAP Keep(HBITMAP b) {
    bitmaps.push_back(b);
    return b;
  }
  std::vector<HBITMAP> bitmaps;
  HIMAGELIST list = nullptr;
};

TEST_F(ImageListsTest, AlphaPicturesBlendOverTheDestinationOrTheBackground) {
  list = ImageList_Create(2, 1, ILC_COLOR32 | ILC_MASK, 1, 1);
  // Opaque green, half-covered red.
  ASSERT_EQ(ImageList_Add(list, Keep(Picture(2, 1, {0xFF00FF00, 0x80FF0000})), nullptr), 0);
  MemoryDC m(2, 1);
  m.Fill(kGrey);
  ASSERT_TRUE(ImageList_Draw(list, 0, m.dc, 0, 0, ILD_NORMAL));
  EXPECT_EQ(m.At(0, 0), kGreen);
  // Red 255 at 128 over grey 100: r = div255(255 * 128 + 100 * 127) = 178, others 50.
  EXPECT_EQ(m.At(1, 0), (Bgra{50, 50, 178, 255}));

  // Over a background colour the destination no longer shows.
  EXPECT_EQ(ImageList_SetBkColor(list, RGB(0, 0, 255)), CLR_NONE);
  m.Fill(kGrey);
  ImageList_Draw(list, 0, m.dc, 0, 0, ILD_NORMAL);
  // Blue background instead of grey, alpha 128: b = div255(255 * 127) = 127, r = div255(255 * 128)
  // = 128, g stays 0.
  EXPECT_EQ(m.At(1, 0), (Bgra{127, 0, 128, 255}));
  // ... unless drawn transparent.
  m.Fill(kGrey);
  ImageList_Draw(list, 0, m.dc, 0, 0, ILD_TRANSPARENT);
  // ILD_TRANSPARENT ignores the background colour, so the grey destination blends in again and the
  // first result returns.
  EXPECT_EQ(m.At(1, 0), (Bgra{50, 50, 178, 255}));
}

TEST_F(ImageListsTest, MasksAndMaskColoursMakePixelsTransparent) {
  list = ImageList_Create(3, 1, ILC_COLOR24 | ILC_MASK, 2, 2);
  // Alpha in a 24-bit list counts for nothing: the half-covered pixel is opaque.
  HBITMAP image = Keep(Picture(3, 1, {0xFFFF0000, 0x8000FF00, 0xFFFF00FF}));
  // Black mask pixels keep the image and white ones make it transparent, so only the magenta pixel
  // is masked out.
  HBITMAP mask = Keep(Picture(3, 1, {0xFF000000, 0xFF000000, 0xFFFFFFFF}));
  ASSERT_EQ(ImageList_Add(list, image, mask), 0);
  // AddMasked builds the mask from one colour, here magenta, so image 1 draws like image 0; the
  // ILD_IMAGE case below shows the masked pixel turned black in the stored image.
  ASSERT_EQ(ImageList_AddMasked(list, image, RGB(255, 0, 255)), 1);
  ASSERT_EQ(ImageList_AddMasked(list, image, CLR_DEFAULT), 2) << "red, the top-left pixel";
  ASSERT_EQ(ImageList_GetImageCount(list), 3);

  struct Case {
    int index;
    UINT style;
    Bgra expected[3];
  } cases[] = {
      {0, ILD_NORMAL, {kRed, kGreen, kGrey}},
      {1, ILD_NORMAL, {kRed, kGreen, kGrey}},
      {2, ILD_NORMAL, {kGrey, kGreen, kMagenta}},
      {0, ILD_MASK, {{0, 0, 0, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}}},
      {0, ILD_IMAGE, {kRed, kGreen, kMagenta}},
      {1, ILD_IMAGE, {kRed, kGreen, {0, 0, 0, 255}}},  // the mask colour became black
  };
  for (const Case& c : cases) {
    MemoryDC m(3, 1);
    m.Fill(kGrey);
    ASSERT_TRUE(ImageList_Draw(list, c.index, m.dc, 0, 0, c.style));
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(m.At(x, 0), c.expected[x]) << "image " << c.index << " style " << c.style << " x " << x;
  }

  // The mask bitmap tells the same.
  IMAGEINFO info;
  ASSERT_TRUE(ImageList_GetImageInfo(list, 2, &info));
  // Images are stacked one per row in the list's bitmaps, so image 2 occupies row 2, columns 0 to
  // 3.
  EXPECT_EQ(info.rcImage, (RECT{0, 2, 3, 3}));
  ASSERT_NE(info.hbmMask, nullptr);
  // Under CLR_DEFAULT the red top-left pixel became the mask colour: its mask is white, while
  // magenta stays in the image.
  EXPECT_EQ(LookupBitmap(info.hbmMask)->Pixel32(0, 2), (Bgra{255, 255, 255, 255}));
  EXPECT_EQ(LookupBitmap(info.hbmImage)->Pixel32(2, 2), kMagenta);
}

TEST_F(ImageListsTest, BlendStylesTintWithTheForeground) {
  list = ImageList_Create(1, 1, ILC_COLOR32, 1, 1);
  ImageList_Add(list, Keep(Picture(1, 1, {0xFFFFFFFF})), nullptr);
  struct Case {
    UINT style;
    Bgra expected;
  } cases[] = {
      {ILD_NORMAL, {255, 255, 255, 255}},
      {ILD_BLEND25, {191, 191, 255, 255}},  // 25 % red
      {ILD_BLEND50, {128, 128, 255, 255}},
  };
  for (const Case& c : cases) {
    MemoryDC m(1, 1);
    // Zero width and height draw the whole image. The white pixel is mixed with the red
    // foreground: at 25 % blue and green become 255 * 0.75 = 191, and at 50 % they become 127.5,
    // read back as 128.
    ImageList_DrawEx(list, 0, m.dc, 0, 0, 0, 0, CLR_DEFAULT, RGB(255, 0, 0), c.style);
    EXPECT_EQ(m.At(0, 0), c.expected) << c.style;
  }
}

TEST_F(ImageListsTest, StripsAddManyReplaceRemoveAndPartialDraws) {
  list = ImageList_Create(2, 2, ILC_COLOR32, 1, 1);
  // Three images in one strip (7 pixels wide: the odd column is left out).
  std::vector<uint32_t> words;
  for (int y = 0; y < 2; ++y)
    for (uint32_t c : {0xFFFF0000u, 0xFFFF0000u, 0xFF00FF00u, 0xFF00FF00u, 0xFF0000FFu,
                       0xFF0000FFu, 0xFFFFFFFFu})
      words.push_back(c);
  // 7 / 2 gives three whole 2-pixel images; the white seventh column is dropped.
  ASSERT_EQ(ImageList_Add(list, Keep(Picture(7, 2, words)), nullptr), 0);
  EXPECT_EQ(ImageList_GetImageCount(list), 3);
  EXPECT_EQ(ImageList_Add(list, Keep(Picture(1, 2, {0, 0})), nullptr), -1) << "narrower than one";

  auto colourOf = [&](int index) {
    MemoryDC m(2, 2);
    ImageList_Draw(list, index, m.dc, 0, 0, ILD_NORMAL);
    return m.At(1, 1);
  };
  EXPECT_EQ(colourOf(1), kGreen);
  ASSERT_TRUE(ImageList_Remove(list, 0));
  // Removing index 0 shifts the rest down: green is now image 0 and blue image 1.
  EXPECT_EQ(colourOf(0), kGreen);
  EXPECT_EQ(colourOf(1), (Bgra{255, 0, 0, 255}));
  // Only two images remain, so index 2 is out of range.
  EXPECT_FALSE(ImageList_Draw(list, 2, MemoryDC(2, 2).dc, 0, 0, ILD_NORMAL));
  ASSERT_TRUE(ImageList_Replace(list, 0, Keep(Picture(2, 2, {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000})), nullptr));
  EXPECT_EQ(colourOf(0), kRed);
  EXPECT_FALSE(ImageList_Replace(list, 5, bitmaps.front(), nullptr));

  // Only the top-left part is drawn.
  MemoryDC m(3, 3);
  m.Fill(kGrey);
  // A width and height of 1 draw only the image's top-left pixel, placed at (1, 1); the rest stays
  // grey.
  ImageList_DrawEx(list, 0, m.dc, 1, 1, 1, 1, CLR_NONE, CLR_NONE, ILD_NORMAL);
  EXPECT_EQ(m.At(1, 1), kRed);
  EXPECT_EQ(m.At(2, 2), kGrey);

  int cx = 0, cy = 0;
  ASSERT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
  // cx * 10 + cy packs both sides into one comparison: 2 and 2 give 22.
  EXPECT_EQ(cx * 10 + cy, 22);
  ASSERT_TRUE(ImageList_RemoveAll(list));
  EXPECT_EQ(ImageList_GetImageCount(list), 0);
}

TEST_F(ImageListsTest, IconsKeepTheirTransparency) {
  list = ImageList_Create(2, 1, ILC_COLOR24 | ILC_MASK, 1, 1);
  const uint32_t pixels[] = {0xFFFF0000, 0x00000000};
  HBITMAP color = Keep(CreateBitmap(2, 1, 1, 32, pixels));
  HBITMAP mask = Keep(CreateBitmap(2, 1, 1, 1, nullptr));
  ICONINFO info{TRUE, 0, 0, mask, color};
  HICON icon = CreateIconIndirect(&info);
  // The colour bitmap's second pixel has zero alpha in a 24-bit masked list, and the grey expected
  // at (1, 0) shows that this pixel came through as transparent.
  ASSERT_EQ(ImageList_AddIcon(list, icon), 0);
  DestroyIcon(icon);
  MemoryDC m(2, 1);
  m.Fill(kGrey);
  ImageList_Draw(list, 0, m.dc, 0, 0, ILD_NORMAL);
  EXPECT_EQ(m.At(0, 0), kRed);
  EXPECT_EQ(m.At(1, 0), kGrey);
}

TEST_F(ImageListsTest, HandlesAreNeverReusedAndDeadOnesFail) {
  // Both a zero width and a height past kMaxBitmapSide are refused with a null list.
  EXPECT_EQ(ImageList_Create(0, 16, ILC_COLOR32, 1, 1), nullptr);
  EXPECT_EQ(ImageList_Create(16, kMaxBitmapSide + 1, ILC_COLOR32, 1, 1), nullptr);
  HIMAGELIST a = ImageList_Create(16, 16, ILC_COLOR32, 4, 4);
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(ImageList_Destroy(a));
  HIMAGELIST b = ImageList_Create(16, 16, ILC_COLOR32, 4, 4);
  EXPECT_NE(a, b);
  ImageList_Destroy(b);
  // Each call on the destroyed handle fails with its neutral result: false, 0, -1 or CLR_NONE.
  EXPECT_FALSE(ImageList_Destroy(a));
  EXPECT_EQ(ImageList_GetImageCount(a), 0);
  EXPECT_EQ(ImageList_Add(a, nullptr, nullptr), -1);
  EXPECT_FALSE(ImageList_Draw(a, 0, MemoryDC(1, 1).dc, 0, 0, ILD_NORMAL));
  IMAGEINFO info;
  EXPECT_FALSE(ImageList_GetImageInfo(a, 0, &info));
  EXPECT_EQ(ImageList_GetBkColor(a), CLR_NONE);
}

}  // namespace
}  // namespace win
