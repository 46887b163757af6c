/*
 * Puts the running program's bundle into the user's applications folder, prepares the user's data
 * and settings, and decides whether the launch goes on. Run steers it: an install run copies the
 * bundle first, then the post-install work runs on a thread while the language offer is shown, and
 * a copied program is started in place of this one. The stored InstallDate and CurrentVersion link
 * one launch to the next, since NeedsPostInstall reads what WriteInstallSettings wrote.
 * gInstalledAppPath carries the chosen bundle from Run and CopyToApplications to
 * RelaunchInstalledApp, so it must be set before the relaunch.
 */
#include "integration/LInstaller.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "foundation/LChildOutput.h"
#include "foundation/LChildProcess.h"
#include "foundation/LDirectoryIterator.h"
#include "foundation/LFileSystem.h"
#include "foundation/LLog.h"
#include "foundation/LPath.h"
#include "foundation/LPlatformFolders.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LProcessSetup.h"
#include "foundation/LSharedSettingsFile.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LThread.h"
#include "gui/LSystemServices.h"
#include "integration/LLanguageOffer.h"
#include "integration/LReferral.h"
#include "inventory/LMiscFilesMigration.h"
#include "net/LWebStaticInstall.h"
#include "resources/LHelpTopics.h"
#include "windows/integration/DesktopWindows.h"

char gInstalledAppPath[kLTextSize] = {};

