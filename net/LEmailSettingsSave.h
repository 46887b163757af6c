#pragma once

#include "foundation/LRefusal.h"
#include "foundation/LTypes.h"

// The user's e-mail and fax settings (settings paths "Email" and "Fax") as
// their dialogs edit them: the checks, the host taken from a provider entry,
// whether changed SMTP settings need a test send, and the writes. The
// password is stored enciphered.

// How e-mail is sent.
enum class LEmailMethod : i32 { kMailApp = 0, kSendmail = 1, kDirect = 2, kSmtp = 3 };

// The fields a refusal names.
inline constexpr char kEmailFieldReplyTo[] = "replyTo";
inline constexpr char kEmailFieldHost[] = "host";
inline constexpr char kEmailFieldUser[] = "user";
inline constexpr char kEmailFieldPassword[] = "password";
inline constexpr char kFaxFieldGateway[] = "gateway";

// A flag of the settings path "Email": set when not empty and not beginning
// with '0'.
[[nodiscard]] bool LEmailSettingFlag(const char* name);

struct LEmailSettingsEdit {
  LEmailMethod method = LEmailMethod::kSmtp;
  const char* host = "";      // the server as the settings keep it (see LSmtpHostOfChoice)
  const char* user = "";      // trimmed
  const char* password = "";  // trimmed
  const char* replyTo = "";   // trimmed
  bool bTls = false;
  bool bFallbackDirect = false;  // with SMTP: send directly when the server is down
};

// The host of the server box: the trimmed text; when it holds a '[', for a
// chosen provider entry (index above 0) and for a typed text (-1) alike, the
// text between '[' and ']' (to the end without ']'); "" when the heading
// entry (index 0) is chosen.
void LSmtpHostOfChoice(const char* text, i32 selectedIndex, char out[kLTextSize]);

// The checks of the dialog's OK, in its order: a valid reply address for SMTP
// and direct sending, a host, user name and password for SMTP.
[[nodiscard]] bool LCheckEmailSettings(const LEmailSettingsEdit& edit, LRefusal* refusal);

// True when the SMTP settings differ from the stored ones (or SMTP was not
// in use), so a test send must pass before they are stored.
[[nodiscard]] bool LEmailSettingsNeedTest(const LEmailSettingsEdit& edit);

// Writes every value, the password enciphered, and marks the settings as
// seen; false when the settings could not be written.
[[nodiscard]] bool LSaveEmailSettings(const LEmailSettingsEdit& edit);

// The fax gateway domain: trimmed, not empty and with a '.', else the
// refusal; a leading '@' is dropped.
[[nodiscard]] bool LSaveFaxGateway(const char* text, LRefusal* refusal);
