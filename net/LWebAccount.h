#pragma once

#include "foundation/LTypes.h"
#include "foundation/LWebAccountRecord.h"

class LRecord;
struct LWebRequest;

// Web accounts: one record per user in the installation-wide table
// <Shared>/Accounts, keyed by the e-mail address in lower case (keys are
// lower-cased on every write and look-up, so "Ann@X.org" finds ann@x.org).
//
// Fields used here (foundation/LWebAccountRecord.h): the password (the
// stored form of LWebPassword.h; a value still stored as typed logs on once
// and is then rewritten hashed), the consecutive failed checks and the time of
// the last failure ("0" after a success). Six wrong passwords in a
// row, each within 20 minutes of the one before, lock the account until 20
// minutes after the last of them. The application's user pages and the
// desktop's user dialog write the other fields (LWebAccountSave.h).

inline constexpr i64 kLWebLockOutSeconds = 1200;
inline constexpr i32 kLWebLockOutFailures = 5;  // more failures than this lock

// The privileges an account holds (kLWebAccountPrivileges).
inline constexpr i32 kWebPrivilegeAdministrator = 1;
inline constexpr i32 kWebPrivilegeUser = 2;
inline constexpr i32 kWebPrivilegeViewer = 3;

// The results of a password check.
inline constexpr int kLWebPasswordCorrect = 0;
inline constexpr int kLWebPasswordWrong = 1;
inline constexpr int kLWebNoSuchAccount = 2;
inline constexpr int kLWebLockedOut = 3;

// True for an address that may name an account: one "@" with text on both
// sides, a dot in the domain, no blanks, double quotes, brackets, separators or
// control bytes (so it can go into a mail header as it is).
[[nodiscard]] bool LWebIsPlausibleEmail(const char* szEmail);

struct LWebAccount {
  // <Shared>/Accounts, created when missing.
  static void GetFolder(char out[kLTextSize]);
  // The account key of an address: without surrounding blanks, lower case.
  static void MakeKey(const char* szEmail, char out[kLTextSize]);
  // Opens the account record of the address in the folder; false when there
  // is none. The record keeps the folder text, which must outlive it.
  [[nodiscard]] static bool Open(const char* szEmail, LRecord* pAccount, const char* szFolder);
  // The record key (the lower-case address).
  static void GetEmail(const LRecord* pAccount, char out[kLTextSize]);
  // Stores the password in the hashed form; false (nothing changed) when it
  // could not be hashed.
  [[nodiscard]] static bool SetPassword(LRecord* pAccount, const char* szPassword);
  // The check with its lock-out on the record's fields (saved when the record
  // is released): kLWebPasswordCorrect, kLWebPasswordWrong or kLWebLockedOut.
  [[nodiscard]] static int CheckPassword(LRecord* pAccount, const char* szPassword);
  // The same at a given time (seconds since 1970).
  [[nodiscard]] static int CheckPasswordAt(LRecord* pAccount, const char* szPassword, i64 iNow);
  // Deletes the account's record file; an empty address does nothing.
  static void Delete(const char* szEmail);
};

// Checks the password of the account under the record's lock, so that
// parallel guesses all count: kLWebPasswordCorrect, kLWebPasswordWrong,
// kLWebNoSuchAccount or kLWebLockedOut.
[[nodiscard]] int LWebAccountCheckPassword(const char* szEmail, const char* szPassword);

// What becomes of a password check that an attempt asks for.
enum class LWebLoginGate {
  kCheck,    // check it now
  kLimited,  // the address made too many attempts: refused as a wrong password
  kBusy,     // no turn was had: refused unchecked, as busy (kLWebLoginBusy)
};
// The answer to an attempt whose password was never checked because others
// waited for their turn: it must not read as a wrong password.
inline constexpr char kLWebLoginBusy[] = "The service is busy. Please try again in a moment.";

// When the client address has made too many logon attempts (the login
// table: 5 per 30 seconds, 25 per 12 hours): logs the block (at most every 30
// seconds), counts this attempt, waits 20 ms and returns kLimited. Otherwise
// waits for the check's turn in the server-wide guess budget
// (LGetLoginGuessPacer) and returns kCheck: the check then runs, however many
// addresses guess. kBusy, without counting, when the turn is not had: a later
// attempt of the same address took its place, the queue is full of addresses
// that guessed no more than this one, the client went away or the service
// stops.
[[nodiscard]] LWebLoginGate LWebAwaitLoginCheck(LWebRequest* pRequest);
// LWebAwaitLoginCheck other than kCheck.
[[nodiscard]] bool IsLoginRateLimited(LWebRequest* pRequest);
// Counts one failed attempt of the request's address in the login table and
// in the server-wide budget.
void LWebCountLoginFailure(const LWebRequest* pRequest);
// A right password from the request's address: its later checks go first
// while guesses from elsewhere wait their turn.
void LWebCountLoginSuccess(const LWebRequest* pRequest);
// A check that had its turn ended without a verdict on the password (a
// locked account, a password set through its link).
void LWebEndLoginCheck();

class LGuessPacer;
// The server-wide budget of failed logons and password checks: 60 at once,
// then one check every 100 ms (at most 600 guesses a minute for all addresses
// together; the per-address limits bound the total further).
inline constexpr u32 kLLoginPaceBurst = 60;
inline constexpr u32 kLLoginPaceIntervalMs = 100;
LGuessPacer& LGetLoginGuessPacer();

// Stores a new password for the account under the record's lock; false when
// there is no such account or it could not be written.
[[nodiscard]] bool LWebAccountStorePassword(const char* szEmail, const char* szPassword);
