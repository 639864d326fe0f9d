#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Long runs of the project's fuzzing, monkey and kill loop on an optimised
# build of their own, shared out over a few cores, then the figures:
# executions per target, monkey events, kills, crashes, sanitizer reports,
# torn files and the wall time. Findings are kept in fuzz/findings/.
#
# Usage: scripts/soak.sh [FUZZ_RUNS_PER_TARGET [MONKEY_EVENTS [KILLS]]]
#   defaults 1000000 1000000 1000; a 0 leaves that part out.
#        scripts/soak.sh --figures LOG_DIR
#   the figures of a run again, from its logs (also of one cut short).
# Environment:
#   TILLOWBY_SOAK_JOBS    processes at a time (default: the number of cores)
#   TILLOWBY_SOAK_BUILD   the build it uses (default build-soak: clang, the
#                         fuzz instrumentation and the sanitizers at -O2,
#                         no debug information; configured and brought up
#                         to date here)
#   TILLOWBY_PACK_DIR     content pack for that build (default build/resources)
#   TILLOWBY_SOAK_SHARDS  processes each fuzz target's runs are split over
#                         (default 1; fuzz_driver_commands, much the slowest,
#                         is split over TILLOWBY_SOAK_DRIVER_SHARDS, default 6)
#
# Everything is in functions, so bash has read the whole script before it
# runs any of it: the script may change while a long run goes on.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

