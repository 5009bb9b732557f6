#!/usr/bin/env bash
# Records what a player hears: the game in a window (needs a display, e.g. Xvfb) with SDL's disk
# audio driver, the bot playing from the main menu into level 1 until it is won, then prints the
# sound level of every second of the recording and every sound the game started, placed in the
# recording (tools/audio/levels.py; the game runs with PH_SOUND_TRACE=1). The game's log is kept
# next to the recording (OUT.log).
#   tools/audio/record_run.sh [SECONDS (default 80)] [OUT.raw (default /tmp/prankhouse-run.raw)]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
secs=${1:-80}
out=${2:-/tmp/prankhouse-run.raw}
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
rm -f "$out"
PH_SOUND_TRACE=1 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out" timeout "$((secs + 30))" \
    "${PH_BIN:-$root/build/prankhouse}" --bot --windowed 1280x720 --data-dir "$data" --seed 2 \
    --frames "$((secs * 60))" >"$out.log" 2>&1 || true
grep -E "won|lost|picked|action|cutscene" "$out.log" || true
python3 "$root/tools/audio/levels.py" "$out" --log "$out.log"
