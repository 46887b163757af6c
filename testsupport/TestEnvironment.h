#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Test environment shared by every test binary.
//
// The test main gives each process its own temporary root and points HOME,
// XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME and XDG_RUNTIME_DIR into it,
// pins TZ to "Europe/Berlin" (a zone with daylight saving) and the C locale,
// so no test reads or writes the real user's files.
namespace KTest {

// The per-process temporary root (exists for the life of the process).
const std::string& ProcessRoot();

// Creates a fresh, empty folder below the process root and returns its path.
std::string MakeTempDir(const char* hint = "t");

// Writes bytes to a file, creating or truncating it; false on failure.
bool WriteFile(const std::string& path, const std::string& bytes);

// Reads a whole file; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// True when the file exists.
bool FileExists(const std::string& path);

// The names in a folder, sorted, without hidden ones; empty when it can't be read.
std::vector<std::string> ListFolder(const std::string& path);

// Every file of the named tables below folder with its contents, in a stable
// order, for "nothing changed" checks. Hidden files count too, so a leftover
// temporary file shows as a change.
std::string SnapshotTables(const std::string& folder, std::initializer_list<const char*> tables);
// The same for every file and folder below folder, hidden ones included.
std::string SnapshotFolder(const std::string& folder);

// A loopback port nobody listens on right now; 0 when none could be had.
// Chosen at random below the range the kernel hands out to outgoing
// connections, so that tests running at once seldom meet and no client's
// socket takes it before the test's server binds it.
std::uint16_t FreePort();

}  // namespace KTest
