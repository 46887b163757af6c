/*
 * Fills a combo box with provider texts in two groups, first the short list and then the full one.
 * The entries are plain text without data attached, so whoever reads the box has to take the host
 * from between the brackets.
 */
#include "windows/net/LSmtpProviders.h"

#include "gui/LWindow.h"

namespace {

constexpr const char* kPopular[] = {
    "Gmail [smtp.gmail.com]",
    "Outlook.com [smtp-mail.outlook.com]",
    "Yahoo! Mail [smtp.mail.yahoo.com]",
    "iCloud Mail [smtp.mail.me.com]",
    "AOL Mail [smtp.aol.com]",
    "Office 365 [smtp.office365.com]",
    "Zoho Mail [smtp.zoho.com]",
    "GMX [mail.gmx.com]",
    "Mail.com [smtp.mail.com]",
};

// Each kPopular entry appears here again with the same text, so a changed host has to be changed
// in both lists. The order ignores case, which puts iCloud between GMX and Juno.
constexpr const char* kAll[] = {
    "AOL Mail [smtp.aol.com]",
    "AT&T [smtp.mail.att.net]",
    "BT Internet [mail.btinternet.com]",
    "Comcast [smtp.comcast.net]",
    "Cox [smtp.cox.net:25]",
    "Earthlink [smtpauth.earthlink.net]",
    "Fastmail [smtp.fastmail.com]",
    "Gmail [smtp.gmail.com]",
    "GMX [mail.gmx.com]",
    "iCloud Mail [smtp.mail.me.com]",
    "Juno [smtp.juno.com:25]",
    "Mail.com [smtp.mail.com]",
    "NetZero [smtp.netzero.com:25]",
    "Office 365 [smtp.office365.com]",
    "Orange [smtp.orange.fr]",
    "Outlook.com [smtp-mail.outlook.com]",
    "Proton Mail Bridge [127.0.0.1:25]",
    "Rogers [smtp.broadband.rogers.com]",
    "Shaw [mail.shaw.ca:25]",
    "Sky [smtp.tools.sky.com]",
    "Verizon [smtp.verizon.net]",
    "Virgin Media [smtp.virginmedia.com]",
    "Web.de [smtp.web.de]",
    "Windstream [smtp.windstream.net:25]",
    "Yahoo! Mail [smtp.mail.yahoo.com]",
    "Yandex [smtp.yandex.com]",
    "Zoho Mail [smtp.zoho.com]",
};

}  // namespace

// The heading is added as an ordinary item, so in an empty box the first provider has index 1.
void FillSmtpProviders(LWindow* window, i32 comboId) {
  (void)window->AddComboBoxItem(comboId, "--Most Popular--");
  for (const char* provider : kPopular) (void)window->AddComboBoxItem(comboId, provider);
  window->AddComboBoxSeparator(comboId);
  for (const char* provider : kAll) (void)window->AddComboBoxItem(comboId, provider);
}
