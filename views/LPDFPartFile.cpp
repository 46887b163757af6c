#include "views/LPDFPartFile.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// Deeper nesting than this in an object's text is not a file our writer made
// (and would only exhaust the stack).
constexpr int kMaxDepth = 64;
// Where the last "startxref" is looked for, counted back from the file's end.
constexpr u64 kTailSearch = 1024;

bool IsSpace(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool IsDelimiter(char c) {
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' ||
         c == '%';
}

bool IsHexOrSpace(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || IsSpace(c);
}

enum class Tok { kEnd, kError, kInt, kWord, kName, kString, kDictOpen, kDictClose, kArrayOpen, kArrayClose };

struct Token {
  Tok kind = Tok::kEnd;
  const char* begin = nullptr;
  const char* end = nullptr;
  u64 value = 0;  // of a kInt

  std::string_view Text() const { return {begin, static_cast<size_t>(end - begin)}; }
  bool Is(Tok k, std::string_view text) const { return kind == k && Text() == text; }
};

// Reads PDF tokens from a byte range. Strings are skipped whole (escapes and
// balanced parentheses), so that nothing inside one is taken for a keyword or
// a reference; comments count as white space. A value type: copying it peeks.
class Lexer {
 public:
  Lexer(const char* begin, const char* end) : p_(begin), end_(end) {}
  const char* Position() const { return p_; }

  Token Next() {
    SkipSpace();
    Token t;
    t.begin = p_;
    if (p_ >= end_) return Finish(t, Tok::kEnd);
    const char c = *p_;
    if (c == '(') return String(t);
    if (c == '<') {
      if (p_ + 1 < end_ && p_[1] == '<') {
        p_ += 2;
        return Finish(t, Tok::kDictOpen);
      }
      ++p_;
      while (p_ < end_ && *p_ != '>') {
        if (!IsHexOrSpace(*p_)) return Finish(t, Tok::kError);
        ++p_;
      }
      if (p_ >= end_) return Finish(t, Tok::kError);
      ++p_;
      return Finish(t, Tok::kString);
    }
    if (c == '>') {
      if (p_ + 1 < end_ && p_[1] == '>') {
        p_ += 2;
        return Finish(t, Tok::kDictClose);
      }
      return Finish(t, Tok::kError);
    }
    if (c == '[' || c == ']') {
      ++p_;
      return Finish(t, c == '[' ? Tok::kArrayOpen : Tok::kArrayClose);
    }
    if (c == ')' || c == '{' || c == '}') return Finish(t, Tok::kError);
    if (c == '/') {
      ++p_;
      SkipRegular();
      return Finish(t, Tok::kName);
    }
    SkipRegular();
    t.end = p_;
    // Whole numbers of up to 18 digits are integers; longer runs of digits
    // would overflow and are no number our writer makes.
    const std::string_view text = t.Text();
    const bool digits = std::all_of(text.begin(), text.end(), [](char d) { return d >= '0' && d <= '9'; });
    if (!digits) return Finish(t, Tok::kWord);
    if (text.size() > 18) return Finish(t, Tok::kError);
    for (char d : text) t.value = t.value * 10 + static_cast<u64>(d - '0');
    return Finish(t, Tok::kInt);
  }

 private:
  Token Finish(Token t, Tok kind) {
    t.kind = kind;
    t.end = p_;
    return t;
  }

  void SkipSpace() {
    while (p_ < end_) {
      if (IsSpace(*p_)) {
        ++p_;
      } else if (*p_ == '%') {
        while (p_ < end_ && *p_ != '\n' && *p_ != '\r') ++p_;
      } else {
        return;
      }
    }
  }

  void SkipRegular() {
    while (p_ < end_ && !IsSpace(*p_) && !IsDelimiter(*p_)) ++p_;
  }

  Token String(Token t) {
    int depth = 0;
    while (p_ < end_) {
      const char c = *p_++;
      if (c == '\\') {
        if (p_ >= end_) break;
        ++p_;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')' && --depth == 0) {
        return Finish(t, Tok::kString);
      }
    }
    return Finish(t, Tok::kError);
  }

  const char* p_;
  const char* end_;
};

// Reads "N 0 R"; false (lexer unmoved) when the next tokens are not one.
bool ReadRef(Lexer& lexer, u64* object) {
  Lexer look = lexer;
  const Token number = look.Next();
  const Token generation = look.Next();
  const Token r = look.Next();
  if (number.kind != Tok::kInt || generation.kind != Tok::kInt || !r.Is(Tok::kWord, "R")) return false;
  if (generation.value != 0) return false;
  *object = number.value;
  lexer = look;
  return true;
}

bool ReadInt(Lexer& lexer, u64* value) {
  const Token t = lexer.Next();
  *value = t.value;
  return t.kind == Tok::kInt;
}

// Consumes one whole value; every reference's number token goes to onRef.
template <class OnRef>
bool SkipValue(Lexer& lexer, OnRef&& onRef, int depth = 0) {
  if (depth > kMaxDepth) return false;
  const Token t = lexer.Next();
  switch (t.kind) {
    case Tok::kDictOpen:
      for (;;) {
        Lexer look = lexer;
        const Token key = look.Next();
        if (key.kind == Tok::kDictClose) {
          lexer = look;
          return true;
        }
        if (key.kind != Tok::kName) return false;
        lexer = look;
        if (!SkipValue(lexer, onRef, depth + 1)) return false;
      }
    case Tok::kArrayOpen:
      for (;;) {
        Lexer look = lexer;
        if (look.Next().kind == Tok::kArrayClose) {
          lexer = look;
          return true;
        }
        if (!SkipValue(lexer, onRef, depth + 1)) return false;
      }
    case Tok::kInt: {
      Lexer look = lexer;
      const Token generation = look.Next();
      if (generation.kind == Tok::kInt && look.Next().Is(Tok::kWord, "R")) {
        if (generation.value != 0) return false;
        lexer = look;
        return onRef(t);
      }
      return true;
    }
    case Tok::kWord:
      // A keyword where a value should be (obj, endobj, stream, R) means the
      // text is not one value.
      return t.Text() != "R" && t.Text() != "obj" && t.Text() != "endobj" && t.Text() != "stream" &&
             t.Text() != "endstream";
    case Tok::kName:
    case Tok::kString:
      return true;
    default:
      return false;
  }
}

bool NoRefs(const Token&) {
  return true;
}

// Calls onEntry(key, lexer at the value) for each entry of the dictionary the
// lexer stands before, then skips the value. onEntry may read from its own
// copy of the lexer.
template <class OnEntry>
bool ForEachEntry(Lexer& lexer, OnEntry&& onEntry) {
  if (lexer.Next().kind != Tok::kDictOpen) return false;
  for (;;) {
    const Token key = lexer.Next();
    if (key.kind == Tok::kDictClose) return true;
    if (key.kind != Tok::kName) return false;
    if (!onEntry(key, Lexer(lexer))) return false;
    if (!SkipValue(lexer, NoRefs)) return false;
  }
}

// The lexer placed just after "N 0 obj" of an object at an offset.
bool OpenObject(const char* data, u64 size, u64 offset, u64 object, Lexer* lexer) {
  if (offset >= size) return false;
  Lexer l(data + offset, data + size);
  const Token number = l.Next();
  if (number.kind != Tok::kInt || number.begin != data + offset || number.value != object) return false;
  u64 generation = 0;
  if (!ReadInt(l, &generation) || generation != 0) return false;
  if (!l.Next().Is(Tok::kWord, "obj")) return false;
  *lexer = l;
  return true;
}

// True when the text at p is the whole keyword (followed by white space, a
// delimiter or the end).
bool KeywordAt(const char* p, const char* end, std::string_view word) {
  if (static_cast<size_t>(end - p) < word.size() || std::memcmp(p, word.data(), word.size()) != 0) return false;
  const char* after = p + word.size();
  return after == end || IsSpace(*after) || IsDelimiter(*after);
}

}  // namespace

