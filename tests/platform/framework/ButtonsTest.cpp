// Glyph buttons (TBitBtn, TSpeedButton) and TButton's image-list pictures: layout, groups,
// clicks and what reaches the screen.

#include "platform/framework/Buttons.h"

#include "FrameworkTestSupport.h"

namespace fwtest {
namespace {

using namespace win;

// A 16 x 16 glyph: red, with a magenta bottom-left corner pixel (the transparent colour).
void RedGlyph(TBitmap* glyph, int count = 1) {
  Bitmap pixels(16 * count, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16 * count; ++x) pixels.Pixel32(x, y) = Bgra{0, 0, 255, 255};
  for (int i = 0; i < count; ++i) pixels.Pixel32(16 * i, 15) = Bgra{255, 0, 255, 255};
  glyph->SetPixels(std::move(pixels));
}

class ButtonsTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    form = NewComponent<TForm>(Application);
    form->SetBoundsRect(Bounds(50, 50, 400, 300));
    form->Show();
  }
  void ClickOn(TControl* c, int x = 5, int y = 5) {
    backend->VClock().Advance(1000);
    backend->Click(c->ClientToScreen(POINT{x, y}));
    Application->ProcessMessages();
  }
  Bgra PixelOf(TControl* c, int x, int y) {
    const POINT p = c->ClientToScreen(POINT{x, y});
    return backend->ScreenPixel(p.x, p.y);
  }
  TForm* form = nullptr;
};

TEST_F(ButtonsTest, TheGlyphAndCaptionGoWhereLayoutMarginAndSpacingSay) {
  TButtonGlyph glyph;
  TBitmap picture;
  RedGlyph(&picture);
  glyph.SetGlyph(&picture);
  TBitmap surface(10, 10);
  TCanvas* canvas = surface.Canvas();
  const SIZE text = canvas->TextExtent(u"OK");
  const RECT client{0, 0, 100, 40};
  struct Case {
    TButtonLayout layout;
    int margin, spacing;
    POINT glyphAt;
    int textLeft, textTop;
  };
  const int cx = text.cx, cy = text.cy;
  const Case cases[] = {
      {blGlyphLeft, -1, 4, {(100 - 16 - 4 - cx) / 2, 12}, (100 - 16 - 4 - cx) / 2 + 20, (40 - cy) / 2},
      {blGlyphLeft, 5, 4, {5, 12}, 25, (40 - cy) / 2},
      {blGlyphRight, 5, 4, {79, 12}, 75 - cx, (40 - cy) / 2},
      {blGlyphLeft, -1, -1, {(100 - 16 - cx) / 3, 12}, 2 * ((100 - 16 - cx) / 3) + 16, (40 - cy) / 2},
      {blGlyphTop, 2, 1, {42, 2}, (100 - cx) / 2, 19},
      {blGlyphBottom, 2, 1, {42, 22}, (100 - cx) / 2, 21 - cy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.layout) * 100 + c.margin);
    glyph.SetLayout(c.layout);
    glyph.SetMargin(c.margin);
    glyph.SetSpacing(c.spacing);
    const TButtonGlyph::TPlacement p = glyph.Place(canvas, client, u"OK");
    EXPECT_EQ(p.glyph, c.glyphAt);
    EXPECT_EQ(p.text, Bounds(c.textLeft, c.textTop, cx, cy));
  }
  // Without a caption the glyph alone is centred.
  glyph.SetLayout(blGlyphLeft);
  glyph.SetMargin(-1);
  glyph.SetSpacing(4);
  EXPECT_EQ(glyph.Place(canvas, client, u"").glyph, (POINT{42, 12}));
}

TEST_F(ButtonsTest, BitButtonsShowTheirGlyphAndClickOnEveryPress) {
  auto* button = NewComponent<TBitBtn>(form);
  button->SetParent(form);
  button->SetBounds(20, 20, 100, 30);
  button->SetCaption(u"Go");
  TBitmap picture;
  RedGlyph(&picture);
  button->SetGlyph(&picture);
  button->SetMargin(4);
  int clicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  Application->ProcessMessages();
  // The glyph sits 4 pixels in from the face (3 pixels of edge), centred in height.
  const int glyphLeft = 3 + 4, glyphTop = 3 + (24 - 16) / 2;
  EXPECT_EQ(PixelOf(button, glyphLeft + 8, glyphTop + 8), (Bgra{0, 0, 255, 255}));
  const Bgra face{GetBValue(GetSysColor(COLOR_BTNFACE)), GetGValue(GetSysColor(COLOR_BTNFACE)),
                  GetRValue(GetSysColor(COLOR_BTNFACE)), 255};
  EXPECT_EQ(PixelOf(button, glyphLeft, glyphTop + 15), face) << "the transparent colour";
  // Two quick presses are two clicks, as on any push button.
  backend->VClock().Advance(1000);
  backend->DoubleClick(button->ClientToScreen(POINT{50, 15}));
  Application->ProcessMessages();
  EXPECT_EQ(clicks, 2);
  // Disabled: no red left, and no click.
  button->SetEnabled(false);
  Application->ProcessMessages();
  EXPECT_NE(PixelOf(button, glyphLeft + 8, glyphTop + 8), (Bgra{0, 0, 255, 255}));
  ClickOn(button, 50, 15);
  EXPECT_EQ(clicks, 2);
  // Default keeps the owner-drawn style.
  button->SetEnabled(true);
  button->SetDefault(true);
  EXPECT_EQ(GetWindowLongPtrW(button->Handle(), GWL_STYLE) & BS_TYPEMASK, LONG_PTR(BS_OWNERDRAW));
}

