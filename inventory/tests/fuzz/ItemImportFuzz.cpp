// Fuzz target for the item import from XML: any file either imports, reports
// an item's error, or (when it cannot be read or is not well formed) reports
// the loader's message with the business unchanged. Messages stay within
// their buffers.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/LFileSystem.h"
#include "inventory/LItemImportXml.h"
#include "inventory/LItemLookup.h"
#include "inventory/LProfile.h"
#include "inventory/LUpgradeJournal.h"

namespace {

void Check(bool bHolds) {
  if (!bHolds) std::abort();
}

std::string MakeFolder() {
  char path[] = "/dev/shm/kestrova-import-fuzz-XXXXXX";
  if (mkdtemp(path)) return path;
  char fallback[] = "/tmp/kestrova-import-fuzz-XXXXXX";
  Check(mkdtemp(fallback) != nullptr);
  return fallback;
}

struct Business {
  std::string folder = MakeFolder();
  std::unique_ptr<LProfile> profile = std::make_unique<LProfile>(folder.c_str());
  int runs = 0;
  ~Business() {
    profile.reset();
    LDeleteFolder(folder.c_str());
  }
};

std::string Listing(const LProfile* pProfile) {
  std::string all;
  for (const std::string& key : ListRecordKeys(pProfile->pItems->Path())) all += key + "\n";
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Business business;
  // Keep the business small: start it again now and then.
  if (++business.runs % 200 == 0) {
    business.profile.reset();
    LDeleteFolder(business.folder.c_str());
    LCreateFolderPath(business.folder.c_str());
    ClearItemCodeCache();
    business.profile = std::make_unique<LProfile>(business.folder.c_str());
  }
  const std::string path = business.folder + "/input.xml";
  FILE* file = std::fopen(path.c_str(), "wb");
  Check(file != nullptr);
  if (size) Check(std::fwrite(data, 1, size, file) == size);
  std::fclose(file);

  const std::string before = Listing(business.profile.get());
  LItemImportMessage message;
  const bool bImported = ImportItemsXml(path.c_str(), business.profile.get(), &message);
  Check(std::memchr(message.szTitle, 0, sizeof message.szTitle) != nullptr);
  Check(std::memchr(message.szText, 0, sizeof message.szText) != nullptr);
  if (bImported) return 0;
  if (std::strcmp(message.szTitle, "Items Import Error") == 0) {
    Check(Listing(business.profile.get()) == before);
    return 0;
  }
  Check(std::strcmp(message.szTitle, "Item(s)Import Error") == 0);
  Check(std::strncmp(message.szText, "You tried to import item(s), but there is an error in the file:\n\r", 65) == 0);
  return 0;
}
