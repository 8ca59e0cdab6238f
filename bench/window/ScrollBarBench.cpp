// The editor's skinned scroll bar and frame on the headless screen, with the 5 MB document open
// in the main window: one drag step of the thumb (the scroll, the bar and the editor's client
// repainted), the bar's own part of that step, and the editor's non-client paint (frame and bar).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Editor.h"
#include "bench/support/ProseDocuments.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "skin/window/acEditAdapter.h"
#include "skin/window/sSkinProvider.h"

namespace {

using namespace win;

// The program's main window with a 5 MB document, its editor adapted by the provider.
struct EditorWithNovel {
  EditorWithNovel() {
    backend = &InstallHeadlessBackend();
    backend->SetScreenSize({1366, 900});
    InitApplication();
    Application->Initialize();
    RegisterEditorClasses();
    folder = std::filesystem::temp_directory_path() / "quillet-bench-scroll";
    std::filesystem::create_directories(folder);
    setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1);
    const std::string path = (folder / "novel.rtf").string();
    std::ofstream(path, std::ios::binary) << ProseRtf(5'000'000);
    Application->CreateForm(form);
    form->SetBounds(20, 20, 1000, 700);
    form->Show();
    form->OpenDocumentFile(Utf8ToString(path));
    Application->ProcessMessages();
    auto* provider = dynamic_cast<TsSkinProvider*>(form->FindComponent(u"sSkinProvider1"));
    TacCtrlAdapter* adapters = provider ? provider->Adapter() : nullptr;
    const int index = adapters ? adapters->IndexOf(form->EditWin) : -1;
    adapter = index >= 0 ? dynamic_cast<TacEditWnd*>(adapters->GetItem(index)->ScrollWnd.get()) : nullptr;
    editor = form->EditWin->Handle();
  }
  ~EditorWithNovel() {
    FreeApplication();
    InstallBackend(nullptr);
    std::filesystem::remove_all(folder);
  }
  // Presses the thumb; answers the screen x of the bar and the y of the thumb's middle.
  POINT PressThumb() {
    adapter->Reread(false);
    const TacBarLayout l = adapter->Layout(adapter->sBarVert);
    RECT w{};
    GetWindowRect(editor, &w);
    const POINT p{w.left + (l.Rect.left + l.Rect.right) / 2, w.top + l.Rect.top + l.ThumbStart + l.ThumbLength / 2};
    SendMessageW(editor, WM_NCLBUTTONDOWN, HTVSCROLL, MAKELPARAM(p.x, p.y));
    return p;
  }
  // The mouse message of a drag to screen y.
  LPARAM DragTo(POINT thumb, int y) {
    POINT c{thumb.x, y};
    ScreenToClient(editor, &c);
    return MAKELPARAM(c.x, c.y);
  }

  HeadlessBackend* backend = nullptr;
  std::filesystem::path folder;
  TMainForm* form = nullptr;
  TacEditWnd* adapter = nullptr;
  HWND editor = nullptr;
};

void BM_ScrollThumbDrag(benchmark::State& state) {
  EditorWithNovel program;
  if (!program.adapter) return state.SkipWithError("the editor has no scroll adapter");
  const POINT thumb = program.PressThumb();
  int step = 0;
  for (auto _ : state) {
    // Down and back over the middle of the track, a few pixels a step, as a hand drags.
    const int y = thumb.y + 40 + (step++ % 40) * 6;
    SendMessageW(program.editor, WM_MOUSEMOVE, MK_LBUTTON, program.DragTo(thumb, y));
    UpdateWindow(program.editor);
  }
  SendMessageW(program.editor, WM_LBUTTONUP, 0, program.DragTo(thumb, thumb.y));
}
BENCHMARK(BM_ScrollThumbDrag)->Unit(benchmark::kMicrosecond);

// The bar's own part of a drag step: the thumb's place and the bar painted (no scrolling).
void BM_ScrollBarDragPaint(benchmark::State& state) {
  EditorWithNovel program;
  if (!program.adapter) return state.SkipWithError("the editor has no scroll adapter");
  program.PressThumb();
  for (auto _ : state) {
    program.adapter->Reread(false);
    program.adapter->PaintBars();
  }
}
BENCHMARK(BM_ScrollBarDragPaint)->Unit(benchmark::kMicrosecond);

// The editor's frame and scroll bar painted on a non-client paint (its picture up to date).
void BM_EditNcPaint(benchmark::State& state) {
  EditorWithNovel program;
  if (!program.adapter) return state.SkipWithError("the editor has no scroll adapter");
  for (auto _ : state) SendMessageW(program.editor, WM_NCPAINT, 1, 0);
}
BENCHMARK(BM_EditNcPaint)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
