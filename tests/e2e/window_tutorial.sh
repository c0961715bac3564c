#!/usr/bin/env bash
# The tutorial's overlay in a real window (X virtual framebuffer, SDL renderer) at three phone
# shapes: the golden frame around step 1's target cells (the board's centre) and the white hand
# show in the screenshots across the hand's loop. The renderer refused the frame's draw outright
# once (a texture coordinate a hair below 0), and the hand now and then.
# Arguments: TESSEL_BINARY SOURCE_DIR OUTPUT_DIR
# The screenshots stay in OUTPUT_DIR/window_tutorial/ for a person to look at.
set -euo pipefail
source "$(dirname "$0")/support/window.sh"
window_test "$1" "$3" window_tutorial
script="$(realpath "$2/tests/e2e/scripts/tutorial_frame.txt")"

# counts FILE X Y W H (fractions of the image): sets warm and white, the region's gold-like and
# near-white pixels.
counts() {
    local line
    line="$("$png_probe" "$@" --counts)" || fail "png_probe cannot read $1"
    [[ "$line" =~ warm=([0-9]+)\ white=([0-9]+)$ ]] || fail "png_probe printed '$line'"
    warm="${BASH_REMATCH[1]}"; white="${BASH_REMATCH[2]}"
}

for size in 720x1280 720x1560 720x1680; do
    dir="$out/$size"
    run_in_window "$dir" --script "$script" --size "$size" --seed 3 --fixed-step --time-scale 4 \
        --ad-fill all=fail --data-dir "$dir/data"
    if grep -q 'Draw refused' "$dir/run.err"; then
        fail "$size: the renderer refused a draw: $(grep 'Draw refused' "$dir/run.err")"
    fi
    shown=0
    for shot in frame1 frame2 frame3 frame4; do
        file="$dir/$shot.png"
        [ -s "$file" ] || fail "$size: no screenshot $shot.png"
        # The board's middle third holds the target cells (the menu's gold crown and the
        # loading bar lie outside it); the frame is a ring of gold around two cells by two.
        counts "$file" 0.25 0.2 0.5 0.6
        board_gold=$warm
        # The hand loops from the tray to the frame: white, somewhere below the menu bar (on a
        # short screen it comes in from below the bottom edge, so only its finger shows).
        counts "$file" 0 0.12 1 0.88
        echo "  $size/$shot.png: $board_gold gold and $white white pixels"
        if [ "$board_gold" -ge 400 ] && [ "$white" -ge 300 ]; then shown=$((shown + 1)); fi
    done
    # With --fixed-step the run and its screenshots are the same every time: all four show both.
    [ $shown -eq 4 ] || fail "$size: the tutorial frame and hand show in only $shown of 4 screenshots"
    echo "  $size: frame and hand in $shown of 4 screenshots"
done
echo "window tutorial: the frame and the hand show at 9:16, 9:19.5 and 9:21"
