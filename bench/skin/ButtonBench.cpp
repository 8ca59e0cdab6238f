// A skinned push button of 120 x 30 with the built-in skin on the headless screen: one change
// between the normal and the hot look (the mouse entering or leaving), from the message to the
// pixels on the window's surface. The button's AnimatEvents are empty and glowing is off, so the
// change is the repaint itself (BM_FadeFrame measures the fade's frames).

#include <benchmark/benchmark.h>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/framework/Forms.h"
#include "resources/BuiltinSkins.h"
#include "skin/controls/sButton.h"
#include "skin/controls/sSkinControls.h"
#include "skin/data/sSkinManager.h"

namespace {

using namespace win;

void BM_ButtonRepaint(benchmark::State& state) {
  HeadlessBackend& backend = InstallHeadlessBackend();
  InitApplication();
  Application->Initialize();
  RegisterSkinControls();
  auto* manager = NewComponent<TsSkinManager>(Application);
  AddBuiltinSkins(*manager->InternalSkins());
  manager->SetSkinName(kBuiltinSkinName);
  auto* form = NewComponent<TForm>(Application);
  form->SetBoundsRect(Bounds(40, 40, 400, 300));
  form->Show();
  auto* button = NewComponent<TsButton>(form);
  button->SetParent(form);
  button->SetBounds(20, 20, 120, 30);
  button->SetCaption(u"Replace");
  button->SetAnimatEvents({});
  manager->SetAllowGlowing(false);
  Application->ProcessMessages();
  bool hot = false;
  for (auto _ : state) {
    hot = !hot;
    button->Perform(hot ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, 0);
  }
  if (button->CurrentState() != (hot ? 1 : 0)) state.SkipWithError("the look did not change");
  benchmark::DoNotOptimize(backend.ScreenPixel(65, 65));
  FreeApplication();
  InstallBackend(nullptr);
}
BENCHMARK(BM_ButtonRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
