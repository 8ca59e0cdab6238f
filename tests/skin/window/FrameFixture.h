#pragma once
// Forms with the skin's frame on the headless screen: the built-in skin in a skin manager, a
// form of a chosen border style with a menu bar of some rows, and its skin provider.

#include <gtest/gtest.h>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Menus.h"
#include "platform/windows/Messages.h"
#include "platform/windows/Windows.h"
#include "resources/BuiltinSkins.h"
#include "skin/data/sSkinManager.h"
#include "skin/window/sSkinProvider.h"

namespace frametest {

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend = &win::InstallHeadlessBackend();
    InitApplication();
    RegisterSkinProviderClasses();
    manager = NewComponent<TsSkinManager>(Application);
    AddBuiltinSkins(*manager->InternalSkins());
    manager->SetSkinName(kBuiltinSkinName);
  }
  void TearDown() override {
    FreeApplication();
    win::InstallBackend(nullptr);
  }

  // A shown form of the style at (100, 80), 400 x 300, with a menu bar of menuItems items
  // (each 10 characters wide: twelve of them wrap into two rows).
  TForm* NewForm(TFormBorderStyle style = bsSizeable, int menuItems = 0, bool withProvider = true) {
    TForm* f = NewComponent<TForm>(Application);
    f->SetBorderStyle(style);
    f->SetBounds(100, 80, 400, 300);
    f->SetCaption(u"Frame test");
    if (menuItems > 0) {
      auto* menu = NewComponent<TMainMenu>(f);
      for (int i = 0; i < menuItems; ++i) {
        auto* item = NewComponent<TMenuItem>(menu);
        item->SetCaption(u"&Menu " + String(1, char16_t(u'A' + i)) + u"xxxx");
        menu->Items()->Add(item);
      }
      f->SetMenu(menu);
    }
    if (withProvider) provider = NewComponent<TsSkinProvider>(f);
    f->Show();
    Pump();
    return f;
  }
  void Pump() {
    Application->ProcessMessages();
  }
  TacFrameCore& Frame() { return provider->Frame(); }

  win::HeadlessBackend* backend = nullptr;
  TsSkinManager* manager = nullptr;
  TsSkinProvider* provider = nullptr;
};

}  // namespace frametest
