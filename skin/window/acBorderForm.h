#pragma once
// Extended borders: the wide frame, tall title bar, rounded corners and soft shadow of the skin
// shown in a second, layered, never-activated window directly behind the form. The form's own
// window keeps only its menu line and client (its region); the border window has a hole of that
// size, so the two look like one window. The same object runs the frame animations that need a
// layered window: blend on moving and the minimise and restore animation.

#include <memory>

#include "platform/graphics/Bitmap.h"
#include "platform/windows/WinDef.h"
#include "skin/render/sFade.h"
#include "skin/window/sSkinProviderGeometry.h"

class TsSkinProvider;
class TacMoveTimer;
class TacMinTimer;

class TacBorderForm {
 public:
  explicit TacBorderForm(TsSkinProvider* Owner);
  ~TacBorderForm();
  TacBorderForm(const TacBorderForm&) = delete;
  TacBorderForm& operator=(const TacBorderForm&) = delete;

  TsSkinProvider* sp;
  bool acInMouseMsg = false;    // a mouse message over the shadow goes to the window below
  win::HWND AForm = nullptr;    // the layered window
  bool ExBorderShowing = false; // an update (or an animation) owns the layered window
  bool PictureStale = true;
  const win::Bitmap* ShadowTemplate = nullptr;

  TacFrameCore& Frame() const;
  win::HWND OwnerHandle() const;
  win::RECT ShadowSize() const;
  // Where the form's window lies inside the layered window.
  int OffsetX() const { return Frame().ExOffsetX(); }
  int OffsetY() const { return Frame().ExOffsetY(); }

  void UpdateExBordersPos(bool Redraw = true, int Blend = 255);
  // The region of the layered window (window coordinates); the caller owns it.
  win::HRGN MakeRgn(int NewWidth, int NewHeight) const;
  // Hit code of a screen point; -1 for none.
  int Ex_WMNCHitTest(win::POINT ScreenPoint);
  // Sets the sizing cursor for a screen point; answers whether it did.
  bool Ex_WMSetCursor(win::POINT ScreenPoint);
  bool MouseAboveTheShadow(win::POINT ScreenPoint);
  win::LRESULT BorderProc(win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam);
  void KillAnimations();

  // Pushes the picture (premultiplied) to the layered window at the constant alpha.
  void PushPicture(int Blend);
  // Where the layered window goes for the form's current bounds.
  win::RECT TargetBounds() const;

  // Blend on moving.
  void BeginTranslucentMove();
  void EndTranslucentMove();
  // Minimise and restore.
  void BeginMinimizeAnimation();
  bool BeginRestoreAnimation();
  bool MinimizeRunning() const;

  // Double-click stretching of the sizeable form along the work area.
  void StretchHorizontally();
  void StretchVertically();

 private:
  friend class TacMoveTimer;
  friend class TacMinTimer;
  void SetPassThrough(int Width, int Height);
  // The form's client with its controls into the picture, where the picture shows the client.
  void PrintFormInto(win::Bitmap& Picture);
  void StopMoveTimer();
  void StopMinTimer();
  void FinishMinimize();
  void FinishRestore();
  // A button press held over the border window: released on the same button, it acts.
  int FPressedHit = 0;
  win::RECT FNormalBounds{};
  std::unique_ptr<win::Bitmap> FPushBmp;  // the premultiplied picture handed to the window
  std::unique_ptr<TacMoveTimer> FMoveTimer;
  std::unique_ptr<TacMinTimer> FMinTimer;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// The step of the blend on moving: the whole way at once when the effect time is shorter than
// one tick, else an even share of it per tick, never 0 (a step rounding to 0 never arrives).
int BlendOnMovingStep(int BlendValue, int Time);

// Blend on moving: lowers the layered window's alpha by BlendStep every 12 ms while the form is
// dragged, down to BlendValue.
class TacMoveTimer : public TacThreadedTimer {
 public:
  TacMoveTimer(TacBorderForm* Border, int BlendValue, int Time);
  String ClassName() const override { return u"TacMoveTimer"; }
  TacBorderForm* BorderForm;
  int BlendValue;
  int CurrentBlendValue = 255;
  int BlendStep;
  void Tick();

 protected:
  void TimeHandler() override { Tick(); }

 private:
  bool FInTick = false;  // re-entrancy guard: a tick's window calls may pump messages
};

// The minimise (and restore) animation: the picture shrinks towards the task-bar entry and fades.
class TacMinTimer : public TacThreadedTimer {
 public:
  explicit TacMinTimer(TacBorderForm* Border);
  String ClassName() const override { return u"TacMinTimer"; }
  TacBorderForm* BorderForm;
  win::RECT RectFrom{}, RectTo{};
  double CurLeft = 0, CurTop = 0, CurRight = 0, CurBottom = 0;
  double DeltaX = 0, DeltaY = 0, DeltaW = 0, DeltaH = 0;
  int AlphaFrom = 255, AlphaTo = 0, CurrentAlpha = 255;
  double BlendStep = 0;
  int StepCount = 1;
  bool Minimized = false;
  bool Restoring = false;
  bool Finished = false;
  std::unique_ptr<win::Bitmap> SavedImage;
  void InitData(int Time);
  void Tick();

 protected:
  void TimeHandler() override { Tick(); }

 private:
  bool FInTick = false;  // re-entrancy guard: a tick's window calls may pump messages
};

// Where the minimise animation goes: the icon geometry the desktop's panel published for the
// window, else the bottom centre of the work area.
win::RECT MinimizeTarget(win::HWND Form);
