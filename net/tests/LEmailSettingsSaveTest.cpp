// The e-mail and fax settings as their dialogs store them: the host taken
// from a provider entry, the checks in their order, when a test send is
// needed, and the stored values (the password only enciphered).

#include "net/LEmailSettingsSave.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/LPreferencesStore.h"

namespace {

// Falls back to "<missing>", so a name that was never stored can be told from one stored with an
// empty value.
std::string Setting(const char* path, const char* name) {
  char value[kLTextSize];
  LPreferencesStore::ReadUserString(path, name, "<missing>", value);
  return value;
}

TEST(EmailSettingsSaveTest, HostOfAChoice) {
  struct Case {
    const char* text;
    i32 index;
    const char* host;
  };
  // The index matters when it is 0: that entry is a heading and yields an empty host. Bracketed
  // text wins over the label at index -1 too, and a missing closing bracket lets the host run to
  // the end of the text.
  const Case cases[] = {
      {"  mail.example.org:587 ", -1, "mail.example.org:587"},
      {"Gmail [smtp.gmail.com]", 1, "smtp.gmail.com"},
      {"Juno [smtp.juno.com:25]", 12, "smtp.juno.com:25"},
      {"Broken [smtp.example.org", 3, "smtp.example.org"},
      {"--Most Popular--", 0, ""},
      {"My server [smtp.example.org]", -1, "smtp.example.org"},
      {" Office relay [mail.example.org:2525] ", -1, "mail.example.org:2525"},
      {"Typed [half.example.org", -1, "half.example.org"},
  };
  for (const Case& c : cases) {
    char host[kLTextSize];
    LSmtpHostOfChoice(c.text, c.index, host);
    EXPECT_STREQ(host, c.host) << c.text;
  }
}

// Starts by deleting the stored key, because both the need for a test send and the "<missing>"
// password below depend on nothing being left from an earlier run.
TEST(EmailSettingsSaveTest, ChecksStoresAndKnowsWhenToTest) {
  (void)LPreferencesStore::DeleteKey(kLCurrentUser, "Email");
  LEmailSettingsEdit edit;
  edit.method = LEmailMethod::kSendmail;
  LRefusal refusal;
  EXPECT_TRUE(LCheckEmailSettings(edit, &refusal));  // sendmail needs nothing
  edit.method = LEmailMethod::kDirect;
  edit.replyTo = "a@b";
  EXPECT_FALSE(LCheckEmailSettings(edit, &refusal));
  EXPECT_TRUE(refusal.IsField(kEmailFieldReplyTo));

  edit.method = LEmailMethod::kSmtp;
  edit.host = "smtp.example.org";
  edit.user = "mailer";
  edit.password = "pass word";
  edit.replyTo = "sales@example.org";
  edit.bTls = true;
  ASSERT_TRUE(LCheckEmailSettings(edit, &refusal));
  // With nothing stored the edit needs a test. Once the same edit is saved it no longer differs
  // from the store, so the answer turns to false.
  EXPECT_TRUE(LEmailSettingsNeedTest(edit));
  ASSERT_TRUE(LSaveEmailSettings(edit));
  EXPECT_FALSE(LEmailSettingsNeedTest(edit));
  EXPECT_EQ(Setting("Email", "SMTPPassword"), "<missing>");
  EXPECT_NE(Setting("Email", "__SMTPPassword"), "pass word");
  EXPECT_EQ(Setting("Email", "UseSMTPHost"), "1");
  EXPECT_EQ(Setting("Email", "SendDirect"), "0");
  for (const auto& [change, label] : std::initializer_list<std::pair<void (*)(LEmailSettingsEdit*), const char*>>{
           {[](LEmailSettingsEdit* e) { e->bTls = false; }, "tls"},
           {[](LEmailSettingsEdit* e) { e->password = "other"; }, "password"},
           {[](LEmailSettingsEdit* e) { e->host = "smtp2.example.org"; }, "host"},
           {[](LEmailSettingsEdit* e) { e->replyTo = "info@example.org"; }, "reply"}}) {
    // Each change is made to a fresh copy of the saved edit, so exactly one field differs and the
    // label names the one that failed.
    LEmailSettingsEdit changed = edit;
    change(&changed);
    EXPECT_TRUE(LEmailSettingsNeedTest(changed)) << label;
  }
}

TEST(EmailSettingsSaveTest, FaxGateway) {
  LRefusal refusal;
  EXPECT_FALSE(LSaveFaxGateway("  ", &refusal));
  EXPECT_FALSE(LSaveFaxGateway("localhost", &refusal));
  EXPECT_TRUE(refusal.IsField(kFaxFieldGateway));
  // The leading blank and the @ are dropped before storing, while a blank text and a name without
  // a dot are refused above.
  ASSERT_TRUE(LSaveFaxGateway(" @efax.example.com", &refusal));
  EXPECT_EQ(Setting("Fax", "Gateway"), "efax.example.com");
}

}  // namespace