bool LPDFPartFile::Open(const std::string& path) {
  file_.setFileName(QString::fromStdString(path));
  if (!file_.open(QIODevice::ReadOnly)) return false;
  size_ = static_cast<u64>(file_.size());
  if (size_ < 16) return false;
  data_ = reinterpret_cast<const char*>(file_.map(0, static_cast<qint64>(size_)));
  if (!data_) return false;
  if (std::memcmp(data_, "%PDF-", 5) != 0) return false;
  if (!ReadCrossReferences()) return false;
  // The header is the comment lines before the first object.
  u64 first = size_;
  for (u64 n = 1; n < offsets_.size(); ++n) {
    if (offsets_[n] != 0) first = std::min(first, offsets_[n]);
  }
  for (u64 at = 0; at < first;) {
    if (data_[at] != '%') return false;
    while (at < first && data_[at] != '\n') ++at;
    if (at < first) ++at;
  }
  headerLength_ = first;
  for (u64 n = 1; n < offsets_.size(); ++n) {
    if (offsets_[n] != 0 && !ReadObject(n)) return false;
  }
  return ReadPageTree();
}

bool LPDFPartFile::ReadCrossReferences() {
  // The last "startxref" near the end, its offset and "%%EOF".
  const u64 from = size_ > kTailSearch ? size_ - kTailSearch : 0;
  const std::string_view tail(data_ + from, size_ - from);
  const size_t at = tail.rfind("startxref");
  if (at == std::string_view::npos) return false;
  Lexer lexer(data_ + from + at, data_ + size_);
  if (!lexer.Next().Is(Tok::kWord, "startxref")) return false;
  if (!ReadInt(lexer, &xrefOffset_) || xrefOffset_ >= size_) return false;
  const char* eof = lexer.Position();
  while (eof < data_ + size_ && IsSpace(*eof)) ++eof;
  if (!KeywordAt(eof, data_ + size_, "%%EOF")) return false;

  // The table: subsections of 20-byte entries, then the trailer.
  lexer = Lexer(data_ + xrefOffset_, data_ + size_);
  if (!lexer.Next().Is(Tok::kWord, "xref")) return false;
  std::vector<u64> offsets;
  std::vector<char> given;  // 0 unseen, 'n' in use, 'f' free
  for (;;) {
    Lexer look = lexer;
    const Token first = look.Next();
    if (first.Is(Tok::kWord, "trailer")) {
      lexer = look;
      break;
    }
    u64 count = 0;
    if (first.kind != Tok::kInt || !ReadInt(look, &count)) return false;
    const char* entry = look.Position();
    while (entry < data_ + size_ && (*entry == ' ' || *entry == '\r' || *entry == '\n')) ++entry;
    // Every entry takes 20 bytes of the file, which bounds the numbers too.
    if (count > static_cast<u64>(data_ + size_ - entry) / 20 || first.value > size_ / 20) return false;
    if (first.value + count > offsets.size()) {
      offsets.resize(first.value + count, 0);
      given.resize(first.value + count, 0);
    }
    for (u64 i = 0; i < count; ++i, entry += 20) {
      u64 offset = 0, generation = 0;
      for (int d = 0; d < 10; ++d) {
        if (entry[d] < '0' || entry[d] > '9') return false;
        offset = offset * 10 + static_cast<u64>(entry[d] - '0');
      }
      for (int d = 11; d < 16; ++d) {
        if (entry[d] < '0' || entry[d] > '9') return false;
        generation = generation * 10 + static_cast<u64>(entry[d] - '0');
      }
      const char kind = entry[17];
      if (entry[10] != ' ' || entry[16] != ' ' || (kind != 'n' && kind != 'f')) return false;
      if (!IsSpace(entry[18]) || !IsSpace(entry[19])) return false;
      const u64 object = first.value + i;
      if (given[object] != 0) return false;
      given[object] = kind;
      if (kind == 'n') {
        if (object == 0 || generation != 0 || offset == 0 || offset >= xrefOffset_) return false;
        offsets[object] = offset;
      }
    }
    lexer = Lexer(entry, data_ + size_);
  }

  u64 size = 0;
  bool hasSize = false;
  const bool trailer = ForEachEntry(lexer, [&](const Token& key, Lexer value) {
    if (key.Text() == "/Size") return hasSize = ReadInt(value, &size);
    if (key.Text() == "/Root") return ReadRef(value, &catalog_);
    if (key.Text() == "/Info") return ReadRef(value, &info_);
    // An /ID names the file; the joined file is another one and goes without.
    return key.Text() == "/ID";
  });
  if (!trailer || !hasSize || size != offsets.size()) return false;
  if (std::find(given.begin(), given.end(), 0) != given.end() || given.empty() || given[0] != 'f') return false;
  offsets_ = std::move(offsets);
  ends_.assign(offsets_.size(), 0);
  return true;
}

