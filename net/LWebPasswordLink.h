#pragma once

#include "foundation/LTypes.h"

class LJobContext;

// Passwords are never mailed. A user who lost the password, or who was just
// given an account, gets a link to the page "setpassword" that carries the
// account and a random token. The account keeps only a hash of the token and
// its expiry (fields ResetToken and ResetTokenExpires); the link works once:
// setting the password through it clears both, and a newer link replaces an
// older one. The old password stays valid until the link is used, so asking
// for a link on someone else's behalf locks nobody out.

inline constexpr i64 kLWebResetLinkSeconds = 3600;           // lost password
inline constexpr i64 kLWebLogonDetailsLinkSeconds = 604800;  // a new account's first password
inline constexpr char kLWebSetPasswordPage[] = "setpassword";

// Makes a new link token for the account, valid for the given seconds; false
// when there is no such account or it could not be stored.
[[nodiscard]] bool LWebIssuePasswordToken(const char* szEmail, i64 iValidSeconds, char szToken[kLTextSize]);
// True when the token is the account's current, unexpired one.
[[nodiscard]] bool LWebIsPasswordTokenValid(const char* szEmail, const char* szToken);
// Sets the password when the token is the account's current, unexpired one,
// all under the record's lock; the token is used up, the lock-out counters
// cleared. False (nothing changed) otherwise.
[[nodiscard]] bool LWebSetPasswordWithToken(const char* szEmail, const char* szToken, const char* szPassword);

// Queues for the account, on the process's mail queue (LGetEmailQueue), a
// mail with a set-password link valid for the given seconds (the subject
// "Kestrova Stock Manager: Logon Details", both server addresses, the
// e-mail). 0 queued, 2 no such account or no token could be stored.
[[nodiscard]] i32 LWebMailPasswordLink(const char* szEmail, i64 iValidSeconds);
// The logon details of a new account: a link valid for 7 days.
[[nodiscard]] i32 SendLogonDetailsEmail(const char* szEmail);
// The lost-password request: false when there is no such account; otherwise
// a link valid for one hour is queued and the result is true.
[[nodiscard]] bool ResetWebAccountPassword(const char* szEmail);
