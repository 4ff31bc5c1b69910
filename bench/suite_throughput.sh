#!/usr/bin/env bash
# Throughput of a suite of small reports: generates REPORTS reports of 5 KB
# HTML pairs (master and actual differing only in volatile content) in a
# temporary folder, then measures
#   - pairs per second through the registry on one core (registry_throughput),
#     target: at least 2,000;
#   - the wall time of `mxdiff verify -f html` with -j 1 and with -j 2 on the
#     whole suite, target: -j 2 at least 1.7 times as fast as -j 1.
# Each figure is the best of ROUNDS runs. It needs the HTML engine in the
# command's format table. Builds into BUILD_DIR (Release, benchmarks on).
#
# Usage: bench/suite_throughput.sh [REPORTS (2000) [ROUNDS (3) [BUILD_DIR (build-bench)]]]
set -euo pipefail
cd "$(dirname "$0")/.."
reports=${1:-2000}
rounds=${2:-3}
build=${3:-build-bench}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DMXDIFF_BUILD_BENCH=ON -DMXDIFF_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j 2 --target mxdiff_command registry_throughput >/dev/null
mxdiff=$PWD/$build/bin/mxdiff
if ! "$mxdiff" formats | grep -q '^html '; then
  echo "suite_throughput: this build of mxdiff has no html format" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 bench/suite_throughput/make_suite.py --reports "$reports" --size 5000 --out "$work"
echo "suite: $reports reports of 5 KB HTML pairs"
# Wall times are only worth comparing on a machine that nothing else keeps busy.
echo "load average before: $(cut -d ' ' -f 1-3 /proc/loadavg) on $(nproc) cores"

"$build/bench/suite_throughput/registry_throughput" "$work/run" ../suite html "$rounds"

# Best wall time in nanoseconds of `mxdiff verify -j $1` over the rounds;
# every pair must pass, or the figure would not be worth having.
best_time() {
  local best=""
  for ((round = 0; round < rounds; round++)); do
    local start elapsed
    start=$(date +%s%N)
    if ! "$mxdiff" verify -C "$work/run" -f html -j "$1" ../suite >"$work/out.txt" 2>"$work/err.txt"; then
      echo "suite_throughput: mxdiff -j $1 failed:" >&2
      tail -3 "$work/out.txt" "$work/err.txt" >&2
      exit 1
    fi
    elapsed=$(($(date +%s%N) - start))
    if [[ -z $best ]] || ((elapsed < best)); then best=$elapsed; fi
  done
  echo "$best"
}

one=$(best_time 1)
two=$(best_time 2)
echo "mxdiff: $(tail -1 "$work/out.txt")"
awk -v reports="$reports" -v one="$one" -v two="$two" 'BEGIN {
  printf "mxdiff verify -j 1: %.3f s, %.0f pairs/s\n", one / 1e9, reports / (one / 1e9)
  printf "mxdiff verify -j 2: %.3f s, %.0f pairs/s\n", two / 1e9, reports / (two / 1e9)
  printf "-j 2 is %.2f times as fast as -j 1 (target 1.7)\n", one / two
}'
