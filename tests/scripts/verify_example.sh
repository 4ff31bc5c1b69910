#!/usr/bin/env bash
# Runs the README's example driver on a small suite of its own: the HTML
# output it hands over in memory passes (its generated id removed by the
# driver's rule), the CSV output on disk differs in its second line.
# Usage: verify_example.sh EXAMPLE-PROGRAM
set -euo pipefail
example=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/qa/run" "$work/qa/suite/sales/Masters/CSV" "$work/qa/webcontent/bi/v5DebugCSV"
printf '<html><body>\n<p id="t7">Orders: 12</p>\n</body></html>\n' >"$work/qa/suite/sales/Masters/Orders.html"
printf 'order,total\n1,12\n' >"$work/qa/suite/sales/Masters/CSV/Orders.csv"
printf 'order,total\n1,13\n' >"$work/qa/webcontent/bi/v5DebugCSV/Orders.csv"

status=0
# From another working folder: the driver never depends on it.
(cd / && "$example" "$work/qa/run") >"$work/out.txt" || status=$?
qa=$(realpath "$work/qa")
expected="PASS  html  $qa/suite/sales/Masters/Orders.html vs $qa/webcontent/bi/v5DebugHTML/Orders.html
FAIL  csv  $qa/suite/sales/Masters/CSV/Orders.csv vs $qa/webcontent/bi/v5DebugCSV/Orders.csv: contents differ: master line 2:4, actual line 2:4
1 passed"
if [ "$status" -ne 1 ] || [ "$(cat "$work/out.txt")" != "$expected" ]; then
  echo "exit status $status (expected 1); printed:"
  cat "$work/out.txt"
  echo "expected:"
  echo "$expected"
  exit 1
fi
