#!/usr/bin/env bash
# CPU use of the built program on screens that stand still, under a virtual X server. The program runs
# from a fresh user folder: the splash puts up its three logos (each fades in over 2 s and then stands
# for 2 s), then hands over to the first new-profile dialog. The figure is the CPU time of the process
# (all its threads, from /proc), not wall time, since the machine may be busy with other work:
#   - the last logo while it stands (from 1 s after it is fully up until shortly before the splash ends),
#   - the 10 s that follow the splash.
#
#   bench/still_screen_cpu.sh [build folder, default build-release]
set -euo pipefail
script=$(realpath "$0")
cd "$(dirname "$script")/.."
build=${1:-build-release}
source bench/measure-env.sh
mkdir -p "$work/home"

now_ms() { date +%s%3N; }
# CPU time of every thread of the process, in nanoseconds.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ sum += $1 } END { printf "%.0f\n", sum }'; }

XDG_DATA_HOME="$work/home" FARM_TRACE="$work/trace" "$build/farm" > /dev/null 2>&1 &
pid=$!
# The splash's clock starts with the first frame (a build without the trace: shortly after the start).
start=$(( $(now_ms) + 100 ))
for _ in $(seq 60); do
  grep -q '^present' "$work/trace" 2>/dev/null && break
  sleep 0.05
done
grep -q '^present' "$work/trace" 2>/dev/null && start=$(now_ms)

# Samples of (wall ms since the first frame, CPU ns).
samples="$work/samples"
while [ $(( $(now_ms) - start )) -lt 23500 ]; do
  echo "$(( $(now_ms) - start )) $(cpu_ns "$pid")" >> "$samples"
  sleep 0.05
done
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true

# Share of one core between two wall times (ms since the first frame).
share() {
  awk -v from="$1" -v to="$2" '
    $1 >= from && t0 == "" { t0 = $1; c0 = $2 }
    $1 <= to { t1 = $1; c1 = $2 }
    END { printf "%.2f %% over %.2f s", (c1 - c0) / ((t1 - t0) * 1e6) * 100, (t1 - t0) / 1000 }' "$samples"
}
echo "CPU time of the process as a share of one core (process CPU time, not wall time):"
echo "  splash, last logo standing:  $(share 11000 11800)"
echo "  after the splash (10 s):     $(share 13000 23000)"
