#!/usr/bin/env bash
# Fails on a path the documentation names that does not exist, so the map
# stays true when a file moves:
#   - every path into the tree (core/..., views/..., cli/..., docs/..., and
#     the other top folders) named in README.md and docs/**/*.md;
#   - every relative link target of those files, from the file's folder;
#   - every docs/... path named in a source comment (a header's
#     "Conventions: docs/methods/NAME.md").
# A path with a placeholder (NAME, AREA, FORMAT, METHOD, FILE, <wing>)
# stands for many and is not checked; "a.h/.cpp" names a.h and a.cpp; a *
# must match at least one file. Prints FILE:LINE: PATH for each and exits 1.
#   check-doc-paths.sh SOURCE_DIR
set -u
root=${1:?usage: check-doc-paths.sh SOURCE_DIR}
cd "$root" || exit 2
shopt -s nullglob

folders='core|views|cli|docs|mainwindow|plotpanel|python|web|tests|bench|fuzz|tools|packaging|cmake|app'
placeholder='(^|[/_.])(NAME|AREA|FORMAT|METHOD|FILE)([/_.]|$)'
bad=0

# Whether PATH (relative to the tree, or to DIR for a link) names something.
exists() {
  local dir=$1 path=$2
  local -a found
  if [[ $path == *'*'* ]]; then
    found=($dir/$path)
    [ ${#found[@]} -gt 0 ]
  else
    [ -e "$dir/$path" ]
  fi
}

# Checks one path named at FILE:LINE; DIR is where it is relative to.
check() {
  local where=$1 dir=$2 path=$3
  path=${path%%#*}
  while [[ $path =~ [.,:\;]$ ]]; do path=${path%?}; done
  [ -n "$path" ] || return 0
  [[ $path =~ $placeholder ]] && return 0
  local -a paths=("$path")
  if [[ $path == */.* && $path != */../* && $path != */./* ]]; then
    # a.h/.cpp: the same stem with each extension
    local first=${path%%/.*} rest=${path#*/.}
    paths=("$first" "${first%.*}.$rest")
  fi
  local p
  for p in "${paths[@]}"; do
    if ! exists "$dir" "$p"; then
      echo "$where: $p does not exist"
      bad=1
    fi
  done
}

docs=(README.md)
while IFS= read -r f; do docs+=("$f"); done < <(find docs -name '*.md' | sort)

for f in "${docs[@]}"; do
  [ -f "$f" ] || continue
  # Paths into the tree: a top folder, not inside a longer path (build/web/).
  while IFS=: read -r line path; do
    check "$f:$line" . "$path"
  done < <(grep -noE "(^|[^A-Za-z0-9_./~-])($folders)/[A-Za-z0-9_.*/-]*" "$f" |
           sed -E "s/^([0-9]+):[^a-z]?/\1:/")
  # Relative links: [text](target), from the file's folder.
  while IFS=: read -r line target; do
    [[ $target =~ ^[a-z]+: ]] && continue
    [[ $target == \#* ]] && continue
    check "$f:$line" "$(dirname "$f")" "$target"
  done < <(grep -noE '\]\([^)[:space:]]+\)' "$f" | sed -E 's/^([0-9]+):\]\((.*)\)$/\1:\2/')
done

# docs/... named in the sources' comments (after // or #); this check's own
# test names missing ones on purpose.
while IFS=: read -r file line text; do
  comment=${text#*//}
  [ "$comment" = "$text" ] && comment=${text#*#}
  while read -r path; do
    check "$file:$line" . "$path"
  done < <(grep -oE "(^|[^A-Za-z0-9_./-])docs/[A-Za-z0-9_.*/-]*" <<<"$comment" | sed -E 's/^[^a-z]//')
done < <(grep -rnE --include='*.h' --include='*.cpp' --include='*.py' --include='*.mjs' --include='*.js' \
           --include='*.sh' --include='CMakeLists.txt' --include='*.cmake' --exclude=check_doc_paths_test.sh \
           '(//|#).*docs/' \
           core views mainwindow plotpanel cli app tools python web fuzz bench tests cmake CMakeLists.txt 2>/dev/null)
exit $bad
