/*
 * Wraps one X top-level window for the window system above it. Creation picks a 32-bit ARGB visual
 * with its own colormap only when a layered window is asked for and a compositor runs, then sets
 * the window-manager hints for the window's kind. Present copies the damaged part of a BGRA
 * surface to the window. It goes through a shared-memory image when possible, with one put in
 * flight at a time (FShmBusy, cleared by WaitShmIdle), else through a plain XImage. Bounding,
 * input and alpha rectangle lists are stored separately and reapplied together by ApplyShapes, and
 * OpaqueRects turns a picture's alpha into such a list. A focus request made before the window is
 * mapped waits in FWantFocus until NoteMapped.
 */
#include "platform/backends/x11/X11Window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/shape.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/base/Errors.h"

namespace win::x11 {

namespace {

// The constructor widens this mask when the input method filters events it does not include.
constexpr long kEventMask = ExposureMask | StructureNotifyMask | FocusChangeMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                            LeaveWindowMask | KeyPressMask | KeyReleaseMask | PropertyChangeMask;

// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
constexpr long kMwmHintsDecorations = 1L << 1;

Visual* AsVisual(XVisualPtr v) { return static_cast<Visual*>(v); }

// Pixels the server takes straight from B, G, R, A bytes in memory.
bool IsDirectBgra(const XImage* image) {
  // When this holds, surface rows can be copied with memcpy instead of being converted pixel by
  // pixel.
  return image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
         image->red_mask == 0xFF0000 && image->green_mask == 0x00FF00 &&
         image->blue_mask == 0x0000FF;
}

// Counts the zero bits below the mask, so 0xFF0000 gives 16. A zero mask gives 0.
int MaskShift(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

// Counts the set bits, so 0xF800 gives 5.
int MaskBits(unsigned long mask) {
  int bits = 0;
  for (; mask; mask >>= 1) bits += mask & 1;
  return bits;
}

// Fits an 8-bit value to the mask's width, then moves it into place. For 200 into the 5-bit mask
// 0xF800, 200 >> 3 = 25, and 25 << 11 = 0xC800. A 10-bit mask gives 200 << 2 = 800 instead.
unsigned long ScaleChannel(uint8_t value, unsigned long mask) {
  const int bits = MaskBits(mask);
  if (bits == 0) return 0;
  const unsigned long v = bits >= 8 ? static_cast<unsigned long>(value) << (bits - 8)
                                    : static_cast<unsigned long>(value) >> (8 - bits);
  return (v << MaskShift(mask)) & mask;
}

// Empty or inverted rectangles are dropped. The rest are clamped to X's 16-bit fields, so a left
// edge of 40000 becomes 32767.
std::vector<XRectangle> ToXRects(const std::vector<RECT>& rects) {
  std::vector<XRectangle> out;
  out.reserve(rects.size());
  for (const RECT& r : rects) {
    if (r.right <= r.left || r.bottom <= r.top) continue;
    const auto clampPos = [](int32_t v) { return static_cast<short>(std::clamp(v, -32768, 32767)); };
    const auto clampLen = [](int32_t v) { return static_cast<unsigned short>(std::clamp(v, 0, 65535)); };
    out.push_back({clampPos(r.left), clampPos(r.top), clampLen(r.right - r.left),
                   clampLen(r.bottom - r.top)});
  }
  return out;
}

}  // namespace

// The image's data points into the attached segment described by info.
struct X11Window::ShmState {
  XShmSegmentInfo info{};
  XImage* image = nullptr;
};

X11Window::X11Window(X11Display& display, const WindowOptions& options)
    : FDisplay(display), FKind(options.kind) {
  Display* dpy = FDisplay.Dpy();
  FBounds = options.bounds;
  // X refuses windows of zero width or height, so empty bounds still give a 1×1 window.
  const int width = std::max(1, FBounds.Width());
  const int height = std::max(1, FBounds.Height());

  XSetWindowAttributes attrs{};
  // A border pixel and a colormap are always given. A 32-bit visual that differs from the root's
  // needs both, or the server answers BadMatch.
  unsigned long mask = CWBackPixmap | CWBorderPixel | CWEventMask | CWBitGravity | CWColormap;
  // No background: the server would otherwise clear exposed parts before we repaint them.
  attrs.background_pixmap = 0;
  attrs.border_pixel = 0;
  attrs.bit_gravity = NorthWestGravity;
  attrs.event_mask = kEventMask;
  // All three must hold. Otherwise a layered request falls back to an ordinary opaque window on
  // the default visual.
  if (options.layered && FDisplay.ArgbVisual() && FDisplay.CompositorRunning()) {
    FVisual = FDisplay.ArgbVisual();
    FDepth = 32;
    FTranslucent = true;
    // Only this colormap is freed in the destructor; the default colormap is never freed.
    FColormap = XCreateColormap(dpy, FDisplay.Root(), AsVisual(FVisual), AllocNone);
  } else {
    FVisual = DefaultVisual(dpy, FDisplay.Screen());
    FDepth = DefaultDepth(dpy, FDisplay.Screen());
    FColormap = DefaultColormap(dpy, FDisplay.Screen());
  }
  attrs.colormap = FColormap;
  // Popups bypass the window manager and ask the server to save what they cover.
  if (FKind == WindowKind::Popup) {
    attrs.override_redirect = True;
    attrs.save_under = True;
    mask |= CWOverrideRedirect | CWSaveUnder;
  }
  FWindow = XCreateWindow(dpy, FDisplay.Root(), FBounds.left, FBounds.top, width, height, 0,
                          FDepth, InputOutput, AsVisual(FVisual), mask, &attrs);
  if (!FWindow) throw EOutOfResources(u"Cannot create an X window.");
  FGc = XCreateGC(dpy, FWindow, 0, nullptr);

  ApplyKindHints(options);
  ApplySizeHints();
  SetTitle(options.title);
  if (options.transientFor) XSetTransientForHint(dpy, FWindow, options.transientFor);

  // The context asks for no preedit or status display. The mask is changed only when the input
  // method wants events that kEventMask lacks.
  if (XIM im = FDisplay.InputMethod()) {
    FInputContext = XCreateIC(im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                              XNClientWindow, FWindow, XNFocusWindow, FWindow, nullptr);
    long imEvents = 0;
    // XGetICValues returns NULL on success, hence the negation.
    if (FInputContext && !XGetICValues(FInputContext, XNFilterEvents, &imEvents, nullptr) &&
        (imEvents & ~kEventMask))
      XSelectInput(dpy, FWindow, kEventMask | imEvents);
  }
}

// The shared image goes first: ReleaseShmImage waits for a pending put to this window before the
// window is destroyed.
X11Window::~X11Window() {
  Display* dpy = FDisplay.Dpy();
  ReleaseShmImage();
  if (FInputContext) XDestroyIC(FInputContext);
  if (FGc) XFreeGC(dpy, FGc);
  XDestroyWindow(dpy, FWindow);
  if (FTranslucent) XFreeColormap(dpy, FColormap);
  XFlush(dpy);
}

void X11Window::ApplyKindHints(const WindowOptions& options) {
  Display* dpy = FDisplay.Dpy();
  const AtomSet& a = FDisplay.Atoms();

  // The system draws its own frame, so the window manager is asked for none at all; the window
  // stays managed (focus, stacking, task bar), which override-redirect would give up.
  const long motif[5] = {kMwmHintsDecorations, 0, 0, 0, 0};
  // The flags say only the decorations field counts, and that field is 0, so no decorations are
  // drawn.
  XChangeProperty(dpy, FWindow, a.MOTIF_WM_HINTS, a.MOTIF_WM_HINTS, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(motif), 5);

  ::Atom protocols[] = {a.WM_DELETE_WINDOW};
  XSetWMProtocols(dpy, FWindow, protocols, 1);

  XWMHints hints{};
  hints.flags = InputHint | StateHint;
  // Popups never take keyboard focus through the window manager.
  hints.input = FKind != WindowKind::Popup;
  hints.initial_state = NormalState;
  XSetWMHints(dpy, FWindow, &hints);

  XClassHint classHint{const_cast<char*>("quillet"), const_cast<char*>("Quillet")};
  XSetClassHint(dpy, FWindow, &classHint);

  const long pid = getpid();
  XChangeProperty(dpy, FWindow, a.NET_WM_PID, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);

  ::Atom type = options.transientFor ? a.NET_WM_WINDOW_TYPE_DIALOG : a.NET_WM_WINDOW_TYPE_NORMAL;
  // The kind overrides the dialog choice, so a Tool with transientFor is still UTILITY.
  if (FKind == WindowKind::Tool) type = a.NET_WM_WINDOW_TYPE_UTILITY;
  if (FKind == WindowKind::Popup) type = a.NET_WM_WINDOW_TYPE_POPUP_MENU;
  XChangeProperty(dpy, FWindow, a.NET_WM_WINDOW_TYPE, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&type), 1);