namespace {

constexpr char kSettings[] = "Settings";
constexpr char kBundleName[] = "Kestrova";

// Empty means no override, and GetBundlePath then works the path out from the executable.
std::string gBundleForTesting;

// stat follows symbolic links, so a link to a folder counts as a folder; a missing path gives
// false.
bool IsFolder(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// The program of a bundle: "bin/kestrova", or "kestrova" in a bundle that
// is the program's own folder (a build tree).
void BundleProgram(const char* bundle, char out[kLTextSize]) {
  // The nested path is the default and gives way only when it is missing and the flat one can be
  // executed. With neither present, out still names "bin/kestrova", so callers have to test the
  // result with access.
  LPathJoin(out, bundle, "bin/kestrova", "");
  char flat[kLTextSize];
  LPathJoin(flat, bundle, "kestrova", "");
  if (access(out, F_OK) != 0 && access(flat, X_OK) == 0) LStrCopyN(out, flat, kLTextSize);
}

void TargetBundle(char out[kLTextSize]) {
  char applications[kLTextSize];
  LInstaller::GetApplicationsFolder(applications);
  LPathJoin(out, applications, kBundleName, "");
}

// An unset value reads as "", which WriteInstallSettings takes to mean that no version was
// installed before.
std::string Setting(const char* name) {
  char value[kLTextSize];
  LPreferencesStore::ReadUserString(kSettings, name, "", value);
  return value;
}

void SetSetting(const char* name, const std::string& value) {
  (void)LPreferencesStore::WriteString(kLCurrentUser, kSettings, name, value.c_str());
}

// Copies every entry of source into target (folders made, files replaced
// whole with their modes); false when a file could not be copied.
bool CopyTree(const char* source, const char* target) {
  // This merges into an existing target: files there that source lacks are left in place.
  if (!IsFolder(target) && !LCreateFolderPath(target, 0755)) return false;
  LRawDirectoryIterator listing;
  if (!listing.Open(source, "*")) return false;
  bool bAll = true;
  for (; listing.IsOpen(); listing.Next()) {
    if (LIsDotOrDotDot(listing.Name())) continue;
    char from[kLTextSize], to[kLTextSize];
    LPathJoin(from, source, listing.Name(), "");
    LPathJoin(to, target, listing.Name(), "");
    if (IsFolder(from)) {
      // The recursive call stands left of && so that an earlier failure does not skip the folder.
      // The copy goes as far as it can and the result still remembers the failure.
      bAll = CopyTree(from, to) && bAll;
    } else if (!LCopyFile(from, to)) {
      LogError("%s could not be copied to %s", from, to);
      bAll = false;
    }
  }
  return bAll;
}

void SayCopyFailed(const char* bundle) {
  // The text has room for both a whole name and a whole folder.
  char heading[kLTextSize], text[3 * kLTextSize], applications[kLTextSize], name[kLTextSize];
  std::snprintf(heading, sizeof heading, "Failed to install %s Version %s", kInstallProductName, kInstallVersion);
  LInstaller::GetApplicationsFolder(applications);
  LGetFileName(name, bundle);
  std::snprintf(text, sizeof text, "Please move %s to %s and run.", name, applications);
  (void)DesktopAsk(nullptr, heading, text, "OK", nullptr);
}

class LPostInstallThread : public LThread {
 protected:
  void Run() override { (void)LInstaller::PostInstall(); }
};

// When the program file came to be. The birth time is what counts: a hard
// link, a chmod or a backup tool touching the file changes its status-change
// time without a new program being there. A file system that keeps no birth
// time leaves the status-change time as the nearest thing it has.
bool ProgramCreationTime(const char* program, i64& created) {
  struct statx info;
  if (statx(AT_FDCWD, program, 0, STATX_BTIME | STATX_CTIME, &info) != 0) return false;
  // stx_mask tells which of the requested fields the file system really filled in, so the birth
  // time is read only when its bit is set.
  created = (info.stx_mask & STATX_BTIME) != 0 ? info.stx_btime.tv_sec : info.stx_ctime.tv_sec;
  return true;
}

}  // namespace

namespace LInstaller {

bool HasInstallerOption() {
  char** arguments = LGetProcessArguments();
  // Counting starts at 1 because entry 0 is the program's own name. Only an exact "-installer"
  // matches.
  for (int i = 1; arguments && i < LGetProcessArgumentCount(); ++i) {
    if (std::strcmp(arguments[i], "-installer") == 0) return true;
  }
  return false;
}

void SetBundlePathForTesting(const char* path) {
  gBundleForTesting = path ? path : "";
}

void GetApplicationsFolder(char out[kLTextSize]) {
  char data[kLTextSize];
  if (!LPlatformGetUserFolder(kLApplicationSupportDirectory, data)) {
    // With no data folder the result is "". IsInsideFolder cannot stat that, so
    // IsInApplicationsFolder then answers false.
    out[0] = 0;
    return;
  }
  LPathJoin(out, data, "Orrindale Software/Applications", "");
}

void GetBundlePath(char out[kLTextSize]) {
  if (!gBundleForTesting.empty()) {
    LStrCopyN(out, gBundleForTesting.c_str(), kLTextSize);
    return;
  }
  if (!LGetExecutableFolder(out)) return;
  char name[kLTextSize];
  LGetFileName(name, out);
  // A program in "/opt/Kestrova/bin" gives the bundle "/opt/Kestrova", while one in "/home/build"
  // keeps "/home/build".
  if (std::strcmp(name, "bin") == 0) {
    char parent[kLTextSize];
    LGetParentFolder(parent, out);
    LStrCopyN(out, parent, kLTextSize);
  }
}

// Walks from path up to the root and compares device and inode numbers instead of text, so
// symbolic links and different spellings of one folder still match. The folder itself counts as
// inside.
bool IsInsideFolder(const char* folder, const char* path) {
  struct stat wanted;
  if (stat(folder, &wanted) != 0) return false;
  char current[kLTextSize];
  LStrCopyN(current, path, sizeof current);
  char top[kLTextSize];
  LGetTopFolder(top, path);
  while (current[0]) {
    struct stat info;
    // A part of the path that does not exist is no match, and the walk simply goes on with its
    // parent.
    if (stat(current, &info) == 0 && info.st_dev == wanted.st_dev && info.st_ino == wanted.st_ino) return true;
    if (std::strcmp(current, top) == 0 || std::strcmp(current, "/") == 0) return false;
    char parent[kLTextSize];
    LGetParentFolder(parent, current);
    // A parent equal to its child means that the walk can climb no further; without this test the
    // loop would not end.
    if (std::strcmp(parent, current) == 0) return false;
    LStrCopyN(current, parent, sizeof current);
  }
  return false;
}

bool IsInApplicationsFolder() {
  char bundle[kLTextSize], parent[kLTextSize], applications[kLTextSize];
  GetBundlePath(bundle);
  // The test starts at the bundle's parent, because IsInsideFolder also accepts the folder itself:
  // a bundle that is the applications folder must not count as lying in it.
  LGetParentFolder(parent, bundle);
  if (!parent[0]) LStrCopyN(parent, "/", sizeof parent);
  GetApplicationsFolder(applications);
  return IsInsideFolder(applications, parent);
}

// Runs the bundle's program and reads its answer, so it needs a program that can be executed, an
// exit code of 0 and some output. On false, major and minor are left untouched.
bool GetBundleVersion(const char* bundle, int* major, int* minor) {
  char program[kLTextSize];
  BundleProgram(bundle, program);
  LStringList argv;
  LMakeArgs(&argv, {program, "-version"});
  LStringLong output;
  i32 exitCode = -1;
  if (access(program, X_OK) != 0 || !LRunShellCommandOutput(&output, argv, &exitCode) || exitCode != 0) return false;
  const char* text = output.c_str();
  if (!*text) return false;
  // An answer with a leading word, such as "Version 8.04", is read from behind its first blank.
  if (*text == 'V') {
    const char* blank = std::strchr(text, ' ');
    text = blank ? blank + 1 : text + std::strlen(text);
  }
  *major = std::atoi(text);
  // The parts are compared as whole numbers: "8.04" gives 8 and 4, and "8.10" gives 8 and 10,
  // which counts as newer.
  const char* dot = std::strchr(text, '.');
  *minor = dot ? std::atoi(dot + 1) : 0;
  return true;
}

bool CopyToApplications() {
  char bundle[kLTextSize], target[kLTextSize], applications[kLTextSize];
  GetBundlePath(bundle);
  TargetBundle(target);
  if (IsFolder(target)) {
    int haveMajor = 0, haveMinor = 0, runMajor = 0, runMinor = 0;
    // An installed 8.04 is kept when 8.04 or 8.03 is running (8 equals 8, and 4 is at least 4 or
    // 3), but 8.05 is copied over it. If either version cannot be read, the copy is made as well.
    if (GetBundleVersion(target, &haveMajor, &haveMinor) && GetBundleVersion(bundle, &runMajor, &runMinor) &&
        (haveMajor > runMajor || (haveMajor == runMajor && haveMinor >= runMinor))) {
      LStrCopyN(gInstalledAppPath, target, kLTextSize);
      return true;
    }
  }
  if (!bundle[0]) {
    LStrCopyN(gInstalledAppPath, target, kLTextSize);
    return true;
  }
  GetApplicationsFolder(applications);
  (void)LCreateFolderPath(applications, 0755);
  char program[kLTextSize];
  BundleProgram(target, program);
  if (CopyTree(bundle, target) && access(program, X_OK) == 0) {
    LStrCopyN(gInstalledAppPath, target, kLTextSize);
    return true;
  }
  // Administrator rights are never asked for here: the copy is the user's own.
  SayCopyFailed(bundle);
  return false;
}

// CopyInstallFiles fills this folder, so its absence makes NeedsPostInstall ask for the
// post-install work again.
bool IsWebFolderPresent() {
  char web[kLTextSize], shared[kLTextSize];
  LGetSharedFolder(shared);
  LPathJoin(web, shared, "Web", "");
  return IsFolder(web);
}

bool NeedsPostInstall() {
  // The default -1 stands for an InstallDate that was never written, which means no finished
  // installation.
  const i64 installDate = LPreferencesStore::ReadUserInt64(kSettings, "InstallDate", -1);
  if (installDate == -1 || Setting("CurrentVersion") != kInstallVersion) return true;
  char program[kLTextSize];
  // readlink adds no terminating zero, so one byte is kept free for it. When the link cannot be
  // read, only the creation time test is skipped.
  const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
  if (length > 0) {
    program[length] = 0;
    i64 created = 0;
    // Catches a program file replaced by another of the same version. Run copies the bundle before
    // InstallDate is written, so a freshly installed copy is not newer than that date and does not
    // repeat the work.
    if (ProgramCreationTime(program, created) && created > installDate) return true;
  }
  return !IsWebFolderPresent();
}

// The same text goes under the same key into the user's preferences and the shared settings file.
// A failed write does not hold up the rest of the post-install work.
void StoreReferral() {
  char referral[kLTextSize];
  ReadReferralFile(referral);
  (void)LPreferencesStore::WriteString(kLCurrentUser, "Software", "Ref", referral);
  (void)LSharedSettingsFile::WriteString("Software", "Ref", referral);
}

// Compares the bare name, with case, so a listed name is replaceable in whichever subfolder it
// lies.
bool IsReplaceableInstallFile(const char* name) {
  for (u32 i = 0; i < kLWebInstalledFileCount; ++i) {
    if (std::strcmp(kLWebInstalledFileNames[i], name) == 0) return true;
  }
  return false;
}

void CopyInstallFolder(const char* root, const char* source, const char* target) {
  if (!IsFolder(source)) return;
  if (!IsFolder(target) && !LCreateFolderPath(target)) return;
  LRawDirectoryIterator listing;
  if (!listing.Open(source, "*")) return;
  for (; listing.IsOpen(); listing.Next()) {
    const char* name = listing.Name();
    if (LIsDotOrDotDot(name)) continue;
    char from[kLTextSize], to[kLTextSize];
    LPathJoin(from, source, name, "");
    LPathJoin(to, target, name, "");
    if (IsFolder(from)) {
      (void)mkdir(to, 0777);
      CopyInstallFolder(root, from, to);
      continue;
    }
    // This line protects the user's files: what exists stays, unless its name is on the list of
    // shipped files that may be replaced.
    if (LFileExists(to) && !IsReplaceableInstallFile(name)) continue;
    if (!LCopyFile(from, to)) LogError("%s could not be installed", to);
  }
}

void CopyInstallFiles(const char* target) {
  char resources[kLTextSize];
  LGetApplicationResourcesFolder(resources, sizeof resources);
  // Without a resources folder only the "install" part is left out; the browser pages are still
  // copied.
  if (resources[0]) {
    char install[kLTextSize];
    LPathJoin(install, resources, "install", "");
    CopyInstallFolder(install, install, target);
  }
  char web[kLTextSize], webTarget[kLTextSize];
  LWebGetResourceFolder(web);
  LPathJoin(webTarget, target, "Web", "");
  CopyInstallFolder(web, web, webTarget);
}

void WriteInstallSettings() {
  // Read before CurrentVersion is overwritten below, because the old value decides between a first
  // installation, an update and a repeat.
  const std::string current = Setting("CurrentVersion");
  for (const char* name : {"VersionCheckAfterCrash", "LastCrashCheck", "OSCheck", "NewerVersion", "Thanks"}) {
    (void)LPreferencesStore::DeleteValue(kLCurrentUser, kSettings, name);
  }
  RunMiscFilesMigration();
  if (current.empty()) SetSetting("OSCheckRequired", "1");
  const std::string now = std::to_string(static_cast<long long>(time(nullptr)));
  SetSetting("InstallDate", now);
  // 0 stands for unset, so the first date is written once and later installations leave it alone.
  if (LPreferencesStore::ReadUserInt64(kSettings, "InstallDateFirst", 0) == 0) SetSetting("InstallDateFirst", now);
  SetSetting("RunsSinceLastInstall", "0");
  // Going from "8.03" to "8.04" stores "8.03" here; installing "8.04" again leaves the older
  // PreviousVersion as it was.
  if (!current.empty() && current != kInstallVersion) SetSetting("PreviousVersion", current);
  // Written last, so a first installation or an update broken off earlier still shows a differing
  // version and NeedsPostInstall has the work done again.
  SetSetting("CurrentVersion", kInstallVersion);
}

// The settings come after the files because they mark the installation as done. The result is true
// even when single files could not be copied; those are only logged.
bool PostInstall() {
  char shared[kLTextSize];
  LGetSharedFolder(shared);
  StoreReferral();
  CopyInstallFiles(shared);
  WriteInstallSettings();
  return true;
}

void AddToDock(const char* path) {
  if (!path || !*path) return;
  char found[kLTextSize];
  char launcherBase[kLTextSize];
  LStrCopyN(launcherBase, kLauncherName, sizeof launcherBase);
  // LFindApplication is asked for the name without its ending, here "orrindalesoftware-kestrova".
  launcherBase[std::strlen(launcherBase) - std::strlen(".desktop")] = 0;
  if (LFindApplication(found, launcherBase)) return;
  char caches[kLTextSize], file[kLTextSize], program[kLTextSize];
  LGetCachesFolder(caches);
  LPathJoin(file, caches, kLauncherName, "");
  BundleProgram(path, program);
  // The program path is quoted because the applications folder has a blank in its name, which
  // would otherwise split the command.
  const std::string text = std::string("[Desktop Entry]\nType=Application\nName=") + kInstallProductName +
                           "\nComment=Stock control for small businesses\nExec=\"" + program +
                           "\"\nTerminal=false\nCategories=Office;\n";
  FILE* out = std::fopen(file, "w");
  if (!out) return;
  (void)std::fwrite(text.data(), 1, text.size(), out);
  std::fclose(out);
  LStringList argv;
  // Per user also when run as root, where the tool would aim at the system.
  LMakeArgs(&argv, {"xdg-desktop-menu", "install", "--mode", "user", file});
  pid_t pid = -1;
  // Stays -1 when the tool could not be started, so the warning below covers that case as well as
  // a failing tool.
  i32 exitCode = -1;
  // The wait is needed because the launcher file is deleted right afterwards, and the tool must
  // have read it by then.
  if (LSpawnProcess(&pid, argv, LSpawnOptions{LChildStream::Null(), LChildStream::Null(), LChildStream::Null()})) {
    (void)LWaitChildExit(pid, &exitCode);
  }
  if (exitCode != 0) LogWarning("The launcher could not be added to the applications menu (%d)", exitCode);
  (void)unlink(file);
}

// Passes no arguments, so the copy starts without -installer and goes through Run as an ordinary
// launch.
bool RelaunchInstalledApp() {
  char program[kLTextSize];
  BundleProgram(gInstalledAppPath, program);
  LStringList argv;
  LMakeArgs(&argv, {program});
  pid_t pid = -1;
  LSpawnOptions options;
  options.bNewSession = true;
  if (!LSpawnProcess(&pid, argv, options)) return false;
  (void)LReapChildInBackground(pid);
  return true;
}

bool Run(bool bInstallerOption) {
  GetBundlePath(gInstalledAppPath);
  bool bMoved = false;
  if (bInstallerOption && !IsInApplicationsFolder()) {
    // Also set when CopyToApplications keeps a copy that is already there: either way the
    // installed program is to run instead of this one.
    bMoved = true;
    if (!CopyToApplications()) return false;
  }
  if (!NeedsPostInstall() && !bInstallerOption) return true;
  LPostInstallThread thread;
  // If the thread cannot be started, the same work is done here before going on, so the settings
  // are written either way.
  if (!thread.Start(4)) (void)PostInstall();
  SetSetting("ContinueInstallAtExit", "1");
  ResetUsageData();
  // While the thread works: the edition in the user's language, when there
  // is one. Once it took over, this program ends.
  char language[kLTextSize];
  GetUserLanguageCode(language);
  const bool bTakenOver = RunLanguageOffer(nullptr, language);
  // Needed before each return below: the thread is a local object, and a relaunched copy reads the
  // settings it writes. Starting that copy sooner could make it repeat the work.
  thread.WaitUntilFinished();
  thread.Stop();
  if (bTakenOver) return false;
  if (!bMoved) return true;
  char shared[kLTextSize];
  LGetSharedFolder(shared);
  (void)RelaunchInstalledApp();
  return false;
}

}  // namespace LInstaller
