/*
 * Hands out the one clock for the process. CurrentClock returns the installed clock when there is
 * one, and otherwise a function-local RealClock that counts from its own construction.
 * SetCurrentClock stores the pointer with release ordering and readers load it with acquire
 * ordering, so a worker thread sees a fully built clock.
 */
#include "platform/base/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

uint64_t MonotonicNs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

// Read by worker threads (their timed waits) as well.
std::atomic<Clock*> gClock{nullptr};

}  // namespace

RealClock::RealClock() : FStartNs(MonotonicNs()) {}

// Integer division truncates, so 1999999 ns since the start reads as 1 ms.
uint64_t RealClock::NowMs() const { return (MonotonicNs() - FStartNs) / 1000000; }

void RealClock::SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

Clock& CurrentClock() {
  static RealClock real;
  Clock* installed = gClock.load(std::memory_order_acquire);
  return installed ? *installed : real;
}

void SetCurrentClock(Clock* clock) { gClock.store(clock, std::memory_order_release); }
