// Standard-control adapters: the class table, the thumb position table, attaching and detaching
// in any order, drawing objects that do not pile up, the skinned scroll bars of a plain window
// and of the rich-text control with a long document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/framework/RichEdit.h"
#include "platform/framework/StdCtrls.h"
#include "platform/graphics/GdiObjects.h"
#include "platform/richedit/RichEditApi.h"
#include "platform/windows/Metrics.h"
#include "skin/data/sConst.h"
#include "skin/window/acButtonAdapters.h"
#include "skin/window/acEditAdapter.h"
#include "skin/window/acScrollBars.h"
#include "tests/skin/window/FrameFixture.h"

namespace {

using namespace win;
using frametest::FrameTest;

// --- The class table ---

TEST(AdapterChoiceTest, ClassAndStyleChooseAdapterAndSection) {
  using enum TacAdapterClass;
  // Each row gives a class name and a style, the adapter kind and section expected, and, for
  // Button rows, whether the style counts as a default push button.
  struct Case {
    const char16_t* cls;
    DWORD style;
    TacAdapterChoice expected;
    bool defaultButton;
  };
  // Class names match regardless of case. List boxes and rich edits take the edit adapter,
  // owner-drawn buttons take the check box adapter, and static controls get no section. Scroll
  // bars and unknown classes get the empty choice.
  const Case cases[] = {
      {u"Button", BS_PUSHBUTTON, {acBtnWnd, u"BUTTON"}, false},
      {u"Button", BS_DEFPUSHBUTTON | WS_TABSTOP, {acBtnWnd, u"BUTTON"}, true},
      {u"Button", BS_OWNERDRAW, {acCheckBoxWnd, u"CHECKBOX"}, false},
      {u"Button", 13, {acBtnWnd, u"BUTTON"}, false},
      {u"Button", 15, {acBtnWnd, u"BUTTON"}, false},
      {u"Button", BS_AUTOCHECKBOX, {acCheckBoxWnd, u"CHECKBOX"}, false},
      {u"Button", BS_3STATE, {acCheckBoxWnd, u"CHECKBOX"}, false},
      {u"Button", BS_AUTORADIOBUTTON, {acCheckBoxWnd, u"CHECKBOX"}, false},
      {u"Button", BS_RADIOBUTTON | BS_LEFTTEXT, {acCheckBoxWnd, u"CHECKBOX"}, false},
      {u"Button", BS_GROUPBOX, {acGroupBoxWnd, u"GROUPBOX"}, false},
      {u"Edit", ES_MULTILINE, {acEditWnd, u"EDIT"}, false},
      {u"edit", 0, {acEditWnd, u"EDIT"}, false},
      {u"ListBox", 0, {acEditWnd, u"EDIT"}, false},
      {u"RICHEDIT20W", WS_VSCROLL, {acEditWnd, u"EDIT"}, false},
      {u"ComboBox", 0, {acComboBoxWnd, u"COMBOBOX"}, false},
      {u"Static", 0, {acStaticWnd, u""}, false},
      {u"ScrollBar", 0, {}, false},
      {u"SomethingElse", 0, {}, false},
  };
  for (const Case& c : cases) {
    // Narrowing each UTF-16 unit to char is enough for these ASCII class names in the trace.
    SCOPED_TRACE(std::string(c.cls, c.cls + std::char_traits<char16_t>::length(c.cls)) + " style " +
                 std::to_string(c.style));
    EXPECT_EQ(ChooseWindowAdapter(c.cls, c.style), c.expected);
    // The default-button check runs only for Button rows. The WS_TABSTOP row shows that extra
    // style bits beside BS_DEFPUSHBUTTON do not change the answer.
    if (String(c.cls) == u"Button") {
      EXPECT_EQ(IsDefaultPushButton(c.style), c.defaultButton);
    }
  }
}

// --- Thumb geometry ---

SCROLLINFO Info(int min, int max, UINT page, int pos = 0) {
  // SIF_ALL with min, max, page and pos filled, so the thumb functions read exactly these four
  // values.
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  si.nMin = min;
  si.nMax = max;
  si.nPage = page;
  si.nPos = pos;
  return si;
}

// acTrackPosition maps a thumb offset on a 200-long track with a 20-long thumb to a position. The
// 180 of travel covers min to the largest position, clamped at both ends.
TEST(ThumbGeometryTest, DraggedThumbGivesPositionsFromMinToLargest) {
  struct Case {
    int min, max;
    UINT page;
    int offset;  // thumb offset from the track start; the track is 200, the thumb 20
    int expected;
  };
  // With 0..99 and page 10 the largest position is 99 - 9 = 90, so offset 90 of 180 gives 45. The
  // range 10..109 shifts every result by 10.
  const Case cases[] = {
      {0, 99, 10, 0, 0},        {0, 99, 10, 180, 90},     {0, 99, 10, 90, 45},
      {0, 99, 10, 400, 90},     {0, 99, 10, -30, 0},       // past the end, before the start
      {10, 109, 10, 0, 10},     {10, 109, 10, 180, 100},  {10, 109, 10, 999, 100},
      {-50, 49, 10, 180, 40},   {0, 99, 0, 180, 99},       // page 0: the last position is nMax
      {0, 99, 1, 180, 99},      {0, 99, 150, 180, 0},      // a page larger than the range
      {5, 5, 0, 180, 5},        {0, 1'000'000, 1000, 180, 999'001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.min << ".." << c.max << " page " << c.page << " at "
                                      << c.offset);
    const SCROLLINFO si = Info(c.min, c.max, c.page);
    EXPECT_EQ(acTrackPosition(si, c.offset, 200, 20), c.expected);
    // The largest position is max - (page - 1), page 0 acting like page 1, and never below min.
    // For example, page 150 over 0..99 gives 99 - 149 = -50, raised to 0.
    EXPECT_EQ(acLargestPosition(si), std::max(c.min, c.max - std::max(int(c.page) - 1, 0)));
  }
}

// Thumb length is the page's share of the track: 50 of 100 positions on 200 gives 100.
TEST(ThumbGeometryTest, ThumbLengthAndOffsetFollowPageAndPosition) {
  EXPECT_EQ(acThumbLength(Info(0, 99, 0), 200, 17, 10), 17);     // no page: an arrow's length
  EXPECT_EQ(acThumbLength(Info(0, 99, 50), 200, 17, 10), 100);
  // 1 of 10000 positions on 200 would be 0.02, so the minimum of 10 applies.
  EXPECT_EQ(acThumbLength(Info(0, 9999, 1), 200, 17, 10), 10);   // never below the minimum
  // From -2 to the int maximum there are more positions than an int holds; the result is 0,
  // meaning no thumb.
  EXPECT_EQ(acThumbLength(Info(-2, 0x7FFFFFFF, 5), 200, 17, 10), 0);  // range too large
  EXPECT_EQ(acThumbOffset(Info(0, 99, 10, 0), 200, 20), 0);
  // The offset is (pos - min) / (largest - min) of the 180 travel. Position 90 of 0..90 gives 180,
  // and 55 in 10..100 gives 45 / 90 of 180, which is 90.
  EXPECT_EQ(acThumbOffset(Info(0, 99, 10, 90), 200, 20), 180);
  EXPECT_EQ(acThumbOffset(Info(10, 109, 10, 55), 200, 20), 90);
  EXPECT_EQ(acThumbOffset(Info(0, 99, 10, 500), 200, 20), 180);  // clamped to the track
  // The offset of a position and the position of that offset agree.
  for (int pos : {0, 17, 45, 89, 90}) {
    const SCROLLINFO si = Info(0, 99, 10, pos);
    EXPECT_EQ(acTrackPosition(si, acThumbOffset(si, 200, 20), 200, 20), pos);
  }
}

TEST(ThumbGeometryTest, PartsOfABar) {
  // A bar of 100 with arrows of 17 and a thumb at 40..60.
  EXPECT_EQ(acBarPartAt(0, 100, 17, 40, 20), sbpLineUp);
  EXPECT_EQ(acBarPartAt(16, 100, 17, 40, 20), sbpLineUp);
  EXPECT_EQ(acBarPartAt(20, 100, 17, 40, 20), sbpPageUp);
  EXPECT_EQ(acBarPartAt(45, 100, 17, 40, 20), sbpThumb);
  EXPECT_EQ(acBarPartAt(70, 100, 17, 40, 20), sbpPageDown);
  EXPECT_EQ(acBarPartAt(99, 100, 17, 40, 20), sbpLineDown);
  EXPECT_EQ(acBarPartAt(100, 100, 17, 40, 20), sbpNone);
  // Too short for two arrows: two halves, no track.
  EXPECT_EQ(acBarPartAt(10, 30, 17, 0, 0), sbpLineUp);
  EXPECT_EQ(acBarPartAt(15, 30, 17, 0, 0), sbpLineDown);
}

// --- Adapters on real windows ---

// A plain window with both scroll bars that records the scroll messages it gets.
struct ScrollLog {
  std::vector<std::pair<UINT, int>> Messages;  // message, code
  std::vector<int> TrackPositions;             // the bar's position at every SB_THUMBTRACK
};
// RecordingProc is a plain function, so it reaches the fixture's log through this pointer, set in
// SetUp and cleared in TearDown.
ScrollLog* gLog = nullptr;

// Scroll messages are logged and answered with 0, so the window never moves its own bars. On
// SB_THUMBTRACK the bar's current position is also logged, showing where the bar stood while the
// thumb was dragged.
LRESULT RecordingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if ((m == WM_VSCROLL || m == WM_HSCROLL) && gLog) {
    gLog->Messages.push_back({m, LOWORD(w)});
    if (LOWORD(w) == SB_THUMBTRACK) gLog->TrackPositions.push_back(GetScrollPos(h, m == WM_VSCROLL ? SB_VERT : SB_HORZ));
    return 0;
  }
  return DefWindowProcW(h, m, w, l);
}

