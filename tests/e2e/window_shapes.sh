#!/usr/bin/env bash
# The game in a real window at six screen shapes (X virtual framebuffer, SDL renderer, a fixed
# step), with the largest best score the game holds and a current score close to it. For each
# shape: the menu bar's two numbers keep a plain gap between them; the pause popup's first key
# frames its selection in gold; at 9:16 and 3:4, where it once covered them, the game-over popup
# leaves the bar's numbers in view (the bot plays a whole game there, so only there).
# Screenshots stay in OUTPUT_DIR/window_shapes/<shape>/.
# Arguments: TESSEL_BINARY SOURCE_DIR OUTPUT_DIR
set -euo pipefail
source "$(dirname "$0")/support/window.sh"
window_test "$1" "$3" window_shapes
script="$(realpath "$2/tests/e2e/scripts/window_shapes.txt")"
script_gameover="$(realpath "$2/tests/e2e/scripts/window_shapes_gameover.txt")"

# name, window size ("default": the phone-shaped default window), safe area (window pixels),
# and whether the run goes on to a lost game
shapes=(
    "360x840_notch 360x840 0,32,360,792 no"
    "720x1280 720x1280 - gameover"
    "1080x2400 1080x2400 - no"
    "768x1024 768x1024 - gameover"
    "1920x1080 1920x1080 - no"
    "default default - no"
)

# counts FILE X Y W H: sets warm and white, the region's gold-like and near-white pixels.
counts() {
    local line
    line="$("$png_probe" "$@" --counts)" || fail "png_probe cannot read $1"
    [[ "$line" =~ warm=([0-9]+)\ white=([0-9]+)$ ]] || fail "png_probe printed '$line'"
    warm="${BASH_REMATCH[1]}"; white="${BASH_REMATCH[2]}"
}

# The six runs side by side (each in its own virtual screen, larger than every shape, so no
# window is cut down to fit), then the checks one shape after another.
run_shape() {
    local name="$1" size="$2" safe="$3" dir="$out/$1" run_script="$script"
    [ "$4" = no ] || run_script="$script_gameover"
    mkdir -p "$dir"
    "$tessel" --data-dir "$dir/data" prefs set prefs_shown_tutorial 1 --int > /dev/null
    "$tessel" --data-dir "$dir/data" prefs set prefs_high_score 2147483647 --int > /dev/null
    "$tessel" --data-dir "$dir/data" prefs set prefs_last_score 2147482647 --int > /dev/null
    local args=(--script "$run_script" --seed 4 --fixed-step --time-scale 4 --ad-fill all=fail
                --data-dir "$dir/data")
    [ "$size" = default ] || args+=(--size "$size")
    [ "$safe" = - ] || args+=(--safe-area "$safe")
    (cd "$dir" && SDL_AUDIODRIVER=dummy XDG_CACHE_HOME="$out/cache" \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        xvfb-run -a -s "-screen 0 2560x2560x24" "$tessel" "${args[@]}" \
        > "$dir/run.txt" 2> "$dir/run.err") || echo "exit $?" > "$dir/failed"
}
for entry in "${shapes[@]}"; do
    # shellcheck disable=SC2086
    run_shape $entry &
done
wait

for entry in "${shapes[@]}"; do
    read -r name size safe lost <<< "$entry"
    dir="$out/$name"
    [ ! -e "$dir/failed" ] || fail "$name: the run failed ($(cat "$dir/failed")): $(tail -5 "$dir/run.err")"
    if grep -q '^e ' "$dir/run.err"; then fail "$name: error lines: $(grep '^e ' "$dir/run.err")"; fi
    for shot in play pause pause_keys; do
        [ -s "$dir/$shot.png" ] || fail "$name: no screenshot $shot.png"
    done
    echo "$name:"
    probe "$dir/play.png" 0 0 1 1
    width=$shot_width; height=$shot_height
    IFS=, read -r _ top _ _ <<< "${safe/-/0,0,0,0}"
    # The bar is laid out 720 x 1280 units: scaled with the width on tall screens, with the
    # height on squat ones (a window's pixels per unit, s); its numbers sit in a band around
    # 66 units under the bar's top. x in units from the middle, as a fraction of the width.
    read -r s band_y band_h <<< "$(awk -v w="$width" -v h="$height" -v t="$top" 'BEGIN {
        s = (h / w > 1.5) ? w / 720 : h / 1280
        printf "%.5f %.5f %.5f", s, (t + (66 - 14) * s) / h, 28 * s / h }')"
    x() { awk -v u="$1" -v w="$width" -v s="$s" 'BEGIN { printf "%.5f", (w / 2 + u * s) / w }'; }
    wide() { awk -v u="$1" -v w="$width" -v s="$s" 'BEGIN { printf "%.5f", u * s / w }'; }

    # Between the best score's stretch (ending 128 left of the middle) and the score's (from 120
    # left): as plain as an empty stretch of the bar (right of the score, left of pause).
    probe "$dir/play.png" "$(x -127)" "$band_y" "$(wide 6)" "$band_h"
    gap=$bright
    probe "$dir/play.png" "$(x 150)" "$band_y" "$(wide 60)" "$band_h"
    [ "$gap" -le $((bright + 60)) ] || fail "$name: the bar's two numbers run into each other"

    if [ "$lost" = gameover ]; then
        # The game-over popup leaves the score's digits in view (dimmed by its shadow): the
        # score's stretch stays brighter than an empty stretch of the bar, and of its navy.
        [ -s "$dir/gameover.png" ] || fail "$name: no screenshot gameover.png"
        probe "$dir/gameover.png" "$(x 150)" "$band_y" "$(wide 60)" "$band_h"
        empty=$bright
        probe "$dir/gameover.png" "$(x -110)" "$band_y" "$(wide 220)" "$band_h"
        [ "$bright" -ge $((empty + 30)) ] && [ "$blue" -ge "$red" ] \
            || fail "$name: the game-over popup covers the bar's score"
    fi

    # The first key frames the pause popup's selection in gold.
    counts "$dir/pause.png" 0 0.3 1 0.7
    before=$warm
    counts "$dir/pause_keys.png" 0 0.3 1 0.7
    [ "$warm" -ge $((before + 100)) ] || fail "$name: no gold frame round the selection ($before, then $warm)"
    echo "  gap $gap, gold $before then $warm"
done
echo "window shapes: at six shapes the bar's numbers stay apart, the game over leaves them in view, the keys' selection is framed"
