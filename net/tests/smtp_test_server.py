"""Loopback SMTP server for the mail tests (aiosmtpd, Debian's python3).

Prints "PORT <n>" once it listens on 127.0.0.1. Every accepted message is
written to <outdir>/msg-<n>/: the envelope, the raw data, and the parts as the
Python e-mail parser reads them (subject decoded, the text body and every
attachment decoded to bytes, with its file name and content type). Every
accepted recipient is also noted in <outdir>/rcpt-<n> with the session's login
and whether it ran over TLS, so a session that ends before DATA (a settings
test) shows too.
"""
import argparse
import asyncio
import os
import ssl
import sys

sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword  # noqa: E402
from mail_parts import write, write_parts  # noqa: E402

parser = argparse.ArgumentParser()
parser.add_argument("--outdir", required=True)
parser.add_argument("--cert")
parser.add_argument("--key")
parser.add_argument("--user", default="")
parser.add_argument("--password", default="")
args = parser.parse_args()

counter = [0]
recipients = [0]


class Handler:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if "refuse" in address:
            return "550 No such user here"
        if "later" in address:
            return "451 Try again later"
        envelope.rcpt_tos.append(address)
        recipients[0] += 1
        login = b""
        if isinstance(session.auth_data, LoginPassword):
            login = session.auth_data.login
        tls = "1" if session.ssl is not None else "0"
        write(os.path.join(args.outdir, "rcpt-%d" % recipients[0]),
              "%s %s %s" % (address, login.decode(errors="replace"), tls))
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
        write_parts(tmp, envelope.original_content)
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
