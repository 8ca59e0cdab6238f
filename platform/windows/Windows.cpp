// Classes, windows, their properties, the hierarchy, geometry, z-order and showing.

#include "platform/windows/Windows.h"

#include <algorithm>
#include <cstring>

#include "platform/base/Errors.h"
#include "platform/windows/Metrics.h"
#include "platform/windows/WindowManager.h"

namespace win {

// ---------------------------------------------------------------------------------------------
// The manager and its tables

WindowManager& WindowManager::Get() {
  // The manager is built on the first call and never deleted. The thread making that first call is
  // recorded as uiThread, and later calls from other threads leave it unchanged.
  static WindowManager* manager = [] {
    auto* m = new WindowManager();
    m->uiThread = std::this_thread::get_id();
    return m;
  }();
  return *manager;
}

// Looks up by the numeric value of the handle. NewHandle only counts upward, so a stale HWND of a
// removed window answers nullptr here rather than some newer window.
Window* WindowManager::Find(HWND hwnd) {
  auto it = FWindows.find(HwndToHandle(hwnd));
  return it == FWindows.end() ? nullptr : it->second.get();
}

// The reference is taken before the unique_ptr is moved into the table, because window is empty
// after the move. From here the table owns the Window until Remove.
Window& WindowManager::Add(std::unique_ptr<Window> window) {
  Window& w = *window;
  FWindows.emplace(window->handle, std::move(window));
  return w;
}

void WindowManager::Remove(HWND hwnd) { FWindows.erase(HwndToHandle(hwnd)); }

// A child whose parent is no longer in the table falls back to the top-level list, so callers
// always get a list to search or edit.
std::vector<HWND>& WindowManager::SiblingsOf(Window& w) {
  if (w.parent)
    if (Window* p = Find(w.parent)) return p->children;
  return FTopLevels;
}

// An integer atom (IS_INTRESOURCE) is looked up directly in the map. A name is compared with
// SameTextAscii against every class in atom order, and the first match wins. A null argument
// answers nullptr.
std::shared_ptr<WindowClass> WindowManager::FindClass(const char16_t* nameOrAtom) {
  if (!nameOrAtom) return nullptr;
  if (IS_INTRESOURCE(nameOrAtom)) {
    auto it = FClasses.find(ATOM(reinterpret_cast<uintptr_t>(nameOrAtom)));
    return it == FClasses.end() ? nullptr : it->second;
  }
  for (auto& [atom, cls] : FClasses)
    if (SameTextAscii(cls->name, nameOrAtom)) return cls;
  return nullptr;
}

// The backend is created lazily, from the name SelectedBackendName gives, on the first call that
// needs one. It goes through SetBackend so the clock and the cursor are wired up as well.
Backend& WindowManager::GetBackend() {
  if (!FBackend) SetBackend(CreateBackend(SelectedBackendName()));
  return *FBackend;
}

// DestroyWindow unlinks each window from FTopLevels as it goes, so the loop below walks a copy of
// the list.
void WindowManager::SetBackend(std::unique_ptr<Backend> backend) {
  // Every window belongs to the screen it was made on. The first screen is chosen while the
  // program's first window is being made: that window is not one to destroy.
  if (FBackend)
    for (HWND h : std::vector<HWND>(FTopLevels)) DestroyWindow(h);
  // The old backend is detached from this sink before it is dropped, so it can no longer deliver
  // events into the new state.
  if (FBackend) FBackend->Attach(nullptr);
  FBackend = std::move(backend);
  // Raw and cooked input queued so far came from the old backend, so both queues are discarded.
  rawInput.clear();
  cookedInput.clear();
  if (FBackend) {
    FBackend->Attach(this);
    // The shared clock now follows the new backend, and the cursor is read from it so the first
    // mouse event is compared against its real position. With no backend the clock is cleared.
    SetCurrentClock(&FBackend->GetClock());
    cursor = FBackend->CursorPos();
  } else {
    SetCurrentClock(nullptr);
  }
}

// A free entry point that creates the backend on demand through GetBackend.
Backend& CurrentBackend() { return Wm().GetBackend(); }

void InstallBackend(std::unique_ptr<Backend> backend) { Wm().SetBackend(std::move(backend)); }

// ---------------------------------------------------------------------------------------------
// Shared helpers

bool IsTopLevel(const Window& w) { return w.parent == nullptr; }

// The origin is found by recursion. A child's origin is its parent's client origin plus its own
// rect offset, and the chain ends at a top-level window, whose rect is already in screen
// coordinates. For example, a parent at screen (100,50) with a client inset of (4,30) and a child
// with rect.left 10 and rect.top 5 give a child origin of (114,85). If the parent is missing, the
// child's rect is taken as screen coordinates.
POINT WindowOrigin(const Window& w) {
  if (w.parent)
    if (Window* p = Wm().Find(w.parent)) {
      POINT o = ClientOrigin(*p);
      return POINT{o.x + w.rect.left, o.y + w.rect.top};
    }
  return POINT{w.rect.left, w.rect.top};
}

// The client inset is stored in window coordinates, so adding it to the window origin gives the
// client origin on the screen.
POINT ClientOrigin(const Window& w) {
  POINT o = WindowOrigin(w);
  return POINT{o.x + w.client.left, o.y + w.client.top};
}

// Only the origin is moved to screen coordinates; the width and height come from rect unchanged.
RECT ScreenWindowRect(const Window& w) {
  POINT o = WindowOrigin(w);
  return Bounds(o.x, o.y, w.rect.Width(), w.rect.Height());
}

// Follows parent links up to the top-level window. If hwnd or any ancestor is missing from the
// table, the answer is nullptr.
HWND RootOf(HWND hwnd) {
  Window* w = Wm().Find(hwnd);
  while (w && w->parent) {
    hwnd = w->parent;
    w = Wm().Find(hwnd);
  }
  return w ? hwnd : nullptr;
}

// A window is visible only if it and every ancestor that can be found carry WS_VISIBLE. The walk
// stops at a missing parent, and a null argument answers true, so IsWindowVisible checks the
// window first.
bool ReallyVisible(const Window* w) {
  while (w) {
    if (!(w->style & WS_VISIBLE)) return false;
    w = w->parent ? Wm().Find(w->parent) : nullptr;
  }
  return true;
}

namespace {

// The desktop's value equals the starting value of the handle counter. NewHandle adds 4 before
// returning, so the first real window gets 0x10004, and no window can share the desktop's value.
constexpr uintptr_t kDesktopHandle = 0x10000;
// The upper bound RegisterClassExW accepts for both cbWndExtra and cbClsExtra.
constexpr size_t kMaxExtraBytes = 1024;
// A cap on how much GetWindowText allocates, whatever WM_GETTEXTLENGTH claims.
constexpr size_t kMaxWindowText = 1 << 20;

// Surfaces are bounded by the largest picture the system accepts.
int SurfaceSide(int v) { return std::clamp(v, 0, kMaxBitmapSide); }

// A snapshot of what the backend needs to present a top-level window. The bounds are in screen
// coordinates, because a top-level rect already is.
TopLevelInfo InfoOf(const Window& w) {
  TopLevelInfo info;
  info.bounds = w.rect;
  info.title = w.text;
  info.owner = w.owner;
  info.popup = (w.style & WS_POPUP) != 0;
  info.toolWindow = (w.exStyle & WS_EX_TOOLWINDOW) != 0;
  info.topmost = (w.exStyle & WS_EX_TOPMOST) != 0;
  info.noActivate = (w.exStyle & WS_EX_NOACTIVATE) != 0;
  info.layered = (w.exStyle & WS_EX_LAYERED) != 0;
  return info;
}

// The surface is sized from the window, clamped so that negative sizes become 0 and oversized ones
// become kMaxBitmapSide. It must exist before WindowCreated, which receives it by reference.
void MakeTopLevelMirror(Window& w) {
  w.surface = std::make_unique<Bitmap>(SurfaceSide(w.rect.Width()), SurfaceSide(w.rect.Height()));
  Wm().GetBackend().WindowCreated(HandleToHwnd(w.handle), InfoOf(w), *w.surface);
}

// Children have no surface, so this does nothing for them and may be called for any window.
void DropTopLevelMirror(Window& w) {
  if (!w.surface) return;
  Wm().GetBackend().WindowDestroyed(HandleToHwnd(w.handle));
  w.surface.reset();
}

// Removes the handle from whichever list SiblingsOf picks, so it must run while w.parent still
// names the parent the window is leaving.
void Unlink(Window& w) {
  auto& siblings = Wm().SiblingsOf(w);
  siblings.erase(std::remove(siblings.begin(), siblings.end(), HandleToHwnd(w.handle)),
                 siblings.end());
}

// A null className matches every window. An atom is compared with the class atom, and a name with
// the class name, ignoring ASCII case.
bool ClassMatches(const Window& w, const char16_t* className) {
  if (!className) return true;
  if (IS_INTRESOURCE(className)) return w.cls->atom == ATOM(reinterpret_cast<uintptr_t>(className));
  return SameTextAscii(w.cls->name, className);
}

// Sets sizeMoveSent, so CreateWindowExW will not send the pair a second time. WM_SIZE carries the
// client width and height; minimized wins over maximized when choosing its type. WM_MOVE carries
// the client origin in the parent's client or screen space. For example, a rect at (100,50) with a
// client inset of (4,30) packs (104,80). The window is looked up again because the WM_SIZE handler
// may destroy it.
void SendSizeAndMove(HWND hwnd) {
  Window* w = Wm().Find(hwnd);
  if (!w) return;
  w->sizeMoveSent = true;
  WPARAM type = (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED
                : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
  SendMessageW(hwnd, WM_SIZE, type, MAKELPARAM(w->client.Width(), w->client.Height()));
  if ((w = Wm().Find(hwnd)))
    SendMessageW(hwnd, WM_MOVE, 0,
                 MAKELPARAM(w->rect.left + w->client.left, w->rect.top + w->client.top));
}

// Children, then the window itself: WM_DESTROY first, the children, WM_NCDESTROY last.
void DestroyTree(HWND hwnd) {
  Window* w = Wm().Find(hwnd);
  if (!w) return;
  // Owned top-level windows go first. For each one, the CBT hook can veto with a nonzero answer,
  // and a vetoed window is left alone. Setting destroying before recursing stops a nested pass
  // from starting on the same window again.
  for (HWND owned : std::vector<HWND>(Wm().TopLevels()))
    if (Window* o = Wm().Find(owned); o && o->owner == hwnd && !o->destroying) {
      if (!CallHooks(WH_CBT, HCBT_DESTROYWND, WPARAM(owned), 0)) {
        o->destroying = true;
        DestroyTree(owned);
      }
    }
  // Every send and hook may destroy hwnd itself, so the window is looked up again after each one.
  // A failed lookup means the teardown already finished elsewhere, and this pass stops.
  if (!(w = Wm().Find(hwnd))) return;
  // The window is hidden with no WM_SHOWWINDOW and no SetWindowPos: only the style bit is cleared,
  // and the backend is told if the window has a surface.
  if (w->style & WS_VISIBLE) {
    w->style &= ~DWORD(WS_VISIBLE);
    if (w->surface) Wm().GetBackend().WindowHidden(hwnd);
  }
  // Capture and focus held by this window or any of its descendants are let go before WM_DESTROY
  // is sent.
  if (Wm().capture && (Wm().capture == hwnd || IsChild(hwnd, Wm().capture))) ReleaseCapture();
  if (Wm().focus && (Wm().focus == hwnd || IsChild(hwnd, Wm().focus))) SetFocus(nullptr);
  if (!(w = Wm().Find(hwnd))) return;
  // Activation passes to the owner only if the owner is visible and enabled. Otherwise
  // DeactivateAll leaves nothing active.
  if (Wm().active == hwnd) {
    DeactivateAll();
    if (Window* o = Wm().Find(w->owner); o && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED))
      ActivateWindow(w->owner, false);
  }
  // The parent is told only if it is alive and not being torn down itself. The low word holds
  // WM_DESTROY and the high word holds the child id.
  if (w->parent && !(w->exStyle & WS_EX_NOPARENTNOTIFY))
    if (Window* p = Wm().Find(w->parent); p && !p->destroying)
      SendMessageW(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, int(w->id)), LPARAM(hwnd));
  SendMessageW(hwnd, WM_DESTROY, 0, 0);
  if (!(w = Wm().Find(hwnd))) return;
  // Children die after this window's WM_DESTROY and before its WM_NCDESTROY. Here the hook's
  // answer is ignored, so a child cannot be kept alive. The loop walks a copy because each child
  // unlinks itself.
  for (HWND child : std::vector<HWND>(w->children)) {
    Window* c = Wm().Find(child);
    if (!c || c->destroying) continue;
    CallHooks(WH_CBT, HCBT_DESTROYWND, WPARAM(child), 0);
    c->destroying = true;
    DestroyTree(child);
  }
  SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
  if (!(w = Wm().Find(hwnd))) return;
  // After WM_NCDESTROY, the state kept by the other units is dropped in this order: input, timers,
  // caret, menus, then properties, painting, the mirror and the sibling link. Remove comes last
  // because each earlier step still needs the Window.
  ForgetWindowInput(hwnd);
  ForgetWindowTimers(hwnd);
  ForgetWindowCaret(hwnd);
  ForgetWindowMenus(hwnd);
  if (!(w = Wm().Find(hwnd))) return;
  w->props.clear();
  ForgetWindowPainting(*w);
  DropTopLevelMirror(*w);
  Unlink(*w);
  Wm().Remove(hwnd);
}

// One queued SetWindowPos call, stored as given until EndDeferWindowPos runs it.
struct DeferredPos {
  HWND hwnd;
  HWND insertAfter;
  int x, y, cx, cy;
  UINT flags;
};
// Pending batches, keyed by their HDWP value. An entry lives from BeginDeferWindowPos until
// EndDeferWindowPos or a failing DeferWindowPos removes it.
std::map<uintptr_t, std::vector<DeferredPos>> gDeferred;
// Batch ids step by 4 from this base.
uintptr_t gNextDefer = 0x6D000000;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Classes

namespace {

// Registers the two reserved classes once, using the popup menu atom as the marker that this has
// been done. The popup menu class gets MenuWindowProc and CS_SAVEBITS, and the dialog class gets
// DefWindowProcW and 30 bytes of window extra. Both are flagged system, so a later
// RegisterClassExW may take them over.
void EnsureSystemClasses() {
  auto& classes = Wm().Classes();
  if (classes.count(kPopupMenuClassAtom)) return;
  for (auto [atom, name] : {std::pair{kPopupMenuClassAtom, u"#32768"},
                            std::pair{kDialogClassAtom, u"#32770"}}) {
    auto cls = std::make_shared<WindowClass>();
    cls->atom = atom;
    cls->name = name;
    cls->proc = ProcToken(atom == kPopupMenuClassAtom ? &MenuWindowProc : &DefWindowProcW);
    cls->style = atom == kPopupMenuClassAtom ? (CS_SAVEBITS | CS_DBLCLKS) : CS_DBLCLKS;
    cls->wndExtra = atom == kDialogClassAtom ? 30 : 0;
    cls->system = true;
    classes.emplace(atom, cls);
  }
}

}  // namespace

// Only real names are accepted; integer atoms, null names and empty names answer 0. Extra sizes
// that are negative or above 1024 answer 0 as well. A name that is already registered fails unless
// it is a reserved class still flagged system. In that case the existing object is filled in
// place, so it keeps its atom, and windows already sharing it see the new values. A new class
// takes the next atom, counting up from 0xC000. A missing procedure falls back to DefWindowProcW.
// Clearing system makes a second registration of the same name fail.
ATOM RegisterClassExW(const WNDCLASSEXW* wc) {
  EnsureSystemClasses();
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !wc->lpszClassName[0])
    return 0;
  if (wc->cbWndExtra < 0 || wc->cbClsExtra < 0 || size_t(wc->cbWndExtra) > kMaxExtraBytes ||
      size_t(wc->cbClsExtra) > kMaxExtraBytes)
    return 0;
  std::shared_ptr<WindowClass> existing = Wm().FindClass(wc->lpszClassName);
  if (existing && !existing->system) return 0;
  auto cls = existing ? existing : std::make_shared<WindowClass>();
  if (!existing) {
    cls->atom = Wm().NextAtom();
    cls->name = wc->lpszClassName;
    Wm().Classes().emplace(cls->atom, cls);
  }
  cls->style = wc->style;
  cls->proc = wc->lpfnWndProc ? wc->lpfnWndProc : ProcToken(&DefWindowProcW);
  cls->clsExtra = wc->cbClsExtra;
  cls->wndExtra = wc->cbWndExtra;
  cls->instance = wc->hInstance;
  cls->icon = wc->hIcon;
  cls->iconSmall = wc->hIconSm;
  cls->cursor = wc->hCursor;
  cls->background = wc->hbrBackground;
  cls->system = false;
  return cls->atom;
}

