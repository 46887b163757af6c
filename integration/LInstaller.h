#pragma once

#include "foundation/LTypes.h"

// The program installs itself, per user. A "bundle" here is the folder that
// holds the program ("bin/kestrova") and its shared files
// ("share/kestrova/..."); the installed copy is the bundle "Kestrova" in the
// applications folder "$XDG_DATA_HOME/Orrindale Software/Applications".
//
// Started with -installer from anywhere else, the program copies its bundle
// there (unless a copy at least as new is there already), starts the
// installed copy and ends. After an installation or an update, and on every
// start while the installation is incomplete, the post-install work runs on a
// thread, while the user is offered the edition in their language when there
// is one (LLanguageOffer.h): the referral text is stored, the shared files are copied into the
// Shared data folder (a later installation replaces only the files the
// program ships and may change, never the user's own), and the install
// settings are written. An install run leaves Settings/ContinueInstallAtExit
// "1", and the program's end then puts its launcher into the applications
// menu (xdg-desktop-menu), once.
//
// Nothing here needs or asks for administrator rights, and nothing the user's
// data folder holds is made readable to others.

// The bundle path of the running program, replaced by the installed copy's
// once that is in place.
extern char gInstalledAppPath[kLTextSize];

namespace LInstaller {

// True lets the launch go on; false ends the program at once (the installed
// copy was started, or the copy failed and said so).
[[nodiscard]] bool Run(bool bInstallerOption);
// -installer is among the program's arguments.
[[nodiscard]] bool HasInstallerOption();

void GetApplicationsFolder(char out[kLTextSize]);
// The running program's bundle: the folder above "bin" when the program lies
// in one, else the program's own folder.
void GetBundlePath(char out[kLTextSize]);
// The bundle lies anywhere below the applications folder.
[[nodiscard]] bool IsInApplicationsFolder();
[[nodiscard]] bool IsInsideFolder(const char* folder, const char* path);
// Copies the bundle into the applications folder unless a copy at least as
// new is there; sets gInstalledAppPath. False (after a message) when it failed.
[[nodiscard]] bool CopyToApplications();
// The version the bundle's program reports (its "-version" answer, "8.04").
[[nodiscard]] bool GetBundleVersion(const char* bundle, int* major, int* minor);

[[nodiscard]] bool NeedsPostInstall();
[[nodiscard]] bool IsWebFolderPresent();
// The post-install work (run by the post-install thread); true.
bool PostInstall();
void WriteInstallSettings();
void StoreReferral();
// Copies the shipped shared files into target: the "install" folder of the
// application's resources and the browser pages' files into "Web".
void CopyInstallFiles(const char* target);
void CopyInstallFolder(const char* root, const char* source, const char* target);
// One of the files a later installation replaces.
[[nodiscard]] bool IsReplaceableInstallFile(const char* name);

// Puts the launcher of the program at path into the applications menu, when
// it is not there yet.
void AddToDock(const char* path);
// The launcher's file name in the applications menu.
inline constexpr char kLauncherName[] = "orrindalesoftware-kestrova.desktop";
// Starts the installed copy; false when it could not be started.
bool RelaunchInstalledApp();

// Points the running bundle (and so the program copied) elsewhere; null
// restores the real one.
void SetBundlePathForTesting(const char* path);

}  // namespace LInstaller

// The installer's texts.
inline constexpr char kInstallProductName[] = "Kestrova Stock Manager";
inline constexpr char kInstallVersion[] = "8.04";
