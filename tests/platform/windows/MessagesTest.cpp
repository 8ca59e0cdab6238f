// Procedure chains, sends, posts, loops, timers and hand-overs.

#include <atomic>
#include <thread>

#include "WindowTestSupport.h"

namespace wintest {
namespace {

using MessagesTest = WindowTest;

// A subclass that tags the messages it sees and passes them on to whatever it replaced.
struct Subclass {
  // Tag that the procedure pushes onto the shared trace each time this subclass sees WM_USER.
  std::string name;
  HWND hwnd = nullptr;
  // The procedure this subclass forwards to. Remove rewires it when the subclass directly beneath
  // this one leaves the chain.
  WNDPROC previous = nullptr;
  // Holds the callable that the constructor installs as the window procedure; proc.Get() is the
  // pointer the window stores. The lambda captures this, so the Subclass must outlive every call
  // through that pointer.
  ScopedWndProc proc;
  std::vector<std::string>* trace = nullptr;

  Subclass(std::string n, HWND h, std::vector<std::string>* t)
      : name(std::move(n)), hwnd(h),
        proc([this](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
          // Records before forwarding, so the most recently installed subclass appears first in
          // the trace.
          if (m == WM_USER) trace->push_back(name);
          LRESULT r = CallWindowProcW(previous, w, m, wp, lp);
          // Adds one per layer on WM_USER only, so the answer counts the subclasses the message
          // passed through. With c, b and a installed over a class procedure that answers 0: a
          // gives 1, b gives 2, c gives 3.
          return m == WM_USER ? r + 1 : r;
        }),
        trace(t) {
    // Installs this proc on top of whatever procedure the window has now and keeps the replaced
    // one as previous. Each new Subclass therefore sits outermost, and the chain vector lists them
    // innermost first.
    previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(h, GWLP_WNDPROC,
                                                           LONG_PTR(reinterpret_cast<uintptr_t>(proc.Get()))));
  }
  // Unhooks from wherever this subclass sits in the chain.
  void Remove(std::vector<Subclass*>& chain) {
    // Requires this to be in chain. Its position tells whether it is the window's current
    // procedure (last) or is wrapped by the next entry.
    auto it = std::find(chain.begin(), chain.end(), this);
    size_t i = size_t(it - chain.begin());
    // Outermost: the window itself must go back to what this subclass replaced. Otherwise the
    // subclass installed right after this one takes over this one's previous. For chain {a, b, c},
    // removing b sets c->previous to b's previous, which is a's proc.
    if (i + 1 == chain.size())
      SetWindowLongPtrW(hwnd, GWLP_WNDPROC, LONG_PTR(reinterpret_cast<uintptr_t>(previous)));
    else
      chain[i + 1]->previous = previous;
    // Erased after rewiring, because the rewiring uses the index into the unmodified vector.
    chain.erase(it);
  }
};

TEST_F(MessagesTest, ThreeDeepSubclassChainRemovedOutOfOrder) {
  HWND h = TopLevel(Bounds(0, 0, 100, 100));
  WNDPROC original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(h, GWLP_WNDPROC));
  std::vector<std::string> trace;
  auto a = std::make_unique<Subclass>("a", h, &trace);
  auto b = std::make_unique<Subclass>("b", h, &trace);
  auto c = std::make_unique<Subclass>("c", h, &trace);
  std::vector<Subclass*> chain{a.get(), b.get(), c.get()};
  // The last subclass constructed is the one the window calls first.
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(h, GWLP_WNDPROC)), c->proc.Get());

  EXPECT_EQ(SendMessageW(h, WM_USER, 0, 0), 3);
  EXPECT_EQ(trace, (std::vector<std::string>{"c", "b", "a"}));
  // Three layers forwarded one message, yet the class-level recording saw it only once.
  EXPECT_EQ(CountOf(h, WM_USER), 1u) << "the class procedure runs once at the end of the chain";

  trace.clear();
  b->Remove(chain);
  b.reset();  // its token is freed
  // b's stored previous now lives in c, so the message skips b's freed token: two layers, answer
  // 2.
  EXPECT_EQ(SendMessageW(h, WM_USER, 0, 0), 2);
  EXPECT_EQ(trace, (std::vector<std::string>{"c", "a"}));

  trace.clear();
  // c is now last in chain, so Remove writes a's proc back into the window.
  c->Remove(chain);
  c.reset();
  EXPECT_EQ(SendMessageW(h, WM_USER, 0, 0), 1);
  EXPECT_EQ(trace, (std::vector<std::string>{"a"}));
  // a is the only entry, so removing it restores the procedure the window had before any
  // subclassing.
  a->Remove(chain);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(h, GWLP_WNDPROC)), original);
  a.reset();
  // No subclass is left to add one, so the class procedure's own answer of 0 comes back.
  EXPECT_EQ(SendMessageW(h, WM_USER, 0, 0), 0);
}

