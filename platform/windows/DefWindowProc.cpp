// The default window procedure.

#include <algorithm>

#include "platform/graphics/Icons.h"
#include "platform/windows/Metrics.h"
#include "platform/windows/NonClient.h"
#include "platform/windows/WindowManager.h"

namespace win {

namespace {

// The grow box takes the diagonal cursor of the bottom-right corner; any code other than a border
// or the grow box answers null, and the caller falls back to the arrow.
HCURSOR SizingCursor(int hit) {
  switch (hit) {
    case HTLEFT: case HTRIGHT: return LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_SIZEWE));
    case HTTOP: case HTBOTTOM: return LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_SIZENS));
    case HTTOPLEFT: case HTBOTTOMRIGHT: case HTGROWBOX:
      return LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_SIZENWSE));
    case HTTOPRIGHT: case HTBOTTOMLEFT: return LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_SIZENESW));
    default: return nullptr;
  }
}

// The border codes HTLEFT through HTBOTTOMRIGHT form one range, so a single comparison covers all
// eight edges and corners.
bool IsSizingHit(int hit) { return (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) || hit == HTGROWBOX; }

// The frame may need repainting: asked through the procedure chain, never drawn here.
void RequestNcPaint(HWND hwnd) {
  Window* w = Wm().Find(hwnd);
  // A region of 1 asks for the whole frame; an invisible window is not asked at all.
  if (w && ReallyVisible(w)) SendMessageW(hwnd, WM_NCPAINT, 1, 0);
}

