// The border window of extended borders on the headless screen: the 1280 x 800 form's picture
// handed to the layered window (premultiplied on the way), and a one-pixel move of the form
// with its border window following without a new picture.
#include <benchmark/benchmark.h>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/framework/Menus.h"
#include "resources/BuiltinSkins.h"
#include "skin/data/sSkinManager.h"
#include "skin/window/acBorderForm.h"
#include "skin/window/sSkinProvider.h"

namespace {

using namespace win;

struct Desk {
  Desk() {
    backend = &InstallHeadlessBackend();
    backend->SetScreenSize({1440, 960});
    backend->SetLayeredWindowsAvailable(true);
    InitApplication();
    RegisterSkinProviderClasses();
    manager = NewComponent<TsSkinManager>(Application);
    AddBuiltinSkins(*manager->InternalSkins());
    manager->SetSkinName(kBuiltinSkinName);
    manager->SetExtendedBorders(true);
    form = NewComponent<TForm>(Application);
    form->SetBounds(40, 60, 1280, 800);
    form->SetCaption(u"Quillet : [Untitled]");
    auto* menu = NewComponent<TMainMenu>(form);
    for (const char16_t* caption : {u"&File", u"&Edit", u"F&ormat", u"&Tools"}) {
      auto* item = NewComponent<TMenuItem>(menu);
      item->SetCaption(caption);
      menu->Items()->Add(item);
    }
    form->SetMenu(menu);
    provider = NewComponent<TsSkinProvider>(form);
    form->Show();
    Application->ProcessMessages();
  }
  ~Desk() {
    FreeApplication();
    InstallBackend(nullptr);
  }
  HeadlessBackend* backend = nullptr;
  TsSkinManager* manager = nullptr;
  TForm* form = nullptr;
  TsSkinProvider* provider = nullptr;
};

void BM_BorderFormUpdate(benchmark::State& state) {
  Desk desk;
  TacBorderForm* border = desk.provider->BorderForm();
  if (!border) {
    state.SkipWithError("no border window");
    return;
  }
  for (auto _ : state) border->PushPicture(255);
}
BENCHMARK(BM_BorderFormUpdate)->Unit(benchmark::kMillisecond);

void BM_BorderFormMove(benchmark::State& state) {
  Desk desk;
  if (!desk.provider->BorderForm()) {
    state.SkipWithError("no border window");
    return;
  }
  const HWND wnd = desk.form->Handle();
  int step = 0;
  for (auto _ : state) {
    const int dx = (step++ & 1) ? -1 : 1;
    RECT r{};
    GetWindowRect(wnd, &r);
    SetWindowPos(wnd, nullptr, r.left + dx, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The border window followed: it lies where the form's place puts it.
  RECT border{};
  GetWindowRect(desk.provider->BorderForm()->AForm, &border);
  if (border.left != desk.provider->BorderForm()->TargetBounds().left)
    state.SkipWithError("the border window did not follow the form");
}
BENCHMARK(BM_BorderFormMove)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
