#pragma once
// A headless screen with the application, the skinned controls registered, and a skin manager
// holding the built-in skin; helpers to run the message loop without letting the virtual clock
// move (ticks then come only when a test moves it).

#include <gtest/gtest.h>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/framework/Forms.h"
#include "platform/windows/Windows.h"
#include "resources/BuiltinSkins.h"
#include "skin/controls/sSkinControls.h"
#include "skin/data/sSkinManager.h"
#include "skin/render/acGlow.h"
#include "skin/render/sFade.h"

namespace effectstest {

class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend = &win::InstallHeadlessBackend();
    backend->SetLayeredWindowsAvailable(true);
    InitApplication();
    RegisterSkinControls();
  }
  void TearDown() override {
    HideAllGlows();
    FreeApplication();
    win::InstallBackend(nullptr);
  }

  TsSkinManager* NewManager() {
    TsSkinManager* m = NewComponent<TsSkinManager>(Application);
    AddBuiltinSkins(*m->InternalSkins());
    m->SetSkinName(kBuiltinSkinName);
    return m;
  }

  TForm* NewShownForm(win::RECT bounds) {
    TForm* f = NewComponent<TForm>(Application);
    f->SetBounds(bounds.left, bounds.top, bounds.Width(), bounds.Height());
    f->Show();
    Pump();
    return f;
  }

  // Everything queued, without moving the clock.
  static void Pump() { Application->ProcessMessages(); }

  // Moves the virtual clock in steps of ms, pumping after each.
  void Run(uint64_t ms, uint64_t step = 1) {
    for (uint64_t t = 0; t < ms; t += step) {
      backend->VClock().Advance(step);
      Pump();
    }
  }

  win::HeadlessBackend* backend = nullptr;
};

// A window's rectangle inside its top-level window's surface.
inline win::RECT RectInRoot(win::HWND hwnd) {
  win::RECT r{}, root{};
  win::GetWindowRect(hwnd, &r);
  win::GetWindowRect(win::GetAncestor(hwnd, win::GA_ROOT), &root);
  return win::RECT{r.left - root.left, r.top - root.top, r.right - root.left, r.bottom - root.top};
}

// The pixels of a window as its top-level surface holds them.
inline win::Bitmap WindowPixels(win::HWND hwnd) {
  const win::Bitmap* surface = win::GetWindowSurface(hwnd);
  const win::RECT r = RectInRoot(hwnd);
  win::Bitmap out(r.Width(), r.Height());
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x) out.Pixel32(x, y) = surface->Pixel32(r.left + x, r.top + y);
  return out;
}

// What a comparison of pictures looks at.
enum class Channels { All, Colour, Alpha };

// The first pixel where two pictures differ, for a readable failure. With a window, pixels
// outside its region (cut-away corners) are left out.
inline ::testing::AssertionResult SamePixels(const win::Bitmap& got, const win::Bitmap& expected,
                                             Channels channels = Channels::All,
                                             win::HWND window = nullptr) {
  if (got.Width() != expected.Width() || got.Height() != expected.Height())
    return ::testing::AssertionFailure() << "sizes differ";
  win::HRGN region = nullptr;
  if (window) {
    region = win::CreateRectRgn(0, 0, 0, 0);
    if (win::GetWindowRgn(window, region) == win::ERROR) {
      win::DeleteObject(region);
      region = nullptr;
    }
  }
  struct Free {
    win::HRGN r;
    ~Free() {
      if (r) win::DeleteObject(r);
    }
  } free{region};
  for (int y = 0; y < got.Height(); ++y)
    for (int x = 0; x < got.Width(); ++x) {
      if (region && !win::PtInRegion(region, x, y)) continue;
      const win::Bgra a = got.Pixel32(x, y), b = expected.Pixel32(x, y);
      const bool colour = a.b != b.b || a.g != b.g || a.r != b.r;
      const bool alpha = a.a != b.a;
      if ((channels != Channels::Alpha && colour) || (channels != Channels::Colour && alpha))
        return ::testing::AssertionFailure()
               << "at (" << x << ", " << y << "): " << int(a.b) << "," << int(a.g) << ","
               << int(a.r) << "," << int(a.a) << " instead of " << int(b.b) << "," << int(b.g)
               << "," << int(b.r) << "," << int(b.a);
    }
  return ::testing::AssertionSuccess();
}

}  // namespace effectstest
