// The e-mail and fax settings dialogs under the offscreen platform: changed
// SMTP settings are tried against a real SMTP server on loopback (STARTTLS
// and AUTH) before they are stored, a wrong password shows the server's
// refusal and stores nothing, unchanged settings are not tried again, and
// each refusal shows at its control.

#include <QDir>

#include <string>

#include "foundation/LPreferencesStore.h"
#include "net/LTlsClient.h"
#include "net/tests/MailTestSupport.h"
#include "views/dialogs/LPromptDialogs.h"
#include "views/dialogs/tests/DialogTestSupport.h"
#include "windows/net/LEmailSettingsDialog.h"
#include "windows/net/LFaxGatewayDialog.h"
#include "windows/net/tests/SettingsTestSupport.h"

using KDialogTest::ClickModal;
using KDialogTest::TypeModal;
using KDialogTest::WhenModal;
using KSettingsTest::Click;
using KSettingsTest::TipAt;
using KSettingsTest::Type;
using KSettingsTest::WhenUp;
using KWindowTest::After;

namespace {

using Dialog = LEmailSettingsDialog;

std::string Setting(const char* name) {
  char value[kLTextSize];
  if (!LPreferencesStore::ReadString(kLCurrentUser, "Email", name, "<missing>", value)) return "<missing>";
  return value;
}

int Received(const MailTest::SmtpServer& server) {
  return static_cast<int>(QDir(QString::fromStdString(server.outDir)).entryList({"rcpt-*"}, QDir::Files).size());
}

class EmailSettingsDialogsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(LTlsSetExtraTrustFile(MailTest::GetTestCa().caCert.c_str()));
    (void)LPreferencesStore::DeleteKey(kLCurrentUser, "Email");
    (void)LPreferencesStore::DeleteKey(kLCurrentUser, "Fax");
    (void)LPreferencesStore::WriteString(kLCurrentUser, "Maker", "SmtpTestAddress", "test@example.org");
    ASSERT_TRUE(server.Start(/*bTls=*/true, "mailer", "right-pass"));
  }
  void TearDown() override {
    (void)LTlsSetExtraTrustFile(nullptr);
    WindowTest::TearDown();
  }
  // Fills the SMTP choice with the password given (and the server's host,
  // or the host text given).
  void FillSmtp(const char* password, const char* host = nullptr) {
    Click(Dialog::kSmtpId);
    Type(Dialog::kHostId, host != nullptr ? host : server.HostText().c_str());
    Type(Dialog::kUserId, "mailer");
    Type(Dialog::kPasswordId, password);
    if (!KSettingsTest::Control(Dialog::kTlsId)->property("checked").toBool()) Click(Dialog::kTlsId);
    Type(Dialog::kReplyToId, "sales@example.org");
  }
  MailTest::SmtpServer server;
};

TEST_F(EmailSettingsDialogsTest, TestSendReachesTheServerBeforeTheSettingsAreStored) {
  WhenUp([&] {
    FillSmtp("right-pass");
    Click(Dialog::kFallbackId);
    KDialogTest::SaveModal("email-settings");
    ClickModal(i32(kLCmdOK));
  });
  ASSERT_TRUE(Dialog::Run(nullptr));
  // The test session logged on over TLS and named the test recipient; it
  // sent no message.
  EXPECT_EQ(Received(server), 1);
  EXPECT_EQ(KSettingsTest::FileText(server.outDir + "/rcpt-1"), "test@example.org mailer 1");
  EXPECT_EQ(Setting("UseSMTPHost"), "1");
  EXPECT_EQ(Setting("SendDirect"), "1");
  EXPECT_EQ(Setting("UseSSL"), "1");
  EXPECT_EQ(Setting("MailSMTPHost"), server.HostText());
  EXPECT_EQ(Setting("SMTPUserName"), "mailer");
  EXPECT_EQ(Setting("ReplyToEmail"), "sales@example.org");
  EXPECT_EQ(Setting("SetViewed"), "1");
  char password[kLTextSize];
  LPreferencesStore::ReadEncryptedString("Email", "SMTPPassword", password);
  EXPECT_STREQ(password, "right-pass");
  EXPECT_EQ(KSettingsTest::SettingsFileText().find("right-pass"), std::string::npos);

  // Opened again it shows SMTP with the fallback; confirming it unchanged
  // sends nothing.
  bool bSmtp = false, bFallback = false;
  WhenUp([&] {
    bSmtp = KSettingsTest::Control(Dialog::kSmtpId)->property("checked").toBool();
    bFallback = KSettingsTest::Control(Dialog::kFallbackId)->property("checked").toBool();
    ClickModal(i32(kLCmdOK));
  });
  ASSERT_TRUE(Dialog::Run(nullptr));
  EXPECT_TRUE(bSmtp);
  EXPECT_TRUE(bFallback);
  EXPECT_EQ(Received(server), 1);
}

