#!/usr/bin/env bash
# Frame times of each level in a window, as the game records them (--frame-log): 1280x720,
# Mesa llvmpipe on 2 threads, the game and its X server on the same 2 processors, the bot playing.
# Prints per level the median and the 99th percentile of the frames' own work (ms), the frames
# counted, and the largest resident memory.
#
#   scripts/window-frames.sh [-b BIN] [-s SECONDS] [-c CPUS] [LEVEL ...]   (default levels 1 2 3)
# Needs Xvfb. Uses display $XD (default :99). Frames of the first 2 s of a level are left out
# (the scene's first frames compile shaders and fill caches).
set -u
BIN=$(git rev-parse --show-toplevel 2>/dev/null)/build/prankhouse
SECS=20
CPUS=0,1
while getopts b:s:c: o; do
  case $o in b) BIN=$OPTARG;; s) SECS=$OPTARG;; c) CPUS=$OPTARG;; *) sed -n '2,10p' "$0"; exit 2;; esac
done
shift $((OPTIND - 1))
LEVELS=${*:-1 2 3}
XD=${XD:-:99}
W=$(mktemp -d)
taskset -c "$CPUS" Xvfb "$XD" -screen 0 1920x1080x24 -nolisten tcp >"$W/xvfb.log" 2>&1 &
XPID=$!
sleep 1
trap 'kill $XPID 2>/dev/null; rm -rf "$W"' EXIT
printf "%-6s %8s %8s %7s %8s\n" level median p99 frames rss_mb
for L in $LEVELS; do
  DISPLAY=$XD LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy taskset -c "$CPUS" "$BIN" --windowed 1280x720 \
    --level "$L" --bot --data-dir "$W/data$L" --frame-log "$W/f$L.txt" >"$W/game$L.log" 2>&1 &
  GP=$!
  RSS=0
  for _ in $(seq "$SECS"); do
    sleep 1
    r=$(awk '/VmHWM/ {print int($2/1024)}' /proc/$GP/status 2>/dev/null) && [ -n "$r" ] && RSS=$r
  done
  kill $GP 2>/dev/null; wait $GP 2>/dev/null
  # frames of the level scene after its first 120
  awk '!/^#/ && $7 == "Level" { n++; if (n > 120) print $2 }' "$W/f$L.txt" | sort -n >"$W/s$L.txt"
  N=$(wc -l <"$W/s$L.txt")
  if [ "$N" -eq 0 ]; then printf "%-6s %8s\n" "$L" "no level frames"; continue; fi
  MED=$(awk -v n="$N" 'NR == int((n - 1) * 0.5) + 1' "$W/s$L.txt")
  P99=$(awk -v n="$N" 'NR == int((n - 1) * 0.99) + 1' "$W/s$L.txt")
  printf "%-6s %8s %8s %7s %8s\n" "$L" "$MED" "$P99" "$N" "$RSS"
done
