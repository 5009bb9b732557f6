#!/usr/bin/env bash
# The fuzz run: builds the libFuzzer targets of fuzz/ (the `fuzz` preset: clang, ASan + UBSan)
# into build-fuzz/ and runs each for SECONDS (default 30) on its corpus, seeded from fuzz/seeds/
# and the tree's own files (pictures, scenes, the feed). Prints one line per target (runs, and
# what was found) and fails when a target found a crash, a leak, undefined behaviour or a broken
# check; the input is left in build-fuzz/crashes/<target>/. Put it into one of the target's input
# folders listed in tests/fuzz/CMakeLists.txt (next to the tests of the code it broke): from then on
# the normal suite replays it (test_fuzz_<target>).
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]   targets: image feed save http scene options
# PH_JOBS sets the build parallelism (default: the number of processors).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-30}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(image feed save http scene options)
jobs="${PH_JOBS:-$(nproc)}"
build="$root/build-fuzz"  # the preset's binaryDir
bash "$root/scripts/install-deps.sh"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --parallel "$jobs" --target "${targets[@]/#/fuzz_}"

# Seeds: the target's own folder and the files of the tree it reads in the game.
seeds_of() {
  local s="$root/fuzz/seeds/$1"
  case "$1" in
    image) s+=" $root/assets/pictures $root/packaging/icons $root/tests/engine/image/regressions" ;;
    feed) s+=" $root/assets/promo" ;;
    scene) s+=" $root/assets/scenes $root/tests/engine/scene/data" ;;
  esac
  echo "$s"
}
max_len_of() {
  case "$1" in
    scene) echo 131072 ;;  # the largest scene file is under 100 KiB
    image) echo 65536 ;;
    *) echo 16384 ;;
  esac
}
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
bad=0
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  crashes="$build/crashes/$t"
  log="$build/fuzz_$t.log"
  mkdir -p "$corpus" "$crashes"
  rc=0
  # shellcheck disable=SC2046
  "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len="$(max_len_of "$t")" \
    -print_final_stats=1 -artifact_prefix="$crashes/" "$corpus" $(seeds_of "$t") >"$log" 2>&1 || rc=$?
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  if [ "$rc" -eq 0 ]; then
    echo "fuzz: $t: $runs runs in ${seconds} s, corpus $(find "$corpus" -type f | wc -l) files, nothing found"
  else
    echo "fuzz: $t: FOUND a problem after $runs runs (exit $rc); input in $crashes/, log $log" >&2
    echo "fuzz: $t: once fixed, keep the input in a folder of test_fuzz_$t (tests/fuzz/CMakeLists.txt)" >&2
    grep -E -A30 "ERROR|runtime error|deadly signal" "$log" | head -n 60 >&2 || tail -n 40 "$log" >&2
    bad=1
  fi
done
exit "$bad"
