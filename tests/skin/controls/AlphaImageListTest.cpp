// The alpha image list read from a description: PNG items become the list's images with their
// alpha, a damaged item keeps the places of the others, and the items go once the list is made.

#include <gtest/gtest.h>

#include "platform/framework/FormData.h"
#include "platform/graphics/ImageCodecs.h"
#include "skin/controls/acAlphaImageList.h"
#include "skin/controls/sSkinControls.h"
#include "tests/platform/framework/FrameworkTestSupport.h"

namespace {

using namespace win;

// A 16 x 16 PNG of one colour whose left half is half transparent.
std::vector<uint8_t> Png(Bgra colour) {
  Bitmap picture(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      picture.Pixel32(x, y) = colour;
      // Columns 0 to 7 get alpha 128 and columns 8 to 15 keep the colour's own alpha, so the tests
      // read x 12 as opaque and x 2 as half transparent.
      if (x < 8) picture.Pixel32(x, y).a = 128;
    }
  return EncodePng(picture);
}

class AlphaImageListTest : public fwtest::FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    // Runs before any Read, whose description names TsAlphaImageList as a class to create.
    RegisterSkinControls();
  }
  // Writes one Items entry per byte vector, in order, as hex PNG data, reads that text into a new
  // form and returns the list found by name, or null if it is not a TsAlphaImageList.
  TsAlphaImageList* Read(const std::vector<std::vector<uint8_t>>& items) {
    std::string text =
        "Form1: TForm {\n  List: TsAlphaImageList {\n    Width = 16 Height = 16\n"
        "    Items = [\n";
    for (const auto& item : items)
      text += "      { ImageFormat = ifPNG ImgData = hex \"" + fwtest::Hex(item) + "\" }\n";
    text += "    ]\n  }\n}\n";
    const TFormDescription description = ParseFormText(text, u"test.qfm", ".");
    form = NewComponent<TForm>(Application);
    ReadComponentFromDescription(form, description);
    return dynamic_cast<TsAlphaImageList*>(form->FindComponent(u"List"));
  }
  TForm* form = nullptr;
};

TEST_F(AlphaImageListTest, PngItemsBecomeImagesWithTheirAlphaAndAreDroppedAfterwards) {
  TsAlphaImageList* list = Read({Png({0, 0, 255, 255}), Png({255, 0, 0, 255})});
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->StdListIsGenerated);
  EXPECT_EQ(list->Count(), 2);
  // After reading, the images are counted by Count while Items is left empty.
  EXPECT_EQ(list->Items()->Count(), 0) << "at run time the framework list alone holds them";
  TBitmap image;
  ASSERT_TRUE(list->GetBitmap32(1, &image));
  EXPECT_EQ(image.Width(), 16);
  const Bgra opaque = image.Pixels().Pixel32(12, 4), half = image.Pixels().Pixel32(2, 4);
  EXPECT_EQ(opaque.b, 255);
  EXPECT_EQ(opaque.a, 255);
  EXPECT_EQ(half.a, 128);
  // Two items give indices 0 and 1, so index 2 is out of range and reports false.
  EXPECT_FALSE(list->GetBitmap32(2, &image));
}

TEST_F(AlphaImageListTest, AnUndecodableItemLeavesAnEmptyImageAndTheOthersInPlace) {
  TsAlphaImageList* list =
      Read({Png({0, 0, 255, 255}), {0x89, 'P', 'N', 'G', 1, 2, 3}, Png({255, 0, 0, 255})});
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(list->Count(), 3);
  TBitmap image;
  ASSERT_TRUE(list->GetBitmap32(1, &image));
  // The damaged item keeps index 1 as a fully clear image instead of letting the third item move
  // down into its place.
  EXPECT_EQ(image.Pixels().Pixel32(12, 4).a, 0);
  ASSERT_TRUE(list->GetBitmap32(2, &image));
  EXPECT_EQ(image.Pixels().Pixel32(12, 4).b, 255);
}

TEST_F(AlphaImageListTest, AFileThatIsNotAPictureIsReportedAndAddsNothing) {
  TsAlphaImageList* list = Read({Png({0, 0, 255, 255})});
  ASSERT_NE(list, nullptr);
  const std::string path = "/tmp/quillet-alpha-list-not-a-picture.png";
  WriteFileAtomic(Utf8ToString(path), Bytes{'n', 'o', 't'});
  // Queued before LoadFromFile so that the OK button of the report it shows gets clicked, letting
  // the call return.
  backend->Script(
      [this] { ASSERT_TRUE(win::ClickChildByText(*backend, GetForegroundWindow(), u"OK")); });
  list->LoadFromFile(Utf8ToString(path));
  EXPECT_EQ(list->Count(), 1);
}

}  // namespace