class AdapterWindowTest : public FrameTest {
 protected:
  // Registers the recording scroller class and points gLog at this fixture's log before any test
  // creates a scroller.
  void SetUp() override {
    FrameTest::SetUp();
    RegisterControlClasses();
    form = NewForm(bsSizeable, 0, true);
    WNDCLASSEXW wc;
    wc.lpszClassName = u"AdapterTestScroller";
    wc.lpfnWndProc = ProcToken(RecordingProc);
    RegisterClassExW(&wc);
    gLog = &log;
  }
  void TearDown() override {
    // Cleared before the base TearDown, so messages sent while windows are torn down find no log
    // of a fixture being destroyed.
    gLog = nullptr;
    FrameTest::TearDown();
  }
  // Both bars get the same range and page, at position 0. WS_EX_CLIENTEDGE is always added to the
  // caller's extended style.
  HWND NewScroller(int min, int max, UINT page, DWORD exStyle = 0) {
    HWND h = CreateWindowExW(exStyle | WS_EX_CLIENTEDGE, u"AdapterTestScroller", u"",
                             WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, 10, 10, 300, 200,
                             form->Handle(), nullptr, nullptr, nullptr);
    for (int bar : {SB_HORZ, SB_VERT}) {
      SCROLLINFO si = Info(min, max, page);
      // Narrows the SIF_ALL from Info to the three parts set here.
      si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
      SetScrollInfo(h, bar, &si, TRUE);
    }
    return h;
  }
  // Screen point of a spot in the window (window coordinates).
  POINT Screen(HWND h, int x, int y) {
    RECT r{};
    GetWindowRect(h, &r);
    return POINT{r.left + x, r.top + y};
  }

