#!/usr/bin/env bash
# Resident memory of the built program on the farm of a saved game, under a virtual X server (Mesa's
# software renderer keeps every texture in the process's memory), and what the OpenGL device's shared
# pages of pictures take there. A game is saved by the road's player (test_programs/road_player of a
# test build, about a minute and a half); the program is then started on a copy of it several times
# (the heap moves by tens of MiB from start to start), the logos skipped and the saved game continued
# from the main menu. Ten seconds after the farm shows, each start prints VmRSS (/proc/PID/status)
# and the last "shared-pages" line of the trace the program writes while FARM_TRACE names a file: the
# bytes of the pages' textures, of the pictures on them, and of the pictures' own textures kept beside.
#
#   bench/farm_memory.sh [build folder, default build-release] [program, default <build>/farm] [starts, default 5]
set -euo pipefail
[ -n "${TRACE_SCRIPT:-}" ] && set -x
script=$(realpath "$0")
cd "$(dirname "$script")/.."
build=${1:-build-release}
program=${2:-$build/farm}
starts=${3:-5}
source bench/measure-env.sh

if [ ! -x "$build/test_programs/road_player" ]; then
  echo "no road player in $build (a test build has it)" >&2
  exit 1
fi
mkdir -p "$work/saved"
XDG_DATA_HOME="$work/saved" "$build/test_programs/road_player" > "$work/road.log" 2>&1 || true
if ! grep -q '^exit 0' "$work/road.log"; then
  echo "the road's player did not save a game" >&2
  exit 1
fi

mib() { awk -v b="$1" 'BEGIN { printf "%.1f", b / 1048576 }'; }
pid=
trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for start in $(seq 1 "$starts"); do
  rm -rf "$work/home" "$work/trace"
  cp -a "$work/saved" "$work/home"
  XDG_DATA_HOME="$work/home" FARM_TRACE="$work/trace" "$program" > /dev/null 2>&1 &
  pid=$!
  sleep 3
  window=$(xdotool search --sync --onlyvisible --pid "$pid" | head -1 || true)
  for _ in 1 2 3 4; do xdotool key --window "$window" space; sleep 0.7; done
  sleep 2
  xdotool mousemove --window "$window" 400 240; sleep 0.3; xdotool click 1; sleep 0.3
  xdotool mousemove --window "$window" 790 590
  sleep 10
  rss_kib=$(awk '/^VmRSS/ { print $2 }' /proc/"$pid"/status)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
  pages=$(grep '^shared-pages' "$work/trace" 2>/dev/null | tail -1 || true)
  if [ -n "$pages" ]; then
    read -r page_bytes picture_bytes own_bytes < <(echo "$pages" | sed 's/[a-z-]*=//g' | awk '{ print $2, $3, $4 }')
    printf '  start %d: VmRSS %.1f MiB; shared pages %s MiB holding pictures of %s MiB (%.2f times), own copies %s MiB\n' \
      "$start" "$(awk -v k="$rss_kib" 'BEGIN { print k / 1024 }')" "$(mib "$page_bytes")" "$(mib "$picture_bytes")" \
      "$(awk -v p="$page_bytes" -v q="$picture_bytes" 'BEGIN { print (q > 0 ? p / q : 0) }')" "$(mib "$own_bytes")"
  else
    printf '  start %d: VmRSS %.1f MiB (the program traces no shared pages)\n' "$start" \
      "$(awk -v k="$rss_kib" 'BEGIN { print k / 1024 }')"
  fi
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
