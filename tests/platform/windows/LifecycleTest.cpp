// Creation and destruction order, the CBT hook, properties and dead handles.

#include "WindowTestSupport.h"

namespace wintest {
namespace {

// One entry per hook call a test chooses to keep. `cls` keeps the class pointer exactly as the
// hook received it, which can be an atom rather than a string. The activation test reuses `parent`
// for the window that is losing activation.
struct HookRecord {
  int code;
  HWND hwnd;
  const char16_t* cls = nullptr;
  LONG style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;
};

// A function-local static, so hook lambdas can append to it without capturing anything. It
// outlives each test, which is why TearDown clears it.
std::vector<HookRecord>& HookLog() {
  static std::vector<HookRecord> log;
  return log;
}

class LifecycleTest : public WindowTest {
 protected:
  // Unhooks before WindowTest::TearDown runs. The hook lambdas capture test locals by reference,
  // so none of them must be called once those locals are gone.
  void TearDown() override {
    if (hook) UnhookWindowsHookEx(hook);
    HookLog().clear();
    WindowTest::TearDown();
  }
  // Stays null when a test installs no hook; TearDown unhooks only a non-null handle.
  HHOOK hook = nullptr;
};

TEST_F(LifecycleTest, CreationOrderWithHookAndParentNotify) {
  HWND parent = TopLevel(Bounds(10, 10, 300, 200));
  // Cleared after the parent exists, so MessagesOf and LastOf below see only the child's creation
  // traffic.
  Log().clear();
  std::vector<std::string> order;
  hook = SetWindowsHookExW(WH_CBT, HookMethod([&](int code, WPARAM w, LPARAM l) -> LRESULT {
    if (code == HCBT_CREATEWND) {
      HWND h = reinterpret_cast<HWND>(w);
      auto* cbt = reinterpret_cast<CBT_CREATEWNDW*>(l);
      HookLog().push_back({code, h, cbt->lpcs->lpszClass, cbt->lpcs->style, cbt->lpcs->dwExStyle,
                           cbt->lpcs->hwndParent});
      // The window already takes messages, window longs and properties.
      EXPECT_TRUE(IsWindow(h));
      EXPECT_EQ(SendMessageW(h, WM_USER + 77, 0, 0), 0);
      EXPECT_EQ(SetWindowLongPtrW(h, GWLP_USERDATA, 42), 0);
      EXPECT_TRUE(SetPropW(h, u"early", h));
      order.push_back("hook");
    }
    // Passing on and returning the chain's answer lets creation go ahead; a nonzero return would
    // veto it, as HookCanCreateWindowsAndVetoCreation shows.
    return CallNextHookEx(hook, code, w, l);
  }), nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);

  // The hook must see WS_CHILD | WS_VISIBLE, so Child adds WS_CHILD itself. The 7 is the control
  // id that comes back in the high word of WM_PARENTNOTIFY.
  HWND child = Child(parent, Bounds(5, 5, 50, 20), WS_VISIBLE, 7, WS_EX_CLIENTEDGE);
  ASSERT_NE(child, nullptr);
  ASSERT_EQ(HookLog().size(), 1u);
  EXPECT_EQ(HookLog()[0].hwnd, child);
  EXPECT_EQ(std::u16string(HookLog()[0].cls), kRecClass);
  EXPECT_EQ(HookLog()[0].style, LONG(WS_CHILD | WS_VISIBLE));
  EXPECT_EQ(HookLog()[0].exStyle, DWORD(WS_EX_CLIENTEDGE));
  EXPECT_EQ(HookLog()[0].parent, parent);
  EXPECT_EQ(GetWindowLongPtrW(child, GWLP_USERDATA), 42);
  EXPECT_EQ(GetPropW(child, u"early"), child);

  // MessagesOf keeps only the listed messages, in arrival order. The hook's user message comes
  // first, then WM_NCCREATE, the frame calculation, and WM_CREATE last.
  std::vector<UINT> seen = MessagesOf(child, {WM_USER + 77, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE});
  EXPECT_EQ(seen, (std::vector<UINT>{WM_USER + 77, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE}));
  // For a creation, WM_PARENTNOTIFY packs WM_CREATE in the low word and the child id (7) in the
  // high word, with the child handle in lParam.
  const Entry* notify = LastOf(parent, WM_PARENTNOTIFY);
  ASSERT_NE(notify, nullptr);
  EXPECT_EQ(LOWORD(notify->wParam), WM_CREATE);
  EXPECT_EQ(HIWORD(notify->wParam), 7);
  EXPECT_EQ(reinterpret_cast<HWND>(notify->lParam), child);

  Log().clear();
  // WS_EX_NOPARENTNOTIFY suppresses the notification. The log was cleared first, so the zero count
  // covers only this creation.
  Child(parent, Bounds(0, 0, 10, 10), WS_VISIBLE, 8, WS_EX_NOPARENTNOTIFY);
  EXPECT_EQ(CountOf(parent, WM_PARENTNOTIFY), 0u);
}

TEST_F(LifecycleTest, SystemClassesAreCreatedByAtomAndTheHookSeesTheAtom) {
  // Only the code, handle and class pointer are recorded; the other HookRecord fields keep their
  // defaults.
  hook = SetWindowsHookExW(WH_CBT, HookMethod([&](int code, WPARAM w, LPARAM l) -> LRESULT {
    if (code == HCBT_CREATEWND) {
      auto* cbt = reinterpret_cast<CBT_CREATEWNDW*>(l);
      HookLog().push_back({code, reinterpret_cast<HWND>(w), cbt->lpcs->lpszClass});
    }
    return CallNextHookEx(hook, code, w, l);
  }), nullptr, 0);
  // Created by atom through MAKEINTATOM, so lpcs->lpszClass carries an integer in the pointer
  // rather than a string. The checks below compare that integer.
  HWND menu = CreateWindowExW(0, MAKEINTATOM(kPopupMenuClassAtom), u"", WS_POPUP, 0, 0, 10, 10,
                              nullptr, nullptr, nullptr, nullptr);
  HWND dialog = CreateWindowExW(0, MAKEINTATOM(kDialogClassAtom), u"", WS_POPUP | WS_CAPTION, 0,
                                0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(menu && dialog);
  ASSERT_EQ(HookLog().size(), 2u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(HookLog()[0].cls), 0x8000u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(HookLog()[1].cls), 0x8002u);
  // Asked by handle, the classes report their reserved names even though they were created by
  // atom.
  EXPECT_EQ(GetClassName(menu), u"#32768");
  EXPECT_EQ(GetClassName(dialog), u"#32770");
  // Registering a reserved name keeps its atom.
  WNDCLASSEXW wc;
  // Only the name and procedure are filled. RegisterClassExW answers with the dialog class's
  // existing atom, not a new one.
  wc.lpszClassName = u"#32770";
  wc.lpfnWndProc = ProcToken(&RecordingProc);
  EXPECT_EQ(RegisterClassExW(&wc), kDialogClassAtom);
  EXPECT_EQ(RegisterClassExW(&wc), 0) << "a second registration fails";
}

TEST_F(LifecycleTest, HookCanCreateWindowsAndVetoCreation) {
  HWND inner = nullptr;
  bool veto = false, nested = false;
  hook = SetWindowsHookExW(WH_CBT, HookMethod([&](int code, WPARAM w, LPARAM l) -> LRESULT {
    // The assignment `nested = true` runs before CreateWindowExW. When the inner creation
    // re-enters this hook, nested is already true, so it does not recurse. Trace: the outer
    // window's HCBT_CREATEWND finds nested false, sets it, and creates inner. Inner's own call
    // then skips the branch.
    if (code == HCBT_CREATEWND && !nested && !veto && (nested = true))
      inner = CreateWindowExW(0, kRecClass, u"inner", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr,
                              nullptr, nullptr);
    // The rest of the chain is always called; only the value returned to the creator is
    // overridden.
    LRESULT next = CallNextHookEx(hook, code, w, l);
    // A nonzero answer to HCBT_CREATEWND vetoes creation, so TopLevel returns null.
    return code == HCBT_CREATEWND && veto ? 1 : next;
  }), nullptr, 0);
  HWND outer = TopLevel(Bounds(0, 0, 100, 100));
  ASSERT_TRUE(outer);
  ASSERT_TRUE(inner);
  EXPECT_NE(inner, outer);
  EXPECT_TRUE(IsWindow(inner));

  // nested is already true here, so the vetoed attempt creates no inner window. The empty log
  // shows the vetoed window got no message at all, not even WM_NCDESTROY.
  veto = true;
  Log().clear();
  EXPECT_EQ(TopLevel(Bounds(0, 0, 100, 100)), nullptr);
  EXPECT_TRUE(Log().empty()) << "a vetoed window receives nothing";
}

TEST_F(LifecycleTest, FailedNcCreateOrCreateDestroysTheWindow) {
  // Both refusal points are tried: FALSE from WM_NCCREATE and -1 from WM_CREATE.
  for (UINT refuse : {UINT(WM_NCCREATE), UINT(WM_CREATE)}) {
    Log().clear();
    // Answers supplies a reply for the chosen message; std::nullopt leaves every other message to
    // its usual handling.
    Answers() = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (m == refuse) return refuse == WM_NCCREATE ? 0 : -1;
      return std::nullopt;
    };
    EXPECT_EQ(TopLevel(Bounds(0, 0, 50, 50)), nullptr);
    ASSERT_FALSE(Log().empty());
    // Whichever step refused, the last message is WM_NCDESTROY, and the handle is dead once
    // TopLevel returns.
    EXPECT_EQ(Log().back().msg, UINT(WM_NCDESTROY));
    EXPECT_FALSE(IsWindow(Log().back().hwnd));
  }
}

TEST_F(LifecycleTest, DestructionOrderChildrenOwnedAndProperties) {
  HWND owner = TopLevel(Bounds(0, 0, 300, 300));
  // `owned` is a top-level popup owned by `owner`, not a child. Only `child` and `grandchild` are
  // in owner's child tree.
  HWND owned = TopLevel(Bounds(20, 20, 100, 100), WS_POPUP, 0, owner);
  HWND child = Child(owner, Bounds(0, 0, 50, 50));
  HWND grandchild = Child(child, Bounds(0, 0, 10, 10));
  // Set so the end of the test can show that properties go with the window.
  SetPropW(owner, u"p", owner);
  std::vector<std::pair<HWND, std::string>> order;
  // Installed after all four windows exist, so only destruction notifications are recorded.
  hook = SetWindowsHookExW(WH_CBT, HookMethod([&](int code, WPARAM w, LPARAM l) -> LRESULT {
    if (code == HCBT_DESTROYWND) order.push_back({reinterpret_cast<HWND>(w), "hook"});
    return CallNextHookEx(hook, code, w, l);
  }), nullptr, 0);
  // WM_DESTROY must still find a valid window; the handle only dies after WM_NCDESTROY.
  Answers() = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_DESTROY) {
      order.push_back({h, "destroy"});
      EXPECT_TRUE(IsWindow(h));
    }
    if (m == WM_NCDESTROY) order.push_back({h, "ncdestroy"});
    return std::nullopt;
  };
  EXPECT_TRUE(DestroyWindow(owner));
  // The hook sees owner first. Owned windows are then destroyed completely before owner's
  // WM_DESTROY. Children then get the hook and WM_DESTROY top-down, while WM_NCDESTROY runs
  // bottom-up: grandchild, child, and owner last of all.
  std::vector<std::pair<HWND, std::string>> expected = {
      {owner, "hook"},       {owned, "hook"},           {owned, "destroy"},
      {owned, "ncdestroy"},  {owner, "destroy"},        {child, "hook"},
      {child, "destroy"},    {grandchild, "hook"},      {grandchild, "destroy"},
      {grandchild, "ncdestroy"}, {child, "ncdestroy"},  {owner, "ncdestroy"}};
  EXPECT_EQ(order, expected);
  for (HWND h : {owner, owned, child, grandchild}) EXPECT_FALSE(IsWindow(h));
  // On a dead handle GetPropW answers null, so the property is no longer reachable.
  EXPECT_EQ(GetPropW(owner, u"p"), nullptr);
}

