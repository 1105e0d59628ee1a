#!/usr/bin/env bash
# Starts a PostgreSQL server on a free loopback port for the report tests and loads the example
# sales data into its database "sales". User qb, password secret (a throw-away test server).
# Usage: setup.sh STATE_DIR SALES_SQL. Writes the server's folder and port into STATE_DIR.
set -euo pipefail
state=$1
sql=$2
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1 || true)
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
  echo "PostgreSQL server programs not found (install the postgresql package)" >&2
  exit 1
fi
"$(dirname "$0")/cleanup.sh" "$state" || true
mkdir -p "$state"
d=$(mktemp -d)
run=()
echo secret > "$d/pw"
if [ "$(id -u)" -eq 0 ]; then
  # the server refuses to run as root
  chown -R postgres "$d"
  run=(runuser -u postgres --)
fi
port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
echo "$d" > "$state/dir"
echo "$bin" > "$state/bin"
"${run[@]}" "$bin/initdb" -D "$d/data" -A scram-sha-256 --pwfile="$d/pw" -U qb > "$d/initdb.log" 2>&1
"${run[@]}" "$bin/pg_ctl" -D "$d/data" -o "-p $port -k $d -c listen_addresses=127.0.0.1" -l "$d/log" -w start > /dev/null
export PGPASSWORD=secret
psql -h 127.0.0.1 -p "$port" -U qb -d postgres -v ON_ERROR_STOP=1 -q -c "CREATE DATABASE sales"
psql -h 127.0.0.1 -p "$port" -U qb -d sales -v ON_ERROR_STOP=1 -q -f "$sql"
# a sequence, whose nextval() a read-only report session must refuse
psql -h 127.0.0.1 -p "$port" -U qb -d sales -v ON_ERROR_STOP=1 -q -c "CREATE SEQUENCE report_test_sequence"
echo "$port" > "$state/port"
