#pragma once

#include "foundation/LJobContext.h"
#include "foundation/LTypes.h"

class QWidget;

// Installing one of the maker's other programs when the user asks for it and
// it is missing: its installer archive ("<download key>maci.zip", lower case)
// is downloaded into the Downloads folder from the maker's first site, else
// its second ("https://<site>/components/<archive>", then
// "https://<site>/<page folder>/<archive>"), unpacked there with unzip, and
// the program's disk image ("<bundle>_i.dmg", else "<bundle>.dmg") looked
// for. Downloads of code go over HTTPS only and nothing downloaded is ever
// run; a download that fails leaves no file behind, while a whole archive
// and what it held stay in Downloads.
//
// Disk images cannot be mounted on this system, so an installation that got
// as far as the image ends there as failed (2): only programs installed by
// other means are ever found and started. Results: 0 done, 1 cancelled,
// 2 failed.

struct LInstallRequest {
  bool bWaitForExit = false;
  const char* shortName = nullptr;
  const char* arguments = nullptr;  // or null
};

inline constexpr char kInstallDownloadFailedText[] =
    "Download failed, please check your internet connection and try again";

// The archive's file name for the short name.
void GetInstallArchiveName(const char* shortName, char out[kLTextSize]);

// From one site: download, unpack, find the image, install from it.
[[nodiscard]] int LInstallOnDemand(LJobContext* job, const char* site, const LInstallRequest& request);
// Installs the program when it is missing (first site, then second; the
// message above when both fail); never starts it.
[[nodiscard]] int InstallSiblingApp(LJobContext* job, const char* shortName);
// Installs from a disk image: the image is mounted, its application copied
// into the applications folder and the image detached. No disk image can be
// mounted here: 2.
[[nodiscard]] int InstallAppFromDiskImage(LJobContext* job, const char* imagePath, const char* bundleName);
// Mounts the image; the mount point, or "" when it could not be mounted
// (always here: the system has no disk images).
void MountDiskImage(const char* imagePath, char mountPoint[kLTextSize]);
// The run of the install-on-demand task: installs when needed, then starts
// the program found (waiting for it with bWaitForExit); 0 once installed,
// whatever the start gave.
[[nodiscard]] int RunInstallOnDemand(LJobContext* job, const LInstallRequest& request);

// The same runs in progress windows titled title over owner.
[[nodiscard]] int RunInstallOnDemandTask(QWidget* owner, const char* title, const LInstallRequest& request);
[[nodiscard]] int RunInstallProgramTask(QWidget* owner, const char* shortName);

// A backup onto a CD or DVD: the maker's disc program "BrivaneBurn", installed
// on demand when missing, started on the folder ("-type data -burn -exit"
// and the folder in double quotes) without waiting for it, in the progress
// window "Run BrivaneBurn". 0 once it was started; 2 when it could not be
// installed (the window says why), 1 when stopped.
inline constexpr char kDiscBurnerName[] = "BrivaneBurn";
void BuildDiscBurnArguments(const char* folder, char out[kLTextSize]);
[[nodiscard]] int RunBackupDiscBurner(QWidget* owner, const char* folder);
