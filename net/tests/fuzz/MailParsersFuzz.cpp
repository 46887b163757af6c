// Fuzz target: the parsers of the mail and network clients that see outside
// bytes: DNS answers (the exchange name stays inside its buffer and is
// terminated), redirect locations and URLs, recipient lists (every address
// the walk gives is short and free of separators; a valid list gives at least
// one) and RFC 2047 header words (ASCII out, within the buffer).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/LStringLongTemplate.h"
#include "net/LEmailAddress.h"
#include "net/LMailExchanger.h"
#include "net/LMailMime.h"
#include "net/LUrl.h"

namespace {

void Require(bool bOk, const char* what) {
  if (bOk) return;
  std::fprintf(stderr, "mail_parsers fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  char szName[64];
  std::memset(szName, 'x', sizeof szName);
  if (LParseMxAnswer(data, static_cast<int>(size), szName, sizeof szName)) {
    Require(std::memchr(szName, 0, sizeof szName) != nullptr, "exchange name not terminated");
  }

  const std::string text(reinterpret_cast<const char*>(data), size);
  const char* szText = text.c_str();  // stops at the first zero byte, as every caller's text does
  const std::string half = text.substr(0, text.size() / 2);
  const std::string rest = text.substr(text.size() / 2);

  LStringLong resolved;
  if (LResolveRedirectUrl(&resolved, half.c_str(), rest.c_str())) {
    Require(resolved.length == std::strlen(resolved.c_str()), "resolved URL length");
  }
  (void)IsValidUrl(szText);
  char szHost[kLTextSize], szPath[32];
  LHttpSplitUrl(szText, szHost, szPath, sizeof szPath);
  Require(std::strlen(szHost) < kLTextSize - 1 && std::strlen(szPath) < sizeof szPath, "split URL bounds");

  const bool bValidList = LValidateEmailList(szText);
  LSmtpRecipientIterator iterator;
  LSmtpSplitRecipients(&iterator, szText);
  u64 iCount = 0;
  while (LSmtpNextRecipient(&iterator)) {
    ++iCount;
    Require(std::strpbrk(iterator.szAddress, " \t,") == nullptr, "separator inside a recipient");
    Require(std::strlen(iterator.szAddress) < kLTextSize, "recipient length");
  }
  Require(!bValidList || iCount >= 1, "valid list without recipients");

  char szWord[96];
  LEncodeHeaderWord(szWord, szText, sizeof szWord);
  Require(std::strlen(szWord) < sizeof szWord, "header word bounds");
  bool bAscii = true;
  for (const char* p = szText; *p != 0; ++p) bAscii = bAscii && static_cast<unsigned char>(*p) < 0x80;
  if (!bAscii) {
    for (const char* p = szWord; *p != 0; ++p) Require(static_cast<unsigned char>(*p) < 0x80, "8-bit byte in word");
  }
  return 0;
}
