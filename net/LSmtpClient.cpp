/*
 * Sends an email over SMTP, through a configured server or straight to the mail exchanger of the
 * recipient's domain, and can try out settings without sending a message. Send checks the request;
 * SendOne then connects, greets, secures, logs on and names sender and recipients before
 * WriteMessage streams headers, body and attachments. SendEach splits a direct delivery into one
 * SendOne per address. The steps of a delivery share one LSmtpSession whose last reply code
 * decides what follows, so a reply has to be judged before the next command replaces it.
 */
#include "net/LSmtpClient.h"

#include <arpa/inet.h>

#include <cstring>
#include <ctime>

#include "foundation/LFormat.h"
#include "foundation/LTextRoutines.h"
#include "net/LEmailAddress.h"
#include "net/LIPv4.h"
#include "net/LMailExchanger.h"
#include "net/LMailMime.h"
#include "net/LMakerEndpoints.h"
#include "net/LSmtpSession.h"
#include "net/LSocketIO.h"
#include "net/LTcpConnect.h"

namespace {

constexpr u32 kConnectMs = 60000;
// The pause between the two tries to reach a recipient's own mail server.
constexpr u32 kDirectRetryPauseMs = 5000;
constexpr u32 kHeaderMs = 20000;
constexpr u64 kHeaderBlockSize = 2048;

const char kSecureFailed[] = "Could not create secure connection to server.";
const char kNoStartTls[] =
    "The mail server does not offer a secure connection (STARTTLS), so nothing was sent to it. Please check your "
    "Email Settings.";
const char kEncryptionRequired[] = "Encryption required for requested Email server. Please check your Email Settings.";

// Null and "" count the same, so an optional field of a request may be left either way.
bool HasText(const char* szText) {
  return szText != nullptr && szText[0] != 0;
}

// The domain of an address: the text after its last '@'; "" when none.
const char* DomainOf(const char* szAddress) {
  // The last '@' counts, so "a@b@c" gives "c". An address that ends in '@' gives "" as well, which
  // SendOne reports as invalid.
  const char* pAt = std::strrchr(szAddress, '@');
  return pAt != nullptr ? pAt + 1 : "";
}

// "Kestrova@" and a host text without its port, which has no place in an address.
void DerivedSender(char out[kLTextSize], const char* szHostText) {
  char szHost[kLTextSize];
  // The host text "mail:2525" gives the sender "Kestrova@mail".
  LCopyUntilAny(szHostText, ":", szHost);
  LFormatToBuffer(out, kLTextSize, "Kestrova@%s", szHost);
}

// Callers also come here when a reply arrived but its code was a refusal. iResult is then
// kLJobDone and becomes kLJobFailed, so a refusal is not taken for success. A stop request wins
// over everything: nothing is shown and kLJobCancelled is returned, whatever iResult was.
int Fail(LJobContext* pJob, int iResult, const char* szText) {
  if (iResult == kLJobDone) iResult = kLJobFailed;
  if (iResult == kLJobFailed && !pJob->IsStopRequested()) pJob->ShowMessage(szText);
  return pJob->IsStopRequested() ? kLJobCancelled : iResult;
}

template <class... A>
int FailF(LJobContext* pJob, int iResult, const char* szFormat, const A&... args) {
  char szText[kLJobTextSize];
  LFormatToBuffer(szText, sizeof szText, szFormat, args...);
  return Fail(pJob, iResult, szText);
}

// A text from a setting or a caller that must stay on one header line or command.
bool RefuseLineBreaks(LJobContext* pJob, const LSmtpRequest* pRequest) {
  if (!LHasLineBreak(pRequest->to) && !LHasLineBreak(pRequest->from) && !LHasLineBreak(pRequest->subject)) {
    return false;
  }
  pJob->ShowMessage("The recipients, the sender or the subject of the email contain a line break; nothing was sent.");
  return true;
}

// Connects to the configured server: port 587 (or the named one), then 25
// when no port was named.
int ConnectServer(LJobContext* pJob, LSSLSocket* pSocket, const char* szHostText) {
  char szHost[kLTextSize];
  LIPv4AddressList list;
  // A port in the text wins over the default: "mail:2525" gives host "mail" and port 2525, while
  // "mail" alone gives 587.
  list.iPort = SplitHostPort(szHostText, szHost, 587);
  ResolveIPv4(&list, szHost);
  int iResult = LSocketConnectHost(pJob, pSocket, szHostText, &list, LSmtpScaledWait(kConnectMs));
  // The colon tells whether a port was named, so "mail" goes on to port 25 but "mail:587" does
  // not. A stopped attempt is not kLJobFailed and ends here. The second try reuses the resolved
  // addresses and changes only the port.
  if (iResult == kLJobFailed && std::strchr(szHostText, ':') == nullptr) {
    list.iPort = 25;
    iResult = LSocketConnectHost(pJob, pSocket, szHostText, &list, LSmtpScaledWait(kConnectMs));
  }
  return iResult;
}

// Brings the greeted session to TLS when it must be (TLS asked for, or
// credentials to send). 0 or the failure, already reported.
int SecureIfNeeded(LSmtpSession* pSession, bool bMustSecure, bool bExtended, bool bServerMode) {
  LJobContext* pJob = pSession->pJob;
  if (!bMustSecure) return kLJobDone;
  // There is no way on over the plain connection: a server that does not offer STARTTLS ends the
  // delivery, which keeps credentials from being sent unencrypted.
  if (!pSession->bOffersStartTls) return Fail(pJob, kLJobFailed, kNoStartTls);
  bool bRefused = false;
  const int iResult = pSession->StartTls(bExtended, &bRefused);
  if (iResult == kLJobDone) return kLJobDone;
  // bRefused only chooses the text: the server turned the command down, or the secure connection
  // could not be set up.
  return Fail(pJob, iResult, bRefused ? kNoStartTls : kSecureFailed);
}

// Declared ahead because SendOne and SendEach call each other. The recursion ends after one level,
// since SendEach passes on a single address and SendOne splits only when it counts more than one.
int SendOne(LJobContext* pJob, const LSmtpRequest* pRequest);

// Direct delivery to several recipients: one session per address.
int SendEach(LJobContext* pJob, const LSmtpRequest* pRequest) {
  LSmtpRecipientIterator iterator;
  LSmtpSplitRecipients(&iterator, pRequest->to);
  int iOverall = kLJobDone;
  while (LSmtpNextRecipient(&iterator)) {
    if (pJob->IsStopRequested()) return kLJobCancelled;
    // A copy that differs only in its recipient. Its address points into the iterator, so it holds
    // just until the next step of the loop. The host is kept, so after a fallback each address
    // tries the configured server again before going direct.
    LSmtpRequest single = *pRequest;
    single.to = iterator.szAddress;
    const int iResult = SendOne(pJob, &single);
    if (iResult == kLJobCancelled) return kLJobCancelled;
    // Every failed address was reported; the series fails when any did.
    if (iResult != kLJobDone) iOverall = iResult;
  }
  return iOverall;
}

int SendOne(LJobContext* pJob, const LSmtpRequest* pRequest) {
  const char* szTo = pRequest->to;
  LJobContextSetStatusF(pJob, 0, "To: %s", szTo);
  pJob->SetStatusText("Connecting to server", 1);
  pJob->SetProgress(0);

  LSmtpSession session(pJob);
  // True while the session is with the configured server. A fallback clears it, and with it the
  // log-on and the demand for TLS, because the user's credentials mean nothing to a recipient's
  // mail server.
  bool bServerMode = HasText(pRequest->host);
  bool bConnected = false;
  if (bServerMode) {
    const int iResult = ConnectServer(pJob, &session.socket, pRequest->host);
    if (iResult == kLJobCancelled) return kLJobCancelled;
    bConnected = iResult == kLJobDone;
    // With a fallback allowed, a failed connection is not reported here; the direct attempt below
    // decides what the user is told.
    if (!bConnected && !pRequest->fallbackToDirect) {
      return FailF(pJob, kLJobFailed, "Unable to connect to mail server \"%s\" when sending an email to \"%s\".",
                   pRequest->host, szTo);
    }
  }
  char szRecipientDomain[kLTextSize] = {};
  if (!bConnected) {
    bServerMode = false;
    // Addresses may belong to different domains and so to different servers, which is why one
    // direct session carries a single recipient.
    if (LSmtpCountRecipients(szTo) > 1) return SendEach(pJob, pRequest);
    LStrCopyN(szRecipientDomain, DomainOf(szTo), sizeof szRecipientDomain);
    if (szRecipientDomain[0] == 0) return FailF(pJob, kLJobFailed, "Invalid email address to send to: %s", szTo);
    sockaddr_in address{};
    char szExchanger[kLTextSize] = {};
    (void)LResolveMx(&address, szRecipientDomain, szExchanger);
    // At most two tries: the first at once, the second after the pause. Sleep returns true on a
    // stop request, which ends the delivery without a message.
    for (int iTry = 0; iTry < 2 && !bConnected; ++iTry) {
      if (iTry > 0 && pJob->Sleep(LSmtpScaledWait(kDirectRetryPauseMs))) return kLJobCancelled;
      const int iResult = LTcpConnectTimeout(pJob, &session.socket, szExchanger, &address, LSmtpScaledWait(kConnectMs));
      if (iResult == kLJobCancelled) return kLJobCancelled;
      bConnected = iResult == kLJobDone;
    }
    if (!bConnected) {
      // A host in the request means that the configured server was tried first, so the message
      // names both.
      if (HasText(pRequest->host)) {
        return FailF(pJob, kLJobFailed, "Unable to connect to either mail server \"%s\" or the mail server at \"%s\".",
                     pRequest->host, szRecipientDomain);
      }
      return FailF(pJob, kLJobFailed, "Unable to connect to mail server \"%s\".", szRecipientDomain);
    }
  }

  pJob->SetProgress(0.1);
  pJob->SetStatusText("Connected to server", 1);
  // An SMTP server speaks first. Its greeting has to be read before any command goes out, or later
  // replies would be matched to the wrong commands.
  int iResult = session.ReadReply();
  if (iResult != kLJobDone || session.iCode != 220) {
    return FailF(pJob, iResult, "Mail server not responding: %s (%d)", szTo, session.iCode);
  }
  // Credentials go only over a secure session; a direct delivery never logs on.
  const bool bAuthenticate = bServerMode && HasText(pRequest->user);
  // With a host, a user and useTls off, all three flags come out true, because having credentials
  // alone demands TLS. Without a host but with a user, only bExtended is true. The extended
  // greeting is needed for TLS because a server lists STARTTLS in its reply to it.
  const bool bMustSecure = bServerMode && (pRequest->useTls || bAuthenticate);
  const bool bExtended = HasText(pRequest->user) || bMustSecure;
  iResult = session.Greet(bExtended);
  if (iResult != kLJobDone) return Fail(pJob, iResult, "Mail server not responding");
  // Tested before the general check below, which would catch 504 too but with a less helpful text.
  if (session.iCode == 504) {
    return FailF(pJob, kLJobFailed,
                 "Mail host server error (HELO not accepted, error code 504) for destination email %s - usually this "
                 "means the email address is not valid.",
                 szTo);
  }
  if (session.iCode != 250) {
    return FailF(pJob, kLJobFailed, "Mail host server error (HELO not accepted): %d emailto: %s", session.iCode, szTo);
  }
  // Has to stand between the greeting, which learns whether STARTTLS is offered, and the log-on,
  // which must not run before the session is secure. A failure was already reported, so it is
  // returned as it is.
  iResult = SecureIfNeeded(&session, bMustSecure, bExtended, bServerMode);
  if (iResult != kLJobDone) return iResult;

  if (bAuthenticate) {
    bool bSkipped = false;
    iResult = session.AuthLogin(pRequest->user, pRequest->password, bExtended, /*bRetryAfter503=*/true, &bSkipped);
    // The order of these tests matters: 530 gets its own text, other reply codes mean that the
    // log-on was refused, and a failure with code 0 is told as a server that does not respond.
    if (iResult == kLJobFailed && session.iCode == 530) return Fail(pJob, iResult, kEncryptionRequired);
    if (iResult == kLJobFailed && session.iCode != 0) {
      return FailF(pJob, iResult, "Email authentication username or password not accepted (%d): %s", session.iCode,
                   szTo);
    }
    if (iResult != kLJobDone) return Fail(pJob, iResult, "Mail server not responding");
  }

  char szSender[kLTextSize];
  // The sender is the given address, else one derived from the configured host, else one from the
  // recipient's domain. The same text serves as the envelope sender here and as the From header in
  // WriteMessage.
  if (HasText(pRequest->from)) {
    LStrCopyN(szSender, pRequest->from, sizeof szSender);
  } else if (HasText(pRequest->host)) {
    DerivedSender(szSender, pRequest->host);
  } else {
    if (DomainOf(szTo)[0] == 0) return FailF(pJob, kLJobFailed, "Invalid email address to send to: %s", szTo);
    DerivedSender(szSender, DomainOf(szTo));
  }
  iResult = session.Command(LFormatString("MAIL FROM:<%s>\r\n", szSender).c_str());
  if (iResult != kLJobDone || session.iCode != 250) {
    return FailF(pJob, iResult,
                 "Mail host server error (MAIL FROM not accepted). Please check your Email Settings. %s - (%d - %s)",
                 szSender, session.iCode, session.szText);
  }

  LSmtpRecipientIterator iterator;
  LSmtpSplitRecipients(&iterator, szTo);
  u64 iAccepted = 0;
  LStringLong strRefused;
  // A refused address does not end the delivery, but a lost connection does. With the replies 250,
  // 550 and 251 for three addresses, iAccepted ends at 2 and strRefused holds the second address
  // with "(550)".
  while (LSmtpNextRecipient(&iterator)) {
    iResult = session.Command(LFormatString("RCPT TO:<%s>\r\n", iterator.szAddress).c_str());
    if (iResult != kLJobDone) return Fail(pJob, iResult, "Mail server not responding");
    if (session.iCode == 250 || session.iCode == 251) {
      ++iAccepted;
      continue;
    }
    strRefused.AppendFormat("%s%s (%d)", strRefused.IsEmpty() ? "" : ", ", iterator.szAddress, session.iCode);
  }
  // Reached when every address was refused and also when the list held none; without an accepted
  // recipient DATA would have nobody to deliver to.
  if (iAccepted == 0) {
    if (pJob->IsStopRequested()) return kLJobCancelled;
    return FailF(pJob, kLJobFailed,
                 "Error while trying to send email. Email address may be wrong or your SMTP server may require a "
                 "username or password. Please check address again and see Email Settings. (%d): %s",
                 session.iCode, szTo);
  }

  pJob->ClearIndeterminate();
  // The reply 354 is the go-ahead. From then on the server takes what it receives as message text
  // until a line with a lone dot.
  iResult = session.Command("DATA\r\n");
  if (iResult != kLJobDone || session.iCode != 354) {
    return Fail(pJob, iResult, "Mail host server error (DATA not accepted)");
  }
  iResult = LSmtpClient::WriteMessage(pJob, &session.socket, pRequest, szSender);
  // A stop is looked at even when the whole text went out. Leaving now withholds the final dot,
  // and the session's socket closes with the message unfinished, so the server has no complete
  // message to deliver.
  if (pJob->IsStopRequested()) return kLJobCancelled;
  if (iResult != kLJobDone) return Fail(pJob, iResult, "Mail server not responding");
  // The leading line break puts the dot on a line of its own, however the text before it ended. A
  // 250 in reply means that the server has taken over the message.
  iResult = session.Command("\r\n.\r\n");
  if (iResult == kLJobDone && session.iCode == 250) {
    pJob->SetProgress(0.95);
    pJob->SetStatusText("Email sent", 1);
    // The message is delivered: how the goodbye goes does not change that.
    (void)session.Command("QUIT\r\n");
    // The accepted recipients have it; a refused one is told, not retried,
    // since another try would deliver it twice to the others.
    if (!strRefused.IsEmpty()) {
      LJobContextShowMessageF(pJob, "The email was sent, but the mail server refused these recipients: %s",
                              strRefused.c_str());
    }
    return kLJobDone;
  }
  const char* szHost = pRequest->host;
  // Either the connection failed or the server answered with something other than 250. In the
  // second case iResult is still kLJobDone, and Fail turns it into a failure.
  switch (session.iCode) {
    case 554:
      return Fail(pJob, iResult,
                  "The recipient's email server rejected this email because of an unspecified reason.  Try using an "
                  "SMTP account for sending email to this address.");
    case 552:
      return Fail(pJob, iResult, "The email exceeds the size limits set for this account.");
    case 550:
      return FailF(pJob, iResult,
                   "The recipient's email server does not allow email to be received in this manner.  Please use an "
                   "SMTP account for sending email to this address. emailto: %s mailhost: %s error: %s",
                   szTo, szHost, session.szText);
    default:
      return FailF(pJob, iResult,
                   "Mail host server error (data terminator not accepted) emailto: %s mailhost: %s error: %d", szTo,
                   szHost, session.iCode);
  }
}

}  // namespace

