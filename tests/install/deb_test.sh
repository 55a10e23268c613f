#!/usr/bin/env bash
# Builds the Debian package from the build, unpacks it and runs what it holds.
#   deb_test.sh BUILD_DIR [PYTHON_DIR PYTHON]
# PYTHON_DIR (relative to the prefix): where the orvika Python package belongs, when built;
# PYTHON: the interpreter it is built for.
set -u
build=$1
python_dir=${2:-}
python=${3:-python3}
fail=0
check() { if ! "$@"; then echo "FAIL: $*" >&2; fail=1; fi; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) \
  || { cat "$work/cpack.log" >&2; echo "FAIL: cpack -G DEB" >&2; exit 1; }
arch=$(dpkg --print-architecture)
deb=$work/out/orvika_1.0_$arch.deb
check test -s "$deb"

info=$(dpkg-deb -I "$deb")
echo "$info" | sed -n '/Package:/,$p'
# Dependencies read off the binaries: the Qt libraries, each with a version.
depends=$(echo "$info" | sed -n 's/^ Depends: //p')
check grep -qE 'libqt6widgets6 \(>= [0-9.]+' <<<"$depends"
check grep -qE 'libqt6charts6 \(>= [0-9.]+' <<<"$depends"
check grep -qE 'libc6 \(>= ' <<<"$depends"
check grep -qE '^ Section: science$' <<<"$info"
check grep -qE '^ Maintainer: .+@' <<<"$info"

dpkg-deb -x "$deb" "$work/root" || { echo "FAIL: dpkg-deb -x" >&2; exit 1; }
check test -x "$work/root/usr/bin/orvika"
check test -s "$work/root/usr/share/applications/org.orvika.Orvika.desktop"
check test -s "$work/root/usr/share/man/man1/orvika-cli.1"
check grep -qx 'orvika-cli 1.0' <("$work/root/usr/bin/orvika-cli" --version)
listing=$("$work/root/usr/bin/orvika-cli" example)
check test "$listing" = "$("$build/cli/orvika-cli" example)"
check test -n "$listing"
# The Python package, with the interpreter the Recommends name.
if [ -n "$python_dir" ]; then
  check grep -qE '^ Recommends: .*python3-numpy' <<<"$info"
  rho=$(cd / && PYTHONPATH="$work/root/usr/$python_dir" "$python" -c \
    'import orvika; print(orvika.forward([100.0], [], [1.0])[0][0])')
  check test "$rho" = "100.0"
fi
exit $fail