LRESULT OnSysCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // The low four bits carry extra data, such as the edge that WM_NCLBUTTONDOWN adds to SC_SIZE, so
  // only the upper bits choose the command.
  switch (wParam & 0xFFF0) {
    case SC_CLOSE:
      // Closing goes through WM_CLOSE, so the window's own procedure can refuse; the default for
      // WM_CLOSE destroys the window.
      return SendMessageW(hwnd, WM_CLOSE, 0, 0);
    case SC_MINIMIZE:
      ShowWindow(hwnd, SW_MINIMIZE);
      return 0;
    case SC_MAXIMIZE:
      ShowWindow(hwnd, SW_MAXIMIZE);
      return 0;
    case SC_RESTORE:
      ShowWindow(hwnd, SW_RESTORE);
      return 0;
    case SC_MOVE:
    case SC_SIZE:
      // The full wParam is passed on, so the loop still sees the edge in the low bits.
      RunMoveSizeLoop(hwnd, wParam, lParam);
      return 0;
    case SC_MOUSEMENU:
    case SC_KEYMENU:
      TrackMenuCommand(hwnd, wParam, lParam);
      return 0;
    case SC_VSCROLL:
    case SC_HSCROLL:
      TrackScrollBar(hwnd, (wParam & 0xFFF0) == SC_VSCROLL,
                     POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    default:
      return 0;
  }
}

}  // namespace

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A handle that is not a live window answers 0 to every message.
  Window* w = Wm().Find(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
      // A title given as a resource ordinal is not text and is skipped.
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
        w->text = cs->lpszName;
        // The screen's window was made before the text: the desktop learns the title now.
        if (w->surface) Wm().GetBackend().WindowTitleChanged(hwnd, w->text);
      }
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      // When wParam is nonzero, lParam points to NCCALCSIZE_PARAMS and only its first rectangle is
      // adjusted; otherwise it points to a plain RECT.
      RECT* r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                       : reinterpret_cast<RECT*>(lParam);
      if (r) DefaultNcCalcSize(*w, r);
      return 0;
    }
    case WM_NCHITTEST:
      return DefaultNcHitTest(*w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_SETTEXT: {
      const char16_t* text = reinterpret_cast<const char16_t*>(lParam);
      w->text = text ? String(text) : String();
      if (w->surface) Wm().GetBackend().WindowTitleChanged(hwnd, w->text);
      // The frame is repainted only when both bits of WS_CAPTION are set, that is, when there is a
      // title bar to show the text.
      if ((w->style & WS_CAPTION) == WS_CAPTION) RequestNcPaint(hwnd);
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<char16_t*>(lParam);
      // wParam is the buffer's size in characters, NUL included; a size of 0 writes nothing.
      if (!buffer || wParam == 0) return 0;
      // Example: title "Hello" with wParam 4 gives n = 3, so the buffer gets "Hel" and a NUL, and
      // the answer is 3.
      size_t n = std::min(w->text.size(), size_t(wParam) - 1);
      std::copy_n(w->text.data(), n, buffer);
      buffer[n] = 0;
      return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
      return LRESULT(w->text.size());
    case WM_SETICON: {
      // Any nonzero wParam sets the big icon.
      HICON& slot = wParam == 0 ? w->iconSmall : w->iconBig;  // ICON_SMALL = 0, ICON_BIG = 1
      HICON old = slot;
      slot = reinterpret_cast<HICON>(lParam);
      RequestNcPaint(hwnd);
      // The desktop shows the large icon, or the small one when there is no large one.
      if (w->surface) {
        const IconObject* shown = LookupIcon(w->iconBig ? w->iconBig : w->iconSmall);
        Wm().GetBackend().WindowIconChanged(hwnd, shown ? &shown->Color() : nullptr);
      }
      return LRESULT(reinterpret_cast<uintptr_t>(old));
    }
    case WM_GETICON:
      // wParam 0 and 2 answer the small icon; any other value answers the big one.
      return LRESULT(reinterpret_cast<uintptr_t>(wParam == 0 || wParam == 2 ? w->iconSmall : w->iconBig));
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      return OnSysCommand(hwnd, wParam, lParam);
    case WM_WINDOWPOSCHANGED: {
      auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (!wp) return 0;
      // WM_MOVE carries the client area's top-left corner: the window rectangle's origin plus the
      // client offset.
      if (!(wp->flags & SWP_NOMOVE))
        SendMessageW(hwnd, WM_MOVE, 0,
                     MAKELPARAM(w->rect.left + w->client.left, w->rect.top + w->client.top));
      // The WM_MOVE handler may destroy the window, so it is looked up again before w is used.
      if (!(w = Wm().Find(hwnd))) return 0;
      if (!(wp->flags & SWP_NOSIZE)) {
        WPARAM type = (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED
                      : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        SendMessageW(hwnd, WM_SIZE, type, MAKELPARAM(w->client.Width(), w->client.Height()));
      }
      return 0;
    }
    case WM_SETCURSOR: {
      // The hit code is the signed low word, so negative codes such as HTERROR come through as
      // negative numbers.
      int hit = int(int16_t(LOWORD(LPARAM(lParam))));
      // The parent is asked first; when it answers TRUE it has set the cursor and nothing more is
      // done.
      if (w->parent && SendMessageW(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      if (!(w = Wm().Find(hwnd))) return FALSE;
      // Asked on behalf of a descendant: only its own default picks the cursor, so a parent's
      // class cursor never overrides the child's.
      if (reinterpret_cast<HWND>(wParam) != hwnd) return FALSE;
      if (hit == HTCLIENT) {
        // A class without a cursor answers FALSE and leaves the current cursor as it is.
        if (!w->cls->cursor) return FALSE;
        SetCursor(w->cls->cursor);
        return TRUE;
      }
      if (hit == HTERROR) {
        UINT mouseMsg = HIWORD(LPARAM(lParam));
        // Only left and right presses on HTERROR beep; the cursor is still set below.
        if (mouseMsg == WM_LBUTTONDOWN || mouseMsg == WM_RBUTTONDOWN) MessageBeep(0);
      }
      HCURSOR c = SizingCursor(hit);
      SetCursor(c ? c : LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_ARROW)));
      return TRUE;
    }
    case WM_MOUSEACTIVATE:
      if (w->parent) {
        // A nonzero answer from the parent wins; when no ancestor decides, the window is
        // activated.
        if (LRESULT r = SendMessageW(w->parent, WM_MOUSEACTIVATE, wParam, lParam)) return r;
      }
      return MA_ACTIVATE;
    case WM_ACTIVATE:
      // A nonzero high word marks a minimized window, which does not take the focus.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) SetFocus(hwnd);
      return 0;
    case WM_NCACTIVATE:
      w->ncActive = wParam != FALSE;
      // The whole frame is repainted in the new state; answering TRUE lets ActivateWindow go on,
      // since it stops when the old window answers FALSE.
      DefaultNcPaint(hwnd, reinterpret_cast<HRGN>(uintptr_t(1)));
      return TRUE;
    case WM_NCPAINT:
      DefaultNcPaint(hwnd, reinterpret_cast<HRGN>(wParam));
      return 0;
    case WM_PAINT: {
      // A DC in wParam is painted into as it is; otherwise the window is validated.
      if (wParam) return 0;
      PAINTSTRUCT ps;
      // BeginPaint and EndPaint validate the update region, so WM_PAINT is not sent again for the
      // same damage.
      if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return DefaultEraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_PRINT:
      return DefaultPrint(hwnd, reinterpret_cast<HDC>(wParam), lParam);
    case WM_SETREDRAW:
      if (wParam) {
        w->redrawOff = false;
      } else {
        // Turning redraw off drops all pending damage and paint flags; turning it back on
        // invalidates nothing.
        w->redrawOff = true;
        w->update = Region();
        w->needErase = w->needNcPaint = w->internalPaint = false;
      }
      return 0;
    case WM_CANCELMODE:
      if (Wm().capture == hwnd) ReleaseCapture();
      return 0;
    case WM_MOUSEWHEEL:
      // The wheel bubbles up through the parents until a procedure handles it; a top-level window
      // answers 0.
      if (w->parent) return SendMessageW(w->parent, msg, wParam, lParam);
      return 0;
    case WM_CONTEXTMENU: {
      // A child passes the request to its parent, so only a top-level window shows its system menu
      // here.
      if (w->parent) return SendMessageW(w->parent, msg, wParam, lParam);
      // A right click on the caption shows the system menu there.
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // The hit test goes through the window's procedure, which may destroy the window, so w is
      // looked up again before its style is read.
      LRESULT hit = SendMessageW(hwnd, WM_NCHITTEST, 0, lParam);
      if ((hit == HTCAPTION || hit == HTSYSMENU) && (w = Wm().Find(hwnd)) && (w->style & WS_SYSMENU))
        TrackSystemMenuAt(hwnd, p);
      return 0;
    }
    case WM_RBUTTONUP: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // WM_CONTEXTMENU takes screen coordinates, while the button message carries client
      // coordinates.
      ClientToScreen(hwnd, &p);
      SendMessageW(hwnd, WM_CONTEXTMENU, WPARAM(hwnd), MAKELPARAM(p.x, p.y));
      return 0;
    }
    case WM_NCRBUTTONUP:
      // Non-client mouse messages already carry screen coordinates and are passed on as they are.
      SendMessageW(hwnd, WM_CONTEXTMENU, WPARAM(hwnd), lParam);
      return 0;
    case WM_NCLBUTTONDOWN: {
      int hit = int(wParam);
      if (hit == HTCAPTION) {
        // Only a top-level window is moved by its caption; HTCAPTION rides in the command's low
        // bits.
        if (!w->parent) SendMessageW(hwnd, WM_SYSCOMMAND, WPARAM(SC_MOVE) | WPARAM(HTCAPTION), lParam);
      } else if (IsSizingHit(hit)) {
        // A grip in a child sizes the top-level window that holds it.
        HWND target = w->parent ? RootOf(hwnd) : hwnd;
        int edge = hit == HTGROWBOX ? HTBOTTOMRIGHT : hit;
        // In a child only the bottom-right corner and the grow box size the top-level window; the
        // child's other edges do nothing.
        if (w->parent && hit != HTBOTTOMRIGHT && hit != HTGROWBOX) return 0;
        // The edge becomes 1 to 8 in the low bits: HTLEFT gives SC_SIZE + 1, and HTBOTTOMRIGHT (or
        // the grow box) gives SC_SIZE + 8.
        SendMessageW(target, WM_SYSCOMMAND, SC_SIZE + WPARAM(edge - HTLEFT + 1), lParam);
      } else if (hit == HTMINBUTTON || hit == HTMAXBUTTON || hit == HTCLOSE || hit == HTHELP) {
        TrackTitleButton(hwnd, hit);
      } else if (hit == HTMENU || hit == HTSYSMENU) {
        // The low bits carry HTSYSMENU when the system-menu icon was hit and 0 for the menu bar.
        SendMessageW(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU + WPARAM(hit == HTSYSMENU ? HTSYSMENU : 0), lParam);
      } else if (hit == HTVSCROLL || hit == HTHSCROLL) {
        SendMessageW(hwnd, WM_SYSCOMMAND, (hit == HTVSCROLL ? SC_VSCROLL : SC_HSCROLL) + WPARAM(hit),
                     lParam);
      }
      return 0;
    }
    case WM_NCLBUTTONDBLCLK: {
      int hit = int(wParam);
      // A minimized or maximized window is restored, any other is maximized; only top-level
      // windows with a maximize box take part.
      if (hit == HTCAPTION && (w->style & WS_MAXIMIZEBOX) && !w->parent)
        SendMessageW(hwnd, WM_SYSCOMMAND, (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) ? SC_RESTORE : SC_MAXIMIZE, lParam);
      else if (hit == HTSYSMENU)
        SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
      return 0;
    }
    case WM_SYSKEYDOWN:
      // Alt pressed and released alone, or F10, asks for the menu bar; Shift+F10 asks for the
      // context menu instead.
      if (wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0) {
        Wm().menuKeyAlone = false;
        // Bit 30 is the previous key state, which CookKey sets on repeats, so holding the keys
        // opens the menu only once.
        if (!(lParam & (1 << 30))) SendMessageW(hwnd, WM_CONTEXTMENU, WPARAM(hwnd), LPARAM(-1));
        return 0;
      }
      // The first press of Alt or F10 arms the menu; a first press of any other system key disarms
      // it, and repeats change nothing.
      if (!(lParam & (1 << 30))) Wm().menuKeyAlone = wParam == VK_MENU || wParam == VK_F10;
      // Alt+F4 closes whatever the frame shows.
      if (wParam == VK_F4 && (lParam & (1 << 29)))
        SendMessageW(RootOf(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SYSKEYUP:
    case WM_KEYUP:
      // The context-menu key asks for the context menu at no point (-1, -1).
      if (wParam == VK_APPS) {
        SendMessageW(hwnd, WM_CONTEXTMENU, WPARAM(hwnd), LPARAM(-1));
        return 0;
      }
      // The menu opens on release only when no other key came in between; that key's WM_KEYDOWN or
      // system key would have cleared the flag.
      if ((wParam == VK_MENU || wParam == VK_F10) && Wm().menuKeyAlone) {
        Wm().menuKeyAlone = false;
        SendMessageW(RootOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
      }
      return 0;
    case WM_KEYDOWN:
      Wm().menuKeyAlone = false;
      return 0;
    case WM_SYSCHAR:
      if (lParam & (1 << 29))
        SendMessageW(RootOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, LPARAM(wParam));
      return 0;
    case WM_GETMINMAXINFO:
    case WM_SHOWWINDOW:
    case WM_PARENTNOTIFY:
    default:
      return 0;
  }
}

}  // namespace win
