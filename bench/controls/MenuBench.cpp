// Menu benchmarks on the headless backend.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/windows/Menus.h"

namespace win {
namespace {

// Opens a popup menu of 20 items (texts with accelerators, a check mark, a separator and a
// submenu), lets it lay itself out, create its window and paint every item, then closes it
// with Escape.
void BM_MenuOpen(benchmark::State& state) {
  HeadlessBackend& backend = InstallHeadlessBackend();
  WNDCLASSEXW wc;
  wc.lpfnWndProc = ProcToken(&DefWindowProcW);
  wc.lpszClassName = u"QMenuBenchOwner";
  RegisterClassExW(&wc);
  HWND owner = CreateWindowExW(0, u"QMenuBenchOwner", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                               400, 300, nullptr, nullptr, nullptr, nullptr);
  HMENU menu = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  AppendMenuW(sub, MF_STRING, 900, u"&Inner");
  for (int i = 0; i < 20; ++i) {
    std::u16string text = u"Menu item &" + std::u16string(1, char16_t(u'A' + i)) + u"\tCtrl+" +
                          std::u16string(1, char16_t(u'A' + i));
    if (i == 7) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    else if (i == 12) AppendMenuW(menu, MF_POPUP, reinterpret_cast<uintptr_t>(sub), u"&Submenu");
    else AppendMenuW(menu, MF_STRING | (i == 3 ? MF_CHECKED : 0u), UINT(100 + i), text.c_str());
  }
  for (auto _ : state) {
    backend.Key(VK_ESCAPE);
    benchmark::DoNotOptimize(TrackPopupMenuEx(menu, TPM_RETURNCMD, 100, 100, owner, nullptr));
  }
  DestroyMenu(menu);
  DestroyWindow(owner);
  InstallBackend(nullptr);
}
BENCHMARK(BM_MenuOpen)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace win

BENCHMARK_MAIN();
