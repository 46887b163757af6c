#pragma once

// The record of the installation-wide `Accounts` table (in the shared
// folder, keyed by the lower-case e-mail address): its field names. Code
// outside this header names an account's fields through these constants; the
// access rules on them are in net/LWebAccountAccess.h.

inline constexpr char kLWebAccountDisplayName[] = "DisplayName";
inline constexpr char kLWebAccountPassword[] = "Password";
inline constexpr char kLWebAccountEnabled[] = "Enabled";
// "1" or "0", written together with the privileges.
inline constexpr char kLWebAccountAdministrator[] = "Administrator";
// 1 administrator, 2 user, 3 viewer (0 when missing); the stored name is spelt so.
inline constexpr char kLWebAccountPrivileges[] = "Priviligies";
// The numbers of the businesses the account may open, each followed by ",".
inline constexpr char kLWebAccountBusinesses[] = "ProfileIDs";
inline constexpr char kLWebAccountLastBusiness[] = "LastUsedProfileID";
// Consecutive failed password checks and the time of the last (seconds since 1970).
inline constexpr char kLWebAccountFailures[] = "LogonFailures";
inline constexpr char kLWebAccountFailTime[] = "LogonFailTime";
// The hash of the account's current set-password link token and the link's
// expiry (seconds since 1970); both go when the link is used.
inline constexpr char kLWebAccountResetToken[] = "ResetToken";
inline constexpr char kLWebAccountResetExpires[] = "ResetTokenExpires";

// Before businesses were numbered: the names of the businesses the account
// could open (comma-separated) and of the last one opened. Only the data
// upgrade reads them, and removes them.
inline constexpr char kLWebAccountOldBusinessNames[] = "Profiles";
inline constexpr char kLWebAccountOldLastBusinessName[] = "LastUsedProfiles";
