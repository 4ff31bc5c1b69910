#!/bin/sh
# What help2man reads of the command named by $MXDIFF: its --help and
# --version, with the further usage lines in the "or:" form that help2man
# takes for the synopsis, and two spaces before each option's description.
set -e
output=$("$MXDIFF" "$@")
printf '%s\n' "$output" |
  sed -E -e 's/^       mxdiff /  or:  mxdiff /' -e 's/^(  [- ].{19}[^ ]) ([^ ])/\1  \2/'
