#!/usr/bin/env bash
# <mxdiff/verify.h> needs the standard library alone: preprocessed, it reaches
# no header of Xerces-C, ICU or the KEL_* macros, and defines no macro beyond
# those of the standard headers it includes.
# Usage: verify_header.sh C++-COMPILER INCLUDE-FOLDER (the folder holding mxdiff/)
set -euo pipefail
compiler=$1
include=$2
header=$include/mxdiff/verify.h
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

preprocess() { "$compiler" -std=c++17 -I"$include" -x c++ -E "$@" - ; }

echo '#include <mxdiff/verify.h>' | preprocess >"$work/verify.i"
if grep -E '^# [0-9]+ "[^"]*(xercesc|unicode/|/mxdiff/(platform|engine|engines|compare|detail)/|mxdiff_export)' \
    "$work/verify.i" | sort -u; then
  echo "verify.h reaches the headers above"
  status=1
fi
grep -E '^#include' "$header" | grep -vE '^#include <[a-z_]+>$' && { echo "verify.h includes more than standard headers"; status=1; }

echo '#include <mxdiff/verify.h>' | preprocess -dM | sort >"$work/with.txt"
grep -E '^#include <' "$header" | preprocess -dM | sort >"$work/without.txt"
if ! diff "$work/without.txt" "$work/with.txt" >"$work/macros.txt"; then
  grep '^>' "$work/macros.txt"
  echo "verify.h defines the macros above"
  status=1
fi
exit $status
