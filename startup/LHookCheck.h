#pragma once

#include <vector>

#include "startup/LProcessStartup.h"

// The start-up check of the hooks a process relies on: each lower layer calls
// up through a function pointer that the process's start-up fills, and one
// left empty turns a command into nothing (or into a plain fallback) without
// a word. A process lists the slots it needs and the check logs every one
// that nothing set.

// One hook slot: its name and whether something fills it now.
struct LHookSlot {
  const char* name;
  bool bSet;
};

// Logs each slot that is not set ("Start-up check (<process>): <name> is not
// set") or, when every one is, "Start-up check (<process>): all <n> hooks are
// set". Answers how many are not set.
int LCheckHooks(const char* process, const std::vector<LHookSlot>& hooks);

// The slots of the hooks that the application's own windows fill, with each
// slot's state read by the layer that fills them (its static start-up gives
// the function); the desktop's check adds them to its own. Before one is
// given: a single slot, not set, that says so.
using LHookSlotsFunction = std::vector<LHookSlot> (*)();
void LSetApplicationHookSlots(LHookSlotsFunction fnSlots);
std::vector<LHookSlot> LApplicationHookSlots();

// The slots of the process-wide hooks that LProcessStartup sets for the role
// and, for the service, those its main sets after it (its own notifications).
std::vector<LHookSlot> LProcessHookSlots(LProcessRole role);
