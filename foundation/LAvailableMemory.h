#pragma once

#include "foundation/LTypes.h"

// The number of bytes the process may still allocate: the smaller of the
// room left under the soft data-size limit (RLIMIT_DATA minus the current
// virtual size) and the memory the system has available; the largest u64
// value when neither can be read. Used to refuse loading files whose
// in-memory form could not fit.
[[nodiscard]] u64 LGetAvailableMemory();
