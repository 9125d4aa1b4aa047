#!/usr/bin/env bash
# Builds and runs every benchmark; figures go to standard output.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
bash scripts/build.sh build-bench -DCMAKE_BUILD_TYPE=Release
for b in $(find build-bench/bench -maxdepth 3 -type f -executable -name 'bench_*' | sort); do
  echo "== $b"
  "$b" --benchmark_min_time=0.2 "$@"
done
