#!/usr/bin/env bash
# The documentation's path check on tiny trees: each path it must find
# missing is named with its line, and what it must let through passes.
#   check_doc_paths_test.sh CHECKER
set -u
checker=$1
fail=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# where | text | expected exit status (1 a path missing, 0 all there) | path named
cases=(
  'README.md|see `core/method/a.h`.|0|'
  'README.md|see `core/a.h` (moved)|1|core/a.h'
  'README.md|the pair core/method/a.h/.cpp|0|'
  'README.md|the pair core/method/b.h/.cpp|1|core/method/b.h'
  'README.md|the pair core/method/a.h/.cpp2|1|core/method/a.cpp2'
  'README.md|a new one: `cli/cmd_NAME.cpp`, `core/<wing>/<file>.h`|0|'
  'README.md|./build/views/x and build/web/ are built, not kept|0|'
  'README.md|all of `views/*.h`|0|'
  'README.md|all of `views/*.cpp`|1|views/*.cpp'
  'README.md|[the guide](docs/guide.md#maps)|0|'
  'README.md|[the guide](docs/missing.md)|1|docs/missing.md'
  'README.md|[online](https://example.org/x.md) [here](#top)|0|'
  'docs/methods/m.md|[up](../guide.md), `docs/guide.md`|0|'
  'docs/methods/m.md|[up](guide.md)|1|guide.md'
  'core/method/a.h|// Conventions: docs/methods/m.md|0|'
  'core/method/a.h|// Conventions: docs/methods/gone.md|1|docs/methods/gone.md'
)
n=0
for c in "${cases[@]}"; do
  IFS='|' read -r file text expected named <<<"$c"
  n=$((n + 1))
  tree=$work/$n
  mkdir -p "$tree/core/method" "$tree/views" "$tree/docs/methods"
  printf '#pragma once\n' >"$tree/core/method/a.h"
  printf 'x\n' >"$tree/core/method/a.cpp"
  printf '#pragma once\n' >"$tree/views/v.h"
  printf '# Guide\n' >"$tree/docs/guide.md"
  printf '# M\n' >"$tree/docs/methods/m.md"
  [ -f "$tree/README.md" ] || printf '# Tree\n' >"$tree/README.md"
  printf 'first line\n%s\n' "$text" >>"$tree/$file"
  line=$(grep -c '' "$tree/$file")
  out=$(bash "$checker" "$tree" 2>&1)
  status=$?
  if [ "$status" != "$expected" ]; then
    echo "FAIL: '$text' in $file: exit $status, expected $expected" >&2
    echo "$out" >&2
    fail=1
  elif [ -n "$named" ] && ! grep -qF "$file:$line: $named does not exist" <<<"$out"; then
    echo "FAIL: '$text' in $file does not name $named at line $line: $out" >&2
    fail=1
  fi
done
exit $fail
