// Input from the backend turned into messages, mouse capture and tracking, the keyboard state,
// activation and focus.

#include <algorithm>
#include <cstdlib>

#include "platform/windows/Metrics.h"
#include "platform/windows/WindowManager.h"

namespace win {

namespace {

// Raw events beyond this many waiting are dropped; a run of moves takes a single slot.
constexpr size_t kMaxRawInput = 4096;
// At this many stored key texts, one entry is erased before a new one is stored.
constexpr size_t kMaxKeyTexts = 512;
// A cursor handle is this base plus its IDC number, so LoadCursorW and ShapeOf turn one into the
// other without a table.
constexpr uintptr_t kCursorBase = 0x43550000;

// Bit 0x80 is the down state; codes above 255 are ignored.
void SetKey(std::array<uint8_t, 256>& keys, uint32_t vk, bool down) {
  if (vk > 255) return;
  if (down) keys[vk] |= 0x80;
  else keys[vk] &= 0x7F;
}

// Bit 0x01 is the toggle state.
void SetToggle(std::array<uint8_t, 256>& keys, uint32_t vk, bool on) {
  if (on) keys[vk] |= 0x01;
  else keys[vk] &= 0xFE;
}

uint32_t ButtonVk(MouseButton b) {
  switch (b) {
    case MouseButton::Left: return VK_LBUTTON;
    case MouseButton::Right: return VK_RBUTTON;
    case MouseButton::Middle: return VK_MBUTTON;
    case MouseButton::X1: return VK_XBUTTON1;
    case MouseButton::X2: return VK_XBUTTON2;
  }
  // Reached only for a value outside the listed buttons.
  return VK_LBUTTON;
}

// The generic code a key message carries, and the side-specific code it also sets.
uint32_t GenericVk(uint32_t vk) {
  switch (vk) {
    case VK_LSHIFT: case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL: case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU: case VK_RMENU: return VK_MENU;
    default: return vk;
  }
}

// Shift sides are told apart by scan code 0x36, the right Shift key; Control and Alt sides by the
// extended flag.
uint32_t SideVk(uint32_t vk, bool extended, uint32_t scan) {
  switch (vk) {
    case VK_SHIFT: return scan == 0x36 ? VK_RSHIFT : VK_LSHIFT;
    case VK_CONTROL: return extended ? VK_RCONTROL : VK_LCONTROL;
    case VK_MENU: return extended ? VK_RMENU : VK_LMENU;
    default: return vk;
  }
}

void ApplyKeyEvent(std::array<uint8_t, 256>& keys, const BackendEvent& ev) {
  bool down = ev.kind == BackendEvent::Kind::KeyDown;
  uint32_t generic = GenericVk(ev.virtualKey);
  SetKey(keys, generic, down);
  // When the backend already sent a side-specific code, that code is used; otherwise the side is
  // worked out from the scan code or extended flag.
  uint32_t side = ev.virtualKey != generic ? ev.virtualKey : SideVk(generic, ev.extended, ev.scanCode);
  if (side != generic) SetKey(keys, side, down);
  // The Insert toggle belongs to the platform, not to the keyboard.
  if (down && !ev.repeat && generic == VK_INSERT) keys[VK_INSERT] ^= 0x01;
  SetToggle(keys, VK_CAPITAL, ev.locks.capsLock);
  SetToggle(keys, VK_NUMLOCK, ev.locks.numLock);
  SetToggle(keys, VK_SCROLL, ev.locks.scrollLock);
}

void ApplyButton(std::array<uint8_t, 256>& keys, const BackendEvent& ev) {
  if (ev.kind == BackendEvent::Kind::ButtonDown) SetKey(keys, ButtonVk(ev.button), true);
  if (ev.kind == BackendEvent::Kind::ButtonUp) SetKey(keys, ButtonVk(ev.button), false);
}

WPARAM MouseKeys(const std::array<uint8_t, 256>& keys) {
  WPARAM k = 0;
  if (keys[VK_LBUTTON] & 0x80) k |= MK_LBUTTON;
  if (keys[VK_RBUTTON] & 0x80) k |= MK_RBUTTON;
  if (keys[VK_MBUTTON] & 0x80) k |= MK_MBUTTON;
  if (keys[VK_SHIFT] & 0x80) k |= MK_SHIFT;
  if (keys[VK_CONTROL] & 0x80) k |= MK_CONTROL;
  return k;
}

// Client message numbers by button: down, up, double click.
UINT ClientButtonMessage(MouseButton b, int what) {
  // Down, up and double click are consecutive messages: Right with what 2 gives WM_RBUTTONDOWN +
  // 2, which is WM_RBUTTONDBLCLK.
  UINT base = b == MouseButton::Right ? WM_RBUTTONDOWN
              : b == MouseButton::Middle ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
  return base + UINT(what);
}

// Example: WM_LBUTTONDOWN 0x201 becomes 0x201 - 0x200 + 0xA0 = 0xA1, which is WM_NCLBUTTONDOWN.
UINT NonClientMessage(UINT clientMsg) { return clientMsg - WM_MOUSEMOVE + WM_NCMOUSEMOVE; }

bool ContainsPoint(const Window& w, POINT p) {
  RECT r = ScreenWindowRect(w);
  return PtInRect(&r, p) && ShapeContains(w, p);
}

// The window under a point, as the mouse sees it: the deepest visible, enabled window whose
// hit test does not answer HTTRANSPARENT. Each window asked gets exactly one WM_NCHITTEST.
// For the mouse (forMouse), a disabled top-level window under the point stops the search with
// HTERROR: its clicks are swallowed, not passed to whatever lies below it.
HWND HitSearch(const std::vector<HWND>& list, POINT p, bool topLevel, int* hit, bool forMouse = false) {
  // Iterates over a copy, since a WM_NCHITTEST handler may create or destroy windows and change
  // the list.
  for (HWND h : std::vector<HWND>(list)) {
    Window* w = Wm().Find(h);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    // A layered, transparent top-level window is skipped, so clicks fall through to what lies
    // below it.
    if (topLevel && (w->exStyle & WS_EX_LAYERED) && (w->exStyle & WS_EX_TRANSPARENT)) continue;
    if (w->style & WS_DISABLED) {
      if (forMouse && topLevel && ContainsPoint(*w, p)) {
        *hit = HTERROR;
        return h;
      }
      continue;
    }
    if (!ContainsPoint(*w, p)) continue;
    POINT c = ClientOrigin(*w);
    RECT client = Bounds(c.x, c.y, w->client.Width(), w->client.Height());
    // Children are searched only when the point is in the client area of a window that is not
    // minimized, and a hit in a child wins before the parent is asked; the recursive call passes
    // no forMouse, so disabled children are just skipped.
    if (PtInRect(&client, p) && !(w->style & WS_MINIMIZE))
      if (HWND inner = HitSearch(w->children, p, false, hit)) return inner;
    LRESULT code = SendMessageW(h, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
    // The hit test may destroy the window; then the search goes on with the next window.
    if (!Wm().Find(h)) continue;
    if (code != HTTRANSPARENT) {
      *hit = int(code);
      return h;
    }
  }
  return nullptr;
}

// Each cooked message keeps a snapshot of cookKeys from the moment it was cooked.
void PushCooked(const MSG& m) { Wm().cookedInput.push_back({m, Wm().cookKeys}); }

// Sends the pending leave when the mouse reaches another window, or the other area of the same
// one; a null target means it is over no window.
void Leave(HWND target, bool nonClient) {
  MouseTracking& tr = Wm().tracking;
  if (!tr.hwnd || (!tr.leave && !tr.hover)) return;
  if (tr.hwnd == target && tr.nonClient == nonClient) return;
  HWND was = tr.hwnd;
  bool wasNc = tr.nonClient;
  bool wantLeave = tr.leave;
  // Tracking ends in any case; tracking for hover alone ends without any message.
  tr = MouseTracking{};
  if (wantLeave && Wm().Find(was)) {
    MSG m;
    m.hwnd = was;
    m.message = wasNc ? WM_NCMOUSELEAVE : WM_MOUSELEAVE;
    m.time = DWORD(CurrentClock().NowMs());
    m.pt = Wm().cursor;
    PushCooked(m);
  }
}

void CookMouse(const BackendEvent& ev) {
  WindowManager& wm = Wm();
  ApplyButton(wm.cookKeys, ev);
  POINT p = ev.point;
  MSG m;
  m.time = DWORD(ev.timeMs);
  m.pt = p;

  // The wheel goes to the focus window, or to the active window when nothing has the focus, not to
  // the window under the cursor; its delta rides in the high word of wParam.
  if (ev.kind == BackendEvent::Kind::Wheel) {
    HWND target = wm.focus ? wm.focus : wm.active;
    if (!target || !wm.Find(target)) return;
    m.hwnd = target;
    m.message = WM_MOUSEWHEEL;
    m.wParam = MAKEWPARAM(int(MouseKeys(wm.cookKeys)), ev.wheelDelta);
    m.lParam = MAKELPARAM(p.x, p.y);
    PushCooked(m);
    return;
  }

  int what = ev.kind == BackendEvent::Kind::ButtonDown ? 0
             : ev.kind == BackendEvent::Kind::ButtonUp ? 1 : -1;
  UINT clientMsg = what < 0 ? WM_MOUSEMOVE : ClientButtonMessage(ev.button, what);

  HWND target = nullptr;
  int hit = HTCLIENT;
  // While a window has the capture, every mouse event goes to it as a client message: no hit test,
  // no WM_SETCURSOR and no activation.
  if (wm.capture && wm.Find(wm.capture)) {
    target = wm.capture;
  } else {
    target = HitSearch(wm.TopLevels(), p, true, &hit, true);
    // Over no window: a pending leave is sent and the event is dropped.
    if (!target) {
      Leave(nullptr, false);
      wm.lastMouseWindow = nullptr;
      return;
    }
    if (hit == HTERROR) {
      // A disabled window (the owner of a modal dialog): the cursor is asked for, the default of
      // which beeps on a press, and the message goes nowhere.
      Leave(nullptr, false);
      wm.lastMouseWindow = nullptr;
      SendMessageW(target, WM_SETCURSOR, WPARAM(target), MAKELPARAM(HTERROR, int(clientMsg)));
      return;
    }
    SendMessageW(target, WM_SETCURSOR, WPARAM(target), MAKELPARAM(hit, int(clientMsg)));
    // The WM_SETCURSOR handler may have destroyed the target.
    if (!wm.Find(target)) return;
    if (what == 0) {
      HWND root = RootOf(target);
      Window* r = wm.Find(root);
      // Only a press on a top-level window that is not active and lacks WS_EX_NOACTIVATE asks
      // WM_MOUSEACTIVATE.
      if (r && root != wm.active && !(r->exStyle & WS_EX_NOACTIVATE)) {
        LRESULT ma = SendMessageW(target, WM_MOUSEACTIVATE, WPARAM(root),
                                  MAKELPARAM(hit, int(clientMsg)));
        // An answer of 0 counts as MA_ACTIVATE; the two EAT answers drop the click after
        // activation has or has not been done.
        if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT || ma == 0) ActivateWindow(root, true);
        if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) return;
        if (!wm.Find(target)) return;
      }
    }
  }
  bool nonClient = hit != HTCLIENT;
  if (what == 0 && !wm.capture) {
    // Each ancestor of a pressed child hears of it, up to a child that asks for silence.
    HWND cur = target;
    // Walks up from the target; the walk stops at a top-level window or at a window with
    // WS_EX_NOPARENTNOTIFY, which does not notify its own parent.
    for (Window* c = wm.Find(cur); c && c->parent && !(c->exStyle & WS_EX_NOPARENTNOTIFY);
         c = wm.Find(cur)) {
      HWND parent = c->parent;
      POINT inParent = p;
      ScreenToClient(parent, &inParent);
      SendMessageW(parent, WM_PARENTNOTIFY, MAKEWPARAM(int(clientMsg), 0),
                   MAKELPARAM(inParent.x, inParent.y));
      cur = parent;
    }
    if (!wm.Find(target)) return;
  }
  // Any pending leave for the previous window is sent before this event's message is queued.
  Leave(target, nonClient);
  MouseTracking& tr = wm.tracking;
  // Only a move of more than 2 pixels from the hover point restarts the hover timer: from (10,10),
  // a move to (12,13) has dy = 3 and restarts it.
  if (tr.hover && tr.hwnd == target && what < 0 &&
      (std::abs(p.x - tr.hoverPoint.x) > 2 || std::abs(p.y - tr.hoverPoint.y) > 2)) {
    tr.hoverPoint = p;
    tr.hoverDue = ev.timeMs + tr.hoverTime;
  }

