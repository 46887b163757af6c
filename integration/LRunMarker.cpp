/*
 * Detects at start-up that the previous run did not end in order. CheckAbnormalTermination creates
 * and locks the marker or, when one is left over, deletes it and compares its times with the clock
 * before asking the user. RemoveRunMarker must run at a clean exit, or the next start finds the
 * file.
 */
#include "integration/LRunMarker.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>
#include <ctime>

#include "foundation/LFileReplace.h"
#include "foundation/LPoll.h"
#include "foundation/LUniqueFd.h"
#include "integration/LCrashReports.h"
#include "windows/integration/DesktopWindows.h"

namespace {

u32 gPauseMs = 600;

// Lowest byte first on any machine: 600 is stored as 58 02 and six zero bytes.
void PutI64(u8* out, u64 value) {
  for (int i = 0; i < 8; ++i) out[i] = static_cast<u8>((value >> (8 * i)) & 0xff);
}

u64 GetU64(const u8* in) {
  u64 value = 0;
  for (int i = 7; i >= 0; --i) value = value << 8 | in[i];
  return value;
}

// Milliseconds of the wall clock in 32-bit unsigned arithmetic (it wraps
// every 2^32 ms, about 49.7 days).
u32 StampMs(const timeval& now) {
  return static_cast<u32>(now.tv_sec) * 1000u + static_cast<u32>(now.tv_usec / 1000);
}

}  // namespace

void SetRunMarkerPauseForTesting(u32 ms) {
  gPauseMs = ms;
}

void CheckAbnormalTermination(LRunLock* record) {
  timeval now{};
  gettimeofday(&now, nullptr);
  const i64 seconds = now.tv_sec;
  const u32 stamp = StampMs(now);
  // A lock still held through this record would make the marker look like another instance's.
  record->fd.Reset();

  // O_EXCL makes the creation itself the test: it succeeds only when no marker was there.
  LUniqueFd created(open(record->szPath, O_RDWR | O_CREAT | O_EXCL | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666));
  if (created && flock(created.Get(), LOCK_EX | LOCK_NB) == 0) {
    u8 bytes[16];
    PutI64(bytes, static_cast<u64>(seconds));
    PutI64(bytes + 8, stamp);
    (void)LWriteAll(created.Get(), bytes, sizeof bytes);
    // Held open and locked for the life of the process.
    record->fd = std::move(created);
    return;
  }
  if (created) return;

  LUniqueFd existing(open(record->szPath, O_RDONLY | O_CLOEXEC));
  if (!existing) return;
  // Another running instance holds its marker locked: leave it alone.
  if (flock(existing.Get(), LOCK_SH | LOCK_NB) != 0) return;
  u8 bytes[16] = {};
  const bool bRead = read(existing.Get(), bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes);
  existing.Reset();
  // Deleted before it is judged, so one abnormal end is asked about once at most.
  unlink(record->szPath);
  if (!bRead) return;
  const i64 storedSeconds = static_cast<i64>(GetU64(bytes));
  const i64 storedStamp = static_cast<i64>(GetU64(bytes + 8));
  // Stored 1000 s and 1000250 ms, read at 1060 s: 1060250 is expected, and a current stamp of
  // 1060900 lies within the 2000 ms allowed. After a wrap the stamp is about 4.29 billion too low
  // and no question is asked.
  const i64 expected = storedStamp + 1000 * (seconds - storedSeconds);
  const i64 current = stamp;
  if (!(current > expected - 2000 && current < expected + 2000)) return;

  AskAfterAbnormalEnd(nullptr);
}

void AskAfterAbnormalEnd(QWidget* owner) {
  const i32 answer = DesktopAsk(
      owner, "Abnormal Termination Detected",
      "Did Kestrova hang or crash when last run?\r\n\r\nClick 'It Crashed' if Kestrova failed. Click 'Something "
      "Else' if it was because of something else (a hard logoff for example) or if you did not notice anything "
      "wrong or don't remember.",
      "It Crashed", "Something Else");
  if (answer != 1) return;
  LSleepMs(gPauseMs);
  OfferCrashReport(/*withLog=*/true);
}

void RemoveRunMarker(LRunLock* record) {
  record->fd.Reset();
  unlink(record->szPath);
}
