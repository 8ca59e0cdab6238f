// The "tooltips_class32" class: tools, the hover delay, texts asked of the tool's window, the
// popup's placement and look, relayed and subclassed mouse messages, tracking tips.

#include "platform/controls/ToolTips.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/base/Colors.h"
#include "platform/controls/ControlSupport.h"
#include "platform/windows/Metrics.h"

namespace win {

namespace {

// Width of the one-pixel frame; MeasureTip adds it, with the padding, on each side, and PaintTip
// insets the text by the same sum, so the measured text fits where it is drawn.
constexpr int kBorder = 1;
constexpr int kPadX = 3;
constexpr int kPadY = 2;
// How far below the cursor the tip's top goes; Show also uses it to flip the tip above the cursor.
constexpr int kBelowCursor = 20;

}  // namespace

// Measures with DT_CALCRECT on a memory DC; a positive maxWidth wraps the text within that width,
// otherwise it is one line in a 0x7FFF-wide box. Example: text measuring 50×13 gives 50+2·(1+3)=58
// by 13+2·(1+2)=19.
SIZE MeasureTip(HFONT font, const String& text, int maxWidth, UINT textFormat) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, controls::DrawingFont(font));
  RECT r{0, 0, maxWidth > 0 ? maxWidth : 0x7FFF, 0};
  const UINT format = textFormat | DT_CALCRECT | (maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE);
  DrawTextW(dc, text.c_str(), int(text.size()), &r, format);
  SelectObject(dc, old);
  DeleteDC(dc);
  return SIZE{r.Width() + 2 * (kBorder + kPadX), r.Height() + 2 * (kBorder + kPadY)};
}

// Fills the whole rectangle and frames it, so WM_ERASEBKGND can skip erasing; SaveDC/RestoreDC
// undo the font, background mode and text colour chosen here.
void PaintTip(HDC dc, RECT rect, HFONT font, const String& text, COLORREF back, COLORREF fore,
              UINT textFormat) {
  FillSolidRect(dc, &rect, back);
  // The frame in the text's colour, as the classic tips have it.
  HBRUSH frame = CreateSolidBrush(fore);
  FrameRect(dc, &rect, frame);
  DeleteObject(frame);
  RECT inside = rect;
  InflateRect(&inside, -(kBorder + kPadX), -(kBorder + kPadY));
  SaveDC(dc);
  SelectObject(dc, controls::DrawingFont(font));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, fore);
  // Single-line unless the caller asked for wrapping; WM_PAINT asks exactly when maxWidth is
  // positive, matching MeasureTip.
  const bool wraps = textFormat & DT_WORDBREAK;
  DrawTextW(dc, text.c_str(), int(text.size()), &inside, textFormat | (wraps ? 0u : UINT(DT_SINGLELINE)));
  RestoreDC(dc, -1);
}

// Creates the popup with zero size and hidden; ToolTipState::Show sizes, places and shows it. The
// class is registered first so the name resolves.
HWND CreateToolTipWindow(HWND owner, DWORD tipStyle) {
  controls::RegisterToolTipClass();
  return CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, TOOLTIPS_CLASSW,
                         nullptr, WS_POPUP | tipStyle, 0, 0, 0, 0, owner, nullptr, nullptr, nullptr);
}

}  // namespace win

namespace win::controls {

namespace {

// kShowTimer waits out the initial or reshow delay, kPopTimer hides after the autopop delay, and
// kWatchTimer polls every kWatchMs whether the cursor is still over the current tool.
enum : UINT_PTR { kShowTimer = 1, kPopTimer = 2, kWatchTimer = 3 };
constexpr UINT kWatchMs = 100;

// One tool, keyed by its (hwnd, id) pair; with TTF_IDISHWND the id is the watched window itself
// and rect is not used for hit testing.
struct Tool {
  UINT flags = 0;
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  RECT rect;
  String text;
  bool callback = false;
  LPARAM lParam = 0;