TEST_F(LifecycleTest, HookCanRefuseDestruction) {
  HWND h = TopLevel(Bounds(0, 0, 50, 50));
  hook = SetWindowsHookExW(WH_CBT, HookMethod([&](int code, WPARAM, LPARAM) -> LRESULT {
    // Any nonzero answer to HCBT_DESTROYWND refuses. DestroyWindow then fails and the window lives
    // on.
    return code == HCBT_DESTROYWND ? 1 : 0;
  }), nullptr, 0);
  EXPECT_FALSE(DestroyWindow(h));
  EXPECT_TRUE(IsWindow(h));
}

TEST_F(LifecycleTest, ActivationHookSeesTheWindowAndCanRefuse) {
  HWND a = TopLevel(Bounds(0, 0, 50, 50), WS_POPUP | WS_VISIBLE);
  HWND b = TopLevel(Bounds(0, 0, 50, 50), WS_POPUP | WS_VISIBLE);
  // b was created last, so it holds the activation before the hook is installed.
  ASSERT_EQ(GetActiveWindow(), b);
  bool refuse = true;
  hook = SetWindowsHookExW(WH_CBT, HookMethod([&](int code, WPARAM w, LPARAM l) -> LRESULT {
    if (code == HCBT_ACTIVATE) {
      auto* cas = reinterpret_cast<CBTACTIVATESTRUCT*>(l);
      // The sixth field, normally `parent`, records cas->hWndActive, the window that would lose
      // activation.
      HookLog().push_back({code, reinterpret_cast<HWND>(w), nullptr, 0, 0, cas->hWndActive});
      // Refuses without calling the rest of the chain; the attempt is still logged first.
      if (refuse) return 1;
    }
    return CallNextHookEx(hook, code, w, l);
  }), nullptr, 0);
  // A refused activation returns null and leaves b active.
  EXPECT_EQ(SetActiveWindow(a), nullptr);
  EXPECT_EQ(GetActiveWindow(), b);
  refuse = false;
  // On success SetActiveWindow returns the previous active window. Both attempts were logged, so
  // this one is record 1.
  EXPECT_EQ(SetActiveWindow(a), b);
  ASSERT_EQ(HookLog().size(), 2u);
  EXPECT_EQ(HookLog()[1].hwnd, a);
  EXPECT_EQ(HookLog()[1].parent, b) << "the record names the window losing activation";
}