  TForm* form = nullptr;
  ScrollLog log;
};

TEST_F(AdapterWindowTest, ThumbDraggedPastTheEndStopsAtTheLargestPositionOnBothBars) {
  for (int min : {0, 20}) {
    // The log is cleared for each min, so back() and the message order refer to this run only.
    log = {};
    // A range of min..min+99 with page 10 gives a largest position of min + 90 on both bars.
    HWND h = NewScroller(min, min + 99, 10);
    TacScrollWnd adapter(h, nullptr, manager, u"EDIT");
    adapter.Create(true);
    Pump();
    for (TacScrollBar* bar : {&adapter.sBarVert, &adapter.sBarHorz}) {
      SCOPED_TRACE(::testing::Message() << "min " << min << (bar->Vertical() ? " vertical" : " horizontal"));
      ASSERT_TRUE(bar->fScrollVisible);
      const TacBarLayout l = adapter.Layout(*bar);
      ASSERT_GT(l.ThumbLength, 0);
      const int mid = l.ThumbStart + l.ThumbLength / 2;
      // The pointer stays at the middle of the bar's cross axis; only the position along the bar
      // changes.
      const int across = l.Vertical ? (l.Rect.left + l.Rect.right) / 2 : (l.Rect.top + l.Rect.bottom) / 2;
      auto at = [&](int along) {
        return l.Vertical ? Screen(h, across, l.Rect.top + along) : Screen(h, l.Rect.left + along, across);
      };
      backend->MoveTo(at(mid));
      Pump();
      backend->Press();
      Pump();
      backend->MoveTo(at(l.Length + 200));  // far past the end
      Pump();
      // While the thumb is held, the bar's position already follows the pointer, clamped to the
      // largest position.
      EXPECT_EQ(log.TrackPositions.back(), min + 90);
      backend->MoveTo(at(-300));  // and far before the start
      Pump();
      EXPECT_EQ(log.TrackPositions.back(), min);
      backend->MoveTo(at(l.Length + 200));
      Pump();
      backend->Release();
      Pump();
      // After release the position stays at the largest. The last two notifications must be
      // SB_THUMBPOSITION, then SB_ENDSCROLL.
      EXPECT_EQ(GetScrollPos(h, bar->Bar()), min + 90);
      ASSERT_GE(log.Messages.size(), 2u);
      EXPECT_EQ(log.Messages.back().second, SB_ENDSCROLL);
      EXPECT_EQ(log.Messages[log.Messages.size() - 2].second, SB_THUMBPOSITION);
    }
    DestroyWindow(h);
  }
}