  HWND Window() const { return (flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(id) : hwnd; }
  bool Same(HWND h, UINT_PTR i) const { return hwnd == h && id == i; }
};

// A tool window whose mouse messages the tip watches. The procedure stays in the window's chain
// until the window goes; when the tip goes first it only passes messages on.
struct SubclassLink {
  // Null once this tip no longer watches the window; the procedure then only forwards.
  HWND tip = nullptr;
  HWND target = nullptr;
  WNDPROC previous = nullptr;
  WNDPROC self = nullptr;
  // How many tools share this window; the link goes only when it drops to zero.
  int users = 0;
};

// The down, up and double-click messages of the left, right and middle buttons, which lie in one
// contiguous range.
bool IsMouseButtonMessage(UINT msg) {
  return msg >= WM_LBUTTONDOWN && msg <= WM_MBUTTONDBLCLK;
}

// current indexes into tools, so every erase must shift or clear it.
struct ToolTipState {
  HWND hwnd = nullptr;
  std::vector<Tool> tools;
  std::vector<std::shared_ptr<SubclassLink>> links;
  bool active = true;
  int current = -1;        // the tool the mouse is over
  bool shown = false;
  bool suppressed = false;  // a press or the automatic pop: no tip until the mouse leaves the tool
  bool tracking = false;
  POINT trackPoint;
  int initialMs = -1, autopopMs = -1, reshowMs = -1;  // -1: the default
  int maxWidth = -1;
  COLORREF back = GetSysColor(COLOR_INFOBK);
  COLORREF fore = GetSysColor(COLOR_INFOTEXT);
  HFONT font = nullptr;
  String shownText;

  void OnNcDestroy() { Unsubclass(nullptr); }
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);