TEST_F(MessagesTest, FreedTokensAnswerZeroAndFunctionTokensAreStable) {
  // A token for a plain function is the same value on every request.
  EXPECT_EQ(ProcToken(&RecordingProc), ProcToken(&RecordingProc));
  WNDPROC bound = MakeWndProc([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 9; });
  EXPECT_EQ(CallWindowProcW(bound, nullptr, 0, 0, 0), 9);
  // Calling a freed token does not run its lambda; it answers 0 instead of 9.
  FreeWndProc(bound);
  EXPECT_FALSE(IsWndProcAlive(bound));
  EXPECT_EQ(CallWindowProcW(bound, nullptr, 0, 0, 0), 0);
  // A token freeing itself while it runs finishes its call.
  WNDPROC self = nullptr;
  // self is captured by reference, so the lambda sees the value assigned here by the time it is
  // called.
  self = MakeWndProc([&](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
    FreeWndProc(self);
    return 5;
  });
  EXPECT_EQ(CallWindowProcW(self, nullptr, 0, 0, 0), 5);
  // Freeing a function's token is expected to leave it alive, unlike a lambda token.
  FreeWndProc(ProcToken(&RecordingProc));
  EXPECT_TRUE(IsWndProcAlive(ProcToken(&RecordingProc)));
}

TEST_F(MessagesTest, ReentrantSendsNestAndUnwind) {
  HWND a = TopLevel(Bounds(0, 0, 50, 50));
  HWND b = TopLevel(Bounds(0, 0, 50, 50));
  std::vector<std::string> trace;
  // a and b bounce WM_USER with w rising from 0. At w == 3 the handler answers 100, and each of
  // the four frames adds 1 while unwinding: 100 + 4 = 104.
  Answers() = [&](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_USER) return std::nullopt;
    std::string who = h == a ? "a" : "b";
    trace.push_back(who + std::to_string(w) + "+");
    LRESULT r = w < 3 ? SendMessageW(h == a ? b : a, WM_USER, w + 1, 0) : 100;
    trace.push_back(who + std::to_string(w) + "-");
    // All these sends come from the same thread, so none of them counts as an inter-thread send.
    EXPECT_FALSE(InSendMessage());
    return r + 1;
  };
  EXPECT_EQ(SendMessageW(a, WM_USER, 0, 0), 104);
  EXPECT_EQ(trace, (std::vector<std::string>{"a0+", "b1+", "a2+", "b3+", "b3-", "a2-", "b1-", "a0-"}));
}

