// The timer component on the headless backend's virtual clock.

#include "platform/framework/Timers.h"

#include <stdexcept>

#include "FrameworkTestSupport.h"

namespace fwtest {
namespace {

class TCountingTimer : public TTimer {
 public:
  using TTimer::TTimer;
  int ticks = 0;

 protected:
  // Counts every tick, then calls the base so that OnTimer still fires.
  void Timer() override {
    ++ticks;
    TTimer::Timer();
  }
};

class TimersTest : public FrameworkTest {
 protected:
  // Lets the virtual clock run for ms milliseconds, handling messages as they fall due.
  void Run(unsigned ms) {
    // Moves the clock in steps of 10 ms, so ms is rounded up to a multiple of 10. For 130 that is
    // 13 steps.
    for (unsigned t = 0; t < ms; t += 10) {
      backend->VClock().Advance(10);
      Application->ProcessMessages();
    }
  }
};

TEST_F(TimersTest, TicksWhileEnabledEvenWithoutAHandler) {
  auto* timer = NewComponent<TCountingTimer>(Application);
  timer->SetInterval(100);
  // With an interval of 100, 350 ms gives ticks at 100, 200 and 300.
  Run(350);
  EXPECT_EQ(timer->ticks, 3) << "no OnTimer, yet it runs";
  int handled = 0;
  timer->OnTimer = [&](TObject* sender) {
    EXPECT_EQ(sender, timer);
    ++handled;
  };
  // The clock runs on to 550, which gives the ticks at 400 and 500.
  Run(200);
  EXPECT_EQ(handled, 2);
  timer->SetEnabled(false);
  Run(500);
  EXPECT_EQ(handled, 2);
  timer->SetEnabled(true);
  timer->SetInterval(0);
  Run(500);
  EXPECT_EQ(handled, 2) << "interval 0 stops it";
  timer->SetInterval(250);
  Run(500);
  // With an interval of 250, 500 ms gives two ticks, making 4.
  EXPECT_EQ(handled, 4);
  timer->Free();
  Run(500);  // a freed timer never ticks into freed memory
}

TEST_F(TimersTest, AFailingHandlerReachesTheApplicationAndTheTimerGoesOn) {
  auto* timer = NewComponent<TTimer>(Application);
  timer->SetInterval(50);
  int calls = 0;
  timer->OnTimer = [&](TObject*) {
    ++calls;
    throw EConvertError(u"tick failed");
  };
  Run(120);
  // With an interval of 50, 120 ms gives ticks at 50 and 100. Each throw is recorded in errors,
  // and the timer keeps going.
  EXPECT_EQ(calls, 2);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], u"tick failed.");
}

TEST_F(TimersTest, ATimerOfAFormStartsOnceTheFormIsRead) {
  auto* form = NewComponent<TForm>(Application);
  ReadComponentFromDescription(
      form, ParseFormText("F: TForm {\n T: TTimer { Interval = 40 Enabled = false }\n U: TTimer { Interval = 60 }\n}\n",
                          u"timers.qfm", ""));
  auto* stopped = dynamic_cast<TTimer*>(form->FindComponent(u"T"));
  auto* running = dynamic_cast<TTimer*>(form->FindComponent(u"U"));
  ASSERT_TRUE(stopped && running);
  EXPECT_FALSE(stopped->Enabled());
  EXPECT_EQ(running->Interval(), 60u);
  int ticks = 0;
  running->OnTimer = [&](TObject*) { ++ticks; };
  stopped->OnTimer = [&](TObject*) { ADD_FAILURE() << "disabled in the description"; };
  Run(130);
  // Only U runs: at an interval of 60 it ticks at 60 and 120 within 130 ms.
  EXPECT_EQ(ticks, 2);
}

}  // namespace
}  // namespace fwtest