// The two reserved classes can never be removed. Erasing drops only the table's reference, so
// existing windows keep their class, but FindClass no longer finds it and new windows of that name
// cannot be created. The instance argument is ignored.
BOOL UnregisterClassW(const char16_t* className, HINSTANCE) {
  std::shared_ptr<WindowClass> cls = Wm().FindClass(className);
  if (!cls || cls->atom == kPopupMenuClassAtom || cls->atom == kDialogClassAtom) return FALSE;
  // Windows keep their class alive through their own reference.
  Wm().Classes().erase(cls->atom);
  return TRUE;
}

// Calling EnsureSystemClasses first lets the reserved classes be queried before anything is
// registered. On success the BOOL carries the nonzero atom. lpszClassName points into the class's
// own string, which is valid while the class lives.
BOOL GetClassInfoExW(HINSTANCE, const char16_t* className, WNDCLASSEXW* out) {
  EnsureSystemClasses();
  std::shared_ptr<WindowClass> cls = Wm().FindClass(className);
  if (!cls || !out) return FALSE;
  out->style = cls->style;
  out->lpfnWndProc = cls->proc;
  out->cbClsExtra = cls->clsExtra;
  out->cbWndExtra = cls->wndExtra;
  out->hInstance = cls->instance;
  out->hIcon = cls->icon;
  out->hIconSm = cls->iconSmall;
  out->hCursor = cls->cursor;
  out->hbrBackground = cls->background;
  out->lpszClassName = cls->name.c_str();
  return cls->atom;
}

// Answers an empty String for a dead handle.
String GetClassName(HWND hwnd) {
  Window* w = Wm().Find(hwnd);
  return w ? w->cls->name : String();
}

