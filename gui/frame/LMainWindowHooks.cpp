/*
 * Holds the process-wide set of hooks behind the main window and builds the addresses of the
 * maker's pages, asking the makerPageUrl hook first and falling back to the two built-in sites.
 */
#include "gui/frame/LMainWindowHooks.h"

#include "foundation/LFormat.h"

namespace {

LMainWindowHooks gHooks;

constexpr char kFirstSite[] = "www.orrindalesoftware.com";
constexpr char kSecondSite[] = "www.orrindalesoftware.net";

void BuiltInMakerPageUrl(char out[kLTextSize], const char* page) {
  // The "+" only selects the site and is dropped from the address; a null page leaves the page
  // name empty.
  const bool bSecond = page && page[0] == '+';
  LFormatToBuffer(out, kLTextSize, "https://%s/%s.html", bSecond ? kSecondSite : kFirstSite,
                  page ? page + (bSecond ? 1 : 0) : "");
}

}  // namespace

void LSetMainWindowHooks(const LMainWindowHooks& hooks) {
  gHooks = hooks;
}

const LMainWindowHooks& LGetMainWindowHooks() {
  return gHooks;
}

void LMakerPageUrl(char out[kLTextSize], const char* page) {
  if (gHooks.makerPageUrl) {
    gHooks.makerPageUrl(out, page);
    return;
  }
  BuiltInMakerPageUrl(out, page);
}
