#!/usr/bin/env bash
# Usage: tests/scripts/layers_refuses.sh
#
# Plants one break of the layering at a time in a copy of the sources and
# checks that scripts/layers refuses it, naming the file, and that it accepts
# the copy as it is.
set -euo pipefail
project=$(realpath "$(dirname "$0")/../..")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/scripts"
cp "$project/scripts/layers" "$scratch/scripts/"
cp -a "$project/src" "$scratch/"

# file planted|its one line|what the refusal says
plants=(
  'cli/run/Planted.cpp|static bool planted(const MxDiffEngine* e) { return dynamic_cast<const MxDiffFileEngine*>(e); }|layers: cli/run/Planted.cpp:1: dynamic_cast'
  'cli/config/Planted.h|const auto* planted = dynamic_cast <const MxDiffCleansingRuleHolder*>(nullptr);|layers: cli/config/Planted.h:1: dynamic_cast'
  'cli/config/Planted.cpp|#include "cli/run/SuiteRun.h"|layers: cli/config/Planted.cpp includes from cli/run/'
  'review/Planted.cpp|#include "cli/base/StartupError.h"|layers: review/Planted.cpp includes from the command'
  'mxdiff/engine/Planted.cpp|#include "mxdiff/compare/MxDiffLib.h"|includes from compare/, which engine/ may not use'
  'mxdiff/engines/Planted.h|#include "mxdiff/detail/MxDiffCleanser.h"|layers: public header engines/Planted.h includes from detail/'
)

failures=0
"$scratch/scripts/layers" >"$scratch/out" || { echo "refused the sources as they are:"; cat "$scratch/out"; failures=1; }
for plant in "${plants[@]}"; do
  IFS='|' read -r file line message <<<"$plant"
  echo "$line" >"$scratch/src/$file"
  if "$scratch/scripts/layers" >"$scratch/out"; then
    echo "accepted in $file: $line"
    failures=1
  elif ! grep -qF "$message" "$scratch/out"; then
    echo "refused $file without saying '$message':"
    cat "$scratch/out"
    failures=1
  fi
  rm "$scratch/src/$file"
done
[ $failures -eq 0 ] && echo "layers: every planted break refused"
exit $failures