  // _NET_WM_STATE is written only when at least one state applies.
  std::vector<::Atom> states;
  if (FKind == WindowKind::Tool) states.push_back(a.NET_WM_STATE_SKIP_TASKBAR);
  if (options.topmost) states.push_back(a.NET_WM_STATE_ABOVE);
  if (!states.empty())
    XChangeProperty(dpy, FWindow, a.NET_WM_STATE, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states.data()),
                    static_cast<int>(states.size()));
}

void X11Window::ApplySizeHints() {
  // The window system places and sizes its windows itself; static gravity makes the position
  // that of the client window, which without decorations is the whole window.
  XSizeHints hints{};
  // Position and size are given as both user- and program-specified, so window managers that
  // honour only one of them still keep the given place.
  hints.flags = USPosition | PPosition | USSize | PSize | PWinGravity;
  hints.x = FBounds.left;
  hints.y = FBounds.top;
  hints.width = std::max(1, FBounds.Width());
  hints.height = std::max(1, FBounds.Height());
  hints.win_gravity = StaticGravity;
  XSetWMNormalHints(FDisplay.Dpy(), FWindow, &hints);
}

// The hints are set again so a window manager that reads them later sees the new place, not the
// one from creation.
void X11Window::SetBounds(const RECT& bounds) {
  FBounds = bounds;
  XMoveResizeWindow(FDisplay.Dpy(), FWindow, bounds.left, bounds.top, std::max(1, bounds.Width()),
                    std::max(1, bounds.Height()));
  ApplySizeHints();
}

