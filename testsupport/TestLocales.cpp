#include "testsupport/TestLocales.h"

#include <locale.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace KTest {

namespace {

constexpr const char* kVariableNames[] = {"LC_ALL", "LC_NUMERIC", "LANG"};

bool Loadable(const char* name) {
  const locale_t locale = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr));
  if (!locale) return false;
  freelocale(locale);
  return true;
}

std::string LocaleFolder() {
  const char* binary = std::getenv("KESTROVA_BINARY_DIR");
  return std::string(binary && *binary ? binary : "/tmp") + "/test-locales";
}

// localedef's source and character map of a name such as "de_DE.UTF-8".
bool SplitName(const std::string& name, std::string* source, std::string* charmap) {
  const size_t dot = name.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return false;
  *source = name.substr(0, dot);
  *charmap = name.substr(dot + 1);
  return true;
}

// Compiles the locale into a folder of its own beside the final one and moves
// it into place, so test processes that make the same locale at once never
// see half of one.
bool Compile(const std::string& name, const std::string& folder, std::string* pWhy) {
  std::string source;
  std::string charmap;
  if (!SplitName(name, &source, &charmap)) {
    *pWhy = "not a locale name: " + name;
    return false;
  }
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  const std::string staging = folder + "/.making-" + std::to_string(getpid()) + "-" + name;
  std::filesystem::remove_all(staging, ignored);
  const pid_t child = fork();
  if (child < 0) {
    *pWhy = "fork failed";
    return false;
  }
  if (child == 0) {
    // Warnings about the sources' conformance are no failure: -c writes anyway.
    execlp("localedef", "localedef", "-c", "-i", source.c_str(), "-f", charmap.c_str(), staging.c_str(),
           static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!std::filesystem::exists(staging + "/LC_NUMERIC")) {
    std::filesystem::remove_all(staging, ignored);
    *pWhy = "localedef could not make " + name + " (exit " + std::to_string(WEXITSTATUS(status)) +
            "; the locale sources come with the package locales)";
    return false;
  }
  const std::string target = folder + "/" + name;
  if (std::rename(staging.c_str(), target.c_str()) != 0) std::filesystem::remove_all(staging, ignored);
  return true;
}

}  // namespace

std::string LocaleCaseName(const LocaleCase& c) {
  std::string name = c.locale;
  name = name.substr(0, name.find('.'));
  name += c.decimal[0] == ',' ? "_comma" : "_point";
  // The earlier version's grouping of several bytes.
  return std::strlen(c.thousands) > 1 ? name + "_wide_grouping" : name;
}

void PrintTo(const LocaleCase& c, std::ostream* out) {
  *out << c.locale << " with a business writing \"" << c.decimal << "\" and grouping \"" << c.thousands << "\"";
}

bool ProvideLocale(const char* name, std::string* pWhy) {
  // The C library remembers a locale it did not find in a folder for the rest
  // of the process: the build tree's folder is asked only once it holds it.
  const std::string folder = LocaleFolder();
  const char* path = std::getenv("LOCPATH");
  const bool bOurs = path && folder == path;
  if (!bOurs && Loadable(name)) return true;
  if (!std::filesystem::exists(folder + "/" + name + "/LC_NUMERIC") && !Compile(name, folder, pWhy)) return false;
  setenv("LOCPATH", folder.c_str(), 1);
  if (Loadable(name)) return true;
  *pWhy = name + std::string(" does not load from ") + folder;
  return false;
}

ScopedProcessLocale::ScopedProcessLocale(const char* name) {
  for (int i = 0; i < kVariables; ++i) {
    const char* value = std::getenv(kVariableNames[i]);
    if (value) saved_[i] = value;
  }
  if (!ProvideLocale(name, &why_)) return;
  setenv("LC_ALL", name, 1);
  unsetenv("LC_NUMERIC");
  setenv("LANG", name, 1);
  bOk_ = std::setlocale(LC_ALL, "") != nullptr;
  if (!bOk_) why_ = std::string("setlocale refused ") + name;
}

ScopedProcessLocale::~ScopedProcessLocale() {
  for (int i = 0; i < kVariables; ++i) {
    if (saved_[i]) {
      setenv(kVariableNames[i], saved_[i]->c_str(), 1);
    } else {
      unsetenv(kVariableNames[i]);
    }
  }
  std::setlocale(LC_ALL, "C");
}

}  // namespace KTest
