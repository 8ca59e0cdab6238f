/*
 * Checks the rectangle helpers, colour conversion and the replaceable clock. The rectangle cases
 * cover set operations, the exclusive right edge, and how a side pushed past the 32-bit range is
 * held at that range. The colour cases cover how system colour constants resolve and how RGB
 * values are packed. The clock cases show that a virtual clock moves only when slept on or
 * advanced, and that another thread reads it in order. After a test swaps in a clock, it passes
 * nullptr so that later reads use a clock that moves on its own.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/base/Clock.h"
#include "platform/base/Colors.h"
#include "platform/base/Geometry.h"

namespace {

using namespace win;

TEST(Rects, Helpers) {
  RECT a{0, 0, 10, 10}, b{5, 5, 20, 8}, r;
  EXPECT_TRUE(IntersectRect(&r, &a, &b));
  EXPECT_EQ(r, (RECT{5, 5, 10, 8}));
  RECT far{30, 30, 40, 40};
  EXPECT_FALSE(IntersectRect(&r, &a, &far));
  // With no overlap, IntersectRect returns false and also zeroes the result, so nothing is left
  // over from the earlier intersection.
  EXPECT_EQ(r, RECT{});
  EXPECT_TRUE(UnionRect(&r, &a, &b));
  EXPECT_EQ(r, (RECT{0, 0, 20, 10}));
  RECT empty{3, 3, 3, 9};
  // A zero-width rectangle (left and right both 3) adds nothing to a union, so the result is
  // exactly b.
  EXPECT_TRUE(UnionRect(&r, &empty, &b));
  EXPECT_EQ(r, b);
  EXPECT_TRUE(PtInRect(&a, POINT{0, 9}));
  EXPECT_FALSE(PtInRect(&a, POINT{10, 0}));  // right edge exclusive
  // Shrinking 10x10 by 5 on each side gives {5,5,5,5}, which has zero width and so counts as
  // empty.
  InflateRect(&a, -5, -5);
  EXPECT_TRUE(IsRectEmpty(&a));
  RECT s{0, 0, 10, 10}, cut{0, 0, 4, 10};
  EXPECT_TRUE(SubtractRect(&r, &s, &cut));
  // The cut covers the full height along the left edge, so what remains is still one rectangle,
  // {4,0,10,10}.
  EXPECT_EQ(r, (RECT{4, 0, 10, 10}));

  // Sides pushed past the ends of the range stop there.
  const int32_t lo = INT32_MIN, hi = INT32_MAX;
  struct Move {
    bool inflate;
    RECT from;
    int32_t dx, dy;
    RECT to;
  };
  // Offset case one: left is hi-4+3 = hi-1, right is hi-2+3, held at hi, and top becomes lo.
  // Inflate case three: left lo+1-5 is held at lo, and top -1-lo works out to exactly hi.
  const Move moves[] = {
      {false, {hi - 4, 0, hi - 2, 3}, 3, lo, {hi - 1, lo, hi, lo + 3}},
      {false, {lo, lo, hi, hi}, lo, hi, {lo, -1, -1, hi}},
      {true, {lo + 1, -1, hi - 1, 1}, 5, lo, {lo, hi, hi, lo + 1}},
      {true, {0, 0, 10, 10}, 2, 3, {-2, -3, 12, 13}},
  };
  for (const Move& m : moves) {
    RECT q = m.from;
    // Both helpers report success even when a side was held at the limit.
    EXPECT_TRUE(m.inflate ? InflateRect(&q, m.dx, m.dy) : OffsetRect(&q, m.dx, m.dy));
    EXPECT_EQ(q, m.to) << m.inflate << " " << m.dx << " " << m.dy;
  }
}

TEST(Colors, SystemColoursResolve) {
  EXPECT_EQ(ColorToRGB(clBtnFace), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(ColorToRGB(clWindowText), GetSysColor(COLOR_WINDOWTEXT));
  // System colour constants are negative, while a non-negative colour keeps only its low 24 bits,
  // as the 0x12345678 case shows.
  EXPECT_LT(clHighlight, 0);
  EXPECT_EQ(ColorToRGB(0x12345678), 0x345678u);
  EXPECT_EQ(ColorToRGB(clFuchsia), 0xFF00FFu);
  EXPECT_EQ(GetRValue(RGB(1, 2, 3)), 1);
  EXPECT_EQ(GetBValue(RGB(1, 2, 3)), 3);
}

TEST(Clocks, VirtualClockOnlyMovesWhenTold) {
  VirtualClock clock;
  SetCurrentClock(&clock);
  EXPECT_EQ(CurrentClock().NowMs(), 0u);
  // Sleeping on the virtual clock moves it forward by 250 instead of waiting. AdvanceTo(100) then
  // leaves it at 250.
  CurrentClock().SleepMs(250);
  clock.AdvanceTo(100);  // never backward
  EXPECT_EQ(CurrentClock().NowMs(), 250u);
  // nullptr puts back a clock that moves by itself, so a 5 ms sleep advances it by at least 5.
  SetCurrentClock(nullptr);
  uint64_t a = CurrentClock().NowMs();
  CurrentClock().SleepMs(5);
  EXPECT_GE(CurrentClock().NowMs(), a + 5);
}

// Worker threads read the virtual clock while the user-interface thread moves it: they see every
// advance, in order, and never a torn value.
TEST(Clocks, VirtualClockIsReadSafelyFromOtherThreads) {
  VirtualClock clock;
  constexpr uint64_t kSteps = 20000;
  std::atomic<bool> backwards{false};
  std::thread reader([&] {
    uint64_t last = 0;
    // The reader stops only when it sees the final value, 60000. Every Advance adds 3, so a value
    // that is not a multiple of 3, or one that goes down, marks a bad read.
    while (last < kSteps * 3) {
      const uint64_t now = clock.NowMs();
      if (now < last || now % 3 != 0) backwards = true;
      last = now;
    }
  });
  for (uint64_t i = 0; i < kSteps; ++i) clock.Advance(3);
  reader.join();
  EXPECT_FALSE(backwards);
  EXPECT_EQ(clock.NowMs(), kSteps * 3);
}

}  // namespace
