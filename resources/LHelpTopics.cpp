/*
 * Locates the program's resource folders and turns a help topic into an address a window can open.
 * A topic passes the plain-name check first, then its page is looked for in the local help folder,
 * and failing that the online function is asked. That function is process-wide state in an atomic,
 * null until one is installed.
 */
#include "resources/LHelpTopics.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdlib>

#include "foundation/LFormat.h"
#include "foundation/LPath.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LTextRoutines.h"
#include "net/LWebStaticInstall.h"

namespace {

std::atomic<LOnlineHelpUrlFunction> gOnlineHelpUrl{nullptr};

bool IsFolder(const char* szPath) {
  struct stat info {};
  return stat(szPath, &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsFile(const char* szPath) {
  struct stat info {};
  return stat(szPath, &info) == 0 && S_ISREG(info.st_mode);
}

// Topics come from the windows' own tables, but they become paths: only plain
// names pass, so none can reach outside the help folder.
bool IsPlainTopic(const char* szTopic) {
  if (szTopic == nullptr || szTopic[0] == 0) return false;
  for (const char* p = szTopic; *p != 0; ++p) {
    const char c = *p;
    const bool bPlain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!bPlain) return false;
  }
  return true;
}

}  // namespace

void LGetApplicationResourcesFolder(char* out, u64 size) {
  if (size == 0) return;
  // The variable's value is taken without looking at the disk, whereas the folder beside the
  // executable counts only once its "resources" subfolder is found.
  if (const char* szEnv = std::getenv("KESTROVA_APP_RESOURCES"); szEnv != nullptr && szEnv[0] != 0) {
    LStrCopyN(out, szEnv, size);
    return;
  }
  char szExe[kLTextSize];
  if (LGetExecutableFolder(szExe)) {
    char szFolder[kLTextSize];
    char szImages[kLTextSize];
    LPathJoin(szFolder, szExe, "../share/kestrova", "");
    LPathJoin(szImages, szFolder, "resources", "");
    if (IsFolder(szImages)) {
      LStrCopyN(out, szFolder, size);
      return;
    }
  }
#ifdef KESTROVA_BUILD_APP_RESOURCES
  LStrCopyN(out, KESTROVA_BUILD_APP_RESOURCES, size);
#else
  out[0] = 0;
#endif
}

void LGetLocalHelpFolder(char out[kLTextSize]) {
  char szWeb[kLTextSize];
  LWebGetResourceFolder(szWeb);
  LPathJoin(out, szWeb, "help", "");
}

void LSetOnlineHelpUrlFunction(LOnlineHelpUrlFunction function) {
  gOnlineHelpUrl.store(function);
}

bool LIsOnlineHelpUrlFunctionSet() {
  return gOnlineHelpUrl.load() != nullptr;
}

void LGetHelpTopicUrl(const char* szTopic, char* out, u64 outSize) {
  if (outSize == 0) return;
  // Emptied first, so a refused topic leaves "", which LOpenHelpTopic reads as nothing to open.
  out[0] = 0;
  if (!IsPlainTopic(szTopic)) return;
  char szFolder[kLTextSize];
  char szPage[kLTextSize];
  LGetLocalHelpFolder(szFolder);
  LFormatToBuffer(szPage, sizeof szPage, "%s/%s.html", szFolder, szTopic);
  if (IsFile(szPage)) {
    LFormatToBuffer(out, outSize, "file://%s", szPage);
    return;
  }
  // Loaded once into a local, so the pointer tested is the pointer called even if another thread
  // replaces it in between.
  if (LOnlineHelpUrlFunction function = gOnlineHelpUrl.load()) function(szTopic, out, outSize);
}

bool LOpenHelpTopic(const char* szTopic, LHelpUrlOpenFunction fnOpen) {
  // Counted before the address is made and before fnOpen is tested, so a call that returns false
  // counts too: a stored 4 becomes "5" either way.
  const i32 opened = LPreferencesStore::ReadUserInt("Software", "HelpOpens", 0);
  char szCount[16];
  LFormatToBuffer(szCount, sizeof szCount, "%d", opened + 1);
  (void)LSetPreferenceString("Software", "HelpOpens", szCount);
  char szUrl[8194];
  LGetHelpTopicUrl(szTopic, szUrl, sizeof szUrl);
  if (szUrl[0] == 0 || fnOpen == nullptr) return false;
  fnOpen(szUrl);
  return true;
}
