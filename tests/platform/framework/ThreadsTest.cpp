// Worker threads and events: hand-overs to the user-interface thread, which never blocks on a
// worker, and timed waits on the shared (here virtual) clock.

#include "platform/framework/Threads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/windows/Windows.h"

namespace {

class TestThread : public TThread {
 public:
  explicit TestThread(std::function<void(TestThread&)> body) : FBody(std::move(body)) {}
  // Terminate comes before WaitFor so that a body looping on Terminated() stops, and the
  // destructor does not return while the body can still touch the test's captured locals.
  ~TestThread() override {
    Terminate();
    WaitFor();
  }
  using TThread::Queue;
  using TThread::SetReturnValue;
  using TThread::Synchronize;

 protected:
  void Execute() override { FBody(*this); }

 private:
  std::function<void(TestThread&)> FBody;
};

class Threads : public ::testing::Test {
 protected:
  // The headless backend supplies the virtual clock that timed waits follow; TearDown removes it
  // again by installing nullptr.
  void SetUp() override { backend = &win::InstallHeadlessBackend(); }
  void TearDown() override { win::InstallBackend(nullptr); }
  win::HeadlessBackend* backend = nullptr;
};

// Each Synchronize call must run on the user-interface thread while that thread sits in WaitFor.
// So WaitFor has to carry out the worker's synchronized calls, or both threads would wait forever.
// The value given to SetReturnValue (7) comes back as WaitFor's result.
TEST_F(Threads, SynchronizeRunsOnTheUiThreadWhileItWaitsForTheWorker) {
  const std::thread::id ui = std::this_thread::get_id();
  std::vector<std::thread::id> ranOn;
  std::thread::id terminatedOn;
  TestThread worker([&](TestThread& self) {
    for (int i = 0; i < 3; ++i) self.Synchronize([&] { ranOn.push_back(std::this_thread::get_id()); });
    self.SetReturnValue(7);
  });
  worker.OnTerminate = [&](TThread* sender) {
    EXPECT_EQ(sender, &worker);
    terminatedOn = std::this_thread::get_id();
  };
  EXPECT_FALSE(worker.Started());
  worker.Start();
  // The thread is already started, so a second Start throws EThread.
  EXPECT_THROW(worker.Start(), EThread);
  EXPECT_EQ(worker.WaitFor(), 7);
  EXPECT_TRUE(worker.Finished());
  EXPECT_EQ(ranOn, (std::vector<std::thread::id>(3, ui)));
  // OnTerminate is called on the user-interface thread too, with the finished thread as sender.
  EXPECT_EQ(terminatedOn, ui);
}

TEST_F(Threads, TerminateEndsALoopAndFailuresAreKept) {
  TEvent tick(false), lapped(false);
  int laps = 0;
  TestThread looping([&](TestThread& self) {
    while (!self.Terminated()) {
      tick.WaitFor(INFINITE);
      ++laps;
      lapped.SetEvent();
    }
  });
  looping.Start();
  tick.SetEvent();
  // Waiting for the first lap makes sure Terminate comes only after the loop has run once.
  ASSERT_EQ(lapped.WaitFor(INFINITE), TWaitResult::wrSignaled);
  looping.Terminate();
  // The loop may have checked Terminated() before Terminate and be blocked in tick.WaitFor again.
  // This second signal frees it, so it may finish one more lap.
  tick.SetEvent();  // in case it waits again
  looping.WaitFor();
  // The count is 1 when the loop sees Terminated() right after its first lap. It is 2 when the
  // loop was already waiting again and the second tick let it through.
  EXPECT_TRUE(laps == 1 || laps == 2) << laps;
  EXPECT_EQ(looping.FatalException(), nullptr);

  // An exception of Execute is kept; one of a synchronized method reaches the worker.
  bool caughtInWorker = false;
  TestThread failing([&](TestThread& self) {
    try {
      self.Synchronize([] { throw std::runtime_error("in the handler"); });
    } catch (const std::runtime_error&) {
      caughtInWorker = true;
    }
    // This exception leaves Execute. It is kept as FatalException, and the plain WaitFor below
    // does not rethrow it.
    throw EConvertError(u"worker failed");
  });
  failing.Start();
  failing.WaitFor();
  EXPECT_TRUE(caughtInWorker);
  ASSERT_NE(failing.FatalException(), nullptr);
  EXPECT_THROW(std::rethrow_exception(failing.FatalException()), EConvertError);

  // A thread never started is waited for at once.
  TestThread idle([](TestThread&) {});
  // A thread that was never started returns 0 from WaitFor without blocking.
  EXPECT_EQ(idle.WaitFor(), 0);
}

TEST_F(Threads, QueuedWorkRunsWhenTheLoopComesRound) {
  bool ran = false;
  TestThread worker([&](TestThread& self) { self.Queue([&] { ran = true; }); });
  worker.Start();
  worker.WaitFor();
  // Queue does not wait for the user-interface thread, so the work is still pending after the
  // worker has finished. It runs only once messages are processed.
  win::ProcessPendingMessages();
  EXPECT_TRUE(ran);
}

TEST_F(Threads, TimedWaitsFollowTheSharedClock) {
  TEvent never;
  TWaitResult result = TWaitResult::wrError;
  // The wait of 1000 ms is measured on the virtual clock.
  TestThread waiter([&](TestThread&) { result = never.WaitFor(1000); });
  waiter.Start();
  // The virtual clock stands still: real time passing does not end the wait.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(waiter.Finished());
  backend->VClock().Advance(999);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  // The clock has moved 999 of the 1000 ms, so the wait must still be going on. The real sleeps
  // only give the worker time to run.
  EXPECT_FALSE(waiter.Finished());
  // The last millisecond makes 1000, and the wait ends with wrTimeout.
  backend->VClock().Advance(1);
  waiter.WaitFor();
  EXPECT_EQ(result, TWaitResult::wrTimeout);
}

TEST_F(Threads, EventResetModes) {
  struct Case {
    bool manualReset;
    TWaitResult secondWait;
  } cases[] = {
      {true, TWaitResult::wrSignaled},
      {false, TWaitResult::wrTimeout},
  };
  for (const Case& c : cases) {
    // The second argument starts the event signalled. An auto-reset event is used up by the first
    // wait, so the second wait of 0 ms times out. A manual-reset event stays signalled.
    TEvent event(c.manualReset, true);
    EXPECT_EQ(event.WaitFor(0), TWaitResult::wrSignaled);
    EXPECT_EQ(event.WaitFor(0), c.secondWait) << c.manualReset;
    event.ResetEvent();
    EXPECT_EQ(event.WaitFor(0), TWaitResult::wrTimeout);
  }
  // A signal from another thread ends an endless wait of the user-interface thread.
  TEvent go;
  TestThread signaller([&](TestThread&) { go.SetEvent(); });
  signaller.Start();
  EXPECT_EQ(go.WaitFor(INFINITE), TWaitResult::wrSignaled);
}

}  // namespace
