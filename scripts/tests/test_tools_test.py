#!/usr/bin/env python3
"""cmake/TestTools.cmake on a small made-up project: a test whose program is
not on PATH is still registered and fails naming the program and its Debian
package, one whose program is there runs it, and the test's ctest time limit
stretches with KESTROVA_TEST_TIME_FACTOR as the configure run is given it."""

import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

PROJECT = """cmake_minimum_required(VERSION 3.25)
project(tools NONE)
include({root}/cmake/TestTools.cmake)
enable_testing()
kestrova_tool_test(needs_npm TOOLS KESTROVA_NPM COMMAND ${{KESTROVA_NPM}} --version)
kestrova_test_timeout(needs_npm 240)
"""

# name, programs on PATH, KESTROVA_TEST_TIME_FACTOR of the configure run,
# the entry passes, words its output holds, its time limit
CASES = [
    ("npm missing", [], "1", False, "not found when the build was configured: npm (Debian package npm)", 240),
    ("npm there", ["npm"], "1", True, "9.2.0", 240),
    ("a sanitized run's factor", ["npm"], "3", True, "9.2.0", 720),
    ("a factor with a fraction", ["npm"], "1.25", True, "9.2.0", 300),
    ("a factor below 1 counts as 1", ["npm"], "0.5", True, "9.2.0", 240),
]


def run_case(programs, factor):
    with tempfile.TemporaryDirectory() as top:
        source = os.path.join(top, "source")
        build = os.path.join(top, "build")
        tools = os.path.join(top, "bin")
        os.makedirs(source)
        os.makedirs(tools)
        with open(os.path.join(source, "CMakeLists.txt"), "w", encoding="utf-8") as f:
            f.write(PROJECT.format(root=ROOT))
        # A stand-in for each program given: it answers a version.
        for program in programs:
            path = os.path.join(tools, program)
            with open(path, "w", encoding="utf-8") as f:
                f.write("#!/bin/sh\necho 9.2.0\n")
            os.chmod(path, 0o755)
        env = dict(os.environ, PATH=tools, KESTROVA_TEST_TIME_FACTOR=factor)
        cmake = shutil.which("cmake")
        ctest = shutil.which("ctest")
        # Ninja named by its path: PATH holds only the stand-ins.
        configured = subprocess.run([cmake, "-S", source, "-B", build, "-G", "Ninja",
                                     "-DCMAKE_MAKE_PROGRAM=" + shutil.which("ninja")], env=env,
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if configured.returncode != 0:
            return None, False, configured.stdout
        listed = json.loads(subprocess.run([ctest, "--show-only=json-v1"], cwd=build, env=env, check=True,
                                           stdout=subprocess.PIPE, text=True).stdout)
        limits = {test["name"]: next((p["value"] for p in test.get("properties", []) if p["name"] == "TIMEOUT"),
                                     None) for test in listed["tests"]}
        done = subprocess.run([ctest, "--output-on-failure", "-V"], cwd=build, env=env, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True)
        return limits, done.returncode == 0, " ".join(done.stdout.split())


def main():
    failed = False
    for name, programs, factor, passes, words, limit in CASES:
        limits, passed, output = run_case(programs, factor)
        wrong = []
        if limits != {"needs_npm": limit}:
            wrong.append("the entries and their time limits are %r, not %r" % (limits, {"needs_npm": limit}))
        if passed != passes:
            wrong.append("the entry %s" % ("passed" if passed else "failed"))
        if words not in output:
            wrong.append("the output does not say %r:\n%s" % (words, output[-1500:]))
        if wrong:
            failed = True
            print("FAIL %s: %s" % (name, "; ".join(wrong)))
        else:
            print("ok   %s" % name)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
