// Painting: update regions, device contexts over the retained surfaces, WM_PAINT and its
// relatives, the default frame, WM_PRINT, window regions and layered windows.

#include <algorithm>
#include <map>

#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Drawing.h"
#include "platform/graphics/Icons.h"
#include "platform/graphics/Text.h"
#include "platform/windows/LayeredInput.h"
#include "platform/windows/Metrics.h"
#include "platform/windows/NonClient.h"
#include "platform/windows/WindowManager.h"

namespace win {

namespace {

// One entry for each live DC handed out by MakeDC or by the screen branch of GetDCEx. ReleaseDC
// uses it to present what was drawn and to bring back the caret. A null root means nothing is
// presented.
struct DcOwner {
  HWND hwnd = nullptr;   // null: the screen DC
  HWND root = nullptr;
  RECT bounds;           // what drawing may have reached, root window coordinates
  bool caretSuspended = false;  // the caret was taken off the surface for this DC
};

// Keyed by HDC; entries are added when a DC is made and erased only by ReleaseDC, and WindowFromDC
// reads them.
std::map<HDC, DcOwner>& DcOwners() {
  static std::map<HDC, DcOwner> owners;
  return owners;
}

// One bitmap shared by all screen DCs; each GetDC(nullptr) reassigns and repaints this same
// object.
Bitmap& ScreenBitmap() {
  static Bitmap screen;
  return screen;
}

// Window coordinates: the origin is the window's own top-left corner, and the frame is included.
RECT WholeRect(const Window& w) { return RECT{0, 0, w.rect.Width(), w.rect.Height()}; }

// Where a window's top-left corner lies in its top-level window's coordinates.
POINT OffsetInRoot(const Window& w) {
  // If the root cannot be found, the window's own origin is used, giving (0, 0).
  Window* root = Wm().Find(RootOf(HandleToHwnd(w.handle)));
  POINT o = WindowOrigin(w);
  POINT r = root ? WindowOrigin(*root) : o;
  return POINT{o.x - r.x, o.y - r.y};
}

// Painting stops for a window whose WS_VISIBLE bit (or an ancestor's) is clear, or whose redraw
// is off. With retained, a hidden top-level window's surface stays reachable through its DCs;
// a top-level window whose bit was cleared while it stays on the screen does not.
bool PaintingStopped(const Window* w, bool retained = false) {
  // Walks from the window up through its parents. A parent that cannot be found ends the walk as
  // if the top had been reached. The retained exception applies only to a top-level window whose
  // shown flag is false; redrawOff stops painting in every case.
  for (; w; w = w->parent ? Wm().Find(w->parent) : nullptr) {
    if (w->redrawOff) return true;
    if (!(w->style & WS_VISIBLE) && !(retained && !w->parent && !w->shown)) return true;
  }
  return false;
}

Region Shifted(Region r, POINT by) {
  r.Offset(by.x, by.y);
  return r;
}

Region RectIn(const RECT& r, POINT by) {
  RECT s = r;
  OffsetRect(&s, by.x, by.y);
  return Region(s);
}

// The pixels of the top-level surface a window may paint, in top-level window coordinates.
Region VisibleRegion(const Window& w, bool whole, bool clipChildren, bool clipSiblings,
                     bool retained = false) {
  // Starts from the window's whole or client rectangle in root coordinates and narrows it at each
  // level. It is intersected with the window's own region, then with each ancestor's client area
  // and region. An ancestor that cannot be found empties the result.
  if (PaintingStopped(&w, retained)) return Region();
  POINT o = OffsetInRoot(w);
  Region vis = RectIn(whole ? WholeRect(w) : w.client, o);
  if (w.windowRgn) vis = vis.Intersected(Shifted(*w.windowRgn, o));
  const Window* cur = &w;
  bool siblings = clipSiblings;
  while (cur->parent) {
    Window* p = Wm().Find(cur->parent);
    if (!p) return Region();
    POINT po = OffsetInRoot(*p);
    vis = vis.Intersected(RectIn(p->client, po));
    if (p->windowRgn) vis = vis.Intersected(Shifted(*p->windowRgn, po));
    // Only the siblings listed before cur in the parent's children are subtracted. At the first
    // level the clipSiblings argument decides; at higher levels each ancestor's own
    // WS_CLIPSIBLINGS decides for it.
    if (siblings) {
      for (HWND s : p->children) {
        if (s == HandleToHwnd(cur->handle)) break;
        Window* sw = Wm().Find(s);
        if (!sw || !(sw->style & WS_VISIBLE)) continue;
        Region area = RectIn(WholeRect(*sw), OffsetInRoot(*sw));
        if (sw->windowRgn) area = area.Intersected(Shifted(*sw->windowRgn, OffsetInRoot(*sw)));
        vis = vis.Subtracted(area);
      }
    }
    siblings = (p->style & WS_CLIPSIBLINGS) != 0;
    cur = p;
  }
  if (clipChildren)
    for (HWND c : w.children) {
      Window* cw = Wm().Find(c);
      if (!cw || !(cw->style & WS_VISIBLE)) continue;
      Region area = RectIn(WholeRect(*cw), OffsetInRoot(*cw));
      if (cw->windowRgn) area = area.Intersected(Shifted(*cw->windowRgn, OffsetInRoot(*cw)));
      vis = vis.Subtracted(area);
    }
  return vis;
}

// Returns null when the top-level window has no surface. The DC's origin is the window's (or its
// client's) position in that surface, and vis is moved into that device space to become the clip.
HDC MakeDC(Window& w, bool whole, const Region& vis) {
  HWND hwnd = HandleToHwnd(w.handle);
  HWND root = RootOf(hwnd);
  Window* r = Wm().Find(root);
  if (!r || !r->surface) return nullptr;
  POINT o = OffsetInRoot(w);
  if (!whole) {
    o.x += w.client.left;
    o.y += w.client.top;
  }
  Region device = Shifted(vis, POINT{-o.x, -o.y});
  HDC dc = CreateDCForSurface(r->surface.get(), o, device.Rects());
  if (!dc) return nullptr;
  // The caret is inverted pixels: drawing under it must not meet it, or hiding it would leave a
  // mark. It comes back when the DC is released.
  RECT box = vis.Box();
  // bounds is vis's bounding box in root coordinates, which is what ReleaseDC later presents.
  DcOwners()[dc] = DcOwner{hwnd, root, box, SuspendCaretFor(root, box)};
  return dc;
}

void Present(HWND root, const RECT& bounds) {
  Window* r = Wm().Find(root);
  if (!r || !r->surface || IsRectEmpty(&bounds)) return;
  // Damage is clipped to the surface, and nothing is reported when the bounds miss it entirely.
  RECT s{0, 0, r->surface->Width(), r->surface->Height()}, clipped;
  if (IntersectRect(&clipped, &bounds, &s)) Wm().GetBackend().SurfaceDamaged(root, clipped);
}

bool HasPaint(const Window& w) {
  // Only update area inside the client counts; a pending frame-only update does not cause
  // WM_PAINT.
  return w.internalPaint || w.update.Intersects(w.client);
}

// The flag is cleared before the message is sent, so a handler that comes back here does not
// repeat it. The non-client part leaves the update region even when painting is stopped.
void SendNcPaint(HWND hwnd) {
  Window* w = Wm().Find(hwnd);
  if (!w || !w->needNcPaint) return;
  w->needNcPaint = false;
  Region nc = Region(WholeRect(*w)).Subtracted(Region(w->client));
  Region part = w->update.Intersected(nc);
  w->update = w->update.Subtracted(nc);
  if (nc.Empty() || PaintingStopped(w)) return;
  // wParam 1 means the whole frame. It is used when the pending part covers all of it, or when
  // only the flag was set with no area. Otherwise a region handle in screen coordinates is passed
  // and deleted once the handler returns.
  if (part == nc || part.Empty()) {
    SendMessageW(hwnd, WM_NCPAINT, 1, 0);
    return;
  }
  POINT o = WindowOrigin(*w);
  HRGN rgn = CreateRegionHandle(Shifted(part, o));
  SendMessageW(hwnd, WM_NCPAINT, WPARAM(reinterpret_cast<uintptr_t>(rgn)), 0);
  DeleteObject(rgn);
}

// area is in window coordinates and may include the frame. Invalidation is dropped while painting
// is stopped, but RDW_INTERNALPAINT is still recorded. Validation that empties the update region
// also cancels a pending erase.
void ApplyRedraw(Window& w, const Region& area, UINT flags) {
  if (flags & RDW_INVALIDATE) {
    if (!PaintingStopped(&w)) {
      w.update = w.update.United(area.Intersected(WholeRect(w)));
      if (flags & RDW_ERASE) w.needErase = true;
      if ((flags & RDW_FRAME) && !Region(WholeRect(w)).Subtracted(Region(w.client)).Intersected(area).Empty())
        w.needNcPaint = true;
    }
    if (flags & RDW_INTERNALPAINT) w.internalPaint = true;
  }
  if (flags & RDW_VALIDATE) {
    w.update = w.update.Subtracted(area);
    if (flags & RDW_NOERASE) w.needErase = false;
    if (flags & RDW_NOFRAME) w.needNcPaint = false;
    if (flags & RDW_NOINTERNALPAINT) w.internalPaint = false;
    if (w.update.Empty()) w.needErase = false;
  }
  bool children = (flags & RDW_ALLCHILDREN) ||
                  (!(flags & RDW_NOCHILDREN) && !(w.style & WS_CLIPCHILDREN));
  if (!children) return;
  for (HWND c : std::vector<HWND>(w.children)) {
    Window* cw = Wm().Find(c);
    if (!cw) continue;
    // Children are placed relative to the parent's client. Worked example: parent client.left 4
    // and child rect.left 10 move parent x = 20 to child x = 6. Invalidation passed down adds
    // RDW_FRAME, so child frames inside the area repaint too.
    Region sub = Shifted(area, POINT{-(w.client.left + cw->rect.left), -(w.client.top + cw->rect.top)});
    sub = sub.Intersected(WholeRect(*cw));
    if (!sub.Empty()) ApplyRedraw(*cw, sub, flags | ((flags & RDW_INVALIDATE) ? RDW_FRAME : 0u));
  }
}

// The frame is painted first. The window is looked up again after each message because a handler
// may destroy it, and children are walked over a copy of the list.
void PaintNow(HWND hwnd, bool eraseOnly, bool children) {
  Window* w = Wm().Find(hwnd);
  if (!w) return;
  SendNcPaint(hwnd);
  if (!(w = Wm().Find(hwnd))) return;
  if (eraseOnly) {
    if (w->needErase && !PaintingStopped(w)) {
      w->needErase = false;
      // The erase DC is clipped to the visible part of the pending update, so the background is
      // only repainted where the update region says.
      HDC dc = MakeDC(*w, false, VisibleRegion(*w, false, (w->style & WS_CLIPCHILDREN) != 0, true)
                                     .Intersected(Shifted(w->update, OffsetInRoot(*w))));
      SendMessageW(hwnd, WM_ERASEBKGND, WPARAM(reinterpret_cast<uintptr_t>(dc)), 0);
      ReleaseDC(hwnd, dc);
    }
  } else if (HasPaint(*w)) {
    SendMessageW(hwnd, WM_PAINT, 0, 0);
  }
  if (!children || !(w = Wm().Find(hwnd))) return;
  for (HWND c : std::vector<HWND>(w->children)) PaintNow(c, eraseOnly, true);
}

// Depth-first in list order. A window matches when there is no filter, when it is the filter, or
// when it is a descendant of the filter. A pending frame paint of a matching window is sent on the
// way, even if it has no client paint. A stopped window skips its whole subtree.
HWND FindPaint(const std::vector<HWND>& list, HWND filter) {
  for (HWND h : std::vector<HWND>(list)) {
    Window* w = Wm().Find(h);
    if (!w || PaintingStopped(w)) continue;
    bool matches = !filter || h == filter || IsChild(filter, h);
    if (matches && w->needNcPaint) {
      SendNcPaint(h);
      if (!(w = Wm().Find(h))) continue;
    }
    if (matches && HasPaint(*w)) return h;
    if (HWND inner = FindPaint(w->children, filter)) return inner;
  }
  return nullptr;
}

// Values from 1 to kSysColorCount are a system colour index plus one; e.g. 6 gives
// GetSysColorBrush(5). Larger values are used as the brush itself.
HBRUSH ClassBrush(const Window& w) {
  uintptr_t b = reinterpret_cast<uintptr_t>(w.cls->background);
  if (b == 0) return nullptr;
  // A system colour index + 1 stands for that colour's brush.
  if (b <= uintptr_t(kSysColorCount)) return GetSysColorBrush(int(b) - 1);
  return w.cls->background;
}

void Fill(HDC dc, RECT r, int color) {
  if (!IsRectEmpty(&r)) FillSolidRect(dc, &r, GetSysColor(color));
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// Glyphs are drawn as pixel offsets from the button's centre. An empty rectangle draws nothing,
// which lets PaintFrameInto call this for every button whether it exists or not.
void PaintButton(HDC dc, RECT r, int hit) {
  if (IsRectEmpty(&r)) return;
  Fill(dc, r, COLOR_BTNFACE);
  RECT e = r;
  DrawEdge(dc, &e, EDGE_RAISED, BF_RECT);
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
  HGDIOBJ old = SelectObject(dc, pen);
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  switch (hit) {
    case HTCLOSE:
      Line(dc, cx - 4, cy - 4, cx + 5, cy + 5);
      Line(dc, cx + 4, cy - 4, cx - 5, cy + 5);
      break;
    case HTMINBUTTON:
      Line(dc, cx - 4, cy + 3, cx + 4, cy + 3);
      break;
    case HTMAXBUTTON: {
      RECT box{cx - 4, cy - 4, cx + 5, cy + 4};
      FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNTEXT));
      Line(dc, cx - 4, cy - 3, cx + 5, cy - 3);
      break;
    }
    case HTHELP:
      Line(dc, cx, cy + 2, cx, cy + 4);
      Line(dc, cx - 2, cy - 3, cx + 3, cy - 3);
      break;
    default:
      break;
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

HFONT CaptionFont(bool small) {
  // One font per size, created on first use from the non-client metrics and kept for the life of
  // the process; later metric changes do not reach it.
  static HFONT fonts[2] = {};
  HFONT& f = fonts[small ? 1 : 0];
  if (!f) {
    NONCLIENTMETRICSW ncm;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
    f = CreateFontIndirectW(small ? &ncm.lfSmCaptionFont : &ncm.lfCaptionFont);
  }
  return f;
}

void PaintCaptionText(HDC dc, const Window& w, const NcGeometry& g) {
  if (w.text.empty()) return;
  RECT r = g.caption;
  // The text runs from 2 pixels past the system-menu box to 2 pixels before the leftmost button
  // present. maxButton can be skipped because minButton, which lies left of it, always exists
  // alongside it.
  r.left = (IsRectEmpty(&g.sysMenu) ? r.left : g.sysMenu.right) + 2;
  for (const RECT* b : {&g.minButton, &g.helpButton, &g.closeButton})
    if (!IsRectEmpty(b)) {
      r.right = std::min(r.right, b->left - 2);
    }
  if (r.right <= r.left) return;
  HGDIOBJ old = SelectObject(dc, CaptionFont((w.exStyle & WS_EX_TOOLWINDOW) != 0));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(w.ncActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  DrawTextW(dc, w.text.c_str(), int(w.text.size()), &r,
            DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | DT_LEFT);
  SelectObject(dc, old);
}

// The plain default frame, into a DC whose logical (0, 0) is the window's top-left corner.
void PaintFrameInto(HDC dc, Window& w) {
  // Uses the recorded scroll-bar choices, so the frame is painted over the same layout that
  // DefaultNcCalcSize sized the client for.
  NcGeometry g = ComputeNcGeometry(w, w.rect.Width(), w.rect.Height(), true);
  RECT whole = WholeRect(w);
  if (g.frame > 0) {
    RECT inner = whole;
    InflateRect(&inner, -g.frame, -g.frame);
    // Four bands cover the frame: full-width strips at the top and bottom, and the left and right
    // sides between them.
    Fill(dc, RECT{whole.left, whole.top, whole.right, inner.top}, COLOR_BTNFACE);
    Fill(dc, RECT{whole.left, inner.bottom, whole.right, whole.bottom}, COLOR_BTNFACE);
    Fill(dc, RECT{whole.left, inner.top, inner.left, inner.bottom}, COLOR_BTNFACE);
    Fill(dc, RECT{inner.right, inner.top, whole.right, inner.bottom}, COLOR_BTNFACE);
    RECT e = whole;
    DrawEdge(dc, &e, EDGE_RAISED, BF_RECT);
  }
  if (!IsRectEmpty(&g.caption)) {
    Fill(dc, g.caption, w.ncActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    // The window's small icon in the system-menu box (the class's when it has none).
    HICON icon = w.iconSmall ? w.iconSmall : w.iconBig;
    if (!icon && w.cls) icon = w.cls->iconSmall ? w.cls->iconSmall : w.cls->icon;
    if (icon && !IsRectEmpty(&g.sysMenu)) {
      // The icon falls back from window small, to window big, to class small, to class icon. It is
      // drawn at most 16 square, centred in the box.
      const int size = std::min({16, g.sysMenu.Width(), g.sysMenu.Height()});
      DrawIconEx(dc, g.sysMenu.left + (g.sysMenu.Width() - size) / 2,
                 g.sysMenu.top + (g.sysMenu.Height() - size) / 2, icon, size, size, 0, nullptr, DI_NORMAL);
    }
    PaintCaptionText(dc, w, g);
    PaintButton(dc, g.closeButton, HTCLOSE);
    PaintButton(dc, g.maxButton, HTMAXBUTTON);
    PaintButton(dc, g.minButton, HTMINBUTTON);
    PaintButton(dc, g.helpButton, HTHELP);
  }
  if (!IsRectEmpty(&g.menu)) PaintWindowMenuBar(dc, w, g.menu);
  // The edges enclose the client plus any scroll bars. A static edge lies 1 pixel outside them,
  // and a client edge a further 2 pixels out. This matches the order in which ComputeNcGeometry
  // takes them off.
  RECT edge = RECT{g.client.left, g.client.top, g.client.right, g.client.bottom};
  if (!IsRectEmpty(&g.vscroll)) edge.right = g.vscroll.right;
  if (!IsRectEmpty(&g.hscroll)) edge.bottom = g.hscroll.bottom;
  if (w.exStyle & WS_EX_STATICEDGE) {
    InflateRect(&edge, 1, 1);
    DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
  }
  if (w.exStyle & WS_EX_CLIENTEDGE) {
    InflateRect(&edge, 2, 2);
    DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
  }
  PaintScrollBars(dc, w, g);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shared with the other units

bool ShapeContains(const Window& w, POINT screen) {
  // screen is in screen coordinates. The window region is tested first. For an alpha layered
  // picture, a pixel with zero alpha or outside the picture is not part of the window.
  POINT o = WindowOrigin(w);
  POINT p{screen.x - o.x, screen.y - o.y};
  if (w.windowRgn && !w.windowRgn->Contains(p)) return false;
  if (w.layeredPicture && (w.layeredFlags & ULW_ALPHA)) {
    if (p.x < 0 || p.y < 0 || p.x >= w.layeredBits.Width() || p.y >= w.layeredBits.Height())
      return false;
    return w.layeredBits.Pixel32(p.x, p.y).a != 0;
  }
  return true;
}

// Searches the top-level windows in their list order, and within each one its children
// depth-first.
HWND NextWindowToPaint(HWND filter) { return FindPaint(Wm().TopLevels(), filter); }

void InvalidateAfterPositionChange(HWND hwnd, const RECT& oldScreen, bool sized, bool shown,
                                   bool hidden, UINT flags) {
  Window* w = Wm().Find(hwnd);
  if (!w || (flags & SWP_NOREDRAW)) return;
  bool moved = !(flags & SWP_NOMOVE);
  // A moved child is repainted whole. A top-level window that only moved is not invalidated.
  if (shown || sized || (flags & SWP_FRAMECHANGED) || (moved && w->parent))
    ApplyRedraw(*w, Region(WholeRect(*w)), RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  // oldScreen is turned into the parent's window coordinates. Unless the child was hidden, its new
  // place, relative to the parent's client, is subtracted, so only the area left bare is
  // invalidated.
  if (w->parent && (hidden || moved || sized)) {
    // What the child covered before shows its parent (and the siblings there) again.
    Window* p = Wm().Find(w->parent);
    if (!p) return;
    POINT po = WindowOrigin(*p);
    RECT old = oldScreen;
    OffsetRect(&old, -po.x, -po.y);
    Region uncovered(old);
    if (!hidden)
      uncovered = uncovered.Subtracted(
          RectIn(WholeRect(*w), POINT{p->client.left + w->rect.left, p->client.top + w->rect.top}));
    ApplyRedraw(*p, uncovered, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
  }
}

// Only the frame is invalidated; RDW_NOCHILDREN keeps children out even without WS_CLIPCHILDREN.
void InvalidateNonClient(HWND hwnd) {
  Window* w = Wm().Find(hwnd);
  if (!w) return;
  ApplyRedraw(*w, Region(WholeRect(*w)).Subtracted(Region(w->client)),
              RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
}

void ForgetWindowPainting(Window& w) {
  // The window owns the handle given to SetWindowRgn, so it is deleted here along with the copied
  // region.
  if (w.windowRgnHandle) DeleteObject(w.windowRgnHandle);
  w.windowRgnHandle = nullptr;
  w.windowRgn.reset();
}

LRESULT DefaultEraseBackground(HWND hwnd, HDC dc) {
  Window* w = Wm().Find(hwnd);
  if (!w || !dc) return 0;
  HBRUSH brush = ClassBrush(*w);
  if (!brush) return 0;
  // Fills a client-sized rectangle at the DC's origin. Returning 1 tells BeginPaint the background
  // was erased; with no class brush, 0 makes it set fErase.
  RECT r{0, 0, w->client.Width(), w->client.Height()};
  FillRect(dc, &r, brush);
  return 1;
}

void DefaultNcPaint(HWND hwnd, HRGN region) {
  Window* w = Wm().Find(hwnd);
  // A window whose WS_VISIBLE bit is clear keeps whatever its frame showed.
  if (!w || !(w->style & WS_VISIBLE)) return;
  // Values 0 and 1 both mean the whole frame, and 1 is what SendNcPaint passes. Larger values are
  // region handles in screen coordinates, which are intersected into the window DC.
  bool isRegion = reinterpret_cast<uintptr_t>(region) > 1;
  HDC dc = GetDCEx(hwnd, isRegion ? region : nullptr, DCX_WINDOW | (isRegion ? DCX_INTERSECTRGN : 0u));
  if (!dc) return;
  PaintFrameInto(dc, *w);
  ReleaseDC(hwnd, dc);
}

LRESULT DefaultPrint(HWND hwnd, HDC dc, LPARAM flags) {
  Window* w = Wm().Find(hwnd);
  // Only DCs known to LookupDC are printed into. The whole sequence is bracketed by SaveDC and
  // RestoreDC, so the caller's DC state is left unchanged.
  if (!w || !LookupDC(dc)) return 0;
  if ((flags & PRF_CHECKVISIBLE) && !IsWindowVisible(hwnd)) return 0;
  int saved = SaveDC(dc);
  if (flags & PRF_NONCLIENT) PaintFrameInto(dc, *w);
  // From here on the origin is the client's corner, so WM_ERASEBKGND, WM_PRINTCLIENT and the child
  // offsets below are all relative to the client.
  OffsetViewportOrgEx(dc, w->client.left, w->client.top, nullptr);
  if (flags & PRF_ERASEBKGND) SendMessageW(hwnd, WM_ERASEBKGND, WPARAM(reinterpret_cast<uintptr_t>(dc)), 0);
  if (flags & PRF_CLIENT) SendMessageW(hwnd, WM_PRINTCLIENT, WPARAM(reinterpret_cast<uintptr_t>(dc)), flags);
  if ((flags & PRF_CHILDREN) && (w = Wm().Find(hwnd))) {
    std::vector<HWND> children = w->children;
    // Children are printed in reverse list order, so those listed first are drawn last and end on
    // top. Each is clipped to its own rectangle.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      Window* c = Wm().Find(*it);
      if (!c || !(c->style & WS_VISIBLE)) continue;
      int s = SaveDC(dc);
      OffsetViewportOrgEx(dc, c->rect.left, c->rect.top, nullptr);
      IntersectClipRect(dc, 0, 0, c->rect.Width(), c->rect.Height());
      SendMessageW(*it, WM_PRINT, WPARAM(reinterpret_cast<uintptr_t>(dc)), flags);
      RestoreDC(dc, s);
    }
  }
  RestoreDC(dc, saved);
  // Owned windows are printed only for a top-level window, after the origin is back at its corner,
  // offset by the difference between the two windows' rectangles.
  if ((flags & PRF_OWNED) && (w = Wm().Find(hwnd)) && !w->parent) {
    for (HWND h : std::vector<HWND>(Wm().TopLevels())) {
      Window* o = Wm().Find(h);
      if (!o || o->owner != hwnd || !(o->style & WS_VISIBLE)) continue;
      int s = SaveDC(dc);
      OffsetViewportOrgEx(dc, o->rect.left - w->rect.left, o->rect.top - w->rect.top, nullptr);
      SendMessageW(h, WM_PRINT, WPARAM(reinterpret_cast<uintptr_t>(dc)), flags);
      RestoreDC(dc, s);
    }
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Invalidation

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
  if (!hwnd) {
    // A null window redraws each top-level window over its default area; the given rect and region
    // are ignored.
    for (HWND h : std::vector<HWND>(Wm().TopLevels())) RedrawWindow(h, nullptr, nullptr, flags);
    return TRUE;
  }
  Window* w = Wm().Find(hwnd);
  if (!w) return FALSE;
  Region area;
  POINT c{w->client.left, w->client.top};
  // rect and region are in client coordinates and are moved into window coordinates. With neither,
  // the area is the whole window when RDW_FRAME is set, and the client otherwise.
  if (region) {
    const Region* r = LookupRegion(region);
    if (!r) return FALSE;
    area = Shifted(*r, c);
  } else if (rect) {
    area = RectIn(*rect, c);
  } else {
    area = Region((flags & RDW_FRAME) ? WholeRect(*w) : w->client);
  }
  ApplyRedraw(*w, area, flags);
  bool children = (flags & RDW_ALLCHILDREN) != 0;
  if (flags & RDW_UPDATENOW) PaintNow(hwnd, false, children);
  else if (flags & RDW_ERASENOW) PaintNow(hwnd, true, children);
  return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  return RedrawWindow(hwnd, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0u));
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
  return RedrawWindow(hwnd, nullptr, region, RDW_INVALIDATE | (erase ? RDW_ERASE : 0u));
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  // A null window is refused here instead of validating all windows.
  if (!hwnd) return FALSE;
  return RedrawWindow(hwnd, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL ValidateRgn(HWND hwnd, HRGN region) {
  if (!hwnd) return FALSE;
  return RedrawWindow(hwnd, nullptr, region, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
  Window* w = Wm().Find(hwnd);
  if (!w) return FALSE;
  // Update area outside the client is ignored, and the result is in client coordinates. With erase
  // set and an erase pending, WM_ERASEBKGND is sent now.
  Region part = w->update.Intersected(w->client);
  part.Offset(-w->client.left, -w->client.top);
  RECT box = part.Box();
  if (rect) *rect = box;
  if (erase && w->needErase && !part.Empty()) PaintNow(hwnd, true, false);
  return !part.Empty();
}

int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase) {
  Window* w = Wm().Find(hwnd);
  Region* out = LookupRegion(region);
  if (!w || !out) return ERROR;
  Region part = w->update.Intersected(w->client);
  part.Offset(-w->client.left, -w->client.top);
  *out = part;
  if (erase && w->needErase && !part.Empty()) PaintNow(hwnd, true, false);
  return part.Complexity();
}

BOOL UpdateWindow(HWND hwnd) {
  // Paints only this window; its children are not painted.
  if (!Wm().Find(hwnd)) return FALSE;
  PaintNow(hwnd, false, false);
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Device contexts

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  Window* w = Wm().Find(hwnd);
  if (!w || !ps) return nullptr;
  // The frame goes first. The whole update state is then taken and cleared before the DC is made,
  // so invalidation during painting starts a fresh update region.
  SendNcPaint(hwnd);
  if (!(w = Wm().Find(hwnd))) return nullptr;
  Region paint = w->update.Intersected(w->client);
  bool erase = w->needErase;
  w->update = Region();
  w->needErase = false;
  w->internalPaint = false;
  Region vis = VisibleRegion(*w, false, (w->style & WS_CLIPCHILDREN) != 0, true)
                   .Intersected(Shifted(paint, OffsetInRoot(*w)));
  *ps = PAINTSTRUCT{};
  HDC dc = MakeDC(*w, false, vis);
  if (!dc) return nullptr;
  ps->hdc = dc;
  paint.Offset(-w->client.left, -w->client.top);
  // rcPaint is the bounding box of the update in client coordinates, which can be larger than the
  // clip.
  ps->rcPaint = paint.Box();
  if (erase) {
    // fErase ends up TRUE only when an erase was pending and WM_ERASEBKGND returned 0.
    ps->fErase = SendMessageW(hwnd, WM_ERASEBKGND, WPARAM(reinterpret_cast<uintptr_t>(dc)), 0) ? FALSE : TRUE;
  }
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!ps || !ps->hdc) return FALSE;
  return ReleaseDC(hwnd, ps->hdc) ? TRUE : FALSE;
}

HDC GetDCEx(HWND hwnd, HRGN region, DWORD flags) {
  if (!hwnd) {
    // The screen: a picture of the visible top-level windows as they are now.
    SIZE s = Wm().GetBackend().ScreenSize();
    Bitmap& screen = ScreenBitmap();
    screen = Bitmap(s.cx, s.cy);
    const auto& list = Wm().TopLevels();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      Window* w = Wm().Find(*it);
      if (!w || !w->surface || !(w->style & WS_VISIBLE)) continue;
      for (int y = std::max(0, int(w->rect.top)); y < std::min(s.cy, w->rect.top + w->surface->Height()); ++y)
        for (int x = std::max(0, int(w->rect.left)); x < std::min(s.cx, w->rect.left + w->surface->Width()); ++x)
          if (ShapeContains(*w, POINT{x, y}))
            screen.Pixel32(x, y) = w->surface->Pixel32(x - w->rect.left, y - w->rect.top);
    }
    HDC dc = CreateDCForSurface(&screen, POINT{0, 0}, {RECT{0, 0, s.cx, s.cy}});
    // A null root means ReleaseDC presents nothing for the screen DC.
    if (dc) DcOwners()[dc] = DcOwner{nullptr, nullptr, RECT{}};
    return dc;
  }
  Window* w = Wm().Find(hwnd);
  if (!w) return nullptr;
  bool whole = (flags & DCX_WINDOW) != 0;
  bool clipChildren = (flags & DCX_CLIPCHILDREN) || (w->style & WS_CLIPCHILDREN);
  bool clipSiblings = (flags & DCX_CLIPSIBLINGS) || (w->style & WS_CLIPSIBLINGS) || !w->parent;
  // Built with retained set, so a hidden top-level window's DC can still reach its surface.
  Region vis = VisibleRegion(*w, whole, clipChildren, clipSiblings, true);
  Window* root = Wm().Find(RootOf(hwnd));
  POINT rootOrigin = root ? WindowOrigin(*root) : POINT{};
  if (region && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
    if (const Region* r = LookupRegion(region)) {
      // region is in screen coordinates and is moved into the root window's coordinates before
      // being combined.
      Region inRoot = Shifted(*r, POINT{-rootOrigin.x, -rootOrigin.y});
      vis = (flags & DCX_INTERSECTRGN) ? vis.Intersected(inRoot) : vis.Subtracted(inRoot);
    }
  }
  if (flags & DCX_INTERSECTUPDATE) vis = vis.Intersected(Shifted(w->update, OffsetInRoot(*w)));
  // DCX_VALIDATE drops the whole update region, not only the part this DC covers.
  if (flags & DCX_VALIDATE) w->update = Region();
  return MakeDC(*w, whole, vis);
}

HDC GetDC(HWND hwnd) { return GetDCEx(hwnd, nullptr, 0); }

// The same clip a client DC from GetDC would start with, in root window coordinates, without the
// retained exception.
Region ClientDrawRegion(HWND hwnd) {
  Window* w = Wm().Find(hwnd);
  if (!w) return Region();
  return VisibleRegion(*w, false, (w->style & WS_CLIPCHILDREN) != 0,
                       (w->style & WS_CLIPSIBLINGS) || !w->parent);
}

HDC GetWindowDC(HWND hwnd) { return GetDCEx(hwnd, nullptr, DCX_WINDOW); }

// The hwnd argument is not used; the DC alone identifies the entry. The entry is erased before the
// DC is deleted. Presenting comes before the caret returns, so the caret is drawn over what was
// just shown.
int ReleaseDC(HWND, HDC dc) {
  auto& owners = DcOwners();
  auto it = owners.find(dc);
  if (it == owners.end()) return 0;
  DcOwner owner = it->second;
  owners.erase(it);
  DeleteDC(dc);
  if (owner.root) Present(owner.root, owner.bounds);
  if (owner.caretSuspended) ResumeCaret();
  return 1;
}

HWND WindowFromDC(HDC dc) {
  auto it = DcOwners().find(dc);
  return it == DcOwners().end() ? nullptr : it->second.hwnd;
}

const Bitmap* GetWindowSurface(HWND hwnd) {
  // Children draw into their top-level window's surface, so a child gets the surface of its root.
  Window* r = Wm().Find(RootOf(hwnd));
  return r ? r->surface.get() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Regions and layered windows

namespace {

// The pass-through areas of layered windows (window coordinates). Handles are never reused, so
// an entry of a window that died is never found again; destroyed windows drop theirs when the
// map is next written.
std::map<HWND, Region>& PassThrough() {
  static std::map<HWND, Region> areas;
  return areas;
}

// bounding comes from the window region, and nullopt means no shape. input starts equal to
// bounding. A transparent layered window gets an empty list. An alpha picture gets its
// non-transparent pixels, minus any pass-through area.
void TellShape(HWND hwnd) {
  Window* w = Wm().Find(hwnd);
  if (!w || !w->surface) return;
  std::optional<std::vector<RECT>> bounding;
  if (w->windowRgn) bounding = w->windowRgn->Rects();
  std::optional<std::vector<RECT>> input = bounding;
  if ((w->exStyle & WS_EX_LAYERED) && (w->exStyle & WS_EX_TRANSPARENT)) {
    // A transparent layered window lets the mouse through everywhere, at the screen too.
    input = std::vector<RECT>{};
  } else if (w->layeredPicture && (w->layeredFlags & ULW_ALPHA)) {
    // Where the picture is fully transparent the mouse reaches the windows below.
    std::vector<RECT> runs;
    const Bitmap& b = w->layeredBits;
    for (int y = 0; y < b.Height(); ++y) {
      const Bgra* row = b.Row32(y);
      // Opaque pixels are gathered into runs one row high. E.g. a row with alphas 0,5,5,0,9 yields
      // [1,3) and [4,5).
      for (int x = 0; x < b.Width();) {
        if (!row[x].a) {
          ++x;
          continue;
        }
        int start = x;
        while (x < b.Width() && row[x].a) ++x;
        runs.push_back(RECT{start, y, x, y + 1});
      }
    }
    Region opaque = Region::FromRects(runs);
    if (w->windowRgn) opaque = opaque.Intersected(*w->windowRgn);
    if (auto it = PassThrough().find(hwnd); it != PassThrough().end())
      opaque = opaque.Subtracted(it->second);
    input = opaque.Rects();
  }
  Wm().GetBackend().RegionChanged(hwnd, bounding ? &*bounding : nullptr, input ? &*input : nullptr);
}

}  // namespace

int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
  Window* w = Wm().Find(hwnd);
  if (!w) return 0;
  const Region* r = region ? LookupRegion(region) : nullptr;
  if (region && !r) return 0;
  // The window takes ownership of region. The old handle is deleted unless it is the same one, and
  // a null region removes the shape.
  if (w->windowRgnHandle && w->windowRgnHandle != region) DeleteObject(w->windowRgnHandle);
  w->windowRgnHandle = region;
  if (r) w->windowRgn = *r;
  else w->windowRgn.reset();
  TellShape(hwnd);
  // Redraw happens only for a window that is really visible. The parent is invalidated over the
  // child's rectangle, moved into the parent's coordinates through its client offset.
  if (redraw && ReallyVisible(w)) {
    ApplyRedraw(*w, Region(WholeRect(*w)), RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    if (w->parent)
      if (Window* p = Wm().Find(w->parent))
        ApplyRedraw(*p, RectIn(WholeRect(*w), POINT{p->client.left + w->rect.left, p->client.top + w->rect.top}),
                    RDW_INVALIDATE | RDW_ERASE);
  }
  return 1;
}

BOOL SetWindowPassThroughRgn(HWND hwnd, HRGN region) {
  if (!Wm().Find(hwnd)) return FALSE;
  const Region* r = region ? LookupRegion(region) : nullptr;
  if (region && !r) return FALSE;
  std::map<HWND, Region>& areas = PassThrough();
  // Entries of destroyed windows are purged on each write.
  std::erase_if(areas, [](const auto& entry) { return !Wm().Find(entry.first); });
  if (r) areas[hwnd] = *r;
  else areas.erase(hwnd);
  // The handle is deleted once its region is copied. An unknown handle returns FALSE above without
  // being deleted.
  if (region) DeleteObject(region);
  TellShape(hwnd);
  return TRUE;
}

int GetWindowRgn(HWND hwnd, HRGN region) {
  Window* w = Wm().Find(hwnd);
  Region* out = LookupRegion(region);
  // ERROR when the window, the output region or a window region is missing; otherwise the region's
  // complexity.
  if (!w || !out || !w->windowRgn) return ERROR;
  *out = *w->windowRgn;
  return out->Complexity();
}

BOOL UpdateLayeredWindow(HWND hwnd, HDC, const POINT* dstPoint, const SIZE* size, HDC src,
                         const POINT* srcPoint, COLORREF, const BLENDFUNCTION* blend, DWORD flags) {
  Window* w = Wm().Find(hwnd);
  // Only top-level layered windows qualify, and each side of a given size must be from 1 to
  // kMaxBitmapSide.
  if (!w || w->parent || !(w->exStyle & WS_EX_LAYERED)) return FALSE;
  if (size && (size->cx <= 0 || size->cy <= 0 || size->cx > kMaxBitmapSide || size->cy > kMaxBitmapSide))
    return FALSE;
  if (dstPoint || size) {
    int cx = size ? size->cx : w->rect.Width(), cy = size ? size->cy : w->rect.Height();
    // Moves and resizes without redraw. A missing dstPoint keeps the position and a missing size
    // keeps the current size.
    SetWindowPos(hwnd, nullptr, dstPoint ? dstPoint->x : 0, dstPoint ? dstPoint->y : 0, cx, cy,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | (dstPoint ? 0u : UINT(SWP_NOMOVE)) |
                     (size ? 0u : UINT(SWP_NOSIZE)));
    if (!(w = Wm().Find(hwnd))) return FALSE;
  }
  if (src) {
    DeviceContext* dc = LookupDC(src);
    Bitmap* bits = dc ? dc->Target() : nullptr;
    if (!bits) return FALSE;
    int cx = w->rect.Width(), cy = w->rect.Height();
    // srcPoint is a logical point in the source DC. Window-sized pixels are copied from there,
    // skipping any that fall outside the source bitmap.
    POINT s = dc->LogicalToTarget(srcPoint ? *srcPoint : POINT{0, 0});
    Bitmap picture(cx, cy);
    for (int y = 0; y < cy; ++y) {
      int sy = s.y + y;
      if (sy < 0 || sy >= bits->Height()) continue;
      for (int x = 0; x < cx; ++x) {
        int sx = s.x + x;
        if (sx < 0 || sx >= bits->Width()) continue;
        Bgra p = bits->Pixel32(sx, sy);
        // Alpha is forced to 255 unless ULW_ALPHA is set without ULW_OPAQUE.
        if (flags & ULW_OPAQUE || !(flags & ULW_ALPHA)) p.a = 255;
        picture.Pixel32(x, y) = p;
      }
    }
    w->layeredBits = std::move(picture);
    // The surface keeps the same picture with straight alpha, so the window's DCs read it.
    if (w->surface) {
      Bitmap& surf = *w->surface;
      for (int y = 0; y < std::min(cy, surf.Height()); ++y)
        for (int x = 0; x < std::min(cx, surf.Width()); ++x) {
          Bgra p = w->layeredBits.Pixel32(x, y);
          // The colour is divided back out by alpha. E.g. b 64 at alpha 128 becomes 64*255/128 =
          // 127. Zero alpha clears the pixel to all zero.
          if (p.a && p.a != 255)
            p = Bgra{uint8_t(std::min(255, p.b * 255 / p.a)), uint8_t(std::min(255, p.g * 255 / p.a)),
                     uint8_t(std::min(255, p.r * 255 / p.a)), p.a};
          else if (!p.a)
            p = Bgra{};
          surf.Pixel32(x, y) = p;
        }
    }
    w->layeredPicture = true;
  }
  // Only ULW_ALPHA is kept; a missing blend means constant alpha 255.
  w->layeredFlags = flags & ULW_ALPHA;
  w->layeredAlpha = blend ? blend->SourceConstantAlpha : 255;
  LayeredPicture lp;
  lp.picture = w->layeredPicture ? &w->layeredBits : nullptr;
  lp.constantAlpha = w->layeredAlpha;
  if (w->surface) Wm().GetBackend().LayeredChanged(hwnd, lp);
  TellShape(hwnd);
  return TRUE;
}

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
  Window* w = Wm().Find(hwnd);
  if (!w || w->parent || !(w->exStyle & WS_EX_LAYERED)) return FALSE;
  // Switches the window to attribute mode: any picture is dropped, and only LWA_ALPHA and
  // LWA_COLORKEY are kept. Without LWA_ALPHA the constant alpha is 255.
  w->layeredPicture = false;
  w->layeredBits = Bitmap();
  w->layeredFlags = flags & (LWA_ALPHA | LWA_COLORKEY);
  w->layeredKey = key;
  w->layeredAlpha = (flags & LWA_ALPHA) ? alpha : 255;
  LayeredPicture lp;
  lp.constantAlpha = w->layeredAlpha;
  if (w->surface) Wm().GetBackend().LayeredChanged(hwnd, lp);
  TellShape(hwnd);
  return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
  Window* w = Wm().Find(hwnd);
  // Fails while the window shows an UpdateLayeredWindow picture, because those attributes apply
  // only in attribute mode.
  if (!w || !(w->exStyle & WS_EX_LAYERED) || w->layeredPicture) return FALSE;
  if (key) *key = w->layeredKey;
  if (alpha) *alpha = w->layeredAlpha;
  if (flags) *flags = w->layeredFlags;
  return TRUE;
}

BOOL LayeredWindowsAvailable() { return Wm().GetBackend().LayeredWindowsAvailable() ? TRUE : FALSE; }

BOOL GetTaskbarButtonRect(HWND hwnd, RECT* rect) {
  if (!rect || !Wm().Find(hwnd)) return FALSE;
  return Wm().GetBackend().TaskbarEntryRect(hwnd, rect) ? TRUE : FALSE;
}

}  // namespace win
