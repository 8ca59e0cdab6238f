/*
 * Gives an edit-like control the skin's look while the control keeps its own painting of the text.
 * TacEditWnd lets TacScrollWnd handle the scroll bars and the skin commands, and only steps in for
 * frame painting, colour changes and the messages after which the bars may have moved. Colours are
 * pushed into the control lazily: ParamsChanged stays false until SetSkinParams has run, so the
 * paint and cache paths apply them once. A focus change clears it again so that the focused colour
 * is picked up. AttachEditScrollAdapter keeps at most one live adapter per control through the
 * caller's pointer.
 */
#include "skin/window/acEditAdapter.h"

#include <algorithm>

#include "platform/framework/Graphics.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/richedit/RichEditApi.h"
#include "platform/windows/Messages.h"
#include "skin/data/sConst.h"
#include "skin/data/sSkinManager.h"

using namespace win;

namespace {

// List-box messages after which the visible rows (and so the bars) may have moved.
constexpr UINT kLbAddString = 0x0180, kLbInsertString = 0x0181, kLbSetCurSel = 0x0186,
               kLbSetTopIndex = 0x0197;

}  // namespace

void TacEditWnd::SaveStdParams() {
  TacMainWnd::SaveStdParams();
  // Keeps the control's colour before skinning so it is on hand while the adapter is attached.
  Color = StdColor;
}

