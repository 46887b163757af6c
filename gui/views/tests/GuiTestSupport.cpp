#include "gui/views/tests/GuiTestSupport.h"

#include "gui/views/LGuiApplication.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace KGuiTest {

void EnsureApp() {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ASSERT_TRUE(LEnsureGuiApplication());
}

std::string RunTool(const std::string& commandLine) {
  std::string out;
  FILE* pipe = popen(commandLine.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  if (pclose(pipe) != 0) return std::string();
  return out;
}

std::string Quote(const std::string& path) {
  std::string q = "'";
  for (char c : path) {
    if (c == '\'') q += "'\\''";
    else q += c;
  }
  return q + "'";
}

}  // namespace KGuiTest
