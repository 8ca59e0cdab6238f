/*
 * Lays out a window's non-client area: frame, caption and its buttons, menu bar, edges, scroll
 * bars and size grip. It then answers three questions from that layout. ComputeNcGeometry is where
 * the layout is derived, from style bits, metrics and the window's menuRows. DefaultNcCalcSize
 * runs it to size the client area and records which scroll bars fitted. DefaultNcHitTest reruns it
 * with those recorded choices to classify a point. AdjustWindowRectEx runs it on a scratch window
 * to grow a client rectangle into a window rectangle.
 */
#include "platform/windows/NonClient.h"

#include "platform/windows/Metrics.h"

namespace win {

// Peels each part off r in a fixed order: frame, caption, menu, edges, then the vertical and
// horizontal scroll bars, so each part lies inside the ones before it. What remains, clamped to
// non-negative size, is the client rectangle. All results are in window coordinates with (0, 0) at
// the top-left corner.
NcGeometry ComputeNcGeometry(const Window& w, int width, int height, bool useReserved) {
  NcGeometry g;
  RECT r{0, 0, width, height};
  DWORD style = w.style;
  DWORD ex = w.exStyle;
  // DS_MODALFRAME is a dialog style; other classes use the low word for their own styles.
  bool modal = (ex & WS_EX_DLGMODALFRAME) ||
               (w.cls && w.cls->atom == kDialogClassAtom && (style & DS_MODALFRAME));
  g.thick = (style & WS_THICKFRAME) != 0;
  // A thick frame wins over a dialog frame, and the single horizontal metric is used for all four
  // sides.
  if (g.thick) g.frame = GetSystemMetrics(SM_CXFRAME);
  else if ((style & (WS_BORDER | WS_DLGFRAME)) || modal)
    g.frame = GetSystemMetrics(SM_CXDLGFRAME);
  InflateRect(&r, -g.frame, -g.frame);

  if ((style & WS_CAPTION) == WS_CAPTION) {
    bool tool = (ex & WS_EX_TOOLWINDOW) != 0;
    int h = GetSystemMetrics(tool ? SM_CYSMCAPTION : SM_CYCAPTION);
    g.caption = RECT{r.left, r.top, r.right, r.top + h};
    r.top += h;
    if (style & WS_SYSMENU) {
      // Buttons sit 2 pixels inside the caption; min and max touch, close stands apart.
      int bh = h - 4;
      int bw = bh + 2;
      int top = g.caption.top + 2;
      int right = g.caption.right - 2;
      g.closeButton = RECT{right - bw, top, right, top + bh};
      // Tool windows never get min or max boxes. A help button appears only when neither box
      // applies, and it takes the slot max would have used.
      if ((style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) && !tool) {
        g.maxButton = RECT{g.closeButton.left - 2 - bw, top, g.closeButton.left - 2, top + bh};
        g.minButton = RECT{g.maxButton.left - bw, top, g.maxButton.left, top + bh};
      } else if (ex & WS_EX_CONTEXTHELP) {
        g.helpButton = RECT{g.closeButton.left - 2 - bw, top, g.closeButton.left - 2, top + bh};
      }
      // The system-menu box is a caption-high square at the caption's left end. It is absent on
      // tool windows and on modal-frame windows.
      if (!tool && !modal) g.sysMenu = RECT{g.caption.left, g.caption.top, g.caption.left + h, g.caption.bottom};
    }
  }
  if (w.menuRows > 0 && !(style & WS_CHILD)) {
    // Rows share their dividing line: each row costs SM_CYMENU - 1, plus one final pixel. With a
    // metric of 20, two rows take 2*19+1 = 39. Child windows never get a menu bar.
    int h = w.menuRows * (GetSystemMetrics(SM_CYMENU) - 1) + 1;
    g.menu = RECT{r.left, r.top, r.right, r.top + h};
    r.top += h;
  }
  // The client edge is taken off first, so a static edge on the same window lies inside it.
  if (ex & WS_EX_CLIENTEDGE) InflateRect(&r, -GetSystemMetrics(SM_CXEDGE), -GetSystemMetrics(SM_CYEDGE));
  if (ex & WS_EX_STATICEDGE) InflateRect(&r, -GetSystemMetrics(SM_CXBORDER), -GetSystemMetrics(SM_CYBORDER));

  int sx = GetSystemMetrics(SM_CXVSCROLL);
  int sy = GetSystemMetrics(SM_CYHSCROLL);
  // Without useReserved, a bar is added only when the space left is at least its thickness. With
  // useReserved, the choice that DefaultNcCalcSize stored is taken as is, so hit testing and
  // painting match the last size calculation.
  bool wantV = useReserved ? w.ncReserved.vscroll : ((style & WS_VSCROLL) && r.right - r.left >= sx);
  if (wantV) {
    r.right -= sx;
    g.vscroll = RECT{r.right, r.top, r.right + sx, r.bottom};
  }
  bool wantH = useReserved ? w.ncReserved.hscroll : ((style & WS_HSCROLL) && r.bottom - r.top >= sy);
  if (wantH) {
    r.bottom -= sy;
    g.hscroll = RECT{r.left, r.bottom, r.right, r.bottom + sy};
    // With both bars, the vertical one stops above the horizontal one, and the corner square
    // between them becomes the grip.
    if (wantV) {
      g.vscroll.bottom = r.bottom;
      g.grip = RECT{r.right, r.bottom, r.right + sx, r.bottom + sy};
    }
  }
  // A frame wider than the window would leave an inverted rectangle; clamping turns it into an
  // empty client at the inner edge.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  g.client = r;
  return g;
}

// rect comes in as the window rectangle and goes out as the client rectangle, in the same
// coordinate space; the client offsets are computed at (0, 0) and then shifted by rect's origin.
void DefaultNcCalcSize(Window& w, RECT* rect) {
  if (w.menu && !w.parent) {
    // The bar is laid out over the width it gets; its rows then take their place in the frame.
    w.menuRows = 1;
    NcGeometry one = ComputeNcGeometry(w, rect->Width(), rect->Height(), false);
    // With one row the menu is SM_CYMENU high; dropping its last shared pixel hands the menu
    // layout one row of SM_CYMENU - 1. The row count it returns then drives the second layout.
    RECT row{one.menu.left, one.menu.top, one.menu.right, one.menu.top + one.menu.Height() - 1};
    w.menuRows = LayoutWindowMenuBar(w, row);
  }
  NcGeometry g = ComputeNcGeometry(w, rect->Width(), rect->Height(), false);
  // Recorded so that DefaultNcHitTest and PaintFrameInto reuse exactly the scroll bars chosen
  // here.
  w.ncReserved.vscroll = !IsRectEmpty(&g.vscroll);
  w.ncReserved.hscroll = !IsRectEmpty(&g.hscroll);
  RECT c = g.client;
  OffsetRect(&c, rect->left, rect->top);
  *rect = c;
}

// Tests in order: outside the window, minimized (the whole window counts as caption), client,
// frame band, caption parts, then menu, scroll bars and grip. Any other non-client pixel is
// HTBORDER.
int DefaultNcHitTest(Window& w, POINT screen) {
  POINT o = WindowOrigin(w);
  POINT p{screen.x - o.x, screen.y - o.y};
  int width = w.rect.Width(), height = w.rect.Height();
  RECT whole{0, 0, width, height};
  if (!PtInRect(&whole, p)) return HTNOWHERE;
  if (w.style & WS_MINIMIZE) return HTCAPTION;
  if (PtInRect(&w.client, p)) return HTCLIENT;
  NcGeometry g = ComputeNcGeometry(w, width, height, true);
  RECT inner = whole;
  InflateRect(&inner, -g.frame, -g.frame);
  if (!PtInRect(&inner, p)) {
    if (!g.thick) return HTBORDER;
    // Corners reach a caption's height along each edge.
    int k = GetSystemMetrics(SM_CYCAPTION);
    // Worked example with width 300, frame 4 and k 18: (2, 10) is in the left band and near the
    // top, so HTTOPLEFT. (100, 2) lies only in the top band, so HTTOP. (2, 200) gives HTLEFT.
    bool left = p.x < g.frame, right = p.x >= width - g.frame;
    bool top = p.y < g.frame, bottom = p.y >= height - g.frame;
    bool nearLeft = p.x < k, nearRight = p.x >= width - k;
    bool nearTop = p.y < k, nearBottom = p.y >= height - k;
    if (left) return nearTop ? HTTOPLEFT : nearBottom ? HTBOTTOMLEFT : HTLEFT;
    if (right) return nearTop ? HTTOPRIGHT : nearBottom ? HTBOTTOMRIGHT : HTRIGHT;
    if (top) return nearLeft ? HTTOPLEFT : nearRight ? HTTOPRIGHT : HTTOP;
    if (bottom) return nearLeft ? HTBOTTOMLEFT : nearRight ? HTBOTTOMRIGHT : HTBOTTOM;
  }
  if (PtInRect(&g.caption, p)) {
    if (PtInRect(&g.sysMenu, p)) return HTSYSMENU;
    if (PtInRect(&g.closeButton, p)) return HTCLOSE;
    if (PtInRect(&g.maxButton, p)) return HTMAXBUTTON;
    if (PtInRect(&g.minButton, p)) return HTMINBUTTON;
    if (PtInRect(&g.helpButton, p)) return HTHELP;
    return HTCAPTION;
  }
  if (PtInRect(&g.menu, p)) return HTMENU;
  if (PtInRect(&g.vscroll, p)) return HTVSCROLL;
  if (PtInRect(&g.hscroll, p)) return HTHSCROLL;
  if (PtInRect(&g.grip, p)) return HTGROWBOX;
  return HTBORDER;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  // The frame of a window large enough for every part of it to have its full size.
  constexpr int kSide = 4096;
  Window w;
  // Scroll styles are stripped, so scroll bars never add to the result.
  w.style = style & ~DWORD(WS_VSCROLL | WS_HSCROLL);
  w.exStyle = exStyle;
  // A menu counts as exactly one row, and only for non-child windows.
  w.menuRows = menu && !(style & WS_CHILD) ? 1 : 0;
  // In a 4096-square layout the client insets are the frame sizes. E.g. client {4, 26, 4092, 4092}
  // moves left out by 4, top up by 26, and right and bottom out by 4 each.
  const NcGeometry g = ComputeNcGeometry(w, kSide, kSide, false);
  rect->left -= g.client.left;
  rect->top -= g.client.top;
  rect->right += kSide - g.client.right;
  rect->bottom += kSide - g.client.bottom;
  return TRUE;
}

}  // namespace win
