#!/usr/bin/env bash
# Scale of `mxdiff report`: generates the JSON results of a synthetic run of
# RESULTS masters (one in a hundred failing) in 100 shards, then merges them
# into one HTML report and prints the wall time, the peak memory and the size of
# what it wrote. Goal: a million results merged in at most 500 MB, in a time
# that grows linearly with the results (compare RESULTS and 10 x RESULTS).
# Builds into BUILD_DIR (Release).
#
# Usage: bench/report_scale.sh [RESULTS (1000000) [BUILD_DIR (build-bench)]]
set -euo pipefail
cd "$(dirname "$0")/.."
results=${1:-1000000}
build=${2:-build-bench}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DMXDIFF_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j 2 --target mxdiff_command >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 bench/report_scale/make_results.py --results "$results" --shards 100 --out "$work/results"
echo "run: $results results in 100 shards, $(du -sh "$work/results" | cut -f1) of JSON"
echo "load average before: $(cut -d ' ' -f 1-3 /proc/loadavg) on $(nproc) cores"
# Wall time and the peak resident memory of the command, as the kernel counted them.
measure() {
  python3 -c '
import resource, subprocess, sys, time
start = time.monotonic()
status = subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL).returncode
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
print("%.2f s wall, %d MB peak memory%s" % (time.monotonic() - start, peak // 1024,
      "" if status == 0 else ", exit status %d" % status))' "$@"
}
echo "mxdiff report: $(measure "$build/bin/mxdiff" report "$work/report" "$work/results"/*.json); wrote $(du -sh "$work/report" | cut -f1) in $(find "$work/report" -type f | wc -l) files"
