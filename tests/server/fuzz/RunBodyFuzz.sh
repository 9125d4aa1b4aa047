#!/usr/bin/env bash
# Builds the body-parsing fuzzer with clang in BUILD_DIR and runs it for SECONDS on the seed corpus.
# Usage: RunBodyFuzz.sh BUILD_DIR SECONDS
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$1"
seconds="$2"
cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j 4 >/dev/null
mkdir -p "$build/corpus"
# New inputs go to the build's corpus; the checked-in seeds stay as they are.
"$build/server_body_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
  -print_final_stats=1 "$build/corpus" "$here/corpus"
