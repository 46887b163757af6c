#pragma once

#include <string>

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

}  // namespace KTest
