#!/usr/bin/env bash
# Records what a player hears: the game in a window (needs a display, e.g. Xvfb) with SDL's disk
# audio driver, the bot playing from the main menu through levels 1 to 3 (each won leads back to
# the menu and into the next) for SECONDS of real time, then prints the sound level of every
# second of the recording and every sound the game started, placed in the recording by its output
# frame (tools/audio/levels.py; the game runs with PH_SOUND_TRACE=1). The game's log is kept next
# to the recording (OUT.log). The defaults, seed 8 for 175 s, give a run with every kind of cue:
# steps, doors, the three trap reactions, the alert of a chase in level 2 and three wins.
#   tools/audio/record_run.sh [SECONDS (default 175)] [OUT.raw (default /tmp/prankhouse-run.raw)] [GAME ARGS]
# GAME ARGS go to the game after the bot's own (e.g. --level 3: the bot plays level 3 from its
# start, without the menus; --seed N: another run).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
secs=${1:-175}
out=${2:-/tmp/prankhouse-run.raw}
shift $(($# < 2 ? $# : 2))
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
rm -f "$out"
# In real time (no --frames: a fixed-step run goes as fast as it can draw, which crowds the game's
# sounds into the first seconds of the recording); SDL turns the SIGINT at the end into a quit.
PH_SOUND_TRACE=1 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out" timeout -s INT -k 10 "$secs" \
    "${PH_BIN:-$root/build/prankhouse}" --bot --windowed 1280x720 --data-dir "$data" --seed 8 \
    "$@" >"$out.log" 2>&1 || true
grep -E "won|lost|picked|action|cutscene" "$out.log" || true
python3 "$root/tools/audio/levels.py" "$out" --log "$out.log"
