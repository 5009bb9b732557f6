#!/usr/bin/env bash
# Soak: the bot plays LEVELS levels (default 200: levels 1 to 10 over and over) one after another
# in one process (tools/soak), headless, with the save data in a fresh folder; prints the resident
# memory after every level and, at the end, after the first and the last level. Opt-in (not in
# CI): 200 levels take about as long as 200 headless bot runs.
#   bash scripts/soak.sh [LEVELS]; PH_BUILD_DIR picks the build tree (default build/).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
levels="${1:-200}"
build="${PH_BUILD_DIR:-$root/build}"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --parallel "${PH_JOBS:-$(nproc)}" --target soak
data="$(mktemp -d)"
export XDG_CACHE_HOME="$data/cache"
trap 'rm -rf "$data"' EXIT
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen
"$build/tools/soak/soak" --levels "$levels" --data-dir "$data/save" --assets "$root/assets" 2>"$build/soak.log" |
  tee "$build/soak.txt"
echo "soak: figures in $build/soak.txt, the game's log in $build/soak.log"
