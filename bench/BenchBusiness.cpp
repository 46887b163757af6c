/*
 * Builds throwaway or kept businesses for the benches and holds the small timing, forking and
 * reading helpers they share. A BenchBusiness gets its folder in a constructor, where a
 * short-lived LProfile sets it up; its Write methods then put one record in each numbered .dat
 * file. Values go through BenchEncode before BenchWriteWhole, so that a & or = inside one cannot
 * pass for a separator. For a kept folder the caller asks Filled first and calls MarkFilled after
 * the last record.
 */
#include "bench/BenchBusiness.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "foundation/LFileReplace.h"
#include "foundation/LFileSystem.h"
#include "foundation/LUniqueFd.h"
#include "inventory/LItemCatalogueFile.h"
#include "inventory/LProfile.h"
#include "views/LGuiApplication.h"

double BenchInFreshProcess(const std::function<double()>& measure) {
  LUniqueFd readEnd;
  LUniqueFd writeEnd;
  if (!LMakePipe(&readEnd, &writeEnd, O_CLOEXEC)) return -1;
  // Empties the stdio buffers first, or the child would inherit pending text and could print it a
  // second time.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    const double value = measure();
    // Leaves with _exit, so that the exit handlers and static destructors copied from the parent
    // do not run in the child.
    _exit(LWriteAll(writeEnd.Get(), &value, sizeof value) ? 0 : 1);
  }
  // The parent's copy of the write end has to go before the read: while it is open, a child that
  // died without writing would leave the read waiting forever instead of at end of file.
  writeEnd.Reset();
  double value = -1;
  ssize_t got;
  while ((got = read(readEnd.Get(), &value, sizeof value)) < 0 && errno == EINTR) {
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A failed read leaves got at -1, which becomes a huge unsigned number in this comparison and so
  // counts as a failure too.
  return got == sizeof value && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? value : -1;
}

std::string BenchLoadAverage() {
  char text[128] = {};
  FILE* file = fopen("/proc/loadavg", "r");
  if (!file) return "?";
  if (!fgets(text, sizeof text, file)) text[0] = 0;
  fclose(file);
  std::string load(text);
  while (!load.empty() && load.back() == '\n') load.pop_back();
  return load;
}

namespace {

// Makes the table's folder itself, unlike the member of the same name, because no LProfile has set
// up the folder handed to BenchWriteReportBusiness.
void WriteNamed(const std::string& folder, const char* szTable, int iKey, const std::string& name) {
  const std::string table = folder + "/" + szTable;
  (void)LCreateFolderPath(table.c_str());
  BenchWriteWhole(table + "/" + std::to_string(iKey) + ".dat", "Name=" + BenchEncode(name));
}

}  // namespace

void BenchWriteReportBusiness(const std::string& folder, int iItems) {
  constexpr int kLocations = 5;
  constexpr int kCategories = 10;
  for (int n = 1; n <= kLocations; ++n) WriteNamed(folder, "Locations", n, "Store " + std::to_string(n));
  for (int n = 1; n <= kCategories; ++n) WriteNamed(folder, "Categories", n, "Category " + std::to_string(n));
  const std::string items = folder + "/Items";
  (void)LCreateFolderPath(items.c_str());
  for (int i = 1; i <= iItems; ++i) {
    // As 7 and 500 share no factor, the quantities run through all of 0 to 499 before they repeat.
    const int quantity = (i * 7) % 500;
    char code[32];
    std::snprintf(code, sizeof code, "ITEM%06d", i);
    // Item 72 gets quantity 504 % 500 = 4 and location 72 % 5 + 1 = 3, so its row is
    // "3/4.000000/5/50", with the quotes and the comma. The + 1 keeps the key within the locations
    // written above, and the Quantity field below repeats the 4 because this is the item's sole
    // row.
    const std::string rows =
        "\"" + std::to_string(i % kLocations + 1) + "/" + std::to_string(quantity) + ".000000/5/50\",";
    BenchWriteWhole(
        items + "/" + std::to_string(i) + ".dat",
        std::string("Name=") + code + "&Description=" + BenchEncode("Generated item " + std::to_string(i)) +
            "&Category=" + std::to_string(i % kCategories + 1) + "&Value=" + std::to_string(100 + i % 9000) +
            "&CostDigits=2&Quantity=" + std::to_string(quantity) + "&LocationsAndQuantities=" + BenchEncode(rows));
  }
}

double BenchMsSince(BenchClock::time_point start) {
  return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}