TEST_F(LifecycleTest, ReparentingAndOwnersThroughWindowLongs) {
  HWND a = TopLevel(Bounds(0, 0, 200, 200), WS_POPUP | WS_VISIBLE);
  HWND b = TopLevel(Bounds(300, 0, 200, 200), WS_POPUP | WS_VISIBLE);
  HWND child = Child(a, Bounds(10, 10, 20, 20));
  HWND grandchild = Child(child, Bounds(1, 1, 5, 5));
  // SetParent returns the old parent. The grandchild moves with its parent, as the IsChild checks
  // show.
  EXPECT_EQ(SetParent(child, b), a);
  EXPECT_EQ(GetParent(child), b);
  EXPECT_TRUE(IsChild(b, grandchild));
  EXPECT_FALSE(IsChild(a, grandchild));
  RECT r;
  GetWindowRect(child, &r);
  // child sits at (10,10) in a, whose origin is (0,0). It keeps (10,10) relative to b at (300,0),
  // so on screen it lands at (310,10), still 20×20.
  EXPECT_EQ(r, Bounds(310, 10, 20, 20)) << "the same position inside the new parent";
  // grandchild is already under b, so making b its child would form a loop; SetParent refuses and
  // returns null.
  EXPECT_EQ(SetParent(b, grandchild), nullptr) << "never under its own descendant";
  std::vector<HWND> all;
  // Enumeration covers all descendants, the parent before its own child, which gives child and
  // then grandchild.
  EnumChildWindows(b, [&](HWND h, LPARAM) {
    all.push_back(h);
    return TRUE;
  }, 0);
  EXPECT_EQ(all, (std::vector<HWND>{child, grandchild}));
  // GWLP_HWNDPARENT of a top-level window is its owner.
  SetWindowLongPtrW(b, GWLP_HWNDPARENT, LONG_PTR(HwndToHandle(a)));
  EXPECT_EQ(GetWindow(b, GW_OWNER), a);
  // The long gives back a handle value that HandleToHwnd maps to a.
  EXPECT_EQ(HandleToHwnd(uintptr_t(GetWindowLongPtrW(b, GWLP_HWNDPARENT))), a);
  // An owner set through GWLP_HWNDPARENT counts for destruction just as one given at creation.
  DestroyWindow(a);
  EXPECT_FALSE(IsWindow(b)) << "destroyed with its new owner";
}

