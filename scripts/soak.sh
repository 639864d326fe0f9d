#!/usr/bin/env bash
# Long runs of the project's fuzzing, monkey and kill loop, all at once on
# the machine's cores, then one line of figures: executions, events, kills,
# crashes, reports. Findings are kept in fuzz/findings/.
# Usage: scripts/soak.sh [FUZZ_RUNS_PER_TARGET [MONKEY_EVENTS [KILLS]]]
#   defaults 1000000 1000000 1000; needs build-clang configured with
#   TILLOWBY_FUZZ=ON, whose tests (the monkey, the kill loop) are built
#   with the sanitizers too.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-1000000} events=${2:-1000000} kills=${3:-1000}
fuzz_build=${TILLOWBY_FUZZ_BUILD:-$here/build-clang}
tests=${TILLOWBY_SOAK_TESTS:-$fuzz_build/tillowby_tests}
logs=$(mktemp -d "${TMPDIR:-/tmp}/tillowby-soak.XXXXXX")
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
shards=10  # monkey runs side by side, each with its own seed
echo "soak: logs in $logs"

targets=$(cd "$fuzz_build/fuzz" && ls fuzz_* 2>/dev/null | grep -v '\.' || true)
for t in $targets; do
  "$here/fuzz/run_target.sh" "$fuzz_build/fuzz/$t" "$t" 0 "$runs" >"$logs/fuzz-$t.log" 2>&1 &
done
for s in $(seq 1 $shards); do
  TILLOWBY_MONKEY_EVENTS=$((events / shards)) TILLOWBY_MONKEY_SEED=$s \
    "$tests" --gtest_filter='ScreenMonkey.*' >"$logs/monkey-$s.log" 2>&1 &
done
TILLOWBY_KILLS=$kills "$tests" --gtest_filter='SaveCrashSafety.AGameKilled*' >"$logs/kills.log" 2>&1 &
wait

executions=0 crashes=0 reports=0 monkey=0 killed=0 torn=0 broken=0
for t in $targets; do
  log=$logs/fuzz-$t.log
  n=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  executions=$((executions + ${n:-0}))
  echo "  $t: ${n:-0} executions"
  grep -q 'ERROR: libFuzzer\|deadly signal\|INVARIANT BROKEN' "$log" && crashes=$((crashes + 1))
done
for log in "$logs"/*.log; do
  r=$(grep -c 'ERROR: AddressSanitizer\|runtime error:\|ERROR: LeakSanitizer' "$log")
  reports=$((reports + r))
done
for s in $(seq 1 $shards); do
  n=$(grep -o 'monkey: [0-9]* events' "$logs/monkey-$s.log" | grep -o '[0-9]*')
  monkey=$((monkey + ${n:-0}))
  grep -q '\[  PASSED  \] 1 test' "$logs/monkey-$s.log" || broken=$((broken + 1))
done
killed=$(grep -o 'kill loop: [0-9]* kills' "$logs/kills.log" | grep -o '[0-9]*' | head -1)
torn=$(grep -o ', [0-9]* torn' "$logs/kills.log" | grep -o '[0-9]*')
grep -q '\[  PASSED  \] 1 test' "$logs/kills.log" || broken=$((broken + 1))
echo "executions: $executions  events: $monkey  kills: ${killed:-0}  crashes: $crashes  reports: $reports  torn: ${torn:-?}  broken runs: $broken"
[ "$crashes" -eq 0 ] && [ "$reports" -eq 0 ] && [ "$broken" -eq 0 ]
