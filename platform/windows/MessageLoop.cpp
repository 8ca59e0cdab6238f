// Sending and posting, the queue and its loops, timers, hooks and hand-overs from other threads.

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "platform/windows/WindowManager.h"

namespace win {

namespace {

// A queue that is never drained must not grow without bound.
constexpr size_t kMaxPostedMessages = 10000;
// The largest WM_COPYDATA block accepted.
constexpr DWORD kMaxCopyData = 16u << 20;
// SetTimer and SetSystemTimer raise shorter intervals to this, so an interval of 0 fires every 10
// ms and the loop cannot spin on a timer.
constexpr UINT kMinTimerMs = 10;

// The id is taken once, from whichever thread calls first, and every later call on any thread
// answers the same value.
DWORD UiThreadId() {
  static const DWORD id = DWORD(::syscall(SYS_gettid));
  return id;
}

// A range of 0 to 0 accepts every message; any other range is inclusive at both ends.
bool InRange(UINT msg, UINT min, UINT max) {
  return (min == 0 && max == 0) || (msg >= min && msg <= max);
}

// A null filter matches everything, including thread messages. A filter of -1 matches only thread
// messages, whose window is null. Any other filter matches that window or one IsChild reports
// under it.
bool WindowMatches(HWND msgHwnd, HWND filter) {
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(intptr_t(-1))) return msgHwnd == nullptr;
  return msgHwnd == filter || IsChild(filter, msgHwnd);
}

// The queue is swapped out under the lock and run without it, so a hand-over can queue more work
// for the next batch. The Done guard marks the item done and wakes waiters even when fn throws, so
// a caller of RunOnUiThread waiting on it is released.
void RunHandOvers() {
  WindowManager& wm = Wm();
  std::deque<std::shared_ptr<HandOver>> batch;
  {
    std::lock_guard lock(wm.handOverMutex);
    batch.swap(wm.handOvers);
  }
  for (auto& h : batch) {
    struct Done {
      std::shared_ptr<HandOver>& item;
      ~Done() {
        {
          std::lock_guard lock(Wm().handOverMutex);
          item->done = true;
        }
        Wm().handOverDone.notify_all();
      }
    } done{h};
    h->fn();
  }
}

// Records the time and point GetMessageTime and GetMessagePos answer. A returned WM_QUIT does not
// update them.
void Retrieved(const MSG& m) {
  Wm().messageTime = m.time;
  Wm().messagePos = m.pt;
}

}  // namespace

DWORD GetCurrentThreadId() { return UiThreadId(); }

// The window procedure is called directly on the caller's thread, and an unknown window answers 0.
// A WM_COPYDATA with a null block, a size over the limit, or a non-zero size with a null pointer
// also answers 0. A zero-size block reaches the receiver with a null pointer.
LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Wm().Find(hwnd);
  if (!w) return 0;
  if (msg == WM_COPYDATA) {
    // The receiver gets its own copy, so the sender's buffer may change or go away meanwhile.
    auto* src = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (!src || src->cbData > kMaxCopyData || (src->cbData && !src->lpData)) return 0;
    std::vector<uint8_t> data(src->cbData);
    if (src->cbData) std::memcpy(data.data(), src->lpData, src->cbData);
    COPYDATASTRUCT copy{src->dwData, src->cbData, data.empty() ? nullptr : data.data()};
    return CallWindowProcW(w->proc, hwnd, msg, wParam, LPARAM(&copy));
  }
  return CallWindowProcW(w->proc, hwnd, msg, wParam, lParam);
}

// A null window makes a thread message. Time and cursor position are taken when the message is
// posted, not when it is retrieved.
BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd && !Wm().Find(hwnd)) return FALSE;
  if (msg == WM_COPYDATA) return FALSE;  // its data cannot outlive the sender's call
  if (Wm().posted.size() >= kMaxPostedMessages) return FALSE;
  MSG m;
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = DWORD(CurrentClock().NowMs());
  m.pt = Wm().cursor;
  Wm().posted.push_back(m);
  return TRUE;
}

// Only the UI thread's id is accepted, and the message becomes a post with a null window.
BOOL PostThreadMessageW(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (threadId != UiThreadId()) return FALSE;
  return PostMessageW(nullptr, msg, wParam, lParam);
}

