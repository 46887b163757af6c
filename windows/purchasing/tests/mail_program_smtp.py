#!/usr/bin/env python3
"""Stands in for xdg-email and the user's mail program behind it in the
partner window tests: the new message it is handed (recipients, subject,
body, attachments) is sent at once over SMTP to 127.0.0.1:<FAKE_MAIL_SMTP_PORT>,
as a person pressing the mail program's Send would. FAKE_XDG_EMAIL_EXIT makes
it fail (nothing is sent) with that exit status."""
import os
import smtplib
import sys
from email.message import EmailMessage

failure = int(os.environ.get("FAKE_XDG_EMAIL_EXIT", "0"))
if failure:
    sys.exit(failure)

subject, body, attachments, recipients = "", "", [], []
args = sys.argv[1:]
i = 0
while i < len(args):
    arg = args[i]
    if arg == "--utf8":
        i += 1
    elif arg in ("--subject", "--body", "--attach", "--cc", "--bcc"):
        value = args[i + 1]
        if arg == "--subject":
            subject = value
        elif arg == "--body":
            body = value
        elif arg == "--attach":
            attachments.append(value)
        i += 2
    else:
        recipients.append(arg)
        i += 1

message = EmailMessage()
message["From"] = "desk@kestrel.test"
message["To"] = ", ".join(recipients)
message["Subject"] = subject
message.set_content(body)
for path in attachments:
    with open(path, "rb") as f:
        message.add_attachment(f.read(), maintype="application", subtype="octet-stream",
                               filename=os.path.basename(path))
with smtplib.SMTP("127.0.0.1", int(os.environ["FAKE_MAIL_SMTP_PORT"]), local_hostname="localhost",
                  timeout=10) as smtp:
    smtp.send_message(message, to_addrs=recipients)
