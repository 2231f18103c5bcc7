#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the archive's tests: Debian's postgresql package,
# initdb and pg_ctl in a new temporary directory, listening on a Unix socket there only (no
# TCP port), owned by the system user postgres (initdb refuses root). The database user's
# password is in a password file, as a plant's would be, so that every test connects
# through PGPASSFILE.
#   archive-postgres.sh start DIR   start a cluster in DIR (empty); prints the lines
#                                   DAR4410_TEST_POSTGRES=URL and PGPASSFILE=PATH
#   archive-postgres.sh stop DIR    stop it
set -euo pipefail
action=${1:?start or stop}
dir=${2:?a directory}
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bin/initdb" ] || { echo "error: no initdb (Debian package postgresql)" >&2; exit 1; }
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
case "$action" in
  start)
    mkdir -p "$dir"
    if [ "$(id -u)" -eq 0 ]; then chown postgres: "$dir"; fi
    password=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
    as_owner sh -c "umask 077; printf '%s\n' '$password' > '$dir/pw'"
    as_owner "$bin/initdb" -D "$dir/data" -U archive --auth=scram-sha-256 \
      --pwfile="$dir/pw" -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 ||
      { cat "$dir/initdb.log" >&2; exit 1; }
    as_owner rm -f "$dir/pw"
    as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c max_connections=60 -c fsync=on" \
      start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
    passfile=$dir/pgpass
    (umask 077; printf '%s:%s:*:archive:%s\n' "$dir" 5432 "$password" > "$passfile")
    PGPASSFILE=$passfile "$bin/psql" -q -h "$dir" -U archive -d postgres \
      -c "CREATE DATABASE archive_test" >/dev/null
    echo "DAR4410_TEST_POSTGRES=postgresql://archive@/archive_test?host=$dir"
    echo "PGPASSFILE=$passfile"
    ;;
  stop)
    [ -d "$dir/data" ] && as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null || true
    ;;
  *) echo "error: start or stop" >&2; exit 2 ;;
esac
