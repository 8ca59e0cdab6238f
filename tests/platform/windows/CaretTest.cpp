// The caret: inverted pixels that blink on the shared clock, nest their hiding, survive
// repaints without leaving marks and go away with their window.

#include "WindowTestSupport.h"
#include "platform/graphics/Gdi.h"

namespace wintest {
namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kYellow = 0x00FFFF;  // blue inverted

class CaretTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Answers() = [this](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (m != WM_PAINT) return std::nullopt;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT c;
      GetClientRect(h, &c);
      FillSolidRect(dc, &c, paint.count(h) ? paint[h] : kWhite);
      EndPaint(h, &ps);
      return 0;
    };
    top = TopLevel(Bounds(0, 0, 120, 60), WS_POPUP | WS_VISIBLE);
    Pump();
  }
  void TearDown() override {
    DestroyCaret();
    WindowTest::TearDown();
  }
  COLORREF At(int x, int y) {
    Bgra p = GetWindowSurface(top)->Pixel32(x, y);
    return RGB(p.r, p.g, p.b);
  }
  // How many pixels of a rectangle of the top-level surface have a colour.
  int Count(RECT r, COLORREF color) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += At(x, y) == color;
    return n;
  }
  void Tick() {
    backend->VClock().Advance(GetCaretBlinkTime());
    Pump();
  }

  std::map<HWND, COLORREF> paint;
  HWND top = nullptr;
};

TEST_F(CaretTest, ShowsInvertedOnlyWhenEveryHideIsUndone) {
  ASSERT_TRUE(CreateCaret(top, nullptr, 2, 10));
  ASSERT_TRUE(SetCaretPos(10, 5));
  RECT caret{10, 5, 12, 15};
  EXPECT_EQ(Count(caret, kBlack), 0) << "a new caret is hidden";
  EXPECT_TRUE(ShowCaret(top));
  EXPECT_EQ(Count(caret, kBlack), 20);
  EXPECT_EQ(Count(RECT{0, 0, 120, 60}, kBlack), 20) << "nothing outside the caret changes";
  EXPECT_FALSE(ShowCaret(top)) << "not hidden";

  EXPECT_TRUE(HideCaret(nullptr));
  EXPECT_TRUE(HideCaret(top));
  EXPECT_EQ(Count(caret, kWhite), 20);
  EXPECT_TRUE(ShowCaret(top));
  EXPECT_EQ(Count(caret, kWhite), 20) << "one hide is still pending";
  EXPECT_TRUE(ShowCaret(nullptr));
  EXPECT_EQ(Count(caret, kBlack), 20);

  HWND other = TopLevel(Bounds(200, 0, 50, 50), WS_POPUP | WS_VISIBLE);
  EXPECT_FALSE(HideCaret(other)) << "not the caret's window";
  EXPECT_EQ(Count(caret, kBlack), 20);
}

TEST_F(CaretTest, BlinksOnTheSharedClockAndShowsAtOnceWhenMoved) {
  ASSERT_TRUE(CreateCaret(top, nullptr, 1, 8));
  SetCaretPos(20, 10);
  ShowCaret(top);
  EXPECT_EQ(GetCaretBlinkTime(), 530u);
  RECT first{20, 10, 21, 18};
  EXPECT_EQ(Count(first, kBlack), 8);
  Tick();
  EXPECT_EQ(Count(first, kBlack), 0);
  Tick();
  EXPECT_EQ(Count(first, kBlack), 8);
  Tick();
  ASSERT_EQ(Count(first, kBlack), 0);
  // Moving in the off phase shows it at the new place at once, and the old place stays clean.
  SetCaretPos(40, 10);
  POINT p;
  ASSERT_TRUE(GetCaretPos(&p));
  EXPECT_EQ(p, (POINT{40, 10}));
  EXPECT_EQ(Count(RECT{40, 10, 41, 18}, kBlack), 8);
  EXPECT_EQ(Count(first, kWhite), 8);
  // A hidden caret does not blink back.
  HideCaret(top);
  Tick();
  Tick();
  EXPECT_EQ(Count(RECT{0, 0, 120, 60}, kBlack), 0);
}

