#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs a benchmark program so its figures show: scripts/run-bench.sh PROGRAM [ARGS...]
# The figures are never judged, so a slow one passes; a program that crashes,
# aborts or fails ends this script with its status.
set -uo pipefail
"$@"
status=$?
if [ "$status" -gt 128 ]; then
  echo "$1 was ended by signal $((status - 128))" >&2
elif [ "$status" -ne 0 ]; then
  echo "$1 failed with status $status" >&2
fi
exit "$status"
