#!/usr/bin/env bash
# Runs the game in a window against a local back-end, with no set-up beyond
# Debian's packages:
#   scripts/run.sh [--offline] [game options...]
# It installs what is missing (scripts/setup.sh), builds the game and the
# back-end, makes on first use a local CA and server certificate under the
# data folder's dev-server/ (with the back-end's database beside them),
# starts the back-end on 127.0.0.1 on a free port in development mode, and
# points the game and the ad network's stand-in at it (ZorbelConfig.domain,
# ZorbelConfig.caFile, adNetwork.backendUrl, adNetwork.caFile and the reward
# callback's secret file). The connectivity probe asks the local back-end too,
# so the ads play on a machine without internet. The back-end stops when the game exits. With --offline no back-end runs: the
# SDK answers on the device with its offline server.
# The data folder is the game's: --set dataFolder=DIR, else
# $XDG_DATA_HOME/woodspin, else ~/.local/share/woodspin.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
build="${WOODSPIN_BUILD_DIR:-build}"

offline=false
game_args=()
data="${XDG_DATA_HOME:-$HOME/.local/share}/woodspin"
previous=""
for arg in "$@"; do
  if [[ "$arg" == "--offline" ]]; then
    offline=true
    continue
  fi
  if [[ "$previous" == "--set" && "$arg" == dataFolder=* ]]; then data="${arg#dataFolder=}"; fi
  game_args+=("$arg")
  previous="$arg"
done

# The build's percentage as it goes: one line rewritten on a terminal, a line
# every tenth otherwise.
show_progress() {
  local line percent shown=-1
  while IFS= read -r line; do
    if [[ "$line" =~ ^\[\ *([0-9]+)%\] ]]; then
      percent=${BASH_REMATCH[1]}
    elif [[ "$line" =~ ^\[([0-9]+)/([0-9]+)\] ]]; then  # Ninja
      percent=$((BASH_REMATCH[1] * 100 / BASH_REMATCH[2]))
    else
      continue
    fi
    ((percent > shown)) || continue
    if [[ -t 1 ]]; then
      printf '\rrun.sh: building... %3d%%' "$percent"
      shown=$percent
    elif ((percent / 10 > shown / 10 || shown < 0)); then
      echo "run.sh: building... $percent%"
      shown=$percent
    fi
  done
  if [[ -t 1 && $shown -ge 0 ]]; then echo; fi
}

bash scripts/setup.sh
mkdir -p "$build"
build_log="$build/run-build.log"
echo "run.sh: building the game and the back-end (a first build takes a few minutes; log: $build_log)"
if ! { cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
       cmake --build "$build" -j "$(nproc)" --target woodspin woodspin-server woodspin_generated_assets; } 2>&1 |
     tee "$build_log" | show_progress; then
  echo "run.sh: the build failed; the end of $build_log:" >&2
  tail -n 40 "$build_log" >&2
  exit 1
fi

if $offline; then
  exec "$build/game/woodspin" --set ZorbelConfig.isFakeServer=true "${game_args[@]}"
fi

source scripts/dev-certificate.sh
dev="$data/dev-server"
make_dev_certificate "$dev"
app_id="$(sed -n 's/.*"applicationId" *: *"\([^"]*\)".*/\1/p' data/platform/Device.json)"
log="$dev/server.log"
# The back-end keeps the port of its last run when that port is free, so a
# back-end restarted by hand is found where the game last saw it.
port_file="$dev/port"
server=""
trap 'if [[ -n "$server" ]]; then kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true; fi' EXIT

# Starts the back-end on port $1 (0: any free one); sets $server and $port, or
# leaves $port empty when it did not start.
start_backend() {
  : > "$log"
  "$build/server/woodspin-server" --settings server/woodspin-server.sample.json --settings "$dev/secrets.json" --dev \
    --set listen.port="$1" \
    --set tls.certificate="$dev/server.pem" --set tls.key="$dev/server-key.pem" \
    --set database.file="$dev/accounts.db" \
    --set applications.woodspin.gamePackageId="$app_id" 2>"$log" &
  server=$!
  port=""
  for _ in $(seq 1 200); do
    port="$(sed -n 's/.*serving HTTPS on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$log" | head -n 1)"
    [[ -n "$port" ]] && return 0
    kill -0 "$server" 2>/dev/null || { wait "$server" 2>/dev/null || true; server=""; return 0; }
    sleep 0.05
  done
}

# Whether something answers on 127.0.0.1:$1 (a listening socket may be shared,
# so a bind that succeeds does not prove the port free).
port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

previous_port="$(cat "$port_file" 2>/dev/null || true)"
port=""
if [[ "$previous_port" =~ ^[0-9]+$ ]] && ! port_in_use "$previous_port"; then start_backend "$previous_port"; fi
if [[ -z "$port" && -z "$server" ]]; then
  if [[ -n "$previous_port" ]]; then echo "run.sh: port $previous_port of the last run is taken; the back-end takes another"; fi
  start_backend 0
fi
if [[ -z "$server" ]]; then
  echo "run.sh: the back-end did not start:" >&2
  cat "$log" >&2
  exit 1
fi
if [[ -z "$port" ]]; then
  echo "run.sh: the back-end did not say where it listens; see $log" >&2
  exit 1
fi
echo "$port" > "$port_file"
echo "run.sh: back-end on https://127.0.0.1:$port (log: $log)"

# The offer walls' stand-ins play the walls' servers: they credit completed offers through the
# back-end's signed currency callbacks, under the same secret.
"$build/game/woodspin" --set ZorbelConfig.domain="https://127.0.0.1:$port" \
  --set ZorbelConfig.caFile="$dev/ca.pem" \
  --set ZorbelConfig.probeUrl="https://127.0.0.1:$port/api/v1/health" \
  --set offerWalls.backend="https://127.0.0.1:$port" --set offerWalls.caFile="$dev/ca.pem" \
  --set offerWalls.secretFile="$dev/offer-wall-secret" \
  --set adNetwork.backendUrl="https://127.0.0.1:$port" --set adNetwork.caFile="$dev/ca.pem" \
  --set adNetwork.secretFile="$dev/reward-callback-secret" "${game_args[@]}"