// Holds the down arrow on the virtual clock. One SB_LINEDOWN must arrive at the press and none
// more through 299 ms. Ten 55 ms steps after the 300 ms mark add exactly ten, for 11.
TEST_F(AdapterWindowTest, HeldArrowRepeatsOnTheClockAndStopsOnRelease) {
  HWND h = NewScroller(0, 999, 10);
  TacScrollWnd adapter(h, nullptr, manager, u"EDIT");
  adapter.Create(true);
  Pump();
  const TacBarLayout l = adapter.Layout(adapter.sBarVert);
  // Three pixels above the bar's bottom lies inside the down arrow.
  const POINT down = Screen(h, (l.Rect.left + l.Rect.right) / 2, l.Rect.bottom - 3);
  backend->MoveTo(down);
  Pump();
  backend->Press();
  Pump();
  auto lineDowns = [&] {
    return std::count(log.Messages.begin(), log.Messages.end(), std::pair<UINT, int>{WM_VSCROLL, SB_LINEDOWN});
  };
  EXPECT_EQ(lineDowns(), 1);
  backend->VClock().Advance(299);
  Pump();
  EXPECT_EQ(lineDowns(), 1);  // no repeat before the delay
  backend->VClock().Advance(1);
  Pump();
  for (int i = 0; i < 10; ++i) {
    backend->VClock().Advance(55);
    Pump();
  }
  EXPECT_EQ(lineDowns(), 11);
  // Off the arrow the repeat pauses; the release ends scrolling once.
  backend->MoveTo(Screen(h, 20, 20));
  Pump();
  backend->VClock().Advance(55 * 5);
  Pump();
  EXPECT_EQ(lineDowns(), 11);
  // After release, further ticks add nothing, and the last message must be a single SB_ENDSCROLL.
  backend->Release();
  Pump();
  backend->VClock().Advance(55 * 5);
  Pump();
  EXPECT_EQ(lineDowns(), 11);
  EXPECT_EQ(log.Messages.back(), (std::pair<UINT, int>{WM_VSCROLL, SB_ENDSCROLL}));
  DestroyWindow(h);
}

TEST_F(AdapterWindowTest, ArrowLightsUpUnderTheMouseAndGoesBackWhenItLeaves) {
  HWND h = NewScroller(0, 99, 10);
  TacScrollWnd adapter(h, nullptr, manager, u"EDIT");
  adapter.Create(true);
  Pump();
  const TacBarLayout l = adapter.Layout(adapter.sBarVert);
  // A pixel of the down arrow's face, off its glyph.
  const POINT face = Screen(h, l.Rect.left + 2, l.Rect.bottom - 2);
  const Bgra normal = backend->ScreenPixel(face.x, face.y);
  // Puts the pointer on the arrow's centre, half an arrow above the bar's bottom, while the
  // sampled pixel lies near the arrow's corner.
  backend->MoveTo(Screen(h, (l.Rect.left + l.Rect.right) / 2, l.Rect.bottom - l.Arrow / 2));
  Pump();
  EXPECT_NE(backend->ScreenPixel(face.x, face.y), normal);
  backend->MoveTo(Screen(h, 20, 20));
  Pump();
  backend->VClock().Advance(20);
  Pump();
  EXPECT_EQ(backend->ScreenPixel(face.x, face.y), normal);
  DestroyWindow(h);
}

