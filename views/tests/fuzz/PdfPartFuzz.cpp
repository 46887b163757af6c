// Part files of a split report come from disk, where they may be cut short or
// damaged: reading one must reject or accept anything without a fault, and
// whatever it accepts must join into a file that reads back with its pages.

#include "views/LPDFJoin.h"
#include "views/LPDFPartFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Checks stay on in release builds, where the replay runs.
void Check(bool condition) {
  if (!condition) abort();
}

// The reader maps files, so each input goes to a file of this process.
std::string TempPath(const char* name) {
  return QDir::tempPath().toStdString() + "/pdfpartfuzz" + std::to_string(getpid()) + name;
}

bool WriteAll(const std::string& path, const char* data, size_t size) {
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         file.write(data, static_cast<qint64>(size)) == static_cast<qint64>(size);
}

// Removes the file when the input is done with.
struct RemovedAtEnd {
  std::string path;
  ~RemovedAtEnd() { QFile::remove(QString::fromStdString(path)); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = TempPath("-in.pdf");
  const RemovedAtEnd inputGoes{input};
  Check(WriteAll(input, reinterpret_cast<const char*>(data), size));
  u64 pageCount = 0;
  {
    LPDFPartFile part;
    if (!part.Open(input)) return 0;
    pageCount = part.Pages().size();
  }
  // Its pages twice over, as two parts, last page first.
  std::vector<LPDFJoinedPage> pages;
  for (u32 k = 0; k < 2; ++k) {
    for (u64 page = pageCount; page-- > 0;) pages.push_back({k, static_cast<u32>(page)});
  }
  QBuffer joined;
  Check(joined.open(QIODevice::WriteOnly));
  Check(LJoinPDFFiles({input, input}, pages, &joined));
  const std::string output = TempPath("-out.pdf");
  const RemovedAtEnd outputGoes{output};
  Check(WriteAll(output, joined.data().constData(), static_cast<size_t>(joined.data().size())));
  LPDFPartFile back;
  Check(back.Open(output));
  Check(back.Pages().size() == 2 * pageCount);
  return 0;
}
