"""Loopback SMTP server for the mail tests (aiosmtpd, Debian's python3).

Prints "PORT <n>" once it listens on 127.0.0.1. Every accepted message is
written to <outdir>/msg-<n>/: the envelope, the raw data, and the parts as the
Python e-mail parser reads them (subject decoded, the text body and every
attachment decoded to bytes, with its file name and content type).
"""
import argparse
import asyncio
import email
import email.header
import os
import ssl

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

parser = argparse.ArgumentParser()
parser.add_argument("--outdir", required=True)
parser.add_argument("--cert")
parser.add_argument("--key")
parser.add_argument("--user", default="")
parser.add_argument("--password", default="")
args = parser.parse_args()

counter = [0]


def write(path, data):
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("utf-8"))


class Handler:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if "refuse" in address:
            return "550 No such user here"
        if "later" in address:
            return "451 Try again later"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        counter[0] += 1
        final = os.path.join(args.outdir, "msg-%d" % counter[0])
        tmp = final + ".tmp"
        os.makedirs(tmp)
        write(os.path.join(tmp, "mailfrom"), envelope.mail_from)
        write(os.path.join(tmp, "rcpts"), "\n".join(envelope.rcpt_tos))
        write(os.path.join(tmp, "tls"), "1" if session.ssl is not None else "0")
        login = b""
        if isinstance(session.auth_data, LoginPassword):
            login = session.auth_data.login
        write(os.path.join(tmp, "authuser"), login)
        raw = envelope.original_content
        write(os.path.join(tmp, "raw.eml"), raw)
        message = email.message_from_bytes(raw)
        subject = str(email.header.make_header(email.header.decode_header(message.get("Subject", ""))))
        write(os.path.join(tmp, "subject"), subject)
        write(os.path.join(tmp, "to"), message.get("To", ""))
        index = 0
        for part in message.walk():
            if part.is_multipart():
                continue
            payload = part.get_payload(decode=True) or b""
            if part.get_filename() is None:
                write(os.path.join(tmp, "body"), payload)
                continue
            name = str(email.header.make_header(email.header.decode_header(part.get_filename())))
            write(os.path.join(tmp, "att-%d" % index), payload)
            write(os.path.join(tmp, "att-%d.name" % index), name)
            write(os.path.join(tmp, "att-%d.type" % index), part.get_content_type())
            index += 1
        os.rename(tmp, final)
        return "250 Message accepted for delivery"


def authenticator(server, session, envelope, mechanism, auth_data):
    if (isinstance(auth_data, LoginPassword) and auth_data.login == args.user.encode()
            and auth_data.password == args.password.encode()):
        return AuthResult(success=True, auth_data=auth_data)
    return AuthResult(success=False, handled=False)


def main():
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    context = None
    if args.cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)
    handler = Handler()

    def factory():
        return SMTP(handler, hostname="mail.test", tls_context=context, require_starttls=context is not None,
                    authenticator=authenticator, auth_require_tls=True, auth_required=False,
                    decode_data=False, enable_SMTPUTF8=False)

    server = loop.run_until_complete(loop.create_server(factory, "127.0.0.1", 0))
    print("PORT", server.sockets[0].getsockname()[1], flush=True)
    loop.run_forever()


main()
