# Sourced by server.sh and run.sh: makes, on first use, a local certificate
# authority and a server certificate for 127.0.0.1 and localhost in a folder,
# and the reward and offer-wall callback secrets beside them, also as a private
# settings file for the back-end (a second --settings, so no secret is on a
# command line where ps shows it).
#   make_dev_certificate DIR  ->  DIR/ca.pem, DIR/server.pem, DIR/server-key.pem,
#                                 DIR/reward-callback-secret, DIR/offer-wall-secret,
#                                 DIR/secrets.json
make_dev_certificate() {
  local dev="$1"
  mkdir -p "$dev"
  if [[ ! -f "$dev/server.pem" ]]; then
    echo "making a local CA and a certificate for 127.0.0.1 and localhost in $dev"
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 3650 \
      -subj "/CN=Woodspin development CA" -keyout "$dev/ca-key.pem" -out "$dev/ca.pem" 2>/dev/null
    openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes \
      -subj "/CN=localhost" -keyout "$dev/server-key.pem" -out "$dev/server.csr" 2>/dev/null
    printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' > "$dev/server.ext"
    openssl x509 -req -in "$dev/server.csr" -CA "$dev/ca.pem" -CAkey "$dev/ca-key.pem" -CAcreateserial \
      -days 825 -extfile "$dev/server.ext" -out "$dev/server.pem" 2>/dev/null
    chmod 600 "$dev/ca-key.pem" "$dev/server-key.pem"
  fi
  local secret
  for secret in reward-callback-secret offer-wall-secret; do
    if [[ ! -f "$dev/$secret" ]]; then
      (umask 077 && openssl rand -hex 32 > "$dev/$secret")
    fi
  done
  (umask 077 && printf '{"applications": {"woodspin": {"rewardCallbackSecret": "%s", "offerWallCallbackSecret": "%s"}}}\n' \
    "$(cat "$dev/reward-callback-secret")" "$(cat "$dev/offer-wall-secret")" > "$dev/secrets.json")
}