TEST_F(EmailSettingsDialogsTest, WrongPasswordShowsTheServersRefusalAndStoresNothing) {
  std::string message;
  bool bStillOpen = false;
  WhenUp([&] {
    FillSmtp("wrong-pass");
    const auto onMessage = [&] {
      message = KSettingsTest::MessageText();
      KDialogTest::SaveModal("email-settings-test-failed");
      ClickModal(1);
      After(300, [&] {
        bStillOpen = KSettingsTest::Control(Dialog::kHostId) != nullptr;
        ClickModal(i32(kLCmdCancel));
      });
    };
    KSettingsTest::WhenNextModal([&, onMessage] {
      // The progress window, then its message. A refusal on loopback can
      // come before a check sees the progress window at all: then the first
      // modal seen is the message itself.
      if (!KSettingsTest::MessageText().empty()) {
        onMessage();
        return;
      }
      KSettingsTest::WhenNextModal(onMessage);
    });
    ClickModal(i32(kLCmdOK));
  });
  EXPECT_FALSE(Dialog::Run(nullptr));
  EXPECT_EQ(message, "Email authentication username or password not accepted");
  EXPECT_TRUE(bStillOpen);
  EXPECT_EQ(Received(server), 0);
  // Opening the dialog applies the first-use defaults; nothing else changed.
  EXPECT_EQ(Setting("SMTPUserName"), "<missing>");
  EXPECT_EQ(Setting("SetViewed"), "<missing>");
}

TEST_F(EmailSettingsDialogsTest, RefusalsShowAtTheirControl) {
  struct Case {
    i32 method;
    const char* host;
    const char* user;
    const char* password;
    const char* reply;
    i32 tipId;
    const char* message;
  };
  const Case cases[] = {
      {Dialog::kDirectId, "", "", "", "", Dialog::kReplyToId,
       "If you choose SMTP you must enter a valid reply-to address. Enter your email address."},
      {Dialog::kSmtpId, "smtp.example.org", "u", "p", "not an address", Dialog::kReplyToId,
       "Please enter a valid reply-to email address."},
      {Dialog::kSmtpId, "", "u", "p", "a@example.org", Dialog::kHostId,
       "If you choose SMTP you must enter an SMTP mail host. Call your ISP if you don't know what your SMTP mail host "
       "is."},
      {Dialog::kSmtpId, "smtp.example.org", "", "p", "a@example.org", Dialog::kUserId,
       "If your SMTP server requires authentication, you must enter a SMTP username to connect to your server."},
      {Dialog::kSmtpId, "smtp.example.org", "u", " ", "a@example.org", Dialog::kPasswordId,
       "If your SMTP server requires authentication, you must enter a valid SMTP password to connect to your "
       "server."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::string tip;
    WhenUp([&] {
      Click(c.method);
      if (c.method == Dialog::kSmtpId) {
        Type(Dialog::kHostId, c.host);
        Type(Dialog::kUserId, c.user);
        Type(Dialog::kPasswordId, c.password);
      }
      Type(Dialog::kReplyToId, c.reply);
      ClickModal(i32(kLCmdOK));
      After(50, [&] {
        tip = TipAt(c.tipId);
        ClickModal(i32(kLCmdCancel));
      });
    });
    EXPECT_FALSE(Dialog::Run(nullptr));
    EXPECT_EQ(tip, c.message);
  }
}

// A typed host is the server as typed, or the host in the brackets of a
// "Name [host]" text; the test send goes to that host and it alone is stored.
TEST_F(EmailSettingsDialogsTest, TypedHostsAreStoredAsTheHostInTheirBrackets) {
  const std::string host = server.HostText();
  struct Case {
    std::string typed;
    std::string stored;
  };
  const Case cases[] = {
      {host, host},
      {"  " + host + " ", host},
      {"Office relay [" + host + "]", host},
      {"Office relay [" + host, host},
  };
  int iSessions = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    (void)LPreferencesStore::DeleteKey(kLCurrentUser, "Email");
    std::string shown;
    WhenUp([&] {
      FillSmtp("right-pass", c.typed.c_str());
      char text[kLTextSize];
      KSettingsTest::OwnerOf(Dialog::kHostId)->GetComboBoxText(Dialog::kHostId, text);
      shown = text;
      if (c.typed.find('[') != std::string::npos) KDialogTest::SaveModal("email-settings-typed-host");
      ClickModal(i32(kLCmdOK));
    });
    ASSERT_TRUE(Dialog::Run(nullptr));
    EXPECT_EQ(shown, c.typed);
    EXPECT_EQ(Setting("MailSMTPHost"), c.stored);
    // Each test send reached the server.
    ++iSessions;
    EXPECT_EQ(Received(server), iSessions);
  }
}

