#!/usr/bin/env bash
# A game in progress survives the app closing: scripted drags, the save on focus lost at the end
# of the run, a second run that restores it exactly and saves what it restored, and stored
# documents that are garbage.
# Arguments: TESSEL_BINARY SOURCE_DIR OUTPUT_DIR
set -euo pipefail
tessel="$1"
scripts="$2/tests/e2e/scripts"
out="$3/saved_game"
rm -rf "$out"; mkdir -p "$out"

fail() { echo "FAIL: $*" >&2; exit 1; }
prefs() { "$tessel" --data-dir "$1" prefs "${@:2}"; }

# run NAME DATA_DIR SEED SCRIPT: a headless scripted run that must end cleanly.
run() {
    local code=0
    # A returning player: the tutorial was finished long ago.
    "$tessel" --data-dir "$2" prefs set prefs_shown_tutorial 1 --int > /dev/null 2>&1
    "$tessel" --headless --seed "$3" --script "$scripts/$4" --data-dir "$2" --ad-fill all=fail \
        > "$out/$1.txt" 2> "$out/$1.err" || code=$?
    [ $code -eq 0 ] || fail "$1: exited $code: $(tail -5 "$out/$1.err")"
    if grep -q '^e ' "$out/$1.err"; then fail "$1: error lines: $(grep '^e ' "$out/$1.err")"; fi
}

# The first tray of seed 5, which the drags below are made for.
run first_tray "$out/first_tray" 5 wait_then_quit.txt
tray="$(prefs "$out/first_tray" get prefs_block_saved_data)" || fail "no tray saved at the end of the run"
slot='\{"id":"(Block_[0-9_]+)","type":([1-5]),"blockAngle":0\}'
if ! [[ "$tray" =~ ^\{\"blocks\":\[$slot,$slot,$slot\],\"spawnedCount\":3\}$ ]] ||
    [ "${BASH_REMATCH[1]} ${BASH_REMATCH[3]} ${BASH_REMATCH[5]}" != "Block_1 Block_11_2 Block_9" ]; then
    fail "the first tray of seed 5 changed ($tray); choose new drags in $scripts/first_tray_drags.txt"
fi
types=("${BASH_REMATCH[2]}" "${BASH_REMATCH[4]}" "${BASH_REMATCH[6]}")
[ "$(prefs "$out/first_tray" get prefs_board_saved_data)" = "{}" ] || fail "a fresh board saved as not empty"

# Three drops, each in its own piece's colour.
data="$out/data"
run drags "$data" 5 first_tray_drags.txt
board="$(prefs "$data" get prefs_board_saved_data)"
blocks="$(prefs "$data" get prefs_block_saved_data)"
score="$(prefs "$data" get prefs_last_score)"
cell() { printf '{"coordX":%d,"coordY":%d,"type":%d}' "$1" "$2" "$3"; }
expected='{"grid":['
for x in 0 1 2; do for y in 0 1 2; do expected+="$(cell $x $y "${types[2]}"),"; done; done
expected+="$(cell 5 7 "${types[1]}"),$(cell 6 7 "${types[1]}"),$(cell 7 0 "${types[0]}")]}"
[ "$board" = "$expected" ] || fail "saved board after the drags:
  got      $board
  expected $expected"
[ "$score" = "12" ] || fail "score after drops of 9, 2 and 1 cells is $score, not 12"
piece='\{"id":"Block_[0-9_]+","type":[1-5],"blockAngle":(0|90|180|270)\}'
[[ "$blocks" =~ ^\{\"blocks\":\[$piece,$piece,$piece\],\"spawnedCount\":6\}$ ]] \
    || fail "saved tray after the tray was used up and dealt again: $blocks"

# Restore: every document is stored with blanks between its tokens (valid JSON of the same
# shape), so the compact text read back proves that the second run restored what it read and
# saved it again. Another seed: a fresh deal would show.
spaced() { echo "$1" | sed -e 's/,/, /g' -e 's/:/: /g' -e 's/^{/{ /' -e 's/}$/ }/'; }
prefs "$data" set prefs_board_saved_data "$(spaced "$board")" > /dev/null
prefs "$data" set prefs_block_saved_data "$(spaced "$blocks")" > /dev/null
run restore "$data" 99 wait_then_quit.txt
[ "$(prefs "$data" get prefs_board_saved_data)" = "$board" ] \
    || fail "board after restore and save: $(prefs "$data" get prefs_board_saved_data), was $board"
[ "$(prefs "$data" get prefs_block_saved_data)" = "$blocks" ] \
    || fail "tray after restore and save: $(prefs "$data" get prefs_block_saved_data), was $blocks"
[ "$(prefs "$data" get prefs_last_score)" = "$score" ] \
    || fail "score after restore: $(prefs "$data" get prefs_last_score), was $score"

# Bad stored documents: each run starts, warns, ends cleanly and saves a sound document.
# KEY @@ VALUE @@ what the saved document must match afterwards
cases=(
    'prefs_board_saved_data @@ {"grid":[{"coordX":0, @@ ^\{\}$'
    'prefs_board_saved_data @@ not json at all @@ ^\{\}$'
    'prefs_board_saved_data @@ [1,2,3] @@ ^\{\}$'
    'prefs_board_saved_data @@ {"grid":[{"coordX":3,"coordY":4,"type":2},{"coordX":9,"coordY":0,"type":2}]} @@ ^(\{\}|\{"grid":\[\{"coordX":3,"coordY":4,"type":2\}\]\})$'
    'prefs_board_saved_data @@ {"grid":[{"coordX":3,"coordY":-1,"type":2}]} @@ ^\{\}$'
    'prefs_block_saved_data @@ {"blocks":[{"id":"Block_1","type":1 @@ ^\{"blocks":\[.*\],"spawnedCount":[0-9]+\}$'
    'prefs_block_saved_data @@ {"blocks":"none","spawnedCount":1000000000000} @@ ^\{"blocks":\[.*\],"spawnedCount":[0-9]+\}$'
)
n=0
for entry in "${cases[@]}"; do
    n=$((n + 1))
    key="${entry%% @@ *}"; rest="${entry#* @@ }"
    value="${rest% @@ *}"; after="${rest##* @@ }"
    bad="$out/bad$n"
    cp -r "$data" "$bad"
    prefs "$bad" set "$key" "$value" > /dev/null
    run "bad$n" "$bad" 5 wait_then_quit.txt
    grep -q '^w ' "$out/bad$n.err" || fail "no warning for $key = '$value'"
    saved="$(prefs "$bad" get "$key")"
    echo "$saved" | grep -Eq "$after" || fail "after $key = '$value' the game saved '$saved'"
done
echo "saved game: drops saved in their colours, restored exactly, $n bad documents survived"
