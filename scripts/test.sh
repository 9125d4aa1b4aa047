#!/usr/bin/env bash
# Set-up, build, and every test through CTest: once as a normal build, once under ASan and UBSan.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh

# Everything this script starts stops when it ends, whether the tests passed or not.
xvfb_pid=""
postgres_folder=""
cleanup() {
  if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  if [[ -n "$postgres_folder" ]]; then bash "$root/scripts/pg-cluster.sh" stop "$postgres_folder" || true; fi
}
trap cleanup EXIT

# The window smoke tests need a display; start a private Xvfb when none is set.
if [[ -z "${DISPLAY:-}" ]]; then
  Xvfb :97 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=:97
fi

# The back-end's store and contract tests run against PostgreSQL too, on a private cluster of
# this run; without it they fail here rather than skip.
echo "== PostgreSQL: a private cluster for the tests"
postgres_folder="$(mktemp -d "${TMPDIR:-/tmp}/woodspin-postgres.XXXXXX")"
WOODSPIN_TEST_POSTGRES="$(bash scripts/pg-cluster.sh start "$postgres_folder")"
export WOODSPIN_TEST_POSTGRES
export WOODSPIN_REQUIRE_POSTGRES=1
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

# CI keeps only the end of this output, so each stage's failed tests are named again there with
# the end of what they printed.
status=0
failed_logs=()
run_tests() {
  local dir="$1" log="$1/ctest-output.log"
  shift
  if "$@" ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" 2>&1 | tee "$log"; then return 0; fi
  failed_logs+=("$log")
  status=1
}
summarize_failures() {
  local log
  for log in "${failed_logs[@]}"; do
    echo "== failed in $(dirname "$log")"
    # A failed test's own output runs from its "***" line to the next test's line.
    awk '/^ *[0-9]+\/[0-9]+ Test +#/ { keep = /\*\*\*/ && !/\*\*\*Skipped/ } keep && !/^ +Start [0-9]+: /' "$log" | tail -n 150
    sed -n '/^The following tests FAILED:/,$p' "$log"
  done
}

echo "== build: normal"
bash scripts/build.sh build
echo "== tests: normal"
run_tests build

echo "== build: address and undefined-behaviour sanitizers"
bash scripts/build.sh build-asan -DWOODSPIN_SANITIZE=ON -DWOODSPIN_BENCH=OFF
echo "== tests: sanitizers"
run_tests build-asan env ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt"

echo "== build: fuzz targets (clang, libFuzzer)"
bash scripts/build.sh build-fuzz -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DWOODSPIN_FUZZ=ON -DWOODSPIN_BENCH=OFF
echo "== fuzz: bounded runs"
run_tests build-fuzz

summarize_failures
exit $status
