#!/usr/bin/python3
"""Stands in for the sendmail tool in the mail tests.

Records its arguments (one per line) and, once its input ended, the message
and its parts into $FAKE_SENDMAIL_OUT/msg/, then exits with $FAKE_SENDMAIL_EXIT.
A tool killed before the end of its input leaves no msg folder.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))
from mail_parts import write, write_parts  # noqa: E402

out = os.environ["FAKE_SENDMAIL_OUT"]
write(os.path.join(out, "args"), "\n".join(sys.argv[1:]))
raw = sys.stdin.buffer.read()
tmp = os.path.join(out, "msg.tmp")
os.makedirs(tmp)
write_parts(tmp, raw)
os.rename(tmp, os.path.join(out, "msg"))
sys.exit(int(os.environ.get("FAKE_SENDMAIL_EXIT", "0")))