build_programs() {  # build, pack, logs
  local build=$1 pack=$2 logs=$3
  if [ ! -f "$build/CMakeCache.txt" ]; then
    [ -d "$pack" ] || { echo "soak: no content pack in $pack (build the normal build first, or set TILLOWBY_PACK_DIR)" >&2; return 2; }
    CXX=clang++ CC=clang cmake -S "$here" -B "$build" -DTILLOWBY_FUZZ=ON -DTILLOWBY_CONTENT=OFF \
      -DTILLOWBY_PACK_DIR="$pack" -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS=-O2 >"$logs/configure.log" ||
      { cat "$logs/configure.log" >&2; return 2; }
  fi
  cmake --build "$build" -j"$jobs" --target fuzz_targets tillowby_tests >"$logs/build.log" 2>&1 ||
    { tail -40 "$logs/build.log" >&2; return 2; }
  # The programs are copied, so the build can change while a run goes on.
  mkdir -p "$logs/bin"
  cp "$build/tillowby_tests" "$build"/fuzz/fuzz_* "$logs/bin/" && rm -f "$logs/bin"/*.a
}

# One line of work: NAME COMMAND...
fuzz_job() {  # logs, target, shard, processes
  local logs=$1 t=$2 s=$3 n=$4
  local share=$((runs / n + (s <= runs % n ? 1 : 0)))
  mkdir -p "$logs/corpus-$t"  # shared by the target's processes, which pick up each other's finds
  echo "fuzz-$t-$s env TILLOWBY_FUZZ_WORK=$logs/corpus-$t $here/fuzz/run_target.sh $logs/bin/$t $t 0 $share"
}

run_all() {  # logs
  local logs=$1 tests=$1/bin/tillowby_tests targets=""
  [ "$runs" -gt 0 ] && targets=$(cd "$logs/bin" && ls fuzz_*)
  # The driver's shards, much the longest, are spread between the other
  # targets so every core stays busy to the end, which the short monkey
  # shards and the kill loop fill.
  local others=() work=() t s i
  for t in $targets; do
    [ "$t" = fuzz_driver_commands ] && continue
    for s in $(seq 1 "$shards"); do others+=("$(fuzz_job "$logs" "$t" "$s" "$shards")"); done
  done
  local driver=0
  echo "$targets" | grep -qx fuzz_driver_commands && driver=$driver_shards
  for i in $(seq 1 $((driver > ${#others[@]} ? driver : ${#others[@]}))); do
    [ "$i" -le "$driver" ] && work+=("$(fuzz_job "$logs" fuzz_driver_commands "$i" "$driver")")
    [ "$i" -le ${#others[@]} ] && work+=("${others[$((i - 1))]}")
  done
  if [ "$events" -gt 0 ]; then
    for s in $(seq 1 $monkey_shards); do
      work+=("monkey-$s env TILLOWBY_MONKEY_EVENTS=$((events / monkey_shards)) TILLOWBY_MONKEY_SEED=$s $tests --gtest_filter=ScreenMonkey.*")
    done
  fi
  [ "$kills" -gt 0 ] && work+=("kills env TILLOWBY_KILLS=$kills $tests --gtest_filter=SaveCrashSafety.AGameKilled*")

  date +%s >"$logs/started"
  local running=0 item name command
  for item in "${work[@]}"; do
    name=${item%% *} command=${item#* }
    if [ "$running" -ge "$jobs" ]; then wait -n; running=$((running - 1)); fi
    ( set -f; $command >"$logs/$name.log" 2>&1; echo $? >"$logs/$name.status" ) &
    running=$((running + 1))
  done
  wait
  date +%s >"$logs/ended"
}

# A fuzz process counts the inputs it ran (the seed corpus included); one
# that stopped early on a finding says so in its log.
executed() {
  local n
  n=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$1" | grep -o '[0-9]*$' | tail -1)
  [ -n "$n" ] || n=$(grep -o '^#[0-9]*' "$1" | tr -d '#' | sort -n | tail -1)
  echo "${n:-0}"
}

figures() {  # logs
  local logs=$1 executions=0 crashes=0 reports=0 broken=0 monkey=0 left=0 killed=0 torn=0 unfinished=0
  local log name rc n total t
  status() { cat "$logs/$1.status" 2>/dev/null || echo -1; }
  for t in $(ls "$logs" | sed -n 's/^fuzz-\(.*\)-[0-9]*\.log$/\1/p' | sort -u); do
    total=0
    for log in "$logs"/fuzz-"$t"-*.log; do
      name=$(basename "$log" .log) rc=$(status "$(basename "$log" .log)")
      total=$((total + $(executed "$log")))
      [ "$rc" -eq -1 ] && unfinished=$((unfinished + 1))
      if grep -q 'ERROR: libFuzzer\|deadly signal\|INVARIANT BROKEN' "$log" || [ "$rc" -gt 0 ]; then
        crashes=$((crashes + 1))
        grep -o 'Test unit written to .*' "$log" | sed "s/^/  $name: /"
      fi
    done
    executions=$((executions + total))
    printf '  %-24s %10d executions\n' "$t" "$total"
  done
  # A test run that died on a signal crashed; one that failed a check broke an invariant.
  for log in "$logs"/monkey-*.log "$logs"/kills.log; do
    [ -f "$log" ] || continue
    name=$(basename "$log" .log) rc=$(status "$(basename "$log" .log)")
    n=$(grep -o 'monkey: [0-9]* events' "$log" | grep -o '[0-9]*')
    monkey=$((monkey + ${n:-0}))
    n=$(grep -o ', [0-9]* scenes left' "$log" | grep -o '[0-9]*')
    left=$((left + ${n:-0}))
    if [ "$rc" -eq -1 ]; then
      unfinished=$((unfinished + 1))
    elif [ "$rc" -gt 128 ] || grep -q 'ERROR: AddressSanitizer\|runtime error:' "$log"; then
      crashes=$((crashes + 1))
    elif [ "$rc" -ne 0 ] || ! grep -q '\[  PASSED  \] 1 test' "$log"; then
      broken=$((broken + 1))
    fi
    [ "$rc" -le 0 ] || echo "  $name failed (exit $rc): $log"
  done
  for log in "$logs"/*.log; do
    reports=$((reports + $(grep -c 'ERROR: AddressSanitizer\|runtime error:\|ERROR: LeakSanitizer' "$log")))
  done
  if [ -f "$logs/kills.log" ]; then
    killed=$(grep -o 'kill loop: [0-9]* kills' "$logs/kills.log" | grep -o '[0-9]*' | head -1)
    torn=$(grep -o ', [0-9]* torn' "$logs/kills.log" | grep -o '[0-9]*')
  fi
  local wall=?
  [ -f "$logs/started" ] && wall=$(($(cat "$logs/ended" 2>/dev/null || date +%s) - $(cat "$logs/started")))s
  echo "monkey: $monkey events, $left scenes left and checked"
  [ "$unfinished" -eq 0 ] || echo "  $unfinished processes had not finished"
  echo "executions: $executions  events: $monkey  kills: ${killed:-0}  crashes: $crashes  reports: $reports  torn: ${torn:-?}  broken runs: $broken  wall: $wall"
  [ "$crashes" -eq 0 ] && [ "$reports" -eq 0 ] && [ "$broken" -eq 0 ] && [ "${torn:-1}" -eq 0 ] && [ "$unfinished" -eq 0 ]
}

main() {
  if [ "${1:-}" = --figures ]; then
    figures "${2:?usage: soak.sh --figures LOG_DIR}"
    return
  fi
  runs=${1:-1000000} events=${2:-1000000} kills=${3:-1000}
  jobs=${TILLOWBY_SOAK_JOBS:-$(nproc 2>/dev/null || echo 2)}
  shards=${TILLOWBY_SOAK_SHARDS:-1} driver_shards=${TILLOWBY_SOAK_DRIVER_SHARDS:-6}
  monkey_shards=10  # each with its own seed
  local logs
  logs=$(mktemp -d "${TMPDIR:-/tmp}/tillowby-soak.XXXXXX")
  export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  echo "soak: logs in $logs, $jobs at a time"
  build_programs "${TILLOWBY_SOAK_BUILD:-$here/build-soak}" "${TILLOWBY_PACK_DIR:-$here/build/resources}" "$logs" ||
    return 2
  run_all "$logs"
  figures "$logs"
}

main "$@"
exit
