#!/usr/bin/env bash
# Installs the Python package of a build into a temporary prefix and runs the
# tests against that copy alone.
#   install_test.sh BUILD_DIR PYTHON_DIR PYTEST_COMMAND...
set -u
build=$1 dir=$2
shift 2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --component python --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install" >&2; exit 1; }
ls "$prefix/$dir/orvika/__init__.py" "$prefix/$dir"/orvika/_orvika*.so >/dev/null || { echo "FAIL: package not in $dir" >&2; exit 1; }
# The copy is taken, not the build tree's.
where=$(cd / && PYTHONPATH="$prefix/$dir" "$1" -c 'import orvika; print(orvika.__file__)') || exit 1
[ "$where" = "$prefix/$dir/orvika/__init__.py" ] || { echo "FAIL: imported $where" >&2; exit 1; }
cd / && PYTHONPATH="$prefix/$dir" "$@"
