#pragma once

#include <QImage>

#include <map>
#include <string>
#include <vector>

// Helpers shared by the painting tests: the offscreen GUI application and the
// outside tools (poppler) that read PDF files back.
namespace KGuiTest {

// Makes sure a QGuiApplication runs on the offscreen platform; every test that
// touches fonts, images or PDF files calls it first.
void EnsureApp();

// Runs a command line; its standard output, "" when it fails.
std::string RunTool(const std::string& commandLine);

// Quotes a path for a shell command line.
std::string Quote(const std::string& path);

// The "Key: value" lines of pdfinfo.
std::map<std::string, std::string> PdfInfo(const std::string& path);

// The page size pdfinfo reports for a page (points); false when unreadable.
bool PdfPageSize(const std::string& path, int page, double* width, double* height);

// Words with their boxes (points, y downwards) as pdftotext -bbox finds them.
struct PdfWord {
  std::string text;
  double xMin, yMin, xMax, yMax;
  int page;
};
std::vector<PdfWord> PdfWords(const std::string& path);

// A page rendered by pdftoppm at the resolution; null image on failure.
QImage RenderPdfPage(const std::string& path, int page, int dpi);

// An ARGB image of the size filled with the colour, 72 dpi.
QImage MakeImage(int width, int height, unsigned int argb);

}  // namespace KGuiTest
