/*
 * Keeps a record's fields in one singly linked list whose nodes are either allocated singly by an
 * append or taken from a block's reusable arrays by a parse. The parse marks its nodes, and
 * freeing only unlinks those, since they belong to the array. Nothing rejects a repeated name:
 * both fields stay listed and a look-up finds the earlier one.
 */
#include "foundation/LRecordField.h"

#include <cstring>

#include "foundation/LFormat.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LUrlDecode.h"

void LRecordFieldText::Assign(const char* text, u64 count) {
  own.Clear();
  own.Append(text, count);
  // Taken after the append, which may have moved the buffer.
  data = own.c_str();
  length = count;
}

void LRecordFieldText::Assign(const char* text) {
  Assign(text, std::strlen(text));
}

LRecordField* LRecordFindField(LRecordField* head, const char* name) {
  for (LRecordField* field = head; field; field = field->next) {
    if (std::strcmp(field->szName, name) == 0) return field;
  }
  return nullptr;
}

LRecordField* LRecordAppendField(LRecordField** head, const char* name, const char* text, u64 length) {
  auto* field = new LRecordField;
  LStrCopyN(field->szName, name, sizeof field->szName);
  field->text.Assign(text, length);
  LRecordField** tail = head;
  while (*tail) tail = &(*tail)->next;
  *tail = field;
  return field;
}

void LRecordFreeFields(LRecordField** head) {
  while (*head) {
    LRecordField* field = *head;
    *head = field->next;
    if (!field->bInBlock) delete field;
  }
}

void LRecordFieldBlock::Parse(const char* text, u64 length, LRecordField** head) {
  // At most one field per "&" and one more; every decoded value is no longer
  // than its source and its zero takes the place of the "&" after it, so the
  // values need the text's length and one byte for the last zero.
  u64 iMaxFields = 1;
  for (const char* p = text; (p = static_cast<const char*>(std::memchr(p, '&', length - (p - text)))) != nullptr; ++p) {
    ++iMaxFields;
  }
  // Growth at least doubles: with room for 3, a need of 4 makes 6. The old nodes die here, so no
  // list may still hold them.
  if (iMaxFields > nodeCapacity) {
    nodeCapacity = iMaxFields < 2 * nodeCapacity ? 2 * nodeCapacity : iMaxFields;
    nodes = std::make_unique<LRecordField[]>(nodeCapacity);
  }
  if (length + 1 > valueCapacity) {
    valueCapacity = length + 1 < 2 * valueCapacity ? 2 * valueCapacity : length + 1;
    values = std::make_unique<char[]>(valueCapacity);
  }
  LRecordField** tail = head;
  while (*tail) tail = &(*tail)->next;
  u64 iUsed = 0;
  u64 iWritten = 0;
  const char* p = text;
  while (*p) {
    LRecordField* field = &nodes[iUsed];
    LBoundedAppender name(field->szName, kLRecordFieldNameSize - 1);
    p += LUrlDecodeTokenBounded(&name, p, "=&");
    name.Terminate();
    const char* value = "";
    u64 iValueLength = 0;
    if (*p == '=') {
      ++p;
      LBoundedAppender out(values.get() + iWritten, valueCapacity - 1 - iWritten);
      p += LUrlDecodeUntilBounded(&out, p, '&');
      out.Terminate();
      value = out.buffer;
      iValueLength = out.length;
      // The zero counts too: for "a=1&b=%41", "1" takes bytes 0 and 1, and "A" starts at 2.
      iWritten += out.length + 1;
    }
    if (*p == '&') ++p;
    // A pair without a name is dropped and its node serves the next pair.
    if (name.length == 0) continue;
    // A reused node still carries the previous load's link and flags.
    field->next = nullptr;
    field->text.Borrow(value, iValueLength);
    field->bChanged = false;
    field->bDeleted = false;
    field->bInBlock = true;
    *tail = field;
    tail = &field->next;
    ++iUsed;
  }
}
