#pragma once

#include <memory>
#include <string>
#include <vector>

// A script of the desktop's scripting system, whose handlers the program
// calls by name with a list of text parameters. This desktop has no such
// scripting system: a script loads (from its text, or from a file that can
// be read) but no handler runs, so every call takes the failure path (no
// result) and says so in the log.
class LCocoaAppleScript {
 public:
  // From the script's text.
  static std::unique_ptr<LCocoaAppleScript> initWithSource(const char* source);
  // From a script file; null, with the reason in *error, when it cannot be
  // read.
  static std::unique_ptr<LCocoaAppleScript> initWithContentsOfURL(const char* path, std::string* error);

  // Calls the handler named function (addressed in lower case) with the
  // parameters; true when the script gave a result.
  [[nodiscard]] bool run(const char* function, const std::vector<std::string>& parameters);
  // The same without parameters; the result's text in *result (emptied
  // first); false when there is none.
  [[nodiscard]] bool runWithEventDescriptorReturn(const char* function, std::string* result);

  const std::string& source() const { return script; }

 private:
  explicit LCocoaAppleScript(std::string text) : script(std::move(text)) {}

  std::string script;
};
