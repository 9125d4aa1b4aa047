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
mkdir -p "$dev"

if [[ ! -f "$dev/server.pem" ]]; then
  echo "server.sh: making a local CA and a certificate for 127.0.0.1 and localhost in $dev"
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 3650 \
    -subj "/CN=Woodspin development CA" -keyout "$dev/ca-key.pem" -out "$dev/ca.pem" 2>/dev/null
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes \
    -subj "/CN=localhost" -keyout "$dev/server-key.pem" -out "$dev/server.csr" 2>/dev/null
  printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' > "$dev/server.ext"
  openssl x509 -req -in "$dev/server.csr" -CA "$dev/ca.pem" -CAkey "$dev/ca-key.pem" -CAcreateserial \
    -days 825 -extfile "$dev/server.ext" -out "$dev/server.pem" 2>/dev/null
  chmod 600 "$dev/ca-key.pem" "$dev/server-key.pem"
fi
if [[ ! -f "$dev/reward-callback-secret" ]]; then
  (umask 077 && openssl rand -hex 32 > "$dev/reward-callback-secret")
fi
if [[ ! -f "$dev/offer-wall-secret" ]]; then
  (umask 077 && openssl rand -hex 32 > "$dev/offer-wall-secret")
fi

if [[ ! -x "$build/server/woodspin-server" ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target woodspin-server -j 8 >/dev/null

exec "$build/server/woodspin-server" --settings server/woodspin-server.sample.json --dev \
  --set tls.certificate="$dev/server.pem" --set tls.key="$dev/server-key.pem" \
  --set database.file="$dev/accounts.db" \
  --set applications.woodspin.rewardCallbackSecret="$(cat "$dev/reward-callback-secret")" \
  --set applications.woodspin.offerWallCallbackSecret="$(cat "$dev/offer-wall-secret")" "$@"
