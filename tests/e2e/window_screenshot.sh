#!/usr/bin/env bash
# The game in a real window (X virtual framebuffer, SDL renderer): once start-up is over (no ad
# network fills, so it waits out its 7 s for an interstitial; game time runs four times as fast) the
# screenshot shows the game, not a blank frame: the indigo background above, the board's dark
# cells in the middle, pieces in the tray below. Once on SDL's own choice of renderer (OpenGL
# here) and once on its software renderer, where by then the still background and board come
# from the frame layer.
# Arguments: TESSEL_BINARY SOURCE_DIR OUTPUT_DIR
# The screenshots stay in OUTPUT_DIR/window_screenshot/shot.png and shot-software.png for a
# person to look at.
set -euo pipefail
source "$(dirname "$0")/support/window.sh"
window_test "$1" "$3" window_screenshot

# Blue well above red and green: the indigo/navy of the background and the board.
bluish() { [ "$blue" -ge $((red * 3 / 2)) ] && [ "$blue" -ge $((green * 3 / 2)) ]; }

check_shot() {  # check_shot NAME [DRIVER]: a run on SDL's DRIVER renderer (default: SDL's choice)
    shot="$out/$1.png"
    rm -rf "$out/data"
    if [ -n "${2:-}" ]; then export SDL_RENDER_DRIVER="$2"; else unset SDL_RENDER_DRIVER; fi
    run_in_window "$out" --frames 180 --fixed-step --time-scale 4 --seed 5 --screenshot "$shot" \
        --ad-fill all=fail --data-dir "$out/data"
    if grep -q '^e ' "$out/run.err"; then fail "error lines in a windowed run: $(grep '^e ' "$out/run.err")"; fi
    [ -s "$shot" ] || fail "no screenshot written"
    compgen -G "$out/cache/Tessel/rasters/*.raster" > /dev/null || fail "no raster was cached in $out/cache"

    echo "screenshot $shot:"
    probe "$shot" 0 0 1 1
    if [ "$shot_width" -lt 360 ] || [ "$shot_height" -le "$shot_width" ]; then
        fail "a ${shot_width}x${shot_height} frame is not a phone-shaped screen"
    fi
    [ "$distinct" -ge 1000 ] || fail "the frame has $distinct colours: blank or flat"

    probe "$shot" 0 0 1 0.25
    if ! bluish || [ "$blue" -lt 60 ] || [ "$blue" -gt 200 ]; then
        fail "the top quarter is not the indigo background (mean $red,$green,$blue)"
    fi
    top_blue=$blue
    [ "$distinct" -ge 100 ] || fail "the top quarter is flat ($distinct colours): the background is not drawn"

    # The board's empty cells are darker than the background around it; without the board the
    # middle shows the background at about 0.8 of the top's blue.
    probe "$shot" 0.1 0.35 0.8 0.3
    bluish || fail "the middle is not the navy board (mean $red,$green,$blue)"
    [ $((blue * 100)) -le $((top_blue * 70)) ] \
        || fail "the middle (blue $blue) is not darker than the top quarter (blue $top_blue): no board"

    # The tray's pieces: saturated cells make this band far richer than the plain background.
    probe "$shot" 0 0.75 1 0.12
    [ "$distinct" -ge 2000 ] || fail "the tray band has $distinct colours: no pieces showing"
    echo "window screenshot $1 shows background, board and tray"
}

check_shot shot
check_shot shot-software software