int LSmtpClient::Send(LJobContext* pJob, const LSmtpRequest* pRequest) {
  pJob->SetIndeterminate();
  if (!HasText(pRequest->to)) {
    pJob->ShowMessage("No recipients listed to receive email.");
    return kLJobFailed;
  }
  if (RefuseLineBreaks(pJob, pRequest)) return kLJobFailed;
  // Without a host the addresses are split right away. With one, a single session names all
  // recipients, and SendOne splits them only when it falls back to direct delivery.
  if (!HasText(pRequest->host) && LSmtpCountRecipients(pRequest->to) > 1) return SendEach(pJob, pRequest);
  return SendOne(pJob, pRequest);
}

// To be called only after the server accepted DATA. It writes the message without the final dot,
// which the caller sends, so a failure in here leaves the message unfinished. The first failed
// write ends it and is returned unreported.
int LSmtpClient::WriteMessage(LJobContext* pJob, LSSLSocket* pSocket, const LSmtpRequest* pRequest,
                              const char* szSender) {
  pJob->SetProgress(0.2);
  pJob->SetStatusText("Sending Message Text", 1);
  char szDate[64];
  LMimeDateText(szDate, static_cast<i64>(time(nullptr)));
  char szFrom[kLTextSize], szTo[kLTextSize], szSubjectCut[kLTextSize], szSubject[kLTextSize * 4], szWeb[kLTextSize];
  LStrCopyN(szFrom, szSender, sizeof szFrom);
  LStrCopyN(szTo, pRequest->to, sizeof szTo);
  // Cut before it is encoded, since cutting the encoded text could split an encoded word. The
  // encoded form can be longer than its source, hence the larger buffer.
  LStrCopyN(szSubjectCut, pRequest->subject, sizeof szSubjectCut);
  LEncodeHeaderWord(szSubject, szSubjectCut, sizeof szSubject);
  LGetMakerWebAddress(szWeb);
  char szHeader[kHeaderBlockSize];
  // No blank line follows yet: the Content-Type line, written next in either form, still belongs
  // to this header.
  LFormatToBuffer(
      szHeader, sizeof szHeader,
      "MIME-Version: 1.0\r\nFrom: %s\r\nTo: %s\r\nSubject: %s\r\nDate: %s\r\nX-Mailer: Kestrova %s/software\r\n",
      szFrom, szTo, szSubject, szDate, szWeb);
  LSmtpSocketSink sink(pJob, pSocket, kHeaderMs);
  int iResult = sink.WriteText(szHeader);
  if (iResult != kLJobDone) return iResult;

  const char* szBody = pRequest->body != nullptr ? pRequest->body : "";
  const u64 iCount = pRequest->attachments != nullptr ? pRequest->attachmentCount : 0;
  char szBoundary[64] = {};
  // With attachments the multipart line ends the message header and the first boundary opens the
  // text part. Without them the text/plain line below completes the message header itself.
  if (iCount > 0) {
    LMimeChooseBoundary(szBoundary, szBody);
    iResult = sink.WriteText(
        LFormatString("Content-Type: multipart/mixed; boundary=%s\r\n\r\n--%s\r\n", szBoundary, szBoundary).c_str());
    if (iResult != kLJobDone) return iResult;
  }
  iResult = sink.WriteText("Content-Type: text/plain; charset=\"utf-8\"\r\n\r\n");
  if (iResult == kLJobDone) iResult = LSmtpWriteBody(pJob, pSocket, szBody);
  // Without attachments no boundary was opened, so none has to be closed and the message ends with
  // its body.
  if (iResult != kLJobDone || iCount == 0) return iResult;

  pJob->SetProgress(0.3);
  pJob->SetStatusText("Sending Message Attachment(s)", 1);
  for (u64 i = 0; i < iCount; ++i) {
    char szName[kLTextSize], szEncoded[kLTextSize * 4];
    LMimeFileName(szName, pRequest->attachments[i], 258);
    // Only the two quoted names are encoded; the content type is looked up with the plain file
    // name.
    LEncodeHeaderWord(szEncoded, szName, sizeof szEncoded);
    iResult = sink.WriteText(LFormatString("\r\n--%s\r\nContent-Type: %s; name=\"%s\"\r\nContent-Transfer-Encoding: "
                                           "base64\r\nContent-Disposition: attachment; filename=\"%s\"\r\n\r\n",
                                           szBoundary, LMimeContentType(szName), szEncoded, szEncoded)
                                 .c_str());
    if (iResult != kLJobDone) return iResult;
    iResult = LMimeStreamAttachment(pJob, &sink, pRequest->attachments[i], i, iCount, /*bThrottle=*/true);
    if (iResult != kLJobDone) return iResult;
  }
  // The dashes after the boundary tell the reader that no further part follows.
  return sink.WriteText(LFormatString("\r\n--%s--\r\n", szBoundary).c_str());
}

