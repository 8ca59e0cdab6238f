// The caret: its state, its blink and its pixels on the top-level surfaces.

#include "platform/windows/Caret.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/windows/Metrics.h"
#include "platform/windows/WindowManager.h"
#include "platform/windows/Windows.h"

namespace win {

namespace {

constexpr UINT kDefaultBlinkMs = 530;

// One inverted pixel: where it is on the surface, what was there and what the caret put there.
// Taking the caret off restores only pixels that still hold what the caret drew; a pixel painted
// over since then is new content and stays.
struct DrawnPixel {
  int x = 0;
  int y = 0;
  Bgra before;
  Bgra drawn;
};

struct Caret {
  HWND hwnd = nullptr;
  bool gray = false;
  std::optional<Bitmap> shape;  // a copy of the shape bitmap, when one was given
  int width = 0;
  int height = 0;
  POINT pos;
  int hideLevel = 1;      // a new caret is hidden
  bool phaseOn = true;    // the blink's current phase
  int suspended = 0;      // window DCs open over the caret
  uintptr_t timer = 0;
  HWND drawnRoot = nullptr;
  std::vector<DrawnPixel> drawn;
};

std::optional<Caret>& TheCaret() {
  static std::optional<Caret> caret;
  return caret;
}

UINT& BlinkTime() {
  static UINT ms = kDefaultBlinkMs;
  return ms;
}

// The caret's rectangle in its top-level window's coordinates.
std::optional<RECT> RectInRoot(const Caret& c) {
  Window* w = Wm().Find(c.hwnd);
  Window* root = Wm().Find(RootOf(c.hwnd));
  if (!w || !root) return std::nullopt;
  POINT client = ClientOrigin(*w);
  POINT origin = WindowOrigin(*root);
  int x = client.x - origin.x + c.pos.x;
  int y = client.y - origin.y + c.pos.y;
  return RECT{x, y, x + c.width, y + c.height};
}

void Damage(HWND root, const RECT& box) {
  if (Wm().HasBackend() && !IsRectEmpty(&box)) Wm().GetBackend().SurfaceDamaged(root, box);
}

void TakeOff(Caret& c) {
  if (c.drawn.empty()) return;
  Window* root = Wm().Find(c.drawnRoot);
  if (root && root->surface) {
    Bitmap& s = *root->surface;
    RECT box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const DrawnPixel& p : c.drawn) {
      // The surface may have been resized since.
      if (p.x >= s.Width() || p.y >= s.Height()) continue;
      Bgra& px = s.Pixel32(p.x, p.y);
      if (px == p.drawn) px = p.before;
      box = RECT{std::min<LONG>(box.left, p.x), std::min<LONG>(box.top, p.y),
                 std::max<LONG>(box.right, p.x + 1), std::max<LONG>(box.bottom, p.y + 1)};
    }
    Damage(c.drawnRoot, box);
  }
  c.drawn.clear();
  c.drawnRoot = nullptr;
}

// Whether the caret inverts the pixel at (x, y) of its rectangle, and with what mask.
uint32_t MaskAt(const Caret& c, int x, int y, POINT rootOrigin) {
  if (c.shape) {
    const Bitmap& b = *c.shape;
    if (x >= b.Width() || y >= b.Height()) return 0;
    Bgra p = b.Pixel32(x, y);
    return uint32_t(p.b) | (uint32_t(p.g) << 8) | (uint32_t(p.r) << 16);
  }
  // The half-tone pattern is fixed to the screen, so a moving caret does not shimmer.
  if (c.gray && ((x + rootOrigin.x + y + rootOrigin.y) & 1)) return 0;
  return 0xFFFFFF;
}

void PutOn(Caret& c) {
  std::optional<RECT> rect = RectInRoot(c);
  if (!rect) return;
  HWND rootHwnd = RootOf(c.hwnd);
  Window* root = Wm().Find(rootHwnd);
  if (!root || !root->surface) return;
  Region area = ClientDrawRegion(c.hwnd).Intersected(Region(*rect));
  RECT surfaceRect{0, 0, root->surface->Width(), root->surface->Height()};
  area = area.Intersected(Region(surfaceRect));
  if (area.Empty()) return;
  Bitmap& s = *root->surface;
  POINT rootOrigin = WindowOrigin(*root);
  for (const RECT& r : area.Rects())
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        uint32_t mask = MaskAt(c, x - rect->left, y - rect->top, rootOrigin);
        if (!mask) continue;
        Bgra& px = s.Pixel32(x, y);
        Bgra before = px;
        px.b ^= uint8_t(mask);
        px.g ^= uint8_t(mask >> 8);
        px.r ^= uint8_t(mask >> 16);
        // Like every drawing primitive, the caret is opaque where it draws.
        px.a = 255;
        c.drawn.push_back(DrawnPixel{x, y, before, px});
      }
  c.drawnRoot = rootHwnd;
  Damage(rootHwnd, area.Box());
}