  if (what == 0) {
    Window* w = wm.Find(target);
    auto& last = wm.lastClick;
    // The double-click rectangle is centred on the first press: with SM_CXDOUBLECLK 4, the second
    // press must fall within 2 pixels on either side.
    int halfX = GetSystemMetrics(SM_CXDOUBLECLK) / 2, halfY = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    bool second = last.valid && last.hwnd == target && last.button == ev.button &&
                  last.nonClient == nonClient && ev.timeMs - last.time <= GetDoubleClickTime() &&
                  std::abs(p.x - last.point.x) <= halfX && std::abs(p.y - last.point.y) <= halfY;
    // A non-client double click is always reported; a client one only when the class has
    // CS_DBLCLKS. Clearing valid makes a third press start a new pair.
    if (second && (nonClient || (w->cls->style & CS_DBLCLKS))) {
      clientMsg = ClientButtonMessage(ev.button, 2);
      last.valid = false;
    } else {
      last = {target, ev.button, ev.timeMs, p, nonClient, true};
    }
  }

  m.hwnd = target;
  // Non-client messages carry the hit code and a screen point; client messages carry key flags and
  // a client point.
  if (nonClient) {
    m.message = NonClientMessage(clientMsg);
    m.wParam = WPARAM(uint32_t(hit));
    m.lParam = MAKELPARAM(p.x, p.y);
  } else {
    POINT c = p;
    ScreenToClient(target, &c);
    m.message = clientMsg;
    m.wParam = MouseKeys(wm.cookKeys);
    m.lParam = MAKELPARAM(c.x, c.y);
  }
  // TrackMouseEvent uses these two to decide whether the mouse is over a window.
  wm.lastMouseWindow = target;
  wm.lastMouseHit = hit;
  PushCooked(m);
}

void CookKey(const BackendEvent& ev) {
  WindowManager& wm = Wm();
  ApplyKeyEvent(wm.cookKeys, ev);
  // Keys go to the focus window, or to the active window when nothing has the focus.
  HWND target = wm.focus ? wm.focus : wm.active;
  if (!target || !wm.Find(target)) return;
  bool down = ev.kind == BackendEvent::Kind::KeyDown;
  uint32_t vk = GenericVk(ev.virtualKey);
  bool alt = (wm.cookKeys[VK_MENU] & 0x80) != 0;
  bool control = (wm.cookKeys[VK_CONTROL] & 0x80) != 0;
  // Alt chords, F10 and keys without a focus window are "system" keys.
  bool sys = (alt && !control) || vk == VK_F10 || !wm.focus;
  MSG m;
  m.hwnd = target;
  m.message = sys ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  m.wParam = vk;
  // Repeat count 1, scan code in bits 16 to 23, extended flag in bit 24, Alt in 29, previous state
  // in 30, transition in 31: releasing a key with scan code 0x1E and no Alt gives 0xC01E0001.
  uint32_t lp = 1u | ((ev.scanCode & 0xFF) << 16);
  if (ev.extended) lp |= 1u << 24;
  if (alt) lp |= 1u << 29;
  if (!down || ev.repeat) lp |= 1u << 30;
  if (!down) lp |= 1u << 31;
  m.lParam = LPARAM(int32_t(lp));
  m.time = DWORD(ev.timeMs);
  m.pt = wm.cursor;
  // The text is stored under a new serial, and the message carries that serial in lPrivate.
  if (down && !ev.text.empty()) {
    if (wm.keyTexts.size() >= kMaxKeyTexts) wm.keyTexts.erase(wm.keyTexts.begin());
    m.lPrivate = ++wm.keyTextSerial;
    wm.keyTexts[m.lPrivate] = ev.text;
  }
  PushCooked(m);
}

CursorShape ShapeOf(HCURSOR c) {
  // Any handle LoadCursorW did not make, null included, shows the arrow.
  switch (int(reinterpret_cast<uintptr_t>(c) - kCursorBase)) {
    case IDC_IBEAM: return CursorShape::IBeam;
    case IDC_WAIT: return CursorShape::Wait;
    case IDC_CROSS: return CursorShape::Cross;
    case IDC_UPARROW: return CursorShape::UpArrow;
    case IDC_SIZENWSE: return CursorShape::SizeNWSE;
    case IDC_SIZENESW: return CursorShape::SizeNESW;
    case IDC_SIZEWE: return CursorShape::SizeWE;
    case IDC_SIZENS: return CursorShape::SizeNS;
    case IDC_SIZEALL: return CursorShape::SizeAll;
    case IDC_NO: return CursorShape::No;
    case IDC_HAND: return CursorShape::Hand;
    case IDC_APPSTARTING: return CursorShape::AppStarting;
    case IDC_HELP: return CursorShape::Help;
    default: return CursorShape::Arrow;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The backend's events

void WindowManager::OnBackendEvent(const BackendEvent& ev) {
  using K = BackendEvent::Kind;
  switch (ev.kind) {
    case K::MouseMove:
    case K::ButtonDown:
    case K::ButtonUp:
    case K::Wheel:
      // The cursor position and asyncKeys follow events as they arrive; cookKeys changes only when
      // an event is cooked, so GetAsyncKeyState can run ahead of the messages.
      cursor = ev.point;
      ApplyButton(asyncKeys, ev);
      // Moves are coalesced: only the latest position of a run of moves matters.
      if (ev.kind == K::MouseMove && !rawInput.empty() && rawInput.back().kind == K::MouseMove) {
        rawInput.back() = ev;
        return;
      }
      if (rawInput.size() < kMaxRawInput) rawInput.push_back(ev);
      return;
    case K::KeyDown:
    case K::KeyUp:
      ApplyKeyEvent(asyncKeys, ev);
      if (rawInput.size() < kMaxRawInput) rawInput.push_back(ev);
      return;
    case K::FocusIn: {
      if (!Find(ev.window)) return;
      const HWND root = RootOf(ev.window);
      // The modal case: a disabled root means a modal window holds it.
      if (Window* r = Find(root); r && (r->style & WS_DISABLED)) {
        // The screen gave the keyboard to a window that waits for a modal one (asked for before
        // the modal one came up): the active window stays active and takes the keyboard back,
        // instead of the two taking the activation from each other for ever.
        if (active && Find(active)) GetBackend().ActivateWindow(active);
        return;
      }
      // Activates only when the root is not active already; ActivateWindow finds the root itself.
      if (active != root) ActivateWindow(ev.window, false);
      return;
    }
    case K::FocusOut:
      // Losing the keyboard deactivates everything only when it happens to the active root; any
      // other window's FocusOut is ignored.
      if (ev.window && active == RootOf(ev.window)) DeactivateAll();
      return;
    case K::Expose:
      if (Window* w = Find(ev.window); w && w->surface) GetBackend().SurfaceDamaged(ev.window, ev.rect);
      return;
    case K::Configure:
      // Only top-level windows follow the screen's geometry, and only when it differs, so the
      // SetWindowPos echoing back to the screen does not start a loop.
      if (Window* w = Find(ev.window); w && !w->parent && !(w->rect == ev.rect))
        SetWindowPos(ev.window, nullptr, ev.rect.left, ev.rect.top, ev.rect.Width(),
                     ev.rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
      return;
    case K::CloseRequest:
      // Posted as SC_CLOSE, so the request passes through WM_SYSCOMMAND and WM_CLOSE like a click
      // on the close button.
      if (Find(ev.window)) PostMessageW(ev.window, WM_SYSCOMMAND, SC_CLOSE, 0);
      return;
  }
}

// Cooks one raw event per call and answers false when none is left; hit tests and the focus are
// judged when an event is cooked, not when it arrived.
bool CookNextInput() {
  WindowManager& wm = Wm();
  if (wm.rawInput.empty()) return false;
  BackendEvent ev = std::move(wm.rawInput.front());
  wm.rawInput.pop_front();
  if (ev.kind == BackendEvent::Kind::KeyDown || ev.kind == BackendEvent::Kind::KeyUp) CookKey(ev);
  else CookMouse(ev);
  return true;
}

HWND WindowFromPoint(POINT p) {
  int hit = HTNOWHERE;
  // Without forMouse, disabled windows are skipped, not answered.
  return HitSearch(Wm().TopLevels(), p, true, &hit);
}

// Queued like a real move at the current cursor position, so it is hit tested only when cooked.
void SynthesizeMouseMove() {
  BackendEvent ev;
  ev.kind = BackendEvent::Kind::MouseMove;
  ev.point = Wm().cursor;
  ev.timeMs = CurrentClock().NowMs();
  Wm().OnBackendEvent(ev);
}

// Clears every reference the input state holds to a departing window and drops its queued cooked
// messages; the backend hears of a lost capture, but no WM_CAPTURECHANGED is sent.
void ForgetWindowInput(HWND hwnd) {
  WindowManager& wm = Wm();
  if (wm.capture == hwnd) {
    wm.capture = nullptr;
    wm.GetBackend().CaptureChanged(nullptr);
  }
  if (wm.focus == hwnd) wm.focus = nullptr;
  if (wm.active == hwnd) wm.active = nullptr;
  if (wm.tracking.hwnd == hwnd) wm.tracking = MouseTracking{};
  if (wm.lastClick.hwnd == hwnd) wm.lastClick.valid = false;
  if (wm.lastMouseWindow == hwnd) wm.lastMouseWindow = nullptr;
  auto& cooked = wm.cookedInput;
  cooked.erase(std::remove_if(cooked.begin(), cooked.end(),
                              [&](const WindowManager::CookedInput& c) { return c.msg.hwnd == hwnd; }),
               cooked.end());
}

// ---------------------------------------------------------------------------------------------
// Activation and focus

bool ActivateWindow(HWND hwnd, bool byMouse) {
  WindowManager& wm = Wm();
  // Any window activates its top-level root.
  hwnd = RootOf(hwnd);
  Window* w = wm.Find(hwnd);
  if (!w || w->destroying) return false;
  if (wm.active == hwnd) return true;
  CBTACTIVATESTRUCT cas{byMouse ? TRUE : FALSE, wm.active};
  // A nonzero answer from a CBT hook cancels the activation.
  if (CallHooks(WH_CBT, HCBT_ACTIVATE, WPARAM(hwnd), LPARAM(&cas))) return false;
  HWND old = wm.active;
  if (old && wm.Find(old)) {
    // The old window can refuse by answering FALSE to WM_NCACTIVATE; then nothing changes.
    if (!SendMessageW(old, WM_NCACTIVATE, FALSE, LPARAM(hwnd))) return false;
    SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), LPARAM(hwnd));
    // The focus is cleared before WM_KILLFOCUS, so GetFocus in the handler answers null.
    if (wm.focus && (wm.focus == old || IsChild(old, wm.focus))) {
      HWND f = wm.focus;
      wm.focus = nullptr;
      SendMessageW(f, WM_KILLFOCUS, 0, 0);
    }
  } else {
    old = nullptr;
  }
  if (!(w = wm.Find(hwnd))) return false;
  wm.active = hwnd;
  // WM_ACTIVATEAPP goes to every top-level window only when nothing was active before.
  if (!old)
    for (HWND h : std::vector<HWND>(wm.TopLevels())) SendMessageW(h, WM_ACTIVATEAPP, TRUE, 0);
  if (!(w = wm.Find(hwnd))) return false;
  // The active window comes to the top of its band.
  auto& list = wm.TopLevels();
  // The first window in the list with the same topmost flag is the top of the band; a window not
  // already there is raised, unless it is minimized.
  auto first = std::find_if(list.begin(), list.end(), [&](HWND h) {
    Window* o = wm.Find(h);
    return o && ((o->exStyle & WS_EX_TOPMOST) == (w->exStyle & WS_EX_TOPMOST));
  });
  if (first != list.end() && *first != hwnd && !(w->style & WS_MINIMIZE))
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Handlers may have activated another window or destroyed this one; the answer is then whether
  // hwnd is still the active window.
  if (wm.active != hwnd || !wm.Find(hwnd)) return wm.active == hwnd;
  SendMessageW(hwnd, WM_NCACTIVATE, TRUE, 0);
  SendMessageW(hwnd, WM_ACTIVATE, MAKEWPARAM(byMouse ? WA_CLICKACTIVE : WA_ACTIVE,
                                             IsIconic(hwnd) ? 1 : 0), LPARAM(old));
  if (wm.active == hwnd && wm.Find(hwnd)) wm.GetBackend().ActivateWindow(hwnd);
  return wm.active == hwnd;
}

void DeactivateAll() {
  WindowManager& wm = Wm();
  HWND old = wm.active;
  if (!old) return;
  // Cleared before any message, so the handlers already see no active window.
  wm.active = nullptr;
  if (wm.Find(old)) {
    SendMessageW(old, WM_NCACTIVATE, FALSE, 0);
    SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), 0);
  }
  if (HWND f = wm.focus) {
    wm.focus = nullptr;
    SendMessageW(f, WM_KILLFOCUS, 0, 0);
  }
  // WM_ACTIVATEAPP FALSE is sent only if no handler activated a window meanwhile.
  if (!wm.active)
    for (HWND h : std::vector<HWND>(wm.TopLevels())) SendMessageW(h, WM_ACTIVATEAPP, FALSE, 0);
}