TEST_F(CaretTest, RepaintingUnderTheCaretLeavesNoMark) {
  ASSERT_TRUE(CreateCaret(top, nullptr, 3, 10));
  SetCaretPos(10, 5);
  ShowCaret(top);
  RECT caret{10, 5, 13, 15};
  ASSERT_EQ(Count(caret, kBlack), 30);

  // WM_PAINT in another colour: the caret comes back inverted over the new picture.
  paint[top] = kBlue;
  InvalidateRect(top, nullptr, TRUE);
  Pump();
  EXPECT_EQ(Count(caret, kYellow), 30);
  EXPECT_EQ(Count(RECT{0, 0, 120, 60}, kBlue), 120 * 60 - 30);

  // Drawing through a window DC half over the caret, then letting it blink off.
  HDC dc = GetDC(top);
  RECT half{0, 0, 12, 60};
  FillSolidRect(dc, &half, kWhite);
  ReleaseDC(top, dc);
  EXPECT_EQ(Count(RECT{10, 5, 12, 15}, kBlack), 20);
  EXPECT_EQ(Count(RECT{12, 5, 13, 15}, kYellow), 10);
  Tick();
  EXPECT_EQ(Count(half, kWhite), 12 * 60);
  EXPECT_EQ(Count(RECT{12, 0, 120, 60}, kBlue), 108 * 60);
}

TEST_F(CaretTest, StaysInsideTheClientAreaOfItsWindow) {
  HWND child = Child(top, Bounds(50, 20, 20, 20), WS_VISIBLE);
  paint[child] = kBlue;
  Pump();
  ASSERT_TRUE(CreateCaret(child, nullptr, 4, 30));
  SetCaretPos(18, 10);  // 2 columns and 10 rows inside the child
  ShowCaret(child);
  EXPECT_EQ(Count(RECT{68, 30, 70, 40}, kYellow), 20);
  EXPECT_EQ(Count(RECT{0, 0, 120, 60}, kYellow), 20);
  EXPECT_EQ(Count(RECT{0, 0, 120, 60}, kBlack), 0);
}

TEST_F(CaretTest, ShapesTable) {
  HBITMAP bitmap = CreateCompatibleBitmap(GetDC(nullptr), 4, 4);
  {
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, bitmap);
    RECT all{0, 0, 4, 4}, left{0, 0, 1, 4};
    FillSolidRect(mem, &all, kBlack);
    FillSolidRect(mem, &left, kWhite);  // inverts only the first column
    SelectObject(mem, old);
    DeleteDC(mem);
  }
  struct Case {
    HBITMAP shape;
    int width, height, inverted;
  } cases[] = {
      {nullptr, 4, 4, 16},
      {nullptr, 0, 0, 1},  // the border width and height
      {CARET_GRAY, 4, 4, 8},
      {bitmap, 0, 0, 4},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(CreateCaret(top, c.shape, c.width, c.height));
    SetCaretPos(30, 30);
    ShowCaret(top);
    EXPECT_EQ(Count(RECT{0, 0, 120, 60}, kBlack), c.inverted) << c.width << "x" << c.height;
  }
  DestroyCaret();
  EXPECT_EQ(Count(RECT{0, 0, 120, 60}, kWhite), 120 * 60);
  DeleteObject(bitmap);
}

TEST_F(CaretTest, OneCaretWhichGoesAwayWithItsWindow) {
  HWND second = TopLevel(Bounds(200, 0, 50, 50), WS_POPUP | WS_VISIBLE);
  Pump();
  ASSERT_TRUE(CreateCaret(top, nullptr, 2, 2));
  ShowCaret(top);
  ASSERT_EQ(Count(RECT{0, 0, 2, 2}, kBlack), 4);
  // A new caret replaces the old one, whose pixels are put back.
  ASSERT_TRUE(CreateCaret(second, nullptr, 2, 2));
  EXPECT_EQ(Count(RECT{0, 0, 2, 2}, kWhite), 4);
  EXPECT_FALSE(ShowCaret(top));
  EXPECT_TRUE(ShowCaret(second));
  DestroyWindow(second);
  POINT p;
  EXPECT_FALSE(GetCaretPos(&p));
  EXPECT_FALSE(DestroyCaret());
  EXPECT_FALSE(CreateCaret(second, nullptr, 1, 1)) << "a dead window";
}

TEST_F(CaretTest, BlinkingDoesNotKeepAnIdleHeadlessLoopWaiting) {
  ASSERT_TRUE(CreateCaret(top, nullptr, 1, 8));
  ShowCaret(top);
  // A scripted wait lets the clock run, so the caret blinks meanwhile ...
  backend->ScriptWait(GetCaretBlinkTime() + 10);
  MSG msg;
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), -1);
  EXPECT_GE(backend->VClock().NowMs(), GetCaretBlinkTime());
  EXPECT_EQ(Count(RECT{0, 0, 1, 8}, kBlack), 0) << "in its off phase";
  // ... and with nothing left to script the loop ends instead of blinking for ever.
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), -1);
}

}  // namespace
}  // namespace wintest