// Real configure events give a position relative to the parent, which may be a manager's frame, so
// the position is translated to root coordinates. Synthetic events sent by a window manager
// already carry root coordinates.
RECT X11Window::ReportedBounds(int x, int y, int width, int height, bool synthetic) const {
  if (!synthetic) {
    ::Window child = 0;
    XTranslateCoordinates(FDisplay.Dpy(), FWindow, FDisplay.Root(), 0, 0, &x, &y, &child);
  }
  return win::Bounds(x, y, width, height);
}

// Focus cannot go to an unmapped window, so the wish is kept until NoteMapped reports the map.
void X11Window::Show(bool activate) {
  Display* dpy = FDisplay.Dpy();
  FWantFocus = activate && FKind != WindowKind::Popup;
  // Where it goes in the stacking order is the window system's to say (see ZOrderChanged).
  XMapWindow(dpy, FWindow);
  XFlush(dpy);
}

void X11Window::Hide() {
  FWantFocus = false;
  Display* dpy = FDisplay.Dpy();
  // Withdrawing (rather than only unmapping) tells a window manager the window is gone, not
  // iconified.
  XWithdrawWindow(dpy, FWindow, FDisplay.Screen());
  XFlush(dpy);
}

// The first report of a mapped window after Show(true) or an early Activate activates the window
// once, then clears the wish.
void X11Window::NoteMapped(bool mapped) {
  FMapped = mapped;
  if (mapped && FWantFocus) {
    FWantFocus = false;
    Activate();
  }
}