HWND SetActiveWindow(HWND hwnd) {
  HWND old = Wm().active;
  if (!hwnd) {
    DeactivateAll();
    return old;
  }
  Window* w = Wm().Find(hwnd);
  // A child window cannot be activated this way and answers null.
  if (!w || w->parent) return nullptr;
  return ActivateWindow(hwnd, false) ? old : nullptr;
}

HWND GetActiveWindow() { return Wm().active; }

BOOL SetForegroundWindow(HWND hwnd) {
  Window* w = Wm().Find(hwnd);
  if (!w) return FALSE;
  return ActivateWindow(hwnd, false) ? TRUE : FALSE;
}

HWND GetForegroundWindow() { return Wm().active; }

HWND SetFocus(HWND hwnd) {
  WindowManager& wm = Wm();
  HWND old = wm.focus;
  if (!hwnd) {
    if (old) {
      wm.focus = nullptr;
      SendMessageW(old, WM_KILLFOCUS, 0, 0);
    }
    return old;
  }
  Window* w = wm.Find(hwnd);
  if (!w || (w->style & WS_DISABLED)) return nullptr;
  if (CallHooks(WH_CBT, HCBT_SETFOCUS, WPARAM(hwnd), LPARAM(old))) return nullptr;
  // The answer is the focus as the caller saw it, even when activating moved it meanwhile.
  HWND callerSaw = old;
  HWND root = RootOf(hwnd);
  // Focusing a window in an inactive top-level window activates it first; its WM_ACTIVATE may move
  // the focus itself, so the focus is read again afterwards.
  if (wm.active != root && !ActivateWindow(root, false)) return nullptr;
  if (!wm.Find(hwnd)) return nullptr;
  old = wm.focus;
  // When activation already gave the window the focus, no more messages are sent.
  if (old == hwnd) return callerSaw;
  if (old && wm.Find(old)) SendMessageW(old, WM_KILLFOCUS, WPARAM(hwnd), 0);
  if (!wm.Find(hwnd)) return callerSaw;
  wm.focus = hwnd;
  // WM_SETFOCUS names the previous focus only while that window still exists.
  SendMessageW(hwnd, WM_SETFOCUS, WPARAM(old && wm.Find(old) ? old : nullptr), 0);
  return callerSaw;
}