bool ShouldShow(const Caret& c) { return c.hideLevel == 0 && c.phaseOn && c.suspended == 0; }

// Makes the surface agree with the caret's state.
void Sync(Caret& c) {
  bool shown = !c.drawn.empty();
  if (shown && !ShouldShow(c)) TakeOff(c);
  else if (!shown && ShouldShow(c)) PutOn(c);
}

void Blink() {
  auto& caret = TheCaret();
  if (!caret) return;
  caret->phaseOn = !caret->phaseOn;
  Sync(*caret);
}

// The caret shows at once after it was shown or moved, and blinks on from there.
void RestartBlink(Caret& c) {
  if (c.timer) KillSystemTimer(c.timer);
  c.timer = 0;
  c.phaseOn = true;
  if (c.hideLevel == 0) c.timer = SetSystemTimer(BlinkTime(), &Blink);
}

bool OwnsCaret(const Caret& c, HWND hwnd) { return !hwnd || hwnd == c.hwnd; }

}  // namespace

BOOL CreateCaret(HWND hwnd, HBITMAP shape, int width, int height) {
  if (!Wm().Find(hwnd)) return FALSE;
  std::optional<Bitmap> bits;
  if (shape && shape != CARET_GRAY) {
    const Bitmap* b = LookupBitmap(shape);
    if (!b) return FALSE;
    bits = b->ConvertedTo(PixelFormat::Bgra32);
    width = b->Width();
    height = b->Height();
  }
  DestroyCaret();
  Caret c;
  c.hwnd = hwnd;
  c.gray = shape == CARET_GRAY;
  c.shape = std::move(bits);
  c.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
  c.height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
  TheCaret() = std::move(c);
  return TRUE;
}

BOOL DestroyCaret() {
  auto& caret = TheCaret();
  if (!caret) return FALSE;
  TakeOff(*caret);
  if (caret->timer) KillSystemTimer(caret->timer);
  caret.reset();
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  auto& caret = TheCaret();
  if (!caret) return FALSE;
  if (caret->pos == POINT{x, y}) return TRUE;
  TakeOff(*caret);
  caret->pos = POINT{x, y};
  RestartBlink(*caret);
  Sync(*caret);
  return TRUE;
}

BOOL GetCaretPos(POINT* point) {
  auto& caret = TheCaret();
  if (!caret || !point) return FALSE;
  *point = caret->pos;
  return TRUE;
}

BOOL GetGUIThreadInfo(DWORD threadId, GUITHREADINFO* info) {
  if (!info || (threadId != 0 && threadId != GetCurrentThreadId())) return FALSE;
  *info = GUITHREADINFO{};
  info->hwndActive = GetActiveWindow();
  info->hwndFocus = GetFocus();
  info->hwndCapture = GetCapture();
  if (const auto& caret = TheCaret(); caret && IsWindow(caret->hwnd)) {
    info->hwndCaret = caret->hwnd;
    info->rcCaret = RECT{caret->pos.x, caret->pos.y, caret->pos.x + caret->width, caret->pos.y + caret->height};
    if (caret->hideLevel == 0) info->flags |= GUI_CARETBLINKING;
  }
  return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
  auto& caret = TheCaret();
  if (!caret || !OwnsCaret(*caret, hwnd) || caret->hideLevel == 0) return FALSE;
  if (--caret->hideLevel == 0) RestartBlink(*caret);
  Sync(*caret);
  return TRUE;
}

BOOL HideCaret(HWND hwnd) {
  auto& caret = TheCaret();
  if (!caret || !OwnsCaret(*caret, hwnd)) return FALSE;
  if (caret->hideLevel++ == 0 && caret->timer) {
    KillSystemTimer(caret->timer);
    caret->timer = 0;
  }
  Sync(*caret);
  return TRUE;
}

UINT GetCaretBlinkTime() { return BlinkTime(); }

BOOL SetCaretBlinkTime(UINT ms) {
  if (ms == 0) return FALSE;
  BlinkTime() = ms;
  if (auto& caret = TheCaret(); caret && caret->timer) RestartBlink(*caret);
  return TRUE;
}

void ForgetWindowCaret(HWND hwnd) {
  auto& caret = TheCaret();
  if (caret && caret->hwnd == hwnd) DestroyCaret();
}

bool SuspendCaretFor(HWND root, const RECT& rootBox) {
  auto& caret = TheCaret();
  if (!caret || RootOf(caret->hwnd) != root) return false;
  std::optional<RECT> rect = RectInRoot(*caret);
  RECT overlap;
  if (!rect || !IntersectRect(&overlap, &*rect, &rootBox)) return false;
  ++caret->suspended;
  Sync(*caret);
  return true;
}

void ResumeCaret() {
  auto& caret = TheCaret();
  // The caret may have been destroyed, or a new one made, while the DC was open.
  if (!caret || caret->suspended == 0) return;
  --caret->suspended;
  Sync(*caret);
}

}  // namespace win
