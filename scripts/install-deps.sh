#!/usr/bin/env bash
# Installs the Debian packages prankhouse needs to build, run and test.
# Does nothing when every package is already present. Uses sudo when not root.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache git
  libsdl2-dev libepoxy-dev libglm-dev
  libimgui-dev libstb-dev fonts-dejavu-core libpng-dev libjpeg62-turbo-dev
  libbullet-dev librecast-dev libtweeny-dev
  libpugixml-dev nlohmann-json3-dev libtinygltf-dev libsqlite3-dev
  libcurl4-openssl-dev libcpp-httplib-dev libspdlog-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang-format
  clang libclang-rt-14-dev
  xvfb xauth libgl1-mesa-dri libglx-mesa0 libegl-mesa0 xdotool python3
  desktop-file-utils appstream
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
