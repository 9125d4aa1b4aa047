#!/usr/bin/env bash
# Set-up, build, and every test through CTest: once as a normal build, once under ASan and UBSan.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh

# The window smoke tests need a display; start a private Xvfb when none is set.
if [[ -z "${DISPLAY:-}" ]]; then
  Xvfb :97 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
  export DISPLAY=:97
fi
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

status=0
echo "== build: normal"
bash scripts/build.sh build
echo "== tests: normal"
ctest --test-dir build --output-on-failure -j "$(nproc)" || status=1

echo "== build: address and undefined-behaviour sanitizers"
bash scripts/build.sh build-asan -DWOODSPIN_SANITIZE=ON -DWOODSPIN_BENCH=OFF
echo "== tests: sanitizers"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt" \
  ctest --test-dir build-asan --output-on-failure -j "$(nproc)" || status=1

echo "== build: fuzz targets (clang, libFuzzer)"
bash scripts/build.sh build-fuzz -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DWOODSPIN_FUZZ=ON -DWOODSPIN_BENCH=OFF
echo "== fuzz: bounded runs"
ctest --test-dir build-fuzz --output-on-failure -j "$(nproc)" || status=1

exit $status