// A later call replaces an earlier exit code. WM_QUIT is produced by PeekMessageW only once no
// matching posted message is left.
void PostQuitMessage(int exitCode) { Wm().quitCode = exitCode; }

// Always FALSE, because SendMessageW calls the window procedure directly.
BOOL InSendMessage() { return FALSE; }

DWORD GetMessageTime() { return Wm().messageTime; }

// x goes in the low word and y in the high word as 16-bit values, so x = -5 is stored as 0xFFFB.
LONG GetMessagePos() { return LONG(MAKELONG(WORD(Wm().messagePos.x), WORD(Wm().messagePos.y))); }

// Hand-overs, backend events and system timers run first. Then, in priority order: posted
// messages, WM_QUIT, input, WM_PAINT, and last mouse hover and timers. A null msg is written to a
// local, which lets WaitMessage just ask whether anything is waiting.
BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT min, UINT max, UINT removeMsg) {
  WindowManager& wm = Wm();
  bool remove = (removeMsg & PM_REMOVE) != 0;
  RunHandOvers();
  wm.GetBackend().PollEvents();
  RunDueSystemTimers();
  MSG local;
  if (!msg) msg = &local;

  // The first match in posting order wins; messages the filter skips keep their places.
  for (auto it = wm.posted.begin(); it != wm.posted.end(); ++it) {
    if (!WindowMatches(it->hwnd, hwnd) || !InRange(it->message, min, max)) continue;
    *msg = *it;
    if (remove) wm.posted.erase(it);
    Retrieved(*msg);
    return TRUE;
  }
  // The quit check ignores the window and range filters. With PM_NOREMOVE the quit stays pending.
  if (wm.quitCode) {
    *msg = MSG{};
    msg->message = WM_QUIT;
    msg->wParam = WPARAM(*wm.quitCode);
    msg->time = DWORD(CurrentClock().NowMs());
    if (remove) wm.quitCode.reset();
    return TRUE;
  }
  // When no cooked input matches, CookNextInput turns more raw input into cooked messages and the
  // scan repeats, until nothing is left to cook. Key state is taken over only when a message is
  // removed, so it matches the messages actually consumed.
  for (;;) {
    for (auto it = wm.cookedInput.begin(); it != wm.cookedInput.end(); ++it) {
      if (!WindowMatches(it->msg.hwnd, hwnd) || !InRange(it->msg.message, min, max)) continue;
      *msg = it->msg;
      if (remove) {
        wm.syncKeys = it->keys;
        wm.cookedInput.erase(it);
      }
      Retrieved(*msg);
      return TRUE;
    }
    if (!CookNextInput()) break;
  }
  // WM_PAINT is made up on demand rather than queued, so PM_REMOVE does not remove it.
  if (InRange(WM_PAINT, min, max))
    if (HWND paint = NextWindowToPaint(hwnd)) {
      // WM_PAINT stays pending until the window is validated.
      *msg = MSG{};
      msg->hwnd = paint;
      msg->message = WM_PAINT;
      msg->time = DWORD(CurrentClock().NowMs());
      msg->pt = wm.cursor;
      Retrieved(*msg);
      return TRUE;
    }
  if (TakeDueTimer(msg, hwnd, min, max, remove)) {
    Retrieved(*msg);
    return TRUE;
  }
  return FALSE;
}

namespace {

// The earliest time a worker announced, if any.
std::optional<uint64_t> NextWorkerDue() {
  WindowManager& wm = Wm();
  std::lock_guard lock(wm.handOverMutex);
  std::optional<uint64_t> next;
  for (const auto& [ticket, due] : wm.workerDues)
    if (!next || due < *next) next = due;
  return next;
}

// An idle loop that reached a worker's announced time waits for the worker's hand-over instead
// of running ahead (a virtual clock would otherwise jump past it). The worker never waits for
// this thread before it queues, so the wait ends.
void AwaitDueWorkers() {
  // Waits in 1 ms slices while no hand-over is queued and some announced time has passed. The wait
  // ends when a worker queues its hand-over, or moves or withdraws its announcement.
  WindowManager& wm = Wm();
  std::unique_lock lock(wm.handOverMutex);
  auto overdue = [&] {
    const uint64_t now = CurrentClock().NowMs();
    return std::any_of(wm.workerDues.begin(), wm.workerDues.end(),
                       [&](const auto& entry) { return entry.second <= now; });
  };
  while (wm.handOvers.empty() && overdue())
    wm.handOverDone.wait_for(lock, std::chrono::milliseconds(1));
}

}  // namespace

