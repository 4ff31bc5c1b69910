#!/usr/bin/env bash
# The bash completion of mxdiff, asked as bash asks it, with the built
# command: commands, options, format names (also after others in a list, and
# those of the configuration file that -C and --config name), the values of
# the options that take a fixed set, and paths relative to the -C folder.
# Usage: completion_test.sh COMPLETION_FILE MXDIFF_EXECUTABLE
set -uo pipefail

# shellcheck source=/dev/null
source "$1"
command=$2
failures=0

# Completes the words of `line` (its last word may be empty; bash's "=" may
# stand as a word of its own) and checks the candidates, sorted.
expect() {
  local line=$1 expected=$2
  read -ra COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_WORDS[0]=$command
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  _mxdiff
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//')
  if [ "$got" != "$expected" ]; then
    echo "FAILED: '$line' completes to '$got', not '$expected'" >&2
    failures=$((failures + 1))
  fi
}

expect "mxdiff " "--help --version accept config formats help report rules verify"
expect "mxdiff a" "accept"
expect "mxdiff accept --" "--config --directory --dry-run --help --only --version"
expect "mxdiff verify --pend" "--pending-limit"
expect "mxdiff r" "report rules"
expect "mxdiff co" "config"
expect "mxdiff ver" "verify"
expect "mxdiff rules --c" "--config"
expect "mxdiff config -" "--config --directory --help --version -C"
expect "mxdiff --v" "--version"
expect "mxdiff verify --ju" "--junit"
expect "mxdiff verify --sh" "--shard"
expect "mxdiff verify --new" "--new-outputs"
expect "mxdiff verify -f csv" "csv"
expect "mxdiff verify --format html,xh" "html,xhtml html,xhtml-png"
expect "mxdiff verify -f layout-data,vm" "layout-data,vmd"
expect "mxdiff verify --color " "always auto never"
expect "mxdiff verify --new-outputs w" "warn"
expect "mxdiff verify --unr" "--unread-masters"
expect "mxdiff verify --unread-masters " "fail ignore warn"
expect "mxdiff verify --shard " "auto"
expect "mxdiff verify --tests " ""

# Every format the command lists is offered.
formats=$("$command" formats | awk 'NR > 1 { print tolower($1) }' | sort | tr '\n' ' ' | sed 's/ $//')
expect "mxdiff verify -f " "$formats"

# Formats of the user's own, from the configuration file of the -C folder or
# the one --config names (relative to -C, as the command reads it), and paths
# relative to the -C folder.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/run/settings" "$work/suite"
user_format() {
  printf '[[formats]]\nname = "%s"\noutput-folder-type = "v5DebugLOG"\nfile-pattern = "*.log"\ncomparison = "bytes"\n' "$1"
}
user_format app-log >"$work/run/mxdiff.toml"
user_format audit-trail >"$work/run/settings/other.toml"
expect "mxdiff verify -f app" ""
expect "mxdiff verify -C $work/run -f app" "app-log"
expect "mxdiff verify --directory $work/run -f html,app" "html,app-log"
expect "mxdiff verify -C$work/run -f app" "app-log"
expect "mxdiff verify --directory=$work/run -f app" "app-log"
expect "mxdiff verify -C $work/run --config settings/other.toml -f au" "audit-trail"
expect "mxdiff verify -C $work/run --config = settings/other.toml -f au" "audit-trail"
expect "mxdiff verify --config $work/run/settings/other.toml -f au" "audit-trail"
expect "mxdiff verify -C $work/run --config settings/ot" "settings/other.toml"
expect "mxdiff verify -C $work/run ../su" "../suite"

exit $((failures > 0))
