/*
 * Holds script text and turns every call away through NoScriptRunner, which logs the handler's
 * name and answers false. Loading only stores the text and does not check it.
 */
#include "gui/LCocoaAppleScript.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "foundation/LLog.h"

namespace {

// Handlers are addressed by their name in lower case.
std::string HandlerName(const char* function) {
  std::string name = function ? function : "";
  // The cast keeps bytes above 127 from reaching tolower as negative values, for which its
  // behaviour is undefined.
  for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

bool NoScriptRunner(const std::string& handler) {
  LogWarning("Script handler %s not run: this desktop has no script runner", handler.c_str());
  return false;
}

}  // namespace

std::unique_ptr<LCocoaAppleScript> LCocoaAppleScript::initWithSource(const char* source) {
  return std::unique_ptr<LCocoaAppleScript>(new LCocoaAppleScript(source ? source : ""));
}

std::unique_ptr<LCocoaAppleScript> LCocoaAppleScript::initWithContentsOfURL(const char* path, std::string* error) {
  std::ifstream in(path ? path : "", std::ios::binary);
  if (!in) {
    if (error) *error = std::string("The script file cannot be read: ") + (path ? path : "");
    return nullptr;
  }
  // An empty file gives a script with empty text, not null: null is kept for a file that cannot be
  // opened.
  std::stringstream text;
  text << in.rdbuf();
  return std::unique_ptr<LCocoaAppleScript>(new LCocoaAppleScript(text.str()));
}

bool LCocoaAppleScript::run(const char* function, const std::vector<std::string>& parameters) {
  return NoScriptRunner(HandlerName(function));
}

bool LCocoaAppleScript::runWithEventDescriptorReturn(const char* function, std::string* result) {
  if (result) result->clear();
  return NoScriptRunner(HandlerName(function));
}
