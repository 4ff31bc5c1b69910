#!/usr/bin/env bash
# Wall time, CPU time (with pdftoppm's) and peak memory of the PDF and XLSX comparison scripts on the
# files of make_fixtures.py, each compared with itself: a one-page report, a
# 352-page book, a 205,000-cell workbook, a workbook with a styled empty cell
# at the last position of its sheet and a million-cell workbook. Each figure is the best of ROUNDS
# runs; a run is stopped after LIMIT seconds. On a busy machine the CPU time
# is the figure to compare. SCRIPTS names the folder of the
# scripts to measure, so that two versions can be measured side by side.
#
# Usage: bench/compare_scripts/run.sh [SCRIPTS (scripts/compare) [ROUNDS (3) [LIMIT (300)]]]
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts=$(realpath "${1:-scripts/compare}")
rounds=${2:-3}
limit=${3:-300}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 bench/compare_scripts/make_fixtures.py "$work"
echo "load average before: $(cut -d ' ' -f 1-3 /proc/loadavg) on $(nproc) cores"
printf '%-34s %8s %8s %12s %7s\n' case "wall s" "CPU s" "peak RSS MB" status

measure() {
  local name=$1 script=$2 file=$3 best="" cpu="" memory="" status=""
  for ((round = 0; round < rounds; round++)); do
    status=0
    /usr/bin/time -o "$work/time" -f '%e %M %U %S' timeout "$limit" /usr/bin/python3 "$scripts/$script" "$file" "$file" \
      >/dev/null 2>&1 || status=$?
    read -r seconds kilobytes user system < <(tail -n 1 "$work/time")  # time adds a line when the status is not 0
    if [ -z "$best" ] || awk "BEGIN { exit !($seconds < $best) }"; then best=$seconds; memory=$((kilobytes / 1024)); fi
    used=$(awk "BEGIN { print $user + $system }")
    if [ -z "$cpu" ] || awk "BEGIN { exit !($used < $cpu) }"; then cpu=$used; fi
    [ "$status" = 124 ] && break  # timed out: once is enough
  done
  printf '%-34s %8s %8s %12s %7s\n' "$name" "$best" "$cpu" "$memory" "$status"
}

measure "one-page PDF" diffPdfFiles.py "$work/page.pdf"
measure "352-page book" diffPdfFiles.py "$work/book.pdf"
measure "205,000-cell workbook" DiffXlsx.py "$work/cells.xlsx"
measure "far-styled workbook (generated)" DiffXlsx.py "$work/far-styled.xlsx"
measure "1,000,000-cell workbook" DiffXlsx.py "$work/million.xlsx"
realworld=../shared/realworld/cal-issue_174.xlsx
if [ -f "$realworld" ]; then
  measure "far-styled workbook (cal-issue_174)" DiffXlsx.py "$realworld"
fi
