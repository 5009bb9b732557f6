#!/usr/bin/env bash
# Plays level 1 in a real window as a person would, from the main menu to the level-complete
# panel, with synthetic key presses and mouse motion only (xdotool through XTEST; no click
# anywhere), and keeps a screenshot of every step (the game's own F12 shots).
#
#   scripts/play-level1.sh [OUT_DIR] [WxH ...]
#
# Defaults: OUT_DIR /tmp/prankhouse-play-level1, sizes 1280x720 and 1024x768. Each size gets a fresh
# save (so the first-play controls card shows), its own Xvfb display and OUT_DIR/<size>/NN-step.png.
# Exit 0 when every size reached the level-complete panel, 1 otherwise.
#
# Opt-in: not run by the tests or CI (it plays in real time, about a minute per size). Needs the
# build (build/prankhouse, or PH_BIN), Xvfb, xdotool and python3 (scripts/install-deps.sh). The keys go to
# the focused window as plain XTEST events; events sent to a window by id are flagged synthetic and
# SDL drops them, so the game is the only window on its display and takes the focus.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="${PH_BIN:-$root/build/prankhouse}"
out="${1:-/tmp/prankhouse-play-level1}"
shift || true
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(1280x720 1024x768)
for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "play-level1: $tool is missing (scripts/install-deps.sh)" >&2; exit 2; }
done
[ -x "$bin" ] || { echo "play-level1: no game at $bin (build it first)" >&2; exit 2; }

# A display of its own: PH_DISPLAY, else the first free one from :140 on (never one in use: its
# keys would reach another program).
free_display() {
  local d
  for ((d = 140; d < 400; d++)); do
    [ -e "/tmp/.X$d-lock" ] || [ -e "/tmp/.X11-unix/X$d" ] || { echo ":$d"; return; }
  done
}
display=${PH_DISPLAY:-$(free_display)}
xvfb="" game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  game="" xvfb=""
}
trap cleanup EXIT

# Taps and holds. Movement keys are held for a time: walking reads them as held in each frame.
tap() { for k in "$@"; do xdotool key --delay 60 "$k"; sleep 0.3; done; }
hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }
sprint() { xdotool keydown shift keydown "$1"; sleep "$2"; xdotool keyup "$1" keyup shift; }
# Mouse motion in small steps (the view turns about 0.15 degrees per pixel at sensitivity 1).
look() {
  local dx=$1 steps=${2:-20} i
  for ((i = 0; i < steps; i++)); do xdotool mousemove_relative -- "$((dx / steps))" 0; sleep 0.02; done
}
n=0
shot() {
  local name=$1 raw
  n=$((n + 1))
  # One F12 shot per second at most (its file name carries the second).
  sleep 1.1
  xdotool key F12
  for _ in $(seq 30); do
    raw=$(ls -t "$pics"/prankhouse/*.png 2>/dev/null | head -1)
    [ -n "$raw" ] && break
    sleep 0.2
  done
  if [ -n "$raw" ]; then
    mv "$raw" "$dir/$(printf %02d "$n")-$name.png"
    echo "  $(printf %02d "$n")-$name.png"
  else
    echo "  (no screenshot for $name)"
  fi
}
logged() { grep -q "$1" "$dir/game.log" 2>/dev/null; }
# A win keeps the level's best time in the save (store key bestTime1), read-only from the side.
won() {
  python3 - "$dir/data/save.db" <<'PY' 2>/dev/null
import sqlite3, sys
c = sqlite3.connect("file:" + sys.argv[1] + "?mode=ro", uri=True)
sys.exit(0 if c.execute("select 1 from kv where key = 'bestTime1'").fetchone() else 1)
PY
}
wait_win() {
  local i
  for ((i = 0; i < $1 * 2; i++)); do won && return 0; sleep 0.5; done
  return 1
}
wait_log() {  # PATTERN SECONDS
  local i
  for ((i = 0; i < $2 * 5; i++)); do logged "$1" && return 0; sleep 0.2; done
  return 1
}

fails=0
for size in "${sizes[@]}"; do
  dir="$out/$size"
  n=0
  rm -rf "$dir"
  mkdir -p "$dir/data" "$dir/pictures"
  pics="$dir/pictures"
  w=${size%x*} h=${size#*x}
  echo "level 1 at $size (display $display, shots in $dir)"
  Xvfb "$display" -screen 0 "${w}x${h}x24" -nolisten tcp >"$dir/xvfb.log" 2>&1 &
  xvfb=$!
  sleep 1
  kill -0 "$xvfb" 2>/dev/null || { echo "play-level1: Xvfb $display did not start (in use?)" >&2; exit 2; }
  export DISPLAY=$display
  XDG_PICTURES_DIR="$pics" SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
    "$bin" --windowed "$size" --data-dir "$dir/data" >"$dir/game.log" 2>&1 &
  game=$!
  win=""
  for _ in $(seq 50); do win=$(xdotool search --pid "$game" 2>/dev/null | head -1); [ -n "$win" ] && break; sleep 0.2; done
  xdotool windowfocus "$win" 2>/dev/null
  # The pointer rests in the middle of the window (its motion is the only pointer input).
  xdotool mousemove "$((w / 2))" "$((h / 2))"

  # Splash, then the main menu; the splash ad's card is closed with Escape.
  wait_log "scene 'MainMenu' loaded" 30 || echo "  no main menu"
  sleep 3
  shot menu-with-splash-ad
  tap Escape
  shot menu
  # Play (Enter), then level 1 (its key, 1).
  tap Return
  wait_log "scene 'LevelSelection' loaded" 10 || echo "  no level selection"
  sleep 1.5
  shot level-selection
  tap 1
  wait_log "scene 'Level' loaded" 40 || echo "  no level"
  sleep 2
  # The first play's controls card (Enter: Got it), the cutscene (Enter: Skip), the briefing
  # (Enter: Play).
  shot controls-card
  tap Return
  sleep 1
  shot cutscene
  tap Return
  sleep 2
  shot briefing
  tap Return
  sleep 1
  shot play
  # Level 1. The view faces north from the spawn in the hall; the kitchen doorway is east and
  # north of it, beyond the living room, with the TV stand in front of it. Walk relative to the
  # view: east (D) through the living-room door to the west end of the TV stand, north (W) past
  # it, east (D) onto the action place in front of the doorway. No shots on the way: the thief's
  # round brings it back through that doorway soon.
  hold d 1.4
  hold w 1.2
  hold d 0.45
  # Set the trap (Space); the shot is taken while the player pours.
  tap space
  shot trap-set
  sleep 1.2
  # Sprint (Shift) back the way we came into the hall, out of the thief's sight, and turn the
  # view with the mouse towards the living room.
  sprint a 0.3
  sprint s 0.75
  sprint a 1.0
  look 300
  shot hiding
  if wait_win 90; then
    sleep 2
    shot level-complete
    echo "  level 1 won"
  else
    shot no-win
    echo "  level 1 NOT won (see $dir/game.log)"
    fails=$((fails + 1))
  fi
  cleanup
  sleep 1
done
exit $((fails > 0))