// With WS_EX_LEFTSCROLLBAR the vertical bar must start right after the left edge, and the client
// area must begin where the bar ends.
TEST_F(AdapterWindowTest, LeftScrollBarWindowHasItsBarAndClientShrinkOnTheLeft) {
  HWND h = NewScroller(0, 99, 10, WS_EX_LEFTSCROLLBAR);
  TacScrollWnd adapter(h, nullptr, manager, u"EDIT");
  adapter.Create(true);
  Pump();
  const RECT bar = adapter.Layout(adapter.sBarVert).Rect;
  EXPECT_EQ(bar.left, adapter.cxLeftEdge);
  RECT client{};
  GetClientRect(h, &client);
  POINT origin{0, 0};
  ClientToScreen(h, &origin);
  RECT w{};
  GetWindowRect(h, &w);
  // origin.x - w.left is the client's left edge in window coordinates, which must equal the bar's
  // right edge.
  EXPECT_EQ(origin.x - w.left, bar.right);
  // The size box is no grip: the window is not in the form's bottom-right corner.
  EXPECT_FALSE(adapter.IsGripBox());
  DestroyWindow(h);
}

TEST_F(AdapterWindowTest, ControlDestroyedWhileAdaptedDetaches) {
  HWND edit = CreateWindowExW(0, WC_EDIT, u"text", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 5, 5, 100,
                              80, form->Handle(), nullptr, nullptr, nullptr);
  // AdaptWindow hooks the edit. The query message answers 1 only while the adapter is attached.
  std::unique_ptr<TacMainWnd> adapter = AdaptWindow(edit, manager);
  ASSERT_NE(adapter, nullptr);
  EXPECT_EQ(TacMainWnd::FromWindow(edit), adapter.get());
  EXPECT_EQ(SendMessageW(edit, SM_ALPHACMD, MakeAlphaCmd(CMD_QUERY_IS_SKINNED), 0), 1);
  DestroyWindow(edit);
  Pump();
  // Destroying the window must mark the adapter Destroyed, so it is released later without
  // unhooking.
  EXPECT_TRUE(adapter->Destroyed);
  adapter.reset();  // nothing left to unhook
}

// Two adapters subclass one edit in turn. Whichever is removed first, text messages must still
// reach the edit through the rest of the chain.
TEST_F(AdapterWindowTest, TwoAdaptersOnOneWindowDetachInEitherOrder) {
  for (bool firstGoesFirst : {true, false}) {
    SCOPED_TRACE(firstGoesFirst ? "first attached detaches first" : "last attached detaches first");
    HWND edit = CreateWindowExW(0, WC_EDIT, u"one", WS_CHILD | WS_VISIBLE, 5, 5, 100, 30,
                                form->Handle(), nullptr, nullptr, nullptr);
    const LONG_PTR original = GetWindowLongPtrW(edit, GWLP_WNDPROC);
    auto first = NewAdapter({TacAdapterClass::acEditWnd, u"EDIT"}, edit, nullptr, manager);
    first->Create(true);
    auto second = NewAdapter({TacAdapterClass::acEditWnd, u"EDIT"}, edit, nullptr, manager);
    second->Create(true);
    (firstGoesFirst ? first : second).reset();
    // The window keeps working through whatever is left of the chain.
    SetWindowTextW(edit, u"two");
    char16_t text[8] = {};
    GetWindowTextW(edit, text, 8);
    EXPECT_EQ(String(text), u"two");
    (firstGoesFirst ? second : first).reset();
    SetWindowTextW(edit, u"three");
    GetWindowTextW(edit, text, 8);
    EXPECT_EQ(String(text), u"three");
    // The original window procedure must be back only in the order where the last adapter attached
    // is removed first.
    if (!firstGoesFirst) {
      EXPECT_EQ(GetWindowLongPtrW(edit, GWLP_WNDPROC), original);
    }
    // In both orders no acSBSC property may remain once both adapters are gone.
    EXPECT_EQ(GetPropW(edit, acSBSC), nullptr);
    DestroyWindow(edit);
    Pump();
  }
}

