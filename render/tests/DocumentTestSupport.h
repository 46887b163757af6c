#pragma once

#include <dirent.h>

#include <QImage>
#include <QPrinter>

#include <string>
#include <utility>
#include <vector>

#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LStandardFolders.h"
#include "gui/print/LPrintSource.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LProfile.h"
#include "render/tests/RenderTestSupport.h"

namespace KRenderTest {

// Texts of the business's head every document shows.
// The PDF files the caches folder holds (temporary documents must not stay).
inline std::vector<std::string> CachedPdfs() {
  char caches[kLTextSize];
  LGetCachesFolder(caches);
  std::vector<std::string> names;
  DIR* dir = opendir(caches);
  if (!dir) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() > 4 && name.substr(name.size() - 4) == ".pdf") names.push_back(name);
  }
  closedir(dir);
  return names;
}

inline void SetCompany(RenderFixture* fixture, const char* logoPath) {
  fixture->PutMisc("Company", "Name", "Kestrel Hardware");
  fixture->PutMisc("Company", "Address", "1 Quay Street\nHarbour Town");
  fixture->PutMisc("Company", "LogoJpeg", logoPath);
}

// A PNG picture of the size, for logos.
inline std::string WriteLogo(const std::string& folder, int width, int height) {
  const std::string path = folder + "/logo-" + std::to_string(width) + "x" + std::to_string(height) + ".png";
  EXPECT_TRUE(KGuiTest::MakeImage(width, height, 0xff2060a0u).save(QString::fromStdString(path), "PNG"));
  return path;
}

// Prints the document through the print run onto a printer that writes PDF
// (the same canvas a real printer gets), with the paper of the page format
// and printable-area margins of a quarter inch.
inline bool PrintToPdf(LPrintSource* source, const std::string& path, u32 paperCode) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(path));
  EXPECT_TRUE(LSetPrinterPageFormat(&printer, paperCode));
  printer.setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Point);
  return LPrintToPrinter(&printer, source);
}

// The first word with that text on the page (1-based), or null.
inline const KGuiTest::PdfWord* FindWord(const std::vector<KGuiTest::PdfWord>& words, const std::string& text,
                                         int page = 1) {
  for (const KGuiTest::PdfWord& word : words) {
    if (word.page == page && word.text == text) return &word;
  }
  return nullptr;
}

// The line of the page holding the text, "" when none does.
inline std::string LineWith(const std::string& page, const std::string& text) {
  const size_t at = page.find(text);
  if (at == std::string::npos) return "";
  const size_t start = page.rfind('\n', at);
  const size_t end = page.find('\n', at);
  return page.substr(start == std::string::npos ? 0 : start + 1,
                     (end == std::string::npos ? page.size() : end) - (start == std::string::npos ? 0 : start + 1));
}

}  // namespace KRenderTest
