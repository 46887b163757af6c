#pragma once

#include <memory>

#include "foundation/LPipeListenerWithThreads.h"
#include "foundation/LTypes.h"

class LMainWindow;

// The pipe a running desktop instance listens on for the command lines of
// later starts.
inline constexpr char kLInstancePipeName[] = "Kestrova";
inline constexpr i32 kLHandOverMaxArguments = 128;
inline constexpr u64 kLHandOverArgumentSize = 260;

// One handed-over command line, as it travels: the argument count (signed
// 32-bit, host byte order, at most 128), then 128 fields of 260 bytes, each
// an argument as UTF-8 ending in a NUL (cut to 259 bytes); argument 0 is the
// sender's program path. Bytes after a NUL and fields from the count on
// carry no meaning.
struct CommandLineRecord {
  i32 count = 0;
  char arguments[kLHandOverMaxArguments][kLHandOverArgumentSize] = {};
};
static_assert(sizeof(CommandLineRecord) == 33284, "the hand-over record is 33284 bytes on the wire");

// Fills the record from an argument list: at most 128 arguments, each cut to
// 259 bytes (never inside a UTF-8 character).
void LFillCommandLineRecord(CommandLineRecord* record, int argc, char** argv);

// Hands this process's arguments to the instance listening on the pipe, when
// one does: true when a running instance was found (this process must end,
// whether or not the record went through); false when none listens (also for
// a stale socket file and a listener of another user).
bool HandOverToRunningInstance();
// The same for a given argument list and pipe name, with the sender's wait
// (50000 ms) as a parameter.
bool HandOverCommandLine(const char* pipeName, int argc, char** argv, u32 waitMs);

// The connection thread of the instance's listener: reads one whole record
// (a short or broken one is dropped) and queues it for the main thread, where
// it reaches the main window while that is alive and not closing.
class LMainWindowPipeListenerThread : public LPipeConnectionThread {
 public:
  explicit LMainWindowPipeListenerThread(i32 connectionFd) : LPipeConnectionThread(connectionFd) {}

 protected:
  void Run() override;
};

using LMainWindowPipeListener = LPipeListenerWithThreads<LMainWindowPipeListenerThread>;

// Main-thread delivery of a received record to the process's main window.
void DeliverHandedOverCommandLine(const CommandLineRecord* record);
// A command line reaches the window: a bare launch brings it to the front,
// "-surveysched" alone runs the survey schedule, anything reaches its
// OnPipeMessage with argument 0 included.
void HandleCommandLine(LMainWindow* window, const CommandLineRecord* record);
// The pending command line of an open request, else this process's own
// arguments; then 'wrdy' to the window.
void ProcessPendingCommandLine(LMainWindow* window);
// Splits the text with the command-line tokenizer; non-empty tokens reach
// OnPipeMessage.
void HandleCommandLineText(LMainWindow* window, const char* text);