// Holds the same conversation as SendOne up to the recipient and leaves before DATA, so the server
// gets no message to deliver. It connects only to the given host and has no direct delivery to
// fall back on.
int LSmtpClient::TestSettings(LJobContext* pJob, const LSmtpTestSettings* pSettings) {
  pJob->SetStatusText("Checking SMTP Settings", 0);
  pJob->SetStatusText("Connecting to server", 1);
  pJob->SetProgress(0);
  const char* szHostText = pSettings->host != nullptr ? pSettings->host : "";
  if (LHasLineBreak(pSettings->from)) {
    pJob->ShowMessage("The sender address contains a line break.");
    return kLJobFailed;
  }
  LSmtpSession session(pJob);
  char szHost[kLTextSize];
  const u16 iPort = SplitHostPort(szHostText, szHost, 587);
  LIPv4AddressList list;
  ResolveIPv4(&list, szHost);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // Only the first resolved address is tried, or INADDR_NONE when the name gave none.
  address.sin_addr.s_addr = list.iCount > 0 ? list.arrAddresses[0] : INADDR_NONE;
  address.sin_port = htons(iPort);
  int iResult = LTcpConnectTimeout(pJob, &session.socket, szHostText, &address, LSmtpScaledWait(kConnectMs));
  // Port 25 is tried only after 587 failed: "mail" goes to 587 and then 25, while "mail:2525"
  // fails after one attempt. The port is stored in network byte order, hence htons.
  if (iResult == kLJobFailed && iPort == 587) {
    address.sin_port = htons(25);
    iResult = LTcpConnectTimeout(pJob, &session.socket, szHostText, &address, LSmtpScaledWait(kConnectMs));
  }
  if (iResult != kLJobDone) return FailF(pJob, iResult, "Unable to connect to mail server \"%s\".", szHostText);

  pJob->SetProgress(0.3);
  pJob->SetStatusText("Connected to server", 1);
  iResult = session.ReadReply();
  if (iResult != kLJobDone || session.iCode != 220) return Fail(pJob, iResult, "Mail server not responding");
  const bool bAuthenticate = HasText(pSettings->user);
  // A user name alone demands TLS here too, so the test fails on a server without STARTTLS just as
  // a real delivery with these credentials would.
  const bool bMustSecure = pSettings->useTls || bAuthenticate;
  const bool bExtended = bMustSecure;
  iResult = session.Greet(bExtended);
  if (iResult != kLJobDone || session.iCode != 250) {
    return FailF(pJob, iResult, "Mail host server error (HELO not accepted): %d", session.iCode);
  }
  iResult = SecureIfNeeded(&session, bMustSecure, bExtended, /*bServerMode=*/true);
  if (iResult != kLJobDone) return iResult;
  if (bAuthenticate) {
    bool bSkipped = false;
    iResult = session.AuthLogin(pSettings->user, pSettings->password, bExtended, /*bRetryAfter503=*/false, &bSkipped);
    // As in SendOne, 530 has to be tested first, because the next test accepts it as well.
    if (iResult == kLJobFailed && session.iCode == 530) return Fail(pJob, iResult, kEncryptionRequired);
    if (iResult == kLJobFailed && session.iCode != 0) {
      return Fail(pJob, iResult, "Email authentication username or password not accepted");
    }
    if (iResult != kLJobDone) return Fail(pJob, iResult, "Mail server not responding");
  }

  pJob->SetProgress(0.6);
  pJob->SetStatusText("Sending test commands to server", 1);
  char szSender[kLTextSize];
  if (HasText(pSettings->from)) {
    LStrCopyN(szSender, pSettings->from, sizeof szSender);
  } else {
    DerivedSender(szSender, szHostText);
  }
  iResult = session.Command(LFormatString("MAIL FROM:<%s>\r\n", szSender).c_str());
  if (iResult != kLJobDone || session.iCode != 250) {
    return FailF(pJob, iResult,
                 "Mail host server error (MAIL FROM not accepted). Please check your Email Settings. (%d)",
                 session.iCode);
  }
  char szTestAddress[kLTextSize];
  LGetSmtpTestAddress(szTestAddress);
  // A server may accept the sender and still refuse the recipient, so the test needs both commands
  // to say that the settings work.
  iResult = session.Command(LFormatString("RCPT TO:<%s>\r\n", szTestAddress).c_str());
  if (iResult == kLJobDone && (session.iCode == 250 || session.iCode == 251)) {
    pJob->SetProgress(0.95);
    pJob->SetStatusText("Disconnecting from server", 1);
    iResult = session.Command("QUIT\r\n");
    // The recipient was accepted, so the test has passed; how QUIT went is not looked at, and only
    // a stop request changes the result.
    return pJob->IsStopRequested() ? kLJobCancelled : kLJobDone;
  }
  // Trimmed first, so a reply made of spaces counts as empty and the message does not show an
  // empty pair of brackets.
  LTrimSpaces(session.szText);
  if (session.szText[0] == 0) {
    return Fail(pJob, iResult,
                "Error while trying to send email. Email address may be wrong or your SMTP server may require a "
                "username or password. Please check address again and see Email Settings.");
  }
  return FailF(pJob, iResult,
               "Error while trying to send email:\r\n[%s]\r\n\r\nEmail address may be wrong or your SMTP server may "
               "require a username or password.\r\nPlease check address again and see Email Settings.",
               session.szText);
}

void LSmtpClient::SetMaxWaitForTesting(u32 ms) {
  LSmtpSetMaxWait(ms);
}
