#!/usr/bin/env bash
# The game as a Linux player installs it: `cmake --install` of this build into a fresh prefix,
# the installed binary run from there with no hint of the source tree (it finds its resources
# beside itself, in ../share/tessel) for 600 headless frames, and the desktop entry, AppStream
# metadata and icons where the freedesktop conventions put them, each passing its validator.
# Arguments: TESSEL_BINARY SOURCE_DIR OUTPUT_DIR
set -euo pipefail
tessel="$1"
out="$3/install"
rm -rf "$out"; mkdir -p "$out"
fail() { echo "FAIL: $*" >&2; exit 1; }

build="$(dirname "$tessel")"
prefix="$out/prefix"
cmake --install "$build" --prefix "$prefix" > "$out/install.log" || fail "cmake --install failed: $(tail -3 "$out/install.log")"
id=org.tesselgame.Tessel
for file in bin/tessel share/tessel/data/shapes.json share/applications/$id.desktop \
    share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg; do
    [ -e "$prefix/$file" ] || fail "$file not installed"
done
for size in 48 64 128 256 512; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ -s "$icon" ] || fail "no ${size} px icon"
    dims="$(file "$icon" | grep -Eo '[0-9]+ x [0-9]+')"
    [ "$dims" = "$size x $size" ] || fail "the ${size} px icon is $dims"
done
desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop entry invalid"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$id.metainfo.xml" \
    > "$out/appstream.txt" 2>&1 || fail "AppStream metadata invalid: $(cat "$out/appstream.txt")"

# Moved away from the build, with the source tree's path hidden by a copy elsewhere.
moved="$out/moved"
cp -a "$prefix" "$moved"
env -u TESSEL_RESOURCES SDL_AUDIODRIVER=dummy "$moved/bin/tessel" --data-dir "$out/data" \
    --headless --frames 600 --seed 3 > "$out/run.txt" 2> "$out/run.err" \
    || fail "the installed game exited $?: $(tail -5 "$out/run.err")"
grep -q "^d Resources from $moved/share/tessel" "$out/run.err" \
    || fail "the installed game did not take its resources from beside itself: $(grep -m1 'Resources from' "$out/run.err")"
grep -q "^[ew] " "$out/run.err" && fail "the installed game warned: $(grep -m3 '^[ew] ' "$out/run.err")"
echo "install: binary, resources, desktop entry, metainfo and icons installed and valid; the installed game ran 600 frames"