// Answers TRUE for a message, FALSE for WM_QUIT, and -1 when the backend reports it is starved and
// nothing is pending. A due time of 1050 at now 1000 waits 50 ms, an overdue one polls with 0, and
// no due time at all waits without a limit. System timers count toward the wait only while the
// backend is not out of input.
BOOL GetMessageW(MSG* msg, HWND hwnd, UINT min, UINT max) {
  for (;;) {
    if (PeekMessageW(msg, hwnd, min, max, PM_REMOVE)) return msg->message != WM_QUIT;
    AwaitDueWorkers();
    if (PeekMessageW(msg, hwnd, min, max, PM_REMOVE)) return msg->message != WM_QUIT;
    std::optional<uint64_t> due = NextTimerDue(!Wm().GetBackend().OutOfInput());
    std::optional<uint64_t> timeout;
    if (due) {
      uint64_t now = CurrentClock().NowMs();
      timeout = *due > now ? *due - now : 0;
    }
    if (Wm().GetBackend().WaitForEvents(timeout) == WaitResult::Starved) {
      if (PeekMessageW(msg, hwnd, min, max, PM_REMOVE)) return msg->message != WM_QUIT;
      return -1;
    }
  }
}

// Follows GetMessageW's steps but leaves any message queued, and answers FALSE only when the
// backend is starved.
BOOL WaitMessage() {
  if (PeekMessageW(nullptr, nullptr, 0, 0, PM_NOREMOVE)) return TRUE;
  AwaitDueWorkers();
  if (PeekMessageW(nullptr, nullptr, 0, 0, PM_NOREMOVE)) return TRUE;
  std::optional<uint64_t> due = NextTimerDue(!Wm().GetBackend().OutOfInput());
  std::optional<uint64_t> timeout;
  if (due) {
    uint64_t now = CurrentClock().NowMs();
    timeout = *due > now ? *due - now : 0;
  }
  return Wm().GetBackend().WaitForEvents(timeout) != WaitResult::Starved;
}

namespace {

// Characters of a key for which no text came from the keyboard (a posted key message).
String FallbackKeyText(WPARAM vk) {
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
  bool control = GetKeyState(VK_CONTROL) < 0;
  if (vk >= 'A' && vk <= 'Z') {
    if (control) return String(1, char16_t(vk - 'A' + 1));
    return String(1, char16_t((shift != caps) ? vk : vk + 32));
  }
  if (control) return String();
  if (vk >= '0' && vk <= '9' && !shift) return String(1, char16_t(vk));
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return String(1, char16_t('0' + vk - VK_NUMPAD0));
  switch (vk) {
    case VK_SPACE: return u" ";
    case VK_RETURN: return u"\r";
    case VK_TAB: return u"\t";
    case VK_BACK: return u"\b";
    case VK_ESCAPE: return u"\x1B";
    default: return String();
  }
}

}  // namespace

// Keyboard text stored under lPrivate is used once and erased, so translating the same message
// again falls back to FallbackKeyText. A VK_PACKET without stored text yields nothing. Each
// character is posted separately with the key message's lParam.
BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  String text;
  if (auto it = Wm().keyTexts.find(msg->lPrivate); msg->lPrivate && it != Wm().keyTexts.end()) {
    text = it->second;
    Wm().keyTexts.erase(it);
  } else if (msg->wParam != VK_PACKET) {
    text = FallbackKeyText(msg->wParam);
  }
  if (text.empty()) return FALSE;
  UINT charMsg = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  // The characters come before anything posted later, right behind what is already queued.
  for (char16_t c : text) PostMessageW(msg->hwnd, charMsg, WPARAM(c), msg->lParam);
  return TRUE;
}

