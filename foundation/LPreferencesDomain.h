#pragma once

#include "foundation/LStringLongTemplate.h"
#include "foundation/LStringMap.h"
#include "foundation/LTypes.h"

// The preferences system the settings store sits on: for each domain one file
// of this host, "<domain>.<host>.plist" in $XDG_CONFIG_HOME/kestrova/ (made
// private to the user), holding a flat list of key -> text values as a
// property-list-style XML document. Both the desktop process and the service
// read and write it.
//
// Every change is a read-modify-write under the file's writers' lock
// (LFileWriteLock) and replaces the file atomically (temporary file, fsync,
// rename), so concurrent writers lose no update and a crash at any moment
// leaves either the old or the new file, never an empty or torn one. Reads
// take no lock and always see the file as last written, in any process.
//
// A file that exists but does not parse is never overwritten: reads give the
// defaults and writes fail, so a damaged file is left for inspection rather
// than silently replaced by a nearly empty one.
class LPreferencesDomain {
 public:
  // The file of domain for this host (the folder is created when missing);
  // empty when the user has no home folder, and then nothing is kept.
  static void GetPath(char out[kLTextSize], const char* domain);

  // All values of the domain into values (emptied first). A missing file
  // gives no values and true; a file that cannot be read or parsed gives false.
  [[nodiscard]] static bool Load(const char* domain, LStringMap* values);

  // Under the lock: loads the values, lets change edit them, and writes the
  // file when change returns true. False when the lock was not had within
  // 10 s, the file could not be read, or the write failed (the file is then
  // unchanged). change is not called when the lock or the load failed.
  template <class Fn>
  [[nodiscard]] static bool Update(const char* domain, Fn change) {
    return UpdateWith(
        domain, [](LStringMap* values, void* context) { return (*static_cast<Fn*>(context))(values); }, &change);
  }

  // The text form of the values, and back (false for a text that is not such a document).
  static void Serialize(const LStringMap& values, LStringLong* out);
  [[nodiscard]] static bool Parse(const char* text, LStringMap* values);

 private:
  using ChangeFunction = bool (*)(LStringMap* values, void* context);
  static bool UpdateWith(const char* domain, ChangeFunction change, void* context);
  static bool LoadPath(const char* path, LStringMap* values);
};
