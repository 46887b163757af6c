#pragma once

#include "foundation/LTypes.h"

// The system's e-mail address rules, used wherever an address is typed or
// sent to.
//
// An address is at most 320 characters with an '@'. The local part (before
// the first '@') is 1 to 64 characters of letters, digits, '.' and
// !#$%&'*+-/=?^_`{|}~, neither beginning nor ending with '.' and without
// "..". The domain (after that '@') is 1 to 255 characters of letters,
// digits, '-' and '.', begins and ends with a letter or digit, holds at least
// one '.' and no "..".
[[nodiscard]] bool LValidateEmailAddress(const char* szAddress);

// A list: addresses separated by a comma with optional blanks and tabs around
// it; every address valid; nothing after the last one.
[[nodiscard]] bool LValidateEmailList(const char* szList);

// True when the text holds a CR or LF: such a text would start a new header
// line or SMTP command, so senders refuse it.
[[nodiscard]] bool LHasLineBreak(const char* szText);

// Walks the addresses of a list: the first token runs to the first blank,
// tab or comma; each further token follows a comma (blanks and tabs around it
// skipped). The walk ends at the first empty token or one not preceded by a
// comma. Tokens are cut at 259 characters.
struct LSmtpRecipientIterator {
  const char* pNext = "";
  bool bFirst = true;
  char szAddress[kLTextSize] = {};
};
void LSmtpSplitRecipients(LSmtpRecipientIterator* pIterator, const char* szList);
// The next address in szAddress; false at the end.
[[nodiscard]] bool LSmtpNextRecipient(LSmtpRecipientIterator* pIterator);
// The number of addresses the walk gives.
u64 LSmtpCountRecipients(const char* szList);
