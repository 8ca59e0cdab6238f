// The skinned popup menu on the headless backend: the same 20-item menu as BM_MenuOpen, its
// items the program's own (a framework popup menu) drawn by the skin's menu painter, its window
// adapted by the skin manager's window hook.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Menus.h"
#include "platform/windows/Menus.h"
#include "resources/BuiltinSkins.h"
#include "skin/data/sSkinManager.h"
#include "skin/data/sSkinManagerHooks.h"

namespace {

using namespace win;

TMenuItem* AddItem(TComponent* owner, TMenuItem* parent, const String& caption) {
  auto* item = NewComponent<TMenuItem>(owner);
  item->SetCaption(caption);
  parent->Add(item);
  return item;
}

void BM_MenuOpenSkinned(benchmark::State& state) {
  HeadlessBackend& backend = InstallHeadlessBackend();
  InitApplication();
  Application->Initialize();
  InstallSkinManagerHooks();
  auto* form = NewComponent<TForm>(Application);
  form->SetBounds(0, 0, 400, 300);
  auto* popup = NewComponent<TPopupMenu>(form);
  for (int i = 0; i < 20; ++i) {
    const String letter(1, char16_t(u'A' + i));
    if (i == 7) {
      AddItem(form, popup->Items(), u"-");
    } else if (i == 12) {
      AddItem(form, AddItem(form, popup->Items(), u"&Submenu"), u"&Inner");
    } else {
      TMenuItem* item = AddItem(form, popup->Items(), u"Menu item &" + letter);
      item->SetShortCut(TShortCut(scCtrl | ('A' + i)));
      item->SetChecked(i == 3);
    }
  }
  auto* manager = NewComponent<TsSkinManager>(Application);
  AddBuiltinSkins(*manager->InternalSkins());
  manager->SetSkinName(kBuiltinSkinName);
  form->Show();
  Application->ProcessMessages();
  for (auto _ : state) {
    backend.Key(VK_ESCAPE);
    benchmark::DoNotOptimize(TrackPopupMenuEx(popup->Handle(), TPM_RETURNCMD, 100, 100, form->Handle(), nullptr));
    Application->ProcessMessages();  // the closed menus' adapters are freed here
  }
  FreeApplication();
  InstallBackend(nullptr);
}
BENCHMARK(BM_MenuOpenSkinned)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
