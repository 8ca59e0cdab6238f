#pragma once
// The one clock that every timer and animation step reads. The real clock follows the
// monotonic system clock; the virtual clock only moves when told to, so tests of timers and
// fades run instantly and deterministically.

#include <atomic>
#include <cstdint>

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since the clock started.
  virtual uint64_t NowMs() const = 0;
  // Waits the given time (the virtual clock just advances).
  virtual void SleepMs(uint32_t ms) = 0;
};

class RealClock final : public Clock {
 public:
  RealClock();
  uint64_t NowMs() const override;
  void SleepMs(uint32_t ms) override;

 private:
  uint64_t FStartNs;
};

// Worker threads read the time (their timed waits) while the user-interface thread moves it, so
// the time is an atomic value.
class VirtualClock final : public Clock {
 public:
  uint64_t NowMs() const override { return FNow.load(std::memory_order_acquire); }
  void SleepMs(uint32_t ms) override { Advance(ms); }
  void Advance(uint64_t ms) { FNow.fetch_add(ms, std::memory_order_acq_rel); }
  // Moves forward to the given time; never backward.
  void AdvanceTo(uint64_t ms) {
    uint64_t now = FNow.load(std::memory_order_acquire);
    while (ms > now && !FNow.compare_exchange_weak(now, ms, std::memory_order_acq_rel)) {
    }
  }

 private:
  std::atomic<uint64_t> FNow{0};
};

// The process's clock: a RealClock unless a backend or a test installs another.
Clock& CurrentClock();
// Installs a clock (not owned) or, with nullptr, returns to the real clock.
void SetCurrentClock(Clock* clock);
