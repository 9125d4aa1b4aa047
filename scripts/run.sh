#!/usr/bin/env bash
# Set-up, build, and start the program. Extra arguments go to the program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
bash scripts/build.sh build
exec build/engine/engine-core-demo "$@"
