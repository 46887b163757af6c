#pragma once

#include "foundation/LTypes.h"
#include "foundation/LUniqueFd.h"

// A client connection to a local pipe: a Unix-domain stream socket whose file
// ".spipe.<name>" lies in the caches folder, or, for the service's pipe
// "rivirezer", in the Shared folder. Only peers running as the same user are
// talked to: Connect refuses a listener of another user, and the listener
// (LPipeListener) refuses clients of another user.
//
// The descriptor is -1 while not connected and after a failed send; the
// connected socket is non-blocking and close-on-exec.
class LNamedPipe {
 public:
  LUniqueFd fd;

  LNamedPipe() = default;
  LNamedPipe(const LNamedPipe&) = delete;
  LNamedPipe& operator=(const LNamedPipe&) = delete;
  ~LNamedPipe() { Close(); }

  // The socket path of a pipe name.
  static void MakePath(char out[kLTextSize], const char* name);

  // Connects to the pipe when its socket file exists; *pFd is the connected
  // descriptor, or -1 (no file, no listener, a listener of another user).
  static void Connect(i32* pFd, const char* name);
  // The same for this pipe (an open connection is closed first); true when connected.
  bool Connect(const char* name);

  // Sends every byte through the non-blocking socket, waiting while the
  // socket buffer is full (about 100 seconds in all before giving up). On
  // failure *pFd is closed and set to -1, which callers take as a lost
  // connection; a descriptor of -1 fails at once.
  [[nodiscard]] static bool SendAll(i32* pFd, const void* bytes, u64 length);
  [[nodiscard]] bool SendAll(const void* bytes, u64 length) { return SendAll(fd.Slot(), bytes, length); }

  void Close();

  // True when the peer of a connected local socket runs with that user id.
  static bool PeerHasUid(i32 socketFd, u32 uid);

  // SendAll with another wait slice (the give-up time scales with it).
  [[nodiscard]] static bool SendAllWithSliceForTesting(i32* pFd, const void* bytes, u64 length, u32 sliceMs);
};
