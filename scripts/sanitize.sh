#!/usr/bin/env bash
# The sanitizer run: builds the `asan` preset (AddressSanitizer + UndefinedBehaviorSanitizer, Debug)
# into build-asan/, runs the whole suite under it, then lets the bot play every level headless
# under it. Fails on any failed test and on any sanitizer report (a leak at exit included); the
# bot losing or running out of time is the level's business and does not fail this run.
# PH_JOBS sets the build and test parallelism (default: the number of processors).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-asan"  # the preset's binaryDir
jobs="${PH_JOBS:-$(nproc)}"
bash "$root/scripts/install-deps.sh"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cd "$root"
cmake --preset asan >/dev/null
cmake --build --preset asan --parallel "$jobs"

# Every report fails the process with its own exit code, so a report is never taken for the
# bot's "not won" (exit 1).
export ASAN_OPTIONS="detect_leaks=1:exitcode=86"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=87"
export SDL_AUDIODRIVER=dummy
# The scripted random run of the level's events over fewer seeds: a sanitizer build is many times
# slower, and the normal suite runs the full set.
export PH_FLOW_SEEDS=${PH_FLOW_SEEDS:-25}
ctest --preset asan --parallel "$jobs" --timeout 300

# The levels are the entries of the level scene's `Levels` list.
levels=$(grep -o '"Levels/Level[0-9]*"' "$root/assets/scenes/Level.json" | wc -l)
if [ "$levels" -lt 1 ]; then
  echo "sanitize: no levels found in assets/scenes/Level.json" >&2
  exit 1
fi
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
run_level() {
  local n="$1" rc=0
  mkdir -p "$logs/data$n"
  "$build/prankhouse" --headless --bot --level "$n" --data-dir "$logs/data$n" >"$logs/level$n.log" 2>&1 || rc=$?
  echo "$rc" >"$logs/level$n.rc"
}
# Two levels at a time: each is one process, most of its time on one core.
for n in $(seq 1 "$levels"); do
  run_level "$n" &
  if (( n % 2 == 0 )); then wait; fi
done
wait
bad=0
for n in $(seq 1 "$levels"); do
  rc=$(cat "$logs/level$n.rc")
  outcome=$(grep "^bot: level $n " "$logs/level$n.log" | tail -n 1 || true)
  if [ "$rc" -gt 1 ] || grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:" "$logs/level$n.log"; then
    echo "sanitize: level $n: exit $rc with a report:" >&2
    grep -A40 -E "ERROR: (Address|Leak)Sanitizer|runtime error:" "$logs/level$n.log" | head -n 80 >&2 || tail -n 40 "$logs/level$n.log" >&2
    bad=1
  else
    echo "sanitize: level $n: clean (${outcome:-no outcome line})"
  fi
done
exit "$bad"
