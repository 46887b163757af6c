#!/usr/bin/env python3
"""The check of the sanitizers' reports on a small planted test run: a test
whose child process makes a sanitizer report, and judges nothing of the
child's end, passes under ctest, and the run (kestrova_ctest of
scripts/lib.sh, as scripts/test runs it, with the environment of
cmake/SanitizerEnvironment.cmake) must fail and show the report; a child
without a fault leaves the run passing."""

import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# A test that starts a child and looks only at its own work, as a test that
# starts the service and stops it at its end does.
PROBE = r"""
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  const char* fault = argc > 1 ? argv[1] : "";
  const pid_t child = fork();
  if (child == 0) {
    if (std::strcmp(fault, "overflow") == 0) {
      char* volatile bytes = static_cast<char*>(std::malloc(8));
      bytes[argc + 8] = 1;
      std::free(bytes);
    } else if (std::strcmp(fault, "signed") == 0) {
      volatile int big = INT_MAX;
      volatile int more = big + argc;
      (void)more;
    } else if (std::strcmp(fault, "leak") == 0) {
      void* volatile kept = std::malloc(64);
      kept = nullptr;
    }
    std::exit(0);
  }
  int status = 0;
  (void)waitpid(child, &status, 0);
  return 0;
}
"""

# name, the child's fault, whether the run fails, what its output shows
CASES = [
    ("a heap overflow in a test's child", "overflow", True, "ERROR: AddressSanitizer: heap-buffer-overflow"),
    ("a signed overflow in a test's child", "signed", True, "runtime error: signed integer overflow"),
    ("a leak in a test's child", "leak", True, "ERROR: LeakSanitizer: detected memory leaks"),
    ("a test's child without a fault", "none", False, "100% tests passed"),
]


def build_probe(folder):
    compiler = shutil.which("c++") or shutil.which("g++")
    if compiler is None:
        return None, "no C++ compiler"
    source = os.path.join(folder, "probe.cpp")
    with open(source, "w", encoding="utf-8") as f:
        f.write(PROBE)
    probe = os.path.join(folder, "probe")
    # Built as the sanitizer build builds every program: with the start-up
    # code that sends the undefined-behaviour reports to the log path.
    built = subprocess.run([compiler, "-g", "-fsanitize=address,undefined", "-fno-sanitize-recover=undefined",
                            "-fno-omit-frame-pointer", source,
                            os.path.join(ROOT, "testsupport", "SanitizerReportPath.cpp"), "-o", probe],
                           capture_output=True, text=True)
    return (probe, "") if built.returncode == 0 else (None, built.stderr)


def run(folder, probe, fault):
    """A build folder of one planted test, run as scripts/test runs one: the status and the output."""
    run_folder = os.path.join(folder, "run-" + fault)
    os.makedirs(run_folder)
    with open(os.path.join(run_folder, "CTestTestfile.cmake"), "w", encoding="utf-8") as f:
        f.write(f'set(KESTROVA_SANITIZER_REPORTS "{run_folder}/sanitizer-reports")\n'
                f'set(KESTROVA_LSAN_SUPPRESSIONS "{ROOT}/testsupport/lsan-suppressions.txt")\n'
                f'include("{ROOT}/cmake/SanitizerEnvironment.cmake")\n'
                f'add_test(planted "{probe}" "{fault}")\n')
    env = {k: v for k, v in os.environ.items() if k not in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")}
    done = subprocess.run(["bash", "-c", 'source "$1/scripts/lib.sh" && kestrova_ctest "$2" --output-on-failure',
                           "kestrova_ctest", ROOT, run_folder], capture_output=True, text=True, env=env)
    return done.returncode, done.stdout + done.stderr


def main():
    failed = False
    with tempfile.TemporaryDirectory() as folder:
        probe, why = build_probe(folder)
        if probe is None:
            print(f"FAIL the planted test could not be built with the sanitizers: {why}")
            return 1
        for name, fault, fails, shown in CASES:
            status, output = run(folder, probe, fault)
            planted_passed = "100% tests passed" in output
            if (status != 0) != fails or shown not in output or not planted_passed:
                failed = True
                print(f"FAIL {name}: exit status {status} (the run should {'fail' if fails else 'pass'}), "
                      f"the planted test {'passed' if planted_passed else 'did not pass'}, "
                      f"{shown!r} {'shown' if shown in output else 'not shown'}:\n{output}")
            else:
                print(f"ok   {name}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
