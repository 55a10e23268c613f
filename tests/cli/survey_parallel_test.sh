#!/usr/bin/env bash
# Runs the README's GNU parallel lines for real on a small survey: the joined
# shards hold the whole run's rows, header once. Then Ctrl-C in the middle of
# a longer survey: exit 130 and a table of complete rows.
# Usage: survey_parallel_test.sh BUILD_DIR README
set -u
build=$1
readme=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() { "$@" || { echo "FAILED: $*" >&2; fail=1; }; }

export PATH="$build/cli:$PATH" HOME="$work"
cd "$work" || exit 1

# Seven stations with a few refusals among them.
mkdir line1
sounding() {  # resistivity scale, error
  echo 12
  for i in 0 1 2 3 4 5 6 7 8 9 10 11; do
    awk -v i="$i" -v s="$1" -v e="$2" 'BEGIN { printf "%.6e %.6e %.3e\n", 10^(-2 + 0.25 * i), s * (60 + 40 * cos(i / 2)), e }'
  done
}
for k in 1 2 3 4 5; do sounding "$k" 0.05 > "line1/st$k.mtx"; done
sounding 1 0.5 > line1/noisy.mtx
echo "not a sounding" > line1/bad.edi

# The README's lines, exactly as printed there.
lines=$(sed -n '/^parallel orvika-cli survey/p; /^{ head -n 1 part1.csv/p' "$readme")
check test "$(wc -l <<<"$lines")" -eq 2
eval "$lines"
orvika-cli survey line1/ --quiet --out whole.csv
check test "$(head -n 1 survey.csv)" = "$(head -n 1 whole.csv)"
check test "$(grep -c '^station,' survey.csv)" -eq 1
check diff <(tail -n +2 survey.csv | sort) <(tail -n +2 whole.csv | sort)
check test "$(tail -n +2 whole.csv | cut -d, -f1 | sort -u | wc -l)" -eq 7

# Ctrl-C: the stations finished so far, as complete CSV, and exit 130.
# The same file named many times is as many stations (no process per file).
# Ctrl-C comes once the survey has used the CPU time that 60 stations take
# here (its start included), counted in CPU time, which a busy machine does
# not stretch: by then some stations are done, and 50 times as many are left.
stations() { for _ in $(seq "$1"); do echo line1/st1.mtx; done; }
mapfile -t few < <(stations 60)
mapfile -t big < <(stations 3000)
TIMEFORMAT='%U %S'
spent=$({ time orvika-cli survey "${few[@]}" --engine exact --jobs 1 --quiet --out few.csv 2>/dev/null; } 2>&1)
ticks=$(getconf CLK_TCK)
enough=$(awk -v t="$spent" -v hz="$ticks" 'BEGIN { split(t, a, " "); print int((a[1] + a[2]) * hz) + 1 }')
# CPU ticks of a process so far, user and system (fields 14 and 15 of its
# stat, counted after the parenthesised name, which may hold spaces).
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | awk '{ print $12 + $13 }'; }
set -m
orvika-cli survey "${big[@]}" --engine exact --jobs 1 --quiet --out big.csv 2>big.err &
pid=$!
# A bound for a very slow or very busy machine only; the condition ends it.
for _ in $(seq 6000); do
  used=$(cpu_ticks "$pid")
  [ -n "$used" ] || break  # it has ended
  [ "$used" -ge "$enough" ] && break
  sleep 0.05
done
check test "${used:-0}" -ge "$enough"
kill -INT "$pid"
wait "$pid"
code=$?
set +m
check test "$code" -eq 130
check grep -q "interrupted" big.err
check test -s big.csv
rows=$(tail -n +2 big.csv | wc -l)
check test "$rows" -gt 0
check test "$(awk -F, 'NR > 1 && NF != 18' big.csv | wc -l)" -eq 0
# Whole stations only: every station has all its layer rows.
check test "$(tail -n 1 big.csv | cut -d, -f13)" = "$(tail -n 1 big.csv | cut -d, -f5)"
exit $fail
