// Image lists of the framework: alpha and disabled drawing, the replaceable drawing entry,
// change notifications, and pictures stored in a form description.

#include "platform/framework/ImgList.h"

#include "FrameworkTestSupport.h"
#include "platform/graphics/ImageCodecs.h"

namespace fwtest {
namespace {

using namespace win;

Bitmap Pixels32(int w, int h, std::vector<uint32_t> words) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t v = words[size_t(y * w + x)];
      b.Pixel32(x, y) = Bgra{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    }
  return b;
}

// A 2x1 grey canvas to draw on.
struct Target {
  TBitmap bmp;
  Target() {
    bmp.SetSize(2, 1);
    bmp.Canvas()->Brush()->SetColor(TColor(RGB(100, 100, 100)));
    bmp.Canvas()->FillRect(RECT{0, 0, 2, 1});
  }
  Bgra At(int x) { return bmp.Pixels().Pixel32(x, 0); }
};

class ImgListTest : public FrameworkTest {};

TEST_F(ImgListTest, DrawsAlphaPicturesAndDisabledImagesGrey) {
  auto* list = NewComponent<TImageList>(Application);
  list->SetSize(2, 1);
  TBitmap picture;
  picture.SetPixels(Pixels32(2, 1, {0xFFFF0000, 0x80FF0000}));  // opaque and half-covered red
  picture.SetAlphaFormat(afDefined);
  ASSERT_EQ(list->Add(&picture, nullptr), 0);

  Target enabled;
  list->Draw(enabled.bmp.Canvas(), 0, 0, 0);
  EXPECT_EQ(enabled.At(0), (Bgra{0, 0, 255, 255}));
  EXPECT_EQ(enabled.At(1), (Bgra{50, 50, 178, 255}));

  // Disabled: grey (red's level is 77 of 255) at half opacity.
  Target disabled;
  list->Draw(disabled.bmp.Canvas(), 0, 0, 0, false);
  EXPECT_EQ(disabled.At(0), (Bgra{89, 89, 89, 255}));   // 77 at 127 over 100
  EXPECT_EQ(disabled.At(1), (Bgra{94, 94, 94, 255}));   // 77 at 64 over 100

  // The same picture without defined alpha is opaque.
  picture.SetAlphaFormat(afIgnored);
  list->Replace(0, &picture, nullptr);
  Target opaque;
  list->Draw(opaque.bmp.Canvas(), 0, 0, 0);
  EXPECT_EQ(opaque.At(1), (Bgra{0, 0, 255, 255}));

  TBitmap got;
  ASSERT_TRUE(list->GetBitmap(0, &got));
  EXPECT_EQ(got.AlphaFormat(), afDefined);
  EXPECT_EQ(got.Pixels().Pixel32(1, 0), (Bgra{0, 0, 255, 255}));
  EXPECT_FALSE(list->GetBitmap(1, &got));
}

TEST_F(ImgListTest, MaskColoursChangesAndIndexes) {
  auto* list = NewComponent<TImageList>(Application);
  list->SetSize(1, 1);
  int changes = 0;
  list->OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, list);
    ++changes;
  };
  TBitmap strip;
  strip.SetPixels(Pixels32(3, 1, {0xFFFF00FF, 0xFF00FF00, 0xFFFF00FF}));
  EXPECT_EQ(list->AddMasked(&strip, TColor(RGB(255, 0, 255))), 0);
  EXPECT_EQ(list->Count(), 3);
  EXPECT_EQ(changes, 1);
  Target t;
  list->Draw(t.bmp.Canvas(), 0, 0, 0);
  list->Draw(t.bmp.Canvas(), 1, 0, 1);
  EXPECT_EQ(t.At(0), (Bgra{100, 100, 100, 255})) << "the mask colour is transparent";
  EXPECT_EQ(t.At(1), (Bgra{0, 255, 0, 255}));

  list->BeginUpdate();
  list->Delete(0);
  list->Delete(0);
  list->EndUpdate();
  EXPECT_EQ(changes, 2) << "one change for the update";
  EXPECT_EQ(list->Count(), 1);
  EXPECT_THROW(list->Delete(5), EInvalidOperation);
  list->SetSize(2, 2);
  EXPECT_EQ(list->Count(), 0) << "a new size drops the images";
  EXPECT_EQ(changes, 3);
}

class TCountingImageList : public TImageList {
 public:
  using TImageList::TImageList;
  std::vector<std::pair<int, bool>> drawn;

 protected:
  void DoDraw(int Index, TCanvas*, int, int, UINT, bool Enabled) override {
    drawn.emplace_back(Index, Enabled);
  }
};

TEST_F(ImgListTest, SubclassesReplaceTheDrawingEntry) {
  auto* list = NewComponent<TCountingImageList>(Application);
  list->SetSize(1, 1);
  TBitmap one;
  one.SetPixels(Pixels32(2, 1, {0xFF000000, 0xFF000000}));
  list->Add(&one, nullptr);
  Target t;
  list->Draw(t.bmp.Canvas(), 0, 0, 1, false);
  list->Draw(t.bmp.Canvas(), 0, 0, 7);  // out of range: not drawn at all
  EXPECT_EQ(list->drawn, (std::vector<std::pair<int, bool>>{{1, false}}));
  EXPECT_EQ(t.At(0), (Bgra{100, 100, 100, 255}));
}

TEST_F(ImgListTest, PicturesStoredInAFormDescription) {
  // Two items: a strip of two 1x1 images with alpha, and one image with a mask colour.
  const std::string strip = Hex(EncodePng(Pixels32(2, 1, {0x80FF0000, 0xFF0000FF})));
  const std::string keyed = Hex(EncodePng(Pixels32(1, 1, {0xFFFF00FF})));
  const std::string text = "Form1: TForm {\n"
                           "  Images: TImageList {\n"
                           "    Width = 1 Height = 1 BkColor = clWhite\n"
                           "    Items = [ { Picture = hex \"" + strip + "\" }\n"
                           "              { Picture = hex \"" + keyed + "\" MaskColor = 0xFF00FF } ]\n"
                           "  }\n"
                           "}\n";
  auto* form = NewComponent<TForm>(Application);
  ReadComponentFromDescription(form, ParseFormText(text, u"images.qfm", ""));
  auto* list = dynamic_cast<TImageList*>(form->FindComponent(u"Images"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Count(), 3);
  EXPECT_EQ(list->BkColor(), clWhite);
  Target t;
  list->Draw(t.bmp.Canvas(), 0, 0, 0);  // red at half over the white background
  list->Draw(t.bmp.Canvas(), 1, 0, 2);  // the mask colour shows the white background
  EXPECT_EQ(t.At(0), (Bgra{127, 127, 255, 255}));
  EXPECT_EQ(t.At(1), (Bgra{255, 255, 255, 255}));

  // A picture that is not one is an error with the description's line.
  const std::string bad = "Form2: TForm {\n  L: TImageList {\n    Items = [ { Picture = hex \"00\" } ]\n  }\n}\n";
  auto* other = NewComponent<TForm>(Application);
  try {
    ReadComponentFromDescription(other, ParseFormText(bad, u"bad.qfm", ""));
    ADD_FAILURE() << "the picture is not one";
  } catch (const EReadError& e) {
    EXPECT_TRUE(e.Message().starts_with(u"bad.qfm(3): ")) << StringToUtf8(e.Message());
  } catch (const Exception& e) {
    ADD_FAILURE() << "not a read error: " << StringToUtf8(e.Message());
  }
}

}  // namespace
}  // namespace fwtest
