#!/usr/bin/env bash
# The scheduler benchmark: program folders of idle schedules (none of them due) and packages,
# made by bench_schedulerpass, and for each folder
#   - one pass (single schedules, then packages) in a process of its own, best and median;
#   - the idle scheduler (qbx -sched, the default poll of 15 s) over a minute: its processor
#     time as a share of one core, its resident memory at the end and its peak;
#   - the wait of a write from another process (Python's sqlite3, as the editor would write a
#     row, without a flush to the disk at each commit so that the figure is the wait for the
#     database's locks), alone and while passes run one after the other without a pause (far
#     more often than a scheduler runs them, so that many writes meet a pass).
# Prints one Markdown table.
#
#   bench/scheduler/run.sh [SCHEDULES...]   (default 1000 10000 100000)
#   QB_BENCH_PACKAGES=1000      packages in each folder
#   QB_BENCH_PASSES=20          passes timed in each folder
#   QB_BENCH_IDLE_SECONDS=60    how long the idle scheduler is watched
#   QB_BENCH_BUILD_DIR          the build (default build-bench at the top of the sources)
#   QB_BENCH_SOURCE_DIR         the sources to build (default these), to measure another revision
#                               with this folder copied into its bench/
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
src=${QB_BENCH_SOURCE_DIR:-$(cd "$here/../.." && pwd)}
build=${QB_BENCH_BUILD_DIR:-$src/build-bench}
packages=${QB_BENCH_PACKAGES:-1000}
passes=${QB_BENCH_PASSES:-20}
idle=${QB_BENCH_IDLE_SECONDS:-60}
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 10000 100000)
work=$(mktemp -d)
qbx_pid=
trap '[ -n "$qbx_pid" ] && kill "$qbx_pid" 2>/dev/null; rm -rf "$work"' EXIT

cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DQB_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target qbx bench_schedulerpass -j8 >/dev/null
tool=$build/bench/scheduler/bench_schedulerpass
qbx=$build/bin/qbx
export QB_PROGRAM_DIR=$build/bin XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=offscreen
tick=$(getconf CLK_TCK)

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
status() { awk -v k="$2:" '$1 == k {print $2}' "/proc/$1/status"; }

# Writes one history row at a time for a number of seconds and prints the median, the 99th
# percentile and the longest wait of a write in milliseconds.
writer() {
  /usr/bin/python3 - "$1" "$2" <<'PY'
import sqlite3, statistics, sys, time
db = sqlite3.connect(sys.argv[1], timeout=30, isolation_level=None)
# No flush to the disk at each commit: the wait measured is the wait for the database's locks.
db.execute("PRAGMA synchronous = NORMAL")
waits, end = [], time.monotonic() + float(sys.argv[2])
while time.monotonic() < end:
    start = time.perf_counter()
    db.execute("BEGIN IMMEDIATE")
    db.execute("INSERT INTO ReportHistory (ReportID, LastRun, Status, ErrMsg) "
               "VALUES (0, '2000-01-01 00:00:00', 'Bench', 'writer')")
    db.execute("COMMIT")
    waits.append((time.perf_counter() - start) * 1000)
    time.sleep(0.005)
db.execute("DELETE FROM ReportHistory WHERE Status = 'Bench'")
waits.sort()
print("%.1f / %.1f / %.1f" % (statistics.median(waits), waits[int(len(waits) * 0.99)], waits[-1]))
PY
}

echo "| schedules | packages | first pass | one pass, best / median | idle scheduler: CPU over ${idle} s | resident (peak) | write alone, median / p99 / max | write during passes, median / p99 / max |"
echo "|---|---|---|---|---|---|---|---|"
for n in "${sizes[@]}"; do
  folder=$work/n$n
  "$tool" make "$folder" "$n" "$packages" >/dev/null
  first=$("$tool" time "$folder" 1 | sed -E 's/.*best ([0-9.]+).*/\1/')
  line=$("$tool" time "$folder" "$passes")
  best=$(sed -E 's/.*best ([0-9.]+).*/\1/' <<<"$line")
  median=$(sed -E 's/.*best [0-9.]+ median ([0-9.]+).*/\1/' <<<"$line")

  QUILLBAY_HOME=$folder "$qbx" -sched >/dev/null 2>&1 &
  qbx_pid=$!
  sleep 5 # its start and the passes of its start
  t0=$(ticks "$qbx_pid")
  sleep "$idle"
  t1=$(ticks "$qbx_pid")
  rss=$(status "$qbx_pid" VmRSS)
  hwm=$(status "$qbx_pid" VmHWM)
  kill "$qbx_pid"
  wait "$qbx_pid" 2>/dev/null || true
  qbx_pid=
  cpu=$(awk -v d=$((t1 - t0)) -v t="$tick" -v s="$idle" 'BEGIN {printf "%.2f %%", 100 * d / t / s}')

  alone=$(writer "$folder/PagewickLive.dat" 5)
  "$tool" loop "$folder" 12 >/dev/null &
  loop_pid=$!
  sleep 1
  during=$(writer "$folder/PagewickLive.dat" 10)
  wait "$loop_pid"

  printf '| %s | %s | %s ms | %s / %s ms | %s | %s MB (%s MB) | %s ms | %s ms |\n' \
    "$n" "$packages" "$first" "$best" "$median" "$cpu" $((rss / 1024)) $((hwm / 1024)) "$alone" "$during"
done