  // Unset delays derive from the initial one, which defaults to the double-click time. Example:
  // 500 ms gives autopop 5000 ms and reshow 100 ms.
  UINT Delay(WPARAM which) const {
    const int initial = initialMs >= 0 ? initialMs : int(GetDoubleClickTime());
    switch (which) {
      case TTDT_AUTOPOP: return UINT(autopopMs >= 0 ? autopopMs : initial * 10);
      case TTDT_RESHOW: return UINT(reshowMs >= 0 ? reshowMs : initial / 5);
      default: return UINT(initial);
    }
  }
  // TTS_NOPREFIX draws '&' literally; otherwise prefixes are processed but their underline is
  // hidden.
  UINT TextFormat() const { return (StyleOf(hwnd) & TTS_NOPREFIX) ? UINT(DT_NOPREFIX) : UINT(DT_HIDEPREFIX); }
  // Linear scan; TTM_ADDTOOLW refuses duplicate pairs, so at most one tool matches.
  int Find(HWND h, UINT_PTR id) const {
    for (size_t i = 0; i < tools.size(); ++i)
      if (tools[i].Same(h, id)) return int(i);
    return -1;
  }
  // A null TOOLINFOW counts as an unknown tool, so handlers read ti only after a match.
  int Find(const TOOLINFOW* ti) const { return ti ? Find(ti->hwnd, ti->uId) : -1; }
  int ToolAt(HWND window, POINT client) const;
  bool CursorOver(int index) const;
  String TextOf(int index);
  void FillInfo(int index, TOOLINFOW* ti) const;
  void SetFromInfo(Tool& tool, const TOOLINFOW& ti);
  void Subclass(HWND target);
  void Unsubclass(HWND target);  // null: every window
  void MouseEvent(HWND window, UINT msg, POINT client);
  void Show(bool immediate);
  void Pop();
  void Forget(int index);
  LRESULT Notify(int index, UINT code) {
    if (index < 0 || index >= int(tools.size())) return 0;
    NMHDR hdr;
    hdr.hwndFrom = hwnd;
    hdr.idFrom = tools[size_t(index)].id;
    hdr.code = code;
    return SendMessageW(tools[size_t(index)].hwnd, WM_NOTIFY, WPARAM(hdr.idFrom), LPARAM(&hdr));
  }
};

// First match in adding order wins. Tracking tools never match; TTF_IDISHWND tools match anywhere
// in their window; others need the point, in the client coordinates of the tool's hwnd, inside
// rect.
int ToolTipState::ToolAt(HWND window, POINT client) const {
  for (size_t i = 0; i < tools.size(); ++i) {
    const Tool& t = tools[i];
    if (t.flags & TTF_TRACK) continue;
    if (t.flags & TTF_IDISHWND) {
      if (reinterpret_cast<HWND>(t.id) == window) return int(i);
    } else if (t.hwnd == window && PtInRect(&t.rect, client)) {
      return int(i);
    }
  }
  return -1;
}

// Uses the live cursor, not a relayed point: the window under it must be the tool's window or a
// descendant, so a window covering the tool counts as leaving it.
bool ToolTipState::CursorOver(int index) const {
  if (index < 0 || index >= int(tools.size())) return false;
  const Tool& t = tools[size_t(index)];
  POINT screen;
  GetCursorPos(&screen);
  HWND under = WindowFromPoint(screen);
  HWND window = t.Window();
  if (!under || (under != window && !IsChild(window, under))) return false;
  if (t.flags & TTF_IDISHWND) return true;
  POINT client = screen;
  ScreenToClient(t.hwnd, &client);
  return PtInRect(&t.rect, client) != FALSE;
}

// Callback tools are asked afresh on every show through TTN_GETDISPINFOW. The receiver may destroy
// the tip or remove tools, hence the check after the send.
String ToolTipState::TextOf(int index) {
  Tool& t = tools[size_t(index)];
  if (!t.callback) return t.text;
  NMTTDISPINFOW info;
  info.hdr.hwndFrom = hwnd;
  info.hdr.idFrom = t.id;
  info.hdr.code = TTN_GETDISPINFOW;
  info.uFlags = t.flags;
  info.lParam = t.lParam;
  const HWND self = hwnd;
  SendMessageW(t.hwnd, WM_NOTIFY, WPARAM(t.id), LPARAM(&info));
  if (!IsWindow(self) || index >= int(tools.size())) return String();
  // A pointer answer is copied only when it is neither the callback marker nor szText and lies
  // above 0xFFFF; otherwise szText is read.
  if (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACKW && info.lpszText != info.szText &&
      reinterpret_cast<uintptr_t>(info.lpszText) > 0xFFFF)
    return String(info.lpszText);
  // Terminates at the end of szText's 80 characters so an unterminated answer cannot overrun.
  info.szText[79] = 0;
  return String(info.szText);
}

// Does not copy the text; for non-callback tools lpszText stays as the caller passed it.
void ToolTipState::FillInfo(int index, TOOLINFOW* ti) const {
  const Tool& t = tools[size_t(index)];
  ti->uFlags = t.flags;
  ti->hwnd = t.hwnd;
  ti->uId = t.id;
  ti->rect = t.rect;
  ti->lParam = t.lParam;
  // The text travels through TTM_GETTEXTW, which knows the size of the caller's buffer.
  if (t.callback) ti->lpszText = LPSTR_TEXTCALLBACKW;
}

// The text is copied, so the caller's buffer need not outlive the call; a null pointer gives empty
// text, and Show then displays nothing.
void ToolTipState::SetFromInfo(Tool& tool, const TOOLINFOW& ti) {
  tool.flags = ti.uFlags;
  tool.hwnd = ti.hwnd;
  tool.id = ti.uId;
  tool.rect = ti.rect;
  tool.lParam = ti.lParam;
  tool.callback = ti.lpszText == LPSTR_TEXTCALLBACKW;
  tool.text = (!tool.callback && ti.lpszText) ? String(ti.lpszText) : String();
}

// One link per window: a second tool on the same window only raises users. The new procedure
// relays every mouse message and WM_MOUSELEAVE to the tip before the window's own procedure sees
// it.
void ToolTipState::Subclass(HWND target) {
  for (auto& link : links)
    if (link->target == target) {
      ++link->users;
      return;
    }
  auto link = std::make_shared<SubclassLink>();
  link->tip = hwnd;
  link->target = target;
  link->users = 1;
  link->self = MakeWndProc([link](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    // Keep the link (and so this procedure) alive through the call.
    std::shared_ptr<SubclassLink> keep = link;
    if (keep->tip && ((m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || m == WM_MOUSELEAVE)) {
      MSG relayed;
      relayed.hwnd = h;
      relayed.message = m;
      relayed.wParam = w;
      relayed.lParam = l;
      SendMessageW(keep->tip, TTM_RELAYEVENT, 0, LPARAM(&relayed));
    }
    const LRESULT r = CallWindowProcW(keep->previous, h, m, w, l);
    if (m == WM_NCDESTROY) {
      // The window is gone, so nothing calls this procedure again.
      keep->tip = nullptr;
      FreeWndProc(keep->self);
    }
    return r;
  });
  // SetWindowLongPtrW returns the old procedure, or zero on failure; the new one must be installed
  // before previous is used by any message.
  link->previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(target, GWLP_WNDPROC, LONG_PTR(reinterpret_cast<uintptr_t>(link->self))));
  if (!link->previous) {
    // Not a window (or a dead one): nothing to watch.
    FreeWndProc(link->self);
    return;
  }
  links.push_back(std::move(link));
}

// A null target drops every link whatever its users count, as on destroy; a given target only
// loses one user until none remain.
void ToolTipState::Unsubclass(HWND target) {
  for (auto it = links.begin(); it != links.end();) {
    auto& link = *it;
    if (target && link->target != target) {
      ++it;
      continue;
    }
    if (target && --link->users > 0) return;
    link->tip = nullptr;
    const auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(link->target, GWLP_WNDPROC));
    // The previous procedure can be restored only when ours is still the first in the chain.
    if (current == link->self) {
      SetWindowLongPtrW(link->target, GWLP_WNDPROC,
                        LONG_PTR(reinterpret_cast<uintptr_t>(link->previous)));
      FreeWndProc(link->self);
    }
    // Otherwise a later subclass calls ours: it stays, passing messages on, until the window goes.
    it = links.erase(it);
  }
}

// The tool is copied before the erase because the erase invalidates the element. A lower index
// removed shifts current down: current 3, index 1 gives 2.
void ToolTipState::Forget(int index) {
  if (index == current) {
    Pop();
    current = -1;
  }
  const Tool tool = tools[size_t(index)];
  tools.erase(tools.begin() + index);
  if (current > index) --current;
  // Releases one user of the watched window's link.
  if (tool.flags & TTF_SUBCLASS) Unsubclass(tool.Window());
}

// Ignored while tracking. A button message hides the tip, cancels a pending show and, if over a
// tool, suppresses it until the cursor reaches another tool.
void ToolTipState::MouseEvent(HWND window, UINT msg, POINT client) {
  if (tracking) return;
  if (IsMouseButtonMessage(msg)) {
    Pop();
    KillTimer(hwnd, kShowTimer);
    suppressed = current >= 0;
    return;
  }
  if (msg != WM_MOUSEMOVE) return;
  const int tool = ToolAt(window, client);
  // Moving within the same tool does not restart the delay, so the tip appears that long after
  // entering it.
  if (tool == current) return;
  const bool wasShown = shown;
  Pop();
  current = tool;
  suppressed = false;
  KillTimer(hwnd, kShowTimer);
  if (tool < 0 || !active) {
    KillTimer(hwnd, kWatchTimer);
    return;
  }
  // Moving from one tip straight to another tool shows the next one after the short delay.
  SetTimer(hwnd, kShowTimer, wasShown ? Delay(TTDT_RESHOW) : Delay(TTDT_INITIAL), nullptr);
  // Polling catches leaving even when the tool window relays no WM_MOUSELEAVE.
  SetTimer(hwnd, kWatchTimer, kWatchMs, nullptr);
}

// immediate skips the suppression, cursor and active-window tests; TTM_POPUP, TTM_UPDATE and
// tracking use it.
void ToolTipState::Show(bool immediate) {
  KillTimer(hwnd, kShowTimer);
  if (current < 0 || current >= int(tools.size()) || !active) return;
  if (!immediate && !tracking) {
    if (suppressed || !CursorOver(current)) return;
    // Without TTS_ALWAYSTIP a tip shows only while the tool's top-level window is the active one.
    if (!(StyleOf(hwnd) & TTS_ALWAYSTIP)) {
      HWND root = GetAncestor(tools[size_t(current)].hwnd, GA_ROOT);
      if (GetActiveWindow() != root) return;
    }
  }
  const HWND self = hwnd;
  String text = TextOf(current);
  // TextOf may have sent a notification; the tip or its current tool may be gone.
  if (!IsWindow(self) || current < 0) return;
  if (text.empty()) return;
  shownText = text;
  const Tool& t = tools[size_t(current)];
  SIZE size = MeasureTip(font, text, maxWidth, TextFormat());
  POINT at;
  if (tracking) {
    at = trackPoint;
  } else if (t.flags & TTF_CENTERTIP) {
    RECT area = t.rect;
    if (t.flags & TTF_IDISHWND) GetClientRect(t.Window(), &area);
    POINT bottomCentre{(area.left + area.right) / 2, area.bottom};
    ClientToScreen(t.Window(), &bottomCentre);
    at = POINT{bottomCentre.x - size.cx / 2, bottomCentre.y + 2};
  } else {
    GetCursorPos(&at);
    at.y += kBelowCursor;
  }
  // Clamps to the monitor's work area unless tracking with TTF_ABSOLUTE. Example: cursor at y
  // 1000, bottom 1040, height 30: at.y 1020 overflows, so it becomes 1020-30-20-4=966, ending 4
  // pixels above the cursor.
  if (!tracking || !(t.flags & TTF_ABSOLUTE)) {
    MONITORINFO mi;
    GetMonitorInfoW(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &mi);
    const RECT work = mi.rcWork;
    if (at.x + size.cx > work.right) at.x = work.right - size.cx;
    if (at.x < work.left) at.x = work.left;
    if (at.y + size.cy > work.bottom) at.y = at.y - size.cy - kBelowCursor - 4;
    if (at.y < work.top) at.y = work.top;
  }
  // Sized and placed but still hidden, so the TTN_SHOW receiver can read and move it; the second
  // SetWindowPos shows it without moving.
  SetWindowPos(hwnd, HWND_TOPMOST, at.x, at.y, size.cx, size.cy, SWP_NOACTIVATE);
  InvalidateRect(hwnd, nullptr, TRUE);
  // The receiver may move the tip (and answer TRUE); it shows where it is then.
  Notify(current, TTN_SHOW);
  if (!IsWindow(self)) return;
  SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  shown = true;
  // Tracking tips stay until TTM_TRACKACTIVATE turns them off.
  if (!tracking) SetTimer(hwnd, kPopTimer, Delay(TTDT_AUTOPOP), nullptr);
}

// The pop timer dies even when hidden; TTN_POP goes to the current tool only after hiding, and
// Notify ignores current -1.
void ToolTipState::Pop() {
  KillTimer(hwnd, kPopTimer);
  if (!shown) return;
  shown = false;
  const HWND self = hwnd;
  ShowWindow(hwnd, SW_HIDE);
  if (IsWindow(self)) Notify(current, TTN_POP);
}

LRESULT ToolTipState::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case TTM_ADDTOOLW: {
      const auto* ti = reinterpret_cast<const TOOLINFOW*>(lParam);
      // Fails on a null pointer, a tool window that does not exist, or a pair already added.
      if (!ti || !IsWindow(ti->hwnd) || Find(ti) >= 0) return FALSE;
      Tool tool;
      SetFromInfo(tool, *ti);
      tools.push_back(tool);
      if (tool.flags & TTF_SUBCLASS) Subclass(tool.Window());
      return TRUE;
    }
    case TTM_DELTOOLW: {
      const int index = Find(reinterpret_cast<const TOOLINFOW*>(lParam));
      if (index >= 0) Forget(index);
      return 0;
    }
    // Changes only the rectangle; a visible tip is not moved or re-tested until the next mouse
    // event.
    case TTM_NEWTOOLRECTW: {
      const auto* ti = reinterpret_cast<const TOOLINFOW*>(lParam);
      const int index = Find(ti);
      if (index >= 0) tools[size_t(index)].rect = ti->rect;
      return 0;
    }
    case TTM_SETTOOLINFOW: {
      const auto* ti = reinterpret_cast<const TOOLINFOW*>(lParam);
      const int index = Find(ti);
      if (index < 0) return 0;
      Tool& tool = tools[size_t(index)];
      // The old window is read before SetFromInfo overwrites the fields, so the right link loses
      // its user.
      const bool wasSubclassed = tool.flags & TTF_SUBCLASS;
      const HWND oldWindow = tool.Window();
      SetFromInfo(tool, *ti);
      if (wasSubclassed) Unsubclass(oldWindow);
      if (tool.flags & TTF_SUBCLASS) Subclass(tools[size_t(index)].Window());
      return 0;
    }
    case TTM_GETTOOLINFOW: {
      auto* ti = reinterpret_cast<TOOLINFOW*>(lParam);
      const int index = Find(ti);
      if (index < 0) return FALSE;
      FillInfo(index, ti);
      return TRUE;
    }
    // wParam is an index in adding order; out of range gives FALSE.
    case TTM_ENUMTOOLSW: {
      auto* ti = reinterpret_cast<TOOLINFOW*>(lParam);
      if (!ti || wParam >= tools.size()) return FALSE;
      FillInfo(int(wParam), ti);
      return TRUE;
    }
    // Answers only while a tip is visible; a null lParam just tests that.
    case TTM_GETCURRENTTOOLW: {
      if (!shown || current < 0) return FALSE;
      if (auto* ti = reinterpret_cast<TOOLINFOW*>(lParam)) FillInfo(current, ti);
      return TRUE;
    }
    case TTM_HITTESTW: {
      auto* hit = reinterpret_cast<TTHITTESTINFOW*>(lParam);
      if (!hit) return FALSE;
      const int index = ToolAt(hit->hwnd, hit->pt);
      if (index < 0) return FALSE;
      FillInfo(index, &hit->ti);
      return TRUE;
    }
    // wParam is the buffer size in characters, terminator included. Example: "Open file" with
    // wParam 5 copies "Open" and returns 4. Callback tools store no text, so they yield 0.
    case TTM_GETTEXTW: {
      auto* ti = reinterpret_cast<TOOLINFOW*>(lParam);
      const int index = Find(ti);
      if (index < 0 || !ti->lpszText || ti->lpszText == LPSTR_TEXTCALLBACKW || wParam == 0) return 0;
      const Tool& t = tools[size_t(index)];
      const size_t n = std::min(t.text.size(), size_t(wParam) - 1);
      std::copy_n(t.text.begin(), n, ti->lpszText);
      ti->lpszText[n] = 0;
      return LRESULT(n);
    }
    case TTM_UPDATETIPTEXTW: {
      const auto* ti = reinterpret_cast<const TOOLINFOW*>(lParam);
      const int index = Find(ti);
      if (index < 0) return 0;
      Tool& t = tools[size_t(index)];
      t.callback = ti->lpszText == LPSTR_TEXTCALLBACKW;
      t.text = (!t.callback && ti->lpszText) ? String(ti->lpszText) : String();
      // A visible tip of this tool is redrawn at once with the new text.
      if (shown && index == current) Show(true);
      return 0;
    }
    case TTM_UPDATE:
      if (shown) Show(true);
      return 0;
    case TTM_GETTOOLCOUNT:
      return LRESULT(tools.size());
    case TTM_RELAYEVENT: {
      const auto* m = reinterpret_cast<const MSG*>(lParam);
      if (!m) return 0;
      // Leaving into a child still counts as over the tool, since CursorOver accepts descendants.
      if (m->message == WM_MOUSELEAVE) {
        if (current >= 0 && !CursorOver(current)) {
          Pop();
          current = -1;
          KillTimer(hwnd, kShowTimer);
        }
        return 0;
      }
      MouseEvent(m->hwnd, m->message, POINT{GET_X_LPARAM(m->lParam), GET_Y_LPARAM(m->lParam)});
      return 0;
    }
    // Deactivating hides and cancels a pending show but keeps current.
    case TTM_ACTIVATE:
      active = wParam != 0;
      if (!active) {
        Pop();
        KillTimer(hwnd, kShowTimer);
      }
      return 0;
    case TTM_SETDELAYTIME: {
      // The low word is signed, so -1 restores a default. Any other wParam sets all three: 400
      // gives autopop 4000 and reshow 80; a negative value resets all three.
      const int value = int(int16_t(LOWORD(uintptr_t(lParam))));
      switch (wParam) {
        case TTDT_INITIAL: initialMs = value; break;
        case TTDT_AUTOPOP: autopopMs = value; break;
        case TTDT_RESHOW: reshowMs = value; break;
        default:
          initialMs = value;
          autopopMs = value < 0 ? -1 : value * 10;
          reshowMs = value < 0 ? -1 : value / 5;
          break;
      }
      return 0;
    }
    // Returns the effective delay, defaults computed.
    case TTM_GETDELAYTIME:
      return LRESULT(Delay(wParam));
    case TTM_SETMAXTIPWIDTH: {
      const int old = maxWidth;
      // Zero or less means single-line tips.
      maxWidth = int(lParam);
      return old;
    }
    case TTM_GETMAXTIPWIDTH:
      return maxWidth;
    case TTM_SETTIPBKCOLOR:
      back = COLORREF(wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TTM_SETTIPTEXTCOLOR:
      fore = COLORREF(wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TTM_GETTIPBKCOLOR:
      return LRESULT(back);
    case TTM_GETTIPTEXTCOLOR:
      return LRESULT(fore);
    case TTM_POP:
      Pop();
      return 0;
    // Takes the tool under the cursor when there is one, else keeps current, then shows without
    // delay or checks.
    case TTM_POPUP: {
      POINT screen;
      GetCursorPos(&screen);
      HWND under = WindowFromPoint(screen);
      POINT client = screen;
      if (under) ScreenToClient(under, &client);
      const int tool = under ? ToolAt(under, client) : -1;
      if (tool >= 0) current = tool;
      Show(true);
      return 0;
    }
    case TTM_TRACKACTIVATE: {
      const int index = Find(reinterpret_cast<const TOOLINFOW*>(lParam));
      // Tracking turns off mouse handling and the autopop timer until deactivated; deactivating
      // does nothing unless tracking.
      if (wParam && index >= 0) {
        Pop();
        tracking = true;
        current = index;
        Show(true);
      } else if (!wParam && tracking) {
        Pop();
        tracking = false;
        current = -1;
      }
      return 0;
    }
    case TTM_TRACKPOSITION:
      // Stored even when not tracking, for the next activation; the point is used directly as the
      // popup's window position.
      trackPoint = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (tracking && shown) Show(true);
      return 0;
    case WM_TIMER:
      if (wParam == kShowTimer) {
        Show(false);
      } else if (wParam == kPopTimer) {
        Pop();
        // After the automatic pop the tip stays away until the cursor leaves the tool.
        suppressed = true;
      } else if (wParam == kWatchTimer) {
        if (current < 0 || !CursorOver(current)) {
          Pop();
          current = -1;
          suppressed = false;
          KillTimer(hwnd, kShowTimer);
          KillTimer(hwnd, kWatchTimer);
        }
      }
      return 0;
    case WM_SETFONT:
      // The font is only remembered, not owned or deleted, and nothing is repainted.
      font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return LRESULT(reinterpret_cast<uintptr_t>(font));
    // Mouse input falls through to the window beneath and the tip never takes activation.
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_ERASEBKGND:
      return 1;
    // Draws shownText, the last text Show displayed, with the same wrapping rule MeasureTip used.
    case WM_PAINT:
    case WM_PRINTCLIENT:
      PaintWith(hwnd, wParam, [&](HDC dc) {
        RECT r;
        GetClientRect(hwnd, &r);
        UINT format = TextFormat() | (maxWidth > 0 ? UINT(DT_WORDBREAK) : 0u);
        PaintTip(dc, r, font, shownText, back, fore, format);
      });
      return 0;
    case WM_DESTROY:
      // Stops every watched window relaying to this tip; the call from OnNcDestroy then finds no
      // links.
      Unsubclass(nullptr);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

LRESULT ToolTipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return WithState<ToolTipState>(hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterToolTipClass() {
  // CS_SAVEBITS lets the system restore what the popup covered without repainting the windows
  // beneath.
  RegisterControlClass(TOOLTIPS_CLASSW, &ToolTipProc, CS_SAVEBITS, IDC_ARROW);
}

}  // namespace win::controls
