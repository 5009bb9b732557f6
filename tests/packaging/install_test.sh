#!/usr/bin/env bash
# Installs the game into a temporary prefix as a packager would, then plays level 1 with the
# installed binary from an unrelated folder (no source tree in reach), moves the prefix and plays
# again, checks that a binary without assets says where it looked, and validates the desktop entry
# and the AppStream metainfo with their Debian tools.
# Usage: install_test.sh <build dir>
set -euo pipefail
build="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/prankhouse-install.XXXXXX")"
trap 'rm -rf "$work"' EXIT
# Any step that fails says which, with the logs made so far (they go with the folder).
trap 'rc=$?; echo "FAIL: line $LINENO: $BASH_COMMAND (exit $rc)"; for f in "$work"/*.log; do
  [ -e "$f" ] && { echo "--- $f"; tail -30 "$f"; }; done; df -h "$work" | tail -1' ERR
export HOME="$work/home" XDG_DATA_HOME="" XDG_STATE_HOME="" XDG_CACHE_HOME=""
unset PH_ASSETS DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME" "$work/elsewhere"

# Stripped, as a package would ship it (and a few MiB instead of the debug build's hundreds).
cmake --install "$build" --prefix "$work/prefix" --strip > "$work/install.log" 2>&1
app=io.prankhouse.Prankhouse
for f in bin/prankhouse share/prankhouse/assets/scenes/Level.json share/applications/$app.desktop \
         share/metainfo/$app.metainfo.xml share/icons/hicolor/256x256/apps/$app.png \
         share/icons/hicolor/scalable/apps/$app.svg; do
  [ -e "$work/prefix/$f" ] || { echo "FAIL: $f not installed"; exit 1; }
done

cd "$work/elsewhere"
play() {
  if ! "$1" --headless --bot --level 1 > "$work/run.log" 2>&1; then
    echo "FAIL: $1 did not win level 1:"; tail -20 "$work/run.log"; exit 1
  fi
  grep -q "won" "$work/run.log" || { echo "FAIL: no win reported by $1"; tail -20 "$work/run.log"; exit 1; }
}
play "$work/prefix/bin/prankhouse"
# The save went to the user's data folder, not next to the game.
[ -e "$HOME/.local/share/prankhouse" ] || { echo "FAIL: no save data folder under \$HOME"; exit 1; }

# The prefix can move: the assets are found from the binary's own place.
mv "$work/prefix" "$work/moved"
play "$work/moved/bin/prankhouse"

# A binary on its own has no assets: a clear error naming the places looked in, exit non-zero.
mkdir -p "$work/lone/bin" && cp "$work/moved/bin/prankhouse" "$work/lone/bin/"
if "$work/lone/bin/prankhouse" --headless --bot --level 1 > "$work/lone.log" 2>&1; then
  echo "FAIL: a binary without assets exited 0"; exit 1
fi
grep -q "$work/lone/bin/assets" "$work/lone.log" || { echo "FAIL: the error does not say where it looked:"; cat "$work/lone.log"; exit 1; }

desktop-file-validate "$work/moved/share/applications/$app.desktop"
appstreamcli validate --no-net --pedantic "$work/moved/share/metainfo/$app.metainfo.xml" > "$work/as.log" 2>&1 \
  || { cat "$work/as.log"; exit 1; }
echo "install test: installed, played from another folder, moved, validated"
