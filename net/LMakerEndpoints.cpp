/*
 * Supplies the network addresses the program uses, each read from the user's preferences under
 * "Maker" with a built-in default. The functions cache nothing themselves, so each call reads the
 * setting again. Every output buffer must hold kLTextSize characters.
 */
#include "net/LMakerEndpoints.h"

#include "foundation/LPreferencesStore.h"

void LGetSmtpTestAddress(char out[kLTextSize]) {
  LPreferencesStore::ReadUserString("Maker", "SmtpTestAddress", "smtptest@orrindalesoftware.com", out);
}

// A complete address with its scheme, unlike the host getters, whose defaults have none.
void LGetMakerWebAddress(char out[kLTextSize]) {
  LPreferencesStore::ReadUserString("Maker", "WebAddress", "http://www.orrindalesoftware.com", out);
}

void LGetTestServiceHost(char out[kLTextSize]) {
  LPreferencesStore::ReadUserString("Maker", "TestServiceHost", "www.orrindalesoftware.com", out);
}

void LGetMakerHelpHost(char out[kLTextSize]) {
  LPreferencesStore::ReadUserString("Maker", "HelpHost", "help.orrindalesoftware.com", out);
}

void LGetMakerWebSiteHost(char out[kLTextSize]) {
  LPreferencesStore::ReadUserString("Maker", "WebSiteHost", "www.orrindalesoftware.com", out);
}

void LGetMakerSecondWebSiteHost(char out[kLTextSize]) {
  LPreferencesStore::ReadUserString("Maker", "SecondWebSiteHost", "www.kestrovastock.com", out);
}

void LGetMakerVersionHost(char out[kLTextSize]) {
  LPreferencesStore::ReadUserString("Maker", "VersionHost", "www.orrindalesoftware.com", out);
}

void LGetMakerCrashUploadHost(char out[kLTextSize]) {
  LPreferencesStore::ReadUserString("Maker", "CrashUploadHost", "crashes.orrindalesoftware.com:120", out);
}

void LGetMakerFacebookPage(char out[kLTextSize]) {
  LPreferencesStore::ReadUserString("Maker", "FacebookPage", "https://www.facebook.com/OrrindaleSoftware", out);
}

void LGetMakerTwitterPage(char out[kLTextSize]) {
  LPreferencesStore::ReadUserString("Maker", "TwitterPage", "https://twitter.com/OrrindaleSoft", out);
}
