#pragma once

#include "foundation/LTypes.h"

inline constexpr u64 kLCommandReplySize = 8192;

// The command API of a running instance: a later start of the program hands
// its arguments (without the program path) to Handle, which answers the
// library's own commands and passes every other command to ProcessCommand,
// the application's handler. The reply is always a terminated text of at
// most kLCommandReplySize - 1 bytes.
class LCommandApiHandler {
 public:
  LCommandApiHandler() = default;
  LCommandApiHandler(const LCommandApiHandler&) = delete;
  LCommandApiHandler& operator=(const LCommandApiHandler&) = delete;
  virtual ~LCommandApiHandler();

  // No argument: "Command Not Specified." and -2. "-testapi X": "API Test OK
  // [X]." and 0; "-testapi" alone: "API Test Fail (No data)." and -1.
  // "-version": the version and 0. Anything else: ProcessCommand's answer.
  int Handle(int count, char** arguments, char reply[kLCommandReplySize]);

  // The application's own commands. Without an application handler every
  // command is unknown: "Unknown Command: %s" and -1.
  virtual int ProcessCommand(int count, char** arguments, char reply[kLCommandReplySize]);
};

// The program's version as the command API reports it.
inline constexpr const char* kLProgramVersion = "8.04";