// Ten thousand WM_CTLCOLORSTATIC requests must all return the first handle and leave the live
// drawing-object count unchanged.
TEST_F(AdapterWindowTest, CtlColorRequestsMakeNoNewDrawingObjects) {
  HWND edit = CreateWindowExW(0, WC_EDIT, u"", WS_CHILD | WS_VISIBLE, 5, 5, 100, 30,
                              form->Handle(), nullptr, nullptr, nullptr);
  auto adapter = AdaptWindow(edit, manager);
  ASSERT_NE(adapter, nullptr);
  HDC dc = GetDC(edit);
  const LRESULT first = SendMessageW(edit, WM_CTLCOLORSTATIC, WPARAM(dc), 0);
  ASSERT_NE(first, 0);
  // The count is taken after the first request, so objects made once for it are allowed.
  const size_t before = LiveDrawingObjectCount();
  for (int i = 0; i < 10'000; ++i) ASSERT_EQ(SendMessageW(edit, WM_CTLCOLORSTATIC, WPARAM(dc), 0), first);
  EXPECT_EQ(LiveDrawingObjectCount(), before);
  ReleaseDC(edit, dc);
  DestroyWindow(edit);
}

TEST_F(AdapterWindowTest, ProviderAdaptsTheControlsTheListsName) {
  // Lists[tpEdit] holds one class name per line. The first line holds only a space, and the scan
  // must still match TRichEdit.
  manager->ThirdParty()->Lists[tpEdit] = u" \nTEdit\nTRichEdit";
  auto* rich = NewComponent<TRichEdit>(form);
  rich->SetParent(form);
  rich->SetBounds(10, 10, 200, 100);
  rich->SetScrollBars(ssVertical);
  auto* button = NewComponent<TButton>(form);
  button->SetParent(form);
  button->SetBounds(10, 150, 80, 25);
  button->SetCaption(u"OK");
  Pump();
  SendMessageW(form->Handle(), SM_ALPHACMD, MakeAlphaCmd(CMD_RESCAN_CONTROLS), 0);
  TacCtrlAdapter* adapters = provider->Adapter();
  ASSERT_NE(adapters, nullptr);
  // The scan must hold exactly the two controls: the rich edit through an edit adapter, and the
  // button through a button adapter.
  EXPECT_EQ(adapters->Count(), 2);
  ASSERT_GE(adapters->IndexOf(rich), 0);
  EXPECT_NE(dynamic_cast<TacEditWnd*>(adapters->GetItem(adapters->IndexOf(rich))->ScrollWnd.get()), nullptr);
  ASSERT_GE(adapters->IndexOf(button), 0);
  EXPECT_NE(dynamic_cast<TacButtonWnd*>(adapters->GetItem(adapters->IndexOf(button))->ScrollWnd.get()), nullptr);
  // A second scan keeps the same items.
  SendMessageW(form->Handle(), SM_ALPHACMD, MakeAlphaCmd(CMD_RESCAN_CONTROLS), 0);
  EXPECT_EQ(adapters->Count(), 2);
  // The rich-text control's section colours.
  EXPECT_EQ(rich->Color(), manager->gd[size_t(manager->GetSkinIndex(u"EDIT"))].Props[0].Color);
  // Destroying a control lets the next scan drop its item.
  delete button;
  // After the button object is deleted, the next scan must leave just the rich edit's item.
  SendMessageW(form->Handle(), SM_ALPHACMD, MakeAlphaCmd(CMD_RESCAN_CONTROLS), 0);
  EXPECT_EQ(adapters->Count(), 1);
}

// --- The rich-text control with a long document ---

String LongDocument(size_t characters) {
  // Cycles ten words with spaces, closing a paragraph with its number and CR LF after every 60
  // words. It stops once the requested length is reached and then appends a known last line.
  static const char16_t* words[] = {u"quiet", u"river", u"lantern", u"morning", u"stone",
                                    u"harbour", u"letters", u"winter", u"garden", u"window"};
  String text;
  // The extra 200 leaves room for the overshoot past characters and for the final line.
  text.reserve(characters + 200);
  size_t n = 0;
  int paragraph = 0;
  while (text.size() < characters) {
    text += words[n++ % 10];
    text += u' ';
    // n counts words, so a paragraph closes after words 60, 120 and so on.
    if (n % 60 == 0) {
      const std::string number = std::to_string(++paragraph);
      text += u"Paragraph " + String(number.begin(), number.end()) + u".\r\n";
    }
  }
  text += u"The very last line.";
  return text;
}

// A six-million-character document: dragging the thumb down past the bar must scroll to the
// largest position, with the last line ending less than 40 pixels above the client's bottom.
TEST_F(AdapterWindowTest, RichEditThumbDraggedToTheEndShowsTheLastLineAtTheBottom) {
  manager->ThirdParty()->Lists[tpEdit] = u"TRichEdit";
  auto* rich = NewComponent<TRichEdit>(form);
  rich->SetParent(form);
  rich->SetBounds(10, 10, 360, 220);
  rich->SetScrollBars(ssVertical);
  rich->SetText(LongDocument(6'000'000));
  Pump();
  SendMessageW(form->Handle(), SM_ALPHACMD, MakeAlphaCmd(CMD_RESCAN_CONTROLS), 0);
  Pump();
  auto* adapter = dynamic_cast<TacEditWnd*>(
      provider->Adapter()->GetItem(provider->Adapter()->IndexOf(rich))->ScrollWnd.get());
  ASSERT_NE(adapter, nullptr);
  HWND h = rich->Handle();
  adapter->Reread(false);
  const TacBarLayout l = adapter->Layout(adapter->sBarVert);
  ASSERT_GT(l.ThumbLength, 0);
  const int x = (l.Rect.left + l.Rect.right) / 2;
  backend->MoveTo(Screen(h, x, l.Rect.top + l.ThumbStart + l.ThumbLength / 2));
  Pump();
  backend->Press();
  Pump();
  // Moves in 40-pixel steps from near the bar's top to 100 past its bottom, pumping after each
  // step as a real drag would.
  for (int y = l.Rect.top + 40; y < l.Rect.bottom + 100; y += 40) {
    backend->MoveTo(Screen(h, x, y));
    Pump();
  }
  backend->Release();
  Pump();
  // The last line's bottom is at the client's bottom edge (within one line).
  const int length = int(SendMessageW(h, WM_GETTEXTLENGTH, 0, 0));
  POINT last{};
  // EM_POSFROMCHAR at the text length gives the point just after the last character.
  SendMessageW(h, EM_POSFROMCHAR, WPARAM(&last), LPARAM(length));
  RECT client{};
  GetClientRect(h, &client);
  const int lastY = last.y;
  EXPECT_GT(lastY, client.bottom - 40);
  EXPECT_LT(lastY, client.bottom);
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  GetScrollInfo(h, SB_VERT, &si);
  EXPECT_EQ(si.nPos, acLargestPosition(si));

  // A held up arrow scrolls back on the virtual clock.
  const TacBarLayout after = adapter->Layout(adapter->sBarVert);
  // Three pixels below the bar's top lies inside the up arrow.
  backend->MoveTo(Screen(h, x, after.Rect.top + 3));
  Pump();
  backend->Press();
  Pump();
  const int afterOne = GetScrollPos(h, SB_VERT);
  EXPECT_LT(afterOne, si.nPos);
  backend->VClock().Advance(300);
  Pump();
  for (int i = 0; i < 20; ++i) {
    backend->VClock().Advance(55);
    Pump();
  }
  backend->Release();
  Pump();
  // After the 300 ms delay and twenty 55 ms ticks, the bar must have moved up more than ten times
  // the first single step.
  EXPECT_LT(GetScrollPos(h, SB_VERT), afterOne - 10 * (si.nPos - afterOne));
}

}  // namespace

