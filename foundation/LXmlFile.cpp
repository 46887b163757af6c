/*
 * Checks that a file exists and fits in memory, reads it whole and parses it into the given root,
 * asking the job about a stop between the steps.
 */
#include "foundation/LXmlFile.h"

#include <sys/stat.h>

#include <cassert>

#include "foundation/LAvailableMemory.h"
#include "foundation/LFileSystem.h"
#include "foundation/LFormat.h"
#include "foundation/LJobContext.h"
#include "foundation/LTextFile.h"
#include "foundation/LXmlNode.h"
#include "foundation/LXmlParser.h"

i32 LLoadXmlFile(LXmlNode* pRoot, LJobContext* pJob, const char* path, char error[kLTextSize]) {
  assert(pJob && "loading an XML file needs a job context");
  error[0] = 0;
  if (!LFileExists(path)) {
    LFormatToBuffer(error, kLTextSize, "File does not exist: %s", path);
    return 2;
  }
  struct stat info;
  const u64 size = stat(path, &info) == 0 ? static_cast<u64>(info.st_size) : 0;
  const u64 available = LGetAvailableMemory();
  // The division comes first so that size * 20 cannot overflow in the second test. With 1000 bytes
  // available, 50 is refused by the product (1000 >= 1000) and 49 passes (980).
  if (size > available / 20 || size * 20 >= available) {
    LFormatToBuffer(error, kLTextSize, "Not enough memory available to load %s", path);
    return 2;
  }
  if (pJob->IsStopRequested()) return 1;
  LStringLong text;
  if (!LReadTextFile(path, &text)) {
    LFormatToBuffer(error, kLTextSize, "Cannot open xml file: %s", path);
    return 2;
  }
  if (pJob->IsStopRequested()) return 1;
  LXmlParser parser(text.c_str(), error, pJob);
  pRoot->ParseChildren(&parser);
  return pJob->IsStopRequested() ? 1 : 0;
}
