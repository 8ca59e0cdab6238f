#pragma once
// Worker threads and events. There is one user-interface thread; a worker hands work to it with
// Synchronize (the worker waits until it ran) or Queue (it does not), through the window
// system's hand-over queue. The user-interface thread never blocks on a worker: when it waits
// for a thread to end or for an event, it runs the hand-overs that arrive meanwhile.
//
// Timed waits read the shared clock (CurrentClock()): with the real clock they last the real
// time; with the headless backend's virtual clock they end when that clock passes their end, so
// tests drive them without waiting.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/base/Errors.h"

constexpr uint32_t INFINITE = 0xFFFFFFFF;

enum class TWaitResult : uint8_t { wrSignaled, wrTimeout, wrAbandoned, wrError };

class TEvent {
 public:
  // A manual-reset event stays signalled until ResetEvent; an automatic one lets one wait
  // through and resets itself.
  explicit TEvent(bool manualReset = true, bool initialState = false)
      : FManualReset(manualReset), FSignalled(initialState) {}
  TEvent(const TEvent&) = delete;
  TEvent& operator=(const TEvent&) = delete;

  void SetEvent();
  void ResetEvent();
  // Waits until the event is signalled (wrSignaled) or timeoutMs passed on the shared clock
  // (wrTimeout); INFINITE waits for the signal only.
  TWaitResult WaitFor(uint32_t timeoutMs = INFINITE);

 private:
  bool TakeSignal();

  std::mutex FMutex;
  std::condition_variable FChanged;
  bool FManualReset;
  bool FSignalled;
};

class TThread {
 public:
  // A thread begins suspended: Start runs Execute on a new thread. (A C++ object cannot run its
  // own Execute before its derived part is built, so there is no starting at construction.)
  TThread() = default;
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;
  // Terminates the thread and waits for its end. A derived class whose Execute uses the derived
  // class's own members ends the thread in its own destructor (Terminate, WaitFor), before they go.
  virtual ~TThread();

  // Raises EThread when the thread was started already.
  void Start();
  // Asks Execute to end: it should look at Terminated() and return.
  void Terminate();
  bool Terminated() const { return FTerminated; }
  bool Started() const { return FStarted; }
  bool Finished() const;
  // Waits until Execute returned and answers ReturnValue; at once for a thread never started.
  int WaitFor();
  int ReturnValue() const { return FReturnValue; }
  // What escaped Execute, if anything (kept, not raised again).
  std::exception_ptr FatalException() const { return FFatal; }

  // Runs on the user-interface thread after Execute returned (and before WaitFor returns).
  std::function<void(TThread* Sender)> OnTerminate;

 protected:
  virtual void Execute() = 0;
  // Runs the method on the user-interface thread and waits until it ran; an exception it raises
  // is raised again here. On the user-interface thread it runs at once.
  void Synchronize(const std::function<void()>& method);
  // Runs the method on the user-interface thread later, without waiting.
  void Queue(std::function<void()> method);
  void SetReturnValue(int value) { FReturnValue = value; }

 private:
  void Run();

  std::thread FThread;
  mutable std::mutex FMutex;
  std::condition_variable FChanged;
  std::atomic<bool> FTerminated{false};
  bool FStarted = false;
  bool FFinished = false;
  bool FTerminateHandled = false;
  uint64_t FHandOvers = 0;  // counts hand-overs queued by this thread, to wake a waiting UI thread
  int FReturnValue = 0;
  std::exception_ptr FFatal;
  std::once_flag FJoined;
};

// "Thread already started" and other misuse of a thread.
class EThread : public Exception {
  using Exception::Exception;
};
