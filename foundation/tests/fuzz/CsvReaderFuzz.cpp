// Fuzz target for the CSV readers: the bytes become a file that is read with
// the import and history readers (line ends, byte order marks, UTF-16
// conversion) and whose lines are split into fields. Checks that lines stay
// within their buffers and that fields written back with the line builder
// read back unchanged.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/LCsvFile.h"
#include "foundation/LCsvLine.h"
#include "foundation/LTextFile.h"

namespace {

// A private folder for the input file and the converted copies, so that a
// fuzzing run never writes into the real user's folders.
const std::string& InputPath() {
  static const std::string path = [] {
    // Memory-backed when the system has it: every input becomes a file.
    char root[] = "/dev/shm/kestrova-csv-fuzz-XXXXXX";
    char fallback[] = "/tmp/kestrova-csv-fuzz-XXXXXX";
    const char* made = mkdtemp(root);
    if (!made) made = mkdtemp(fallback);
    if (!made) std::abort();
    const std::string home = std::string(made) + "/home";
    std::filesystem::create_directories(home + "/.cache");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    static std::string rootCopy = made;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(rootCopy, ignored);
    });
    return std::string(made) + "/input.csv";
  }();
  return path;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

std::vector<std::string> Fields(const char* line) {
  std::vector<std::string> fields;
  LCsvLine cursor;
  cursor.Begin(line);
  while (!cursor.bAtEnd) {
    fields.emplace_back(cursor.field.c_str());
    cursor.NextField();
  }
  return fields;
}

void CheckLine(const char* line, size_t lineSize) {
  Check(std::strlen(line) < lineSize);
  const std::vector<std::string> fields = Fields(line);
  LCsvLineBuilder builder;
  std::vector<std::string> expected;
  for (const std::string& field : fields) {
    builder.AddField(field.c_str());
    std::string written = field;
    for (char& c : written) {
      if (static_cast<unsigned char>(c) < 33) c = ' ';
    }
    expected.push_back(written);
  }
  builder.AddField("end");
  expected.emplace_back("end");
  Check(Fields(builder.line.c_str()) == expected);
}

template <class Reader>
void ReadFile(const char* path) {
  Reader reader;
  if (!reader.Open(path, 100)) return;
  do {
    // Empty lines are skipped; only a line cut at a NUL byte in its first
    // place can read empty, and it is marked as flawed for the caller to refuse.
    Check(reader.line[0] != 0 || reader.bLineFlawed);
    CheckLine(reader.line, sizeof reader.line);
  } while (reader.NextLine());
  reader.Close();
  Check(reader.szTempPath[0] == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = InputPath();
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);

  ReadFile<LCsvFile>(path.c_str());
  ReadFile<LHistoryCsvFile>(path.c_str());

  LStringLong text;
  if (LReadTextFile(path.c_str(), &text)) Check(text.length <= size * 3);

  const std::string line(reinterpret_cast<const char*>(data), size);
  CheckLine(line.c_str(), line.size() + 1);
  return 0;
}
