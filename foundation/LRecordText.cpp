#include "foundation/LRecordText.h"

#include <cstring>

#include "foundation/LFormat.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LUrlDecode.h"

void LRecordEscapeKey(char out[kLTextSize], const char* key) {
  LBoundedAppender escaped(out, kLTextSize - 1);
  for (const char* p = key; *p; ++p) LFormatAppendPercentEncoded(&escaped, *p);
  escaped.Terminate();
}

void LRecordUnescapeKey(char out[kLTextSize], const char* escaped) {
  LBoundedAppender key(out, kLTextSize - 1);
  LUrlDecode(&key, escaped);
  key.Terminate();
}

void LRecordFormatFields(LStringLong* out, const LRecordField* head) {
  if (out->capacity <= out->length + 1) out->Reserve(out->length + 16384);
  LStringAppender text(out);
  bool bFirst = true;
  for (const LRecordField* field = head; field; field = field->next) {
    if (field->bDeleted) continue;
    if (!bFirst) text.PutChar('&');
    bFirst = false;
    for (const char* p = field->szName; *p; ++p) LFormatAppendPercentEncoded(&text, *p);
    text.PutChar('=');
    for (u64 i = 0; i < field->text.length; ++i) LFormatAppendPercentEncoded(&text, field->text.data[i]);
  }
  text.Terminate();
}

void LRecordParsePairs(const char* text, void* context, LRecordPairVisitor visit) {
  LStringLong name;
  LStringLong value;
  name.Reserve(kLTextSize);
  value.Reserve(kLTextSize);
  const char* p = text;
  while (*p) {
    name.Clear();
    value.Clear();
    LStringAppender nameOut(&name);
    p += LUrlDecodeToken(&nameOut, p, "=&");
    if (*p == '=') {
      ++p;
      LStringAppender valueOut(&value);
      p += LUrlDecodeUntil(&valueOut, p, '&');
    }
    if (*p == '&') ++p;
    if (name.IsEmpty()) continue;
    if (name.length >= kLRecordFieldNameSize) name.SetLength(kLRecordFieldNameSize - 1);
    visit(context, name.c_str(), value);
  }
}

void LRecordParseFields(const char* text, LRecordField** head) {
  // Appending walks to the tail each time; keep a tail pointer instead.
  struct Builder {
    LRecordField** tail;
  } builder{head};
  while (*builder.tail) builder.tail = &(*builder.tail)->next;
  LRecordParsePairs(text, &builder, [](void* context, const char* name, const LStringLong& value) {
    auto* b = static_cast<Builder*>(context);
    LRecordField* field = LRecordAppendField(b->tail, name, value.c_str(), value.length);
    b->tail = &field->next;
  });
}
