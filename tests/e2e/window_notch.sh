#!/usr/bin/env bash
# The game in a real window on phones with notches and gesture bars (X virtual framebuffer, SDL
# renderer, a fixed step so every run draws the same frames). For each shape of the table: the
# strip under the notch holds only the menu bar's backdrop colour (no button, word or board
# there), the pause button sits just under it, the banner lies at the bottom of the safe area
# above the gesture bar with the tray's pieces clear above it; the pause popup leaves the notch
# as plain as before. Screenshots stay in OUTPUT_DIR/window_notch/<shape>/.
# Arguments: TESSEL_BINARY SOURCE_DIR OUTPUT_DIR
set -euo pipefail
source "$(dirname "$0")/support/window.sh"
window_test "$1" "$3" window_notch
script="$(realpath "$2/tests/e2e/scripts/window_notch.txt")"

# name, window size, safe area (x,y,w,h in window pixels, from the top-left)
shapes=(
    "9x16_bars 720x1280 0,60,720,1180"
    "9x20.5_notch 720x1640 0,90,720,1550"
    "9x21_notch_bar 720x1680 0,64,720,1584"
    "3x4_tablet 768x1024 0,32,768,992"
)

# A length in window pixels as a fraction of the window's height.
frac() { awk -v p="$1" -v h="$2" 'BEGIN { printf "%.5f", p / h }'; }

for entry in "${shapes[@]}"; do
    read -r name size safe <<< "$entry"
    dir="$out/$name"; mkdir -p "$dir"
    IFS=x read -r width height <<< "$size"
    IFS=, read -r _ top _ safe_height <<< "$safe"
    bottom_inset=$((height - top - safe_height))
    "$tessel" --data-dir "$dir/data" prefs set prefs_shown_tutorial 1 --int > /dev/null
    run_in_window "$dir" --size "$size" --safe-area "$safe" --script "$script" --seed 4 \
        --fixed-step --time-scale 4 --ad-fill all=fail,admob.banner=0.5 --data-dir "$dir/data"
    if grep -q '^e ' "$dir/run.err"; then fail "$name: error lines: $(grep '^e ' "$dir/run.err")"; fi
    for shot in play pause; do
        [ -s "$dir/$shot.png" ] || fail "$name: no screenshot $shot.png"
    done
    echo "$name ($size, safe area $safe):"

    # The notch: one flat colour, the bar's backdrop (#151A4E), darker under the pause shadow.
    notch="$(frac "$top" "$height")"
    probe "$dir/play.png" 0 0 1 "$notch"
    [ "$distinct" -le 2 ] || fail "$name: something is drawn in the notch ($distinct colours)"
    [ "$blue" -ge 70 ] && [ "$blue" -le 86 ] && [ "$red" -le 30 ] \
        || fail "$name: the notch is not the menu bar's backdrop (mean $red,$green,$blue)"
    probe "$dir/pause.png" 0 0 1 "$notch"
    [ "$distinct" -le 2 ] || fail "$name: the pause popup draws into the notch ($distinct colours)"

    # The pause button: the bright blue disc in the bar, just under the notch (the bar is laid
    # out at 720 x 1280 and scaled with the width on phones, with the height on a tablet; the
    # disc's centre is 296 right of the middle and 66 under the bar's top).
    read -r px py pw ph <<< "$(awk -v w="$width" -v h="$height" -v t="$top" 'BEGIN {
        rh = 720 * h / w; s = (h / w > 1.5) ? 1 : rh / 1280; r = 20 * s
        printf "%.5f %.5f %.5f %.5f", (360 + 296 * s - r) / 720, (t / h) + (66 * s - r) / rh,
            2 * r / 720, 2 * r / rh }')"
    probe "$dir/play.png" "$px" "$py" "$pw" "$ph"
    [ "$blue" -ge 200 ] && [ "$blue" -ge $((red + 40)) ] \
        || fail "$name: no pause button under the notch (mean $red,$green,$blue)"

    # The banner: a light strip ending at the safe area's bottom; under it only the game's
    # background shows over the gesture bar; above it the tray's pieces.
    probe "$dir/play.png" 0.3 "$(frac $((top + safe_height - 20)) "$height")" 0.4 "$(frac 12 "$height")"
    [ "$bright" -ge 600 ] || fail "$name: no banner at the bottom of the safe area"
    if [ "$bottom_inset" -gt 4 ]; then
        probe "$dir/play.png" 0 "$(frac $((top + safe_height + 2)) "$height")" 1 "$(frac $((bottom_inset - 2)) "$height")"
        [ "$bright" -le 400 ] || fail "$name: the banner reaches over the gesture bar"
    fi
    strip=$(awk -v w="$width" -v h="$safe_height" 'BEGIN { s = w * 50 / 320; m = h * 0.065; printf "%d", (s < m ? s : m) }')
    probe "$dir/play.png" 0 "$(frac $((top + safe_height - strip - height / 8)) "$height")" 1 "$(frac $((height / 8 - 4)) "$height")"
    [ "$distinct" -ge 200 ] || fail "$name: no tray above the banner ($distinct colours)"
done
echo "window notch: every shape keeps the notch plain, the pause button and the banner in the safe area"
