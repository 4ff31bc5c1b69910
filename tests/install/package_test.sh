#!/usr/bin/env bash
# The Debian package as a user gets it: CPack packs what this build folder
# already holds (nothing is built), the package is unpacked into a temporary
# root with dpkg -x, and the unpacked command verifies the demo suite with the
# comparison scripts and schema it installed, finding the one known
# regression. The man page reads with man -l and names the README the package
# holds, the completion lies where bash looks for it, and pkg-config finds the
# headers and the library.
# Usage: package_test.sh BUILD_FOLDER SOURCE_FOLDER; exit 77 (skipped) without dpkg or man.
set -euo pipefail

build=$1
source=$2
demo_formats=html,html-png,mht,csv,vmd,layout-data,pdf,xlsx

for tool in cmake cpack dpkg dpkg-deb man pkg-config; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is missing (scripts/setup installs it)"
    exit 77
  fi
done
if [ ! -f "$build/man/mxdiff.1" ]; then
  echo "skipped: this build has no man page (help2man was missing when it was configured)"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# CPack would run the build's preinstall target, which builds what is out of
# date: it packs a tree that cmake --install took from the build folder instead.
prefix=$(sed -n 's/^set(CPACK_PACKAGING_INSTALL_PREFIX "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[ -n "$prefix" ] || fail "CPackConfig.cmake names no CPACK_PACKAGING_INSTALL_PREFIX"
if ! cmake --install "$build" --prefix "$work/stage$prefix" >"$work/cpack.log" 2>&1 ||
  ! cpack --config "$build/CPackConfig.cmake" -B "$work/package" -D CPACK_INSTALL_CMAKE_PROJECTS= \
    -D "CPACK_INSTALLED_DIRECTORIES=$work/stage;." >>"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "cpack could not make the package"
fi
packages=("$work"/package/*.deb)
if [ ${#packages[@]} -ne 1 ] || [ ! -f "${packages[0]}" ]; then
  fail "cpack made no single .deb: ${packages[*]}"
fi
package=${packages[0]}

depends=$(dpkg-deb --field "$package" Depends)
for needed in libxerces-c libicu libspng0 libstdc++6 python3; do
  [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done
# Each dependency is a package this machine knows, so that apt can install it.
IFS=',' read -ra named <<<"$depends"
for dependency in "${named[@]}"; do
  name=$(echo "$dependency" | awk '{ print $1 }')
  dpkg-query -W "$name" >/dev/null 2>&1 || fail "Depends names $name, which is no installed Debian package"
done

root=$work/root
dpkg -x "$package" "$root"
command=$root/usr/bin/mxdiff
[ -x "$command" ] || fail "the package holds no usr/bin/mxdiff"
library=$(dirname "$(find "$root/usr" -name 'libmxdiff.so*' -type f | head -n 1)")
[ -n "$library" ] || fail "the package holds no libmxdiff.so"

if [ "$(LD_LIBRARY_PATH=$library "$command" formats | wc -l)" -le 1 ]; then
  echo "skipped: this build has no engines in its format table"
  exit 77
fi
# The demo, with the scripts and schema of the package in place of the source's.
cp -R "$source/examples" "$work/examples"
rm -rf "$work/examples/src"
ln -s "$root/usr/share/mxdiff/src" "$work/examples/src"
status=0
LD_LIBRARY_PATH=$library "$command" verify -C "$work/examples/workspace/run" --python /usr/bin/python3 \
  -f "$demo_formats" ../suite >"$work/demo.out" 2>"$work/demo.err" || status=$?
if [ "$status" -ne 1 ] || ! grep -qx '8 passed, 1 failed' "$work/demo.out" ||
  ! grep -q '^FAIL  *html  *../suite/sales/Masters/QuarterlyTotals.html' "$work/demo.out"; then
  cat "$work/demo.out" "$work/demo.err" >&2
  fail "the unpacked command gave status $status on the demo, not 1 with its one regression"
fi

page=$root/usr/share/man/man1/mxdiff.1
[ -f "$page" ] || page=$page.gz
LC_ALL=C MANWIDTH=100 man -l "$page" >"$work/man.txt" 2>"$work/man.err" || fail "man -l cannot read the page: $(cat "$work/man.err")"
for expected in '--junit FILE' '--shard K/N[|]auto' '--sub-folder NAME$'; do
  grep -qE -- "^ *$expected" "$work/man.txt" || fail "the man page lacks the option line '$expected'"
done
synopsis=$(sed -n '/^SYNOPSIS/,/^DESCRIPTION/p' "$work/man.txt")
for usage in 'mxdiff verify [options] TEST...' 'mxdiff report FOLDER RESULTS.json...' 'mxdiff formats'; do
  [[ $synopsis == *"$usage"* ]] || fail "the man page's synopsis lacks '$usage': $synopsis"
done

# The man page sends the reader to the README: the package holds it where the page says.
[ -f "$root/usr/share/doc/mxdiff/README.md" ] || fail "the package holds no usr/share/doc/mxdiff/README.md"
tr -s ' \n' ' ' <"$work/man.txt" | grep -qF '/usr/share/doc/mxdiff/README.md' ||
  fail "the man page does not say where the README is"

[ -f "$root/usr/share/bash-completion/completions/mxdiff" ] || fail "the package holds no bash completion"

flags=$(PKG_CONFIG_PATH=$(dirname "$(find "$root/usr" -name mxdiff.pc | head -n 1)") \
  pkg-config --cflags --libs mxdiff) || fail "pkg-config cannot read mxdiff.pc"
include=$(echo "$flags" | grep -oE -- '-I[^ ]+' | head -n 1 | cut -c3-)
libdir=$(echo "$flags" | grep -oE -- '-L[^ ]+' | head -n 1 | cut -c3-)
[ -f "$include/mxdiff/mxdiff.h" ] || fail "pkg-config's -I does not hold mxdiff/mxdiff.h: $flags"
[ -e "$libdir/libmxdiff.so" ] || fail "pkg-config's -L does not hold libmxdiff.so: $flags"
echo "package $(basename "$package") unpacks and runs the demo"