HWND GetFocus() { return Wm().focus; }

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = Wm().Find(hwnd);
  if (!w) return FALSE;
  bool wasDisabled = (w->style & WS_DISABLED) != 0;
  // No change: answers the previous state and sends no WM_ENABLE.
  if (wasDisabled == !enable) return wasDisabled;
  if (!enable) {
    HWND cap = Wm().capture;
    // A captor inside the window being disabled gets WM_CANCELMODE first; the default handling of
    // that message releases the capture.
    if (cap && (cap == hwnd || IsChild(hwnd, cap))) SendMessageW(cap, WM_CANCELMODE, 0, 0);
    if (!(w = Wm().Find(hwnd))) return FALSE;
    w->style |= WS_DISABLED;
    HWND f = Wm().focus;
    if (f && (f == hwnd || IsChild(hwnd, f))) SetFocus(nullptr);
    // Released here too, in case the handler kept the capture.
    if (Wm().capture && (Wm().capture == hwnd || IsChild(hwnd, Wm().capture))) ReleaseCapture();
  } else {
    w->style &= ~DWORD(WS_DISABLED);
  }
  SendMessageW(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

// ---------------------------------------------------------------------------------------------
// Capture, tracking and the cursor

HWND SetCapture(HWND hwnd) {
  WindowManager& wm = Wm();
  HWND old = wm.capture;
  if (!wm.Find(hwnd)) return nullptr;
  // Setting the same captor again sends nothing.
  if (old == hwnd) return old;
  wm.capture = hwnd;
  // The backend is told the top-level window that holds the captor.
  wm.GetBackend().CaptureChanged(RootOf(hwnd));
  if (old && wm.Find(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, LPARAM(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  WindowManager& wm = Wm();
  HWND old = wm.capture;
  if (!old) return TRUE;
  wm.capture = nullptr;
  wm.GetBackend().CaptureChanged(nullptr);
  if (wm.Find(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
  // The window under the cursor learns about it as if the mouse had moved.
  SynthesizeMouseMove();
  return TRUE;
}

HWND GetCapture() { return Wm().capture; }

BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme) {
  if (!tme || tme->cbSize != sizeof(TRACKMOUSEEVENT)) return FALSE;
  WindowManager& wm = Wm();
  MouseTracking& tr = wm.tracking;
  // A query fills in the current tracking and ignores every other flag.
  if (tme->dwFlags & TME_QUERY) {
    tme->dwFlags = 0;
    if (tr.hwnd) {
      tme->dwFlags = (tr.leave ? DWORD(TME_LEAVE) : 0u) | (tr.hover ? DWORD(TME_HOVER) : 0u) |
                     (tr.nonClient ? DWORD(TME_NONCLIENT) : 0u);
      tme->hwndTrack = tr.hwnd;
      tme->dwHoverTime = tr.hoverTime;
    }
    return TRUE;
  }
  if (!wm.Find(tme->hwndTrack)) return FALSE;
  bool nonClient = (tme->dwFlags & TME_NONCLIENT) != 0;
  if (tme->dwFlags & TME_CANCEL) {
    // Cancelling matches only the same window and area; tracking ends once neither leave nor hover
    // is left.
    if (tr.hwnd == tme->hwndTrack && tr.nonClient == nonClient) {
      if (tme->dwFlags & TME_LEAVE) tr.leave = false;
      if (tme->dwFlags & TME_HOVER) tr.hover = false;
      if (!tr.leave && !tr.hover) tr = MouseTracking{};
    }
    return TRUE;
  }
  // The mouse counts as over the window when the last cooked mouse message went to it in the same
  // area, client or non-client, or when it holds the capture.
  bool over = wm.lastMouseWindow == tme->hwndTrack &&
              ((wm.lastMouseHit != HTCLIENT) == nonClient);
  if (wm.capture == tme->hwndTrack) over = true;
  if (!over) {
    // Not over the window (any more): the leave comes at once.
    if (tme->dwFlags & TME_LEAVE) {
      MSG m;
      m.hwnd = tme->hwndTrack;
      m.message = nonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE;
      m.time = DWORD(CurrentClock().NowMs());
      m.pt = wm.cursor;
      PushCooked(m);
    }
    return TRUE;
  }
  // Tracking another window or area starts afresh; for the same one the new flags are added to the
  // old.
  if (tr.hwnd != tme->hwndTrack || tr.nonClient != nonClient) tr = MouseTracking{};
  tr.hwnd = tme->hwndTrack;
  tr.nonClient = nonClient;
  if (tme->dwFlags & TME_LEAVE) tr.leave = true;
  if (tme->dwFlags & TME_HOVER) {
    tr.hover = true;
    // HOVER_DEFAULT means 400 ms, and 0 becomes 1 ms.
    tr.hoverTime = tme->dwHoverTime == HOVER_DEFAULT ? 400 : std::max<DWORD>(tme->dwHoverTime, 1);
    tr.hoverPoint = wm.cursor;
    tr.hoverDue = CurrentClock().NowMs() + tr.hoverTime;
  }
  return TRUE;
}

BOOL GetCursorPos(POINT* p) {
  if (!p) return FALSE;
  *p = Wm().cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  Wm().GetBackend().SetCursorPos(POINT{x, y});
  Wm().cursor = POINT{x, y};
  SynthesizeMouseMove();
  return TRUE;
}

HCURSOR LoadCursorW(HINSTANCE instance, const char16_t* name) {
  // Only system cursors load: a null instance and a numeric IDC name.
  if (instance || !IS_INTRESOURCE(name)) return nullptr;
  int id = int(reinterpret_cast<uintptr_t>(name));
  switch (id) {
    case IDC_ARROW: case IDC_IBEAM: case IDC_WAIT: case IDC_CROSS: case IDC_UPARROW:
    case IDC_SIZENWSE: case IDC_SIZENESW: case IDC_SIZEWE: case IDC_SIZENS: case IDC_SIZEALL:
    case IDC_NO: case IDC_HAND: case IDC_APPSTARTING: case IDC_HELP:
      return reinterpret_cast<HCURSOR>(kCursorBase + uintptr_t(id));
    default:
      return nullptr;
  }
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = Wm().currentCursor;
  Wm().currentCursor = cursor;
  // The backend is told only when the cursor actually changes.
  if (old != cursor) Wm().GetBackend().SetCursorShape(ShapeOf(cursor));
  return old;
}

HCURSOR GetCursor() { return Wm().currentCursor; }

// ---------------------------------------------------------------------------------------------
// Keyboard state

int16_t GetKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  uint8_t k = Wm().syncKeys[size_t(vk)];
  // Down sets 0x8000, which makes the answer negative, and the low bit is the toggle: Caps Lock on
  // with the key up gives 1, and Shift held gives -32768.
  return int16_t(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

int16_t GetAsyncKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  // Only the down state; the toggles are not reported.
  return int16_t((Wm().asyncKeys[size_t(vk)] & 0x80) ? 0x8000 : 0);
}

BOOL GetKeyboardState(BYTE* state) {
  if (!state) return FALSE;
  std::copy(Wm().syncKeys.begin(), Wm().syncKeys.end(), state);
  return TRUE;
}

BOOL SetKeyboardState(const BYTE* state) {
  if (!state) return FALSE;
  // Reads 256 bytes. Only the toggles are carried into cookKeys; the down bits there keep
  // following the events.
  std::copy(state, state + 256, Wm().syncKeys.begin());
  // Events still to come continue from the new toggles.
  for (uint32_t vk : {VK_CAPITAL, VK_NUMLOCK, VK_SCROLL, VK_INSERT})
    SetToggle(Wm().cookKeys, vk, (state[vk] & 1) != 0);
  return TRUE;
}

void MessageBeep(UINT) { Wm().GetBackend().Beep(); }

// Theme requests are accepted and ignored; the answer is always 0.
long SetWindowTheme(HWND, const char16_t*, const char16_t*) { return 0; }

}  // namespace win
