#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs one fuzz target over its seed corpus and its saved regression cases,
# then fuzzes for a bounded time or number of runs. New inputs go to a
# scratch folder, never into the source tree. A crash, a sanitizer report or
# a broken invariant fails the run and leaves the input in fuzz/findings/.
# Usage: run_target.sh BINARY NAME SECONDS [RUNS]   (RUNS: -runs=N instead of a time)
# TILLOWBY_FUZZ_WORK names a corpus folder to fuzz into instead of a scratch
# one, so processes fuzzing the same target side by side share their finds.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
binary=$1 name=$2 seconds=$3 runs=${4:-}
dict=$here/$name.dict
[ -f "$dict" ] || dict=$here/${name%_*}.dict
if [ -n "${TILLOWBY_FUZZ_WORK:-}" ]; then
  work=$TILLOWBY_FUZZ_WORK
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/tillowby-corpus-$name.XXXXXX")
  trap 'rm -rf "$work"' EXIT
fi
findings=${TILLOWBY_FUZZ_FINDINGS:-$here/findings}
mkdir -p "$findings"
args=(-artifact_prefix="$findings/$name-" -rss_limit_mb=2048 -timeout=30 -print_final_stats=1)
[ -f "$dict" ] && args+=(-dict="$dict")
if [ -n "$runs" ]; then args+=(-runs="$runs"); else args+=(-max_total_time="$seconds"); fi
dirs=("$work")
for d in "$here/corpus/$name" "$here/regressions/$name"; do [ -d "$d" ] && dirs+=("$d"); done
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Not exec: the scratch folder is removed when the fuzzer ends.
"$binary" "${args[@]}" "${dirs[@]}"
