#pragma once

#include "foundation/LTypes.h"

// A process-wide table of thread names for diagnostics: at most 64 threads,
// each with a short name of up to 4 characters and a long name of up to 31.
inline constexpr u64 kLThreadNameTableSize = 64;

// Enters the calling thread with the first 4 characters of the name, or with
// "%.4d" of its thread id modulo 10000 when there is no name. A full table
// ignores further registrations.
void LRegisterThreadName(const char* szName);
// Sets the short name (first 4 characters) of the calling thread's entry.
void LSetThreadName(const char* szName);
// Sets the long name: the prefix and the thread id's last three decimal
// digits in the order units, tens, hundreds.
void LSetThreadLongName(const char* szPrefix);
// Removes the calling thread's entry (a thread that ends frees its place).
void LUnregisterThreadName();

// Looks a thread up by its kernel id; false when it is not registered.
// szShort holds 5 bytes, szLong 32.
bool LFindThreadName(u32 iThreadId, char* szShort, char* szLong);
// The number of entries in use.
u64 LCountThreadNames();
