// The "Static" class: text, icons, pictures, frames and etched lines.

#include <algorithm>

#include "platform/base/Colors.h"
#include "platform/controls/ControlSupport.h"
#include "platform/graphics/Icons.h"

namespace win::controls {

namespace {

// Reads the size from the icon's bitmaps. A mask-only icon stacks two masks, so its height is
// halved: a 32x64 mask gives 32x32. Gives 0x0 if GetIconInfo fails.
SIZE IconSize(HICON icon) {
  SIZE size{0, 0};
  ICONINFO ii;
  if (!GetIconInfo(icon, &ii)) return size;
  BITMAP bm;
  HGDIOBJ picture = ii.hbmColor ? HGDIOBJ(ii.hbmColor) : HGDIOBJ(ii.hbmMask);
  if (GetObjectW(picture, sizeof bm, &bm)) size = SIZE{bm.bmWidth, ii.hbmColor ? bm.bmHeight : bm.bmHeight / 2};
  // GetIconInfo hands out bitmaps the caller must delete, so both are freed after reading.
  if (ii.hbmColor) DeleteObject(ii.hbmColor);
  if (ii.hbmMask) DeleteObject(ii.hbmMask);
  return size;
}

// Per-window state kept by WithState. The handles come from STM_SETICON, STM_SETIMAGE and
// WM_SETFONT and are only stored; nothing here deletes them.
struct StaticState {
  HWND hwnd = nullptr;
  HFONT font = nullptr;
  HICON icon = nullptr;
  HBITMAP bitmap = nullptr;

  void OnNcDestroy() {}
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
  DWORD Type() const { return StyleOf(hwnd) & SS_TYPEMASK; }
  void Redraw() { InvalidateRect(hwnd, nullptr, TRUE); }
  // Resizes the window to the image and keeps its position. It is skipped with SS_CENTERIMAGE,
  // which centres the image in the current size instead, and for a zero or negative size.
  void FitToImage(SIZE size) {
    if (StyleOf(hwnd) & SS_CENTERIMAGE) return;
    if (size.cx <= 0 || size.cy <= 0) return;
    SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  void Paint(HDC dc);
};

// Maps the style to DrawText flags. Alignment comes from the type. Any ellipsis style forces a
// single line; otherwise SS_SIMPLE is single-line and unclipped, SS_LEFTNOWORDWRAP does not wrap,
// and other types wrap words. For example, SS_CENTER with SS_ENDELLIPSIS gives DT_EXPANDTABS,
// DT_CENTER, DT_END_ELLIPSIS and DT_SINGLELINE.
UINT TextFormat(DWORD style) {
  DWORD type = style & SS_TYPEMASK;
  UINT format = DT_EXPANDTABS;
  if (type == SS_CENTER) format |= DT_CENTER;
  else if (type == SS_RIGHT) format |= DT_RIGHT;
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  switch (style & SS_ELLIPSISMASK) {
    case SS_ENDELLIPSIS: format |= DT_END_ELLIPSIS | DT_SINGLELINE; break;
    case SS_PATHELLIPSIS: format |= DT_PATH_ELLIPSIS | DT_SINGLELINE; break;
    case SS_WORDELLIPSIS: format |= DT_WORD_ELLIPSIS | DT_SINGLELINE; break;
    default:
      if (type == SS_SIMPLE) format |= DT_SINGLELINE | DT_NOCLIP;
      else if (type != SS_LEFTNOWORDWRAP) format |= DT_WORDBREAK;
  }
  // DT_VCENTER acts only on single-line text, so SS_CENTERIMAGE centres text vertically only in
  // that case.
  if ((style & SS_CENTERIMAGE) && (format & DT_SINGLELINE)) format |= DT_VCENTER;
  return format;
}

void StaticState::Paint(HDC dc) {
  RECT r;
  GetClientRect(hwnd, &r);
  DWORD style = StyleOf(hwnd);
  DWORD type = Type();
  bool enabled = IsWindowEnabled(hwnd) != FALSE;
  // The matching RestoreDC(dc, -1) at the end undoes the font selection and the sunken clip.
  SaveDC(dc);
  SelectObject(dc, DrawingFont(font));
  // BF_ADJUST shrinks edge to the area inside the border, and the clip keeps all content off the
  // border.
  if (style & SS_SUNKEN) {
    RECT edge = r;
    DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    IntersectClipRect(dc, edge.left, edge.top, edge.right, edge.bottom);
    r = edge;
  }
  switch (type) {
    case SS_BLACKRECT: FillRect(dc, &r, GetSysColorBrush(COLOR_3DDKSHADOW)); break;
    case SS_GRAYRECT: FillRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW)); break;
    case SS_WHITERECT: FillRect(dc, &r, GetSysColorBrush(COLOR_BTNHIGHLIGHT)); break;
    case SS_BLACKFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_3DDKSHADOW)); break;
    case SS_GRAYFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW)); break;
    case SS_WHITEFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNHIGHLIGHT)); break;
    case SS_ETCHEDHORZ: DrawEdge(dc, &r, EDGE_ETCHED, BF_TOP); break;
    case SS_ETCHEDVERT: DrawEdge(dc, &r, EDGE_ETCHED, BF_LEFT); break;
    case SS_ETCHEDFRAME: DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT); break;
    // The parent paints the whole rectangle through WM_DRAWITEM with no background filled first;
    // without a parent nothing is drawn.
    case SS_OWNERDRAW: {
      DRAWITEMSTRUCT dis;
      dis.CtlType = ODT_STATIC;
      dis.CtlID = UINT(ControlId(hwnd));
      dis.itemAction = ODA_DRAWENTIRE;
      dis.itemState = enabled ? 0u : UINT(ODS_DISABLED);
      dis.hwndItem = hwnd;
      dis.hDC = dc;
      dis.rcItem = r;
      if (HWND parent = GetParent(hwnd))
        SendMessageW(parent, WM_DRAWITEM, WPARAM(dis.CtlID), LPARAM(&dis));
      break;
    }
    case SS_ICON: {
      HBRUSH back = ControlColors(hwnd, dc, WM_CTLCOLORSTATIC);
      FillRect(dc, &r, back);
      if (!icon) break;
      SIZE size = IconSize(icon);
      int x = r.left, y = r.top;
      // With a 20-pixel-wide client and a 32-pixel icon, x shifts by (20 - 32) / 2 = -6, so the
      // icon overhangs both sides equally; without the style it sits at the top-left corner.
      if (style & SS_CENTERIMAGE) {
        x += (r.Width() - size.cx) / 2;
        y += (r.Height() - size.cy) / 2;
      }
      // A width and height of zero draw the icon at its own size.
      DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
      break;
    }
    case SS_BITMAP: {
      HBRUSH back = ControlColors(hwnd, dc, WM_CTLCOLORSTATIC);
      FillRect(dc, &r, back);
      BITMAP bm;
      // A missing or unreadable bitmap leaves only the filled background.
      if (!bitmap || !GetObjectW(bitmap, sizeof bm, &bm)) break;
      HDC mem = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(mem, bitmap);
      int x = r.left, y = r.top;
      if (style & SS_CENTERIMAGE) {
        x += (r.Width() - bm.bmWidth) / 2;
        y += (r.Height() - bm.bmHeight) / 2;
      }
      // Copied at its native size with no stretching; anything beyond the client is clipped.
      BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
      SelectObject(mem, old);
      DeleteDC(mem);
      break;
    }
    default: {
      HBRUSH back = ControlColors(hwnd, dc, WM_CTLCOLORSTATIC);
      // For SS_SIMPLE, a null brush leaves the background unpainted.
      if (type != SS_SIMPLE || back) FillRect(dc, &r, back);
      String text = GetWindowText(hwnd);
      DrawControlText(dc, text, r, TextFormat(style), enabled);
      break;
    }
  }
  RestoreDC(dc, -1);
}

