/*
 * Makes sure a sibling app is installed, then starts it with its arguments. RunInstallOnDemand
 * tries the two maker sites through InstallFromSites, and LInstallOnDemand downloads one archive,
 * unpacks it and looks for a disk image. An image cannot be mounted here, so that route ends in
 * failure and only an app already present gets started. A stop ends the work at once, while a
 * failure leads on to the next address or site. The task functions at the end run all this inside
 * a window.
 */
#include "integration/LInstallOnDemand.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "foundation/LFileSystem.h"
#include "foundation/LLaunchProgram.h"
#include "foundation/LLog.h"
#include "foundation/LPath.h"
#include "foundation/LPlatformFolders.h"
#include "foundation/LPreferencesStore.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LZipArchive.h"
#include "integration/LSuiteCatalogue.h"
#include "net/LHttpDownload.h"
#include "net/LMakerEndpoints.h"
#include "windows/integration/DesktopWindows.h"

namespace {

void DownloadsFolder(char out[kLTextSize]) {
  LGetStandardFolder(out, kLDownloadsDirectory, "Downloads");
}

bool IsFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Downloads url to path; a failed or stopped download leaves no file.
int Download(LJobContext* job, const std::string& url, const char* path) {
  const int result = LHttpsGetUrlToFile(job, url.c_str(), path, /*bFollowRedirects=*/false);
  if (result != kLJobDone) (void)unlink(path);
  return result;
}

}  // namespace