void TacEditWnd::RestoreStdParams() {
  TacMainWnd::RestoreStdParams();
  // A frame change makes the window recompute its non-client area, so the platform's own frame and
  // bars come back once the adapter has let go.
  if (IsWindow(CtrlHandle))
    SetWindowPos(CtrlHandle, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TacEditWnd::SetSkinParams() {
  TWinControl* control = Control();
  const TsGeneralData* section = SkinData ? SkinData->Section() : nullptr;
  // FApplyingColors blocks re-entry while the colours are being set; a control that is being
  // destroyed is left alone.
  if (!control || !section || FApplyingColors || control->ComponentState().Contains(csDestroying)) return;
  FApplyingColors = true;
  // The hot colour Props[1] is only used when this window has the focus and the section has a
  // second state; otherwise Props[0] is used.
  const bool focused = GetFocus() == CtrlHandle && section->States > 1;
  const TColor color = focused ? section->Props[1].Color : section->Props[0].Color;
  // Colours the user set by hand (CustomColor, CustomFont) are never overwritten.
  if (!SkinData->CustomColor() && control->Color() != color) control->SetColor(color);
  const TColor font = section->Props[0].FontColor.Color;
  if (!SkinData->CustomFont() && control->Font() && control->Font()->Color() != font)
    control->Font()->SetColor(font);
  FApplyingColors = false;
  // Marks the colours as applied so the paint and cache paths do not apply them again.
  ParamsChanged = true;
}

void TacEditWnd::PrepareCache() {
  // The picture is built from the control's colours, so they are applied before the cache is
  // rebuilt.
  if (!ParamsChanged) SetSkinParams();
  TacMainWnd::PrepareCache();
}

void TacEditWnd::PaintFrame(HDC DC) {
  if (!Skinned() || !IsWindowVisible(CtrlHandle)) return;
  if (SkinData->BGChanged) PrepareCache();
  TBitmap* cache = SkinData->FCacheBmp.get();
  // The cache must cover the whole window, or the edge strips would read past it; nothing is
  // painted when it does not.
  if (!cache || cache->Width() < WndSize.cx || cache->Height() < WndSize.cy) return;
  const bool own = DC == nullptr;
  if (own) DC = GetWindowDC(CtrlHandle);
  if (!DC) return;
  // The scroll info is refreshed without painting, because PaintBars on the next line draws the
  // bars into the same DC.
  Reread(false);
  PaintBars(DC);
  const HDC src = cache->Canvas()->Handle();
  const int w = WndSize.cx, h = WndSize.cy;
  // Only the four edge strips are copied, so the client area the control paints stays untouched.
  // For a 100x30 window with 2-pixel edges: top 100x2, bottom 100x2 at y 28, left 2x26 at y 2,
  // right 2x26 at x 98.
  BitBlt(DC, 0, 0, w, cyTopEdge, src, 0, 0, SRCCOPY);
  BitBlt(DC, 0, h - cyBottomEdge, w, cyBottomEdge, src, 0, h - cyBottomEdge, SRCCOPY);
  BitBlt(DC, 0, cyTopEdge, cxLeftEdge, h - cyTopEdge - cyBottomEdge, src, 0, cyTopEdge, SRCCOPY);
  BitBlt(DC, w - cxRightEdge, cyTopEdge, cxRightEdge, h - cyTopEdge - cyBottomEdge, src,
         w - cxRightEdge, cyTopEdge, SRCCOPY);
  if (own) ReleaseDC(CtrlHandle, DC);
}

void TacEditWnd::acWndProc(TMessage& Message) {
  // Without a bound section the scroll adapter's handling (which passes most messages on) decides
  // everything.
  if (!Skinned()) return TacScrollWnd::acWndProc(Message);
  const bool visible = IsWindowVisible(CtrlHandle) != 0;
  switch (Message.Msg) {
    case WM_NCPAINT:
      if (!visible || bPreventStyleChange) break;
      // The frame is still answered with 0 while updating or animating, so the platform frame is
      // not drawn in its place.
      if (!AnimationRunning && !SkinData->FUpdating) PaintFrame();
      Message.Result = 0;
      return;
    case WM_PAINT:
      if (!visible || bPreventStyleChange) break;
      // BeginPaint/EndPaint validate the update region without drawing, so the control gets no
      // repeated WM_PAINT during an update or an animation that is not printing.
      if (SkinData->FUpdating || (AnimationRunning && !SkinData->PrintDC)) {
        PAINTSTRUCT ps;
        BeginPaint(CtrlHandle, &ps);
        EndPaint(CtrlHandle, &ps);
        return;
      }
      if (!ParamsChanged) SetSkinParams();
      CallPrev(Message);
      return;
    case WM_ERASEBKGND:
      if (SkinData->FUpdating) {
        Message.Result = 0;
        return;
      }
      if (!ParamsChanged) SetSkinParams();
      if (AnimationRunning && !SkinData->PrintDC) {
        // Claims the background as erased so the control does not clear it in the middle of an
        // animation.
        Message.Result = 1;
        return;
      }
      CallPrev(Message);
      return;
    case WM_PRINT: {
      const HDC dc = HDC(Message.WParam);
      // A print request always rebuilds the picture, even in the middle of an update, so the
      // printed frame is current.
      SkinData->FUpdating = false;
      SkinData->BGChanged = true;
      PaintFrame(dc);
      // The client part, moved inside the frame.
      POINT old{};
      // The client is printed with its origin moved by the left and top edges, so it lands inside
      // the frame just drawn.
      SetViewportOrgEx(dc, cxLeftEdge, cyTopEdge, &old);
      SendMessageW(CtrlHandle, WM_PRINTCLIENT, WPARAM(dc), PRF_CLIENT | PRF_OWNED);
      SetViewportOrgEx(dc, old.x, old.y, nullptr);
      Message.Result = 1;
      return;
    }
    case SM_ALPHACMD:
      switch (AlphaCmdCode(Message.WParam)) {
        case CMD_REPAINT_ALL:
          // The base rereads indexes first; the colours and the frame (wParam 1, the whole frame)
          // follow from the new skin.
          TacScrollWnd::acWndProc(Message);
          SetSkinParams();
          if (visible) SendMessageW(CtrlHandle, WM_NCPAINT, 1, 0);
          return;
        case CMD_PREPARE_CACHE:
          UpdateWndGeometry();
          PrepareCache();
          return;
        case CMD_QUERY_SKIN_INDEX:
          if (Message.LParam) *reinterpret_cast<int*>(Message.LParam) = SkinData->SkinIndex;
          Message.Result = 1;
          return;
        default:
          break;
      }
      break;
    case WM_SIZE:
    case WM_EXITSIZEMOVE:
      // A new size makes the cached picture stale; it is rebuilt on the next frame paint.
      SkinData->BGChanged = true;
      break;
    default:
      break;
  }
  TacScrollWnd::acWndProc(Message);
  // The base may have detached the adapter (WM_DESTROY / WM_NCDESTROY), after which nothing more
  // is done.
  if (Destroyed) return;
  switch (Message.Msg) {
    case WM_SIZE:
      if (visible) SendMessageW(CtrlHandle, WM_NCPAINT, 1, 0);
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      const TsGeneralData* section = SkinData->Section();
      const TacSkinContent* skin = Skin();
      // A border mask with more than one image draws focused and unfocused frames differently, as
      // does a section with two states; only then is the frame repainted on a focus change.
      const bool multiBorder = skin && skin->IsValidImgIndex(SkinData->BorderIndex) &&
                               skin->ma[size_t(SkinData->BorderIndex)].ImageCount > 1;
      if ((section && section->States > 1) || multiBorder) {
        SkinData->BGChanged = true;
        SkinData->FFocused = Message.Msg == WM_SETFOCUS;
        // Clearing ParamsChanged makes the next paint apply the focused or unfocused colour.
        ParamsChanged = false;
        if (visible) SendMessageW(CtrlHandle, WM_NCPAINT, 1, 0);
      }
      break;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_SETFONT:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_LBUTTONDOWN:
    case EM_REPLACESEL:
    case kLbAddString:
    case kLbInsertString:
    case kLbSetCurSel:
    case kLbSetTopIndex:
      // These messages may change the visible rows or the scroll position, so the bars are reread
      // and repainted; not during a thumb drag or a DontRepaint stretch.
      if (!DontRepaint && !fThumbTracking) Reread(true);
      break;
    case WM_ENABLE:
      if (visible) SendMessageW(CtrlHandle, WM_NCPAINT, 1, 0);
      break;
    case WM_MOUSEMOVE:
      // The hovered enabled control becomes the manager's active control.
      if (IsWindowEnabled(CtrlHandle) && Manager() && Manager()->ActiveControl() != CtrlHandle)
        Manager()->SetActiveControl(CtrlHandle);
      // While the control holds the mouse capture (a drag selection, for example), the content can
      // scroll, so the bars follow.
      if (GetCapture() == CtrlHandle && !SkinData->FUpdating && !fThumbTracking) Reread(true);
      break;
    default:
      break;
  }
}

void AttachEditScrollAdapter(TsCommonData& Data, std::unique_ptr<TacMainWnd>& Adapter) {
  const HWND window = Data.OwnerWindow();
  if (Data.Skinned(true) && window) {
    // A new adapter is made when there is none, when it is detached, or when it belongs to another
    // window; the reset comes first so the old adapter detaches before the new one hooks.
    if (!Adapter || Adapter->Destroyed || Adapter->CtrlHandle != window) {
      Adapter.reset();
      Adapter = std::make_unique<TacEditWnd>(window, &Data, Data.SkinManager(), StringView{});
      Adapter->Create(true);
    }
  } else {
    // An unskinned control loses its adapter, which gives its frame back to the platform.
    Adapter.reset();
  }
}
