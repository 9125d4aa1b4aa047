#!/usr/bin/env bash
# Starts the back-end on https://127.0.0.1:8443 in development mode (random token secret per start).
# Makes a local CA, a server certificate, a reward-callback secret and an offer-wall callback secret
# under build/server-dev on first use.
# Extra arguments go to the server, e.g. --set listen.port=9443.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
build="${WOODSPIN_BUILD_DIR:-build}"
dev="$build/server-dev"

source scripts/dev-certificate.sh
make_dev_certificate "$dev"

if [[ ! -x "$build/server/woodspin-server" ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target woodspin-server -j 8 >/dev/null

exec "$build/server/woodspin-server" --settings server/woodspin-server.sample.json --settings "$dev/secrets.json" --dev \
  --set tls.certificate="$dev/server.pem" --set tls.key="$dev/server-key.pem" \
  --set database.file="$dev/accounts.db" "$@"
