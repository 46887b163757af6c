/*
 * Joins PDF files by copying their objects and rewriting the object numbers inside them, leaving
 * stream data undecoded. LJoinPDFFiles opens the parts, checks the page list, then fills one
 * Numbering per part; all of these must exist before writing starts, because the first part's page
 * tree names pages of later parts. Objects then go through AppendObject or AppendNull into Output,
 * whose byte count is noted as each one begins. The cross-reference table is made from those
 * counts, so it comes after the last object.
 */
#include "views/LPDFJoin.h"

#include "views/LPDFPartFile.h"

#include <QIODevice>

#include <memory>
#include <string_view>

namespace {

// Offsets in the cross-reference table have ten digits.
constexpr u64 kLargestOffset = 9999999999ull;

// Gathers small pieces into large writes and counts the bytes written, which
// are the offsets of the cross-reference table.
class Output {
 public:
  explicit Output(QIODevice* out) : out_(out) { buffer_.reserve(kBuffer); }

  // Includes the bytes still waiting in the buffer, so an offset can be taken without flushing
  // first.
  u64 Offset() const { return written_ + buffer_.size(); }
  // Stays set after the first failed write. It may lag behind, since buffered bytes have not
  // reached the device yet; Flush gives the final answer.
  bool Failed() const { return failed_; }

  void Append(const char* bytes, u64 length) {
    if (failed_) return;
    if (buffer_.size() + length > kBuffer) WriteBuffer();
    if (length >= kBuffer / 2) {
      WriteOut(bytes, length);
      return;
    }
    buffer_.append(bytes, length);
  }
  void Append(std::string_view text) { Append(text.data(), text.size()); }
  void AppendNumber(u64 value) {
    // Twenty digits hold the largest 64-bit value. Digits come out lowest first and are reversed
    // below: 305 is gathered as 5, 0, 3. The do-while makes 0 print one digit.
    char digits[20];
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    char text[20];
    for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
    Append(text, static_cast<u64>(n));
  }
  // A cross-reference entry of an object in use at the offset.
  void AppendEntry(u64 offset) {
    // Entries are exactly 20 bytes, as PDF readers find them by multiplication; the 21st is the
    // terminating null and is not written. Offset 1234 gives 0000001234.
    char entry[21] = "0000000000 00000 n \n";
    for (int d = 9; d >= 0; --d, offset /= 10) entry[d] = static_cast<char>('0' + offset % 10);
    Append(entry, 20);
  }

  // Must be the last call: the destructor does not write what is left in the buffer.
  [[nodiscard]] bool Flush() {
    WriteBuffer();
    return !failed_;
  }

 private:
  static constexpr u64 kBuffer = 1 << 20;

  void WriteBuffer() {
    if (!buffer_.empty()) WriteOut(buffer_.data(), buffer_.size());
    buffer_.clear();
  }

  void WriteOut(const char* bytes, u64 length) {
    if (failed_) return;
    // A short write counts as failure, since the rest is not retried.
    if (out_->write(bytes, static_cast<qint64>(length)) != static_cast<qint64>(length)) failed_ = true;
    written_ += length;
  }

  QIODevice* out_;
  std::string buffer_;
  u64 written_ = 0;
  bool failed_ = false;
};

// Where each part's objects go: part k's object n is n + base, except its
// catalogue, information and page tree, which become the first part's.
struct Numbering {
  u64 base = 0;
  u64 catalog = 0, info = 0, pageTree = 0;                // in the part
  u64 joinedCatalog = 0, joinedInfo = 0, joinedTree = 0;  // in the joined file

  // The three special objects are tested before the base is added, so a later part's page, whose
  // parent is its own page tree, ends up pointing at the joined one. For the first part the base
  // is 0 and every number maps to itself.
  u64 Map(u64 object) const {
    if (object == pageTree) return joinedTree;
    if (object == catalog) return joinedCatalog;
    if (object == info) return joinedInfo;
    return object + base;
  }
};

void AppendNull(Output& out, u64 object) {
  out.AppendNumber(object);
  out.Append(" 0 obj\nnull\nendobj\n");
}

// The object with every number of its text (its own and its references')
// renumbered; everything between, stream data too, copied as it stands.
bool AppendObject(Output& out, const LPDFPartFile& part, u64 object, const Numbering& numbering,
                  std::vector<LPdfNumberAt>* numbers) {
  if (!part.NumbersOf(object, numbers)) return false;
  const char* data = part.Data();
  u64 at = part.ObjectBegin(object);
  // Needs the numbers in ascending offset order, because each gap is copied from the end of the
  // previous number. With base 9, page tree 3 and joined tree 2, "12 0 obj ... 3 0 R" becomes "21
  // 0 obj ... 2 0 R".
  for (const LPdfNumberAt& number : *numbers) {
    out.Append(data + at, number.offset - at);
    out.AppendNumber(numbering.Map(number.value));
    at = number.offset + number.length;
  }
  out.Append(data + at, part.ObjectEnd(object) - at);
  out.Append("\n");
  return true;
}

}  // namespace

