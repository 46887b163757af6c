/*
 * Mounts a 4 MB tmpfs over a folder, keeping the folder's contents through a copy beside it, then
 * writes one filler file until not even a byte fits. Fill depends on the folder that a mount has
 * recorded, and the destructor unmounts only in that case.
 */
#include "testsupport/FullFileSystem.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace KTest {

namespace {

constexpr char kFillName[] = ".fill";

}  // namespace

FullFileSystem::~FullFileSystem() {
  if (bMounted_) (void)umount2(folder_.c_str(), MNT_DETACH);
}

bool FullFileSystem::Mount(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  // The mount will hide the folder's own files, so they are first copied to a sibling that stays
  // reachable.
  const std::string aside = folder + ".before-mount";
  fs::copy(folder, aside, fs::copy_options::recursive, error);
  if (error) return false;
  // Room for the files copied in and a little more; the rest is filled.
  if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=4m,mode=0700") != 0) {
    fs::remove_all(aside, error);
    return false;
  }
  folder_ = folder;
  // Set before the copy back, so the destructor unmounts even when that copy fails and the answer
  // is false.
  bMounted_ = true;
  fs::copy(aside, folder, fs::copy_options::recursive, error);
  std::error_code ignored;
  fs::remove_all(aside, ignored);
  return !error;
}

bool FullFileSystem::Fill() {
  if (!bMounted_) return false;
  const std::string path = folder_ + "/" + kFillName;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::vector<char> block(4096, 'x');
  bool bFull = false;
  for (;;) {
    const ssize_t written = write(fd, block.data(), block.size());
    if (written > 0) continue;
    // Only ENOSPC counts as full; another error, such as EIO, ends the loop with false.
    bFull = written < 0 && errno == ENOSPC;
    if (written < 0 && errno == EINTR) continue;
    break;
  }
  // The last partial block: single bytes until none fits.
  while (bFull && write(fd, block.data(), 1) == 1) {
  }
  close(fd);
  return bFull;
}

}  // namespace KTest
