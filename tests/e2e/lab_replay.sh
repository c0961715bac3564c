#!/usr/bin/env bash
# The lab's games are the game's games: a game the lab played with a seed ends with the same
# score and drops when the game itself plays that seed with the same bot through the touch path
# (the command the report gives to replay it).
# Arguments: TESSEL_BINARY SOURCE_DIR OUTPUT_DIR
set -euo pipefail
tessel="$1"
out="$3/lab_replay"
rm -rf "$out"; mkdir -p "$out"

fail() { echo "FAIL: $*" >&2; exit 1; }

"$tessel" lab --games 3 --seed 21 --jobs 2 --out "$out/report" > /dev/null 2> "$out/lab.err" \
    || fail "lab run failed: $(tail -3 "$out/lab.err")"
for bot in greedy lookahead; do
    [ "$bot" = greedy ] || "$tessel" lab --games 1 --seed 21 --bot "$bot" --out "$out/$bot" \
        > /dev/null 2>> "$out/lab.err" || fail "lab run with $bot failed"
done
check() {  # SEED BOT CSV
    local seed="$1" bot="$2" csv="$3" data="$out/data-$1-$2"
    local row lab_score lab_drops lost
    row="$(grep "^A,$seed," "$csv")" || fail "no row for seed $seed in $csv"
    lab_score="$(echo "$row" | cut -d, -f3)"; lab_drops="$(echo "$row" | cut -d, -f4)"
    # A returning player: no tutorial before the game.
    "$tessel" --data-dir "$data" prefs set prefs_shown_tutorial 1 --int
    "$tessel" --data-dir "$data" --headless --seed "$seed" --autoplay --bot "$bot" \
        > /dev/null 2> "$data.err" || fail "game with seed $seed exited $?: $(tail -3 "$data.err")"
    lost="$(grep -E '^d Game lost with score [0-9]+' "$data.err")" || fail "seed $seed: no loss"
    [[ "$lost" =~ score\ ([0-9]+) ]] && game_score="${BASH_REMATCH[1]}"
    game_drops="$(grep -Eo 'game 1 over after [0-9]+ drops' "$data.err" | grep -Eo '[0-9]+ drops' | grep -Eo '[0-9]+')"
    [ "$game_score" = "$lab_score" ] && [ "$game_drops" = "$lab_drops" ] \
        || fail "seed $seed, $bot: the lab played $lab_score points in $lab_drops drops, the game $game_score in $game_drops"
}
for seed in 21 22 23; do check "$seed" greedy "$out/report/games.csv"; done
check 21 lookahead "$out/lookahead/games.csv"
echo "lab replay: seeds 21-23 (greedy) and 21 (lookahead) end alike in the lab and in the game"