bool LPDFPartFile::ReadObject(u64 object) {
  Lexer lexer(nullptr, nullptr);
  if (!OpenObject(data_, size_, offsets_[object], object, &lexer)) return false;
  const u64 count = offsets_.size();
  auto inFile = [count](const Token& ref) { return ref.value > 0 && ref.value < count; };
  Lexer dictionary = lexer;
  if (!SkipValue(lexer, inFile)) return false;
  const Token next = lexer.Next();
  if (next.Is(Tok::kWord, "endobj")) {
    ends_[object] = static_cast<u64>(next.end - data_);
    return true;
  }
  if (!next.Is(Tok::kWord, "stream")) return false;

  // The stream's length, written in its dictionary or as an object of its own.
  u64 length = 0;
  bool hasLength = false;
  const bool read = ForEachEntry(dictionary, [&](const Token& key, Lexer value) {
    if (key.Text() != "/Length") return true;
    u64 lengthObject = 0;
    if (ReadRef(value, &lengthObject)) {
      if (lengthObject >= count || offsets_[lengthObject] == 0) return false;
      Lexer held(nullptr, nullptr);
      if (!OpenObject(data_, size_, offsets_[lengthObject], lengthObject, &held)) return false;
      value = held;
    }
    return hasLength = ReadInt(value, &length) && (lengthObject == 0 || value.Next().Is(Tok::kWord, "endobj"));
  });
  if (!read || !hasLength) return false;
  const char* data = next.end;
  if (data < data_ + size_ && *data == '\r') ++data;
  if (data >= data_ + size_ || *data != '\n') return false;
  ++data;
  if (length > static_cast<u64>(data_ + size_ - data)) return false;
  Lexer after(data + length, data_ + size_);
  if (!after.Next().Is(Tok::kWord, "endstream")) return false;
  const Token end = after.Next();
  if (!end.Is(Tok::kWord, "endobj")) return false;
  ends_[object] = static_cast<u64>(end.end - data_);
  return true;
}

