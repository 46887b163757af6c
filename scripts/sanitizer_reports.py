#!/usr/bin/env python3
"""Fails a test run on any sanitizer report that its processes made.

Usage: sanitizer_reports.py <reports folder>

In a sanitizer build ctest gives every process it starts, and every process
those start, a log_path in the build tree's sanitizer-reports folder
(cmake/SanitizerEnvironment.cmake): each report is a file report.<pid>. A
test that starts the service, the desktop or the agent judges its exit
status at most, so a report of such a child (an overflow, a crash at its
stop, a leak) would pass unseen; this check, run after ctest by
scripts/test, fails the run on any report holding "ERROR:" or "runtime
error:" and shows each. Exit status 1 when there is one, 0 otherwise (no
folder: no sanitizer build, nothing to check).
"""

import os
import sys

MARKS = ("ERROR:", "runtime error:")
SHOWN_LINES = 60


def reports(folder):
    """(path, text) of every report in the folder that holds a mark."""
    found = []
    if not os.path.isdir(folder):
        return found
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if not os.path.isfile(path):
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        if any(mark in text for mark in MARKS):
            found.append((path, text))
    return found


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    found = reports(argv[1])
    for path, text in found:
        lines = text.splitlines()
        print(f"sanitizer report {path}:")
        for line in lines[:SHOWN_LINES]:
            print("  " + line)
        if len(lines) > SHOWN_LINES:
            print(f"  ... ({len(lines) - SHOWN_LINES} more lines)")
    if found:
        print(f"{len(found)} sanitizer report(s) in {argv[1]}: the run fails")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
