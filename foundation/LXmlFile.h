#pragma once

#include "foundation/LTypes.h"

class LJobContext;
class LXmlNode;

// Loads an XML file into root's children. Returns 0 when the file was read
// and parsed, 1 when the job asked to stop, 2 when the file could not be
// loaded ("File does not exist: %s", "Not enough memory available to load %s"
// or "Cannot open xml file: %s" in error). A document with errors still
// returns 0 with the first parse error in error, and the tree read up to it
// stays in place: callers must look at the error text, not at the result
// alone. The whole file is held in memory; files whose size times 20 reaches
// the memory still available are refused. pJob is required.
[[nodiscard]] i32 LLoadXmlFile(LXmlNode* pRoot, LJobContext* pJob, const char* path, char error[kLTextSize]);