// A key of Burn gives burnmaci.zip; the whole name is lowered, so the server's files must be in
// lower case.
void GetInstallArchiveName(const char* shortName, char out[kLTextSize]) {
  char key[kLTextSize];
  GetSiblingAppDownloadKey(shortName, key);
  const std::string name = std::string(key) + "maci.zip";
  LStrCopyN(out, name.c_str(), kLTextSize);
  for (char* c = out; *c; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
}

// mountPoint is left empty on each call, which tells a caller that there is nothing to copy from.
void MountDiskImage(const char* imagePath, char mountPoint[kLTextSize]) {
  mountPoint[0] = 0;
  LogWarning("%s cannot be opened: disk images cannot be mounted on this system", imagePath);
}

int InstallAppFromDiskImage(LJobContext* /*job*/, const char* imagePath, const char* /*bundleName*/) {
  char mountPoint[kLTextSize];
  MountDiskImage(imagePath, mountPoint);
  // Nothing is copied, and nothing of the image is ever started, without
  // a mounted image.
  return kLJobFailed;
}

int LInstallOnDemand(LJobContext* job, const char* site, const LInstallRequest& request) {
  char archiveName[kLTextSize], downloads[kLTextSize], folder[kLTextSize], bundle[kLTextSize];
  GetInstallArchiveName(request.shortName, archiveName);
  DownloadsFolder(downloads);
  (void)LCreateFolderPath(downloads);
  GetSiblingAppPageFolder(request.shortName, folder);
  GetSiblingAppBundleName(request.shortName, bundle);
  char archive[kLTextSize];
  LPathJoin(archive, downloads, archiveName, "");
  const std::string host(site);
  int result = Download(job, "https://" + host + "/components/" + archiveName, archive);
  // Only a failure leads to the second address; a stop is returned without another try. Both
  // downloads use the same target path.
  if (result == kLJobFailed) result = Download(job, "https://" + host + "/" + folder + "/" + archiveName, archive);
  if (result != kLJobDone) return result;
  // What unzip could not unpack shows as a missing image below.
  if (!LZipArchive(archive, 0).ExtractTo(downloads)) LogError("%s could not be unpacked", archive);
  // For a bundle Foo, Foo_i.dmg is looked for before Foo.dmg, and the first one present decides
  // the result.
  for (const char* pattern : {"%s_i.dmg", "%s.dmg"}) {
    char name[kLTextSize];
    std::snprintf(name, sizeof name, pattern, bundle);
    char image[kLTextSize];
    LPathJoin(image, downloads, name, "");
    if (IsFile(image)) return InstallAppFromDiskImage(job, image, bundle);
  }
  return kLJobFailed;
}

namespace {

int InstallFromSites(LJobContext* job, const char* shortName) {
  const LInstallRequest request{false, shortName, nullptr};
  char site[kLTextSize];
  LGetMakerWebSiteHost(site);
  int result = LInstallOnDemand(job, site, request);
  // An image that is missing or cannot be installed also counts as failure, so the second site is
  // tried then as well.
  if (result != kLJobFailed) return result;
  LGetMakerSecondWebSiteHost(site);
  result = LInstallOnDemand(job, site, request);
  if (result != kLJobFailed) return result;
  // Shown only after both sites have failed; a stop returns earlier without a message.
  job->ShowMessage(kInstallDownloadFailedText);
  return kLJobFailed;
}

}  // namespace

int InstallSiblingApp(LJobContext* job, const char* shortName) {
  job->SetStatusText("Download install-on-demand", 0);
  job->SetStatusText(shortName, 1);
  if (IsSiblingAppInstalled(shortName)) return kLJobDone;
  return InstallFromSites(job, shortName);
}

int RunInstallOnDemand(LJobContext* job, const LInstallRequest& request) {
  if (!IsSiblingAppInstalled(request.shortName)) {
    job->SetStatusText("Download install-on-demand", 0);
    job->SetStatusText(request.shortName, 1);
    const int result = IsSiblingAppInstalled(request.shortName) ? kLJobDone : InstallFromSites(job, request.shortName);
    if (result != kLJobDone) return result;
  }
  char path[kLTextSize];
  // An app reported as installed but not found is not an error: the task ends as done and nothing
  // is started.
  if (!FindSiblingApp(request.shortName, path)) return kLJobDone;
  char bundle[kLTextSize];
  GetSiblingAppBundleName(request.shortName, bundle);
  (void)LPreferencesStore::WriteOtherAppDigit(bundle, "Settings", "RelatedProgramsInstalled", 1);
  // The quotes keep a path with spaces as one word. The arguments are appended as they are, so the
  // caller has to quote them.
  std::string commandLine = std::string("\"") + path + "\"";
  if (request.arguments && *request.arguments) commandLine += std::string(" ") + request.arguments;
  if (request.bWaitForExit) {
    char line[kLTextSize];
    std::snprintf(line, sizeof line, "Waiting for %s", request.shortName);
    job->SetStatusText(line, 0);
    std::snprintf(line, sizeof line, "%s will resume when %s has exited.", "Kestrova", request.shortName);
    job->SetStatusText(line, 1);
    (void)LLaunchProgramAndWait(job, commandLine.c_str());
  } else {
    (void)LLaunchProgramNoWait(job, commandLine.c_str());
  }
  // Launch results are ignored, so done does not prove that the app started.
  return kLJobDone;
}

// The request is captured by reference and must stay alive until the task has ended.
int RunInstallOnDemandTask(QWidget* owner, const char* title, const LInstallRequest& request) {
  return DesktopRunTaskWindow(owner, title, /*bIndeterminate=*/true,
                              [&request](LJobContext* job) { return RunInstallOnDemand(job, request); });
}

int RunInstallProgramTask(QWidget* owner, const char* shortName) {
  return DesktopRunTaskWindow(owner, "Install Program", /*bIndeterminate=*/true,
                              [shortName](LJobContext* job) { return InstallSiblingApp(job, shortName); });
}

// /home/me/Backup gives -type data -burn -exit "/home/me/Backup", with the quotes that
// RunInstallOnDemand does not add itself.
void BuildDiscBurnArguments(const char* folder, char out[kLTextSize]) {
  std::snprintf(out, kLTextSize, "-type data -burn -exit \"%s\"", folder);
}

int RunBackupDiscBurner(QWidget* owner, const char* folder) {
  char arguments[kLTextSize];
  BuildDiscBurnArguments(folder, arguments);
  // The request points into arguments, so that buffer has to last as long as the task runs.
  const LInstallRequest request{false, kDiscBurnerName, arguments};
  return RunInstallOnDemandTask(owner, "Run BrivaneBurn", request);
}
