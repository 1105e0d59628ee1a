#!/usr/bin/env bash
# Times each export of a report over a generated 100,000-row sales table through rptrun, against
# what a user would otherwise use on the same rows: LibreOffice converting them from CSV, and a
# plain sqlite3 HTML dump. Prints Markdown tables of wall time and peak memory (from
# /usr/bin/time -v), then the peak memory of each export at three times the rows.
#
#   bench/run.sh [ROWS]        (default 100000; needs sqlite3, /usr/bin/time, and soffice for
#                               the LibreOffice lines, which are skipped without it)
#   QB_BENCH_RUNS=3            runs of each line (the best time and the highest memory count)
#   QB_BENCH_BIG_ROWS=300000   the larger table of the memory comparison (0 leaves it out)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
rows=${1:-100000}
big=${QB_BENCH_BIG_ROWS:-$((rows * 3))}
runs=${QB_BENCH_RUNS:-3}
build=${QB_BENCH_BUILD_DIR:-$top/build-bench}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target rptrun -j"$(nproc)" >/dev/null
rptrun=$build/bin/rptrun

# The sales table in a folder of its own, with the benchmark's report beside it: ids in order,
# five regions, dates over two years, made up customers.
make_table() { # folder, rows
  mkdir -p "$1"
  cp "$top/bench/sales.rpt" "$1/"
  sqlite3 "$1/sales.db" <<SQL
CREATE TABLE sales (id INTEGER PRIMARY KEY, region TEXT, customer TEXT, order_date TEXT,
                    quantity INTEGER, amount REAL);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $2)
INSERT INTO sales
SELECT i,
       CASE i % 5 WHEN 0 THEN 'North' WHEN 1 THEN 'South' WHEN 2 THEN 'East' WHEN 3 THEN 'West'
                  ELSE 'Central' END,
       'Customer ' || (i * 7919 % 5003) || ' & Co',
       date('2023-01-01', '+' || (i * 31 % 730) || ' days'),
       1 + i * 13 % 40,
       round((i * 7 % 100000) / 100.0 + 1, 2)
FROM n;
SQL
}
make_table "$work/t" "$rows"
# The rows as the report shows them, in its order, for the other tools.
query="SELECT id, region, customer, order_date, quantity, amount FROM sales ORDER BY region COLLATE NOCASE, order_date, id"
sqlite3 -csv -header "$work/t/sales.db" "$query" > "$work/rows.csv"

measure() { # label, output file or -, command...: best wall time, highest peak memory of $runs
  local label=$1 output=$2; shift 2
  local best="" peak=0
  for ((r = 0; r < runs; r++)); do
    if ! /usr/bin/time -v -o "$work/time.txt" "$@" >"$work/stdout.txt" 2>"$work/err.txt"; then
      printf '| %s | failed: %s | | |\n' "$label" "$(grep -v XDG_RUNTIME_DIR "$work/err.txt" | head -c 200 | tr '\n' ' ')"
      return
    fi
    local wall rss
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {n=split($2,a,":"); s=0; for(i=1;i<=n;i++) s=s*60+a[i]; print s}' "$work/time.txt")
    rss=$(awk -F': ' '/Maximum resident set size/ {printf "%.0f", $2/1024}' "$work/time.txt")
    if [[ -z $best ]] || awk -v a="$wall" -v b="$best" 'BEGIN {exit !(a < b)}'; then best=$wall; fi
    ((rss > peak)) && peak=$rss
  done
  local size=""
  [[ $output != - && -f $output ]] && size=$(awk -v b="$(stat -c %s "$output")" 'BEGIN {printf "%.1f MB", b / 1e6}')
  printf '| %s | %s s | %s MB | %s |\n' "$label" "$best" "$peak" "$size"
}

echo "Rows: $rows ($(wc -c < "$work/rows.csv") bytes of CSV); best wall time and highest peak memory of $runs runs each."
echo
echo "| run | wall time | peak memory | output |"
echo "|---|---|---|---|"
measure "rptrun, rows as text (read and lay out only)" - "$rptrun" "$work/t/sales.rpt"
for f in "pdf PDF (31)" "xls XLS (27)" "htm HTML (32)" "rtf RTF (35)" "doc Word (14)"; do
  ext=${f%% *}
  measure "rptrun ${f#* }" "$work/out.$ext" "$rptrun" -x "$ext" -o "$work/out.$ext" "$work/t/sales.rpt"
done
measure "sqlite3 -html" - sqlite3 -html "$work/t/sales.db" "$query"
if command -v soffice >/dev/null; then
  mkdir -p "$work/lo" "$work/home"
  # One warm-up, so that the first conversion does not pay for creating the profile.
  HOME=$work/home soffice --headless --convert-to csv --outdir "$work/lo" "$work/rows.csv" >/dev/null 2>&1 || true
  measure "LibreOffice CSV to PDF" "$work/lo/rows.pdf" env HOME="$work/home" soffice --headless --convert-to pdf --outdir "$work/lo" "$work/rows.csv"
  measure "LibreOffice CSV to XLS" "$work/lo/rows.xls" env HOME="$work/home" soffice --headless --convert-to xls --outdir "$work/lo" "$work/rows.csv"
fi

if ((big > 0)); then
  rm -rf "$work/t" "$work"/out.* "$work/lo"
  make_table "$work/big" "$big"
  runs=1
  echo
  echo "Memory with the rows: the same report over $big rows, one run each."
  echo
  echo "| run | wall time | peak memory | output |"
  echo "|---|---|---|---|"
  measure "rptrun, rows as text" - "$rptrun" "$work/big/sales.rpt"
  for f in "pdf PDF (31)" "xls XLS (27)" "htm HTML (32)" "rtf RTF (35)"; do
    ext=${f%% *}
    measure "rptrun ${f#* }" "$work/out.$ext" "$rptrun" -x "$ext" -o "$work/out.$ext" "$work/big/sales.rpt"
  done
fi
