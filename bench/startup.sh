#!/usr/bin/env bash
# Start-up of the built program against a bare SDL + OpenGL window, both under one virtual X server:
# how long after the OpenGL context exists the first frame is presented, and the first logo (the first
# presented frame whose centre is not black). Medians of several runs; the differences to the bare
# window are what the program adds. Times come from the trace of platform/StartupTrace.h.
#
#   bench/startup.sh [build folder, default build-release] [program's name in it, default farm] (RUNS=7 by default)
#
# The game runs once per user and program name: a copy under another name (farm-startup) can be measured
# while another copy of the game runs.
set -euo pipefail
script=$(realpath "$0")
cd "$(dirname "$script")/.."
build=${1:-build-release}
program=${2:-farm}
runs=${RUNS:-7}
if [ ! -x "$build/$program" ]; then
  echo "startup.sh: no program $build/$program (the second argument is the program's name in the build folder)" >&2
  exit 1
fi
source bench/measure-env.sh

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else print v[int((NR + 1) / 2)] }'; }

# Milliseconds from "gl-context" to the first present, and to the first present whose centre is not black.
measure() {
  awk '/^gl-context/ { gl = $2 }
       /^present/ && first == "" { first = $NF - gl }
       /^present/ && $2 != "000000" && logo == "" { logo = $NF - gl }
       END { printf "%s %s\n", (first == "" ? "nan" : first), (logo == "" ? "nan" : logo) }' "$1"
}

for run in $(seq "$runs"); do
  trace="$work/bare-$run.trace"
  FARM_TRACE="$trace" "$build/bench/startup_bare_window"
  measure "$trace" >> "$work/bare"

  trace="$work/program-$run.trace"
  home="$work/home-$run"
  mkdir -p "$home"
  XDG_DATA_HOME="$home" FARM_TRACE="$trace" "$build/$program" > /dev/null 2>&1 &
  pid=$!
  # Until the first logo shows, or 5 s.
  for _ in $(seq 100); do
    if [ -f "$trace" ] && awk '/^present/ && $2 != "000000" { found = 1 } END { exit !found }' "$trace"; then
      break
    fi
    sleep 0.05
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  measure "$trace" >> "$work/program"
done

bare_first=$(cut -d' ' -f1 "$work/bare" | median)
program_first=$(cut -d' ' -f1 "$work/program" | median)
program_logo=$(cut -d' ' -f2 "$work/program" | median)
printf 'medians of %d runs, milliseconds after the OpenGL context exists:\n' "$runs"
printf '  bare window, first frame presented      %8.1f\n' "$bare_first"
printf '  program, first frame presented          %8.1f  (%+.1f over the bare window; goal: within 60)\n' \
  "$program_first" "$(echo "$program_first - $bare_first" | bc -l)"
printf '  program, first logo visible             %8.1f  (%+.1f over the bare window; goal: within 150)\n' \
  "$program_logo" "$(echo "$program_logo - $bare_first" | bc -l)"
