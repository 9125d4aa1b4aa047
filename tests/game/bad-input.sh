#!/usr/bin/env bash
# The real game program on bad input. Damaged copies of its designer data must
# stop it at start with exit status 1 and a message that names the file and
# the key, never abort; a settings typo is warned about by name, a wrong-typed
# setting is refused naming its key.
# Usage: bad-input.sh WOODSPIN_BINARY SOURCE_DATA_DIR ASSET_DIR
set -uo pipefail
game="$1" data="$2" art="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# check NAME FILE EXPECTED... : FILE (relative to the data folder) has been damaged in $work/data.
check() {
  local name="$1" file="$2"; shift 2
  local log="$work/$name.log"
  # Offline, and the connectivity probe on loopback: nothing leaves this machine.
  "$game" --headless --seconds 2 --set gameDataFolder="$work/data" --set dataFolder="$work/save-$name" \
    --set ZorbelConfig.isFakeServer=true --set ZorbelConfig.probeUrl=https://127.0.0.1:9/ >"$log" 2>&1
  local status=$?
  local ok=1
  [[ $status -eq 1 ]] || { echo "$name: exit status $status, not 1"; ok=0; }
  for expected in "$file" "$@"; do
    grep -qF -- "$expected" "$log" || { echo "$name: the message does not name '$expected'"; ok=0; }
  done
  if [[ $ok -eq 0 ]]; then
    failures=$((failures + 1))
    sed 's/^/    /' "$log" | tail -5
  else
    echo "$name: ok"
  fi
}

# damage NAME FILE SED_EXPRESSION... : a fresh copy of the data with FILE changed.
damage() {
  rm -rf "$work/data" && cp -r "$data" "$work/data"
  local file="$1"; shift
  sed -i "$@" "$work/data/$file"
}

shop=game/shop/CurrencyShop.json
damage "$shop" -e '0,/"prize": 5/s//"prize": "5"/'
check string-price "$shop" 'gameShopItem[0].prize'
damage "$shop" -e '0,/"prize": 5,/s//"pri/' -e '/"pri/q'
check truncated "$shop" 'not valid JSON'
damage "$shop" -e '0,/"prize": 5,/s///'
check missing-price "$shop" 'gameShopItem[0].prize is missing'
damage "$shop" -e '0,/"prize": 5/s//"prize": -5/'
check negative-price "$shop" 'gameShopItem[0].prize must be a whole number of at least 0'

# A picture the designer data names, missing or cut short in a copy of the art.
for broken in missing-knife cut-knife; do
  rm -rf "$work/assets" && cp -r "$art" "$work/assets"
  if [[ $broken == missing-knife ]]; then
    rm "$work/assets/art/knife_01.png"
    expected="no knife_01.png under $work/assets/art"
  else
    truncate -s 100 "$work/assets/art/knife_01.png"
    expected="$work/assets/art/knife_01.png is cut short"
  fi
  rm -rf "$work/data" && cp -r "$data" "$work/data"
  "$game" --headless --seconds 1 --set assetFolder="$work/assets" --set dataFolder="$work/save-$broken" \
    --set ZorbelConfig.isFakeServer=true --set ZorbelConfig.probeUrl=https://127.0.0.1:9/ >"$work/$broken.log" 2>&1
  status=$?
  if [[ $status -ne 1 ]] || ! grep -qF "$expected" "$work/$broken.log" || ! grep -qF "Knives.json" "$work/$broken.log"; then
    echo "$broken: exit status $status (wanted 1), naming Knives.json and '$expected':"
    sed 's/^/    /' "$work/$broken.log" | tail -5
    failures=$((failures + 1))
  else
    echo "$broken: ok"
  fi
done

# settings NAME STATUS EXPECTED [--set key=value]... : a run on the shipped data.
settings() {
  local name="$1" want="$2" expected="$3"; shift 3
  local log="$work/$name.log"
  "$game" --headless --seconds 0.5 --set dataFolder="$work/save-$name" --set ZorbelConfig.isFakeServer=true \
    --set ZorbelConfig.probeUrl=https://127.0.0.1:9/ "$@" >"$log" 2>&1
  local status=$?
  if [[ $status -ne $want ]] || ! grep -qF -- "$expected" "$log"; then
    echo "$name: exit status $status (wanted $want), and the log should hold '$expected':"
    sed 's/^/    /' "$log" | tail -5
    failures=$((failures + 1))
  else
    echo "$name: ok"
  fi
}
settings typo 0 "setting dataFoldr is not one this program knows" --set dataFoldr="$work/elsewhere"
settings wrong-type 2 "setting randomSeed must be a whole number" --set randomSeed=banana
# What scripts/run.sh passes is known.
settings known 0 "stage" --set randomSeed=5 --set ZorbelConfig.domain=https://127.0.0.1:9 \
  --set ZorbelConfig.caFile="$work/ca.pem" --set offerWalls.backend=https://127.0.0.1:9 \
  --set offerWalls.caFile="$work/ca.pem" --set offerWalls.secretFile="$work/secret" \
  --set adNetwork.backendUrl=https://127.0.0.1:9 --set adNetwork.caFile="$work/ca.pem" \
  --set adNetwork.secretFile="$work/secret"
if grep -q "not one this program knows" "$work/known.log"; then
  echo "known: a setting the scripts pass is not known:"; grep "not one this program knows" "$work/known.log"
  failures=$((failures + 1))
fi

echo "$((9 - failures)) passed, $failures failed"
[[ $failures -eq 0 ]]
