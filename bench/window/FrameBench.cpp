// The skinned form frame on the headless screen: a full picture of a 1280 x 800 form with a menu
// line, the mouse entering the close button until the screen shows it, and one step of a live
// resize of the main window with its frame and client.
#include <benchmark/benchmark.h>

#include "app/Editor.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/framework/Menus.h"
#include "resources/BuiltinSkins.h"
#include "skin/data/sSkinManager.h"
#include "skin/window/sSkinProvider.h"

namespace {

using namespace win;

// The program's classes on a headless screen with the built-in skin active.
struct Screen {
  Screen() {
    backend = &InstallHeadlessBackend();
    backend->SetScreenSize({1366, 900});
    InitApplication();
    Application->Initialize();
    RegisterEditorClasses();
    manager = NewComponent<TsSkinManager>(Application);
    AddBuiltinSkins(*manager->InternalSkins());
    manager->SetSkinName(kBuiltinSkinName);
  }
  ~Screen() {
    FreeApplication();
    InstallBackend(nullptr);
  }
  // A sizeable 1280 x 800 form with a one-row menu bar and its provider, shown.
  TsSkinProvider* Form() {
    TForm* f = NewComponent<TForm>(Application);
    f->SetBounds(0, 0, 1280, 800);
    f->SetCaption(u"Quillet : [Untitled]");
    auto* menu = NewComponent<TMainMenu>(f);
    for (const char16_t* caption : {u"&File", u"&Edit", u"F&ormat", u"&Tools"}) {
      auto* item = NewComponent<TMenuItem>(menu);
      item->SetCaption(caption);
      menu->Items()->Add(item);
    }
    f->SetMenu(menu);
    auto* provider = NewComponent<TsSkinProvider>(f);
    f->Show();
    Application->ProcessMessages();
    return provider;
  }

  HeadlessBackend* backend = nullptr;
  TsSkinManager* manager = nullptr;
};

void BM_FramePaint(benchmark::State& state) {
  Screen screen;
  TacFrameCore& frame = screen.Form()->Frame();
  for (auto _ : state) {
    frame.BGChanged = true;
    frame.PaintAll();
    benchmark::DoNotOptimize(frame.CacheBmp->Bits());
  }
}
BENCHMARK(BM_FramePaint)->Unit(benchmark::kMillisecond);

// The hit test that finds the close button, its hot look drawn into the picture and copied to
// the window (the first step of its fade); the leave is not timed.
void BM_TitleButtonHover(benchmark::State& state) {
  Screen screen;
  TsSkinProvider* provider = screen.Form();
  const HWND wnd = provider->Form()->Handle();
  const RECT close = provider->Frame().ButtonClose.Rect;
  const LPARAM onClose = MAKELPARAM((close.left + close.right) / 2, (close.top + close.bottom) / 2);
  const LPARAM onCaption = MAKELPARAM(600, 12);
  for (auto _ : state) {
    benchmark::DoNotOptimize(SendMessageW(wnd, WM_NCHITTEST, 0, onClose));
    state.PauseTiming();
    SendMessageW(wnd, WM_NCHITTEST, 0, onCaption);
    provider->Frame().KillAnimations();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TitleButtonHover)->Unit(benchmark::kMicrosecond);

// The main window as the program makes it, one size step of a live resize: the frame's picture
// and region rebuilt, the frame copied, the client laid out and painted.
void BM_FrameResize(benchmark::State& state) {
  Screen screen;
  TMainForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(20, 20, 1000, 700);
  form->Show();
  Application->ProcessMessages();
  int step = 0;
  for (auto _ : state) {
    const int d = (++step & 1) ? 8 : 0;
    SetWindowPos(form->Handle(), nullptr, 0, 0, 1000 + d, 700 + d, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateWindow(form->Handle());
    Application->ProcessMessages();
  }
}
BENCHMARK(BM_FrameResize)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
