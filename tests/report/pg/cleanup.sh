#!/usr/bin/env bash
# Stops the report tests' PostgreSQL server that setup.sh started, and removes its files.
set -uo pipefail
state=$1
[ -f "$state/dir" ] || exit 0
d=$(cat "$state/dir")
bin=$(cat "$state/bin" 2>/dev/null || true)
if [ -n "$bin" ] && [ -d "$d/data" ]; then
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$bin/pg_ctl" -D "$d/data" -m fast -w stop > /dev/null 2>&1
  else
    "$bin/pg_ctl" -D "$d/data" -m fast -w stop > /dev/null 2>&1
  fi
fi
rm -rf "$d" "$state"
exit 0
