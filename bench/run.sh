#!/usr/bin/env bash
# Times each export of a generated 100,000-row sales table against what a user would otherwise
# use on the same rows: LibreOffice converting them from CSV, and a plain sqlite3 HTML dump.
# Prints a Markdown table of wall time and peak memory (from /usr/bin/time -v).
#
#   bench/run.sh [ROWS]        (default 100000; needs sqlite3, /usr/bin/time, and soffice for
#                               the LibreOffice lines, which are skipped without it)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
rows=${1:-100000}
build=${QB_BENCH_BUILD_DIR:-$top/build-bench}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQB_BUILD_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target exportbench -j"$(nproc)" >/dev/null
bench=$build/bench/exportbench

# The sales table: ids in order, five regions, dates over two years, made up customers.
sqlite3 "$work/sales.db" <<SQL
CREATE TABLE sales (id INTEGER PRIMARY KEY, region TEXT, customer TEXT, order_date TEXT,
                    quantity INTEGER, amount REAL);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $rows)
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
query="SELECT id, region, customer, order_date, quantity, amount FROM sales ORDER BY region, order_date, id"
sqlite3 -csv -header "$work/sales.db" "$query" > "$work/rows.csv"

runs=${QB_BENCH_RUNS:-3}
measure() { # label, command...: the best wall time and the highest peak memory of $runs runs
  local label=$1; shift
  local best="" peak=0
  for ((r = 0; r < runs; r++)); do
    if ! /usr/bin/time -v -o "$work/time.txt" "$@" >/dev/null 2>"$work/err.txt"; then
      printf '| %s | failed: %s | |\n' "$label" "$(head -c 200 "$work/err.txt" | tr '\n' ' ')"
      return
    fi
    local wall rss
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {n=split($2,a,":"); s=0; for(i=1;i<=n;i++) s=s*60+a[i]; print s}' "$work/time.txt")
    rss=$(awk -F': ' '/Maximum resident set size/ {printf "%.0f", $2/1024}' "$work/time.txt")
    if [[ -z $best ]] || awk -v a="$wall" -v b="$best" 'BEGIN {exit !(a < b)}'; then best=$wall; fi
    ((rss > peak)) && peak=$rss
  done
  printf '| %s | %s s | %s MB |\n' "$label" "$best" "$peak"
}

echo "Rows: $rows ($(wc -c < "$work/rows.csv") bytes of CSV)"
echo
echo "Best wall time and highest peak memory of $runs runs each."
echo
echo "| run | wall time | peak memory |"
echo "|---|---|---|"
measure "layout only, no export" "$bench" "$work/sales.db" 0 -
measure "Quillbay PDF (31)" "$bench" "$work/sales.db" 31 "$work/out.pdf"
measure "Quillbay XLS (27)" "$bench" "$work/sales.db" 27 "$work/out.xls"
measure "Quillbay HTML (32)" "$bench" "$work/sales.db" 32 "$work/out.htm"
measure "Quillbay RTF (35)" "$bench" "$work/sales.db" 35 "$work/out.rtf"
measure "Quillbay Word (14)" "$bench" "$work/sales.db" 14 "$work/out.doc"
measure "sqlite3 -html" sqlite3 -html "$work/sales.db" "$query"
if command -v soffice >/dev/null; then
  mkdir -p "$work/lo" "$work/home"
  # One warm-up, so that the first conversion does not pay for creating the profile.
  HOME=$work/home soffice --headless --convert-to csv --outdir "$work/lo" "$work/rows.csv" >/dev/null 2>&1 || true
  measure "LibreOffice CSV to PDF" env HOME="$work/home" soffice --headless --convert-to pdf --outdir "$work/lo" "$work/rows.csv"
  measure "LibreOffice CSV to XLS" env HOME="$work/home" soffice --headless --convert-to xls --outdir "$work/lo" "$work/rows.csv"
fi
echo
ls -l "$work"/out.* | awk '{print "    " $5 " bytes  " $9}' | sed "s|$work/||"
