#!/usr/bin/env bash
# One whole game played by the bot through the touch path: a clean run, the final score kept as
# the highscore, and the saved board and tray cleared by the loss.
# Arguments: TESSEL_BINARY SOURCE_DIR OUTPUT_DIR
set -euo pipefail
tessel="$1"
out="$3/autoplay_game"
rm -rf "$out"; mkdir -p "$out"
data="$out/data"

fail() { echo "FAIL: $*" >&2; exit 1; }

set +e
"$tessel" --headless --seed 7 --autoplay --data-dir "$data" > "$out/run.txt" 2> "$out/run.err"
code=$?
set -e
[ $code -eq 0 ] || fail "autoplay run exited $code: $(tail -5 "$out/run.err")"
if grep -q '^e ' "$out/run.err"; then fail "error lines in an autoplay run: $(grep '^e ' "$out/run.err")"; fi
grep -Eq '^d autoplay: game 1 over after [0-9]+ drops in all, rss_kb=[0-9]+$' "$out/run.err" \
    || fail "no end-of-game line from the bot"

lost="$(grep -E '^d Game lost with score [0-9]+ highscore [0-9]+' "$out/run.err")" \
    || fail "no 'Game lost' line"
[ "$(echo "$lost" | wc -l)" -eq 1 ] || fail "more than one game lost in a one-game run: $lost"
score="$(echo "$lost" | sed -E 's/^d Game lost with score ([0-9]+) highscore ([0-9]+).*/\1/')"
logged_high="$(echo "$lost" | sed -E 's/^d Game lost with score ([0-9]+) highscore ([0-9]+).*/\2/')"
[ "$score" -gt 0 ] || fail "the bot scored nothing: $lost"
# The first game on a fresh data folder sets the highscore.
[ "$logged_high" = "$score" ] || fail "first game's highscore $logged_high is not its score $score"

prefs() { "$tessel" --data-dir "$data" prefs get "$1"; }
high="$(prefs prefs_high_score)" || fail "no stored highscore"
[ "$high" = "$score" ] || fail "stored highscore $high, the game ended with $score"
for key in prefs_board_saved_data prefs_block_saved_data; do
    value="$(prefs "$key")" || fail "$key missing after a lost game"
    [ -z "$value" ] || fail "$key not cleared by the loss: '$value'"
done
# The --time-scale range, both ends: a whole game each (a scale near 0 never ended; a fast one
# spent the driver's timeouts in a few frames).
for scale in 0.25 100; do
    set +e
    "$tessel" --headless --seed 7 --autoplay --time-scale "$scale" --data-dir "$out/scale-$scale" \
        > "$out/scale-$scale.txt" 2> "$out/scale-$scale.err"
    code=$?
    set -e
    [ $code -eq 0 ] || fail "autoplay at --time-scale $scale exited $code: $(tail -3 "$out/scale-$scale.err")"
    grep -Eq '^d autoplay: 1 games' "$out/scale-$scale.err" \
        || fail "autoplay at --time-scale $scale did not finish its game"
done
echo "autoplay game: score $score kept as highscore, saved board and tray cleared; whole games at both time-scale ends"
