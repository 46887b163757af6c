#pragma once

#include <fcntl.h>
#include <sys/file.h>

#include <string>

#include "foundation/LUniqueFd.h"

namespace KTest {

// Another program's hold on a file, as a backup program, a slow disk or a
// stuck process keeps one: a reader's shared lock (loads go on, writes wait)
// or a writer's exclusive one (nothing reads it). Released when it goes.
class HeldFile {
 public:
  HeldFile(const std::string& path, bool bWriter) : fd_(open(path.c_str(), O_RDWR | O_CLOEXEC)) {
    bHeld_ = fd_ && flock(fd_.Get(), bWriter ? LOCK_EX : LOCK_SH) == 0;
  }
  [[nodiscard]] bool IsHeld() const { return bHeld_; }

 private:
  LUniqueFd fd_;
  bool bHeld_ = false;
};

}  // namespace KTest