TEST_F(MessagesTest, SendDestroyingTheReceiverMidwayIsSafe) {
  HWND h = TopLevel(Bounds(0, 0, 50, 50));
  // The handler destroys its own window, then sends to the dead handle. That send is expected to
  // answer 0, so the outer send returns 0 + 7.
  Answers() = [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_USER) {
      DestroyWindow(w);
      return SendMessageW(w, WM_USER + 1, 0, 0) + 7;
    }
    return std::nullopt;
  };
  EXPECT_EQ(SendMessageW(h, WM_USER, 0, 0), 7);
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(MessagesTest, CopyDataIsCopiedBeforeTheReceiverRuns) {
  HWND h = TopLevel(Bounds(0, 0, 50, 50));
  std::string payload = "skin";
  std::string seen;
  const void* seenPtr = nullptr;
  // The handler overwrites the sender's string before reading. seen still matching the original
  // text and seenPtr differing from payload.data() show that the receiver got its own copy.
  Answers() = [&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (m != WM_COPYDATA) return std::nullopt;
    auto* cds = reinterpret_cast<COPYDATASTRUCT*>(l);
    payload = "XXXX";  // the sender's buffer changes; the receiver's copy does not
    seen.assign(static_cast<const char*>(cds->lpData), cds->cbData);
    seenPtr = cds->lpData;
    return 1;
  };
  COPYDATASTRUCT cds{7, DWORD(payload.size()), payload.data()};
  EXPECT_EQ(SendMessageW(h, WM_COPYDATA, 0, LPARAM(&cds)), 1);
  EXPECT_EQ(seen, "skin");
  EXPECT_NE(seenPtr, static_cast<const void*>(payload.data()));
  // WM_COPYDATA carries a pointer, so posting it is refused outright.
  EXPECT_FALSE(PostMessageW(h, WM_COPYDATA, 0, LPARAM(&cds)));
  COPYDATASTRUCT broken{7, 10, nullptr};
  // A claimed size of 10 bytes with no data answers 0 rather than the handler's 1.
  EXPECT_EQ(SendMessageW(h, WM_COPYDATA, 0, LPARAM(&broken)), 0);
}

TEST_F(MessagesTest, PostedMessagesAreFifoAndPeekFilters) {
  HWND a = TopLevel(Bounds(0, 0, 50, 50));
  HWND b = TopLevel(Bounds(0, 0, 50, 50));
  HWND child = Child(a, Bounds(0, 0, 10, 10));
  // Drains creation messages so only the four posts below are queued.
  Pump();
  PostMessageW(a, WM_USER + 1, 1, 0);
  PostMessageW(b, WM_USER + 2, 2, 0);
  PostMessageW(child, WM_USER + 3, 3, 0);
  PostThreadMessageW(GetCurrentThreadId(), WM_USER + 4, 4, 0);
  // No thread with that id is expected to exist, so the post fails.
  EXPECT_FALSE(PostThreadMessageW(GetCurrentThreadId() + 1, WM_USER, 0, 0));
  MSG m;
  // Window filter takes the window and its children.
  ASSERT_TRUE(PeekMessageW(&m, a, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, UINT(WM_USER + 1));
  // A message range can pull the child's message out ahead of a's older one.
  ASSERT_TRUE(PeekMessageW(&m, a, WM_USER + 3, WM_USER + 3, PM_REMOVE));
  EXPECT_EQ(m.hwnd, child);
  // b is not a child of a, so a's filter never reaches b's message.
  EXPECT_FALSE(PeekMessageW(&m, a, WM_USER + 2, WM_USER + 2, PM_REMOVE));
  // A window handle of -1 selects only thread messages, those with no window.
  ASSERT_TRUE(PeekMessageW(&m, reinterpret_cast<HWND>(intptr_t(-1)), 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_USER + 4));
  EXPECT_EQ(m.hwnd, nullptr);
  std::vector<UINT> order;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) order.push_back(m.message);
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
}

TEST_F(MessagesTest, QuitComesAfterPostedMessagesAndEndsGetMessage) {
  HWND h = TopLevel(Bounds(0, 0, 50, 50));
  PostQuitMessage(3);
  PostMessageW(h, WM_USER, 0, 0);
  MSG m;
  // The quit was posted first but is held until ordinary posted messages are gone.
  ASSERT_EQ(GetMessageW(&m, nullptr, 0, 0), TRUE);
  EXPECT_EQ(m.message, UINT(WM_USER));
  // GetMessageW answers FALSE for WM_QUIT and carries the exit code in wParam.
  ASSERT_EQ(GetMessageW(&m, nullptr, 0, 0), FALSE);
  EXPECT_EQ(m.message, UINT(WM_QUIT));
  EXPECT_EQ(m.wParam, 3u);
  // Out of script, with nothing to wait for, a loop is told that nothing will ever come.
  EXPECT_EQ(GetMessageW(&m, nullptr, 0, 0), -1);
}

