#!/usr/bin/env bash
# CPU use and presents of the built program on the game's screens, under a virtual X server (Mesa's
# software renderer), beside a bare OpenGL window (bench/bare_window.cpp) that waits, and that redraws
# 60 times a second. The program runs from a fresh user folder and is played with xdotool: the logos
# skipped, a new player made, then
#   - the main menu, nothing moving;
#   - Start: the farm under the level's first window, which pauses the game;
#   - that window closed: the farm at rest (the farmer standing);
#   - the in-game menu over the farm (a paused window).
# Where the build has the test programs (a test build), a game saved by the road's player
# (test_programs/road_player, about a minute and a half) is started from the main menu as well:
#   - the farm of that game (the farmer at work, the lesson's arrow pulsing);
#   - its market, customers walking;
#   - the in-game menu over the market (a paused window).
# Each screen is measured over the same seconds after it settled: the CPU time of all the process's
# threads (from /proc, not wall time, since the machine may be busy) as a share of one core, and the
# presents a second (from the trace the program writes while FARM_TRACE names a file).
# While the in-game menu pauses the saved game over its market, the bare window redraws again, so that
# the market is also held against a bare window measured beside it rather than a minute before it (the
# machine's load moves). Not longer: about half a minute into the market an award's window comes up.
#
#   bench/game_screens_cpu.sh [build folder, default build-release] [program, default <build>/farm]
# The environment variable CORES pins the programs to those cores (taskset list, default 6,7).
set -euo pipefail
[ -n "${TRACE_SCRIPT:-}" ] && set -x
script=$(realpath "$0")
cd "$(dirname "$script")/.."
build=${1:-build-release}
program=${2:-$build/farm}
cores=${CORES:-6,7}
seconds=${SECONDS_PER_SCREEN:-8}
source bench/measure-env.sh
mkdir -p "$work/home"

cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ sum += $1 } END { printf "%.0f\n", sum }'; }
presents() { grep -c '^present' "$work/trace" 2>/dev/null || true; }
now_ms() { date +%s%3N; }

# Share of a core and presents a second of the process over the next $seconds; the share is also left
# in $share.
share=0
measure() {
  local name=$1 pid=$2 c0 p0 t0 c1 p1 t1
  c0=$(cpu_ns "$pid"); p0=$(presents); t0=$(now_ms)
  sleep "$seconds"
  c1=$(cpu_ns "$pid"); p1=$(presents); t1=$(now_ms)
  share=$(awk -v c=$((c1 - c0)) -v t=$((t1 - t0)) 'BEGIN { printf "%.2f", c / (t * 1e6) * 100 }')
  awk -v n="$name" -v s="$share" -v p=$((p1 - p0)) -v t=$((t1 - t0)) \
    'BEGIN { printf "  %-34s %6.2f %% of a core, %5.1f presents a second\n", n, s, p * 1000 / t }'
}

# The bare window waiting or redrawing ($1) over the next $seconds, measured as above.
measure_bare() {
  local bare_pid
  taskset -c "$cores" "$build/bench/bare_window" "$1" $((seconds + 2)) &
  bare_pid=$!
  sleep 1
  measure "${2:-bare window, $1}" "$bare_pid"
  wait "$bare_pid"
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg); programs pinned to cores $cores"
measure_bare wait
measure_bare redraw
first_bare=$share

XDG_DATA_HOME="$work/home" FARM_TRACE="$work/trace" taskset -c "$cores" "$program" > /dev/null 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 3
window=$(xdotool search --sync --onlyvisible --pid "$pid" | head -1 || true)
rest() { xdotool mousemove --window "$window" 790 590; }
click() { xdotool mousemove --window "$window" "$1" "$2"; sleep 0.3; xdotool click 1; sleep 0.3; rest; }
for _ in 1 2 3 4; do xdotool key --window "$window" space; sleep 0.7; done
sleep 2
xdotool type --delay 80 "Tester"; sleep 0.5; xdotool key Return; sleep 2
rest; sleep 2
measure "main menu" "$pid"
click 400 240; sleep 10
measure "farm under the level's window" "$pid"
click 400 344; sleep 3
measure "farm at rest" "$pid"
click 748 28; sleep 3
measure "in-game menu over the farm" "$pid"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true

if [ -x "$build/test_programs/road_player" ]; then
  mkdir -p "$work/saved"
  XDG_DATA_HOME="$work/saved" "$build/test_programs/road_player" > "$work/road.log" 2>&1 || true
  if grep -q '^exit 0' "$work/road.log"; then
    rm -f "$work/trace"
    XDG_DATA_HOME="$work/saved" FARM_TRACE="$work/trace" taskset -c "$cores" "$program" > /dev/null 2>&1 &
    pid=$!
    sleep 3
    window=$(xdotool search --sync --onlyvisible --pid "$pid" | head -1 || true)
    for _ in 1 2 3 4; do xdotool key --window "$window" space; sleep 0.7; done
    sleep 2
    click 400 240; sleep 8
    measure "saved game: the farm" "$pid"
    click 295 28; sleep 3
    click 380 128; sleep 2
    measure "saved game: the market, customers walking" "$pid"
    market=$share
    click 748 28; sleep 3
    measure "saved game: in-game menu over the market" "$pid"
    measure_bare redraw "bare window, redrawing, game paused"
    awk -v m="$market" -v b="$share" -v f="$first_bare" 'BEGIN {
      printf "  the market against the bare window redrawing: %.2f times the one beside it, %.2f times the first\n",
             (b > 0 ? m / b : 0), (f > 0 ? m / f : 0) }'
  else
    echo "  (the road's player did not save a game: the saved game's screens are left out)"
  fi
fi
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
