// Bitmaps, icons and pictures: pixel formats shared with the drawing layer, canvases on every
// format, files, transparent and alpha drawing, and copies between kinds.

#include "platform/framework/Pictures.h"

#include <cstdlib>
#include <cstring>

#include "FrameworkTestSupport.h"
#include "platform/base/Files.h"
#include "platform/graphics/ImageCodecs.h"

namespace fwtest {
namespace {

using namespace win;

// A 32-bit picture from rows of 0xAARRGGBB words.
Bitmap Pixels32(int w, int h, std::vector<uint32_t> words) {
  // Words are read row by row at index y * w + x, and each is split into bytes lowest first, so
  // 0x8000FF00 becomes Bgra{0, 255, 0, 0x80}.
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t v = words[size_t(y * w + x)];
      b.Pixel32(x, y) = Bgra{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    }
  return b;
}

// A fresh directory under /tmp made by mkdtemp. path stays empty when creation fails, and the
// destructor deletes the directory through the shell.
struct TempDir {
  String path;
  TempDir() {
    char tmpl[] = "/tmp/quillet-pictures-XXXXXX";
    if (::mkdtemp(tmpl)) path = Utf8ToString(tmpl);
  }
  ~TempDir() { std::system(("rm -rf '" + StringToUtf8(path) + "'").c_str()); }
  // Writes the bytes to a file of that name inside the directory and returns its full path.
  String Write(StringView name, const std::vector<uint8_t>& bytes) const {
    String file = PathJoin(path, name);
    WriteFileAtomic(file, bytes);
    return file;
  }
};

class PicturesTest : public FrameworkTest {};

TEST_F(PicturesTest, PixelFormatsShareTheDrawingLayersPixels) {
  // Each framework format with the drawing layer's storage for it and its bytes per pixel;
  // pfDevice uses the same 32-bit storage as pf32bit.
  struct Case {
    TPixelFormat format;
    PixelFormat storage;
    int bytesPerPixel;
  } cases[] = {
      {pf8bit, PixelFormat::Gray8, 1},
      {pf24bit, PixelFormat::Bgr24, 3},
      {pf32bit, PixelFormat::Bgra32, 4},
      {pfDevice, PixelFormat::Bgra32, 4},
  };
  for (const Case& c : cases) {
    TBitmap bmp;
    bmp.SetPixelFormat(c.format);
    bmp.SetSize(5, 3);
    EXPECT_EQ(bmp.Pixels().Format(), c.storage);
    EXPECT_EQ(LookupBitmap(bmp.Handle()), &bmp.Pixels()) << "the handle's pixels, not a copy";
    auto* row = static_cast<uint8_t*>(bmp.ScanLine(2));
    EXPECT_EQ(row, bmp.Pixels().Row(2));
    // Consecutive scan lines are exactly Stride bytes apart in the same pixel block.
    EXPECT_EQ(static_cast<uint8_t*>(bmp.ScanLine(1)) + bmp.Pixels().Stride(), row);
    // All five pixels of row 2 become 0xFF bytes, which reads as white in every format, while row
    // 1 still reads black.
    std::memset(row, 0xFF, size_t(5 * c.bytesPerPixel));
    EXPECT_EQ(bmp.Canvas()->Pixels(4, 2), clWhite) << c.format;
    EXPECT_EQ(bmp.Canvas()->Pixels(4, 1), clBlack) << c.format;
    // A 3-row bitmap accepts rows 0 to 2 only; 3 and -1 throw.
    EXPECT_THROW(bmp.ScanLine(3), EInvalidGraphicOperation);
    EXPECT_THROW(bmp.ScanLine(-1), EInvalidGraphicOperation);
  }
  TBitmap bmp;
  // A 16-bit format is refused with EInvalidGraphic.
  EXPECT_THROW(bmp.SetPixelFormat(pf16bit), EInvalidGraphic);
}

TEST_F(PicturesTest, CanvasDrawingOnA24BitBitmapKeepsRowsWrittenMeanwhile) {
  TBitmap bmp;
  bmp.SetPixelFormat(pf24bit);
  bmp.SetSize(4, 2);
  bmp.Canvas()->Brush()->SetColor(clRed);
  bmp.Canvas()->FillRect(RECT{0, 0, 2, 2});
  auto* row0 = static_cast<uint8_t*>(bmp.ScanLine(0));
  // A 24-bit row stores blue, green, red, so pure red has byte 0 at 0 and byte 2 at 255.
  EXPECT_EQ(row0[0], 0);
  EXPECT_EQ(row0[2], 255) << "red, written back into the 24-bit row";
  // A row changed by hand survives the next drawing call.
  auto* row1 = static_cast<uint8_t*>(bmp.ScanLine(1));
  // Bytes 9 to 11 are the fourth pixel of row 1 (3 pixels x 3 bytes = 9), outside the rectangle
  // drawn next.
  row1[9] = 10, row1[10] = 20, row1[11] = 30;
  bmp.Canvas()->Brush()->SetColor(clBlue);
  bmp.Canvas()->FillRect(RECT{0, 0, 1, 1});
  row1 = static_cast<uint8_t*>(bmp.ScanLine(1));
  // The three bytes are packed into one number: 10, 20, 30 gives 102030.
  EXPECT_EQ(row1[9] * 10000 + row1[10] * 100 + row1[11], 10 * 10000 + 20 * 100 + 30);
  EXPECT_EQ(bmp.Canvas()->Pixels(0, 0), clBlue);
  EXPECT_EQ(bmp.Canvas()->Pixels(1, 1), clRed);
  // Resizing keeps what still fits.
  bmp.SetSize(2, 1);
  EXPECT_EQ(bmp.Canvas()->Pixels(1, 0), clRed);
  // Width * 10 + Height checks both sizes at once: 2 and 1 give 21.
  EXPECT_EQ(bmp.Width() * 10 + bmp.Height(), 21);
}

TEST_F(PicturesTest, FilesGiveBitmapsAndBadFilesLeaveThemAlone) {
  TempDir dir;
  const String png = dir.Write(u"a.png", EncodePng(Pixels32(2, 1, {0xFFFF0000, 0x8000FF00})));
  const String bmpFile = dir.Write(u"b.bmp", EncodeBmp(Pixels32(2, 1, {0xFF0000FF, 0xFF0000FF})));
  const String junk = dir.Write(u"c.png", {'n', 'o', 't'});

  TBitmap bmp;
  bmp.LoadFromFile(png);
  EXPECT_EQ(bmp.PixelFormat(), pf32bit);
  // A PNG with an alpha channel loads as a 32-bit bitmap with defined alpha, keeping the second
  // pixel's 0x80.
  EXPECT_EQ(bmp.AlphaFormat(), afDefined);
  EXPECT_EQ(bmp.Pixels().Pixel32(1, 0), (Bgra{0, 255, 0, 0x80}));
  // A file that is not an image and a missing file both throw, and neither changes the pixels
  // already loaded.
  EXPECT_THROW(bmp.LoadFromFile(junk), EInvalidGraphic);
  EXPECT_THROW(bmp.LoadFromFile(PathJoin(dir.path, u"missing.png")), EFOpenError);
  EXPECT_EQ(bmp.Pixels().Pixel32(1, 0), (Bgra{0, 255, 0, 0x80})) << "unchanged by the failures";
  bmp.LoadFromFile(bmpFile);
  // The BMP loads with its alpha ignored; its pixels are blue.
  EXPECT_EQ(bmp.AlphaFormat(), afIgnored);
  EXPECT_EQ(bmp.Canvas()->Pixels(0, 0), clBlue);

  const String saved = PathJoin(dir.path, u"saved.bmp");
  bmp.SaveToFile(saved);
  TPicture picture;
  int changes = 0;
  picture.OnChange = [&](TObject*) { ++changes; };
  picture.LoadFromFile(saved);
  ASSERT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
  EXPECT_EQ(picture.Width() * 10 + picture.Height(), 21);
  // Loading the file fires the picture's OnChange once.
  EXPECT_EQ(changes, 1);
  picture.Bitmap()->SetSize(3, 3);
  EXPECT_EQ(changes, 2) << "the graphic's changes reach the picture";
}

TEST_F(PicturesTest, TransparentAndAlphaDrawing) {
  TBitmap target;
  target.SetSize(2, 1);
  auto fillTarget = [&] {
    target.Canvas()->Brush()->SetColor(TColor(RGB(100, 100, 100)));
    target.Canvas()->FillRect(RECT{0, 0, 2, 1});
  };
  TBitmap source;
  // Left pixel is opaque magenta, which is also the transparent colour below; right pixel is red
  // at alpha 0x80.
  source.SetPixels(Pixels32(2, 1, {0xFFFF00FF, 0x80FF0000}));  // magenta key, half-covered red
  struct Case {
    bool transparent;
    TAlphaFormat alpha;
    // The expected result for each case: with defined alpha, 128/255 red over grey 100 gives red
    // 100 + 155 x 128/255 = 178 and green 100 x 127/255 = 50.
    TColor left, right;
  } cases[] = {
      {false, afIgnored, TColor(RGB(255, 0, 255)), TColor(RGB(255, 0, 0))},
      {false, afDefined, TColor(RGB(255, 0, 255)), TColor(RGB(178, 50, 50))},
      {true, afIgnored, TColor(RGB(100, 100, 100)), TColor(RGB(255, 0, 0))},
  };
  for (const Case& c : cases) {
    // The target is refilled with grey 100 first, so each case starts from the same background.
    fillTarget();
    source.SetAlphaFormat(c.alpha);
    source.SetTransparent(c.transparent);
    source.SetTransparentColor(TColor(RGB(255, 0, 255)));
    target.Canvas()->Draw(0, 0, &source);
    EXPECT_EQ(target.Canvas()->Pixels(0, 0), c.left) << c.transparent << c.alpha;
    EXPECT_EQ(target.Canvas()->Pixels(1, 0), c.right) << c.transparent << c.alpha;
  }
  // With tmAuto the bottom-left pixel gives the transparent colour.
  source.SetTransparentMode(tmAuto);
  // The source has one row, so its bottom-left pixel is (0, 0), the magenta one.
  EXPECT_EQ(source.TransparentColor(), TColor(RGB(255, 0, 255)));
}

TEST_F(PicturesTest, IconsAndBitmapsConvertWithTheirAlpha) {
  TBitmap bmp;
  // The right pixel is white at alpha 0x40, that is 64/255 coverage.
  bmp.SetPixels(Pixels32(2, 1, {0xFF0000FF, 0x40FFFFFF}));
  bmp.SetAlphaFormat(afDefined);
  TIcon icon;
  icon.Assign(&bmp);
  EXPECT_EQ(icon.Width() * 10 + icon.Height(), 21);
  TBitmap back;
  back.Assign(&icon);
  EXPECT_EQ(back.AlphaFormat(), afDefined);
  // The bitmap to icon to bitmap round trip keeps the alpha and the 0x40 pixel.
  EXPECT_EQ(back.Pixels().Pixel32(1, 0), (Bgra{255, 255, 255, 0x40}));

  TBitmap target;
  target.SetSize(2, 1);
  target.Canvas()->Brush()->SetColor(clBlack);
  target.Canvas()->FillRect(RECT{0, 0, 2, 1});
  target.Canvas()->Draw(0, 0, &icon);
  EXPECT_EQ(target.Canvas()->Pixels(0, 0), clBlue);
  // White at 64/255 over black blends to 255 x 64/255 = 64 in every channel.
  EXPECT_EQ(target.Canvas()->Pixels(1, 0), TColor(RGB(64, 64, 64)));

  // Copies are independent; a picture keeps a copy of the kind it was given.
  TBitmap copy;
  copy.Assign(&bmp);
  copy.Canvas()->Brush()->SetColor(clLime);
  copy.Canvas()->FillRect(RECT{0, 0, 2, 1});
  // Filling the copy with lime leaves the original's first pixel blue.
  EXPECT_EQ(bmp.Pixels().Pixel32(0, 0), (Bgra{255, 0, 0, 255}));
  TPicture picture;
  picture.SetGraphic(&icon);
  ASSERT_NE(dynamic_cast<TIcon*>(picture.Graphic()), nullptr);
  // The picture holds its own icon with its own handle, not the one it was given.
  EXPECT_NE(picture.Icon()->Handle(), icon.Handle());
  EXPECT_TRUE(picture.Bitmap()->Empty()) << "asking for a bitmap replaces the icon";
}

}  // namespace
}  // namespace fwtest
