/*
 * Starts an unsent mail to the given address in the user's mail program; on failure it shows a
 * message and returns false.
 */
#include "purchasing/windows/PartnerMail.h"

#include "foundation/LSyncJobContext.h"
#include "gui/views/dialogs/LShowMessage.h"
#include "net/LMailApp.h"

bool OpenMailToPartner(QWidget* owner, const char* address) {
  LSyncJobContext job;
  if (SendMailThroughMailApp(&job, address, "<title>", "<message>", nullptr, 0, /*bSend=*/false) == 0) return true;
  LShowMessage(owner, "Maybe the default mail client is not properly installed.", "Could not perform this operation.");
  return false;
}
