#!/usr/bin/env bash
# The inventory pictures of the pickable props, drawn from the props' own models with the game's
# renderer (128x128, transparent background), into assets/pictures/<object name>.png.
#   tools/model_shot/inventory_pictures.sh [build-dir] [output-folder]
# Needs a GL context: run under X (Xvfb) or with SDL's offscreen driver and Mesa.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
out=${2:-$root/assets/pictures}
export PH_ASSETS=$root/assets
# object name | model | yaw (degrees, turning the model's front towards the viewer's left)
while IFS='|' read -r name model yaw; do
  "$build/tools/model_shot/model_shot" "models/props/$model.glb" "$out/$name.png" \
    --size 128x128 --transparent --yaw "$yaw" --pitch 30 --fov 30
done <<'LIST'
Banana|banana|30
Battery|battery|30
Bucket|bucket|30
Firecracker|firecracker|30
Fireworks|fireworks|30
Glue|glue|30
Marbles|marbles|30
Saw|saw|30
Soap bottle|soap_bottle|30
Toy mouse|toy_mouse|30
LIST
