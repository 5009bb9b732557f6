#!/usr/bin/env bash
# Rebuilds every house and prop model under assets/models (or OUT_DIR) from the scripts here.
# With --check, builds into a temporary folder and fails when any committed model differs.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="$root/assets/models"
check=0
if [[ "${1:-}" == "--check" ]]; then
    check=1
    out="$(mktemp -d)"
    trap 'rm -rf "$out"' EXIT
elif [[ -n "${1:-}" ]]; then
    out="$1"
fi
for script in house_models prop_models; do
    blender -b --factory-startup -P "$here/$script.py" -- "$out" >"$out/.log-$script" 2>&1 ||
        { cat "$out/.log-$script"; exit 1; }
    grep '^model ' "$out/.log-$script" || true
    rm -f "$out/.log-$script"
done
if ((check)); then
    for d in house props; do
        diff -r "$root/assets/models/$d" "$out/$d"
    done
    echo "models: the committed files are what the scripts build"
fi
