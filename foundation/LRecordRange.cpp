/*
 * Starts the walk at construction, into the caller's record or, when null, the range's own.
 */
#include "foundation/LRecordRange.h"

#include "foundation/LRecordTable.h"

LRecordRange::LRecordRange(const char* tablePath) : LRecordRange(tablePath, nullptr) {}

LRecordRange::LRecordRange(const char* tablePath, LRecord* pRecord)
    : pRecord_(pRecord ? pRecord : &ownRecord_), enumerator_(LRecordTable::Enumerate(tablePath, pRecord_)) {}