// A timer that was killed after it was taken, or whose window is gone, is dropped. Its procedure
// gets the current tick count as its last argument. Other messages with a null window are not
// dispatched.
LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg) return 0;
  // A timer with a procedure calls it, with or without a window: timers made with a null window
  // exist for exactly that.
  if (msg->message == WM_TIMER && msg->lParam) {
    if (msg->hwnd && !Wm().Find(msg->hwnd)) return 0;
    bool alive = std::any_of(Wm().timers.begin(), Wm().timers.end(), [&](const Timer& t) {
      return t.hwnd == msg->hwnd && t.id == msg->wParam;
    });
    if (!alive) return 0;
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  if (!msg->hwnd) return 0;
  Window* w = Wm().Find(msg->hwnd);
  if (!w) return 0;
  return CallWindowProcW(w->proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Drains every pending message. On WM_QUIT the exit code is posted again so an outer GetMessageW
// loop still sees it, and the answer is false.
bool ProcessPendingMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(int(msg.wParam));
      return false;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return true;
}

// Compares against the std::thread id in wm.uiThread, not the numeric id UiThreadId answers.
bool IsUiThread() { return std::this_thread::get_id() == Wm().uiThread; }

void RunPendingHandOvers() {
  if (IsUiThread()) RunHandOvers();
}

// On the UI thread fn runs at once, even when wait is false. Otherwise it is queued,
// AwaitDueWorkers is woken through the notify, and with wait the caller blocks until the Done
// guard in RunHandOvers marks the item done. Both sides hold the item through a shared_ptr.
void RunOnUiThread(std::function<void()> fn, bool wait) {
  if (!fn) return;
  WindowManager& wm = Wm();
  if (std::this_thread::get_id() == wm.uiThread) {
    fn();
    return;
  }
  auto item = std::make_shared<HandOver>();
  item->fn = std::move(fn);
  {
    std::lock_guard lock(wm.handOverMutex);
    wm.handOvers.push_back(item);
  }
  wm.handOverDone.notify_all();
  // Only an installed backend is woken: a worker never creates one.
  if (wm.HasBackend()) wm.GetBackend().Wake();
  if (wait) {
    std::unique_lock lock(wm.handOverMutex);
    wm.handOverDone.wait(lock, [&] { return item->done; });
  }
}

// Tickets count up from 1. An announced time makes NextTimerDue wake the loop at it and makes
// AwaitDueWorkers hold the loop there. The ticket is the key for MoveWorkerDue and
// WithdrawWorkerDue.
uint64_t AnnounceWorkerDue(uint64_t due) {
  WindowManager& wm = Wm();
  uint64_t ticket;
  {
    std::lock_guard lock(wm.handOverMutex);
    ticket = ++wm.nextWorkerTicket;
    wm.workerDues[ticket] = due;
  }
  wm.handOverDone.notify_all();
  if (!IsUiThread() && wm.HasBackend()) wm.GetBackend().Wake();
  return ticket;
}

// An unknown or withdrawn ticket is ignored.
void MoveWorkerDue(uint64_t ticket, uint64_t due) {
  WindowManager& wm = Wm();
  {
    std::lock_guard lock(wm.handOverMutex);
    auto it = wm.workerDues.find(ticket);
    if (it == wm.workerDues.end()) return;
    it->second = due;
  }
  wm.handOverDone.notify_all();
  if (!IsUiThread() && wm.HasBackend()) wm.GetBackend().Wake();
}

// Removing the entry releases a loop held in AwaitDueWorkers; only the condition variable is
// notified.
void WithdrawWorkerDue(uint64_t ticket) {
  WindowManager& wm = Wm();
  {
    std::lock_guard lock(wm.handOverMutex);
    wm.workerDues.erase(ticket);
  }
  wm.handOverDone.notify_all();
}

// ---------------------------------------------------------------------------------------------
// Timers

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  // Window timers are keyed by window and id. Id 0 is stored as 0 but answered as 1.
  WindowManager& wm = Wm();
  if (hwnd && !wm.Find(hwnd)) return 0;
  if (!hwnd) {
    // Timers without a window get a fresh id each time, unless an existing one is renewed.
    bool exists = id && std::any_of(wm.timers.begin(), wm.timers.end(),
                                    [&](const Timer& t) { return !t.hwnd && t.id == id; });
    // Windowless ids come from the same serial that orders ties, so they increase with each new
    // timer.
    if (!exists) id = UINT_PTR(0x7FF00000 + ++wm.timerSerial);
  }
  elapseMs = std::clamp<UINT>(elapseMs, kMinTimerMs, 0x7FFFFFFF);
  // Renewing an existing timer restarts its interval from now (250 ms at now 1000 gives due 1250)
  // but keeps its serial.
  uint64_t due = CurrentClock().NowMs() + elapseMs;
  for (Timer& t : wm.timers)
    if (t.hwnd == hwnd && t.id == id) {
      t.elapse = elapseMs;
      t.due = due;
      t.proc = proc;
      return id ? id : 1;
    }
  wm.timers.push_back(Timer{hwnd, id, elapseMs, due, proc, ++wm.timerSerial});
  return id ? id : 1;
}

