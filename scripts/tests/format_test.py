#!/usr/bin/env python3
"""scripts/format --check on small made-up trees: each case's exit status, so
that the check fails both on a file that differs and on a .clang-format that
clang-format cannot read (which checks nothing)."""

import os
import shutil
import subprocess
import sys
import tempfile

SCRIPT = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "format")

GOOD_STYLE = "BasedOnStyle: Google\nColumnLimit: 120\n"
FORMATTED = "int Add(int a, int b) { return a + b; }\n"

UNFORMATTED = "int   Add(int a,int b){return a+b;}\n"

# name, .clang-format, the source file, exit status of --check, other files ({path: text})
CASES = [
    ("formatted", GOOD_STYLE, FORMATTED, 0, {}),
    ("a file that differs", GOOD_STYLE, UNFORMATTED, 1, {}),
    ("an unknown key in .clang-format", GOOD_STYLE + "NoSuchKeyAtAll: true\n", FORMATTED, 2, {}),
    ("a value clang-format does not know", "BasedOnStyle: Google\nColumnLimit: wide\n", FORMATTED, 2, {}),
    ("a sub-folder's .clang-format that turns formatting off", GOOD_STYLE, UNFORMATTED, 1,
     {"lib/.clang-format": "DisableFormat: true\n"}),
    ("a sub-folder's own style", GOOD_STYLE, FORMATTED, 1, {"lib/deep/.clang-format": "BasedOnStyle: LLVM\n"}),
    ("a file clang-format is told to ignore", GOOD_STYLE, UNFORMATTED, 1, {"lib/.clang-format-ignore": "A.cpp\n"}),
]


def check_status(style, source, others):
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "scripts"))
        shutil.copy(SCRIPT, os.path.join(root, "scripts", "format"))
        with open(os.path.join(root, ".clang-format"), "w", encoding="utf-8") as f:
            f.write(style)
        os.makedirs(os.path.join(root, "lib"))
        with open(os.path.join(root, "lib", "A.cpp"), "w", encoding="utf-8") as f:
            f.write(source)
        for relative, text in others.items():
            os.makedirs(os.path.dirname(os.path.join(root, relative)), exist_ok=True)
            with open(os.path.join(root, relative), "w", encoding="utf-8") as f:
                f.write(text)
        result = subprocess.run([sys.executable, os.path.join(root, "scripts", "format"), "--check"],
                                capture_output=True, text=True, check=False)
        return result.returncode, result.stdout + result.stderr


def main():
    if shutil.which("clang-format") is None:
        print("clang-format is not installed (scripts/packages.txt lists it)")
        return 1
    failed = False
    for name, style, source, expected, others in CASES:
        status, output = check_status(style, source, others)
        if status != expected:
            failed = True
            print(f"FAIL {name}: exit status {status}, expected {expected}\n{output}")
        else:
            print(f"ok   {name}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
