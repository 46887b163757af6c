#pragma once

#include <QFile>

#include <string>
#include <vector>

#include "foundation/LTypes.h"

// A number written in an object's text: the object's own number or the object
// number of a reference "N 0 R", where it stands in the file.
struct LPdfNumberAt {
  u64 offset = 0;  // of the first digit, from the start of the file
  u32 length = 0;  // digits
  u64 value = 0;
};

// One PDF file as Qt's PDF writer writes it, mapped read-only (the file is
// never copied whole) and checked before anything is taken from it: one
// classic cross-reference table reached through startxref, a trailer with
// /Size, /Root and /Info and no /Prev or /Encrypt, every object in use at its
// offset as "N 0 obj ... endobj" (generation 0), a stream's data as long as its
// /Length (direct, or an object of one integer) followed by endstream, every
// reference naming an object of the file, a catalogue whose /Pages is a flat
// page tree (/Kids of /Type /Page objects whose /Parent is that tree, /Count
// their number, no inherited page attributes). Open fails on anything else.
//
// The data stays valid while the object lives.
class LPDFPartFile {
 public:
  LPDFPartFile() = default;
  LPDFPartFile(const LPDFPartFile&) = delete;
  LPDFPartFile& operator=(const LPDFPartFile&) = delete;

  // Maps and checks the file; false when it cannot be read or is not such a
  // file.
  [[nodiscard]] bool Open(const std::string& path);

  const char* Data() const { return data_; }
  // The lines before the first object ("%PDF-1.4" and the binary comment).
  const char* Header() const { return data_; }
  u64 HeaderLength() const { return headerLength_; }

  // The trailer's /Size: objects are numbered 1 to ObjectCount() - 1.
  u64 ObjectCount() const { return offsets_.size(); }
  bool InUse(u64 object) const { return object < offsets_.size() && ends_[object] != 0; }
  // The object's bytes: from its number to the end of "endobj".
  u64 ObjectBegin(u64 object) const { return offsets_[object]; }
  u64 ObjectEnd(u64 object) const { return ends_[object]; }
  // The object's own number, then the object number of every reference in its
  // text before any stream data, in file order; false when the object is not
  // in use.
  [[nodiscard]] bool NumbersOf(u64 object, std::vector<LPdfNumberAt>* numbers) const;

  u64 Catalog() const { return catalog_; }
  u64 Info() const { return info_; }
  u64 PageTree() const { return pageTree_; }
  // The page objects in page order.
  const std::vector<u64>& Pages() const { return pages_; }
  // The page tree's entries other than /Kids and /Count, as written.
  const std::string& PageTreeOtherEntries() const { return pageTreeOther_; }

 private:
  [[nodiscard]] bool ReadCrossReferences();
  [[nodiscard]] bool ReadObject(u64 object);
  [[nodiscard]] bool ReadPageTree();

  QFile file_;
  const char* data_ = nullptr;
  u64 size_ = 0;
  u64 headerLength_ = 0;
  u64 xrefOffset_ = 0;
  std::vector<u64> offsets_;  // by object number; 0 for a free entry
  std::vector<u64> ends_;     // by object number; 0 until read, and for a free entry
  u64 catalog_ = 0;
  u64 info_ = 0;
  u64 pageTree_ = 0;
  std::vector<u64> pages_;
  std::string pageTreeOther_;
};