TEST_F(MessagesTest, TimersRunOnTheVirtualClockCoalescedAndReplaced) {
  HWND h = TopLevel(Bounds(0, 0, 50, 50));
  Pump();
  std::vector<std::pair<WPARAM, uint64_t>> ticks;
  // Timer 2 kills itself on its first tick. The loop quits once five ticks of any id are recorded,
  // and the fifth is timer 1 at t0 + 400.
  Answers() = [&](HWND w, UINT m, WPARAM id, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_TIMER) return std::nullopt;
    ticks.push_back({id, GetTickCount64()});
    if (id == 1 && ticks.size() >= 5) PostQuitMessage(0);
    if (id == 2) KillTimer(w, 2);
    return 0;
  };
  uint64_t t0 = GetTickCount64();
  EXPECT_EQ(SetTimer(h, 1, 500, nullptr), 1u);
  // The shorter period wins, so timer 1 fires every 100 ms and not every 500 ms.
  EXPECT_EQ(SetTimer(h, 1, 100, nullptr), 1u) << "the same id replaces the timer";
  SetTimer(h, 2, 250, nullptr);
  // The idle loop is expected to move the virtual clock to each due time, so the recorded ticks
  // are exact multiples.
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
  std::vector<std::pair<WPARAM, uint64_t>> expected = {
      {1, t0 + 100}, {1, t0 + 200}, {2, t0 + 250}, {1, t0 + 300}, {1, t0 + 400}};
  EXPECT_EQ(ticks, expected);

  // A late loop gets one tick, not one per missed period.
  ticks.clear();
  // Ten periods of timer 1 pass without a loop running, yet the pump is expected to see a single
  // WM_TIMER.
  backend->VClock().Advance(1000);
  Pump();
  EXPECT_EQ(ticks.size(), 1u);
  // KillTimer also drops a tick that is due but not yet taken.
  backend->VClock().Advance(1000);
  EXPECT_TRUE(KillTimer(h, 1));
  EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}

// A timer without a window exists for its procedure: the dispatch must call it.
std::vector<std::pair<UINT_PTR, DWORD>> gWindowlessTicks;
// Matches the timer-procedure signature. It records only WM_TIMER without a window, which is how a
// windowless tick arrives.
void RecordWindowlessTick(HWND hwnd, UINT msg, UINT_PTR id, DWORD time) {
  if (!hwnd && msg == WM_TIMER) gWindowlessTicks.push_back({id, time});
}

TEST_F(MessagesTest, WindowlessTimerCallsItsProcedure) {
  gWindowlessTicks.clear();
  const uint64_t t0 = GetTickCount64();
  // With no window the id argument is ignored and SetTimer hands out a fresh nonzero id.
  UINT_PTR id = SetTimer(nullptr, 0, 40, &RecordWindowlessTick);
  ASSERT_NE(id, 0u);
  MSG m;
  // Each GetMessageW waits on the virtual clock for the next 40 ms tick. The dispatch calls the
  // procedure with the tick time narrowed to DWORD.
  for (int tick = 0; tick < 2; ++tick) {
    ASSERT_EQ(GetMessageW(&m, nullptr, 0, 0), TRUE);
    EXPECT_EQ(m.hwnd, nullptr);
    DispatchMessageW(&m);
  }
  EXPECT_EQ(gWindowlessTicks,
            (std::vector<std::pair<UINT_PTR, DWORD>>{{id, DWORD(t0 + 40)}, {id, DWORD(t0 + 80)}}));
  // A tick taken before KillTimer is not delivered after it.
  backend->VClock().Advance(40);
  ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_TRUE(KillTimer(nullptr, id));
  DispatchMessageW(&m);
  // The tick removed before KillTimer is dispatched afterwards without calling the procedure, so
  // the count stays at two.
  EXPECT_EQ(gWindowlessTicks.size(), 2u);
}

