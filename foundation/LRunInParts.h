#pragma once

#include <functional>

#include "foundation/LTypes.h"

// Runs work(part) once for every part in [0, parts), on up to maxThreads
// threads with the calling one among them, each taking the next part not yet
// begun. The helpers are started by the calling thread for this call only,
// so they run at its priority (a thread takes its creator's nice value) and
// none outlives the call; when no thread can be had, those started (the
// caller at least) do every part. stop, when given, is asked on the calling
// thread after each of its parts: once it says so the parts not begun are
// left undone and the answer is false.
bool LRunInParts(u64 parts, u64 maxThreads, const std::function<void(u64 part)>& work,
                 const std::function<bool()>& stop = nullptr);
