#!/usr/bin/env bash
# Runs every fuzz target for MINUTES minutes each under ASan+UBSan, at most JOBS at a time (default 4),
# then prints executions and coverage per target.
#
#   scripts/fuzz.sh MINUTES [JOBS]        e.g. scripts/fuzz.sh 10
#
# Builds the fuzz preset first (build-fuzz/). Each target starts from its seeds in fuzz/corpus/<target>/
# and keeps what it finds in build-fuzz/fuzz-work/<target>/corpus (the seeds stay as they are; fold new
# inputs back with `build-fuzz/fuzz/<target> -merge=1 fuzz/corpus/<target> build-fuzz/fuzz-work/<target>/corpus`
# when a format changed). A crash leaves its input in build-fuzz/fuzz-work/<target>/ as crash-* (or leak-*,
# timeout-*, oom-*): replay it with `build-fuzz/fuzz/<target> FILE`. Exits non-zero when any target found one.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]] || [ "$1" -lt 1 ]; then
  echo "usage: scripts/fuzz.sh MINUTES [JOBS]" >&2
  exit 2
fi
minutes=$1
jobs=${2:-4}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzzers -j "$jobs" >/dev/null
mapfile -t targets < <(find build-fuzz/fuzz -maxdepth 1 -type f -name '*_fuzz' -perm -u+x -printf '%f\n' | sort)
work=build-fuzz/fuzz-work
mkdir -p "$work"

run_one() {
  local t=$1 dir="$work/$1"
  mkdir -p "$dir/corpus"
  rm -f "$dir"/crash-* "$dir"/leak-* "$dir"/timeout-* "$dir"/oom-*
  local seeds=()
  [ -d "fuzz/corpus/$t" ] && seeds=("fuzz/corpus/$t")
  # The first corpus folder receives new inputs; the seeds folder is only read.
  "build-fuzz/fuzz/$t" -max_total_time=$((minutes * 60)) -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$dir/" "$dir/corpus" "${seeds[@]}" >"$dir/log" 2>&1 || true
}

echo "fuzz: ${#targets[@]} targets, $minutes min each, $jobs at a time (logs in $work/<target>/log)"
running=0
for t in "${targets[@]}"; do
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

failed=0
printf '%-22s %14s %8s %8s %8s  %s\n' target executions exec/s cov ft result
for t in "${targets[@]}"; do
  log="$work/$t/log"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | cut -d' ' -f2)
  ft=$(grep -oE 'ft: [0-9]+' "$log" | tail -1 | cut -d' ' -f2)
  found=$(find "$work/$t" -maxdepth 1 \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | head -1)
  result=ok
  if [ -n "$found" ]; then result="FOUND $found"; failed=1; fi
  printf '%-22s %14s %8s %8s %8s  %s\n' "$t" "${execs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}" "$result"
done
exit $failed
