#!/usr/bin/env bash
# Campaign: the monkey (tools/monkey) under AddressSanitizer and UndefinedBehaviorSanitizer:
# EVENTS random input events into every scene file of the game (default 10000), on seeds 1..SEEDS
# (default 1). Built in the fuzz preset's tree (clang, every library instrumented). Prints the
# monkey's line per scene and fails on any sanitizer report (a leak at exit included).
#   bash scripts/campaign-monkey.sh [EVENTS] [SEEDS]; PH_JOBS sets the build parallelism.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
events="${1:-10000}"
seeds="${2:-1}"
jobs="${PH_JOBS:-$(nproc)}"
build="$root/build-fuzz"  # the fuzz preset's binaryDir
bash "$root/scripts/install-deps.sh"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --parallel "$jobs" --target monkey
export ASAN_OPTIONS="detect_leaks=1:exitcode=86"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=87"
export SDL_AUDIODRIVER=dummy XDG_CACHE_HOME="$(mktemp -d)"
trap 'rm -rf "$XDG_CACHE_HOME"' EXIT
status=0
for ((s = 1; s <= seeds; s++)); do
  rc=0
  "$build/tools/monkey/monkey" --events "$events" --seed "$s" --assets "$root/assets" 2>"$build/monkey-$s.log" || rc=$?
  if [ "$rc" -ne 0 ]; then
    echo "campaign-monkey: seed $s: exit $rc (86 ASan, 87 UBSan); log $build/monkey-$s.log" >&2
    grep -E -A25 "ERROR: |runtime error" "$build/monkey-$s.log" | head -n 40 >&2 || true
    status=1
  else
    echo "campaign-monkey: seed $s: no sanitizer report"
  fi
done
exit "$status"
