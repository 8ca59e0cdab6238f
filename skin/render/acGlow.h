#pragma once
// Glow halos: the soft picture a section's glow image paints around a control while the mouse
// is over it. Each halo lives in a layered window of its own, rendered once per showing, placed
// just above the control's form and transparent to the mouse, so clicks reach the control.
//
// Halos are kept in a process-wide table of slots; a control keeps its slot as GlowID (-1 =
// none). A freed slot is taken again by the next halo, so the table never grows beyond the
// number of halos shown at one time.

#include <memory>

#include "platform/base/Geometry.h"
#include "platform/base/Strings.h"
#include "platform/graphics/Bitmap.h"
#include "platform/windows/WinDef.h"

class TsSkinManager;
class TsCommonData;

// One halo.
class TacGlowEffect {
 public:
  TacGlowEffect(TsSkinManager* Manager, int MaskIndex, int Margin);
  ~TacGlowEffect();
  TacGlowEffect(const TacGlowEffect&) = delete;
  TacGlowEffect& operator=(const TacGlowEffect&) = delete;

  // Renders the halo for Rect (screen coordinates) of which VisibleRect (the control's own
  // coordinates) can be seen, and shows it without activation above ParentWindow. Nothing when
  // shown already.
  void Show(win::RECT Rect, win::RECT VisibleRect, win::HWND ParentWindow, int Alpha);
  // A black (transparent) 32-bit picture with the glow image painted as a nine-slice border.
  void CreateAlphaBmp(int Width, int Height);
  // The extra border the halo keeps inside its window.
  static int IntBorderWidth() { return 2; }
  win::HWND Window() const { return Wnd; }

  TsSkinManager* SkinManager;
  int MaskIndex;
  int Margin;

 private:
  win::HWND Wnd = nullptr;
  std::unique_ptr<win::Bitmap> AlphaBmp;  // only while showing
};

// Shows a halo of Section's image ImageName + "0" around ScreenRect; the halo's id, or -1 when
// the screen has no layered windows or the section no such image.
int ShowGlow(win::RECT ScreenRect, win::RECT VisibleRect, StringView Section,
             TsSkinManager* Manager, win::HWND ParentWindow, int Alpha, int Margin,
             StringView ImageName);
// Frees the halo of that id (ids outside the table are ignored) and frees its slot.
void HideGlow(int ID);
void HideAllGlows();
// The window of a shown halo, null for a free or unknown id.
win::HWND GlowWindow(int ID);
// Slots in the table, used and free.
int GlowSlotCount();

// A control's halo: shown while the mouse is over it (and its left button is not held on it),
// hidden otherwise; HideOnly hides a shown halo. Window serves a plain window without a control.
void ShowControlGlowNow(TsCommonData& Data, bool HideOnly, win::HWND Window);

// Fills in the glow links of the controls and of the skin manager (OnFreeAllGlows).
void InstallGlowLinks();
