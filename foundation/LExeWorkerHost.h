#pragma once

#include "foundation/LJobContext.h"
#include "foundation/LTypes.h"

class LExeWorkerHost;

// A named in-process worker that the "-exe" entry can run, with the host as
// its job context. Register it once (usually from a static object); it must
// outlive every run. The program registers none today.
class LExeWorker {
 public:
  explicit LExeWorker(const char* szWorkerName) : szName(szWorkerName) {}
  LExeWorker(const LExeWorker&) = delete;
  LExeWorker& operator=(const LExeWorker&) = delete;
  virtual ~LExeWorker() = default;

  // Runs the work; returns kLJobDone, kLJobCancelled or kLJobFailed.
  virtual int Run(LExeWorkerHost* pHost) = 0;
  const char* Name() const { return szName; }

 private:
  friend void LRegisterExeWorker(LExeWorker* pWorker);
  friend void LUnregisterExeWorker(LExeWorker* pWorker);
  friend LExeWorker* LFindExeWorker(const char* szName);
  LExeWorker* pNext = nullptr;
  const char* szName;
};

void LRegisterExeWorker(LExeWorker* pWorker);
void LUnregisterExeWorker(LExeWorker* pWorker);
// The registered worker of exactly that name, or null.
LExeWorker* LFindExeWorker(const char* szName);

// The job context of a worker run by the "-exe" entry in a child process. The
// parent reads frames from the child's standard output:
//   message          0x80, u16 length (little-endian, at most 65535), text
//   status line 0-2  0x81 to 0x83, u16 length, text
//   progress         0x10, the fraction as a little-endian IEEE double; sent at
//                    most every 250 ms unless the fraction is 1 or more
//   indeterminate    0x11 on, 0x12 off
//   keep-alive       0x13, at most once a second, from the stop query
//   data             kind 0: 0x01 and the bytes; kind 1: the byte 0x02; any
//                    other kind: 0x00 and the bytes (no length)
// The parent asks for a stop by writing anything to the child's standard
// input; waits run in slices of at most 300 ms between stop queries.
class LExeWorkerHost : public LJobContext {
 public:
  // The "-exe" entry: runs the named worker on this process's standard input
  // and output. Returns the worker's result, or kLJobFailed (writing nothing)
  // when no worker has that name. The program exits with status 1 unless the
  // result is 0.
  static int Run(const char* szWorkerName);
  // Run as the program's exit status: 0 when the worker succeeded, else 1.
  static int Main(const char* szWorkerName) { return Run(szWorkerName) == kLJobDone ? 0 : 1; }

  // A host over the given descriptors (tests use pipes).
  LExeWorkerHost(int iInputFd, int iOutputFd) : iInFd(iInputFd), iOutFd(iOutputFd) {}
  int RunWorker(LExeWorker* pWorker) { return pWorker->Run(this); }

  bool IsStopRequested() override;
  bool Sleep(u32 ms) override;
  int WaitReadable(int iFd, u32 ms) override;
  int WaitReadableAny(LPollSet* pSet, u32 ms) override;
  void ShowMessage(const char* szText) override;
  void SetStatusText(const char* szText, int iLine) override;
  void SetProgress(double dFraction) override;
  void SetIndeterminate() override;
  void ClearIndeterminate() override;

  // Sends a block of result data to the parent.
  void SendData(int iKind, const void* pData, u64 iSize);
  // Reads raw input from the parent; the count read, 0 at its end, -1 on failure.
  i64 ReadInput(void* pBuffer, u64 iSize);

 private:
  void SendText(u8 iTag, const char* szText);
  void SendBytes(const void* pData, u64 iSize);
  // Waits for any of the entries (at most kLPollSetSize) in slices, asking
  // for a stop between them.
  int WaitSliced(pollfd* pFds, u64 iCount, u32 ms);

  int iInFd;
  int iOutFd;
  u64 iLastProgressMs = 0;
  u64 iLastKeepAliveMs = 0;
  bool bProgressSent = false;
};
