// Fonts, brushes, pens and the canvas over a memory DC.

#include <gtest/gtest.h>

#include "platform/framework/Graphics.h"
#include "platform/graphics/Text.h"

namespace {

using namespace win;

// A 200x60 bitmap is selected into a memory DC and filled white, so any pixel the test draws
// stands out against Bgra{255, 255, 255, 255}.
class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateCompatibleBitmap(nullptr, 200, 60);
    // Selecting the bitmap makes drawing on dc land in the pixels that Pixel reads back.
    SelectObject(dc, bitmap);
    RECT all{0, 0, 200, 60};
    FillRect(dc, &all, HandleCast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  void TearDown() override {
    // The DC goes first because the bitmap stays selected into it until then.
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  // Reads the bitmap's own pixels through LookupBitmap, not through the DC.
  Bgra Pixel(int x, int y) { return LookupBitmap(bitmap)->Pixel32(x, y); }
  // Whether text drawn in blue left at least one clearly blue pixel in r (edges are blended).
  bool AnyBluePixel(RECT r) {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (Pixel(x, y).b > 200 && Pixel(x, y).r < 100) return true;
    return false;
  }
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
};

// Each size and height pair converts both ways, as size * 96 / 72 rounded and negated. For
// example, 10 pt gives 13.33 px, so -13, and 8 pt gives 10.67 px, so -11.
TEST(FontTest, SizeAndHeightConvertAt96Dpi) {
  struct Case {
    int size, height;
  };
  for (Case c : {Case{8, -11}, Case{9, -12}, Case{10, -13}, Case{12, -16}, Case{72, -96}}) {
    TFont f;
    f.SetSize(c.size);
    EXPECT_EQ(f.Height(), c.height) << c.size;
    TFont g;
    g.SetHeight(c.height);
    EXPECT_EQ(g.Size(), c.size) << c.height;
  }
}

TEST(FontTest, ChangesAreAnnouncedAndAssignCopiesEverything) {
  TFont a;
  int changes = 0;
  a.OnChange = [&](TObject*) { ++changes; };
  a.SetName(u"Tahoma");
  a.SetStyle({fsBold, fsUnderline});
  a.SetColor(clRed);
  a.SetName(u"Tahoma");  // no change, no notice
  // The name, the style and the colour each give exactly one notice.
  EXPECT_EQ(changes, 3);
  // Handle builds a font from the current settings, and GetObjectW reads that font back as a
  // LOGFONTW.
  HFONT before = a.Handle();
  LOGFONTW lf{};
  ASSERT_EQ(GetObjectW(before, sizeof lf, &lf), int(sizeof lf));
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_TRUE(lf.lfUnderline);
  EXPECT_EQ(FaceName(lf), u"Tahoma");
  TFont b;
  b.Assign(&a);
  EXPECT_TRUE(b.IsEqual(a));
  EXPECT_EQ(b.Color(), clRed);
  TBrush brush;
  // Assigning from another kind of object throws EConvertError rather than copying part of it.
  EXPECT_THROW(b.Assign(&brush), EConvertError);
}

TEST_F(CanvasTest, TextOutAdvancesPenPosPastTheText) {
  TCanvas canvas;
  canvas.SetHandle(dc);
  canvas.Font()->SetColor(clBlue);
  canvas.Brush()->SetStyle(bsClear);
  const int w = canvas.TextWidth(u"Hello");
  ASSERT_GT(w, 0);
  canvas.TextOut(5, 10, u"Hello");
  // After TextOut the pen is at the start x plus the text width, on the same y, so the next
  // TextOut at PenPos carries the line on.
  EXPECT_EQ(canvas.PenPos(), (POINT{5 + w, 10}));
  const POINT after = canvas.PenPos();
  canvas.TextOut(after.x, after.y, u", world");
  EXPECT_EQ(canvas.PenPos().x, 5 + w + canvas.TextWidth(u", world"));
  EXPECT_TRUE(AnyBluePixel(Rect(5, 10, 5 + w, 10 + canvas.TextHeight(u"H"))));
  // Point (2,2) lies outside the text, which starts at (5,10), so it only changes if a background
  // block is painted.
  EXPECT_EQ(Pixel(2, 2), (Bgra{255, 255, 255, 255}));  // clear brush: no background block
  canvas.SetHandle(nullptr);
}

TEST_F(CanvasTest, LettingGoOfTheDCRestoresItsObjects) {
  // These are the DC's objects before the canvas selects its own.
  HGDIOBJ font = GetCurrentObject(dc, OBJ_FONT);
  HGDIOBJ brush = GetCurrentObject(dc, OBJ_BRUSH);
  HGDIOBJ pen = GetCurrentObject(dc, OBJ_PEN);
  {
    TCanvas canvas;
    canvas.SetHandle(dc);
    canvas.Brush()->SetColor(clLime);
    canvas.Pen()->SetColor(clRed);
    canvas.Rectangle(10, 10, 30, 30);
    canvas.TextOut(40, 10, u"x");
    EXPECT_NE(GetCurrentObject(dc, OBJ_BRUSH), brush);
    // Bgra runs blue, green, red, alpha. Point (10,10) is on the rectangle's edge, drawn by the
    // red pen, and (20,20) is inside it, filled lime.
    EXPECT_EQ(Pixel(10, 10), (Bgra{0, 0, 255, 255}));
    EXPECT_EQ(Pixel(20, 20), (Bgra{0, 255, 0, 255}));
    // A change after drawing is selected for the next call.
    canvas.Brush()->SetColor(clBlue);
    canvas.FillRect(Rect(50, 40, 60, 50));
    // Bgra{255, 0, 0} is blue, so the colour set after the earlier drawing was used.
    EXPECT_EQ(Pixel(55, 45), (Bgra{255, 0, 0, 255}));
    canvas.SetHandle(nullptr);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
  }
  // A canvas without a DC of its own refuses to draw instead of drawing nowhere.
  TCanvas none;
  EXPECT_THROW(none.FillRect(Rect(0, 0, 1, 1)), EInvalidOperation);
}

TEST_F(CanvasTest, LinesPolylinesAndTextRect) {
  TCanvas canvas;
  canvas.SetHandle(dc);
  canvas.Pen()->SetColor(clBlack);
  canvas.MoveTo(0, 50);
  canvas.LineTo(20, 50);
  EXPECT_EQ(canvas.PenPos(), (POINT{20, 50}));
  EXPECT_EQ(Pixel(10, 50), (Bgra{0, 0, 0, 255}));
  EXPECT_EQ(Pixel(20, 50), (Bgra{255, 255, 255, 255}));  // the last point is not drawn
  const POINT line[] = {{30, 55}, {40, 55}, {40, 58}};
  // The pen ends at the last point of the polyline.
  canvas.Polyline(line);
  EXPECT_EQ(canvas.PenPos(), (POINT{40, 58}));
  EXPECT_EQ(Pixel(35, 55), (Bgra{0, 0, 0, 255}));

  // With tfCalcRect, TextRect only measures and writes the text's extent into calc. The 1000 x 0
  // box therefore grows to fit one line.
  RECT calc{0, 0, 1000, 0};
  canvas.TextRect(calc, u"Wide text", TTextFormat{tfCalcRect, tfSingleLine});
  EXPECT_EQ(calc.Width(), canvas.TextWidth(u"Wide text"));
  canvas.Brush()->SetColor(clYellow);
  // The text starts at (100,0) and is clipped to the 20x20 rectangle. Inside, the yellow brush
  // fills the background (Bgra{0, 255, 255}), and at x=121 the pixel stays white.
  canvas.TextRect(Rect(100, 0, 120, 20), 100, 0, u"Clipped long text");
  EXPECT_EQ(Pixel(119, 19), (Bgra{0, 255, 255, 255}));
  EXPECT_EQ(Pixel(121, 5), (Bgra{255, 255, 255, 255}));
  canvas.SetHandle(nullptr);
}

}  // namespace
