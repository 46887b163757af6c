// Text of records and requests reaches the painting layer as bytes that may
// not be UTF-8; the conversion must accept anything.

#include "views/LQStringFromUTF8.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Checks stay on in release builds, where the replay runs.
void Check(bool condition) {
  if (!condition) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The library's texts end at their first zero byte.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const QString converted = LQStringFromUTF8(text.c_str());
  const size_t length = text.find('\0') == std::string::npos ? text.size() : text.find('\0');
  // Every byte gives at most one UTF-16 unit, except that a four-byte UTF-8
  // sequence gives two.
  Check(static_cast<size_t>(converted.size()) <= length);
  // Text that is valid UTF-8 comes back unchanged.
  const QByteArray back = converted.toUtf8();
  const QByteArray original(text.c_str(), static_cast<qsizetype>(length));
  if (QString::fromUtf8(original).toUtf8() == original) {
    Check(back == original);
  }
  return 0;
}
