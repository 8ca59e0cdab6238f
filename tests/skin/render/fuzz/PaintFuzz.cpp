// libFuzzer target: any bytes as the options text of a packed skin that holds the demo skin's
// master bitmap and a picture file of its own; every section that loads is painted in every
// state (and one beyond), over a parent picture, a parent colour and nothing, into rectangles
// large and tiny. Painting may not crash, hang or touch memory outside a bitmap.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/base/Errors.h"
#include "platform/framework/IniFiles.h"
#include "skin/data/acSkinContent.h"
#include "skin/data/acSkinPack.h"
#include "skin/render/sSectionPaint.h"
#include "tests/skin/render/DemoSkin.h"

namespace {

std::unique_ptr<TacSkinConvertor> MakeArchive() {
  auto conv = std::make_unique<TacSkinConvertor>();
  const Bytes master = skintest::MakeBmp(demoskin::kMasterWidth, demoskin::kMasterHeight,
                                         demoskin::MasterPixel);
  const Bytes own = skintest::MakeBmp(5, 4, [](int x, int y) {
    return (x + y) % 3 ? skintest::Solid(uint8_t(40 * x), uint8_t(50 * y), 90) : skintest::Solid(255, 0, 255);
  });
  for (const auto& [name, bytes] : {std::pair{u"MASTER.BMP", &master}, std::pair{u"A.BMP", &own}}) {
    TacImageItem item;
    item.FileName = name;
    item.IsBitmap = true;
    item.FileStream = std::make_unique<Bytes>(*bytes);
    conv->Files.push_back(std::move(item));
  }
  conv->ImageCount = 2;
  return conv;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::unique_ptr<TacSkinConvertor> archive = MakeArchive();
  TMemIniFile options;
  options.SetCaseSensitive(true);
  options.LoadFromBytes(data, size);
  TacSkinContent skin;
  try {
    skin = LoadSkinContent(options, archive.get(), u"");
  } catch (const Exception&) {
    return 0;
  }
  win::Bitmap parent(40, 30);
  win::Bitmap target(40, 30);
  TCacheInfo colour;
  colour.FillColor = 0x808080;
  const TCacheInfo parents[] = {MakeCacheInfo(&parent, 3, 2), colour, TCacheInfo{}};
  const win::RECT rects[] = {{0, 0, 40, 30}, {5, 4, 7, 5}, {39, 29, 40, 30}};
  const size_t sections = std::min<size_t>(skin.gd.size(), 16);
  for (size_t i = 0; i < sections; ++i) {
    const int index = int(i);
    const TsGeneralData& d = skin.gd[i];
    const int texture = skin.GetTextureIndex(index, d.ClassName, u"PATTERN");
    const int hotTexture = skin.GetTextureIndex(index, d.ClassName, u"HOTPATTERN");
    const int states = std::clamp(d.States, 1, 4) + 1;
    for (int state = 0; state < states; ++state)
      for (const TCacheInfo& ci : parents)
        for (const win::RECT& r : rects) {
          PaintSection(index, d.ClassName, ci, hotTexture, texture, &skin, &target, {1, 2}, r, state, true);
          PaintPanelSection(index, d.ClassName, ci, clFuchsia, hotTexture, texture, &skin, &target,
                            {0, 0}, r, state, false);
          PaintSectionElement(index, d.BorderIndex, texture, &skin, &target, {0, 0}, r, state, true,
                              ci, d.ClassName, hotTexture);
        }
  }
  for (size_t i = 0; i < std::min<size_t>(skin.ma.size(), 32); ++i)
    for (int state = 0; state < 3; ++state) {
      DrawSkinImage(&target, {-2, 37}, state, parents[0], skin, int(i), 1 + state % 2);
      PaintBorderMask(&target, {1, 1, 38, 7}, true, state, skin, int(i), parents[state]);
      PaintMaskedTexture(&target, {0, 0, 40, 30}, parents[state], state ? 10 : 0, skin, int(i));
    }
  return 0;
}
