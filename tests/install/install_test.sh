#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the tree and its files.
#   install_test.sh BUILD_DIR [PYTHON_DIR]
# PYTHON_DIR (relative to the prefix): where the orvika Python package belongs, when built.
set -u
build=$1
python_dir=${2:-}
fail=0
check() { if ! "$@"; then echo "FAIL: $*" >&2; fail=1; fi; }
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install" >&2; exit 1; }

expected=(
  bin/orvika
  bin/orvika-cli
  share/applications/org.orvika.Orvika.desktop
  share/metainfo/org.orvika.Orvika.metainfo.xml
  share/mime/packages/org.orvika.Orvika.xml
  share/icons/hicolor/scalable/apps/org.orvika.Orvika.svg
  share/icons/hicolor/48x48/apps/org.orvika.Orvika.png
  share/icons/hicolor/256x256/apps/org.orvika.Orvika.png
  share/man/man1/orvika.1
  share/man/man1/orvika-cli.1
  share/bash-completion/completions/orvika-cli
)
if [ -n "$python_dir" ]; then
  expected+=("$python_dir/orvika/__init__.py")
  module=$(cd "$prefix" && ls "$python_dir"/orvika/_orvika.*.so 2>/dev/null)
  check test -n "$module"
  [ -z "$module" ] || expected+=("$module")
fi
for f in "${expected[@]}"; do check test -s "$prefix/$f"; done
check test -x "$prefix/bin/orvika"
check test -x "$prefix/bin/orvika-cli"
# Nothing else, and nothing outside the prefix (every destination is relative).
unexpected=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort | comm -23 - <(printf '%s\n' "${expected[@]}" | sort))
check test -z "$unexpected"
[ -z "$unexpected" ] || echo "unexpected files: $unexpected" >&2
! grep -q 'DESTINATION /' "$build/cmake_install.cmake" 2>/dev/null || { echo "FAIL: absolute destination" >&2; fail=1; }

# Icons rendered at their sizes.
for size in 48 256; do
  check grep -q "PNG image data, $size x $size" \
    <(file "$prefix/share/icons/hicolor/${size}x$size/apps/org.orvika.Orvika.png")
done

# Desktop entry, metainfo and MIME info as the desktop's own tools read them.
check desktop-file-validate "$prefix/share/applications/org.orvika.Orvika.desktop"
check grep -qx 'Exec=orvika %f' "$prefix/share/applications/org.orvika.Orvika.desktop"
check appstreamcli validate --no-net --explain "$prefix/share/metainfo/org.orvika.Orvika.metainfo.xml"
mime=$prefix/share/mime/packages/org.orvika.Orvika.xml
if command -v xmllint >/dev/null 2>&1; then check xmllint --noout "$mime"; fi
for pattern in '\*\.mtx' '\*\.edi' 'text/x-orvika-sounding' 'text/x-edi' '&gt;HEAD'; do check grep -q "$pattern" "$mime"; done
# A type the desktop's database already names must not be defined again.
for t in text/x-orvika-sounding text/x-edi; do
  check test -z "$(grep -l "type=\"$t\"" /usr/share/mime/packages/*.xml 2>/dev/null | grep -v org.orvika)"
done
for t in text/x-orvika-sounding text/x-edi; do
  check grep -q "MimeType=.*$t;" "$prefix/share/applications/org.orvika.Orvika.desktop"
done

# Manual pages render without a warning and name every command, option and exit status.
for page in orvika orvika-cli; do
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1" 2>&1 >/dev/null)
  check test -z "$out"
  [ -z "$out" ] || echo "$out" >&2
  out=$(groff -man -ww -z "$prefix/share/man/man1/$page.1" 2>&1)
  check test -z "$out"
done
cli_page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$prefix/share/man/man1/orvika-cli.1" 2>/dev/null)
for word in example forward invert --help --version --rho --thickness --per-decade --example \
    --steps --initial-rho --rho-min --rho-max --limits --step-length --exclude --include --plot --scale \
    --model-out --response-out --json --csv convert --mode --error-floor --edi --noise --seed \
    survey --max-error --auto-exclude --engine --jobs --out --section --shard --quiet \
    occam --layers --target --use --rho-floor --phase-floor --max-iterations --roughness --method dplus --bound; do
  check grep -qe "$word" <<<"$cli_page"
  check grep -qe "$word" <("$prefix/bin/orvika-cli" --help)
done
codes=$("$prefix/bin/orvika-cli" --help | sed -n 's/^  \([0-9]\)  .*/\1/p')
for c in $codes; do check grep -qE "^ +$c\b" <<<"$cli_page"; done

# The completion offers the commands and each command's options.
completion=$prefix/share/bash-completion/completions/orvika-cli
complete_words() {
  bash -c '. "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _orvika_cli; printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$@"
}
check grep -qx invert <(complete_words orvika-cli inv)
check grep -qx -- --scale <(complete_words orvika-cli forward --rho 1,2,3 --s)
check grep -qx -- --exclude <(complete_words orvika-cli invert --ex)
check grep -qx survey <(complete_words orvika-cli sur)
check grep -qx -- --shard <(complete_words orvika-cli survey --sh)
check grep -qx fast <(complete_words orvika-cli survey --engine f)
check grep -qx 4 <(complete_words orvika-cli invert --plot a.png --scale '')
check grep -qx -- --model-out <(complete_words orvika-cli invert --mo)
check grep -qx -- --csv <(complete_words orvika-cli forward --c)
check grep -qx det <(complete_words orvika-cli convert a.edi --mode d)
check grep -qx occam <(complete_words orvika-cli oc)
check grep -qx -- --phase-floor <(complete_words orvika-cli occam --ph)
check grep -qx occam <(complete_words orvika-cli survey --method o)
check grep -qx dplus <(complete_words orvika-cli dp)
check grep -qx -- --bound <(complete_words orvika-cli survey --bo)

# The installed tool runs.
check grep -qx 'orvika-cli 1.0' <("$prefix/bin/orvika-cli" --version)
exit $fail
