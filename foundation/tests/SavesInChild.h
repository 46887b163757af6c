#pragma once

#include <string>

namespace KTest {

// Another process saves count record files (temporary file renamed over the
// record) in one go, and answers whether they came as one burst: each change
// the monitor sees (the file made, written, renamed) within its quiet time of
// the change before, less a margin. On a busy machine the child can be held
// up between two changes past that time, and the monitor then rightly
// reports each part: such saves prove nothing of the coalescing.
// The saves skip fsync: a flush stalled by a busy disk would split the burst
// into several, and the monitor reacts to the names, not to durability.
bool SaveBurstInChild(const std::string& folder, int count);

}  // namespace KTest