// Popups never take focus. On an unmapped window the call only records the wish.
void X11Window::Activate() {
  if (FKind == WindowKind::Popup) return;
  if (!FMapped) {
    FWantFocus = true;
    return;
  }
  Display* dpy = FDisplay.Dpy();
  const AtomSet& a = FDisplay.Atoms();
  // Ask a window manager politely and set the focus directly for a server without one; a
  // refusal arrives as an error that is caught and ignored.
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = FWindow;
  ev.xclient.message_type = a.NET_ACTIVE_WINDOW;
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = 1;  // from an application
  // CurrentTime stands for "now" in the activation request and in the focus change below.
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(dpy, FDisplay.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
  XSetInputFocus(dpy, FWindow, RevertToParent, CurrentTime);
  XFlush(dpy);
}

// The title goes both to _NET_WM_NAME as UTF-8 and to WM_NAME as converted text.
// Xutf8TextListToTextProperty returns a positive count when some characters could not be
// converted, and that still counts as usable here.
void X11Window::SetTitle(StringView title) {
  Display* dpy = FDisplay.Dpy();
  const std::string utf8 = StringToUtf8(title);
  XChangeProperty(dpy, FWindow, FDisplay.Atoms().NET_WM_NAME, FDisplay.Atoms().UTF8_STRING, 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(utf8.data()),
                  static_cast<int>(utf8.size()));
  char* list[] = {const_cast<char*>(utf8.c_str())};
  XTextProperty prop{};
  if (Xutf8TextListToTextProperty(dpy, list, 1, XStdICCTextStyle, &prop) >= Success) {
    XSetWMName(dpy, FWindow, &prop);
    XFree(prop.value);
  }
}

void X11Window::SetIcon(const Bitmap* icon) {
  Display* dpy = FDisplay.Dpy();
  const XAtom atom = FDisplay.Atoms().NET_WM_ICON;
  // A missing, empty or non-BGRA icon removes the property, leaving the window manager's default.
  if (!icon || icon->Empty() || icon->Format() != PixelFormat::Bgra32) {
    XDeleteProperty(dpy, FWindow, atom);
    return;
  }
  // Format-32 properties travel as longs on the client side: width, height, then one
  // 0xAARRGGBB value per pixel, rows top to bottom.
  std::vector<unsigned long> data;
  // A 16×16 icon takes 2 + 256 = 258 longs.
  data.reserve(2 + size_t(icon->Width()) * size_t(icon->Height()));
  data.push_back(static_cast<unsigned long>(icon->Width()));
  data.push_back(static_cast<unsigned long>(icon->Height()));
  for (int y = 0; y < icon->Height(); ++y)
    for (int x = 0; x < icon->Width(); ++x) {
      const Bgra p = icon->Pixel32(x, y);
      data.push_back((unsigned long)(p.a) << 24 | (unsigned long)(p.r) << 16 |
                     (unsigned long)(p.g) << 8 | p.b);
    }
  XChangeProperty(dpy, FWindow, atom, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
}

// An image at least as large as asked is reused; otherwise a new one of exactly that size replaces
// it. Any failure sets FShmBroken, and then this window never tries shared memory again.
bool X11Window::EnsureShmImage(int width, int height) {
  if (!FDisplay.HasShm() || FShmBroken) return false;
  if (FShm && FShm->image->width >= width && FShm->image->height >= height) return true;
  ReleaseShmImage();
  Display* dpy = FDisplay.Dpy();
  auto shm = std::make_unique<ShmState>();
  shm->image = XShmCreateImage(dpy, AsVisual(FVisual), FDepth, ZPixmap, nullptr, &shm->info,
                               width, height);
  if (!shm->image) {
    FShmBroken = true;
    return false;
  }
  // One segment holds every row of the image at the server's row stride.
  const size_t bytes = static_cast<size_t>(shm->image->bytes_per_line) * height;
  shm->info.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (shm->info.shmid < 0) {
    XDestroyImage(shm->image);
    FShmBroken = true;
    return false;
  }
  shm->info.shmaddr = static_cast<char*>(shmat(shm->info.shmid, nullptr, 0));
  shm->image->data = shm->info.shmaddr;
  shm->info.readOnly = False;
  // Xlib reports a refused attach asynchronously. Resetting the error first and syncing after the
  // attach lets LastError show the refusal here.
  FDisplay.ResetError();
  const bool attached = shm->info.shmaddr != reinterpret_cast<char*>(-1) &&
                        XShmAttach(dpy, &shm->info);
  if (attached) FDisplay.Sync();
  // Marked for removal at once: the segment then goes away with the last detach, even if the
  // process dies.
  shmctl(shm->info.shmid, IPC_RMID, nullptr);
  // On failure the image's data is cleared so XDestroyImage does not free the segment as heap
  // memory.
  if (!attached || FDisplay.LastError() != 0) {
    if (shm->info.shmaddr != reinterpret_cast<char*>(-1)) shmdt(shm->info.shmaddr);
    shm->image->data = nullptr;
    XDestroyImage(shm->image);
    FShmBroken = true;
    return false;
  }
  FShm = std::move(shm);
  return true;
}

// The server must finish reading before the detach, and the XSync makes the detach happen before
// shmdt unmaps the memory.
void X11Window::ReleaseShmImage() {
  if (!FShm) return;
  WaitShmIdle();
  XShmDetach(FDisplay.Dpy(), &FShm->info);
  XSync(FDisplay.Dpy(), False);
  shmdt(FShm->info.shmaddr);
  FShm->image->data = nullptr;
  XDestroyImage(FShm->image);
  FShm.reset();
}

// The put in Present asked for a completion event, so exactly one completion for this window is
// waited for.
void X11Window::WaitShmIdle() {
  if (!FShmBusy) return;
  struct Match { int type; XWindow window; } match{FDisplay.ShmCompletionType(), FWindow};
  XEvent ev;
  XIfEvent(
      FDisplay.Dpy(), &ev,
      [](Display*, XEvent* e, XPointer arg) -> Bool {
        const Match* m = reinterpret_cast<const Match*>(arg);
        return e->type == m->type &&
               reinterpret_cast<XShmCompletionEvent*>(e)->drawable == m->window;
      },
      reinterpret_cast<XPointer>(&match));
  FShmBusy = false;
}

// Copies rectangle r of the surface into the image, with r's top-left corner landing at (imageX,
// imageY).
void X11Window::CopyPixels(const Bitmap& surface, const RECT& r, XImage* image, int imageX,
                           int imageY) {
  const int width = r.right - r.left;
  if (IsDirectBgra(image)) {
    for (int y = r.top; y < r.bottom; ++y) {
      char* dst = image->data + static_cast<size_t>(imageY + y - r.top) * image->bytes_per_line +
                  static_cast<size_t>(imageX) * 4;
      std::memcpy(dst, surface.Row32(y) + r.left, static_cast<size_t>(width) * 4);
    }
    return;
  }
  // Only a 32-bit visual carries alpha, in the bits outside the colour masks. Colour masks of
  // 0xFFFFFF leave 0xFF000000 for alpha.
  const unsigned long alphaMask =
      FDepth == 32 ? ~(image->red_mask | image->green_mask | image->blue_mask) & 0xFFFFFFFFUL : 0;
  for (int y = r.top; y < r.bottom; ++y) {
    const Bgra* src = surface.Row32(y) + r.left;
    for (int x = 0; x < width; ++x) {
      const Bgra p = src[x];
      unsigned long pixel = ScaleChannel(p.r, image->red_mask) |
                            ScaleChannel(p.g, image->green_mask) |
                            ScaleChannel(p.b, image->blue_mask);
      if (alphaMask) pixel |= ScaleChannel(p.a, alphaMask);
      XPutPixel(image, imageX + x, imageY + y - r.top, pixel);
    }
  }
}

void X11Window::Present(const Bitmap& surface, const RECT& damage) {
  if (surface.Format() != PixelFormat::Bgra32 || surface.Empty()) return;
  // The damage is clipped to the surface and to the window. Damage (-5, 0, 900, 600) on an 800×600
  // surface in a 640×480 window becomes (0, 0, 640, 480).
  RECT r{std::max(damage.left, 0), std::max(damage.top, 0),
         std::min({damage.right, surface.Width(), std::max(1, FBounds.Width())}),
         std::min({damage.bottom, surface.Height(), std::max(1, FBounds.Height())})};
  if (r.right <= r.left || r.bottom <= r.top) return;
  Display* dpy = FDisplay.Dpy();

  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  // The shared image spans the whole surface, so pixels keep their window positions and only r is
  // copied into it.
  if (EnsureShmImage(surface.Width(), surface.Height())) {
    // The previous put may still be reading the shared memory, so it must finish before the memory
    // is overwritten.
    WaitShmIdle();
    CopyPixels(surface, r, FShm->image, r.left, r.top);
    // The final True requests the completion event that FShmBusy waits for.
    XShmPutImage(dpy, FWindow, FGc, FShm->image, r.left, r.top, r.left, r.top, width, height, True);
    FShmBusy = true;
    XFlush(dpy);
    return;
  }

  // The plain path sends the surface's own rows when their layout is the server's.
  XImage* image = XCreateImage(dpy, AsVisual(FVisual), FDepth, ZPixmap, 0,
                               const_cast<char*>(reinterpret_cast<const char*>(surface.Bits())),
                               surface.Width(), surface.Height(), 32, surface.Stride());
  // This image borrows the surface's memory. Its data is set to nullptr before XDestroyImage so
  // that memory is not freed.
  if (!image) return;
  if (IsDirectBgra(image)) {
    XPutImage(dpy, FWindow, FGc, image, r.left, r.top, r.left, r.top, width, height);
    image->data = nullptr;
    XDestroyImage(image);
  } else {
    image->data = nullptr;
    XDestroyImage(image);
    // A separate image of just the damaged size holds the converted pixels at (0, 0), which are
    // drawn at (r.left, r.top).
    image = XCreateImage(dpy, AsVisual(FVisual), FDepth, ZPixmap, 0, nullptr, width, height, 32, 0);
    if (!image) return;
    image->data = static_cast<char*>(std::malloc(static_cast<size_t>(image->bytes_per_line) * height));
    if (image->data) {
      CopyPixels(surface, r, image, 0, 0);
      XPutImage(dpy, FWindow, FGc, image, 0, 0, r.left, r.top, width, height);
    }
    XDestroyImage(image);  // frees the data as well
  }
  XFlush(dpy);
}

// A null list removes that shape. A given list is copied, so the caller keeps its own.
void X11Window::SetBoundingShape(const std::vector<RECT>* rects) {
  FRegionShape = rects ? std::make_unique<std::vector<RECT>>(*rects) : nullptr;
  ApplyShapes();
}

void X11Window::SetInputShape(const std::vector<RECT>* rects) {
  FInputShape = rects ? std::make_unique<std::vector<RECT>>(*rects) : nullptr;
  ApplyShapes();
}

void X11Window::SetAlphaShape(const std::vector<RECT>* rects) {
  FAlphaShape = rects ? std::make_unique<std::vector<RECT>>(*rects) : nullptr;
  ApplyShapes();
}

// The bounding shape is the region intersected with the alpha shape, or whichever of the two is
// set. The input shape stands alone. With neither list set, the mask None resets that shape to the
// whole window.
void X11Window::ApplyShapes() {
  if (!FDisplay.HasShape()) return;
  Display* dpy = FDisplay.Dpy();
  const auto combine = [&](int kind, const std::vector<RECT>* first, const std::vector<RECT>* second) {
    if (!first && !second) {
      XShapeCombineMask(dpy, FWindow, kind, 0, 0, 0, ShapeSet);
      return;
    }
    // When only the second list is set, it becomes the one applied with ShapeSet.
    if (!first) std::swap(first, second);
    std::vector<XRectangle> xr = ToXRects(*first);
    XShapeCombineRectangles(dpy, FWindow, kind, 0, 0, xr.data(), static_cast<int>(xr.size()),
                            ShapeSet, Unsorted);
    if (second) {
      xr = ToXRects(*second);
      XShapeCombineRectangles(dpy, FWindow, kind, 0, 0, xr.data(), static_cast<int>(xr.size()),
                              ShapeIntersect, YXBanded);
    }
  };
  combine(ShapeBounding, FRegionShape.get(), FAlphaShape.get());
  combine(ShapeInput, FInputShape.get(), nullptr);
}

// Each row's runs of nonzero alpha become one-row rectangles. A row whose runs equal the previous
// row's extends that band downward instead. A 3×2 picture whose rows both have alpha 1, 0, 1 gives
// (0,0,1,2) and (2,0,3,2). Output is in row order, and left to right within a band.
std::vector<RECT> OpaqueRects(const Bitmap& picture) {
  std::vector<RECT> rects;
  if (picture.Format() != PixelFormat::Bgra32) return rects;
  std::vector<std::pair<int, int>> previousRuns, runs;
  size_t bandStart = 0;  // index of the first rectangle of the previous row's band
  for (int y = 0; y < picture.Height(); ++y) {
    runs.clear();
    const Bgra* row = picture.Row32(y);
    for (int x = 0; x < picture.Width();) {
      if (row[x].a == 0) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < picture.Width() && row[x].a != 0) ++x;
      runs.emplace_back(start, x);
    }
    // A transparent row has no runs, so it never extends a band; it adds nothing and ends the
    // band.
    if (!runs.empty() && runs == previousRuns) {
      for (size_t i = bandStart; i < rects.size(); ++i) rects[i].bottom = y + 1;
    } else {
      bandStart = rects.size();
      for (const auto& [x0, x1] : runs) rects.push_back(Rect(x0, y, x1, y + 1));
    }
    previousRuns.swap(runs);
  }
  return rects;
}

}  // namespace win::x11
