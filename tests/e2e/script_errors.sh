#!/usr/bin/env bash
# Automation scripts that cannot run: a bad line or an unreadable file stops the binary before
# the game with exit 2 and a message naming the place; a command the running game cannot carry
# out ends the run with exit 1 and a "script:" message.
# Arguments: TESSEL_BINARY SOURCE_DIR OUTPUT_DIR
set -euo pipefail
tessel="$1"
scripts="$2/tests/e2e/scripts"
out="$3/script_errors"
rm -rf "$out"; mkdir -p "$out"

fail() { echo "FAIL: $*" >&2; exit 1; }

# run SCRIPT EXPECTED_CODE: runs a headless game with the script; the exit code must match.
run() {
    local code=0
    # A returning player: the tutorial was finished long ago.
    "$tessel" --data-dir "$out/data" prefs set prefs_shown_tutorial 1 --int > /dev/null 2>&1
    "$tessel" --headless --seed 5 --script "$1" --data-dir "$out/data" --ad-fill all=fail \
        > "$out/last.txt" 2> "$out/last.err" || code=$?
    [ $code -eq "$2" ] || fail "script $1 exited $code, not $2: $(tail -3 "$out/last.err")"
}

# Bad lines, each after a good first line: the message names FILE:2.
bad_lines=(
    'fly away'
    'wait -1'
    'wait soon'
    'drag 3 0 0'
    'drag 0 8 0'
    'drag 0 0'
    'touch sideways 10 10'
    'touch down 10'
    'focus maybe'
    'autoplay 0'
    'quit now'
    'press'
)
for line in "${bad_lines[@]}"; do
    script="$out/bad_line.txt"
    printf 'wait 1\n%s\n' "$line" > "$script"
    run "$script" 2
    grep -q "$script:2: " "$out/last.err" || fail "'$line': no '$script:2:' in: $(cat "$out/last.err")"
done

# Scripts that cannot be read.
for missing in "$out/no_such_script.txt" "$out"; do
    run "$missing" 2
    grep -qF "$missing" "$out/last.err" || fail "the message for unreadable '$missing' does not name it: $(cat "$out/last.err")"
done

# Commands the game cannot carry out: exit 1, the reason on a "script:" line naming the line.
# SCRIPT @@ the failing command @@ a word the message must name
failing=(
    "empty_slot_drag.txt @@ drag 2 4 4 @@ slot 2"
    "unknown_button.txt @@ press NoSuchButton @@ NoSuchButton"
)
for entry in "${failing[@]}"; do
    name="${entry%% @@ *}"; rest="${entry#* @@ }"
    command="${rest%% @@ *}"; word="${rest##* @@ }"
    line="$(grep -nF -m1 "$command" "$scripts/$name" | cut -d: -f1)"
    [ -n "$line" ] || fail "$name has no line '$command'"
    rm -rf "$out/data"
    run "$scripts/$name" 1
    grep -q "^script: line $line: .*$word" "$out/last.err" \
        || fail "$name: no 'script: line $line: ...$word...' in: $(cat "$out/last.err")"
    if grep -q '^e ' "$out/last.err"; then fail "$name: error lines: $(grep '^e ' "$out/last.err")"; fi
done
echo "script errors: ${#bad_lines[@]} bad lines and 2 unreadable files exit 2, ${#failing[@]} failing commands exit 1"
