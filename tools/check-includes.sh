#!/usr/bin/env bash
# Fails on an #include that points against the dependency arrows:
#   core/base <- core/method <- core/formats <- core/batch   (the core's wings)
#   core (no Qt) <- plotpanel <- views <- mainwindow, cli <- app
#   core <- python (the Python module: core only, no Qt)
#   core <- web (the browser page's WebAssembly session: core only, no Qt)
# Prints every offending line as FILE:LINE: include (why) and exits 1.
#   check-includes.sh SOURCE_DIR
set -u
root=${1:?usage: check-includes.sh SOURCE_DIR}
cd "$root" || exit 2

# What each folder may not include: folder, then the forbidden path prefixes.
# "Qt" stands for Qt's headers (<QWidget>, <QtCore/...>).
rules=(
  "core/base      core/method/ core/formats/ core/batch/"
  "core/method    core/formats/ core/batch/"
  "core/formats   core/batch/"
  "core           Qt plotpanel/ views/ mainwindow/ cli/ app/ tools/"
  "plotpanel      views/ mainwindow/ cli/ app/ tools/"
  "views          mainwindow/ cli/ app/ tools/"
  "mainwindow     cli/ app/ tools/"
  "cli            mainwindow/ app/ tools/"
  "python         Qt plotpanel/ views/ mainwindow/ cli/ app/ tools/"
  "web            Qt plotpanel/ views/ mainwindow/ cli/ app/ tools/ python/"
)

bad=0
for rule in "${rules[@]}"; do
  read -r folder forbidden <<<"$rule"
  [ -d "$folder" ] || continue
  # FILE:LINE:TARGET for every #include in the folder's sources.
  while IFS=: read -r file line target; do
    for f in $forbidden; do
      if [ "$f" = Qt ]; then
        [[ $target =~ ^\<Q[A-Za-z] ]] || continue
      else
        [[ $target == \"$f* || $target == \<$f* ]] || continue
      fi
      echo "$file:$line: #include $target ($folder may not include ${f%/})"
      bad=1
    done
  done < <(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' \
             '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$folder" |
           sed -E 's/^([^:]*):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*([<"][^>"]*[>"]).*/\1:\2:\3/')
done
exit $bad
