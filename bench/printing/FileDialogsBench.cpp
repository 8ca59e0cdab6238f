// The open dialog on a large folder: listing 10,000 entries in natural order, and showing the
// dialog over 5,000 files until it can take input.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/dialogs/FileDialogs.h"

namespace {

using namespace win;

String MakeFolder(int files) {
  char tmpl[] = "/tmp/quillet-bench-folder-XXXXXX";
  if (!::mkdtemp(tmpl)) std::abort();
  const String dir = Utf8ToString(tmpl);
  for (int i = 0; i < files; ++i) {
    const std::string name = PathToNative(PathJoin(dir, u"letter " + IntToStr(i) + (i % 3 ? u".rtf" : u".txt")));
    if (FILE* f = std::fopen(name.c_str(), "w")) std::fclose(f);
  }
  for (int i = 0; i < 50; ++i) ForceDirectories(PathJoin(dir, u"folder " + IntToStr(i)));
  return dir;
}

void Remove(const String& dir) { std::system(("rm -rf '" + StringToUtf8(dir) + "'").c_str()); }

void BM_ListLargeFolder(benchmark::State& state) {
  const String dir = MakeFolder(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ListFolder(dir, {u"*.rtf"}, false).files.size());
  Remove(dir);
}
BENCHMARK(BM_ListLargeFolder)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_OpenDialogOnLargeFolder(benchmark::State& state) {
  const String dir = MakeFolder(int(state.range(0)));
  HeadlessBackend& backend = InstallHeadlessBackend();
  for (auto _ : state) {
    OPENFILENAMEW ofn;
    ofn.filters = ParseFileFilter(u"Rich Text Format (*.rtf)|*.rtf");
    ofn.initialDir = dir;
    // The first moment the dialog waits for input, it is cancelled.
    backend.Script([&] { backend.Key(VK_ESCAPE); });
    benchmark::DoNotOptimize(GetOpenFileNameW(&ofn));
  }
  InstallBackend(nullptr);
  Remove(dir);
}
BENCHMARK(BM_OpenDialogOnLargeFolder)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