// Copies at most maxCount-1 characters, adds a terminator and answers the count copied, cutting
// longer names short. For example, a 10-character name with maxCount 4 copies 3 characters, writes
// buffer[3] = 0 and answers 3.
int GetClassNameW(HWND hwnd, char16_t* buffer, int maxCount) {
  Window* w = Wm().Find(hwnd);
  if (!w || !buffer || maxCount <= 0) return 0;
  int n = std::min<int>(int(w->cls->name.size()), maxCount - 1);
  std::copy_n(w->cls->name.data(), n, buffer);
  buffer[n] = 0;
  return n;
}

// Only these four indexes are supported. Any other index, like a dead window, answers 0, so 0
// alone does not tell the cases apart.
uintptr_t GetClassLongPtrW(HWND hwnd, int index) {
  Window* w = Wm().Find(hwnd);
  if (!w) return 0;
  switch (index) {
    case GCLP_HBRBACKGROUND: return reinterpret_cast<uintptr_t>(w->cls->background);
    case GCLP_HCURSOR: return reinterpret_cast<uintptr_t>(w->cls->cursor);
    case GCL_STYLE: return w->cls->style;
    case GCW_ATOM: return w->cls->atom;
    default: return 0;
  }
}

// ---------------------------------------------------------------------------------------------
// Creation and destruction

HWND CreateWindowExW(DWORD exStyle, const char16_t* className, const char16_t* windowName,
                     DWORD style, int x, int y, int width, int height, HWND parent, HMENU menu,
                     HINSTANCE instance, void* param) {
  // The reserved classes must exist before FindClass can find "#32768" or "#32770".
  EnsureSystemClasses();
  std::shared_ptr<WindowClass> cls = Wm().FindClass(className);
  if (!cls) return nullptr;
  // HWND_MESSAGE is treated as no parent, so such a window becomes an ordinary top-level one.
  if (parent == HWND_MESSAGE) parent = nullptr;
  Window* parentWindow = parent ? Wm().Find(parent) : nullptr;
  // Creation fails before anything is allocated in three cases: a parent handle that is not live,
  // WS_CHILD given with no parent, and a parent that is being destroyed.
  if (parent && !parentWindow) return nullptr;
  if ((style & WS_CHILD) && !parentWindow) return nullptr;
  if (parentWindow && parentWindow->destroying) return nullptr;

  // CW_USEDEFAULT in x sets both x and y, and y is overwritten whatever was passed, to 24 pixels
  // inside the corner of the work area. In width, it sets both width and height to three fifths of
  // the work area; for example, a 1920x1040 work area gives 1152x624.
  if (x == CW_USEDEFAULT) {
    RECT work = Wm().GetBackend().WorkArea();
    x = work.left + 24;
    y = work.top + 24;
  }
  if (width == CW_USEDEFAULT) {
    RECT work = Wm().GetBackend().WorkArea();
    width = work.Width() * 3 / 5;
    height = work.Height() * 3 / 5;
  }

  auto owned = std::make_unique<Window>();
  Window* w = owned.get();
  HWND hwnd = Wm().NewHandle();
  w->handle = HwndToHandle(hwnd);
  w->cls = cls;
  w->proc = cls->proc;
  // The visible, minimized and maximized bits are stripped here and applied at the end through
  // ShowWindow or SetWindowPos. Until then the window is hidden and restored.
  w->style = style & ~DWORD(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
  // A top-level window always has a caption bit pair unless it is a popup.
  if (!(style & (WS_CHILD | WS_POPUP))) w->style |= WS_CAPTION | WS_CLIPSIBLINGS;
  w->exStyle = exStyle;
  w->instance = instance;
  w->extra.assign(size_t(cls->wndExtra), 0);
  w->rect = Bounds(x, y, std::max(0, width), std::max(0, height));
  // At first the client area is the whole window; WM_NCCALCSIZE replaces it below.
  w->client = RECT{0, 0, w->rect.Width(), w->rect.Height()};
  w->normalRect = w->rect;
  // For a child, the menu argument becomes its id, and the child is appended at the end of its
  // parent's list, which is the bottom of the z-order. A top-level window is owned by the root of
  // the given parent and goes to the front of the list, which is the top.
  if (style & WS_CHILD) {
    w->parent = parent;
    w->id = LONG_PTR(reinterpret_cast<uintptr_t>(menu));
    parentWindow->children.push_back(hwnd);  // new children go to the bottom
  } else {
    w->owner = parent ? RootOf(parent) : nullptr;
    Wm().TopLevels().insert(Wm().TopLevels().begin(), hwnd);
  }
  // The window enters the table before any message is sent, so callbacks can Find it. w stays
  // valid because the Window itself does not move.
  Wm().Add(std::move(owned));
  if (!w->parent && menu) AdoptMenuBar(*w, menu);
  if (!w->parent) {
    // A top-level window gets its surface and its backend registration now. SyncZOrder then
    // applies the band and owner rules, which may place it below topmost windows.
    MakeTopLevelMirror(*w);
    SyncZOrder();
  }

  // cs uses the current rect, after the defaults, and the caller's original style, including the
  // visible bits. The CBT hook, WM_NCCREATE and WM_CREATE all see and may edit this same struct.
  CREATESTRUCTW cs;
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = parent;
  cs.x = w->rect.left;
  cs.y = w->rect.top;
  cs.cx = w->rect.Width();
  cs.cy = w->rect.Height();
  cs.style = LONG(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  CBT_CREATEWNDW cbt{&cs, HWND_TOP};

  // Undoes a creation without WM_DESTROY. With sendNcDestroy, WM_NCDESTROY is sent first. The rest
  // repeats the teardown tail of DestroyTree. It always answers nullptr.
  auto abandon = [&](bool sendNcDestroy) -> HWND {
    if (Window* dead = Wm().Find(hwnd)) {
      if (sendNcDestroy) {
        dead->destroying = true;
        SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
        dead = Wm().Find(hwnd);
      }
      if (dead) {
        ForgetWindowInput(hwnd);
        ForgetWindowTimers(hwnd);
        ForgetWindowCaret(hwnd);
        ForgetWindowPainting(*dead);
        DropTopLevelMirror(*dead);
        Unlink(*dead);
        Wm().Remove(hwnd);
      }
    }
    return nullptr;
  };

  // A nonzero CBT answer vetoes creation. No message has reached the window yet, so no
  // WM_NCDESTROY is sent.
  if (CallHooks(WH_CBT, HCBT_CREATEWND, WPARAM(hwnd), LPARAM(&cbt))) return abandon(false);
  if (!(w = Wm().Find(hwnd))) return nullptr;
  // The hook may have moved or resized the window.
  w->rect = Bounds(cs.x, cs.y, std::max(0, cs.cx), std::max(0, cs.cy));
  w->normalRect = w->rect;
  if (w->surface) {
    w->surface->Resize(SurfaceSide(w->rect.Width()), SurfaceSide(w->rect.Height()));
    Wm().GetBackend().WindowMoved(hwnd, w->rect);
  }

  // A zero answer from WM_NCCREATE rejects the window; it then receives only WM_NCDESTROY.
  if (!SendMessageW(hwnd, WM_NCCREATE, 0, LPARAM(&cs))) return abandon(true);
  if (!(w = Wm().Find(hwnd))) return nullptr;
  // With FALSE, WM_NCCALCSIZE receives the window rect in parent or screen coordinates and answers
  // the client rect in place, which is then turned into window coordinates. For example, rect
  // (100,50,500,350) with the answer (104,80,496,346) gives a client of (4,30,396,296). Inverted
  // edges are collapsed to an empty area.
  RECT r = w->rect;
  SendMessageW(hwnd, WM_NCCALCSIZE, FALSE, LPARAM(&r));
  if (!(w = Wm().Find(hwnd))) return nullptr;
  w->client = RECT{r.left - w->rect.left, r.top - w->rect.top, r.right - w->rect.left,
                   r.bottom - w->rect.top};
  if (w->client.right < w->client.left) w->client.right = w->client.left;
  if (w->client.bottom < w->client.top) w->client.bottom = w->client.top;
  // A WM_CREATE answer of -1 destroys the window through DestroyWindow, so it still sees
  // WM_DESTROY and WM_NCDESTROY.
  if (SendMessageW(hwnd, WM_CREATE, 0, LPARAM(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!(w = Wm().Find(hwnd))) return nullptr;
  // WM_SIZE and WM_MOVE are sent here unless SendSizeAndMove already ran for this window during
  // creation.
  if (!w->sizeMoveSent) SendSizeAndMove(hwnd);
  if (!(w = Wm().Find(hwnd))) return nullptr;
  if (w->parent && !(w->exStyle & WS_EX_NOPARENTNOTIFY))
    SendMessageW(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, int(w->id)), LPARAM(hwnd));
  if (!(w = Wm().Find(hwnd))) return nullptr;
  // Visibility is applied last, from the original style, with maximized taking precedence over
  // minimized. A child is shown through SetWindowPos with no activation and no change of z-order.
  // A top-level window goes through SW_SHOW, which may activate it.
  if (style & WS_VISIBLE) {
    if (style & WS_MAXIMIZE) ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    else if (style & WS_MINIMIZE) ShowWindow(hwnd, SW_SHOWMINIMIZED);
    else if (w->parent) SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                                     SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                                         SWP_NOACTIVATE);
    else ShowWindow(hwnd, SW_SHOW);
  }
  // Showing runs handlers that may destroy the window, so the handle is checked once more before
  // it is returned.
  return Wm().Find(hwnd) ? hwnd : nullptr;
}

// Fails for a dead window, for one already being destroyed, and when the CBT hook vetoes. The
// second check covers a hook that destroyed the window or began destroying it. TRUE is answered
// even if the teardown stops early because a handler finished it.
BOOL DestroyWindow(HWND hwnd) {
  Window* w = Wm().Find(hwnd);
  if (!w || w->destroying) return FALSE;
  if (CallHooks(WH_CBT, HCBT_DESTROYWND, WPARAM(hwnd), 0)) return FALSE;
  if (!(w = Wm().Find(hwnd)) || w->destroying) return FALSE;
  w->destroying = true;
  DestroyTree(hwnd);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return Wm().Find(hwnd) != nullptr; }

// ---------------------------------------------------------------------------------------------
// Window longs and properties

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
  // GWLP_HWNDPARENT gives the parent of a child and the owner of a top-level window. The styles
  // are sign-extended from 32 bits. A nonnegative unknown index reads a LONG_PTR from the extra
  // bytes, but only when it lies wholly inside them. Otherwise, and for a dead window, the answer
  // is 0.
  Window* w = Wm().Find(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC: return LONG_PTR(reinterpret_cast<uintptr_t>(w->proc));
    case GWLP_HINSTANCE: return LONG_PTR(reinterpret_cast<uintptr_t>(w->instance));
    case GWLP_HWNDPARENT: return LONG_PTR(HwndToHandle(w->parent ? w->parent : w->owner));
    case GWLP_ID: return w->id;
    case GWL_STYLE: return LONG_PTR(int32_t(w->style));
    case GWL_EXSTYLE: return LONG_PTR(int32_t(w->exStyle));
    case GWLP_USERDATA: return w->userData;
    default:
      if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= w->extra.size()) {
        LONG_PTR v;
        std::memcpy(&v, w->extra.data() + index, sizeof v);
        return v;
      }
      return 0;
  }
}

