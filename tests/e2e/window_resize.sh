#!/usr/bin/env bash
# The game in a real window (X virtual framebuffer, SDL renderer, a fixed step) that is resized
# while it runs, through SDL's own window size change: the game is laid out again at each shape.
# Each screenshot is the whole window (no bars: the frame takes the window's shape), the squat
# window's edges show the game's background, the board and the banner are drawn at the new
# shape, drops are taken there, and the window made tall again shows the tall layout again.
# Screenshots stay in OUTPUT_DIR/window_resize/.
# Arguments: TESSEL_BINARY SOURCE_DIR OUTPUT_DIR
set -euo pipefail
source "$(dirname "$0")/support/window.sh"
window_test "$1" "$3" window_resize
script="$(realpath "$2/tests/e2e/scripts/window_resize.txt")"

"$tessel" --data-dir "$out/data" prefs set prefs_shown_tutorial 1 --int > /dev/null
run_in_window "$out" --size 450x975 --script "$script" --seed 4 --fixed-step --time-scale 4 \
    --ad-fill all=fail,admob.banner=0.5 --data-dir "$out/data"
if grep -q '^e ' "$out/run.err"; then fail "error lines: $(grep '^e ' "$out/run.err")"; fi

# shot, width, height: the frame fills the window at each size.
for entry in "tall 450 975" "squat 1000 700" "squat_played 1000 700" "back 450 975"; do
    read -r shot width height <<< "$entry"
    probe "$shot.png" 0 0 1 1
    [ "$shot_width" -eq "$width" ] && [ "$shot_height" -eq "$height" ] \
        || fail "$shot.png is ${shot_width}x${shot_height}, not the ${width}x${height} window"
done

# The squat window's left and right edges: the game's indigo background, not black bars.
for x in 0 0.95; do
    probe squat.png "$x" 0.2 0.05 0.5
    [ "$blue" -ge 60 ] && [ "$blue" -ge $((red * 3 / 2)) ] \
        || fail "the squat window's edge at x=$x is not the background (mean $red,$green,$blue)"
done
# The board in the middle of the squat window: its dark cells, a square, not stretched.
probe squat.png 0.4 0.25 0.2 0.25
[ "$bright" -le 200 ] || fail "no board cells in the middle of the squat window (mean $red,$green,$blue)"
# The banner along the squat window's bottom, the whole width.
probe squat.png 0 0.95 1 0.04
[ "$bright" -ge 600 ] || fail "no banner along the squat window's bottom"

# The drops at the squat layout were taken: coloured cells on the board.
probe squat.png 0.34 0.13 0.32 0.46
empty_distinct=$distinct
probe squat_played.png 0.34 0.13 0.32 0.46
[ "$distinct" -ge $((empty_distinct * 2)) ] \
    || fail "the drops in the squat window left the board as it was ($empty_distinct, then $distinct colours)"

# Tall again: the tall layout, the board in the same place as at the start.
probe tall.png 0.1 0.3 0.8 0.05
tall_bright=$bright
probe back.png 0.1 0.3 0.8 0.05
diff=$((bright - tall_bright)); [ "$diff" -lt 0 ] && diff=$((-diff))
[ "$diff" -le 60 ] || fail "made tall again, the board's top row is not where it was ($tall_bright, then $bright)"
echo "window resize: the game is laid out again at every size the window takes, and play goes on"