// --- Push buttons and check boxes ---

namespace {

// A 120 by 28 child at 20,20; the check box test below relies on the 28-pixel height.
HWND NewButton(HWND parent, DWORD type, const char16_t* text = u"Button") {
  return CreateWindowExW(0, WC_BUTTON, text, WS_CHILD | WS_VISIBLE | type, 20, 20, 120, 28,
                         parent, nullptr, nullptr, nullptr);
}

}  // namespace

// CurrentState must be 1 only for the default push button at rest, 2 while BM_SETSTATE holds a
// button pressed, and 0 once the button is disabled.
TEST_F(AdapterWindowTest, PushButtonStatesAndTheDefaultMark) {
  struct Case {
    DWORD type;
    int expected;  // neither focused nor under the mouse
  };
  for (const Case& c : {Case{BS_PUSHBUTTON, 0}, Case{BS_DEFPUSHBUTTON, 1}, Case{13, 0}, Case{15, 0}}) {
    SCOPED_TRACE(::testing::Message() << "button type " << c.type);
    HWND h = NewButton(form->Handle(), c.type);
    TacBtnWnd adapter(h, nullptr, manager, u"BUTTON");
    adapter.Create(true);
    EXPECT_EQ(adapter.CurrentState(), c.expected);
    SendMessageW(h, BM_SETSTATE, TRUE, 0);
    EXPECT_EQ(adapter.CurrentState(), 2);
    // The press is cleared before disabling, so the final 0 reflects the disabled state alone.
    SendMessageW(h, BM_SETSTATE, FALSE, 0);
    EnableWindow(h, FALSE);
    EXPECT_EQ(adapter.CurrentState(), 0);
    DestroyWindow(h);
  }
}

