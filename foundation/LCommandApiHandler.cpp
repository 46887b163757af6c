/*
 * Answers a command given as an argument list with a text reply and a result number. Built-in
 * commands are matched first, by exact spelling, so an override of ProcessCommand does not receive
 * them through Handle.
 */
#include "foundation/LCommandApiHandler.h"

#include <cstring>

#include "foundation/LFormat.h"
#include "foundation/LTextRoutines.h"

LCommandApiHandler::~LCommandApiHandler() = default;

int LCommandApiHandler::Handle(int count, char** arguments, char reply[kLCommandReplySize]) {
  // Leaves a terminated, empty reply even if an override writes nothing.
  reply[0] = 0;
  if (count < 1 || !arguments || !arguments[0]) {
    LStrCopyN(reply, "Command Not Specified.", kLCommandReplySize);
    return -2;
  }
  if (std::strcmp(arguments[0], "-testapi") == 0) {
    if (count >= 2 && arguments[1]) {
      LFormatToBuffer(reply, kLCommandReplySize, "API Test OK [%s].", arguments[1]);
      return 0;
    }
    LStrCopyN(reply, "API Test Fail (No data).", kLCommandReplySize);
    return -1;
  }
  if (std::strcmp(arguments[0], "-version") == 0) {
    LStrCopyN(reply, kLProgramVersion, kLCommandReplySize);
    return 0;
  }
  return ProcessCommand(count, arguments, reply);
}

int LCommandApiHandler::ProcessCommand(int count, char** arguments, char reply[kLCommandReplySize]) {
  // Relies on Handle having checked that the first argument exists.
  LFormatToBuffer(reply, kLCommandReplySize, "Unknown Command: %s", arguments[0]);
  return -1;
}