std::string BenchEncode(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The bytes are taken as unsigned: a negative char would be invalid for isalnum and would index
  // outside kHex. "Store 1" becomes "Store%201", the blank being hex 20.
  for (unsigned char c : text) {
    if (isalnum(c) || c == '!' || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Replaces an existing file. When the file cannot be opened, for instance because its folder is
// missing, it returns without a word, so callers must have the folder ready.
void BenchWriteWhole(const std::string& path, const std::string& text) {
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return;
  fwrite(text.data(), 1, text.size(), file);
  fclose(file);
}

BenchBusiness::BenchBusiness(const char* szTag) {
  // TMPDIR (say /dev/shm) keeps the disk's flushes out of the figures.
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kestrova-" + szTag + "-bench-XXXXXX";
  // mkdtemp replaces the six X in pattern itself, hence the writable data(), and creates the
  // folder for this user alone.
  folder = mkdtemp(pattern.data());
  LProfile setup(folder.c_str());
  catalogueFile = ItemCatalogueFilePath(setup.pItems->Path());
}

// An existing folder is the normal case here, so the result of mkdir is ignored; parent folders
// are not made.
BenchBusiness::BenchBusiness(const char* szTag, const std::string& keptFolder) : bKept(true) {
  (void)szTag;
  (void)mkdir(keptFolder.c_str(), 0755);
  folder = keptFolder;
  LProfile setup(folder.c_str());
  catalogueFile = ItemCatalogueFilePath(setup.pItems->Path());
}

bool BenchBusiness::Filled(int items) const {
  std::ifstream mark(folder + "/bench-items");
  int held = -1;
  // The count must match exactly: a folder marked 1000000 does not serve a run of 100000. The
  // stream is tested as well because a failed parse stores 0 in held, which would match items ==
  // 0.
  return static_cast<bool>(mark >> held) && held == items;
}

void BenchBusiness::MarkFilled(int items) const {
  BenchWriteWhole(folder + "/bench-items", std::to_string(items));
}

// The catalogue file is removed for a kept business too; bKept spares just the folder.
BenchBusiness::~BenchBusiness() {
  (void)unlink(catalogueFile.c_str());
  if (!bKept) LDeleteFolder(folder.c_str());
}

void BenchBusiness::WriteNamed(const char* szTable, int iKey, const std::string& name) const {
  BenchWriteWhole(folder + "/" + szTable + "/" + std::to_string(iKey) + ".dat", "Name=" + BenchEncode(name));
}

// fields goes in as it stands, so it must begin with & and be encoded already, whereas rows is
// passed plain and encoded here. The code is padded to at least six digits: 42 gives ITEM000042,
// 1000000 gives ITEM1000000.
void BenchBusiness::WriteItem(int iKey, const std::string& fields, const std::string& rows) const {
  char code[32];
  std::snprintf(code, sizeof code, "ITEM%06d", iKey);
  BenchWriteWhole(folder + "/Items/" + std::to_string(iKey) + ".dat",
                  std::string("Name=") + code +
                      "&Description=" + BenchEncode("Generated item " + std::to_string(iKey)) + fields +
                      "&LocationsAndQuantities=" + BenchEncode(rows));
}

int BenchPdfPageCount(const std::string& path) {
  const std::string command = "pdfinfo '" + path + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char line[512];
  int pages = -1;
  while (fgets(line, sizeof line, pipe)) {
    // Matches a line that begins with "Pages:"; the blank in the format skips any padding before
    // the number. Without such a line pages stays -1.
    if (std::sscanf(line, "Pages: %d", &pages) == 1) break;
  }
  pclose(pipe);
  return pages;
}

bool BenchStartOffscreenGui() {
  // Must be set before the application object exists, since Qt picks its platform plugin while
  // constructing it.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  return LEnsureGuiApplication();
}

double BenchMedian(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // For 9, 1, 4, 3 the sorted copy is 1, 3, 4, 9 and index 4 / 2 = 2 gives 4.
  return values[values.size() / 2];
}

u64 BenchReadFolderPlain(const std::string& folder) {
  // One static buffer serves every call, so two threads must not run this at once.
  static char buffer[65536];
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return 0;
  u64 total = 0;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    const LUniqueFd fd(open((folder + "/" + entry->d_name).c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) continue;
    // A subfolder adds nothing, because read fails on a directory. fd closes at the end of each
    // pass, so one file is open at a time.
    for (ssize_t got; (got = read(fd.Get(), buffer, sizeof buffer)) > 0;) total += static_cast<u64>(got);
  }
  closedir(dir);
  return total;
}

std::string BenchSessionCookie(const std::string& jarPath) {
  std::ifstream jar(jarPath);
  std::string line;
  while (std::getline(jar, line)) {
    std::istringstream fields(line);
    std::string field;
    std::vector<std::string> parts;
    while (std::getline(fields, field, '\t')) parts.push_back(field);
    // Curl's jar has seven tab-separated fields a line, the name sixth and the value seventh.
    // Comment lines split into fewer parts and are passed over, as is a cookie with an empty
    // value, since getline yields nothing after a final tab.
    if (parts.size() >= 7 && parts[5] == "kestrova_sess") return parts[6];
  }
  return {};
}
