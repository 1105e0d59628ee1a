#!/usr/bin/env bash
# The history window benchmark: program folders of single schedules and packages with a month of
# runs, made by bench_historywindow, and for each folder the Schedule History window opened in a
# process of its own (offscreen): the time of its opening (both trees built, the package tree
# expanded, the window painted), the best and the median of its reloads with the single-schedule
# tab shown (both trees built again, the schedule tree expanded, painted), the steps of a
# reload (each the best of three), and the resident memory with the main window alone, with the history window just
# opened, and with both of its trees expanded.
# Prints one Markdown table.
#
#   bench/history/run.sh [SCHEDULES...]   (default 300 3300 10000)
#   QB_BENCH_PACKAGES=1000      packages in each folder, three reports each
#   QB_BENCH_RUNS=10            runs of each schedule and each package, over the last 30 days
#   QB_BENCH_RELOADS=5          reloads timed in each folder
#   QB_BENCH_BUILD_DIR          the build (default build-bench at the top of the sources)
#   QB_BENCH_SOURCE_DIR         the sources to build (default these), to measure another revision
#                               with this folder copied into its bench/
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
src=${QB_BENCH_SOURCE_DIR:-$(cd "$here/../.." && pwd)}
build=${QB_BENCH_BUILD_DIR:-$src/build-bench}
packages=${QB_BENCH_PACKAGES:-1000}
runs=${QB_BENCH_RUNS:-10}
reloads=${QB_BENCH_RELOADS:-5}
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(300 3300 10000)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DQB_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target bench_historywindow -j5 >/dev/null
tool=$build/bench/history/bench_historywindow
export QB_PROGRAM_DIR=$build/bin XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=offscreen

echo "| schedules | runs | packages | nodes | open | reload, best / median | a reload, each step the best of three: schedule tree emptied, built (its rows read alone); package tree built; schedule tree expanded; painted | resident: main window; history window opened; both trees expanded (peak) |"
echo "|---|---|---|---|---|---|---|---|"
for n in "${sizes[@]}"; do
  folder=$work/n$n
  "$tool" make "$folder" "$n" "$packages" "$runs" >/dev/null 2>"$work/stderr" || { cat "$work/stderr" >&2; exit 1; }
  # Qt's notes on the offscreen platform kept out of the table; shown when the tool fails.
  line=$("$tool" open "$folder" "$reloads" 2>"$work/stderr") || { cat "$work/stderr" >&2; exit 1; }
  field() { sed -E "s/.*$1.*/\\1/" <<<"$line"; }
  printf '| %s | %s | %s | %s | %s ms | %s / %s ms | %s; %s (%s); %s; %s; %s ms | %s MB; %s MB; %s MB (%s MB) |\n' \
    "$n" $((n * runs)) "$packages" "$(field 'nodes ([0-9]+)')" "$(field 'open ms ([0-9.]+)')" \
    "$(field 'best ([0-9.]+)')" "$(field 'median ([0-9.]+)')" "$(field 'emptying the schedule tree ([0-9.]+)')" \
    "$(field 'building it ([0-9.]+)')" "$(field 'rows alone ([0-9.na/]+)')" "$(field 'building the package tree ([0-9.]+)')" \
    "$(field 'expanding the schedule tree ([0-9.]+)')" "$(field 'painting ([0-9.]+)')" \
    "$(field 'main window ([0-9]+)')" "$(field 'with the history window ([0-9]+)')" \
    "$(field 'both trees expanded ([0-9]+)')" "$(field 'peak ([0-9]+)')"
done