namespace {

// The WM_STYLECHANGING handler may rewrite ss.styleNew, and that is the value stored. The field is
// taken again through the fresh lookup. Only leaving layered mode has side effects here; any other
// change is just stored and reported through WM_STYLECHANGED. The old value is answered
// sign-extended.
LONG_PTR ChangeStyle(HWND hwnd, int index, DWORD value) {
  Window* w = Wm().Find(hwnd);
  DWORD& field = index == GWL_STYLE ? w->style : w->exStyle;
  STYLESTRUCT ss{field, value};
  SendMessageW(hwnd, WM_STYLECHANGING, WPARAM(index), LPARAM(&ss));
  if (!(w = Wm().Find(hwnd))) return 0;
  DWORD& f = index == GWL_STYLE ? w->style : w->exStyle;
  DWORD old = f;
  f = ss.styleNew;
  ss.styleOld = old;
  if (index == GWL_EXSTYLE && (old & WS_EX_LAYERED) && !(f & WS_EX_LAYERED)) {
    // No longer layered: the surface is shown as it is, and painted again.
    w->layeredPicture = false;
    w->layeredBits = Bitmap();
    w->layeredAlpha = 255;
    w->layeredFlags = 0;
    if (w->surface) {
      Wm().GetBackend().LayeredChanged(hwnd, LayeredPicture{});
      RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
    if (!(w = Wm().Find(hwnd))) return LONG_PTR(int32_t(old));
  }
  // The frame is recalculated only by SWP_FRAMECHANGED; a cleared WS_VISIBLE leaves the screen
  // as it is and only stops painting.
  SendMessageW(hwnd, WM_STYLECHANGED, WPARAM(index), LPARAM(&ss));
  return LONG_PTR(int32_t(old));
}

}  // namespace

// Every index answers the previous value. GWLP_HWNDPARENT is ignored for children, whose answer is
// 0. The new owner is reduced to its root, and a root equal to this window is refused. A value of
// 0 clears the owner, because RootOf(nullptr) answers nullptr. SyncZOrder then keeps owned windows
// above their owners.
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  Window* w = Wm().Find(hwnd);
  if (!w) return 0;
  LONG_PTR old = 0;
  switch (index) {
    case GWLP_WNDPROC:
      old = LONG_PTR(reinterpret_cast<uintptr_t>(w->proc));
      w->proc = reinterpret_cast<WNDPROC>(uintptr_t(value));
      return old;
    case GWLP_HINSTANCE:
      old = LONG_PTR(reinterpret_cast<uintptr_t>(w->instance));
      w->instance = reinterpret_cast<HINSTANCE>(uintptr_t(value));
      return old;
    case GWLP_HWNDPARENT: {
      if (w->parent) return 0;
      old = LONG_PTR(HwndToHandle(w->owner));
      HWND newOwner = RootOf(HandleToHwnd(uintptr_t(value)));
      if (newOwner == hwnd) return 0;
      w->owner = newOwner;
      SyncZOrder();
      return old;
    }
    case GWLP_ID:
      old = w->id;
      w->id = value;
      return old;
    case GWLP_USERDATA:
      old = w->userData;
      w->userData = value;
      return old;
    case GWL_STYLE:
    case GWL_EXSTYLE:
      return ChangeStyle(hwnd, index, DWORD(value));
    default:
      // An extra-byte write happens only when the whole LONG_PTR fits. Otherwise nothing is
      // written and 0 is answered.
      if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= w->extra.size()) {
        std::memcpy(&old, w->extra.data() + index, sizeof old);
        std::memcpy(w->extra.data() + index, &value, sizeof value);
      }
      return old;
  }
}

// A nonnegative index always means the extra bytes, read at LONG size, and never falls through to
// the pointer-sized version. An index out of range answers 0. A negative index goes through
// GetWindowLongPtrW and is cut down to a LONG.
LONG GetWindowLongW(HWND hwnd, int index) {
  Window* w = Wm().Find(hwnd);
  if (w && index >= 0) {
    if (size_t(index) + sizeof(LONG) > w->extra.size()) return 0;
    LONG v;
    std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  return LONG(GetWindowLongPtrW(hwnd, index));
}

// Extra bytes are written at LONG size, with the same bounds rule as the read. A style value is
// widened as unsigned before it goes to SetWindowLongPtrW, and any other value is widened as
// signed.
LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
  Window* w = Wm().Find(hwnd);
  if (w && index >= 0) {
    if (size_t(index) + sizeof(LONG) > w->extra.size()) return 0;
    LONG old;
    std::memcpy(&old, w->extra.data() + index, sizeof old);
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
  }
  LONG_PTR v = (index == GWL_STYLE || index == GWL_EXSTYLE) ? LONG_PTR(uint32_t(value))
                                                             : LONG_PTR(value);
  return LONG(SetWindowLongPtrW(hwnd, index, v));
}

// Names are matched ignoring ASCII case, and a match is overwritten in place, so each name appears
// at most once. A dying window refuses new properties. A null data is stored like any other value.
BOOL SetPropW(HWND hwnd, const char16_t* name, void* data) {
  Window* w = Wm().Find(hwnd);
  if (!w || !name || w->destroying) return FALSE;
  for (auto& [key, value] : w->props)
    if (SameTextAscii(key, name)) {
      value = data;
      return TRUE;
    }
  w->props.emplace_back(name, data);
  return TRUE;
}

// A null answer means either that the name is absent or that null was stored under it.
void* GetPropW(HWND hwnd, const char16_t* name) {
  Window* w = Wm().Find(hwnd);
  if (!w || !name) return nullptr;
  for (auto& [key, value] : w->props)
    if (SameTextAscii(key, name)) return value;
  return nullptr;
}

// Removes the single match and hands back the stored pointer; nothing it points to is freed.
void* RemovePropW(HWND hwnd, const char16_t* name) {
  Window* w = Wm().Find(hwnd);
  if (!w || !name) return nullptr;
  for (auto it = w->props.begin(); it != w->props.end(); ++it)
    if (SameTextAscii(it->first, name)) {
      void* v = it->second;
      w->props.erase(it);
      return v;
    }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Hierarchy and geometry

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  Window* w = Wm().Find(hwnd);
  if (!w || !rect) return FALSE;
  *rect = ScreenWindowRect(*w);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  Window* w = Wm().Find(hwnd);
  if (!w || !rect) return FALSE;
  *rect = RECT{0, 0, w->client.Width(), w->client.Height()};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* p) {
  Window* w = Wm().Find(hwnd);
  if (!w || !p) return FALSE;
  // ClientToScreen adds the client origin and ScreenToClient subtracts it, so each undoes the
  // other.
  POINT o = ClientOrigin(*w);
  p->x += o.x;
  p->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* p) {
  Window* w = Wm().Find(hwnd);
  if (!w || !p) return FALSE;
  POINT o = ClientOrigin(*w);
  p->x -= o.x;
  p->y -= o.y;
  return TRUE;
}

// A null from or to stands for the screen. The answer packs dx into the low word and dy into the
// high word, each cut to 16 bits. For example, mapping from client origin (110,60) to (100,40)
// moves every point by (10,20) and answers 0x0014000A. A dead from or to answers 0 and moves
// nothing, the same answer as a zero offset.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  POINT a{0, 0}, b{0, 0};
  if (from) {
    Window* w = Wm().Find(from);
    if (!w) return 0;
    a = ClientOrigin(*w);
  }
  if (to) {
    Window* w = Wm().Find(to);
    if (!w) return 0;
    b = ClientOrigin(*w);
  }
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return int(MAKELONG(WORD(dx), WORD(dy)));
}

