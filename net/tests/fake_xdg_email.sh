#!/bin/sh
# Stands in for xdg-email in the mail tests: records its arguments, one per line.
for a in "$@"; do printf '%s\n' "$a"; done > "$FAKE_XDG_EMAIL_OUT"
exit "${FAKE_XDG_EMAIL_EXIT:-0}"