bool LPDFPartFile::NumbersOf(u64 object, std::vector<LPdfNumberAt>* numbers) const {
  numbers->clear();
  if (!InUse(object)) return false;
  Lexer lexer(data_ + offsets_[object], data_ + size_);
  const Token own = lexer.Next();
  numbers->push_back({offsets_[object], static_cast<u32>(own.end - own.begin), object});
  lexer.Next();
  lexer.Next();
  return SkipValue(lexer, [&](const Token& ref) {
    numbers->push_back({static_cast<u64>(ref.begin - data_), static_cast<u32>(ref.end - ref.begin), ref.value});
    return true;
  });
}

bool LPDFPartFile::ReadPageTree() {
  const u64 count = offsets_.size();
  if (catalog_ == 0 || info_ == 0 || catalog_ == info_ || !InUse(catalog_) || !InUse(info_)) return false;
  auto dictionaryOf = [&](u64 object, Lexer* lexer) {
    return OpenObject(data_, size_, offsets_[object], object, lexer) && Lexer(*lexer).Next().kind == Tok::kDictOpen;
  };
  Lexer lexer(nullptr, nullptr);
  if (!dictionaryOf(info_, &lexer) || !dictionaryOf(catalog_, &lexer)) return false;
  bool isCatalog = false;
  if (!ForEachEntry(lexer, [&](const Token& key, Lexer value) {
        if (key.Text() == "/Type") isCatalog = value.Next().Is(Tok::kName, "/Catalog");
        if (key.Text() == "/Pages") return ReadRef(value, &pageTree_);
        return true;
      })) {
    return false;
  }
  if (!isCatalog || !InUse(pageTree_) || pageTree_ == catalog_ || pageTree_ == info_) return false;

  // A flat tree: its pages are its kids, and nothing a page could inherit
  // from it, since the joined pages hang under another part's tree.
  if (!dictionaryOf(pageTree_, &lexer)) return false;
  bool isTree = false, hasKids = false;
  u64 pageCount = 0;
  bool hasCount = false;
  if (!ForEachEntry(lexer, [&](const Token& key, Lexer value) {
        const std::string_view name = key.Text();
        if (name == "/Resources" || name == "/MediaBox" || name == "/CropBox" || name == "/Rotate" ||
            name == "/Parent") {
          return false;
        }
        if (name == "/Count") return hasCount = ReadInt(value, &pageCount);
        if (name == "/Kids") {
          if (value.Next().kind != Tok::kArrayOpen) return false;
          u64 page = 0;
          while (ReadRef(value, &page)) pages_.push_back(page);
          return hasKids = value.Next().kind == Tok::kArrayClose;
        }
        if (name == "/Type") isTree = Lexer(value).Next().Is(Tok::kName, "/Pages");
        // Every other entry goes into the joined tree as written.
        const char* from = key.begin;
        Lexer skip = value;
        if (!SkipValue(skip, NoRefs)) return false;
        pageTreeOther_.append(from, skip.Position());
        pageTreeOther_ += '\n';
        return true;
      })) {
    return false;
  }
  if (!isTree || !hasKids || !hasCount || pageCount != pages_.size()) return false;

  std::vector<bool> seen(count, false);
  for (u64 page : pages_) {
    if (page >= count || seen[page] || !InUse(page) || !dictionaryOf(page, &lexer)) return false;
    seen[page] = true;
    bool isPage = false;
    u64 parent = 0;
    if (!ForEachEntry(lexer, [&](const Token& key, Lexer value) {
          if (key.Text() == "/Type") isPage = value.Next().Is(Tok::kName, "/Page");
          if (key.Text() == "/Parent") return ReadRef(value, &parent);
          return true;
        })) {
      return false;
    }
    if (!isPage || parent != pageTree_) return false;
  }
  return true;
}
