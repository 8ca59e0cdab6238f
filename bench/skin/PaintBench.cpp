// Painting sections of the demo skin the tests use: a BUTTON of 120 x 30 in each state over its
// parent's picture (a border stretched from a three-state picture over a gradient), and a FORM
// background of 1280 x 800 (a texture mixed with a gradient in one pass).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>

#include "skin/render/sSectionPaint.h"
#include "tests/skin/render/DemoSkin.h"

namespace {

const TacSkinContent& DemoSkin() {
  static const TacSkinContent skin = [] {
    char tmpl[] = "/tmp/quillet-paint-bench-XXXXXX";
    const String dir = Utf8ToString(::mkdtemp(tmpl));
    demoskin::WriteDemoSkin(dir);
    TacSkinContent loaded = LoadSkinDirectory(dir);
    std::system(("rm -rf '" + StringToUtf8(dir) + "'").c_str());
    return loaded;
  }();
  return skin;
}

void BM_PaintSection(benchmark::State& state) {
  const TacSkinContent& skin = DemoSkin();
  const int index = skin.GetSkinIndex(u"BUTTON");
  win::Bitmap form(400, 300);
  win::Bitmap button(120, 30);
  const TCacheInfo parent = MakeCacheInfo(&form, 40, 50);
  for (auto _ : state) {
    PaintSection(index, u"BUTTON", parent, -1, -1, &skin, &button, {0, 0}, {0, 0, 120, 30},
                 int(state.range(0)), true);
    benchmark::DoNotOptimize(button.Bits());
  }
}
BENCHMARK(BM_PaintSection)->Arg(0)->Arg(1)->Arg(2);

void BM_PaintFormBackground(benchmark::State& state) {
  const TacSkinContent& skin = DemoSkin();
  const int index = skin.GetSkinIndex(u"FORM");
  win::Bitmap form(1280, 800);
  for (auto _ : state) {
    PaintSectionBackground(index, u"FORM", {}, clFuchsia, -1, -1, &skin, &form, {0, 0},
                           {0, 0, 1280, 800}, 0);
    benchmark::DoNotOptimize(form.Bits());
  }
}
BENCHMARK(BM_PaintFormBackground)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