HWND ChildWindowFromPointEx(HWND parent, POINT pt, UINT flags) {
  Window* p = Wm().Find(parent);
  if (!p) return nullptr;
  // pt is in parent client coordinates. It is shifted into window coordinates to test against the
  // client rect, and a point outside the client area answers nullptr.
  if (!PtInRect(&p->client, POINT{pt.x + p->client.left, pt.y + p->client.top})) return nullptr;
  // Only direct children are tested, from the top of the z-order down, against rects that are in
  // the same client coordinates as pt. If no child is hit, the parent is answered.
  for (HWND h : p->children) {
    Window* c = Wm().Find(h);
    if (!c) continue;
    if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (c->exStyle & WS_EX_TRANSPARENT)) continue;
    if (PtInRect(&c->rect, pt)) return h;
  }
  return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) {
  return ChildWindowFromPointEx(parent, pt, CWP_ALL);
}

// A top-level window that is not a popup answers nullptr even when it is owned; a popup answers
// its owner.
HWND GetParent(HWND hwnd) {
  Window* w = Wm().Find(hwnd);
  if (!w) return nullptr;
  if (w->parent) return w->parent;
  return (w->style & WS_POPUP) ? w->owner : nullptr;
}

// Refuses a parent that would form a cycle. Asking for the current parent returns at once with
// nothing changed. The answer is the old parent, which is nullptr both on failure and for a window
// that was top-level.
HWND SetParent(HWND hwnd, HWND newParent) {
  Window* w = Wm().Find(hwnd);
  if (!w) return nullptr;
  Window* np = newParent ? Wm().Find(newParent) : nullptr;
  if (newParent && !np) return nullptr;
  if (newParent && (newParent == hwnd || IsChild(hwnd, newParent))) return nullptr;
  HWND old = w->parent;
  if (old == newParent) return old;
  // This must be read before w->parent is overwritten.
  bool wasTop = w->parent == nullptr;
  Unlink(*w);
  w->parent = newParent;
  // Becoming a child clears the owner and puts the window at the top of its new parent's children.
  // A window that was top-level loses activation and its surface. Becoming top-level puts it at
  // the top of the z-order, gives it a surface, and has the backend show it if it is visible.
  if (newParent) {
    w->owner = nullptr;
    np->children.insert(np->children.begin(), hwnd);
    if (wasTop) {
      if (Wm().active == hwnd) DeactivateAll();
      DropTopLevelMirror(*w);
    }
  } else {
    Wm().TopLevels().insert(Wm().TopLevels().begin(), hwnd);
    if (!wasTop) MakeTopLevelMirror(*w);
    if ((w->style & WS_VISIBLE) && w->surface) {
      Wm().GetBackend().WindowShown(hwnd, false);
      w->shown = true;
    }
  }
  SyncZOrder();
  return old;
}

// GW_CHILD gives the topmost child, and GW_OWNER gives the owner, which is null for children. The
// sibling commands read the z-ordered list from the top down, so NEXT is the window below and PREV
// the one above. GW_ENABLEDPOPUP scans the top-level windows from the top for the first visible,
// enabled window owned by hwnd.
HWND GetWindow(HWND hwnd, UINT cmd) {
  Window* w = Wm().Find(hwnd);
  if (!w) return nullptr;
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (cmd == GW_OWNER) return w->owner;
  auto& siblings = Wm().SiblingsOf(*w);
  auto it = std::find(siblings.begin(), siblings.end(), hwnd);
  if (it == siblings.end()) return nullptr;
  switch (cmd) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT: return it + 1 == siblings.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV: return it == siblings.begin() ? nullptr : *(it - 1);
    case GW_ENABLEDPOPUP:
      for (HWND h : Wm().TopLevels())
        if (Window* o = Wm().Find(h); o && o->owner == hwnd && (o->style & WS_VISIBLE) &&
                                      !(o->style & WS_DISABLED))
          return h;
      return nullptr;
    default: return nullptr;
  }
}

// The desktop is never in the table, so Find fails for it and most calls treat it as dead.
// GetAncestor's GA_PARENT and FindWindowExW recognise it.
HWND GetDesktopWindow() { return HandleToHwnd(kDesktopHandle); }

HWND GetAncestor(HWND hwnd, UINT flags) {
  Window* w = Wm().Find(hwnd);
  if (!w) return nullptr;
  switch (flags) {
    // Unknown flags answer nullptr. GA_ROOTOWNER first goes to the root, then follows owner links
    // for as long as they lead to live windows.
    case GA_PARENT: return w->parent ? w->parent : GetDesktopWindow();
    case GA_ROOT: return RootOf(hwnd);
    case GA_ROOTOWNER: {
      HWND h = RootOf(hwnd);
      for (Window* r = Wm().Find(h); r && r->owner; r = Wm().Find(h)) h = r->owner;
      return h;
    }
    default: return nullptr;
  }
}

namespace {

// Walks depth-first, each window before its descendants. Each level iterates a copy, so callbacks
// may create or destroy windows; a window that is dead when its turn comes is skipped. A false
// answer from the callback stops the whole walk.
bool EnumTree(const std::vector<HWND>& list, const WNDENUMPROC& fn, LPARAM lParam) {
  for (HWND h : std::vector<HWND>(list)) {
    if (!Wm().Find(h)) continue;
    if (!fn(h, lParam)) return false;
    if (Window* w = Wm().Find(h); w && !EnumTree(w->children, fn, lParam)) return false;
  }
  return true;
}

}  // namespace

// Reaches every descendant, not only the direct children.
BOOL EnumChildWindows(HWND parent, const WNDENUMPROC& fn, LPARAM lParam) {
  Window* p = Wm().Find(parent);
  if (!p || !fn) return FALSE;
  return EnumTree(p->children, fn, lParam) ? TRUE : FALSE;
}

// Visits the top-level windows only, from the top of the z-order, without their descendants.
BOOL EnumWindows(const WNDENUMPROC& fn, LPARAM lParam) {
  if (!fn) return FALSE;
  for (HWND h : std::vector<HWND>(Wm().TopLevels()))
    if (Wm().Find(h) && !fn(h, lParam)) return FALSE;
  return TRUE;
}

HWND FindWindowExW(HWND parent, HWND childAfter, const char16_t* className,
                   const char16_t* windowName) {
  // A null parent, or the desktop, searches the top-level windows. childAfter must be in the
  // searched list, or the answer is nullptr, and the search starts just after it.
  std::vector<HWND>* list = &Wm().TopLevels();
  if (parent && parent != GetDesktopWindow()) {
    Window* p = Wm().Find(parent);
    if (!p) return nullptr;
    list = &p->children;
  }
  auto it = list->begin();
  if (childAfter) {
    it = std::find(list->begin(), list->end(), childAfter);
    if (it == list->end()) return nullptr;
    ++it;
  }
  // A null className or windowName matches anything. The name is compared against the stored text,
  // ignoring ASCII case, without sending WM_GETTEXT. Only one level is searched.
  for (; it != list->end(); ++it) {
    Window* w = Wm().Find(*it);
    if (!w || !ClassMatches(*w, className)) continue;
    if (windowName && !SameTextAscii(w->text, windowName)) continue;
    return *it;
  }
  return nullptr;
}

HWND FindWindowW(const char16_t* className, const char16_t* windowName) {
  return FindWindowExW(nullptr, nullptr, className, windowName);
}

// Answers TRUE for any descendant, not only a direct child. A window is not its own child, and
// owner links are not followed.
BOOL IsChild(HWND parent, HWND hwnd) {
  Window* w = Wm().Find(hwnd);
  while (w && w->parent) {
    if (w->parent == parent) return TRUE;
    w = Wm().Find(w->parent);
  }
  return FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
  Window* w = Wm().Find(hwnd);
  return w && ReallyVisible(w);
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = Wm().Find(hwnd);
  return w && !(w->style & WS_DISABLED);
}

