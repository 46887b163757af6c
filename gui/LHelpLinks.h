#pragma once

#include "foundation/LTypes.h"

// The help links of the main window: commands 9021 + i open the URL of
// entry i. The table the main window makes is empty.
class LHelpLinks {
 public:
  struct Entry {
    const char* title = nullptr;
    const char* url = nullptr;
  };

  // The first link's command.
  static constexpr u32 kFirstCommand = 9021;

  // True when the command is one of the links (its URL was handed to the
  // opener); false for every other command and while the table is empty.
  bool HandleCommand(u32 command) const;

  const Entry* pEntries = nullptr;
  u64 uCount = 0;
};

// Opens a URL in its default application; installed by the application (no
// opener: nothing opens).
using LUrlOpener = void (*)(const char* url);
void LSetUrlOpener(LUrlOpener fnOpen);
