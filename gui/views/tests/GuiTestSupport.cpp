/*
 * Runs the PDF command-line tools through the shell and turns their text output into values that
 * tests can compare. Each tool call goes through RunTool, whose empty string is the one failure
 * signal: PdfInfo and PdfWords then give empty containers, PdfPageSize gives false and
 * RenderPdfPage a null image. Paths go through Quote before they join a command line.
 */
#include "gui/views/tests/GuiTestSupport.h"

#include "gui/views/LGuiApplication.h"
#include "testsupport/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>

namespace KGuiTest {

void EnsureApp() {
  // Qt reads the variable while the application object is built, so it has to be set first.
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
  // A failing exit status discards what was already read, so callers don't parse half an output.
  if (pclose(pipe) != 0) return std::string();
  return out;
}

std::string Quote(const std::string& path) {
  std::string q = "'";
  for (char c : path) {
    // A quote can't be escaped inside single quotes, so the string is closed, an escaped quote
    // added and a new string opened: a'b becomes 'a'\''b'.
    q += (c == '\'') ? std::string("'\\''") : std::string(1, c);
  }
  return q + "'";
}

std::map<std::string, std::string> PdfInfo(const std::string& path) {
  std::map<std::string, std::string> info;
  std::istringstream lines(RunTool("pdfinfo " + Quote(path) + " 2>/dev/null"));
  std::string line;
  while (std::getline(lines, line)) {
    // Splitting at the first colon keeps values that hold colons themselves, such as times, whole.
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    size_t start = colon + 1;
    while (start < line.size() && line[start] == ' ') ++start;
    info[line.substr(0, colon)] = line.substr(start);
  }
  return info;
}

bool PdfPageSize(const std::string& path, int page, double* width, double* height) {
  const std::string out = RunTool("pdfinfo -f " + std::to_string(page) + " -l " + std::to_string(page) + " " +
                                  Quote(path) + " 2>/dev/null");
  // Needs the page number that the tool prints when given a page range, as in "Page    1 size: 595
  // x 842 pts".
  static const std::regex pattern(R"(Page +\d+ size: +([0-9.]+) x ([0-9.]+) pts)");
  std::smatch m;
  if (!std::regex_search(out, m, pattern)) return false;
  *width = std::stod(m[1]);
  *height = std::stod(m[2]);
  return true;
}

std::vector<PdfWord> PdfWords(const std::string& path) {
  std::vector<PdfWord> words;
  const std::string out = RunTool("pdftotext -bbox " + Quote(path) + " - 2>/dev/null");
  static const std::regex page(R"(<page )");
  static const std::regex word(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  int pageNo = 0;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    // Counted before the word match, so words of the first page get pageNo 1.
    if (std::regex_search(line, page)) ++pageNo;
    std::smatch m;
    if (!std::regex_search(line, m, word)) continue;
    words.push_back(PdfWord{m[5], std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), pageNo});
  }
  return words;
}

QImage RenderPdfPage(const std::string& path, int page, int dpi) {
  // The tool appends ".png" to this name itself.
  const std::string out = KTest::MakeTempDir("ppm") + "/page";
  const std::string cmd = "pdftoppm -r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l " +
                          std::to_string(page) + " -singlefile -png " + Quote(path) + " " + Quote(out) +
                          " 2>/dev/null && echo ok";
  // The tool's picture goes to a file, so the echoed "ok" is what tells success from failure here.
  if (RunTool(cmd).empty()) return QImage();
  return QImage(QString::fromStdString(out + ".png")).convertToFormat(QImage::Format_ARGB32);
}

QImage MakeImage(int width, int height, unsigned int argb) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(argb);
  // 2835 dots per metre x 0.0254 is about 72 dpi, so one pixel measures about one PDF point.
  image.setDotsPerMeterX(2835);
  image.setDotsPerMeterY(2835);
  return image;
}

}  // namespace KGuiTest

// Fontconfig keeps a few allocations of its configuration for the life of
// the process; the leak checker of sanitizer builds is told not to count them.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