BOOL IsIconic(HWND hwnd) {
  Window* w = Wm().Find(hwnd);
  return w && (w->style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND hwnd) {
  Window* w = Wm().Find(hwnd);
  return w && (w->style & WS_MAXIMIZE);
}

int GetWindowTextW(HWND hwnd, char16_t* buffer, int maxCount) {
  if (!Wm().Find(hwnd) || !buffer || maxCount <= 0) return 0;
  // The buffer is terminated up front, so it reads as empty if the handler writes nothing. The
  // answer is whatever WM_GETTEXT returns.
  buffer[0] = 0;
  return int(SendMessageW(hwnd, WM_GETTEXT, WPARAM(maxCount), LPARAM(buffer)));
}

int GetWindowTextLengthW(HWND hwnd) {
  if (!Wm().Find(hwnd)) return 0;
  return int(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// The length is asked first and capped at kMaxWindowText, with room left for the terminator. The
// result is clamped to [0,n] in case the handler claims a negative count or more than it was
// given. For example, a length of 5 gives a 6-character buffer, maxCount 6, and a string of at
// most 5 characters.
String GetWindowText(HWND hwnd) {
  int n = GetWindowTextLengthW(hwnd);
  if (n <= 0) return String();
  n = std::min<int>(n, int(kMaxWindowText));
  String s(size_t(n) + 1, u'\0');
  int got = GetWindowTextW(hwnd, s.data(), n + 1);
  s.resize(size_t(std::clamp(got, 0, n)));
  return s;
}

BOOL SetWindowTextW(HWND hwnd, const char16_t* text) {
  if (!Wm().Find(hwnd)) return FALSE;
  // A null text is sent as an empty string. The answer says whether WM_SETTEXT returned nonzero.
  return BOOL(SendMessageW(hwnd, WM_SETTEXT, 0, LPARAM(text ? text : u"")) != 0);
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = Wm().Find(hwnd);
  // Only children report an id; a top-level window answers 0 even if GWLP_ID was set on it.
  return w && w->parent ? int(w->id) : 0;
}

HWND GetDlgItem(HWND parent, int id) {
  Window* p = Wm().Find(parent);
  if (!p) return nullptr;
  // The first direct child in z-order whose id, cut to int, matches.
  for (HWND h : p->children)
    if (Window* c = Wm().Find(h); c && int(c->id) == id) return h;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Z-order

namespace {

// A dead handle answers false, so SyncZOrder's partition puts it in the lower band.
bool IsTopmostWindow(HWND h) {
  Window* w = Wm().Find(h);
  return w && (w->exStyle & WS_EX_TOPMOST);
}

// Places hwnd in its sibling list as SetWindowPos asks.
void Reorder(Window& w, HWND insertAfter) {
  // For a top-level window, HWND_TOPMOST sets WS_EX_TOPMOST, while HWND_NOTOPMOST and HWND_BOTTOM
  // clear it, before the window is placed.
  HWND hwnd = HandleToHwnd(w.handle);
  auto& list = Wm().SiblingsOf(w);
  bool top = IsTopLevel(w);
  if (top) {
    if (insertAfter == HWND_TOPMOST) w.exStyle |= WS_EX_TOPMOST;
    else if (insertAfter == HWND_NOTOPMOST) w.exStyle &= ~DWORD(WS_EX_TOPMOST);
    else if (insertAfter == HWND_BOTTOM) w.exStyle &= ~DWORD(WS_EX_TOPMOST);
  }
  // The window is taken out first, so its old slot does not affect where it goes.
  list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
  // Topmost top-level windows and children go to the very front. Other top-level windows go to the
  // first non-topmost slot, just below the topmost band.
  auto bandStart = [&]() {
    if (!top || (w.exStyle & WS_EX_TOPMOST)) return list.begin();
    return std::find_if(list.begin(), list.end(), [](HWND h) { return !IsTopmostWindow(h); });
  };
  if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
    list.insert(bandStart(), hwnd);
  } else if (insertAfter == HWND_BOTTOM) {
    list.push_back(hwnd);
  } else {
    // An insertAfter not found in the list is treated like HWND_TOP. A found one puts the window
    // directly below it even across the band edge; for top-level windows SyncZOrder corrects that
    // afterwards.
    auto it = std::find(list.begin(), list.end(), insertAfter);
    if (it == list.end()) list.insert(bandStart(), hwnd);
    else list.insert(it + 1, hwnd);
  }
}

// Moves the owned windows of hwnd (and theirs) directly above it, keeping their order.
void RaiseOwned(HWND hwnd) {
  // Gathers the windows owned by hwnd in their current order and puts each one directly above
  // hwnd. The recursion then lifts each owned window's own owned windows above it.
  auto& list = Wm().TopLevels();
  std::vector<HWND> owned;
  for (HWND h : list)
    if (Window* o = Wm().Find(h); o && o->owner == hwnd) owned.push_back(h);
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
    list.erase(std::remove(list.begin(), list.end(), *it), list.end());
    list.insert(std::find(list.begin(), list.end(), hwnd), *it);
  }
  for (HWND h : owned) RaiseOwned(h);
}

}  // namespace

// The stable partition puts the topmost band first and keeps the order within each band. The loop
// then finds the first window whose owner is above it and moves it directly above that owner,
// starting the scan again after every move. For example, [O, A] with A owned by O becomes [A, O].
// Capping the rounds at n*n+1 stops owner cycles from looping forever. HasBackend avoids creating
// a backend only to report the order.
void SyncZOrder() {
  auto& list = Wm().TopLevels();
  // The topmost band first, keeping the order within each band.
  std::stable_partition(list.begin(), list.end(), IsTopmostWindow);
  // Owned windows above their owners: move each offender to just above its owner.
  for (size_t guard = 0; guard < list.size() * list.size() + 1; ++guard) {
    bool moved = false;
    for (size_t i = 0; i < list.size() && !moved; ++i) {
      Window* w = Wm().Find(list[i]);
      if (!w || !w->owner) continue;
      auto ownerIt = std::find(list.begin(), list.end(), w->owner);
      if (ownerIt == list.end() || size_t(ownerIt - list.begin()) > i) continue;
      HWND h = list[i];
      list.erase(list.begin() + long(i));
      list.insert(std::find(list.begin(), list.end(), w->owner), h);
      moved = true;
    }
    if (!moved) break;
  }
  if (Wm().HasBackend()) Wm().GetBackend().ZOrderChanged(list);
}

// ---------------------------------------------------------------------------------------------
// Placement

MINMAXINFO QueryMinMaxInfo(HWND hwnd) {
  // By default the maximized size is the work area grown by one frame width on each side, placed
  // at (-frame,-frame) so the frame lies outside the work area. For example, a frame of 4 and a
  // 1920x1040 work area give 1928x1048 at (-4,-4). The minimum tracking size applies only to
  // windows with a full caption or a thick frame. Only top-level windows get WM_GETMINMAXINFO. A
  // dead window answers a default MINMAXINFO without touching the backend.
  MINMAXINFO mmi;
  Window* w = Wm().Find(hwnd);
  if (!w) return mmi;
  RECT work = Wm().GetBackend().WorkArea();
  int frame = (w->style & WS_THICKFRAME) ? GetSystemMetrics(SM_CXFRAME)
              : (w->style & (WS_BORDER | WS_DLGFRAME)) ? GetSystemMetrics(SM_CXDLGFRAME) : 0;
  mmi.ptMaxSize = POINT{work.Width() + 2 * frame, work.Height() + 2 * frame};
  mmi.ptMaxPosition = POINT{-frame, -frame};
  bool framed = (w->style & WS_CAPTION) == WS_CAPTION || (w->style & WS_THICKFRAME);
  mmi.ptMinTrackSize = framed ? POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)}
                              : POINT{0, 0};
  mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  if (!w->parent) SendMessageW(hwnd, WM_GETMINMAXINFO, 0, LPARAM(&mmi));
  return mmi;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Window* w = Wm().Find(hwnd);
  // Placing a window after itself is refused. When show and hide are both asked for, show wins.
  if (!w || insertAfter == hwnd) return FALSE;
  if ((flags & SWP_SHOWWINDOW) && (flags & SWP_HIDEWINDOW)) flags &= ~UINT(SWP_HIDEWINDOW);
  if (flags & SWP_NOMOVE) {
    x = w->rect.left;
    y = w->rect.top;
  }
  if (flags & SWP_NOSIZE) {
    cx = w->rect.Width();
    cy = w->rect.Height();
  } else if (!w->parent && !(w->style & WS_MINIMIZE)) {
    MINMAXINFO mmi = QueryMinMaxInfo(hwnd);
    if (!(w = Wm().Find(hwnd))) return FALSE;
    cx = std::clamp(cx, int(mmi.ptMinTrackSize.x), std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x));
    cy = std::clamp(cy, int(mmi.ptMinTrackSize.y), std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y));
  }
  cx = std::max(0, cx);
  cy = std::max(0, cy);

  WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
  // WM_WINDOWPOSCHANGING may change the position, size and flags. A NOMOVE or NOSIZE it adds pins
  // those values to the current ones. With SWP_NOSENDCHANGING, the clamped arguments are used as
  // they stand.
  if (!(flags & SWP_NOSENDCHANGING)) {
    SendMessageW(hwnd, WM_WINDOWPOSCHANGING, 0, LPARAM(&wp));
    if (!(w = Wm().Find(hwnd))) return FALSE;
    cx = std::max(0, wp.cx);
    cy = std::max(0, wp.cy);
    flags = wp.flags;
    if (flags & SWP_NOMOVE) {
      wp.x = w->rect.left;
      wp.y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
      cx = w->rect.Width();
      cy = w->rect.Height();
    }
  }
  RECT oldRect = w->rect;
  RECT oldScreen = ScreenWindowRect(*w);
  RECT newRect = Bounds(wp.x, wp.y, cx, cy);
  // Any part that did not really change gets NOMOVE or NOSIZE, so the later steps and
  // WM_WINDOWPOSCHANGED see only real changes.
  bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
  bool sized = newRect.Width() != oldRect.Width() || newRect.Height() != oldRect.Height();
  if (!moved) flags |= SWP_NOMOVE;
  if (!sized) flags |= SWP_NOSIZE;

  RECT oldClient = w->client;
  // With TRUE, WM_NCCALCSIZE gets the new window rect in rgrc[0], the old one in rgrc[1] and the
  // old client rect in rgrc[2], all in parent or screen coordinates. Its rgrc[0] answer becomes
  // the client area, stored relative to the new rect, with inverted edges collapsed. A pure move
  // keeps the client area as it was.
  if (sized || (flags & SWP_FRAMECHANGED)) {
    NCCALCSIZE_PARAMS p;
    p.rgrc[0] = newRect;
    p.rgrc[1] = oldRect;
    p.rgrc[2] = Bounds(oldRect.left + oldClient.left, oldRect.top + oldClient.top,
                       oldClient.Width(), oldClient.Height());
    WINDOWPOS calc = wp;
    calc.flags = flags;
    p.lppos = &calc;
    SendMessageW(hwnd, WM_NCCALCSIZE, TRUE, LPARAM(&p));
    if (!(w = Wm().Find(hwnd))) return FALSE;
    RECT c = p.rgrc[0];
    w->client = RECT{c.left - newRect.left, c.top - newRect.top,
                     std::max(c.left, c.right) - newRect.left,
                     std::max(c.top, c.bottom) - newRect.top};
  }
  w->rect = newRect;
  // normalRect follows only restored geometry, so ShowWindow's restore goes back to the last
  // restored bounds.
  if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normalRect = newRect;
  bool clientChanged = w->client.Width() != oldClient.Width() ||
                       w->client.Height() != oldClient.Height();
  bool clientMoved = moved || w->client.left != oldClient.left || w->client.top != oldClient.top;

  // The z-order changes first. For a top-level window the owned windows are then raised, unless
  // SWP_NOOWNERZORDER is given, and SyncZOrder restores the band and owner rules.
  if (!(flags & SWP_NOZORDER)) {
    Reorder(*w, wp.hwndInsertAfter);
    if (IsTopLevel(*w)) {
      if (!(flags & SWP_NOOWNERZORDER)) RaiseOwned(hwnd);
      SyncZOrder();
    }
  }
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  if (flags & SWP_HIDEWINDOW) w->style &= ~DWORD(WS_VISIBLE);
  bool visible = (w->style & WS_VISIBLE) != 0;

  // The surface follows the new clamped size. WindowShown asks for activation unless
  // SWP_NOACTIVATE is set, and shown mirrors the style bit.
  if (w->surface) {
    Backend& b = Wm().GetBackend();
    if (sized) w->surface->Resize(SurfaceSide(cx), SurfaceSide(cy));
    if (moved || sized) b.WindowMoved(hwnd, w->rect);
    if (visible && !wasVisible) b.WindowShown(hwnd, !(flags & SWP_NOACTIVATE));
    if (!visible && wasVisible) b.WindowHidden(hwnd);
    w->shown = visible;
  }
  // Invalidation runs before capture, focus and activation change.
  InvalidateAfterPositionChange(hwnd, oldScreen, sized, visible && !wasVisible,
                                !visible && wasVisible, flags);
  if (!visible && wasVisible) {
    // A hidden window keeps neither the capture nor the focus.
    if (Wm().capture == hwnd || IsChild(hwnd, Wm().capture)) ReleaseCapture();
    if (Wm().focus == hwnd || IsChild(hwnd, Wm().focus)) SetFocus(nullptr);
  }

  if (!(w = Wm().Find(hwnd))) return TRUE;
  // Activation happens only for a visible, restored top-level window without WS_EX_NOACTIVATE, and
  // only when this call showed or reordered it; a pure move or resize does not activate.
  if (IsTopLevel(*w) && visible && !(flags & SWP_NOACTIVATE) &&
      ((flags & SWP_SHOWWINDOW) || !(flags & SWP_NOZORDER)) &&
      !(w->exStyle & WS_EX_NOACTIVATE) && !(w->style & WS_MINIMIZE))
    ActivateWindow(hwnd, false);
  if (!(w = Wm().Find(hwnd))) return TRUE;

  // done reports the final rect. Clearing the flags for a changed client area keeps the default
  // handling in step with the client.
  WINDOWPOS done{hwnd, wp.hwndInsertAfter, w->rect.left, w->rect.top, w->rect.Width(),
                 w->rect.Height(), flags};
  // The default WM_WINDOWPOSCHANGED reports a new client size or origin even when only the
  // frame changed.
  if (clientChanged) done.flags &= ~UINT(SWP_NOSIZE);
  if (clientMoved) done.flags &= ~UINT(SWP_NOMOVE);
  SendMessageW(hwnd, WM_WINDOWPOSCHANGED, 0, LPARAM(&done));

  // Sends a synthetic mouse move when the window moved, resized, appeared or vanished with the
  // cursor inside its old or new bounds, and only while nothing holds the capture. A window
  // destroyed earlier answers FALSE before its geometry is applied and TRUE after.
  if ((moved || sized || visible != wasVisible) && Wm().capture == nullptr) {
    POINT c = Wm().cursor;
    RECT now;
    GetWindowRect(hwnd, &now);
    if (PtInRect(&now, c) || PtInRect(&oldScreen, c)) SynthesizeMouseMove();
  }
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  // A repaint of FALSE adds SWP_NOREDRAW; z-order and activation are left alone.
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : UINT(SWP_NOREDRAW)));
}

