// Worker threads and events.

#include "platform/framework/Threads.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "platform/base/Clock.h"
#include "platform/windows/Windows.h"

namespace {

// How long a timed wait sleeps in real time before it looks at the shared clock again: a
// virtual clock moves without telling anyone. The user-interface thread also runs hand-overs
// between its slices.
constexpr uint64_t kWorkerSliceMs = 10;
constexpr uint64_t kUiSliceMs = 1;

}  // namespace

// --- TEvent ---

void TEvent::SetEvent() {
  {
    // The flag is set under the mutex, and waiters are woken after the lock is released.
    std::lock_guard lock(FMutex);
    FSignalled = true;
  }
  FChanged.notify_all();
}

void TEvent::ResetEvent() {
  std::lock_guard lock(FMutex);
  FSignalled = false;
}

// The caller must hold FMutex. An auto-reset event clears the flag as it is taken, so only one
// waiter receives each signal.
bool TEvent::TakeSignal() {
  if (!FSignalled) return false;
  if (!FManualReset) FSignalled = false;
  return true;
}

TWaitResult TEvent::WaitFor(uint32_t timeoutMs) {
  const bool ui = win::IsUiThread();
  // The deadline is on the shared clock, and INFINITE maps to a deadline that is never reached.
  const uint64_t deadline = timeoutMs == INFINITE ? UINT64_MAX : CurrentClock().NowMs() + timeoutMs;
  std::unique_lock lock(FMutex);
  for (;;) {
    if (TakeSignal()) return TWaitResult::wrSignaled;
    uint64_t now = CurrentClock().NowMs();
    if (now >= deadline) return TWaitResult::wrTimeout;
    if (ui) {
      // The mutex is released while hand-overs run, so a handed-over call can set this event
      // without deadlocking. The signal is then checked again.
      lock.unlock();
      win::RunPendingHandOvers();
      lock.lock();
      if (TakeSignal()) return TWaitResult::wrSignaled;
    }
    uint64_t slice = std::min(deadline - now, ui ? kUiSliceMs : kWorkerSliceMs);
    FChanged.wait_for(lock, std::chrono::milliseconds(slice));
  }
}

// --- TThread ---

TThread::~TThread() {
  try {
    if (FStarted) {
      // The thread is asked to stop and waited for. The join is guarded by call_once, which
      // WaitFor shares, so the thread is never joined twice.
      Terminate();
      WaitFor();
    }
  } catch (...) {
    // A destructor never throws; the thread has ended or cannot be waited for.
  }
  std::call_once(FJoined, [this] {
    if (FThread.joinable()) FThread.join();
  });
}

void TThread::Start() {
  std::lock_guard lock(FMutex);
  if (FStarted) throw EThread(u"Thread already started");
  FStarted = true;
  // FStarted is set under the mutex before the thread runs, so a second Start raises an error.
  FThread = std::thread(&TThread::Run, this);
}

void TThread::Terminate() { FTerminated = true; }

bool TThread::Finished() const {
  std::lock_guard lock(FMutex);
  return FFinished;
}

void TThread::Run() {
  try {
    Execute();
  } catch (...) {
    // An exception from Execute is kept in FFatal instead of ending the process.
    FFatal = std::current_exception();
  }
  if (OnTerminate) {
    try {
      Synchronize([this] { OnTerminate(this); });
    } catch (...) {
      // The handler's failure cannot reach anyone from here.
    }
  }
  {
    std::lock_guard lock(FMutex);
    // FFinished is set only after OnTerminate has run, so WaitFor returns after the handler.
    FFinished = true;
  }
  FChanged.notify_all();
}

int TThread::WaitFor() {
  {
    std::unique_lock lock(FMutex);
    if (!FStarted) return FReturnValue;
    // A thread waiting for its own end would block forever.
    if (std::this_thread::get_id() == FThread.get_id()) throw EThread(u"A thread cannot wait for itself");
    const bool ui = win::IsUiThread();
    while (!FFinished) {
      // Hand-overs queued after `seen` wake the wait again, so none is left waiting.
      uint64_t seen = FHandOvers;
      if (ui) {
        lock.unlock();
        win::RunPendingHandOvers();
        lock.lock();
      }
      // The user-interface thread also wakes when FHandOvers changes, so it can run a worker's
      // Synchronize call. Otherwise each thread would wait on the other.
      FChanged.wait(lock, [&] { return FFinished || (ui && FHandOvers != seen); });
    }
  }
  std::call_once(FJoined, [this] {
    if (FThread.joinable()) FThread.join();
  });
  return FReturnValue;
}

void TThread::Synchronize(const std::function<void()>& method) {
  if (win::IsUiThread()) {
    method();
    return;
  }
  struct Call {
    std::mutex mutex;
    std::condition_variable done;
    bool ran = false;
    std::exception_ptr error;
  };
  // The shared state lives as long as the queued closure, even after the caller has woken.
  auto call = std::make_shared<Call>();
  win::RunOnUiThread(
      [call, method] {
        try {
          method();
        } catch (...) {
          call->error = std::current_exception();
        }
        {
          std::lock_guard lock(call->mutex);
          call->ran = true;
        }
        call->done.notify_all();
      },
      false);
  {
    std::lock_guard lock(FMutex);
    // Counting the hand-over wakes a user-interface thread blocked in WaitFor so it runs the call.
    ++FHandOvers;
  }
  FChanged.notify_all();
  std::unique_lock lock(call->mutex);
  call->done.wait(lock, [&] { return call->ran; });
  // An exception from the method is raised again on the calling thread.
  if (call->error) std::rethrow_exception(call->error);
}

void TThread::Queue(std::function<void()> method) {
  // An empty function is ignored. Queue does not wait for the call to run.
  if (!method) return;
  win::RunOnUiThread(std::move(method), false);
  {
    std::lock_guard lock(FMutex);
    ++FHandOvers;
  }
  FChanged.notify_all();
}