TEST_F(LifecycleTest, DeadHandlesAreNeverReusedAndEveryCallFailsSafely) {
  HWND a = TopLevel(Bounds(0, 0, 50, 50));
  SetTimer(a, 1, 100, nullptr);
  DestroyWindow(a);
  HWND b = TopLevel(Bounds(0, 0, 50, 50));
  // b is created right after a was freed, yet gets a different handle.
  EXPECT_NE(a, b);
  RECT r{1, 2, 3, 4};
  POINT p{5, 6};
  EXPECT_EQ(SendMessageW(a, WM_USER, 1, 2), 0);
  EXPECT_FALSE(PostMessageW(a, WM_USER, 1, 2));
  EXPECT_EQ(SetWindowLongPtrW(a, GWL_STYLE, 0), 0);
  EXPECT_EQ(GetWindowLongPtrW(a, GWLP_WNDPROC), 0);
  EXPECT_FALSE(GetWindowRect(a, &r));
  EXPECT_EQ(r, (RECT{1, 2, 3, 4}));
  EXPECT_FALSE(ClientToScreen(a, &p));
  EXPECT_FALSE(SetWindowPos(a, nullptr, 0, 0, 1, 1, 0));
  EXPECT_FALSE(ShowWindow(a, SW_SHOW));
  EXPECT_FALSE(DestroyWindow(a));
  EXPECT_EQ(SetFocus(a), nullptr);
  EXPECT_EQ(SetCapture(a), nullptr);
  EXPECT_EQ(SetTimer(a, 2, 10, nullptr), 0u);
  EXPECT_FALSE(KillTimer(a, 1)) << "the window's timers died with it";
  EXPECT_FALSE(SetPropW(a, u"x", nullptr));
  EXPECT_EQ(GetParent(a), nullptr);
  EXPECT_EQ(GetWindowText(a), u"");
  // A dead handle as parent makes creation fail outright.
  EXPECT_EQ(CreateWindowExW(0, kRecClass, u"", WS_CHILD, 0, 0, 1, 1, a, nullptr, nullptr, nullptr),
            nullptr);
}

