#include "startup/LProcessStartup.h"

#include "foundation/LHeapPolicy.h"
#include "foundation/LLog.h"
#include "foundation/LProcessSetup.h"
#include "net/LEmailAddress.h"
#include "net/LEmailSending.h"
#include "net/LWebAccountPages.h"
#include "purchasing/LPartnerCommon.h"
#include "purchasing/LPurchasingHooks.h"
#include "views/LGuiApplication.h"

LProcessStartup::LProcessStartup(LProcessRole role) : role_(role) {
  const bool bService = role == LProcessRole::kService;
  // An elevation the platform refuses is of no concern: the service runs as
  // the user whose data it serves. The flag names the log file, so it comes
  // before the log.
  LSetServiceProcessFlag(bService);
  LLogStart();
  LKeepLargeBuffersInTheHeap();
  if (bService) {
    // Report downloads paint PDFs on connection threads: the windowless GUI
    // application they need must exist first, made on this thread.
    bPainting_ = LEnsureGuiApplication();
    // Making it applied the environment's locale to every category.
    LPinNumericLocale();
    if (!bPainting_) LogText("Service: no painting available; report downloads stay empty");
  }
  LInstallEmailSending();
  // Deletions must see what orders still refer to.
  RegisterPurchasingHooks();
  SetPartnerEmailCheck(&LValidateEmailList);
  if (bService) LWebRegisterBuiltInPages();
}

LProcessStartup::~LProcessStartup() {
  LLogEnd();
}
