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
check() {  # SEED BOT CSV [SET DESIGNER_DATA]
    local seed="$1" bot="$2" csv="$3" set="${4:-A}" data="$out/data-$1-$2-${4:-A}"
    local designer=()
    [ -n "${5:-}" ] && designer=(--data "$5")
    local row lab_score lab_drops lost
    row="$(grep "^$set,$seed," "$csv")" || fail "no row for seed $seed in $csv"
    lab_score="$(echo "$row" | cut -d, -f3)"; lab_drops="$(echo "$row" | cut -d, -f4)"
    # A returning player: no tutorial before the game.
    "$tessel" --data-dir "$data" prefs set prefs_shown_tutorial 1 --int
    "$tessel" --data-dir "$data" "${designer[@]}" --headless --seed "$seed" --autoplay --bot "$bot" \
        > /dev/null 2> "$data.err" || fail "game with seed $seed exited $?: $(tail -3 "$data.err")"
    lost="$(grep -E '^d Game lost with score [0-9]+' "$data.err")" || fail "seed $seed: no loss"
    [[ "$lost" =~ score\ ([0-9]+) ]] && game_score="${BASH_REMATCH[1]}"
    game_drops="$(grep -Eo 'game 1 over after [0-9]+ drops' "$data.err" | grep -Eo '[0-9]+ drops' | grep -Eo '[0-9]+')"
    [ "$game_score" = "$lab_score" ] && [ "$game_drops" = "$lab_drops" ] \
        || fail "seed $seed, $bot: the lab played $lab_score points in $lab_drops drops, the game $game_score in $game_drops"
}
for seed in 21 22 23; do check "$seed" greedy "$out/report/games.csv"; done
check 21 lookahead "$out/lookahead/games.csv"

# Set B's games replay with its own data (--data), and a weaker bot's games replay too: the
# report's replay commands name the binary that made it and B's folder.
changed="$out/changed"
mkdir -p "$changed"
sed -E '/"id": "Block_9"/,/limitCountOnARow/ s/"limitCountOnARow": [0-9-]+/"limitCountOnARow": 0/' \
    "$2/resources/data/shapes.json" > "$changed/shapes.json"
"$tessel" lab --games 2 --seed 31 --jobs 2 --bot greedy:0.6 --compare "$changed" \
    --out "$out/ab" > /dev/null 2>> "$out/lab.err" || fail "compared lab run failed"
for seed in 31 32; do check "$seed" greedy:0.6 "$out/ab/games.csv" B "$changed"; done
check 31 greedy:0.6 "$out/ab/games.csv" A
grep -q -- "--data &#39;$changed&#39; --seed" "$out/ab/report.html" \
    || fail "no replay command with B's data in the report"
grep -q "&#39;$(realpath "$tessel")&#39; --data-dir" "$out/ab/report.html" \
    || fail "the replay commands do not name the binary that made the report"
"$tessel" --data "$out/nowhere" --headless --frames 1 > /dev/null 2> "$out/bad-data.err" && \
    fail "a missing --data folder was accepted"
grep -q "no such data folder" "$out/bad-data.err" || fail "no reason for a bad --data: $(cat "$out/bad-data.err")"
echo "lab replay: seeds 21-23 (greedy), 21 (lookahead) and set B's 31-32 (greedy:0.6, --data) end alike in the lab and in the game"
