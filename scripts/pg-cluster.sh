#!/usr/bin/env bash
# A private PostgreSQL cluster for the tests and benchmarks: its files in FOLDER, listening on
# 127.0.0.1 only, on a free port, no Unix socket, password log-in. Run as root, the server runs as
# an unprivileged user (postgres, else nobody). No system service or system cluster is touched.
#
#   scripts/pg-cluster.sh start FOLDER [--durable]   starts it (making it first when FOLDER has none)
#                                                    and prints its libpq connection address
#   scripts/pg-cluster.sh stop FOLDER                stops it and removes FOLDER
#   scripts/pg-cluster.sh kill FOLDER                kills its processes with SIGKILL, keeping the files;
#                                                    start FOLDER brings it back on the same port
#
# Without --durable the cluster does not sync to disk (fsync=off): a crash of the server process
# still loses nothing that was committed, only a crash of the machine would.
set -euo pipefail
command="${1:-}"; folder="${2:-}"
[[ -n "$command" && -n "$folder" ]] || { echo "usage: $0 start|stop|kill FOLDER [--durable]" >&2; exit 2; }
durable=0
[[ "${3:-}" == "--durable" ]] && durable=1

bindir="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"
[[ -x "$bindir/pg_ctl" ]] || { echo "pg-cluster: no PostgreSQL server found; run scripts/setup.sh" >&2; exit 1; }

as_owner() {
  if [[ $(id -u) -eq 0 ]]; then
    local user=postgres
    id -u postgres >/dev/null 2>&1 || user=nobody
    runuser -u "$user" -- "$@"
  else
    "$@"
  fi
}

data="$folder/data"
case "$command" in
  start)
    mkdir -p "$folder"
    if [[ ! -f "$data/PG_VERSION" ]]; then
      (umask 077 && openssl rand -hex 16 > "$folder/password")
      if [[ $(id -u) -eq 0 ]]; then
        owner=postgres; id -u postgres >/dev/null 2>&1 || owner=nobody
        chown "$owner" "$folder" "$folder/password"
      fi
      as_owner "$bindir/initdb" -D "$data" -U woodspin --auth=scram-sha-256 --pwfile="$folder/password" \
        -E UTF8 --locale=C.UTF-8 >"$folder/initdb.log" 2>&1 ||
        { cat "$folder/initdb.log" >&2; exit 1; }
    fi
    address() { echo "host=127.0.0.1 port=$(cat "$folder/port") dbname=postgres user=woodspin password=$(cat "$folder/password")"; }
    if as_owner "$bindir/pg_ctl" -D "$data" status >/dev/null 2>&1; then address; exit 0; fi
    sync_setting="-c fsync=off -c synchronous_commit=on -c full_page_writes=off"
    ((durable)) && sync_setting=""
    for attempt in 1 2 3 4 5 6 7 8; do
      port="$(cat "$folder/port" 2>/dev/null || echo $((20000 + RANDOM % 40000)))"
      # A port something answers on is taken.
      if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then rm -f "$folder/port"; continue; fi
      if as_owner "$bindir/pg_ctl" -D "$data" -l "$folder/server.log" -w -t 60 -s start \
          -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories='' -c max_connections=400 $sync_setting" \
          >/dev/null 2>&1; then
        echo "$port" > "$folder/port"
        address
        exit 0
      fi
      # A server that was killed may leave its processes a moment; a taken port needs another one.
      if [[ -f "$folder/port" ]] && grep -q "could not bind\|Address already in use" "$folder/server.log"; then
        rm -f "$folder/port"
      fi
      sleep 0.5
    done
    echo "pg-cluster: the server did not start; its log:" >&2
    tail -n 30 "$folder/server.log" >&2 || true
    exit 1
    ;;
  stop)
    if [[ -f "$data/postmaster.pid" ]]; then
      as_owner "$bindir/pg_ctl" -D "$data" -w -t 60 -s stop -m fast >/dev/null 2>&1 || true
    fi
    rm -rf "$folder"
    ;;
  kill)
    # The server and each of its processes at once, as a crash would: the server is held first so
    # it starts no new process, and this returns once they are all gone.
    pid="$(head -n 1 "$data/postmaster.pid")"
    kill -STOP "$pid"
    children="$(cat /proc/"$pid"/task/*/children 2>/dev/null || true)"
    for child in $children; do kill -KILL "$child" 2>/dev/null || true; done
    kill -KILL "$pid"
    gone() { [[ ! -d /proc/$1 ]] || grep -q '^State:[[:space:]]*Z' /proc/"$1"/status 2>/dev/null; }
    for process in "$pid" $children; do
      until gone "$process"; do sleep 0.02; done
    done
    # Where nothing reaps orphans the dead server stays a zombie that its lock file still names.
    rm -f "$data/postmaster.pid"
    ;;
  *)
    echo "usage: $0 start|stop|kill FOLDER [--durable]" >&2; exit 2
    ;;
esac
