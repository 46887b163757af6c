#pragma once

#include "foundation/LStandardFolders.h"

class QWidget;

// The run marker: a 16-byte file ("_kestrova_rl_<user>" in the caches
// folder) created at start-up, held open and locked while the program runs,
// and deleted at a clean exit. Finding it at the next start means the last
// run ended abnormally; when its two time stamps agree (it was written by a
// real start, not left over from before a clock change or a wrapped
// millisecond counter) the user is asked whether the program crashed, and
// offered a bug report.
//
// A marker locked by another running instance is left alone.

// Creates the marker, or reads, deletes and judges an existing one.
void CheckAbnormalTermination(LRunLock* record);
// The question after an abnormal end ("It Crashed" / "Something Else"), then
// the offer of a bug report.
void AskAfterAbnormalEnd(QWidget* owner);
// Closes and deletes the marker (the clean exit).
void RemoveRunMarker(LRunLock* record);

// The pause between the two questions (a test may shorten it).
void SetRunMarkerPauseForTesting(u32 ms);
