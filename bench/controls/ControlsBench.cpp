// Standard-control benchmarks on the headless backend.

#include <benchmark/benchmark.h>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/controls/Controls.h"
#include "platform/graphics/Fonts.h"

namespace win {
namespace {

// Fills a font-name box with every installed family, as the main window's toolbar does at
// start-up, emptying it first each time.
void BM_ComboFill(benchmark::State& state) {
  InstallHeadlessBackend();
  RegisterControlClasses();
  const DWORD sorted = state.range(0) ? CBS_SORT : 0;
  HWND top = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                             nullptr, nullptr, nullptr);
  HWND combo = CreateWindowExW(0, WC_COMBOBOX, u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL |
                                   CBS_DROPDOWN | CBS_AUTOHSCROLL | sorted,
                               10, 10, 200, 300, top, nullptr, nullptr, nullptr);
  const std::vector<String> families = InstalledFontFamilies();
  for (auto _ : state) {
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (const String& family : families) SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(family.c_str()));
    benchmark::DoNotOptimize(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  }
  state.counters["families"] = double(families.size());
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(families.size()));
  InstallBackend(nullptr);
}
BENCHMARK(BM_ComboFill)->Arg(0)->Arg(1)->ArgNames({"sorted"});

}  // namespace
}  // namespace win

BENCHMARK_MAIN();
