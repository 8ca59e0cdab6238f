// The editor's main window on the headless screen: starting it, opening a large document, a
// keystroke in a large document with everything that follows it, Change Case of a large
// selection, Replace All over many matches, and the part of a recovery copy a keystroke can wait
// for; and switching and tinting the skin from the Skins dialog.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Editor.h"
#include "app/SkinsDlg.h"
#include "bench/support/MemoryReadings.h"
#include "bench/support/ProseDocuments.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/controls/ToolBar.h"
#include "platform/windows/VirtualKeys.h"
#include "skin/data/sSkinManager.h"

namespace {

using namespace win;

// A headless screen with the program started on it, as its entry point starts it.
struct Program {
  Program() {
    backend = &InstallHeadlessBackend();
    backend->SetScreenSize({1366, 900});
    InitApplication();
    Application->Initialize();
    RegisterEditorClasses();
    Application->SetTitle(u"Quillet");
    folder = std::filesystem::temp_directory_path() / "quillet-bench";
    std::filesystem::create_directories(folder);
    // Recovery copies of the documents worked on go to the benchmark's own folder.
    setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1);
  }
  ~Program() {
    FreeApplication();
    InstallBackend(nullptr);
    std::filesystem::remove_all(folder);
  }
  // The main window as the program makes it (the application's main form), shown and painted.
  TMainForm* Start() {
    TMainForm* form = nullptr;
    Application->CreateForm(form);
    form->Show();
    UpdateWindow(form->Handle());
    return form;
  }
  // A document of about `bytes` bytes on disk with `cats` times "cat"; answers its path.
  String Document(size_t bytes, size_t cats = 0) {
    const std::string path = (folder / ("prose-" + std::to_string(bytes) + ".rtf")).string();
    std::ofstream(path, std::ios::binary)
        << ProseRtf(bytes, {.RedPercent = 0, .Sprinkle = u"cat", .SprinkleCount = cats});
    return Utf8ToString(path);
  }
  void Pump() { Application->ProcessMessages(); }

  HeadlessBackend* backend = nullptr;
  std::filesystem::path folder;
};

