#include "foundation/LRecordField.h"

#include <cstring>

#include "foundation/LTextRoutines.h"

LRecordField* LRecordFindField(LRecordField* head, const char* name) {
  for (LRecordField* field = head; field; field = field->next) {
    if (std::strcmp(field->szName, name) == 0) return field;
  }
  return nullptr;
}

LRecordField* LRecordAppendField(LRecordField** head, const char* name, const char* text, u64 length) {
  auto* field = new LRecordField;
  LStrCopyN(field->szName, name, sizeof field->szName);
  field->text.Append(text, length);
  LRecordField** tail = head;
  while (*tail) tail = &(*tail)->next;
  *tail = field;
  return field;
}

void LRecordFreeFields(LRecordField** head) {
  while (*head) {
    LRecordField* field = *head;
    *head = field->next;
    delete field;
  }
}
