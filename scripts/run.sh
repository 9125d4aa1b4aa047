#!/usr/bin/env bash
# Set-up, build, then runs the program in a window (for now the engine demo;
# pass --headless --frames N [--screenshot FILE.png] to run without one).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
bash scripts/build.sh build
exec build/game/woodspin "$@"
