// Painting sections of the built-in skin: a BUTTON of 120 x 30 in each state over its parent's
// picture, and a FORM background of 1280 x 800. BM_PaintDemoFormBackground paints the FORM of the
// tests' demo skin, whose background mixes a texture with a gradient in one pass.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>

#include "resources/BuiltinSkins.h"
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

const TacSkinContent& BuiltinSkin() {
  static const TacSkinContent skin = LoadSkinArchive(FindBuiltinSkin(kBuiltinSkinName)->Data);
  return skin;
}

void BM_PaintSection(benchmark::State& state) {
  const TacSkinContent& skin = BuiltinSkin();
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

void PaintFormBackground(benchmark::State& state, const TacSkinContent& skin) {
  const int index = skin.GetSkinIndex(u"FORM");
  win::Bitmap form(1280, 800);
  for (auto _ : state) {
    PaintSectionBackground(index, u"FORM", {}, clFuchsia, -1, -1, &skin, &form, {0, 0},
                           {0, 0, 1280, 800}, 0);
    benchmark::DoNotOptimize(form.Bits());
  }
}

void BM_PaintFormBackground(benchmark::State& state) { PaintFormBackground(state, BuiltinSkin()); }
BENCHMARK(BM_PaintFormBackground)->Unit(benchmark::kMicrosecond);

void BM_PaintDemoFormBackground(benchmark::State& state) { PaintFormBackground(state, DemoSkin()); }
BENCHMARK(BM_PaintDemoFormBackground)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