BOOL SetMenuBarRows(HWND hwnd, int rows) {
  Window* w = Wm().Find(hwnd);
  // Only for top-level windows and a nonnegative count, and it only stores the number; nothing is
  // laid out again here.
  if (!w || w->parent || rows < 0) return FALSE;
  w->menuRows = rows;
  return TRUE;
}

BOOL BringWindowToTop(HWND hwnd) {
  // With no SWP_NOACTIVATE and a change of z-order, SetWindowPos also activates a visible
  // top-level window.
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

HDWP BeginDeferWindowPos(int count) {
  // Only a negative count is refused. operator[] creates the empty batch, and the handle is the
  // counter's value.
  if (count < 0) return nullptr;
  uintptr_t id = gNextDefer += 4;
  gDeferred[id];
  return reinterpret_cast<HDWP>(id);
}

HDWP DeferWindowPos(HDWP dwp, HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy,
                    UINT flags) {
  // An unknown handle answers nullptr. A dead window drops the whole batch, so the caller's handle
  // dies with it.
  auto it = gDeferred.find(reinterpret_cast<uintptr_t>(dwp));
  if (it == gDeferred.end()) return nullptr;
  if (!Wm().Find(hwnd)) {
    gDeferred.erase(it);
    return nullptr;
  }
  it->second.push_back(DeferredPos{hwnd, insertAfter, x, y, cx, cy, flags});
  return dwp;
}

BOOL EndDeferWindowPos(HDWP dwp) {
  // The batch is removed before it is applied, so calls made from handlers cannot reach it.
  // Entries run in the order queued, each as its own SetWindowPos. One failure does not stop the
  // rest, but it makes the answer FALSE.
  auto it = gDeferred.find(reinterpret_cast<uintptr_t>(dwp));
  if (it == gDeferred.end()) return FALSE;
  std::vector<DeferredPos> list = std::move(it->second);
  gDeferred.erase(it);
  BOOL ok = TRUE;
  for (const DeferredPos& d : list)
    if (!SetWindowPos(d.hwnd, d.insertAfter, d.x, d.y, d.cx, d.cy, d.flags)) ok = FALSE;
  return ok;
}

// ---------------------------------------------------------------------------------------------
// Showing, minimising, maximising

namespace {

// A fixed position, with the size taken from the SM_CXMINIMIZED and SM_CYMINIMIZED metrics.
RECT MinimizedRect() {
  return Bounds(-32000, -32000, GetSystemMetrics(SM_CXMINIMIZED),
                GetSystemMetrics(SM_CYMINIMIZED));
}

// Acts only when hwnd is the active window. The owner is preferred if it is visible, enabled and
// not minimized. Otherwise the first top-level window in z-order that is visible, enabled, not
// minimized and neither no-activate nor a tool window is chosen. If there is none, nothing stays
// active.
void ActivateAnotherThan(HWND hwnd) {
  if (Wm().active != hwnd) return;
  Window* w = Wm().Find(hwnd);
  HWND owner = w ? w->owner : nullptr;
  if (Window* o = Wm().Find(owner);
      o && (o->style & WS_VISIBLE) && !(o->style & (WS_DISABLED | WS_MINIMIZE))) {
    ActivateWindow(owner, false);
    return;
  }
  for (HWND h : std::vector<HWND>(Wm().TopLevels())) {
    Window* c = Wm().Find(h);
    if (h == hwnd || !c || !(c->style & WS_VISIBLE) || (c->style & (WS_DISABLED | WS_MINIMIZE)) ||
        (c->exStyle & (WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW)))
      continue;
    ActivateWindow(h, false);
    return;
  }
  DeactivateAll();
}

// On closing, each visible owned window gets WM_SHOWWINDOW with SW_PARENTCLOSING and is hidden,
// and it is marked. On opening, only the marked windows come back, without activation, so windows
// that were already hidden stay hidden. Only directly owned windows are handled.
void ShowOwnedForOwner(HWND owner, bool opening) {
  for (HWND h : std::vector<HWND>(Wm().TopLevels())) {
    Window* o = Wm().Find(h);
    if (!o || o->owner != owner) continue;
    if (!opening && (o->style & WS_VISIBLE)) {
      SendMessageW(h, WM_SHOWWINDOW, FALSE, SW_PARENTCLOSING);
      if ((o = Wm().Find(h))) {
        o->hiddenByOwnerMinimize = true;
        SetWindowPos(h, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
    } else if (opening && o->hiddenByOwnerMinimize) {
      o->hiddenByOwnerMinimize = false;
      SendMessageW(h, WM_SHOWWINDOW, TRUE, SW_PARENTOPENING);
      SetWindowPos(h, nullptr, 0, 0, 0, 0,
                   SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
}

// A top-level window uses the work area as its origin; a child uses its parent's client rect. The
// size comes from QueryMinMaxInfo, which for a child still rests on the work area because children
// get no WM_GETMINMAXINFO. The size is ptMaxSize clamped to the tracking limits, and the position
// is the origin plus ptMaxPosition.
RECT MaximizedRect(HWND hwnd) {
  MINMAXINFO mmi = QueryMinMaxInfo(hwnd);
  Window* w = Wm().Find(hwnd);
  RECT work = Wm().GetBackend().WorkArea();
  if (w && w->parent)
    if (Window* p = Wm().Find(w->parent)) work = RECT{0, 0, p->client.Width(), p->client.Height()};
  int cx = std::clamp(int(mmi.ptMaxSize.x), int(mmi.ptMinTrackSize.x),
                      std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x));
  int cy = std::clamp(int(mmi.ptMaxSize.y), int(mmi.ptMinTrackSize.y),
                      std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y));
  return Bounds(work.left + mmi.ptMaxPosition.x, work.top + mmi.ptMaxPosition.y, cx, cy);
}

}  // namespace

// Answers the earlier visibility, except for SW_HIDE, which answers FALSE when the window was
// already hidden.
BOOL ShowWindow(HWND hwnd, int cmd) {
  Window* w = Wm().Find(hwnd);
  if (!w) return FALSE;
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  bool child = w->parent != nullptr;
  // A hidden window gets WM_SHOWWINDOW followed by a showing SetWindowPos. A visible top-level
  // window is brought to the top, and activated, when activation is allowed.
  auto showIfHidden = [&](UINT extra) {
    Window* cur = Wm().Find(hwnd);
    if (!cur) return;
    if (!(cur->style & WS_VISIBLE)) {
      SendMessageW(hwnd, WM_SHOWWINDOW, TRUE, 0);
      SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | extra);
    } else if (!(extra & SWP_NOACTIVATE) && !child) {
      SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
  };
  switch (cmd) {
    case SW_HIDE:
      if (!wasVisible) return FALSE;
      SendMessageW(hwnd, WM_SHOWWINDOW, FALSE, 0);
      SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      // The window keeps its other state while hidden, and activation moves elsewhere once it is
      // gone.
      ActivateAnotherThan(hwnd);
      return TRUE;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
      showIfHidden(SWP_NOACTIVATE | SWP_NOZORDER);
      // SW_SHOWNOACTIVATE on a minimized or maximized window falls through to the restore path,
      // without activation. SW_SHOWNA never restores.
      if (cmd == SW_SHOWNOACTIVATE && (IsIconic(hwnd) || IsZoomed(hwnd))) break;
      return wasVisible;
    case SW_SHOW:
      showIfHidden(child ? UINT(SWP_NOACTIVATE | SWP_NOZORDER) : 0u);
      return wasVisible;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE: {
      // The three minimize commands behave alike, and none of them activates. The style is set
      // before SetWindowPos, so the size clamp is skipped and normalRect keeps the restored
      // bounds. Owned windows are hidden first, and focus inside the window is dropped. An already
      // minimized window is only shown.
      if (!(w->style & WS_MINIMIZE)) {
        w->maximizedBeforeMinimize = (w->style & WS_MAXIMIZE) != 0;
        w->style = (w->style | WS_MINIMIZE) & ~DWORD(WS_MAXIMIZE);
        if (!child) ShowOwnedForOwner(hwnd, false);
        if (!wasVisible) SendMessageW(hwnd, WM_SHOWWINDOW, TRUE, 0);
        RECT r = MinimizedRect();
        SetWindowPos(hwnd, nullptr, r.left, r.top, r.Width(), r.Height(),
                     SWP_FRAMECHANGED | SWP_SHOWWINDOW | SWP_NOZORDER | SWP_NOACTIVATE);
        if (Wm().focus && (Wm().focus == hwnd || IsChild(hwnd, Wm().focus))) SetFocus(nullptr);
        ActivateAnotherThan(hwnd);
      } else {
        showIfHidden(SWP_NOACTIVATE | SWP_NOZORDER);
      }
      return wasVisible;
    }
    case SW_MAXIMIZE: {
      // The style is set before SetWindowPos, so normalRect keeps the restored bounds. Owned
      // windows come back only when the window was minimized before.
      if (!(w->style & WS_MAXIMIZE)) {
        bool fromMin = (w->style & WS_MINIMIZE) != 0;
        w->style = (w->style | WS_MAXIMIZE) & ~DWORD(WS_MINIMIZE);
        if (!wasVisible) SendMessageW(hwnd, WM_SHOWWINDOW, TRUE, 0);
        RECT r = MaximizedRect(hwnd);
        SetWindowPos(hwnd, HWND_TOP, r.left, r.top, r.Width(), r.Height(),
                     SWP_FRAMECHANGED | SWP_SHOWWINDOW | (child ? UINT(SWP_NOACTIVATE) : 0u));
        if (fromMin && !child) ShowOwnedForOwner(hwnd, true);
      } else {
        showIfHidden(child ? UINT(SWP_NOACTIVATE | SWP_NOZORDER) : 0u);
      }
      return wasVisible;
    }
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
      break;
    default:
      return wasVisible;
  }
  // Restore: from minimised back to maximised or normal, from maximised to normal.
  if (!(w = Wm().Find(hwnd))) return wasVisible;
  // A child, or SW_SHOWNOACTIVATE, restores without activation.
  UINT activation = (child || cmd == SW_SHOWNOACTIVATE) ? UINT(SWP_NOACTIVATE) : 0u;
  if (w->style & WS_MINIMIZE) {
    w->style &= ~DWORD(WS_MINIMIZE);
    // Only SW_RESTORE brings a window minimized from maximized back to maximized. SW_SHOWNORMAL
    // and SW_SHOWDEFAULT go to the normal bounds and forget the flag.
    if (w->maximizedBeforeMinimize && cmd == SW_RESTORE) {
      w->maximizedBeforeMinimize = false;
      w->style |= WS_MAXIMIZE;
      RECT r = MaximizedRect(hwnd);
      SetWindowPos(hwnd, HWND_TOP, r.left, r.top, r.Width(), r.Height(),
                   SWP_FRAMECHANGED | SWP_SHOWWINDOW | activation);
    } else {
      w->maximizedBeforeMinimize = false;
      RECT r = w->normalRect;
      SetWindowPos(hwnd, HWND_TOP, r.left, r.top, r.Width(), r.Height(),
                   SWP_FRAMECHANGED | SWP_SHOWWINDOW | activation);
    }
    if (!child) ShowOwnedForOwner(hwnd, true);
  } else if (w->style & WS_MAXIMIZE) {
    w->style &= ~DWORD(WS_MAXIMIZE);
    if (!wasVisible) SendMessageW(hwnd, WM_SHOWWINDOW, TRUE, 0);
    if ((w = Wm().Find(hwnd))) {
      RECT r = w->normalRect;
      SetWindowPos(hwnd, HWND_TOP, r.left, r.top, r.Width(), r.Height(),
                   SWP_FRAMECHANGED | SWP_SHOWWINDOW | activation);
    }
  } else {
    // Neither minimized nor maximized: the window is only shown, or brought to the top.
    showIfHidden(activation | (child ? UINT(SWP_NOZORDER) : 0u));
  }
  return wasVisible;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
  Window* w = Wm().Find(hwnd);
  if (!w || !placement) return FALSE;
  // flags holds 2 when a return to maximized is remembered, and both the minimized and maximized
  // positions read (-1,-1). rcNormalPosition is in the same space as rect: parent client
  // coordinates for children, screen coordinates otherwise.
  placement->flags = w->maximizedBeforeMinimize ? 2 : 0;  // WPF_RESTORETOMAXIMIZED
  placement->showCmd = (w->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                       : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                  : SW_SHOWNORMAL;
  placement->ptMinPosition = POINT{-1, -1};
  placement->ptMaxPosition = POINT{-1, -1};
  placement->rcNormalPosition = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->normalRect : w->rect;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
  Window* w = Wm().Find(hwnd);
  if (!w || !placement) return FALSE;
  const RECT& r = placement->rcNormalPosition;
  // normalRect is set first, so the minimize, maximize and restore paths all use the new bounds.
  w->normalRect = r;
  switch (placement->showCmd) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      ShowWindow(hwnd, int(placement->showCmd));
      break;
    case SW_SHOWMAXIMIZED:
      ShowWindow(hwnd, SW_SHOWMAXIMIZED);
      break;
    default:
      // A minimized or maximized window leaves that state through SW_RESTORE, which moves it to
      // the new bounds. Otherwise it is moved directly.
      if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
        ShowWindow(hwnd, SW_RESTORE);
      } else {
        SetWindowPos(hwnd, nullptr, r.left, r.top, r.Width(), r.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
      }
      // SetWindowPos may clamp the size and rewrite normalRect, so the caller's rect is set again.
      // A showCmd of SW_HIDE leaves the visibility as it is.
      if ((w = Wm().Find(hwnd))) w->normalRect = r;
      if (placement->showCmd != SW_HIDE) ShowWindow(hwnd, int(placement->showCmd));
      break;
  }
  return TRUE;
}

}  // namespace win