// Only an exact match of window and id is removed.
BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto& timers = Wm().timers;
  auto it = std::find_if(timers.begin(), timers.end(),
                         [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == timers.end()) return FALSE;
  timers.erase(it);
  return TRUE;
}

void ForgetWindowTimers(HWND hwnd) {
  auto& timers = Wm().timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(),
                              [&](const Timer& t) { return t.hwnd == hwnd; }),
               timers.end());
}

// System timers have their own ids, produce no messages, and are run from PeekMessageW by
// RunDueSystemTimers.
uintptr_t SetSystemTimer(UINT elapseMs, std::function<void()> tick) {
  WindowManager& wm = Wm();
  elapseMs = std::clamp<UINT>(elapseMs, kMinTimerMs, 0x7FFFFFFF);
  uintptr_t id = ++wm.nextSystemTimer;
  wm.systemTimers.push_back(SystemTimer{id, elapseMs, CurrentClock().NowMs() + elapseMs, std::move(tick)});
  return id;
}

void KillSystemTimer(uintptr_t id) {
  auto& timers = Wm().systemTimers;
  std::erase_if(timers, [&](const SystemTimer& t) { return t.id == id; });
}

void RunDueSystemTimers() {
  uint64_t now = CurrentClock().NowMs();
  // A tick may set or kill system timers, so each due one is looked up again before it runs.
  std::vector<uintptr_t> due;
  for (const SystemTimer& t : Wm().systemTimers)
    if (t.due <= now) due.push_back(t.id);
  for (uintptr_t id : due) {
    auto& timers = Wm().systemTimers;
    auto it = std::find_if(timers.begin(), timers.end(), [&](const SystemTimer& t) { return t.id == id; });
    if (it == timers.end()) continue;
    // The next due time counts from now, not from the old due time, so a late loop gets one tick
    // rather than a burst. The tick is copied before the call, so a tick that kills its own timer
    // still runs to its end.
    it->due = now + it->elapse;
    std::function<void()> tick = it->tick;
    tick();
  }
}

// The earliest of window timers, system timers when asked, a pending hover and worker
// announcements; empty when none exist.
std::optional<uint64_t> NextTimerDue(bool withSystem) {
  std::optional<uint64_t> next;
  for (const Timer& t : Wm().timers)
    if (!next || t.due < *next) next = t.due;
  if (withSystem)
    for (const SystemTimer& t : Wm().systemTimers)
      if (!next || t.due < *next) next = t.due;
  const MouseTracking& tr = Wm().tracking;
  if (tr.hover && tr.hwnd && (!next || tr.hoverDue < *next)) next = tr.hoverDue;
  if (std::optional<uint64_t> worker = NextWorkerDue(); worker && (!next || *worker < *next))
    next = worker;
  return next;
}

