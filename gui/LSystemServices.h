#pragma once

#include "foundation/LTypes.h"

class QObject;
class LWindow;

// What the program asks of the operating system around its windows. Where
// this desktop has no such service, the answer is the one an ordinary user's
// system gives: accessibility is allowed, administrator rights are not
// granted.

// The system version the program goes by: the newest system it supports, so
// no check of a minimum version refuses anything here.
void LGetOSVersion(u8* major, u8* minor, u8* patch);
void LGetOSMajorMinor(u8* major, u8* minor);

// Shows a file or folder in the file manager: the folder that holds it is
// opened (xdg-open). For a folder, its first plain file (no folder, no
// symbolic link) is the one shown, the folder itself when it has none. False
// when the opener could not be started.
[[nodiscard]] bool LRevealInFinder(const char* path);

// Opens a URL or a file in its default application (xdg-open): texts with
// "file://" and paths beginning with "/" as files, texts with "://" as they
// are, anything else as a web address with "http://" put in front. False
// when the opener could not be started.
[[nodiscard]] bool OpenURL(const char* url);

// No permission stands between the program and the keyboard, the mouse or
// other programs here.
bool LIsAccessibilityTrusted();
bool IsAccessibilityAllowed();

// The program or application named: an entry of the applications menu
// (name or name.desktop in the XDG applications folders), else a program on
// the search path; out receives its path (260 bytes). False when none.
bool LFindApplication(char* out, const char* name);
// Whether a process of that command name runs (the system keeps at most 15
// characters of a command name, so a longer name is never found).
bool LIsProcessRunning(const char* name);

// A tool name as a path: a path beginning with "/" stays; else the first
// match on the search path (out "" when none).
void LResolveToolPath(char* out, const char* name);
// Running a tool with administrator rights is not granted to the program:
// 2 (failed), *exitStatus -1 (LWindow::RunWithAdminRights answers the same).
i32 LExecuteWithPrivileges(LWindow* owner, const char* commandLine, bool bEcho, const char* prompt, i32* exitStatus);

// Data attached to an object under a key (the address of a static byte of
// the caller; null for the default key); null when none was attached.
void LSetAssociatedData(QObject* object, const void* key, void* data);
void* LGetAssociatedData(const QObject* object, const void* key);
