/*
 * A backend with no real display: it mirrors each window's bounds, surface, region, layering and
 * z-order so that Screenshot can composite them, and it drives the program from queued synthetic
 * input and scripted steps on a virtual clock. Input calls stamp events with the cursor, held
 * modifiers, lock states and clock time, then queue them. WaitForEvents delivers them to the sink,
 * runs the next step, or advances the clock instead of sleeping. It also offers a recording
 * printer that keeps its pages, and helpers that find windows by walking the window tree.
 */
#include "platform/backends/headless/HeadlessBackend.h"

#include <algorithm>
#include <utility>

#include "platform/base/Colors.h"
#include "platform/base/Errors.h"
#include "platform/windows/VirtualKeys.h"
#include "platform/windows/Windows.h"

namespace win {

namespace {

// The key and Shift state that types a character on a US layout; vk 0 when there is none.
struct KeyFor {
  uint32_t vk = 0;
  bool shift = false;
};

KeyFor KeyForChar(char16_t c) {
  // Letters map to their upper-case virtual key, with Shift for capitals: 'a' gives vk 'A'
  // unshifted, and 'A' gives vk 'A' shifted.
  if (c >= 'a' && c <= 'z') return {uint32_t(c - 'a' + 'A'), false};
  if (c >= 'A' && c <= 'Z') return {uint32_t(c), true};
  if (c >= '0' && c <= '9') return {uint32_t(c), false};
  // Index i holds the character that Shift plus digit i types, so '!' at index 1 gives vk '1' with
  // Shift.
  static const char16_t* const kShiftedDigits = u")!@#$%^&*(";
  for (int i = 0; i < 10; ++i)
    if (kShiftedDigits[i] == c) return {uint32_t('0' + i), true};
  struct Punct {
    char16_t plain, shifted;
    uint32_t vk;
  };
  static const Punct kPunct[] = {
      {';', ':', VK_OEM_1},      {'=', '+', VK_OEM_PLUS},   {',', '<', VK_OEM_COMMA},
      {'-', '_', VK_OEM_MINUS},  {'.', '>', VK_OEM_PERIOD}, {'/', '?', VK_OEM_2},
      {'`', '~', VK_OEM_3},      {'[', '{', VK_OEM_4},      {'\\', '|', VK_OEM_5},
      {']', '}', VK_OEM_6},      {'\'', '"', VK_OEM_7},
  };
  // Each OEM key is listed with its plain and shifted character; a match on either one picks the
  // key and the Shift state.
  for (const Punct& p : kPunct) {
    if (p.plain == c) return {p.vk, false};
    if (p.shifted == c) return {p.vk, true};
  }
  switch (c) {
    case ' ': return {VK_SPACE, false};
    case '\r': case '\n': return {VK_RETURN, false};
    case '\t': return {VK_TAB, false};
    case '\b': return {VK_BACK, false};
    // A character with no key here yields vk 0, which TypeText then sends as a packet.
    default: return {};
  }
}

uint32_t ScanCodeFor(uint32_t vk) {
  // A plausible scan code is enough: nothing above reads them beyond passing them on.
  switch (vk) {
    case VK_ESCAPE: return 0x01;
    case VK_BACK: return 0x0E;
    case VK_TAB: return 0x0F;
    case VK_RETURN: return 0x1C;
    case VK_CONTROL: return 0x1D;
    case VK_SHIFT: return 0x2A;
    case VK_MENU: return 0x38;
    case VK_SPACE: return 0x39;
    case VK_CAPITAL: return 0x3A;
    default: return vk & 0x7F;
  }
}

uint8_t BlendChannel(uint8_t src, uint8_t dst, uint8_t alpha) {
  // Source-over for a premultiplied src: dst is scaled by the remaining coverage with rounding,
  // then src is added; src 100, dst 200, alpha 128 gives 100 + (25400+127)/255 = 200.
  return uint8_t(src + (dst * (255 - alpha) + 127) / 255);
}

bool InsideAny(const std::vector<RECT>& rects, POINT p) {
  // A point lies in the region when any of its rectangles holds it; PtInRect leaves out the right
  // and bottom edges.
  return std::any_of(rects.begin(), rects.end(), [&](const RECT& r) { return PtInRect(&r, p); });
}

}  // namespace

HeadlessBackend::HeadlessBackend() = default;

void HeadlessBackend::SetScreenSize(SIZE size) {
  // Each side is clamped to 1..kMaxBitmapSide, so a zero or oversized request still gives a usable
  // screen; the work area is reset to cover the whole screen.
  FScreen = SIZE{std::clamp(size.cx, 1, kMaxBitmapSide), std::clamp(size.cy, 1, kMaxBitmapSide)};
  FWorkArea = RECT{0, 0, FScreen.cx, FScreen.cy};
}

void HeadlessBackend::WindowCreated(HWND hwnd, const TopLevelInfo& info, const Bitmap& surface) {
  // operator[] creates the mirror on first sight. A repeated call overwrites only bounds, surface,
  // layer flag and title, and the surface is kept by address, so that bitmap must outlive the
  // mirror.
  Mirror& m = FWindows[hwnd];
  m.bounds = info.bounds;
  m.surface = &surface;
  m.layered = info.layered;
  m.title = info.title;
}

void HeadlessBackend::WindowDestroyed(HWND hwnd) {
  FWindows.erase(hwnd);
  // The handle is also removed from the z-order, the grab and the activation, so no later lookup
  // finds a destroyed window.
  FZOrder.erase(std::remove(FZOrder.begin(), FZOrder.end(), hwnd), FZOrder.end());
  if (FGrab == hwnd) FGrab = nullptr;
  if (FActivated == hwnd) FActivated = nullptr;
}

void HeadlessBackend::WindowMoved(HWND hwnd, const RECT& bounds) {
  // Updates for a window that WindowCreated never reported are ignored, here and in the per-window
  // calls that follow.
  if (auto it = FWindows.find(hwnd); it != FWindows.end()) it->second.bounds = bounds;
}

// Any show makes the window visible; the show-mode argument is not read.
void HeadlessBackend::WindowShown(HWND hwnd, bool) {
  if (auto it = FWindows.find(hwnd); it != FWindows.end()) it->second.visible = true;
}

void HeadlessBackend::WindowHidden(HWND hwnd) {
  if (auto it = FWindows.find(hwnd); it != FWindows.end()) it->second.visible = false;
}

void HeadlessBackend::WindowTitleChanged(HWND hwnd, StringView title) {
  if (auto it = FWindows.find(hwnd); it != FWindows.end()) it->second.title = String(title);
}

void HeadlessBackend::WindowIconChanged(HWND hwnd, const Bitmap* icon) {
  // A null icon becomes an empty bitmap, which Icon then reports as nullptr.
  if (auto it = FWindows.find(hwnd); it != FWindows.end()) it->second.icon = icon ? *icon : Bitmap();
}

String HeadlessBackend::Title(HWND hwnd) const {
  auto it = FWindows.find(hwnd);
  return it == FWindows.end() ? String() : it->second.title;
}

const Bitmap* HeadlessBackend::Icon(HWND hwnd) const {
  auto it = FWindows.find(hwnd);
  return it == FWindows.end() || it->second.icon.Empty() ? nullptr : &it->second.icon;
}

// The new list replaces the old one whole; Screenshot paints from its back, so the first handle
// ends up on top.
void HeadlessBackend::ZOrderChanged(const std::vector<HWND>& topToBottom) { FZOrder = topToBottom; }

void HeadlessBackend::RegionChanged(HWND hwnd, const std::vector<RECT>* bounding,
                                    const std::vector<RECT>*) {
  auto it = FWindows.find(hwnd);
  if (it == FWindows.end()) return;
  // A null bounding list removes the region so the whole surface shows; the second region argument
  // is not used.
  if (bounding) it->second.bounding = *bounding;
  else it->second.bounding.reset();
}

void HeadlessBackend::LayeredChanged(HWND hwnd, const LayeredPicture& layered) {
  auto it = FWindows.find(hwnd);
  if (it == FWindows.end()) return;
  Mirror& m = it->second;
  // Once layered here, a window stays layered; a call without a picture only clears hasPicture, so
  // Screenshot goes back to the surface.
  m.layered = true;
  m.constantAlpha = layered.constantAlpha;
  m.hasPicture = layered.picture != nullptr;
  if (layered.picture) m.picture = *layered.picture;
}

void HeadlessBackend::SurfaceDamaged(HWND, const RECT&) { ++FDamageCount; }

bool HeadlessBackend::IsShown(HWND hwnd) const {
  auto it = FWindows.find(hwnd);
  return it != FWindows.end() && it->second.visible;
}

Bitmap HeadlessBackend::Screenshot() const {
  Bitmap screen(FScreen.cx, FScreen.cy);
  // The desktop colour fills the screen first, with the COLORREF's red, green and blue reordered
  // into the bitmap's blue-green-red order.
  COLORREF desk = GetSysColor(COLOR_BACKGROUND);
  Bgra deskPixel{GetBValue(desk), GetGValue(desk), GetRValue(desk), 255};
  for (int y = 0; y < screen.Height(); ++y)
    std::fill_n(screen.Row32(y), screen.Width(), deskPixel);
  // Walking in reverse paints the bottom window first so that later ones cover it; a window
  // missing from the z-order list is never painted.
  for (auto it = FZOrder.rbegin(); it != FZOrder.rend(); ++it) {
    auto found = FWindows.find(*it);
    if (found == FWindows.end() || !found->second.visible) continue;
    const Mirror& m = found->second;
    const Bitmap* src = m.hasPicture ? &m.picture : m.surface;
    if (!src || src->Empty()) continue;
    // The painted area is the bounds clipped to the screen and to the source size; for example, a
    // 100-wide source at left -30 on an 80-wide screen covers x 0 to 70.
    int x0 = std::max(0, int(m.bounds.left)), y0 = std::max(0, int(m.bounds.top));
    int x1 = std::min({int(FScreen.cx), int(m.bounds.left) + src->Width()});
    int y1 = std::min({int(FScreen.cy), int(m.bounds.top) + src->Height()});
    for (int y = y0; y < y1; ++y) {
      Bgra* out = screen.Row32(y);
      const Bgra* in = src->Row32(y - m.bounds.top);
      for (int x = x0; x < x1; ++x) {
        POINT local{x - m.bounds.left, y - m.bounds.top};
        // Pixels outside a set region are skipped and keep whatever lies beneath them.
        if (m.bounding && !InsideAny(*m.bounding, local)) continue;
        Bgra s = in[local.x];
        if (!m.layered) {
          // A window that is not layered copies the colour and is drawn opaque whatever the source
          // alpha is.
          out[x] = Bgra{s.b, s.g, s.r, 255};
          continue;
        }
        // Premultiplied picture, or the surface (straight alpha, taken as opaque) with the
        // constant alpha.
        uint8_t ca = m.constantAlpha;
        uint8_t sb = s.b, sg = s.g, sr = s.r;
        uint8_t sa = m.hasPicture ? s.a : 255;
        // Every channel, alpha included, is scaled by the constant alpha with rounding: 200 at
        // constant alpha 128 becomes (25600+127)/255 = 100.
        sb = uint8_t((sb * ca + 127) / 255);
        sg = uint8_t((sg * ca + 127) / 255);
        sr = uint8_t((sr * ca + 127) / 255);
        sa = uint8_t((sa * ca + 127) / 255);
        out[x] = Bgra{BlendChannel(sb, out[x].b, sa), BlendChannel(sg, out[x].g, sa),
                      BlendChannel(sr, out[x].r, sa), 255};
      }
    }
  }
  return screen;
}

Bgra HeadlessBackend::ScreenPixel(int x, int y) const {
  // The whole screen is composited to answer for one pixel; outside the screen the answer is a
  // default Bgra.
  Bitmap s = Screenshot();
  if (x < 0 || y < 0 || x >= s.Width() || y >= s.Height()) return Bgra{};
  return s.Pixel32(x, y);
}

// ---------------------------------------------------------------------------------------------
// Events and the script

void HeadlessBackend::Queue(BackendEvent ev) { FEvents.push_back(std::move(ev)); }

Modifiers HeadlessBackend::HeldModifiers() const {
  auto held = [&](uint32_t vk) {
    auto it = FHeldKeys.find(vk);
    // find rather than operator[] leaves the map unchanged, and only a key that went down through
    // KeyDown and has not come up counts as held.
    return it != FHeldKeys.end() && it->second;
  };
  return Modifiers{held(VK_SHIFT), held(VK_CONTROL), held(VK_MENU)};
}

BackendEvent HeadlessBackend::MakeEvent(BackendEvent::Kind kind) {
  BackendEvent ev;
  ev.kind = kind;
  // The state is captured when the event is made, not when it is delivered, so each queued event
  // keeps the cursor, keys and time of its own moment.
  ev.point = FCursor;
  ev.modifiers = HeldModifiers();
  ev.locks = FLocks;
  ev.timeMs = FClock.NowMs();
  return ev;
}

void HeadlessBackend::MoveTo(POINT p) {
  FCursor = p;
  Queue(MakeEvent(BackendEvent::Kind::MouseMove));
}

void HeadlessBackend::Press(MouseButton button) {
  BackendEvent ev = MakeEvent(BackendEvent::Kind::ButtonDown);
  ev.button = button;
  Queue(ev);
}

void HeadlessBackend::Release(MouseButton button) {
  BackendEvent ev = MakeEvent(BackendEvent::Kind::ButtonUp);
  ev.button = button;
  Queue(ev);
}

void HeadlessBackend::Click(POINT p, MouseButton button) {
  // Move, press and release all carry the same clock time.
  MoveTo(p);
  Press(button);
  Release(button);
}

void HeadlessBackend::DoubleClick(POINT p, MouseButton button) {
  Click(p, button);
  // The second press and release come 50 ms of virtual time after the first click, at the same
  // point.
  FClock.Advance(50);
  Press(button);
  Release(button);
}

void HeadlessBackend::Wheel(int delta) {
  BackendEvent ev = MakeEvent(BackendEvent::Kind::Wheel);
  ev.wheelDelta = delta;
  Queue(ev);
}

void HeadlessBackend::KeyDown(uint32_t vk, StringView text, bool extended) {
  // A lock toggles only on a fresh press, since a KeyDown for a key already held is a repeat. The
  // toggle comes before the event is made, so the event already shows the new lock state.
  if (vk == VK_CAPITAL && !FHeldKeys[vk]) FLocks.capsLock = !FLocks.capsLock;
  if (vk == VK_NUMLOCK && !FHeldKeys[vk]) FLocks.numLock = !FLocks.numLock;
  if (vk == VK_SCROLL && !FHeldKeys[vk]) FLocks.scrollLock = !FLocks.scrollLock;
  BackendEvent ev = MakeEvent(BackendEvent::Kind::KeyDown);
  ev.virtualKey = vk;
  ev.scanCode = ScanCodeFor(vk);
  ev.extended = extended;
  // Two KeyDown calls for one key without a KeyUp give repeat false and then true.
  ev.repeat = FHeldKeys[vk];
  ev.text = String(text);
  FHeldKeys[vk] = true;
  Queue(ev);
}

void HeadlessBackend::KeyUp(uint32_t vk, bool extended) {
  // The key is released before the event is made, so the KeyUp of Shift already carries modifiers
  // without Shift.
  FHeldKeys[vk] = false;
  BackendEvent ev = MakeEvent(BackendEvent::Kind::KeyUp);
  ev.virtualKey = vk;
  ev.scanCode = ScanCodeFor(vk);
  ev.extended = extended;
  Queue(ev);
}

void HeadlessBackend::Key(uint32_t vk, StringView text) {
  KeyDown(vk, text);
  KeyUp(vk);
}

void HeadlessBackend::TypeText(StringView text) {
  for (char16_t c : text) {
    KeyFor k = KeyForChar(c);
    // A line feed is typed as a carriage return; every other character is sent as it is.
    String typed(1, c == '\n' ? u'\r' : c);
    if (!k.vk) {
      // A character with no key goes as VK_PACKET carrying the character as its text.
      Key(VK_PACKET, typed);
      continue;
    }
    // Shift is pressed around the key only when the key needs it and Shift is not already held;
    // "Ab" sends Shift down, A, Shift up, then an unshifted B.
    bool needShift = k.shift && !HeldModifiers().shift;
    if (needShift) KeyDown(VK_SHIFT);
    Key(k.vk, typed);
    if (needShift) KeyUp(VK_SHIFT);
  }
}

void HeadlessBackend::Script(std::function<void()> step) {
  // Empty functions are dropped, so every queued step does something.
  if (step) FSteps.push_back(std::move(step));
}

void HeadlessBackend::ScriptWait(uint64_t ms) {
  // The hold's deadline is the clock at the moment the step runs, plus ms, not the clock when the
  // step was queued.
  FSteps.push_back([this, ms] { FHoldUntil = FClock.NowMs() + ms; });
}

void HeadlessBackend::PollEvents() {
  // Events stay queued while no sink is set, and are delivered in order once one is.
  while (!FEvents.empty() && FSink) {
    BackendEvent ev = std::move(FEvents.front());
    FEvents.pop_front();
    FSink->OnBackendEvent(ev);
  }
}

bool HeadlessBackend::OutOfInput() const {
  return FEvents.empty() && FSteps.empty() && (!FHoldUntil || FClock.NowMs() >= *FHoldUntil) &&
         !FWoken;
}

WaitResult HeadlessBackend::WaitForEvents(std::optional<uint64_t> timeoutMs) {
  // Priority runs: a wake, then queued events, then a running hold, then the next script step,
  // then the caller's timeout.
  if (FWoken.exchange(false)) return WaitResult::Woken;
  if (!FEvents.empty()) {
    PollEvents();
    return WaitResult::Events;
  }
  if (FHoldUntil) {
    uint64_t now = FClock.NowMs();
    if (now < *FHoldUntil) {
      // The clock jumps to the end of the hold or by the timeout, whichever is sooner; with the
      // hold ending at 1000, now at 400 and timeout 250, it moves to 650 and reports a timeout.
      uint64_t step = timeoutMs ? std::min(*timeoutMs, *FHoldUntil - now) : *FHoldUntil - now;
      FClock.Advance(step);
      return WaitResult::Timeout;
    }
    // An expired hold is cleared so that the steps after it can run.
    FHoldUntil.reset();
  }
  if (!FSteps.empty()) {
    std::function<void()> step = std::move(FSteps.front());
    FSteps.pop_front();
    // Exactly one step runs per call, and the events it queues are delivered at once.
    step();
    PollEvents();
    return WaitResult::Events;
  }
  if (timeoutMs) {
    FClock.Advance(*timeoutMs);
    return WaitResult::Timeout;
  }
  // Starved: nothing is left and no timeout was given, so a wait would never end.
  return WaitResult::Starved;
}

// ---------------------------------------------------------------------------------------------
// Installation and helpers

void RegisterHeadlessBackend() {
  RegisterBackend("headless", [] { return std::make_unique<HeadlessBackend>(); });
}

namespace {

class RecordingJob final : public PrintJob {
 public:
  RecordingJob(std::shared_ptr<HeadlessBackend::RecordedJob> job, String failure)
      : FJob(std::move(job)), FFailure(std::move(failure)) {}
  void AddPage(std::unique_ptr<PrintedPage> page) override { FJob->pages.push_back(std::move(page)); }
  void Finish() override {
    // A failure text set on the backend makes Finish throw, and the job is then not marked
    // finished.
    if (!FFailure.empty()) throw Exception(FFailure);
    FJob->finished = true;
  }
  void Abort() override { FJob->aborted = true; }

