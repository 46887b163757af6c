#include "resources/LHelpStyleSheet.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "foundation/LFileLock.h"
#include "foundation/LFileReplace.h"
#include "foundation/LPath.h"
#include "foundation/LTypes.h"
#include "resources/LHelpTopics.h"

namespace {

constexpr char kParagraphWidth[] = "p{width: 800px}";

// The whole text of an open file; false when a read fails.
bool ReadAll(int fd, std::string* out) {
  out->clear();
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0) return false;
    if (got == 0) return true;
    out->append(buffer, u64(got));
  }
}

bool StylesParagraphs(const std::string& text) {
  return text.find("p{") != std::string::npos;
}

}  // namespace

bool LEnsureHelpStyleSheetIn(const char* helpFolder) {
  char path[kLTextSize];
  LPathJoin(path, helpFolder, "hlp.css", "");
  std::string text;
  // Most starts find the width there already: a shared lock is enough to see it.
  if (LUniqueFd reader = LOpenLocked(path, O_RDONLY, 0, kLLockShared, kLLockWaitMs, nullptr)) {
    if (ReadAll(reader.Get(), &text) && StylesParagraphs(text)) return true;
  }
  // Read again under the writer's lock, so two programs starting together
  // append the width once.
  LUniqueFd writer = LOpenLocked(path, O_RDWR | O_CREAT | O_APPEND, 0666, kLLockExclusive, kLLockWaitMs, nullptr);
  if (!writer || !ReadAll(writer.Get(), &text)) return false;
  if (StylesParagraphs(text)) return true;
  return LWriteAll(writer.Get(), kParagraphWidth, sizeof kParagraphWidth - 1);
}

void LEnsureHelpStyleSheet() {
  char folder[kLTextSize];
  LGetLocalHelpFolder(folder);
  (void)LEnsureHelpStyleSheetIn(folder);
}