LRESULT StaticState::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case STM_SETICON:
    case STM_SETIMAGE: {
      // STM_SETICON carries the icon in wParam, while STM_SETIMAGE carries the image in lParam and
      // its kind in wParam; any kind other than IMAGE_ICON is stored as the bitmap.
      bool asIcon = msg == STM_SETICON || wParam == IMAGE_ICON;
      uintptr_t old;
      if (asIcon) {
        old = reinterpret_cast<uintptr_t>(icon);
        icon = reinterpret_cast<HICON>(msg == STM_SETICON ? LPARAM(wParam) : lParam);
        // The window is resized only when the style's type matches the image kind; an icon given
        // to an SS_BITMAP control is just kept.
        if (Type() == SS_ICON && icon) FitToImage(IconSize(icon));
      } else {
        old = reinterpret_cast<uintptr_t>(bitmap);
        bitmap = reinterpret_cast<HBITMAP>(lParam);
        BITMAP bm;
        if (Type() == SS_BITMAP && bitmap && GetObjectW(bitmap, sizeof bm, &bm))
          FitToImage(SIZE{bm.bmWidth, bm.bmHeight});
      }
      Redraw();
      // Returns the previous handle of the same kind, which the control no longer refers to.
      return LRESULT(old);
    }
    case STM_GETICON:
      return LRESULT(reinterpret_cast<uintptr_t>(icon));
    case STM_GETIMAGE:
      return wParam == IMAGE_ICON ? LRESULT(reinterpret_cast<uintptr_t>(icon))
                                  : LRESULT(reinterpret_cast<uintptr_t>(bitmap));
    case WM_SETFONT:
      font = reinterpret_cast<HFONT>(wParam);
      // A nonzero low word in lParam asks for an immediate repaint.
      if (LOWORD(lParam)) Redraw();
      return 0;
    case WM_GETFONT:
      return LRESULT(reinterpret_cast<uintptr_t>(font));
    case WM_SETTEXT: {
      // Default processing stores the text first, so the repaint reads the new text.
      LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
      Redraw();
      return r;
    }
    case WM_ENABLE:
      Redraw();
      return 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_NCHITTEST:
      // Without SS_NOTIFY, mouse input passes through to the window underneath, so the button
      // cases below only ever see clicks when the style is set.
      if (!(StyleOf(hwnd) & SS_NOTIFY)) return HTTRANSPARENT;
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_LBUTTONDOWN:
      if (StyleOf(hwnd) & SS_NOTIFY) NotifyParent(hwnd, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (StyleOf(hwnd) & SS_NOTIFY) NotifyParent(hwnd, STN_DBLCLK);
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as erased; Paint fills it itself.
      return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      PaintWith(hwnd, wParam, [&](HDC dc) { Paint(dc); });
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return WithState<StaticState>(hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterStaticClass() {
  // CS_DBLCLKS is what makes WM_LBUTTONDBLCLK arrive, and with it STN_DBLCLK.
  RegisterControlClass(WC_STATIC, &StaticProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW);
}

}  // namespace win::controls