bool LJoinPDFFiles(const std::vector<std::string>& parts, const std::vector<LPDFJoinedPage>& pages, QIODevice* out) {
  if (parts.empty() || !out || !out->isWritable()) return false;
  std::vector<std::unique_ptr<LPDFPartFile>> files;
  files.reserve(parts.size());
  u64 pageTotal = 0;
  for (const std::string& path : parts) {
    files.push_back(std::make_unique<LPDFPartFile>());
    if (!files.back()->Open(path)) return false;
    pageTotal += files.back()->Pages().size();
  }

  // Every page of every part exactly once.
  if (pages.size() != pageTotal) return false;
  std::vector<std::vector<bool>> listed(files.size());
  for (size_t k = 0; k < files.size(); ++k) listed[k].assign(files[k]->Pages().size(), false);
  for (const LPDFJoinedPage& page : pages) {
    if (page.part >= files.size() || page.page >= listed[page.part].size() || listed[page.part][page.page]) {
      return false;
    }
    listed[page.part][page.page] = true;
  }

  const LPDFPartFile& first = *files[0];
  std::vector<Numbering> numberings(files.size());
  u64 objectCount = 1;
  for (size_t k = 0; k < files.size(); ++k) {
    Numbering& n = numberings[k];
    // Object counts include the unused object 0, hence the ones taken off. If the first part
    // counts 10 (objects 1 to 9), the second gets base 9 and its object 1 becomes 10.
    n.base = objectCount - 1;
    n.catalog = files[k]->Catalog();
    n.info = files[k]->Info();
    n.pageTree = files[k]->PageTree();
    n.joinedCatalog = first.Catalog();
    n.joinedInfo = first.Info();
    n.joinedTree = first.PageTree();
    objectCount += files[k]->ObjectCount() - 1;
  }

  Output output(out);
  std::vector<u64> offsets(objectCount, 0);
  std::vector<LPdfNumberAt> numbers;
  output.Append(first.Header(), first.HeaderLength());
  for (size_t k = 0; k < files.size(); ++k) {
    const LPDFPartFile& part = *files[k];
    const Numbering& numbering = numberings[k];
    for (u64 object = 1; object < part.ObjectCount(); ++object) {
      const u64 joined = object + numbering.base;
      offsets[joined] = output.Offset();
      if (k == 0 && object == part.PageTree()) {
        // The one page tree: every page in the order asked for.
        output.AppendNumber(joined);
        output.Append(" 0 obj\n<<\n");
        output.Append(part.PageTreeOtherEntries());
        output.Append("/Kids [\n");
        for (const LPDFJoinedPage& page : pages) {
          output.AppendNumber(numberings[page.part].Map(files[page.part]->Pages()[page.page]));
          output.Append(" 0 R\n");
        }
        output.Append("]\n/Count ");
        output.AppendNumber(pageTotal);
        output.Append("\n>>\nendobj\n");
        continue;
      }
      const bool replaced = k > 0 && (object == part.Catalog() || object == part.Info() || object == part.PageTree());
      // A null object still takes its number and an offset, so the table needs no gaps or free
      // entries beyond object 0.
      if (replaced || !part.InUse(object)) {
        AppendNull(output, joined);
        continue;
      }
      if (!AppendObject(output, part, object, numbering, &numbers)) return false;
    }
    if (output.Failed()) return false;
  }

  const u64 xref = output.Offset();
  // Offsets only grow, so this one check covers every entry's ten digits.
  if (xref > kLargestOffset) return false;
  output.Append("xref\n0 ");
  output.AppendNumber(objectCount);
  output.Append("\n0000000000 65535 f \n");
  for (u64 object = 1; object < objectCount; ++object) output.AppendEntry(offsets[object]);
  output.Append("trailer\n<<\n/Size ");
  output.AppendNumber(objectCount);
  output.Append("\n/Info ");
  output.AppendNumber(first.Info());
  output.Append(" 0 R\n/Root ");
  output.AppendNumber(first.Catalog());
  output.Append(" 0 R\n>>\nstartxref\n");
  output.AppendNumber(xref);
  output.Append("\n%%EOF\n");
  return output.Flush();
}
