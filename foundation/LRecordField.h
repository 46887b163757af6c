#pragma once

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

// Longest field name kept (63 bytes and a zero); longer names are cut.
inline constexpr u64 kLRecordFieldNameSize = 64;

// One named text field of a record, a node of the record's singly linked list.
// Names compare case-sensitively.
struct LRecordField {
  LRecordField* next = nullptr;
  char szName[kLRecordFieldNameSize] = {};
  LStringLong text;
  bool bChanged = false;  // set since the last save
  bool bDeleted = false;  // removed since it was loaded
};

// The first field named name, or null.
LRecordField* LRecordFindField(LRecordField* head, const char* name);
// Appends a new field (name cut to 63 bytes) at the end of the list; returns it.
LRecordField* LRecordAppendField(LRecordField** head, const char* name, const char* text, u64 length);
// Frees every field; *head becomes null.
void LRecordFreeFields(LRecordField** head);
