/*
 * Serves an item's picture to a logged-on session under a name made from the item's key, so that
 * the file's path never appears in the address. The handler checks the session and its business
 * first, takes the key back out of the page name, opens the record and serves the file it names. A
 * failed session check gives 403; a bad name, an unknown item or an unsuitable picture path gives
 * the same 404.
 */
#include "webaccess/WebItemPicture.h"

#include <cctype>
#include <cstring>

#include "foundation/LFormat.h"
#include "foundation/LRecord.h"
#include "foundation/LTextRoutines.h"
#include "inventory/LItemPictureFile.h"
#include "inventory/LItemRecord.h"
#include "inventory/LProfile.h"
#include "net/LWebPageWriters.h"
#include "net/LWebRequest.h"
#include "net/LWebServeFile.h"
#include "webaccess/WebAccess.h"

namespace {

constexpr char kForbidden[] = "HTTP/1.1 403 Forbidden\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
constexpr char kNotFound[] = "HTTP/1.1 404 Not Found\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";

// The record key between the prefix and the suffix: letters, digits, '-' and
// '_' only; false for anything else.
bool KeyOfName(const char* szName, char out[kLTextSize]) {
  const u64 prefixLength = sizeof kWebItemPicturePrefix - 1;
  const u64 suffixLength = sizeof kWebItemPictureSuffix - 1;
  const u64 nameLength = std::strlen(szName);
  // The key needs at least one character and must leave room for its closing zero. Testing this
  // first also keeps the subtraction below from wrapping around.
  if (nameLength <= prefixLength + suffixLength || nameLength - prefixLength - suffixLength >= kLTextSize) return false;
  const u64 keyLength = nameLength - prefixLength - suffixLength;
  for (u64 i = 0; i < keyLength; ++i) {
    const char c = szName[prefixLength + i];
    if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '-' && c != '_') return false;
    out[i] = c;
  }
  out[keyLength] = 0;
  return true;
}

}  // namespace

void WebItemPictureName(const char* szItemKey, char out[kLTextSize]) {
  // Must mirror KeyOfName, which refuses a key holding other characters than it allows.
  LFormatToBuffer(out, kLTextSize, "%s%s%s", kWebItemPicturePrefix, szItemKey, kWebItemPictureSuffix);
}

void WebItemPictureHandler(LWebRequest* pRequest) {
  WebSessionBusiness business;
  if (!pRequest->session.IsLoggedOn() || !CheckWebAccountAndBusiness(pRequest) ||
      !GetWebSessionBusiness(pRequest, &business) || business.bDeleted) {
    (void)LWebSendText(pRequest, kForbidden);
    return;
  }
  char szKey[kLTextSize];
  LProfile profile(business.szFolder);
  LRecord item;
  char szPicture[kLTextSize] = {};
  // If either step fails, szPicture stays empty and the test below answers 404.
  if (KeyOfName(pRequest->szPage, szKey) && item.Open(profile.pItems->Path(), szKey)) {
    LItemView(item).Picture(szPicture);
  }
  // Only the business's own picture files, never a path a record was given
  // from elsewhere.
  if (szPicture[0] == 0 || !IsItemPicturePath(&profile, szPicture)) {
    (void)LWebSendText(pRequest, kNotFound);
    return;
  }
  LWebStaticTarget target;
  target.pJob = pRequest->pJob;
  target.pSocket = pRequest->pSocket;
  (void)LWebServeFile(target, szPicture, pRequest->GetHeader("If-None-Match", ""),
                      pRequest->GetHeader("If-Modified-Since", ""), pRequest);
}
