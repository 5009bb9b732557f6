#!/usr/bin/env bash
# Builds and plays. Without a display the game says so and runs the headless demo.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PH_BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh" >&2
exec "$build/prankhouse" "$@"
