#include "net/LMakerEndpoints.h"

#include "foundation/LPreferencesStore.h"

void LGetSmtpTestAddress(char out[kLTextSize]) {
  LPreferencesStore::ReadUserString("Maker", "SmtpTestAddress", "smtptest@orrindalesoftware.com", out);
}

void LGetMakerWebAddress(char out[kLTextSize]) {
  LPreferencesStore::ReadUserString("Maker", "WebAddress", "http://www.orrindalesoftware.com", out);
}

void LGetTestServiceHost(char out[kLTextSize]) {
  LPreferencesStore::ReadUserString("Maker", "TestServiceHost", "www.orrindalesoftware.com", out);
}
