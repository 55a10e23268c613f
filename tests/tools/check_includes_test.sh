#!/usr/bin/env bash
# The include check on tiny trees of one file each: every arrow it must
# refuse, and the includes it must let through.
#   check_includes_test.sh CHECKER
set -u
checker=$1
fail=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# file | include | expected exit status (1 refused, 0 allowed)
cases=(
  'core/base/a.h|"core/method/workspace.h"|1'
  'core/method/a.cpp|"core/formats/edifile.h"|1'
  'core/method/a.cpp|"core/batch/survey.h"|1'
  'core/formats/a.cpp|"core/batch/survey.h"|1'
  'core/batch/a.cpp|<QString>|1'
  'core/base/a.h|<QtCore/QString>|1'
  'core/method/a.h|"views/section.h"|1'
  'core/formats/a.h|"plotpanel/plotpanel.h"|1'
  'core/batch/a.h|"cli/progress.h"|1'
  'core/batch/a.h|"mainwindow/unit1.h"|1'
  'plotpanel/a.cpp|"views/fonts.h"|1'
  'plotpanel/a.cpp|"mainwindow/unit1.h"|1'
  'views/a.cpp|"mainwindow/unit1.h"|1'
  'views/a.cpp|"cli/cli.h"|1'
  'cli/a.cpp|"mainwindow/unit1.h"|1'
  'core/batch/a.cpp|"core/base/arrays.h"|0'
  'core/formats/a.cpp|"core/method/workspace.h"|0'
  'core/method/a.cpp|<queue>|0'
  'views/a.cpp|"plotpanel/plotpanel.h"|0'
  'cli/a.cpp|"views/section.h"|0'
  'cli/a.cpp|<QApplication>|0'
  'mainwindow/a.cpp|"views/section.h"|0'
)
n=0
for c in "${cases[@]}"; do
  IFS='|' read -r file include expected <<<"$c"
  n=$((n + 1))
  tree=$work/$n
  mkdir -p "$tree/$(dirname "$file")"
  printf '#pragma once\n#include <vector>\n  #  include %s  // why\n' "$include" >"$tree/$file"
  out=$(bash "$checker" "$tree" 2>&1)
  status=$?
  if [ "$status" != "$expected" ]; then
    echo "FAIL: $file including $include: exit $status, expected $expected" >&2
    echo "$out" >&2
    fail=1
  elif [ "$expected" = 1 ] && ! grep -q "^$file:3: #include $include" <<<"$out"; then
    echo "FAIL: $file including $include is not named: $out" >&2
    fail=1
  fi
done
exit $fail
