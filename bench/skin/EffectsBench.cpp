// One frame of a control's fade: a 120 x 30 skinned button of the built-in skin between its
// normal and hot looks, blended and copied to its window on the headless screen.

#include <benchmark/benchmark.h>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/framework/Forms.h"
#include "resources/BuiltinSkins.h"
#include "skin/controls/sButton.h"
#include "skin/controls/sSkinControls.h"
#include "skin/data/sSkinManager.h"
#include "skin/render/sFade.h"

namespace {

void BM_FadeFrame(benchmark::State& state) {
  win::HeadlessBackend& backend = win::InstallHeadlessBackend();
  InitApplication();
  RegisterSkinControls();
  auto* manager = NewComponent<TsSkinManager>(Application);
  AddBuiltinSkins(*manager->InternalSkins());
  manager->SetSkinName(kBuiltinSkinName);
  TForm* form = NewComponent<TForm>(Application);
  form->SetBounds(100, 100, 300, 200);
  form->Show();
  auto* button = NewComponent<TsButton>(form);
  button->SetBounds(20, 20, 120, 30);
  button->SetParent(form);
  button->SetCaption(u"Fade");
  Application->ProcessMessages();
  win::RECT r{};
  win::GetWindowRect(button->Handle(), &r);
  backend.MoveTo(win::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  Application->ProcessMessages();
  TsFadeTimer* timer = button->FadeTimer;
  if (!timer) {
    state.SkipWithError("the button did not start a fade");
  } else {
    for (auto _ : state) {
      timer->FadeLevel = 2;  // a frame midway, where both looks count
      timer->Change();
    }
  }
  FreeApplication();
  win::InstallBackend(nullptr);
}
BENCHMARK(BM_FadeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
