#!/usr/bin/env bash
# Frame times of each level in a window, as the game records them (--frame-log): 1280x720,
# Mesa llvmpipe on 2 threads, the game and its X server on the same 2 processors, the bot playing.
# Prints per level the median and the 99th percentile of the frames' own work (ms), the frames
# counted, the largest resident memory, the 3D resolution scale most frames were drawn at, and
# the game's processor time per frame (ms, all its threads, from the 4th second on): on a machine
# shared with other work the wall-clock figures include waiting for a processor, this one does not.
#
#   scripts/window-frames.sh [-b BIN] [-s SECONDS] [-c CPUS] [-a "GAME ARGS"] [LEVEL ...]
#   (default levels 1 2 3; -a adds options to the game's, e.g. -a "--render-scale 1")
# Needs Xvfb. Uses display $XD (default :99). Frames of the first 2 s of a level are left out
# (the scene's first frames compile shaders and fill caches).
set -u
BIN=$(git rev-parse --show-toplevel 2>/dev/null)/build/prankhouse
SECS=20
CPUS=0,1
ARGS=""
while getopts b:s:c:a: o; do
  case $o in b) BIN=$OPTARG;; s) SECS=$OPTARG;; c) CPUS=$OPTARG;; a) ARGS=$OPTARG;; *) sed -n '2,11p' "$0"; exit 2;; esac
done
shift $((OPTIND - 1))
LEVELS=${*:-1 2 3}
XD=${XD:-:99}
W=$(mktemp -d)
taskset -c "$CPUS" Xvfb "$XD" -screen 0 1920x1080x24 -nolisten tcp >"$W/xvfb.log" 2>&1 &
XPID=$!
sleep 1
trap 'kill $XPID 2>/dev/null; rm -rf "$W"' EXIT
printf "%-6s %8s %8s %7s %8s %6s %7s\n" level median p99 frames rss_mb scale cpu_ms
for L in $LEVELS; do
  DISPLAY=$XD LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy taskset -c "$CPUS" "$BIN" --windowed 1280x720 \
    --level "$L" --bot --data-dir "$W/data$L" --frame-log "$W/f$L.txt" $ARGS >"$W/game$L.log" 2>&1 &
  GP=$!
  RSS=0
  C0=0 N0=0 C1=0 N1=0
  for i in $(seq "$SECS"); do
    sleep 1
    r=$(awk '/VmHWM/ {print int($2/1024)}' /proc/$GP/status 2>/dev/null) && [ -n "$r" ] && RSS=$r
    c=$(awk '{print $14 + $15}' /proc/$GP/stat 2>/dev/null) || c=""
    n=$(wc -l <"$W/f$L.txt" 2>/dev/null) || n=""
    if [ -n "$c" ] && [ -n "$n" ]; then
      if [ "$i" -eq 4 ]; then C0=$c N0=$n; fi
      C1=$c N1=$n
    fi
  done
  kill $GP 2>/dev/null; wait $GP 2>/dev/null
  # frames of the level scene after its first 120
  awk '!/^#/ && $7 == "Level" { n++; if (n > 120) print $2 }' "$W/f$L.txt" | sort -n >"$W/s$L.txt"
  N=$(wc -l <"$W/s$L.txt")
  if [ "$N" -eq 0 ]; then printf "%-6s %8s\n" "$L" "no level frames"; continue; fi
  MED=$(awk -v n="$N" 'NR == int((n - 1) * 0.5) + 1' "$W/s$L.txt")
  P99=$(awk -v n="$N" 'NR == int((n - 1) * 0.99) + 1' "$W/s$L.txt")
  # the 3D resolution scale most of those frames were drawn at
  SC=$(awk '!/^#/ && $7 == "Level" { n++; if (n > 120) c[$6]++ } END { for (k in c) if (c[k] > m) { m = c[k]; s = k } print s }' "$W/f$L.txt")
  CPU=$(awk -v c="$((C1 - C0))" -v n="$((N1 - N0))" -v hz="$(getconf CLK_TCK)" \
    'BEGIN { if (n > 0) printf "%.2f", c * 1000 / hz / n; else print "-" }')
  printf "%-6s %8s %8s %7s %8s %6s %7s\n" "$L" "$MED" "$P99" "$N" "$RSS" "$SC" "$CPU"
done
