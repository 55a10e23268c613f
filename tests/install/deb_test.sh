#!/usr/bin/env bash
# Builds the Debian packages from the build, unpacks them and runs what they hold:
# orvika, and python3-orvika where the Python module is built.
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
# The Python module: in a package of its own, for the python3 it was built for.
if [ -n "$python_dir" ]; then
  check grep -qE '^ Suggests: python3-orvika$' <<<"$info"
  check test ! -e "$work/root/usr/$python_dir/orvika"
  pydeb=$work/out/python3-orvika_1.0_$arch.deb
  check test -s "$pydeb"
  pyinfo=$(dpkg-deb -I "$pydeb")
  echo "$pyinfo" | sed -n '/Package:/,$p'
  version=$("$python" -c 'import sys; print("%d.%d %d.%d" % (sys.version_info[:2] + (sys.version_info[0], sys.version_info[1] + 1)))')
  check grep -qE "^ Depends: python3 \(>= ${version% *}\), python3 \(<< ${version#* }\), python3-numpy, libc6" <<<"$pyinfo"
  check grep -qE '^ Section: python$' <<<"$pyinfo"
  check grep -qE '^ Description: .*from Python$' <<<"$pyinfo"
  dpkg-deb -x "$pydeb" "$work/pyroot" || { echo "FAIL: dpkg-deb -x python3-orvika" >&2; exit 1; }
  check test -z "$(cd "$work/pyroot" && find . -type f ! -path "./usr/$python_dir/orvika/*")"
  rho=$(cd / && PYTHONPATH="$work/pyroot/usr/$python_dir" "$python" -c \
    'import orvika; print(orvika.forward([100.0], [], [1.0])[0][0])')
  check test "$rho" = "100.0"
fi
exit $fail
