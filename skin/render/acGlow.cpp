/*
 * Glow halos are shown and hidden here. ShowControlGlowNow finds a control's or window's screen
 * rectangle and visible part, ShowGlow looks up the section's mask image and builds a
 * TacGlowEffect, and Show paints that mask into a 32-bit picture and hands it to a new layered
 * window. Shown halos live in the Glows table: ShowGlow takes the first free slot, HideGlow frees
 * one and trims free slots from the end, and HideAllGlows empties it. Controls and the manager
 * reach these functions only through the links InstallGlowLinks fills in.
 */
#include "skin/render/acGlow.h"

#include <algorithm>
#include <vector>

#include "platform/framework/Controls.h"
#include "platform/framework/Forms.h"
#include "platform/windows/Windows.h"
#include "skin/data/sSkinManager.h"
#include "skin/render/sCommonData.h"
#include "skin/render/sGraphUtils.h"
#include "skin/render/sSectionPaint.h"

using namespace win;

namespace {

// The table is a function-local static, so it exists on first use whatever order other files are
// initialised in. A free slot holds null.
std::vector<std::unique_ptr<TacGlowEffect>>& Glows() {
  static std::vector<std::unique_ptr<TacGlowEffect>> glows;
  return glows;
}

// The halo's window: it never takes the mouse (WM_NCHITTEST says HTTRANSPARENT, and the
// extended style lets the pointer through at the screen as well) nor the activation.
LRESULT GlowWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

constexpr const char16_t* kGlowClass = u"TacGlowWindow";

// The class is registered once; after that GetClassInfoExW finds it. The window is created at zero
// size, and Show places and sizes it with SetWindowPos.
HWND NewGlowWindow() {
  WNDCLASSEXW info;
  if (!GetClassInfoExW(nullptr, kGlowClass, &info)) {
    WNDCLASSEXW wc;
    wc.lpfnWndProc = ProcToken(&GlowWindowProc);
    wc.lpszClassName = kGlowClass;
    RegisterClassExW(&wc);
  }
  // WS_EX_LAYERED is what lets UpdateLayeredWindow give the window per-pixel alpha, and
  // WS_EX_TOOLWINDOW keeps it off the taskbar.
  return CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT,
                         kGlowClass, u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

TacGlowEffect::TacGlowEffect(TsSkinManager* Manager, int AMaskIndex, int AMargin)
    : SkinManager(Manager), MaskIndex(AMaskIndex), Margin(AMargin) {}

// The window is destroyed only while it still exists, so resetting a slot in the table removes the
// halo from the screen.
TacGlowEffect::~TacGlowEffect() {
  if (Wnd && IsWindow(Wnd)) DestroyWindow(Wnd);
}

// Negative sizes become 0. Without a manager, or with an empty picture, nothing is painted;
// otherwise the mask is painted as a border over the whole picture.
void TacGlowEffect::CreateAlphaBmp(int Width, int Height) {
  AlphaBmp = MakeBitmap32(std::max(0, Width), std::max(0, Height));
  if (!SkinManager || AlphaBmp->Empty()) return;
  PaintBorderMask(AlphaBmp.get(), RECT{0, 0, Width, Height}, false, 0, *SkinManager, MaskIndex,
                  TCacheInfo{});
}

void TacGlowEffect::Show(RECT Rect, RECT VisibleRect, HWND ParentWindow, int Alpha) {
  // An effect shows once: a second call finds Wnd set and does nothing.
  if (Wnd || !SkinManager || !SkinManager->IsValidImgIndex(MaskIndex)) return;
  const int wl = SkinManager->MaskWidthLeft(MaskIndex), wt = SkinManager->MaskWidthTop(MaskIndex);
  const int wr = SkinManager->MaskWidthRight(MaskIndex),
            wb = SkinManager->MaskWidthBottom(MaskIndex);
  // The halo reaches past Rect by the mask's border widths less Margin on each side. For example,
  // Rect 100 x 30, every border 10 and Margin 4 give w = 100 + 20 - 8 = 112 and h = 30 + 20 - 8 =
  // 42.
  int w = Rect.Width() + wl + wr - 2 * Margin;
  int h = Rect.Height() + wt + wb - 2 * Margin;
  if (w <= 0 || h <= 0) return;
  CreateAlphaBmp(w, h);

  // A control partly hidden by its parent's edge gets a halo cut at that edge.
  int cropL = 0, cropT = 0, cropR = 0, cropB = 0;
  const int visW = VisibleRect.Width(), visH = VisibleRect.Height();
  if (visW != Rect.Width() || visH != Rect.Height()) {
    // The halo starts wl - Margin left of Rect, so a hidden strip VisibleRect.left wide becomes wl
    // + left - Margin picture columns. With wl 10, Margin 4 and left 20, that is 26. When the left
    // edge is cut, the right crop leaves exactly visW columns; otherwise it measures back from the
    // picture's right end.
    if (VisibleRect.left != 0) cropL = wl + VisibleRect.left - Margin;
    if (VisibleRect.top != 0) cropT = wt + VisibleRect.top - Margin;
    if (VisibleRect.right != Rect.Width())
      cropR = cropL ? w - cropL - visW : Rect.Width() + wr - visW - Margin;
    if (VisibleRect.bottom != Rect.Height())
      cropB = cropT ? h - cropT - visH : Rect.Height() + wb - visH - Margin;
    // The clamps keep every crop inside the picture, so shownW and shownH can be checked for zero
    // below.
    cropL = std::clamp(cropL, 0, w);
    cropT = std::clamp(cropT, 0, h);
    cropR = std::clamp(cropR, 0, w - cropL);
    cropB = std::clamp(cropB, 0, h - cropT);
  }
  const int shownW = w - cropL - cropR, shownH = h - cropT - cropB;
  if (shownW <= 0 || shownH <= 0) {
    AlphaBmp.reset();
    return;
  }

  Wnd = NewGlowWindow();
  if (!Wnd) {
    AlphaBmp.reset();
    return;
  }
  // The window starts where the uncropped halo would start, moved right and down by the cropped
  // amounts.
  const POINT at{Rect.left + cropL + Margin - wl, Rect.top + Margin + cropT - wt};
  // A halo over a topmost form stays topmost. Otherwise it is inserted after the window above the
  // parent, which puts it directly over the parent; without a parent it goes to the top.
  HWND after = HWND_TOP;
  if (ParentWindow && (GetWindowLongW(ParentWindow, GWL_EXSTYLE) & WS_EX_TOPMOST))
    after = HWND_TOPMOST;
  else if (HWND above = ParentWindow ? GetWindow(ParentWindow, GW_HWNDPREV) : nullptr)
    after = above;
  SetWindowPos(Wnd, after, at.x, at.y, shownW, shownH, SWP_NOACTIVATE | SWP_NOOWNERZORDER);

  HDC screen = GetDC(nullptr);
  TacBitmapDC source(AlphaBmp.get(), RECT{0, 0, w, h});
  const SIZE size{shownW, shownH};
  const POINT from{cropL, cropT};
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, BYTE(std::clamp(Alpha, 0, 255)), AC_SRC_ALPHA};
  // ULW_ALPHA blends the picture by its own alpha scaled by Alpha (clamped to 0..255), starting at
  // the crop's corner. The layered window keeps what it was given, so the picture is dropped
  // afterwards.
  UpdateLayeredWindow(Wnd, screen, &at, &size, source.Handle(), &from, 0, &blend, ULW_ALPHA);
  ReleaseDC(nullptr, screen);
  ShowWindow(Wnd, SW_SHOWNOACTIVATE);
  AlphaBmp.reset();
}

int ShowGlow(RECT ScreenRect, RECT VisibleRect, StringView Section, TsSkinManager* Manager,
             HWND ParentWindow, int Alpha, int Margin, StringView ImageName) {
  if (!Manager || !LayeredWindowsAvailable()) return -1;
  const int skinIndex = Manager->GetSkinIndex(Section);
  if (skinIndex < 0) return -1;
  // The image name gets a "0" appended, so "GLOW" looks up "GLOW0".
  String image(ImageName);
  image += u'0';
  const int mask = Manager->GetMaskIndex(skinIndex, Section, image);
  if (!Manager->IsValidImgIndex(mask)) return -1;
  auto effect = std::make_unique<TacGlowEffect>(Manager, mask, Margin);
  effect->Show(ScreenRect, VisibleRect, ParentWindow, Alpha);
  if (!effect->Window()) return -1;
  auto& glows = Glows();
  // The first free slot is reused, so ids stay small. Only when no slot is free is the table
  // extended, and the id is then the new last index.
  auto slot = std::find(glows.begin(), glows.end(), nullptr);
  if (slot == glows.end()) {
    glows.push_back(std::move(effect));
    return int(glows.size() - 1);
  }
  *slot = std::move(effect);
  return int(slot - glows.begin());
}

void HideGlow(int ID) {
  auto& glows = Glows();
  // For example, slots [A, free, B] and HideGlow(2) leave [A]; ids past the end are then ignored.
  if (ID < 0 || size_t(ID) >= glows.size()) return;
  glows[size_t(ID)].reset();
  // Free slots at the end are dropped, so an idle table is empty.
  while (!glows.empty() && !glows.back()) glows.pop_back();
}

void HideAllGlows() {
  // Freeing a halo destroys a window, which may call back here: the table is emptied first.
  auto glows = std::move(Glows());
  // A moved-from vector is only valid, not known to be empty, so it is cleared explicitly.
  Glows().clear();
  glows.clear();
}

HWND GlowWindow(int ID) {
  const auto& glows = Glows();
  if (ID < 0 || size_t(ID) >= glows.size() || !glows[size_t(ID)]) return nullptr;
  return glows[size_t(ID)]->Window();
}

int GlowSlotCount() {
  return int(Glows().size());
}

void ShowControlGlowNow(TsCommonData& Data, bool HideOnly, HWND Window) {
  TsSkinManager* manager = Data.Manager();
  const TsGeneralData* section = Data.Section();
  // Nothing happens unless the manager allows glowing and the section has at least one glow.
  if (!manager || !manager->AllowGlowing() || !section || section->GlowCount < 1) return;
  TControl* control = Data.FOwnerControl;
  auto hide = [&] {
    HideGlow(Data.GlowID);
    Data.GlowID = -1;
  };
  RECT rect{}, visible{};
  HWND parent = nullptr;
  if (control) {
    // GetAsyncKeyState is negative while the left button is down, so pressing on a control hides
    // its halo.
    const bool leftHeld = GetAsyncKeyState(VK_LBUTTON) < 0;
    if (!Data.FMouseAbove || leftHeld || (HideOnly && Data.GlowID >= 0)) {
      hide();
      return;
    }
    // A halo already on screen is left as it is.
    if (GlowWindow(Data.GlowID)) return;
    if (TCustomForm* form = control->GetParentForm()) {
      if (form->HandleAllocated()) parent = GetAncestor(form->Handle(), GA_ROOT);
    }
    // For a windowed control, the clip box of its window DC is in the window's own coordinates,
    // which is what Show expects for VisibleRect.
    if (auto* wc = dynamic_cast<TWinControl*>(control); wc && wc->HandleAllocated()) {
      GetWindowRect(wc->Handle(), &rect);
      HDC dc = GetWindowDC(wc->Handle());
      GetClipBox(dc, &visible);
      ReleaseDC(wc->Handle(), dc);
    } else if (TWinControl* owner = control->Parent(); owner && owner->HandleAllocated()) {
      const POINT origin = control->ClientOrigin();
      rect = RECT{origin.x, origin.y, origin.x + control->Width(), origin.y + control->Height()};
      HDC dc = GetDC(owner->Handle());
      RECT box{};
      GetClipBox(dc, &box);
      ReleaseDC(owner->Handle(), dc);
      // The parent's visible part, seen from the control.
      const RECT bounds{control->Left(), control->Top(), control->Left() + control->Width(),
                        control->Top() + control->Height()};
      RECT inside{};
      IntersectRect(&inside, &box, &bounds);
      visible = RECT{inside.left - bounds.left, inside.top - bounds.top, inside.right - bounds.left,
                     inside.bottom - bounds.top};
    } else {
      return;
    }
  } else if (Window && IsWindow(Window)) {
    if (HideOnly && Data.GlowID >= 0) {
      hide();
      return;
    }
    if (GlowWindow(Data.GlowID)) return;
    GetWindowRect(Window, &rect);
    HDC dc = GetWindowDC(Window);
    GetClipBox(dc, &visible);
    ReleaseDC(Window, dc);
    parent = GetAncestor(Window, GA_ROOT);
  } else {
    return;
  }
  // When nothing can be seen, no halo is made and GlowID keeps its value.
  if (IsRectEmpty(&visible)) return;
  // The halo is fully opaque, uses the section's GlowMargin and its GLOW image.
  Data.GlowID = ShowGlow(rect, visible, Data.SkinSection(), manager, parent, 255,
                         section->GlowMargin, u"GLOW");
}

void InstallGlowLinks() {
  TacEffectLinks& links = EffectLinks();
  links.OnShowControlGlow = &ShowControlGlowNow;
  links.OnHideGlow = &HideGlow;
  SkinManagerLinks().OnFreeAllGlows = &HideAllGlows;
}
