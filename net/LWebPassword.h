#pragma once

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

// Stored passwords: salted PBKDF2-HMAC-SHA256 in the text
// "pbkdf2-sha256$<iterations>$<salt, hex>$<derived key, hex>", which names its
// scheme so that it is never mistaken for a password stored as typed (the
// form of accounts written before hashing). Comparisons take constant time.

inline constexpr char kLWebPasswordScheme[] = "pbkdf2-sha256";
inline constexpr u32 kLWebPasswordIterations = 210000;
inline constexpr u64 kLWebPasswordSaltBytes = 16;
inline constexpr u64 kLWebPasswordKeyBytes = 32;

// The stored form of the password with a fresh salt; false when the random
// source or the key derivation failed (out is then empty).
[[nodiscard]] bool LWebHashPassword(const char* szPassword, LStringLong* pOut);
// True when the stored text is in the hashed form (a recognised scheme).
[[nodiscard]] bool LWebIsHashedPassword(const char* szStored);
// True when the password matches the stored text, hashed or (legacy) as typed.
[[nodiscard]] bool LWebVerifyPassword(const char* szStored, const char* szPassword);

// Costs what checking a password against a stored hash costs, and checks
// nothing: run where there is no hash to check (no such account, a locked or
// password-less account), so the time of an answer does not tell which.
void LWebDummyPasswordCheck(const char* szPassword);

// The iteration count new hashes use; tests lower it to stay fast (0 restores
// the default). Stored hashes keep the count they were made with.
void LWebSetPasswordIterationsForTesting(u32 iIterations);
