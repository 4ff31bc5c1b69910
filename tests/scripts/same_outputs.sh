#!/usr/bin/env bash
# Usage: tests/scripts/same_outputs.sh OLD_MXDIFF NEW_MXDIFF
#
# Runs two builds of the mxdiff command on the same suites with the same options
# and shows every difference between what they wrote: console output and exit
# status, the XML summary, the JSON results and the JUnit report (times left
# out) and every file of the HTML report. Meant for changes that move code
# without changing what the command does. The suites are the demo and a copy of
# it with a missing actual, a new output, a stray file among the masters, a link
# as master and a damaged master. Exits 1 when anything differs; KEEP=1 keeps
# the outputs and prints where. OLD_MXDIFF must load its own libmxdiff: a binary
# of another build tree finds its library by RUNPATH, a copy needs LD_LIBRARY_PATH.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 OLD_MXDIFF NEW_MXDIFF" >&2; exit 2; }
old=$(realpath "$1")
new=$(realpath "$2")
project=$(realpath "$(dirname "$0")/../..")
python=${PYTHON:-/usr/bin/python3}
scratch=$(mktemp -d)
trap 'if [ -n "${KEEP:-}" ]; then echo "outputs kept in $scratch" >&2; else rm -rf "$scratch"; fi' EXIT

# The demo's comparison scripts are links into scripts/compare, two floors above
# the workspace: the copies keep that shape.
make_workspace() {
  mkdir -p "$1/scripts"
  cp -a "$project/examples" "$1/"
  cp -a "$project/scripts/compare" "$1/scripts/"
}
make_workspace "$scratch/demo"
make_workspace "$scratch/damaged"
damaged=$scratch/damaged/examples/workspace
bi=$damaged/webcontent/bi
rm "$(find "$bi" -name '*.csv' | sort | head -1)"
cp "$(find "$bi" -name '*.html' | sort | head -1)" "$(dirname "$(find "$bi" -name '*.html' | sort | head -1)")/Unchecked.html"
masters=$(find "$damaged/suite" -type d -name Masters | sort | head -1)
echo "notes" > "$masters/notes.txt"
vmd=$(find "$damaged/suite" -name '*.vmd' | sort | head -1)
[ -n "$vmd" ] && printf 'not a vmd\n' > "$vmd"
html_master=$(find "$damaged/suite" -path '*Masters*' -name '*.html' | sort | tail -1)
mv "$html_master" "$html_master.target" && ln -s "$(basename "$html_master").target" "$html_master"

# One run: its console output, exit status and every file it wrote, times removed.
run() {
  local binary=$1 workspace=$2 out=$3
  shift 3
  mkdir -p "$out"
  (cd "$workspace/examples/workspace/run" &&
    "$binary" "$@" >"$out/stdout" 2>"$out/stderr"; echo "status $?" >>"$out/stdout") || true
  find "$out" -type f \( -name '*.json' -o -name '*.xml' -o -name '*.html' \) -exec sed -i -E '
    s/"[a-z_]*(seconds|time|duration)[a-z_]*": *[0-9.e+-]+/"\1": T/g
    s/[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}(\.[0-9]+)?Z?/T/g
    s/ (time|timestamp)="[^"]*"/ \1="T"/g
    s/[0-9]+(\.[0-9]+)? s\b/N s/g' {} +
}

status=0
compare() {
  local name=$1 workspace=$2
  shift 2
  for build in old new; do
    local binary=$old
    [ $build = new ] && binary=$new
    local args=()
    for arg in "$@"; do args+=("${arg//@OUT@/$scratch/out}"); done
    # Both builds write to the same paths, which the outputs name.
    rm -rf "$scratch/out" && mkdir -p "$scratch/out"
    [ -d "$scratch/$name.$build" ] && cp -a "$scratch/$name.$build/." "$scratch/out/"
    run "$binary" "$workspace" "$scratch/out" "${args[@]}"
    rm -rf "$scratch/$name.$build" && mv "$scratch/out" "$scratch/$name.$build"
  done
  if ! diff -r "$scratch/$name.old" "$scratch/$name.new" >"$scratch/$name.diff"; then
    echo "differs: $name ($*)"
    head -40 "$scratch/$name.diff"
    status=1
  else
    echo "same: $name"
  fi
}

everything=(--python "$python" -f html,html-png,mht,csv,vmd,layout-data,pdf,xlsx
  --summary @OUT@/summary.xml --junit @OUT@/junit.xml --json @OUT@/results.json --report @OUT@/report)
compare demo "$scratch/demo" verify "${everything[@]}" ../suite
compare demo-j2 "$scratch/demo" verify -j 2 "${everything[@]}" ../suite
compare demo-shard "$scratch/demo" verify --shard 2/3 "${everything[@]}" ../suite
compare demo-dry-accept "$scratch/demo" verify --python "$python" --accept --dry-run ../suite
compare damaged "$scratch/damaged" verify "${everything[@]}" ../suite
compare damaged-policies "$scratch/damaged" verify --new-outputs warn --unread-masters fail "${everything[@]}" ../suite
compare damaged-html "$scratch/damaged" verify -f html --color always --json @OUT@/results.json ../suite
compare formats "$scratch/demo" formats
compare rules "$scratch/demo" rules
compare config "$scratch/demo" config
compare usage "$scratch/demo" verify --no-such-option
mkdir -p "$scratch/shards"
for shard in 1 2; do
  (cd "$scratch/demo/examples/workspace/run" &&
    "$old" verify --python "$python" --shard $shard/2 --json "$scratch/shards/$shard.json" ../suite >/dev/null 2>&1) || true
done
compare merge "$scratch/demo" report @OUT@/merged "$scratch/shards/1.json" "$scratch/shards/2.json"
exit $status
