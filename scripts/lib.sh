# Shared steps of scripts/run and scripts/test: install what is missing,
# configure and build. Sourced, not run.
set -euo pipefail

KESTROVA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${KESTROVA_BUILD_DIR:-$KESTROVA_ROOT/build}"

# Installs the packages of scripts/packages.txt that are missing. A line
# "<package> <command>" installs the package only where no such command is
# found: a Node.js installed from elsewhere brings its own npm, which Debian's
# npm package would conflict with.
kestrova_install_packages() {
  local missing=()
  local pkg command
  while read -r pkg command; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    if [[ -n "$command" ]]; then
      command -v "$command" >/dev/null || missing+=("$pkg")
    elif ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done < "$KESTROVA_ROOT/scripts/packages.txt"
  if (( ${#missing[@]} )); then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [[ $(id -u) -ne 0 ]] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

kestrova_build() {
  local extra=()
  if command -v ccache >/dev/null; then
    extra+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  if [[ "${KESTROVA_SANITIZE:-0}" == 1 ]]; then
    extra+=(-DKESTROVA_SANITIZE=ON)
  fi
  # ctest's time limits stretch with the tests' own deadlines.
  extra+=(-DKESTROVA_TEST_TIME_FACTOR="${KESTROVA_TEST_TIME_FACTOR:-1}")
  cmake -S "$KESTROVA_ROOT" -B "$BUILD_DIR" -G Ninja "${extra[@]}" >/dev/null
  cmake --build "$BUILD_DIR" -j "$(nproc)"
}

# The ctest time limit of a test that sets none: ten minutes, stretched by
# KESTROVA_TEST_TIME_FACTOR as every test's deadlines are. It only catches a
# test that is stuck.
kestrova_default_timeout() {
  python3 -c 'import math, sys; print(math.ceil(600 * max(1.0, float(sys.argv[1]))))' "${KESTROVA_TEST_TIME_FACTOR:-1}"
}

# Runs ctest in a build folder, then the check of the sanitizers' reports: in
# a sanitizer build every process of the run writes its reports into
# <build>/sanitizer-reports (cmake/SanitizerEnvironment.cmake), and any report
# fails the run, also one of a child process whose end no test judged.
# Fails when either fails.
kestrova_ctest() {
  local dir="$1"
  shift
  rm -rf "$dir/sanitizer-reports"
  local status=0
  (cd "$dir" && ctest "$@") || status=$?
  python3 "$KESTROVA_ROOT/scripts/sanitizer_reports.py" "$dir/sanitizer-reports" || status=1
  return "$status"
}

# The engine's and the service's tests built with ASan and UBSan in a build
# folder of their own, only the targets they need (the service tests start
# the kestrova program), and run by their library labels.
KESTROVA_ENGINE_TEST_LIBRARIES=(foundation inventory purchasing documents net webaccess)

kestrova_sanitize_engine_tests() {
  local dir="${KESTROVA_SANITIZE_BUILD_DIR:-$KESTROVA_ROOT/build-sanitize-engine}"
  local extra=(-DKESTROVA_SANITIZE=ON -DKESTROVA_BENCH=OFF -DKESTROVA_TEST_TIME_FACTOR="${KESTROVA_TEST_TIME_FACTOR:-1}")
  if command -v ccache >/dev/null; then
    extra+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$KESTROVA_ROOT" -B "$dir" -G Ninja "${extra[@]}" >/dev/null
  local targets=(kestrova)
  local library
  for library in "${KESTROVA_ENGINE_TEST_LIBRARIES[@]}"; do
    targets+=("${library}_tests")
  done
  cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"
  local labels
  labels="^($(IFS='|'; echo "${KESTROVA_ENGINE_TEST_LIBRARIES[*]}"))\$"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    kestrova_ctest "$dir" --output-on-failure -j "$(nproc)" --timeout "$(kestrova_default_timeout)" -L "$labels" "$@"
}