 private:
  std::shared_ptr<HeadlessBackend::RecordedJob> FJob;
  String FFailure;
};

}  // namespace

std::vector<PrinterInfo> HeadlessBackend::Printers() {
  PrinterInfo p;
  p.name = kRecordingPrinter;
  p.description = u"Keeps every page it is sent";
  p.location = u"In memory";
  p.status = u"Ready";
  p.isDefault = true;
  return {p};
}

std::optional<PageSetup> HeadlessBackend::PrinterPaper(StringView printer) {
  if (printer != kRecordingPrinter) return std::nullopt;
  return StandardPage(Paper::A4, 150, 635);
}

std::unique_ptr<PrintJob> HeadlessBackend::StartPrintJob(const PrintJobInfo& info) {
  // Jobs for other printers go to the base backend's handling.
  if (info.printer != kRecordingPrinter) return Backend::StartPrintJob(info);
  auto job = std::make_shared<RecordedJob>();
  job->info = info;
  FJobs.push_back(job);
  // The pending failure is taken by this job and reset to empty on the backend, so only this one
  // job fails.
  return std::make_unique<RecordingJob>(job, std::exchange(FPrintFailure, String()));
}

HeadlessBackend& InstallHeadlessBackend() {
  RegisterHeadlessBackend();
  auto backend = std::make_unique<HeadlessBackend>();
  HeadlessBackend& ref = *backend;
  InstallBackend(std::move(backend));
  return ref;
}

namespace {

HWND FindInTree(HWND start, const std::function<bool(HWND)>& match) {
  // Depth-first over a window and its later siblings: each window is tested before its children,
  // and the first match in that order is returned.
  for (HWND h = start; h; h = GetWindow(h, GW_HWNDNEXT)) {
    if (match(h)) return h;
    if (HWND inner = FindInTree(GetWindow(h, GW_CHILD), match)) return inner;
  }
  return nullptr;
}

HWND FirstTopLevel() {
  HWND first = nullptr;
  // Returning FALSE stops the enumeration after the first top-level window; the search then
  // reaches the others as its siblings.
  EnumWindows([&](HWND h, LPARAM) {
    first = h;
    return FALSE;
  }, 0);
  return first;
}

}  // namespace

HWND FindWindowByClass(StringView className) {
  // Class names are compared ignoring ASCII letter case, whereas FindWindowByText needs the exact
  // text.
  return FindInTree(FirstTopLevel(), [&](HWND h) { return SameTextAscii(GetClassName(h), className); });
}

HWND FindWindowByText(StringView text) {
  return FindInTree(FirstTopLevel(), [&](HWND h) { return GetWindowText(h) == text; });
}

POINT WindowCenter(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  // Integer division rounds toward zero, so left 10 and right 21 give x 15.
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

bool ClickChildByText(HeadlessBackend& backend, HWND parent, StringView text) {
  // The search covers the parent's descendants only, not the parent itself; the first match is
  // clicked at its centre through the backend's event queue.
  HWND child = FindInTree(GetWindow(parent, GW_CHILD), [&](HWND h) { return GetWindowText(h) == text; });
  if (!child) return false;
  backend.Click(WindowCenter(child));
  return true;
}

}  // namespace win
