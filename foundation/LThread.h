#pragma once

#include <pthread.h>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "foundation/LJobContext.h"
#include "foundation/LLockObject.h"
#include "foundation/LSignalObject.h"
#include "foundation/LTypes.h"

// Scheduling priorities the library starts its threads with: background
// senders and the service link, then listeners, connection handlers and
// watchers. kLThreadPriorityTimeCritical asks for a real-time policy, which
// an ordinary user is usually refused (the request is then ignored).
inline constexpr int kLThreadPriorityBackground = 4;
inline constexpr int kLThreadPriorityNormal = 20;
inline constexpr int kLThreadPriorityTimeCritical = 91;

// The creator's wait for a pipeless body to begin; lives on the creator's stack.
struct LStartGate {
  std::mutex mutex;
  std::condition_variable begun;
  bool bBegun = false;
};

// A worker thread object that is also the job context of its own body.
//
// Stopping is cooperative: SignalStop writes one byte into the stop pipe and
// every wait of the context (Sleep, WaitReadable, WaitReadableAny) polls that
// pipe together with what it waits for, so a body that waits only through its
// context ends promptly. Three pipes (stop, started, finished) stand in for
// condition variables because they can be polled together with sockets.
//
// A detached thread (LDetachedThread) has no pipes at all: its stop is a flag
// plus a wake signal sent to the thread (LThreadWake.h), so a connection
// thread costs no descriptor beyond its socket; its started and finished
// signals are kept in memory.
//
// Ownership contract:
// - Start, Stop and the destructor belong to the owner and are never called
//   from the thread itself; SignalStop and the queries may come from anywhere.
// - The owner's Stop (or the destructor) joins the platform thread, so no
//   thread outlives its object. A thread class whose Run uses members of the
//   derived class must call Stop() in its own destructor: by the time this
//   base destructor runs, the derived members are already gone.
// - A thread object can be started again after its body returned.
class LThread : public LJobContext {
 public:
  LThread();
  ~LThread() override;

  // Starts the body with the priority and waits until it has begun (or a stop
  // is requested). Does nothing while a body runs. A stop request set before
  // the call is cleared. False when the thread could not be created.
  bool Start(int iPriority);
  // Asks the body to end, without waiting.
  void SignalStop();
  // Asks the body to end and waits until the thread has ended.
  void Stop();
  // Applies a priority to the running thread; refused changes are ignored.
  void SetPriority(int iPriority);

  bool IsRunning();
  int GetPriority();
  // The kernel id of the running thread; -1 while none.
  i32 GetThreadId() const { return iThreadId.load(std::memory_order_acquire); }
  // True when called from this object's own thread.
  bool IsCurrentThread() const;
  // The thread object whose body runs on the calling thread; null on any
  // other thread (the main thread, a helper).
  static LThread* Current();
  // Waits until a started body has returned (for a detached thread: one that
  // its list cannot delete meanwhile).
  void WaitUntilFinished() { WaitFinished(); }

  const LSignalObject& StopSignal() const { return stop; }
  const LSignalObject& StartedSignal() const { return started; }
  const LSignalObject& FinishedSignal() const { return finished; }

  // Job context over the stop pipe. Status, messages and progress keep the
  // defaults (nothing); derived classes may show them.
  bool IsStopRequested() override;
  bool Sleep(u32 ms) override;
  int WaitReadable(int iFd, u32 ms) override;
  int WaitReadableAny(LPollSet* pSet, u32 ms) override;

 protected:
  // A thread without pipes (detached connection threads).
  struct LWithoutPipes {};
  explicit LThread(LWithoutPipes);

  // The thread's body.
  virtual void Run() = 0;
  // The object's own recursive lock; derived classes may guard their data with it.
  LLockObject& ObjectLock() { return lock; }

 private:
  friend class LDetachedThread;
  friend class LDetachedThreadList;

  static void* ThreadEntry(void* pArg);
  // Body steps shared by both kinds of entry (everything but setting finished).
  void RunBody();
  void ResetSignals();
  // Sets finished; the thread touches the object no more afterwards.
  void MarkFinished();
  // Signals the creator's wait that the body has begun.
  void MarkStarted();
  // Waits until a launched thread has set finished (detached threads).
  void WaitFinished();
  // The stop-aware poll of a thread without pipes.
  int PollWithoutPipes(pollfd* pFds, u64 iCount, u32 ms);

  pthread_t hThread{};
  bool bHasThread = false;  // a joinable thread exists (not yet joined)
  bool bDetached = false;
  bool bPipes = true;                  // stop, started and finished are pipes
  bool bWakeable = false;              // a pipeless body runs and may be sent the wake signal
  std::atomic<bool> bStopFlag{false};  // the stop request of a pipeless thread
  LStartGate* pStartGate = nullptr;    // the creator's wait for a pipeless start
  std::atomic<bool> bLaunched{false};  // a thread was created and will set finished
  std::atomic<bool> bBodyDone{false};  // published after finished is set
  std::atomic<i32> iThreadId{-1};
  int iPriority = 0;
  bool bRunning = false;
  LSignalObject stop;
  LSignalObject finished;
  LSignalObject started;
  LLockObject lock;
};

// Priority mapping onto the time-sharing nice value of a Linux thread
// (31, the usual default, is nice 0; lower priorities are nicer).
int LThreadPriorityToNice(int iPriority);
int LThreadNiceToPriority(int iNice);

// The priority to start a thread at so that it runs like the given one:
// kLThreadPriorityTimeCritical for a real-time policy, else the priority its
// nice value maps to (readable for the calling thread only), else 20.
int LGetThreadPriority(pthread_t hThread);
