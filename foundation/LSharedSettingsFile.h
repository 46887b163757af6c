#pragma once

#include "foundation/LTypes.h"

class LXmlNode;

// The installation-wide settings that both the desktop process and the
// service read: "SharedSettings.xml" in the Shared folder. Each top-level
// element is named by a key path and holds one empty element per value name,
// whose attribute "value" is the value:
//   <Software>
//   	<Installer value="X"/>
//   </Software>
//
// The file is loaded and parsed whole on every read and every write. Writers
// exclude each other (LFileWriteLock, waited for up to 10 s) from the load to
// the save, so no update is lost, and the file is replaced atomically
// (temporary file, fsync, rename): readers, who take no lock, and a crash at
// any moment see the whole old or the whole new file.
class LSharedSettingsFile {
 public:
  // The file's path (the Shared folder is created when missing).
  static void GetPath(char out[kLTextSize]);
  // The attribute "value" of element path / child name (cut to 259 bytes), or
  // def when the file, either element or the attribute is missing.
  static void ReadString(const char* path, const char* name, const char* def, char out[kLTextSize]);
  // The value as a 64-bit decimal number; def when missing or empty.
  static i64 ReadInt64(const char* path, const char* name, i64 def);
  // Sets the value, creating the elements at the end when missing. False when
  // the lock was not had in time, or the file could not be written, or it
  // exists but does not read as a whole (it is then left as it is).
  static bool WriteString(const char* path, const char* name, const char* value);
  // Writes the document root's top-level nodes as the new file.
  static bool Save(const LXmlNode* pRoot);

 private:
  static bool SaveLocked(const LXmlNode* pRoot, const char* filePath);
  // Loads the file into pRoot; false (logged) when it exists but cannot be
  // read whole or has an error, so that a write never replaces it by less.
  static bool Load(LXmlNode* pRoot, const char* filePath);
};