TEST_F(ButtonsTest, SpeedButtonsOfAGroupTakeTurnsBeingDown) {
  TSpeedButton* buttons[3];
  std::vector<std::pair<int, bool>> clicks;  // which, and its Down when OnClick ran
  for (int i = 0; i < 3; ++i) {
    buttons[i] = NewComponent<TSpeedButton>(form);
    buttons[i]->SetParent(form);
    buttons[i]->SetBounds(10 + 30 * i, 10, 25, 25);
    buttons[i]->SetGroupIndex(1);
    buttons[i]->OnClick = [&clicks, i, b = buttons[i]](TObject*) { clicks.emplace_back(i, b->Down()); };
  }
  ClickOn(buttons[0]);
  ClickOn(buttons[1]);
  ClickOn(buttons[1]);  // stays down: somebody must be
  EXPECT_FALSE(buttons[0]->Down());
  EXPECT_TRUE(buttons[1]->Down());
  buttons[1]->SetDown(false);
  EXPECT_TRUE(buttons[1]->Down()) << "not without AllowAllUp";
  buttons[2]->SetAllowAllUp(true);
  EXPECT_TRUE(buttons[0]->AllowAllUp()) << "shared by the group";
  ClickOn(buttons[1]);
  EXPECT_FALSE(buttons[1]->Down());
  const std::vector<std::pair<int, bool>> expected = {{0, true}, {1, true}, {1, true}, {1, false}};
  EXPECT_EQ(clicks, expected);

  // A press dragged off and released clicks nothing and changes nothing.
  backend->VClock().Advance(1000);
  backend->MoveTo(buttons[2]->ClientToScreen(POINT{5, 5}));
  backend->Press();
  backend->MoveTo(buttons[2]->ClientToScreen(POINT{100, 100}));
  backend->Release();
  Application->ProcessMessages();
  EXPECT_FALSE(buttons[2]->Down());
  EXPECT_EQ(clicks.size(), 4u);
  // A button outside any group is never down.
  buttons[2]->SetGroupIndex(0);
  buttons[2]->SetDown(true);
  EXPECT_FALSE(buttons[2]->Down());
  // A down button shows the dithered face.
  buttons[0]->SetDown(true);
  Application->ProcessMessages();
  EXPECT_NE(PixelOf(buttons[0], 5, 5), PixelOf(buttons[0], 6, 5));
}

TEST_F(ButtonsTest, AButtonShowsTheImageOfItsState) {
  auto* images = NewComponent<TImageList>(form);
  for (Bgra color : {Bgra{0, 0, 255, 255}, Bgra{255, 0, 0, 255}}) {
    TBitmap picture;
    Bitmap pixels(16, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) pixels.Pixel32(x, y) = color;
    picture.SetPixels(std::move(pixels));
    images->Add(&picture, nullptr);
  }
  auto* button = NewComponent<TButton>(form);
  button->SetParent(form);
  button->SetBounds(20, 80, 120, 30);
  button->SetCaption(u"Print");
  button->SetImages(images);
  button->SetImageIndex(0);
  button->SetHotImageIndex(1);
  button->ImageMargins()->SetLeft(2);
  Application->ProcessMessages();
  // Left of the caption, 2 pixels in from the face's text area (4 from the edge).
  const int x = 4 + 2 + 8, y = 15;
  EXPECT_EQ(PixelOf(button, x, y), (Bgra{0, 0, 255, 255}));
  backend->MoveTo(button->ClientToScreen(POINT{60, 15}));
  Application->ProcessMessages();
  EXPECT_EQ(PixelOf(button, x, y), (Bgra{255, 0, 0, 255})) << "hot";
  button->SetEnabled(false);
  Application->ProcessMessages();
  const Bgra grey = PixelOf(button, x, y);
  EXPECT_EQ(grey.r, grey.g) << "disabled: grey";
  // No list, no picture.
  button->SetEnabled(true);
  button->SetImages(nullptr);
  Application->ProcessMessages();
  EXPECT_NE(PixelOf(button, x, y), (Bgra{0, 0, 255, 255}));
}

}  // namespace
}  // namespace fwtest
