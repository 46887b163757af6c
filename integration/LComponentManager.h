#pragma once

#include "foundation/LTypes.h"

// Optional components: libraries and tools the maker's programs share,
// installed once per user into "$XDG_DATA_HOME/Orrindale Software/Components"
// and looked up by name. A component is a file or a folder named after it,
// except for the kinds with rules of their own: the unzip tool (names
// beginning "unzip": the system's /usr/bin/unzip), zlib ("zlib...": the
// package file), the RAR library folder ("unrarlib": its libunrar.dylib), the
// zip library folder ("minizip": its libminizip.dylib), the 7-Zip folder
// ("7zip": its 7za beside 7z.so) and the FFmpeg folder ("ffmpeg...": its
// libavcodec when every library it needs is there). A PowerPC build found
// while resolving (first bytes FE ED FA CE) is deleted, so that a current one
// can be installed over it, except for the audio codec packages.
//
// Archives are unpacked with unzip from an argument vector, and nothing is
// made writable for others. Failures are results only: nothing is shown.
namespace LComponentManager {

// The Components folder, created with its parents when missing; true when it
// exists.
bool GetFolder(char out[kLTextSize]);
// The components that come with the program: "resources/components" among
// the application's resources.
void GetBundledFolder(char out[kLTextSize]);
// The path to load or run for the component; false when it is not there.
[[nodiscard]] bool Resolve(const char* name, char out[kLTextSize]);
// 0 installed, 2 failed.
[[nodiscard]] int InstallFile(const char* name, const char* source);
[[nodiscard]] int InstallFolder(const char* name, const char* source);
[[nodiscard]] int InstallZip(const char* name, const char* archive, bool bDeleteArchive);
// The start-up's step: every bundled component that does not resolve is
// installed (a name is the entry's file name without its extension and one
// trailing 'i').
void InstallBundledComponents();

}  // namespace LComponentManager

[[nodiscard]] bool IsFolderEmpty(const char* path);
[[nodiscard]] u32 CountNonExecutableFiles(const char* folder);
[[nodiscard]] bool IsPowerPcBinary(const char* path);
[[nodiscard]] bool IsCodecPackage(const char* name);