// A worker that announced when it will hand something over is waited for by an idle loop on the
// virtual clock: the clock stops at the announced time, never past it, whatever the real time
// the worker takes to notice.
TEST_F(MessagesTest, IdleLoopWaitsForAnAnnouncedWorkerAtItsTime) {
  HWND h = TopLevel(Bounds(0, 0, 50, 50));
  Pump();
  const uint64_t t0 = GetTickCount64();
  // The announcement tells the idle loop that a hand-over is expected at t0 + 30. The ticket is
  // what withdraws it again.
  const uint64_t ticket = AnnounceWorkerDue(t0 + 30);
  SetTimer(h, 1, 500, nullptr);  // a later timer the loop must not jump to first
  std::vector<uint64_t> handedAt;
  std::thread worker([&] {
    // The worker only watches the clock that the UI thread's loop advances, so it moves once the
    // loop has stopped the clock at the announced time.
    while (CurrentClock().NowMs() < t0 + 30)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    RunOnUiThread(
        [&] {
          handedAt.push_back(GetTickCount64());
          // Quitting from the hand-over ends the loop, so handedAt holds the virtual time the
          // hand-over ran at.
          PostQuitMessage(0);
        },
        false);
    // Withdrawn after handing over, so no later idle wait stops for this worker.
    WithdrawWorkerDue(ticket);
  });
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
  worker.join();
  EXPECT_EQ(handedAt, std::vector<uint64_t>{t0 + 30});
  // Timer 1 was only a decoy at 500 ms; it is killed so it outlives nothing.
  KillTimer(h, 1);
}

TEST_F(MessagesTest, TimerMessagesYieldToPostedAndInput) {
  HWND h = TopLevel(Bounds(0, 0, 50, 50));
  Pump();
  SetTimer(h, 1, 10, nullptr);
  // Timer 1 is due twice over, yet the message posted afterwards is expected ahead of its tick.
  backend->VClock().Advance(20);
  PostMessageW(h, WM_USER, 0, 0);
  MSG m;
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_USER));
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT(WM_TIMER));
}

TEST_F(MessagesTest, HandOversRunOnTheUiThreadAndMayBeAwaited) {
  HWND h = TopLevel(Bounds(0, 0, 50, 50));
  std::thread::id ran;
  std::atomic<bool> finished{false};
  std::thread worker([&] {
    // With true, the worker is expected to wait until the UI thread has run the closure, so
    // finished is set only after that.
    RunOnUiThread([&] {
      ran = std::this_thread::get_id();
      PostMessageW(h, WM_USER + 9, 0, 0);
    }, true);
    finished = true;
  });
  MSG m;
  // The loop wakes for the hand-over and then sees what it posted.
  bool got = false;
  // Bounded polling: PeekMessageW both runs the pending hand-over and then finds the WM_USER + 9
  // it posted. The limit is up to about 2000 ms of sleeps.
  for (int i = 0; i < 2000 && !got; ++i) {
    if (PeekMessageW(&m, nullptr, WM_USER + 9, WM_USER + 9, PM_REMOVE)) got = true;
    else std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  worker.join();
  EXPECT_TRUE(got);
  EXPECT_TRUE(finished);
  // The closure must have run on the thread that pumps, which is the test's own thread.
  EXPECT_EQ(ran, std::this_thread::get_id());
}

TEST_F(MessagesTest, TranslateMessageMakesCharactersFromKeyDowns) {
  HWND h = TopLevel(Bounds(0, 0, 50, 50), WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE);
  Pump();
  ASSERT_EQ(GetFocus(), h);
  Log().clear();
  // Includes a non-ASCII letter, which each WM_CHAR carries as one UTF-16 unit in wParam.
  backend->TypeText(u"aB\u00e9");
  Pump();
  std::u16string typed;
  for (const Entry& e : Log())
    if (e.msg == WM_CHAR) typed += char16_t(e.wParam);
  EXPECT_EQ(typed, u"aB\u00e9");
  // Alt chords make system characters; Alt+Space asks for the window menu.
  Log().clear();
  backend->KeyDown(VK_MENU);
  backend->Key(VK_SPACE, u" ");
  backend->KeyUp(VK_MENU);
  Pump();
  const Entry* sys = LastOf(h, WM_SYSCOMMAND);
  ASSERT_NE(sys, nullptr);
  // The low four bits of a WM_SYSCOMMAND code are reserved, so only the masked value names the
  // command.
  EXPECT_EQ(sys->wParam & 0xFFF0, WPARAM(SC_KEYMENU));
  // For SC_KEYMENU, lParam carries the character typed with Alt.
  EXPECT_EQ(sys->lParam, LPARAM(' '));
  EXPECT_EQ(CountOf(h, WM_SYSCHAR), 1u);
}

}  // namespace
}  // namespace wintest
