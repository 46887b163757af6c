/*
 * Supplies the bodies of three fixed message pages; the base class writes the frame around them.
 * The logout page also takes the session apart once its text is sent.
 */
#include "net/LWebLibraryPages.h"

#include <unistd.h>

#include "net/LWebPageWriters.h"
#include "net/LWebRequest.h"

void LWebLogoutPage::WriteBody() {
  (void)LWebSendText(pRequest,
                     "<center>You have successfully logged out. Thank you for using Kestrova Stock "
                     "Manager.<br><br>Click <a href=\"logon\">here</a> to log on again.</center>");
  LWebSession& session = pRequest->session;
  // Opening the page again, with no session left, shows the same text and changes nothing.
  if (!session.IsLoggedOn()) return;
  if (session.fd >= 0) {
    close(session.fd);
    // Marks the descriptor as closed, since its number may soon belong to another file.
    session.fd = -1;
  }
  session.values.Clear();
  (void)unlink(session.szPath);
  session.szId[0] = 0;
  // Cleared last because unlink above still needs the path.
  session.szPath[0] = 0;
}

void LWebPasswordChangedPage::WriteBody() {
  (void)LWebSendText(pRequest,
                     "<center>Your password has been changed.<p>Click <a href='main'>here</a> to return.</center>");
}

void LWebPasswordSentPage::WriteBody() {
  (void)LWebSendText(pRequest,
                     "<center>Your password has been reset and sent to your email address.<p>Click <a "
                     "href=\"logon\">here</a> to log on when you receive your password.</center>");
}