TEST_F(EmailSettingsDialogsTest, ProviderEntriesSetTlsAndStoreTheirHostAlone) {
  std::string tls;
  WhenUp([&] {
    LWindow* dialog = KSettingsTest::OwnerOf(Dialog::kHostId);
    Click(Dialog::kSmtpId);
    KSettingsTest::ChooseText(Dialog::kHostId, "Juno [smtp.juno.com:25]");
    tls += KSettingsTest::Control(Dialog::kTlsId)->property("checked").toBool() ? "on " : "off ";
    KSettingsTest::ChooseText(Dialog::kHostId, "Fastmail [smtp.fastmail.com]");
    tls += KSettingsTest::Control(Dialog::kTlsId)->property("checked").toBool() ? "on" : "off";
    char host[kLTextSize];
    dialog->GetComboBoxText(Dialog::kHostId, host);
    tls += std::string("|") + host;
    ClickModal(i32(kLCmdCancel));
  });
  EXPECT_FALSE(Dialog::Run(nullptr));
  EXPECT_EQ(tls, "off on|Fastmail [smtp.fastmail.com]");
}

TEST_F(EmailSettingsDialogsTest, FaxGatewayDropsTheAtSignAndNeedsADomain) {
  std::string tip;
  WhenUp([&] {
    Type(LFaxGatewayDialog::kGatewayId, "nodot");
    ClickModal(i32(kLCmdOK));
    After(50, [&] {
      tip = TipAt(LFaxGatewayDialog::kGatewayId);
      KDialogTest::SaveModal("fax-settings");
      Type(LFaxGatewayDialog::kGatewayId, " @fax.example.com ");
      ClickModal(i32(kLCmdOK));
    });
  });
  EXPECT_TRUE(LFaxGatewayDialog::Run(nullptr));
  EXPECT_EQ(tip,
            "Please enter the domain of your fax gateway. For example, when faxes are sent to [fax "
            "number]@faxgateway.com, enter faxgateway.com");
  char gateway[kLTextSize];
  LPreferencesStore::ReadUserString("Fax", "Gateway", "", gateway);
  EXPECT_STREQ(gateway, "fax.example.com");
}

}  // namespace

TEST_F(EmailSettingsDialogsTest, FaxNumberWaitsForTheFaxSettings) {
  LSetFaxSettingsOpener(&LFaxGatewayDialog::Run);
  char number[kLTextSize] = "5550100";
  bool remember = false;
  int gatewayPrompts = 0;
  bool bFaxStillOpen = false;
  std::string title;
  // OK on the fax number asks for the fax settings; cancelling them keeps
  // the fax number open; the second time a gateway is given and both close.
  WhenModal([&] {
    QWidget* faxWindow = KDialogTest::ModalWindow();
    WhenModal(
        [&, faxWindow] {
          ++gatewayPrompts;
          title = KDialogTest::ModalWindow()->windowTitle().toStdString();
          KDialogTest::SaveModal("fax-number-asks-fax-settings");
          ClickModal(i32(kLCmdCancel));
          After(50, [&, faxWindow] {
            bFaxStillOpen = KDialogTest::ModalWindow() == faxWindow;
            WhenModal(
                [&] {
                  ++gatewayPrompts;
                  TypeModal(LFaxGatewayDialog::kGatewayId, "fax.example.net");
                  ClickModal(i32(kLCmdOK));
                },
                faxWindow);
            ClickModal(i32(kLCmdOK));
          });
        },
        faxWindow);
    ClickModal(i32(kLCmdOK));
  });
  const bool bSent = LFaxNumberDialog::Run(nullptr, number, &remember, nullptr);
  LSetFaxSettingsOpener(nullptr);
  EXPECT_TRUE(bSent);
  EXPECT_EQ(gatewayPrompts, 2);
  EXPECT_TRUE(bFaxStillOpen);
  EXPECT_EQ(title, "Fax Settings");
  char gateway[kLTextSize];
  LPreferencesStore::ReadUserString("Fax", "Gateway", "", gateway);
  EXPECT_STREQ(gateway, "fax.example.net");
}
