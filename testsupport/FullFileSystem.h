#pragma once

#include <string>

namespace KTest {

// A folder on a small file system of its own (tmpfs) that can be filled to
// the last byte, for "the disk is full" tests: Mount puts the folder's files
// onto a new tmpfs mounted over it, Fill then takes every free block, so any
// write of data into the folder fails with ENOSPC while empty files can
// still be made (as on a real full disk, where inodes are left). Mounting
// needs root (CI runs the tests as root); Mount answers false elsewhere and
// the test skips. The mount goes when the object does.
class FullFileSystem {
 public:
  FullFileSystem() = default;
  FullFileSystem(const FullFileSystem&) = delete;
  FullFileSystem& operator=(const FullFileSystem&) = delete;
  ~FullFileSystem();

  // Mounts the small file system over folder (which must exist) with the
  // folder's files and sub-folders copied onto it; false when it could not.
  [[nodiscard]] bool Mount(const std::string& folder);
  // Takes every free block with a hidden file at the folder's top; false
  // when the file system did not fill.
  [[nodiscard]] bool Fill();

 private:
  std::string folder_;
  bool bMounted_ = false;
};

}  // namespace KTest
