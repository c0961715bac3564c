#!/usr/bin/env bash
# The game in a real window (X virtual framebuffer, SDL renderer): once start-up is over (no ad
# network fills, so it waits out its 7 s for an interstitial; game time runs four times as fast) the
# screenshot shows the game, not a blank frame: the indigo background above, the board's dark
# cells in the middle, pieces in the tray below.
# Arguments: TESSEL_BINARY SOURCE_DIR OUTPUT_DIR
# The screenshot stays in OUTPUT_DIR/window_screenshot/shot.png for a person to look at.
set -euo pipefail
tessel="$1"
out="$3/window_screenshot"
rm -rf "$out"; mkdir -p "$out"
png_probe="$(dirname "$tessel")/png_probe"
shot="$out/shot.png"

fail() { echo "FAIL: $*" >&2; exit 1; }

command -v xvfb-run > /dev/null \
    || fail "xvfb-run is missing: install the xvfb package (scripts/test does) to run the window test"
[ -x "$png_probe" ] || fail "$png_probe is missing: build the png_probe target"

# Under LeakSanitizer the display stack (libdbus, the X and GL libraries SDL loads and unloads)
# reports its own allocations at exit; the game's leaks are checked by the headless runs.
code=0
# The raster cache lives in the output folder, not the user's cache.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER=dummy XDG_CACHE_HOME="$out/cache" xvfb-run -a -s "-screen 0 1080x1920x24" \
    "$tessel" --frames 180 --fixed-step --time-scale 4 --seed 5 --screenshot "$shot" --ad-fill all=fail \
    --data-dir "$out/data" \
    > "$out/run.txt" 2> "$out/run.err" || code=$?
[ $code -eq 0 ] || fail "windowed run exited $code: $(tail -5 "$out/run.err")"
if grep -q '^e ' "$out/run.err"; then fail "error lines in a windowed run: $(grep '^e ' "$out/run.err")"; fi
grep -q '^d Tessel starting: backend sdl' "$out/run.err" || fail "the run did not use the SDL window backend"
[ -s "$shot" ] || fail "no screenshot written"
compgen -G "$out/cache/Tessel/rasters/*.raster" > /dev/null || fail "no raster was cached in $out/cache"

# probe X Y W H (fractions of the image): sets width, height, red, green, blue (rounded) and
# distinct for the region.
probe() {
    local line
    line="$("$png_probe" "$shot" "$@")" || fail "png_probe cannot read $shot"
    [[ "$line" =~ ^size=([0-9]+)x([0-9]+)\ region=[0-9,]+\ mean=([0-9.]+),([0-9.]+),([0-9.]+)\ distinct=([0-9]+)$ ]] \
        || fail "png_probe printed '$line'"
    width="${BASH_REMATCH[1]}"; height="${BASH_REMATCH[2]}"
    red="$(printf '%.0f' "${BASH_REMATCH[3]}")"; green="$(printf '%.0f' "${BASH_REMATCH[4]}")"
    blue="$(printf '%.0f' "${BASH_REMATCH[5]}")"; distinct="${BASH_REMATCH[6]}"
    echo "  region $*: mean $red,$green,$blue, $distinct colours"
}
# Blue well above red and green: the indigo/navy of the background and the board.
bluish() { [ "$blue" -ge $((red * 3 / 2)) ] && [ "$blue" -ge $((green * 3 / 2)) ]; }

echo "screenshot $shot:"
probe 0 0 1 1
if [ "$width" -lt 360 ] || [ "$height" -le "$width" ]; then
    fail "a ${width}x${height} frame is not a phone-shaped screen"
fi
[ "$distinct" -ge 1000 ] || fail "the frame has $distinct colours: blank or flat"

probe 0 0 1 0.25
if ! bluish || [ "$blue" -lt 60 ] || [ "$blue" -gt 200 ]; then
    fail "the top quarter is not the indigo background (mean $red,$green,$blue)"
fi
top_blue=$blue
[ "$distinct" -ge 100 ] || fail "the top quarter is flat ($distinct colours): the background is not drawn"

# The board's empty cells are darker than the background around it; without the board the
# middle shows the background at about 0.8 of the top's blue.
probe 0.1 0.35 0.8 0.3
bluish || fail "the middle is not the navy board (mean $red,$green,$blue)"
[ $((blue * 100)) -le $((top_blue * 70)) ] \
    || fail "the middle (blue $blue) is not darker than the top quarter (blue $top_blue): no board"

# The tray's pieces: saturated cells make this band far richer than the plain background.
probe 0 0.75 1 0.12
[ "$distinct" -ge 2000 ] || fail "the tray band has $distinct colours: no pieces showing"
echo "window screenshot shows background, board and tray"
