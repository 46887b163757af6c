"""Writes the parts of a received message into a folder, as the mail tests read them."""
import email
import email.header
import os


def write(path, data):
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("utf-8"))


def decoded(text):
    return str(email.header.make_header(email.header.decode_header(text)))


def write_parts(folder, raw):
    write(os.path.join(folder, "raw.eml"), raw)
    message = email.message_from_bytes(raw)
    write(os.path.join(folder, "subject"), decoded(message.get("Subject", "")))
    write(os.path.join(folder, "to"), message.get("To", ""))
    write(os.path.join(folder, "from"), message.get("From", ""))
    index = 0
    for part in message.walk():
        if part.is_multipart():
            continue
        payload = part.get_payload(decode=True) or b""
        if part.get_filename() is None:
            write(os.path.join(folder, "body"), payload)
            continue
        write(os.path.join(folder, "att-%d" % index), payload)
        write(os.path.join(folder, "att-%d.name" % index), decoded(part.get_filename()))
        write(os.path.join(folder, "att-%d.type" % index), part.get_content_type())
        index += 1