TEST_F(LifecycleTest, WindowLongsAndExtraBytes) {
  HWND h = TopLevel(Bounds(0, 0, 50, 50));
  EXPECT_EQ(SetWindowLongPtrW(h, 8, 0x1234), 0);
  EXPECT_EQ(GetWindowLongPtrW(h, 8), 0x1234);
  EXPECT_EQ(GetWindowLongPtrW(h, 9), 0) << "a read past the extra bytes answers 0";
  EXPECT_EQ(SetWindowLongPtrW(h, 16, 1), 0);
  EXPECT_EQ(SetWindowLongPtrW(h, GWLP_ID, 5), 0);
  EXPECT_EQ(GetWindowLongPtrW(h, GWLP_ID), 5);
  Log().clear();
  // Returns the old extended style, 0. The change is announced with WM_STYLECHANGING and then
  // WM_STYLECHANGED, each carrying GWL_EXSTYLE in wParam to say which long changed.
  LONG_PTR old = SetWindowLongPtrW(h, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
  EXPECT_EQ(old, 0);
  EXPECT_EQ(MessagesOf(h), (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
  EXPECT_EQ(Log()[0].wParam, WPARAM(LONG_PTR(GWL_EXSTYLE)));
  // A style change never recalculates the frame by itself.
  EXPECT_EQ(CountOf(h, WM_NCCALCSIZE), 0u);
  // WM_STYLECHANGING may rewrite the new style.
  Answers() = [](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (m == WM_STYLECHANGING) reinterpret_cast<STYLESTRUCT*>(l)->styleNew |= WS_EX_TOPMOST;
    return std::nullopt;
  };
  SetWindowLongPtrW(h, GWL_EXSTYLE, 0);
  EXPECT_EQ(DWORD(GetWindowLongPtrW(h, GWL_EXSTYLE)), DWORD(WS_EX_TOPMOST));
}

TEST_F(LifecycleTest, TextThroughMessages) {
  HWND h = TopLevel(Bounds(0, 0, 50, 50));
  EXPECT_EQ(GetWindowText(h), u"top");
  EXPECT_EQ(backend->Title(h), u"top") << "the desktop's title from creation on";
  EXPECT_TRUE(SetWindowTextW(h, u"Quillet"));
  EXPECT_EQ(backend->Title(h), u"Quillet");
  EXPECT_EQ(GetWindowTextLengthW(h), 7);
  char16_t small[4];
  // Four slots hold three characters plus the terminator. The return is the count copied, 3, not
  // the full length 7.
  EXPECT_EQ(GetWindowTextW(h, small, 4), 3);
  EXPECT_EQ(std::u16string(small), u"Qui");
  // The search is in lower case while the title was set with a capital letter, so it only matches
  // because the comparison ignores case.
  EXPECT_EQ(FindWindowW(kRecClass, u"quillet"), h) << "titles compare without regard to case";
  EXPECT_EQ(FindWindowW(u"NoSuchClass", nullptr), nullptr);
}

TEST_F(LifecycleTest, TheProgramsFirstWindowChoosesTheScreenAndSurvivesIt) {
  // A program makes its first window without choosing a backend (QUILLET_BACKEND picks it).
  InstallBackend(nullptr);
  HWND h = TopLevel(Bounds(10, 20, 200, 100), WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE);
  ASSERT_TRUE(IsWindow(h));
  EXPECT_EQ(GetWindowText(h), u"top");
  auto* chosen = dynamic_cast<HeadlessBackend*>(&CurrentBackend());
  ASSERT_NE(chosen, nullptr);
  EXPECT_TRUE(chosen->IsShown(h));
}

}  // namespace
}  // namespace wintest
