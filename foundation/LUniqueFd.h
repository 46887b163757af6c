#pragma once

// Owns one file descriptor and closes it exactly once: when the owner goes out
// of scope, is reset, or is assigned another descriptor. Move-only; a moved-from
// owner holds nothing (-1). Close() is for the writers that must know whether
// the last close succeeded (data still in flight on some file systems); the
// descriptor is gone afterwards either way.
class LUniqueFd {
 public:
  LUniqueFd() = default;
  explicit LUniqueFd(int fd) noexcept : fd_(fd) {}
  LUniqueFd(const LUniqueFd&) = delete;
  LUniqueFd& operator=(const LUniqueFd&) = delete;
  LUniqueFd(LUniqueFd&& other) noexcept : fd_(other.Release()) {}
  LUniqueFd& operator=(LUniqueFd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  ~LUniqueFd() { Reset(); }

  [[nodiscard]] int Get() const { return fd_; }
  [[nodiscard]] bool IsValid() const { return fd_ >= 0; }
  explicit operator bool() const { return IsValid(); }

  // Gives the descriptor up without closing it.
  [[nodiscard]] int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // The slot itself, for the calls that take an int* descriptor and close a
  // failed one themselves, setting it to -1 (the socket and pipe sends and
  // connects): the owner then holds nothing and closes nothing twice.
  [[nodiscard]] int* Slot() { return &fd_; }
  // Closes the held descriptor (if any) and takes fd.
  void Reset(int fd = -1);
  // Closes now; true when there was a descriptor and close succeeded. Not
  // retried on EINTR: on Linux the descriptor is released even then.
  [[nodiscard]] bool Close();

 private:
  int fd_ = -1;
};

// For the calls whose contract is a descriptor slot (int*) that they close on
// failure: closes what the slot holds and leaves it -1.
void LCloseSlot(int* pSlot);

// pipe2 into two owners; false (both empty) on failure.
[[nodiscard]] bool LMakePipe(LUniqueFd* pRead, LUniqueFd* pWrite, int flags);
