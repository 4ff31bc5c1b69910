#!/usr/bin/env bash
# Pairs per second of the script formats: a suite of PAIRS tests, each with
# the demo's one-page PDF pair and its XLSX pair (master and actual differ in
# bytes, not in what they show, so every pair runs its script and passes),
# verified with `mxdiff verify -f FORMAT` under -j 1 and -j 2:
#   - one-shot: a format of the configuration file that runs the script once a pair;
#   - served:   the built-in pdf and xlsx formats, one script process per worker.
# Targets: served PDF at least 20 pairs/s per core, XLSX at least 40;
# -j 2 at least 1.7 times as fast as -j 1. Each figure is the best of ROUNDS
# runs. Builds into BUILD_DIR (Release).
#
# Usage: bench/script_pairs.sh [PAIRS (40) [ROUNDS (3) [BUILD_DIR (build-bench)]]]
set -euo pipefail
cd "$(dirname "$0")/.."
pairs=${1:-40}
rounds=${2:-3}
build=${3:-build-bench}
python=${MXDIFF_PYTHON:-/usr/bin/python3}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DMXDIFF_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j 2 --target mxdiff_command >/dev/null
mxdiff=$PWD/$build/bin/mxdiff
demo=$PWD/examples/workspace

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The scripts are looked for two folders above the run folder: work/src beside work/ws/run.
mkdir -p "$work/src" "$work/ws/run" "$work/ws/webcontent/bi/v5DebugPDF" "$work/ws/webcontent/bi/v5DebugXLS2007"
cp -rL "$PWD/examples/src/lumen" "$work/src/"
for ((index = 0; index < pairs; index++)); do
  name=$(printf 'R%05d' "$index")
  mkdir -p "$work/ws/suite/$name/Masters/PDF" "$work/ws/suite/$name/Masters/XLS2007"
  echo "a report" >"$work/ws/suite/$name/$name.spec"
  cp "$demo/suite/sales/Masters/PDF/RegionalSales.pdf" "$work/ws/suite/$name/Masters/PDF/$name.pdf"
  cp "$demo/webcontent/bi/v5DebugPDF/RegionalSales.pdf" "$work/ws/webcontent/bi/v5DebugPDF/$name.pdf"
  cp "$demo/suite/sales/Masters/XLS2007/RegionalSales.xlsx" "$work/ws/suite/$name/Masters/XLS2007/$name.xlsx"
  cp "$demo/webcontent/bi/v5DebugXLS2007/RegionalSales.xlsx" "$work/ws/webcontent/bi/v5DebugXLS2007/$name.xlsx"
done
# The same scripts as formats of the configuration file, run once a pair.
cat >"$work/ws/run/mxdiff.toml" <<TOML
[[formats]]
name = "pdf-once"
output-folder-type = "v5DebugPDF"
masters-folder = "PDF"
file-pattern = "*.pdf"
comparison = "script"
script = ["$python", "../../src/lumen/testdata/Scripts/diffpdf/diffPdfFiles.py"]

[[formats]]
name = "xlsx-once"
output-folder-type = "v5DebugXLS2007"
masters-folder = "XLS2007"
file-pattern = "*.xlsx"
comparison = "script"
script = ["$python", "../../src/lumen/testdata/Scripts/DiffXlsx/DiffXlsx.py"]
TOML
echo "suite: $pairs tests, each with the demo's PDF pair and XLSX pair"
echo "load average before: $(cut -d ' ' -f 1-3 /proc/loadavg) on $(nproc) cores"

# Best wall time in nanoseconds of `mxdiff verify -f $1 -j $2`; every pair must pass.
best_time() {
  local best=""
  for ((round = 0; round < rounds; round++)); do
    local start elapsed
    start=$(date +%s%N)
    if ! "$mxdiff" verify -C "$work/ws/run" --python "$python" -f "$1" -j "$2" ../suite >"$work/out.txt" 2>"$work/err.txt"; then
      echo "script_pairs: mxdiff -f $1 -j $2 failed:" >&2
      tail -3 "$work/out.txt" "$work/err.txt" >&2
      exit 1
    fi
    elapsed=$(($(date +%s%N) - start))
    if [[ -z $best ]] || ((elapsed < best)); then best=$elapsed; fi
  done
  echo "$best"
}

for format in pdf-once pdf xlsx-once xlsx; do
  one=$(best_time "$format" 1)
  two=$(best_time "$format" 2)
  awk -v format="$format" -v pairs="$pairs" -v one="$one" -v two="$two" 'BEGIN {
    printf "%-10s -j 1: %7.3f s, %6.1f pairs/s   -j 2: %7.3f s, %6.1f pairs/s   (-j 2 / -j 1: %.2f)\n",
           format, one / 1e9, pairs / (one / 1e9), two / 1e9, pairs / (two / 1e9), one / two
  }'
done
echo "load average after: $(cut -d ' ' -f 1-3 /proc/loadavg)"
