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
# still loses nothing that was committed, only a crash of the machine would. With it, every commit
# is synced and the WAL is kept as a write-heavy deployment keeps it (server/README.md), with a
# gigabyte of segments ready from the start.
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
    fresh=0
    if [[ ! -f "$data/PG_VERSION" ]]; then
      fresh=1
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
    # A new cluster has no WAL segments to reuse yet, so under load it makes each next one (16 MB
    # written and synced) while every commit waits, some 30 ms. One that has run a while reuses
    # those of before its last checkpoint: a durable cluster starts like that, a gigabyte of them
    # made at once and handed over by a checkpoint.
    prepare_wal() {
      PGPASSWORD="$(cat "$folder/password")" "$bindir/psql" -X -q -h 127.0.0.1 -p "$port" -U woodspin -d postgres \
        -c "SELECT pg_logical_emit_message(false, 'prepare', ''), pg_switch_wal() FROM generate_series(1, 64)" \
        -c "CHECKPOINT" >/dev/null
    }
    sync_setting="-c fsync=off -c synchronous_commit=on -c full_page_writes=off"
    # Kept for reuse after each checkpoint, as a write-heavy deployment keeps them.
    ((durable)) && sync_setting="-c min_wal_size=1GB -c max_wal_size=4GB"
    for attempt in 1 2 3 4 5 6 7 8; do
      port="$(cat "$folder/port" 2>/dev/null || echo $((20000 + RANDOM % 40000)))"
      # A port something answers on is taken.
      if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then rm -f "$folder/port"; continue; fi
      if as_owner "$bindir/pg_ctl" -D "$data" -l "$folder/server.log" -w -t 60 -s start \
          -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories='' -c max_connections=400 $sync_setting" \
          >/dev/null 2>&1; then
        echo "$port" > "$folder/port"
        if ((durable && fresh)); then prepare_wal || echo "pg-cluster: could not prepare WAL segments" >&2; fi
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
