/*
 * Starts Qt offscreen for the painting tests and reads PDF files back through poppler's command
 * line tools. Each reader builds a shell command around a quoted path, runs it through one
 * function that turns a failed command into empty output, and then parses the text or loads the
 * picture written. A failed tool therefore ends as an empty map or list, false, or a null image.
 */
#include "views/tests/GuiTestSupport.h"

#include "testsupport/TestEnvironment.h"
#include "views/LGuiApplication.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace KGuiTest {

void EnsureApp() {
  // Set before the application is created, because Qt chooses its platform plugin then; the 1
  // overrides a value already in the environment.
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
  // A non-zero status discards what was read, so that callers do not parse half an answer.
  if (pclose(pipe) != 0) return std::string();
  return out;
}

std::string Quote(const std::string& path) {
  std::string q = "'";
  for (char c : path) {
    // Single quotes have no escape inside them in a shell, so the text is closed, an escaped quote
    // added, and the text reopened: a'b becomes 'a'\''b'.
    q += (c == '\'') ? std::string("'\\''") : std::string(1, c);
  }
  return q + "'";
}

std::map<std::string, std::string> PdfInfo(const std::string& path) {
  std::map<std::string, std::string> info;
  std::istringstream lines(RunTool("pdfinfo " + Quote(path) + " 2>/dev/null"));
  std::string line;
  while (std::getline(lines, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    size_t start = colon + 1;
    while (start < line.size() && line[start] == ' ') ++start;
    // Split at the first colon, so a value such as 10:20 stays whole. A repeated key keeps its
    // last value.
    info[line.substr(0, colon)] = line.substr(start);
  }
  return info;
}

bool PdfPageSize(const std::string& path, int page, double* width, double* height) {
  const std::string out = RunTool("pdfinfo -f " + std::to_string(page) + " -l " + std::to_string(page) + " " +
                                  Quote(path) + " 2>/dev/null");
  // "Page    1 size: 612 x 791 pts"
  const size_t at = out.find(" size: ");
  return at != std::string::npos && sscanf(out.c_str() + at, " size: %lf x %lf pts", width, height) == 2;
}

std::vector<PdfWord> PdfWords(const std::string& path) {
  std::vector<PdfWord> words;
  const std::string out = RunTool("pdftotext -bbox " + Quote(path) + " - 2>/dev/null");
  int pageNo = 0;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.find("<page ") != std::string::npos) ++pageNo;
    const size_t at = line.find("<word ");
    if (at == std::string::npos) continue;
    PdfWord word{"", 0, 0, 0, 0, pageNo};
    // Stays 0 unless the scan gets past the closing bracket to %n. sscanf does not count %n, hence
    // 4 and not 5 below.
    int textStart = 0;
    if (sscanf(line.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">%n", &word.xMin,
               &word.yMin, &word.xMax, &word.yMax, &textStart) != 4 ||
        textStart == 0) {
      continue;
    }
    const size_t begin = at + static_cast<size_t>(textStart);
    const size_t end = line.find("</word>", begin);
    if (end == std::string::npos) continue;
    word.text = line.substr(begin, end - begin);
    words.push_back(word);
  }
  return words;
}

QImage RenderPdfPage(const std::string& path, int page, int dpi) {
  const std::string out = KTest::MakeTempDir("ppm") + "/page";
  const std::string cmd = "pdftoppm -r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l " +
                          std::to_string(page) + " -singlefile -png " + Quote(path) + " " + Quote(out) +
                          " 2>/dev/null && echo ok";
  // The picture goes to a file, so the echo after && supplies the output that tells success from
  // failure.
  if (RunTool(cmd).empty()) return QImage();
  return QImage(QString::fromStdString(out + ".png")).convertToFormat(QImage::Format_ARGB32);
}

QImage MakeImage(int width, int height, unsigned int argb) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(argb);
  // 72 dots per inch / 0.0254 metres per inch = 2834.6, rounded.
  image.setDotsPerMeterX(2835);
  image.setDotsPerMeterY(2835);
  return image;
}

}  // namespace KGuiTest
