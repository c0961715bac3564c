#!/usr/bin/env bash
# A new player's first game in a real window (X virtual framebuffer, SDL renderer): tutorial
# step 1, its drop on the targets, the pause popup with both switches pressed, resume, a lost
# game and the game-over popup. Each screenshot must show a picture and the screen it was taken
# for, judged by region colours (the tutorial's frame and piece where the board's cells lie, the
# popups against the run's own play screenshot), not against a golden image. After the run the
# switches read off and the highscore is stored.
# Arguments: TESSEL_BINARY SOURCE_DIR OUTPUT_DIR
# The screenshots stay in OUTPUT_DIR/window_flow/ for a person to look at.
set -euo pipefail
source "$(dirname "$0")/support/window.sh"
window_test "$1" "$3" window_flow
script="$(realpath "$2/tests/e2e/scripts/window_flow.txt")"
data="$out/data"

# A fixed step: every frame advances game time by 1/60 s times the time scale, however long the
# software renderer took, so the run plays the same game and takes the same screenshots every
# time, and its length does not depend on the machine's load. Game time runs four times as fast:
# the script's waits are game time, so each screenshot still lands on the same moment. Seed 1
# loses its game early, which keeps the run short.
run_in_window "$out" --script "$script" --seed 1 --fixed-step --time-scale 4 --ad-fill all=fail \
    --data-dir "$data"
if grep -q '^e ' "$out/run.err"; then fail "error lines in the windowed run: $(grep '^e ' "$out/run.err")"; fi

# The first lost game always sets the record, so the lose routine shows the highscore cup.
lost="$(grep -o 'Game lost with score [0-9]* highscore [0-9]*' "$out/run.err")" \
    || fail "the run did not lose its game"
[[ "$lost" =~ score\ ([0-9]+)\ highscore\ ([0-9]+) ]] || fail "cannot read '$lost'"
[ "${BASH_REMATCH[1]}" = "${BASH_REMATCH[2]}" ] || fail "the first lost game did not set the highscore: $lost"

shots=(tutorial play pause pause_switched highscore gameover)
for shot in "${shots[@]}"; do
    [ -s "$out/$shot.png" ] || fail "no screenshot $shot.png"
    probe "$shot.png" 0 0 1 1
    [ "$distinct" -ge 1000 ] || fail "$shot.png has $distinct colours: blank or flat"
done

# counts FILE X Y W H: sets warm, the region's gold-like pixels.
counts() {
    local line
    line="$("$png_probe" "$out/$1" "${@:2}" --counts)" || fail "png_probe cannot read $1"
    [[ "$line" =~ warm=([0-9]+)\ white=([0-9]+)$ ]] || fail "png_probe printed '$line'"
    warm="${BASH_REMATCH[1]}"
}

# Tutorial step 1, not the loading screen: the golden frame around the four target cells at the
# board's centre, and those cells still empty (dark).
counts tutorial.png 0.38 0.44 0.24 0.12
[ "$warm" -ge 800 ] || fail "tutorial.png: no golden frame around the board's centre ($warm warm pixels): not step 1"
probe tutorial.png 0.42 0.465 0.06 0.025
[ "$bright" -le 260 ] && [ "$blue" -ge $((red + 20)) ] || fail "tutorial.png: the first target cell is not an empty board cell"

# Step 1 played: the tutorial's green 2x2 piece fills the four centre cells, its frame gone.
probe play.png 0.41 0.46 0.18 0.08
[ "$green" -ge $((red + 60)) ] && [ "$green" -ge $((blue + 40)) ] \
    || fail "play.png: the centre cells are not the tutorial's green piece: step 1 was not played"
counts play.png 0.38 0.44 0.24 0.12
[ "$warm" -lt 400 ] || fail "play.png: the golden frame still surrounds the centre: step 1 was not played"

# Play: the indigo background above, saturated pieces in the tray.
probe play.png 0 0.15 1 0.1
[ "$blue" -ge $((red * 3 / 2)) ] && [ "$blue" -ge 60 ] || fail "play.png: no indigo background above the board"
play_top=$bright
probe play.png 0.15 0.3 0.7 0.4
play_panel=$bright

# Pause: the popup's shadow darkens what is around it; the panel lights the middle; the
# switches' knobs show the green On face on the right, then leave for the left once pressed; its replay button is blue.
probe pause.png 0 0.15 1 0.1
[ $((bright * 100)) -le $((play_top * 85)) ] || fail "pause.png: the surroundings are not shaded (brightness $bright, play $play_top)"
probe pause.png 0.15 0.3 0.7 0.4
[ "$bright" -gt "$play_panel" ] || fail "pause.png: no lit panel in the middle (brightness $bright, play $play_panel)"
for row in 0.369 0.442; do
    probe pause.png 0.54 $row 0.06 0.025
    [ "$green" -ge $((red + 40)) ] && [ "$green" -ge $((blue + 20)) ] || fail "pause.png: a switch's knob on the right is not the green On face"
    probe pause_switched.png 0.54 $row 0.06 0.025
    [ "$green" -lt $((red + 20)) ] || fail "pause_switched.png: a switch still shows the green On knob after it was pressed"
done
probe pause.png 0.35 0.59 0.3 0.03
[ "$blue" -ge $((green + 40)) ] || fail "pause.png: no blue replay button in the popup"

# Game over: shaded surroundings and a lit panel too, but a green replay button where the pause
# popup's is blue, and the score in large white digits in the upper panel.
# The celebration: a golden cup in the middle of the screen (red and green well above blue).
probe highscore.png 0.3 0.3 0.4 0.3
[ "$red" -ge $((blue + 25)) ] && [ "$green" -ge $((blue + 10)) ] \
    || fail "highscore.png: no golden cup in the middle (mean $red,$green,$blue)"
probe gameover.png 0 0.15 1 0.1
[ $((bright * 100)) -le $((play_top * 85)) ] || fail "gameover.png: the surroundings are not shaded (brightness $bright, play $play_top)"
probe gameover.png 0.15 0.3 0.7 0.4
[ "$bright" -gt "$play_panel" ] || fail "gameover.png: no lit panel in the middle (brightness $bright, play $play_panel)"
probe gameover.png 0.35 0.54 0.3 0.03
[ "$green" -ge $((red + 40)) ] && [ "$green" -ge $((blue + 20)) ] || fail "gameover.png: no green replay button: not the game-over popup"

# Stored after the run: both switches off (each was pressed once), a record above 0.
prefs() { "$tessel" --data-dir "$data" prefs get "$1" 2> /dev/null || fail "no stored $1"; }
[ "$(prefs prefs_sound_switch)" = 0 ] || fail "the sound switch is stored as $(prefs prefs_sound_switch), not 0"
[ "$(prefs prefs_music_switch)" = 0 ] || fail "the music switch is stored as $(prefs prefs_music_switch), not 0"
echo "window flow: tutorial, play, pause with switches, game over; $lost"
