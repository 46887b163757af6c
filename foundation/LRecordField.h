#pragma once

#include <memory>

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

// Longest field name kept (63 bytes and a zero); longer names are cut.
inline constexpr u64 kLRecordFieldNameSize = 64;

// The text of one field: zero-terminated bytes at data (never null) of the
// given length. A field set by code keeps its text in its own string; a
// field as loaded points into the loading record's field block, until a
// change gives it its own copy.
struct LRecordFieldText {
  const char* data = "";
  u64 length = 0;

  LRecordFieldText() = default;
  LRecordFieldText(const LRecordFieldText&) = delete;
  LRecordFieldText& operator=(const LRecordFieldText&) = delete;

  const char* c_str() const { return data; }
  bool IsEmpty() const { return length == 0; }
  // Copies count bytes of text into the field's own string.
  void Assign(const char* text, u64 count);
  void Assign(const char* text);
  // Points at count bytes (zero-terminated) that live as long as the field.
  void Borrow(const char* text, u64 count) {
    data = text;
    length = count;
  }

 private:
  LStringLong own;
};

// One named text field of a record, a node of the record's singly linked list.
// Names compare case-sensitively.
struct LRecordField {
  LRecordField* next = nullptr;
  char szName[kLRecordFieldNameSize] = {};
  LRecordFieldText text;
  bool bChanged = false;  // set since the last save
  bool bDeleted = false;  // removed since it was loaded
  bool bInBlock = false;  // a node of a field block, which owns it
};

// The first field named name, or null.
LRecordField* LRecordFindField(LRecordField* head, const char* name);
// Appends a new field (name cut to 63 bytes) at the end of the list; returns it.
LRecordField* LRecordAppendField(LRecordField** head, const char* name, const char* text, u64 length);
// Frees every field (the nodes of a field block stay with their block); *head
// becomes null.
void LRecordFreeFields(LRecordField** head);

// The storage of the fields of one loaded record text: the nodes and the
// decoded values in two buffers that the next load into the same block
// reuses, so loading records one after another allocates nothing once the
// buffers are large enough. A list made from a block stays valid until the
// block's next parse or its end.
class LRecordFieldBlock {
 public:
  // Appends the fields of a file text of length bytes to *head, as
  // LRecordParseFields does. *head must hold no node of this block.
  void Parse(const char* text, u64 length, LRecordField** head);

 private:
  std::unique_ptr<LRecordField[]> nodes;
  u64 nodeCapacity = 0;
  std::unique_ptr<char[]> values;
  u64 valueCapacity = 0;
};