void BM_EditorStart(benchmark::State& state) {
  Program program;
  for (auto _ : state) {
    TMainForm* form = program.Start();
    state.PauseTiming();
    // The start includes loading the built-in skin.
    auto* manager = dynamic_cast<TsSkinManager*>(form->FindComponent(u"sSkinManager1"));
    if (!manager || !manager->SkinData.Active) state.SkipWithError("the skin is not loaded");
    form->Free();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EditorStart)->Unit(benchmark::kMillisecond);

// The main window with the Skins dialog open over it and the dark skin in the user's folder.
struct SkinsOpen {
  explicit SkinsOpen(Program& program) {
    const std::filesystem::path skins = program.folder / "data/quillet/skins";
    std::filesystem::create_directories(skins);
    std::filesystem::copy_file(QUILLET_DUSK_SKIN_ARCHIVE, skins / "VarnelDusk.asz",
                               std::filesystem::copy_options::overwrite_existing);
    setenv("XDG_DATA_HOME", (program.folder / "data").c_str(), 1);
    form = program.Start();
    manager = form->sSkinManager1;
    dialog = NewComponent<TSkinsDlg>(Application);
    dialog->Show();
    UpdateWindow(dialog->Handle());
    program.Pump();
  }
  ~SkinsOpen() {
    dialog->Free();
    form->Free();
  }
  TMainForm* form = nullptr;
  TsSkinManager* manager = nullptr;
  TSkinsDlg* dialog = nullptr;
};

// From choosing another skin to the main window and the open dialog repainted in it (the
// manager repaints every form before it returns).
void BM_SkinSwitch(benchmark::State& state) {
  Program program;
  SkinsOpen open(program);
  const String names[] = {u"VarnelDusk", open.manager->SkinName()};
  size_t next = 0;
  for (auto _ : state) {
    open.manager->SetSkinName(names[next]);
    UpdateWindow(open.form->Handle());
    UpdateWindow(open.dialog->Handle());
    if (open.manager->SkinName() != names[next]) state.SkipWithError("the skin did not change");
    next ^= 1;
  }
}
BENCHMARK(BM_SkinSwitch)->Unit(benchmark::kMillisecond);

// One step of the hue slider: the skin re-tinted and every form repainted.
void BM_HueStep(benchmark::State& state) {
  Program program;
  SkinsOpen open(program);
  open.manager->SetSkinName(u"VarnelDusk");
  int hue = 0;
  for (auto _ : state) {
    hue = (hue + 1) % 360;
    open.manager->SetHueOffset(hue);
    UpdateWindow(open.form->Handle());
    UpdateWindow(open.dialog->Handle());
  }
}
BENCHMARK(BM_HueStep)->Unit(benchmark::kMillisecond);

void BM_EditorOpen(benchmark::State& state) {
  Program program;
  const String path = program.Document(6'000'000);
  TMainForm* form = program.Start();
  long resident = 0;
  for (auto _ : state) {
    program.backend->Script([&] {
      program.backend->TypeText(path);
      program.backend->Key(VK_RETURN);
    });
    form->OpenMenuItemClick(nullptr);
    UpdateWindow(form->Handle());
    state.PauseTiming();
    if (form->WordCountPanel->Caption() == u"  Word Count : 0") state.SkipWithError("not opened");
    resident = ResidentKiB();
    form->EditWin->Clear();
    form->EditWin->SetModified(false);
    program.Pump();
    state.ResumeTiming();
  }
  state.counters["resident_MB_open"] = double(resident) / 1024.0;
}
BENCHMARK(BM_EditorOpen)->Unit(benchmark::kMillisecond);

void BM_EditorKeystroke(benchmark::State& state) {
  Program program;
  TMainForm* form = program.Start();
  form->OpenDocumentFile(program.Document(5'000'000));
  form->EditWin->SetSelStart(form->EditWin->Document().Length() / 2);
  program.backend->Key('X', u"x");  // the first change lays out the whole document once
  program.Pump();
  for (auto _ : state) {
    program.backend->Key('X', u"x");
    program.Pump();
  }
  state.counters["words"] = double(std::stoi(StringToUtf8(form->WordCountPanel->Caption().substr(15))));
}
BENCHMARK(BM_EditorKeystroke)->Unit(benchmark::kMillisecond);

// The mouse moving from one tool button of the skinned tool bar to the next, until both buttons
// are repainted on the window's surface.
void BM_ToolbarHover(benchmark::State& state) {
  Program program;
  TMainForm* form = program.Start();
  TToolBar* bar = form->sToolBar1;
  auto centre = [&](TToolButton* button) {
    RECT r{};
    SendMessageW(bar->Handle(), TB_GETITEMRECT, WPARAM(button->Index()), reinterpret_cast<LPARAM>(&r));
    return bar->ClientToScreen(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  };
  const POINT points[] = {centre(form->NewBtn), centre(form->OpenBtn)};
  program.backend->MoveTo(points[0]);
  program.Pump();
  int next = 1;
  for (auto _ : state) {
    program.backend->MoveTo(points[next]);
    program.Pump();
    next ^= 1;
  }
  if (SendMessageW(bar->Handle(), TB_GETHOTITEM, 0, 0) != (next ^ 1 ? form->OpenBtn : form->NewBtn)->Index())
    state.SkipWithError("the hot button did not follow the mouse");
}
BENCHMARK(BM_ToolbarHover)->Unit(benchmark::kMicrosecond);

void BM_ChangeCase(benchmark::State& state) {
  Program program;
  TMainForm* form = program.Start();
  Application->CreateForm(ChangeCaseDlg);
  form->OpenDocumentFile(program.Document(1'150'000));
  const int length = form->EditWin->Document().Length();
  for (auto _ : state) {
    state.PauseTiming();
    form->EditWin->SelectAll();
    program.Pump();
    program.backend->Script([&] {
      ClickChildByText(*program.backend, ChangeCaseDlg->Handle(), u"&Title Case");
      ClickChildByText(*program.backend, ChangeCaseDlg->Handle(), u"&OK");
    });
    state.ResumeTiming();
    form->ChangeCase1Click(nullptr);
    UpdateWindow(form->Handle());
    if (ChangeCaseDlg->ModalResult() != mrOk || UpCaseAscii(form->EditWin->Document().CharAt(0)) != form->EditWin->Document().CharAt(0))
      state.SkipWithError("the selection was not changed");
  }
  state.counters["selected_chars"] = length;
}
BENCHMARK(BM_ChangeCase)->Unit(benchmark::kMillisecond);

void BM_ReplaceAll(benchmark::State& state) {
  Program program;
  const String path = program.Document(5'000'000, 50'000);
  TMainForm* form = program.Start();
  form->OpenDocumentFile(path);
  bool toDog = true;
  for (auto _ : state) {
    state.PauseTiming();
    form->EditWin->SetSelStart(0);
    form->ReplaceDialog->SetFindText(toDog ? u"cat" : u"dog");
    form->ReplaceDialog->SetReplaceText(toDog ? u"dog" : u"cat");
    form->ReplaceDialog->SetOptions(form->ReplaceDialog->Options() + TFindOptions{frReplaceAll});
    program.backend->Script([&] { program.backend->Key(VK_RETURN); });  // the count's message
    state.ResumeTiming();
    form->ReplaceDialogReplace(form->ReplaceDialog);
    UpdateWindow(form->Handle());
    toDog = !toDog;
  }
  state.counters["document_chars"] = form->EditWin->Document().Length();
}
BENCHMARK(BM_ReplaceAll)->Unit(benchmark::kMillisecond);

// The user-interface thread's part of a recovery copy of a 5 MB document: its content copied and
// handed to the writer thread. The writing itself (RTF, files) runs on that thread meanwhile and
// is timed apart as "write_ms" (each copy waited for outside the timing).
void BM_RecoverySnapshot(benchmark::State& state) {
  Program program;
  TMainForm* form = program.Start();
  form->OpenDocumentFile(program.Document(5'000'000));
  form->EditWin->SetModified(true);
  TRecoveryKeeper keeper(form->EditWin->Document(), [] { return String(u"/bench/prose.rtf"); },
                         Utf8ToString((program.folder / "recovery").string()));
  double writeMs = 0;
  for (auto _ : state) {
    keeper.CopyNow();
    state.PauseTiming();
    const auto start = std::chrono::steady_clock::now();
    keeper.Flush();
    writeMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.ResumeTiming();
  }
  if (!keeper.LastError().empty()) state.SkipWithError(StringToUtf8(keeper.LastError()).c_str());
  state.counters["write_ms"] = writeMs / double(state.iterations());
  state.counters["document_chars"] = form->EditWin->Document().Length();
}
BENCHMARK(BM_RecoverySnapshot)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
