// The editor's main window on the headless screen: starting it, opening a large document, a
// keystroke in a large document with everything that follows it, Change Case of a large
// selection, and Replace All over many matches.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Editor.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/windows/VirtualKeys.h"

namespace {

using namespace win;

// Prose as RTF: paragraphs of 40 to 160 words, some bold or italic, until about `bytes` bytes;
// every 15th word is "cat" until there are `cats` of them.
void WriteProseRtf(const std::string& path, size_t bytes, size_t cats) {
  static const char* const kWords[] = {"the", "morning", "light", "fell", "across", "quiet", "fields",
                                       "where", "farmers", "had", "worked", "for", "generations", "and",
                                       "their", "children", "still", "remembered", "old", "songs"};
  std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}\\f0\\fs20 ";
  uint32_t seed = 7;
  auto next = [&](uint32_t n) {
    seed = seed * 1664525 + 1013904223;
    return (seed >> 8) % n;
  };
  size_t made = 0, word = 0;
  while (rtf.size() < bytes || made < cats) {
    const uint32_t words = 40 + next(121);
    for (uint32_t w = 0; w < words; ++w, ++word) {
      const bool cat = word % 15 == 14 && made < cats;
      const char* text = cat ? "cat" : kWords[next(20)];
      made += cat;
      const uint32_t look = next(100);
      if (look < 4) rtf += std::string("{\\b ") + text + "}";
      else if (look < 6) rtf += std::string("{\\i\\f1 ") + text + "}";
      else rtf += text;
      rtf += w + 1 == words ? ".\\par\n" : " ";
    }
  }
  rtf += "}";
  std::ofstream(path, std::ios::binary) << rtf;
}

long ResidentKiB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * 4;
}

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
    WriteProseRtf(path, bytes, cats);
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
    form->Free();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EditorStart)->Unit(benchmark::kMillisecond);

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

}  // namespace

BENCHMARK_MAIN();