// A due hover comes before timers. A client hover point is made client-relative, and a non-client
// hover carries the last hit-test code in wParam.
bool TakeDueTimer(MSG* msg, HWND filter, UINT min, UINT max, bool remove) {
  WindowManager& wm = Wm();
  uint64_t now = CurrentClock().NowMs();
  MouseTracking& tr = wm.tracking;
  if (tr.hover && tr.hwnd && tr.hoverDue <= now) {
    UINT m = tr.nonClient ? WM_NCMOUSEHOVER : WM_MOUSEHOVER;
    if (WindowMatches(tr.hwnd, filter) && InRange(m, min, max)) {
      *msg = MSG{};
      msg->hwnd = tr.hwnd;
      msg->message = m;
      POINT p = tr.hoverPoint;
      if (!tr.nonClient) ScreenToClient(tr.hwnd, &p);
      msg->wParam = tr.nonClient ? WPARAM(wm.lastMouseHit) : 0;
      msg->lParam = MAKELPARAM(p.x, p.y);
      msg->time = DWORD(now);
      msg->pt = wm.cursor;
      if (remove) tr.hover = false;
      return true;
    }
  }
  Timer* best = nullptr;
  for (Timer& t : wm.timers) {
    if (t.due > now || !WindowMatches(t.hwnd, filter) || !InRange(WM_TIMER, min, max)) continue;
    // The earliest due timer wins, and equal due times go by serial, the order timers were made or
    // renewed.
    if (!best || t.due < best->due || (t.due == best->due && t.serial < best->serial)) best = &t;
  }
  if (!best) return false;
  *msg = MSG{};
  msg->hwnd = best->hwnd;
  msg->message = WM_TIMER;
  msg->wParam = best->id;
  // lParam carries the timer procedure for DispatchMessageW; it is null for timers without one.
  msg->lParam = LPARAM(reinterpret_cast<intptr_t>(best->proc));
  msg->time = DWORD(now);
  msg->pt = wm.cursor;
  // One tick at most is pending per timer, however late the loop comes back.
  if (remove) best->due = now + best->elapse;
  return true;
}

// Truncated to 32 bits, so the count wraps after about 49.7 days.
DWORD GetTickCount() { return DWORD(CurrentClock().NowMs()); }

uint64_t GetTickCount64() { return CurrentClock().NowMs(); }

// ---------------------------------------------------------------------------------------------
// Hooks

HHOOK SetWindowsHookExW(int idHook, HookMethod proc, HINSTANCE, DWORD threadId) {
  // Only WH_CBT hooks are accepted, for thread 0 or the UI thread's id. Handles step by 4, so none
  // is zero. The newest hook goes to the front and is called first.
  if (idHook != WH_CBT || !proc) return nullptr;
  if (threadId != 0 && threadId != UiThreadId()) return nullptr;
  WindowManager& wm = Wm();
  uintptr_t handle = wm.nextHook += 4;
  wm.hooks.insert(wm.hooks.begin(),
                  Hook{handle, idHook, std::make_shared<HookMethod>(std::move(proc))});
  return reinterpret_cast<HHOOK>(handle);
}

HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId) {
  if (!proc) return nullptr;
  return SetWindowsHookExW(idHook, HookMethod(proc), module, threadId);
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  auto& hooks = Wm().hooks;
  auto it = std::find_if(hooks.begin(), hooks.end(), [&](const Hook& h) {
    return h.handle == reinterpret_cast<uintptr_t>(hook);
  });
  if (it == hooks.end()) return FALSE;
  hooks.erase(it);
  return TRUE;
}

// Calls the next hook of the same kind after the given one; an unknown hook or the end of the
// chain answers 0. The shared_ptr copy keeps the procedure alive if it unhooks itself while
// running.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  auto& hooks = Wm().hooks;
  auto it = std::find_if(hooks.begin(), hooks.end(), [&](const Hook& h) {
    return h.handle == reinterpret_cast<uintptr_t>(hook);
  });
  if (it == hooks.end()) return 0;
  int kind = it->kind;
  for (++it; it != hooks.end(); ++it)
    if (it->kind == kind) {
      std::shared_ptr<HookMethod> next = it->proc;
      return (*next)(code, wParam, lParam);
    }
  return 0;
}

// Only the newest hook of the kind is called; the chain goes on only if that hook calls
// CallNextHookEx. Answers 0 when no hook of the kind exists.
LRESULT CallHooks(int kind, int code, WPARAM wParam, LPARAM lParam) {
  for (const Hook& h : Wm().hooks)
    if (h.kind == kind) {
      std::shared_ptr<HookMethod> first = h.proc;
      return (*first)(code, wParam, lParam);
    }
  return 0;
}

}  // namespace win