// BM_SETSTATE must move the caption one pixel right and down. After repainting, a screen pixel 3
// in from the left at mid-height must equal the same pixel of the adapter's cache.
TEST_F(AdapterWindowTest, PressedButtonCaptionMovesOnePixelAndTheButtonIsPaintedFromTheSkin) {
  HWND h = NewButton(form->Handle(), BS_PUSHBUTTON, u"Press");
  TacBtnWnd adapter(h, nullptr, manager, u"BUTTON");
  adapter.Create(true);
  UpdateWindow(h);
  Pump();
  adapter.SkinData->PrepareCacheBmp();
  const RECT normal = adapter.CaptionRect();
  SendMessageW(h, BM_SETSTATE, TRUE, 0);
  const RECT pushed = adapter.CaptionRect();
  EXPECT_EQ(pushed.left, normal.left + 1);
  EXPECT_EQ(pushed.top, normal.top + 1);
  // The picture on the screen is the adapter's cache.
  UpdateWindow(h);
  Pump();
  RECT w{};
  GetWindowRect(h, &w);
  const Bitmap& cache = adapter.SkinData->FCacheBmp->Pixels();
  // The cache must be exactly as wide as the window for the pixel comparison to line up.
  ASSERT_EQ(cache.Width(), w.Width());
  EXPECT_EQ(backend->ScreenPixel(w.left + 3, w.top + w.Height() / 2), cache.Pixel32(3, w.Height() / 2));
  DestroyWindow(h);
}

// For both a check box and a radio button, the glyph index must follow ConstData for unchecked and
// checked. State 2 gives CheckBoxGrayed for both.
TEST_F(AdapterWindowTest, CheckBoxGlyphsFollowTheCheckState) {
  const TConstantSkinData& cd = manager->ConstData;
  for (DWORD type : {BS_AUTOCHECKBOX, BS_AUTORADIOBUTTON}) {
    const bool radio = type == BS_AUTORADIOBUTTON;
    HWND h = NewButton(form->Handle(), type, u"Option");
    TacCheckBoxWnd adapter(h, nullptr, manager, u"CHECKBOX");
    adapter.Create(true);
    EXPECT_EQ(adapter.GlyphMaskIndex(adapter.State()), radio ? cd.RadioButtonUnChecked : cd.CheckBoxUnChecked);
    SendMessageW(h, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(adapter.State(), 1);
    EXPECT_EQ(adapter.GlyphMaskIndex(adapter.State()), radio ? cd.RadioButtonChecked : cd.CheckBoxChecked);
    // Indeterminate shows the grey box for check boxes and radio buttons alike.
    EXPECT_EQ(adapter.GlyphMaskIndex(2), cd.CheckBoxGrayed);
    // The glyph sits vertically centred at the left edge.
    const RECT r = adapter.CheckRect();
    EXPECT_EQ(r.left, 0);
    // For example, a 13-pixel glyph in the 28-pixel button would sit at top (28 - 13) / 2 = 7.
    EXPECT_EQ(r.top, (28 - r.Height()) / 2);
    DestroyWindow(h);
  }
}

// An owner-drawn button gets the check box adapter, as the class table shows, with OwnerDraw set.
// After repainting, its cache must be absent or zero wide.
TEST_F(AdapterWindowTest, OwnerDrawnButtonKeepsItsOwnPainting) {
  HWND h = NewButton(form->Handle(), BS_OWNERDRAW, u"Owner");
  auto adapter = AdaptWindow(h, manager);
  ASSERT_NE(adapter, nullptr);
  auto* box = dynamic_cast<TacCheckBoxWnd*>(adapter.get());
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->OwnerDraw);
  InvalidateRect(h, nullptr, TRUE);
  UpdateWindow(h);
  Pump();
  // The adapter never built a picture of its own for it.
  EXPECT_TRUE(!box->SkinData->FCacheBmp || box->SkinData->FCacheBmp->Width() == 0);
  DestroyWindow(h);
}
