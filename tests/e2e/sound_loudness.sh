#!/usr/bin/env bash
# The shipped clips are at their loudness levels and keep the balance rules, and the check
# catches a clip that was replaced without levelling (a failure louder than every clear).
# Arguments: TESSEL_BINARY SOURCE_DIR OUTPUT_DIR
set -euo pipefail
source_dir="$2"
out="$3/sound_loudness"
rm -rf "$out"; mkdir -p "$out"

fail() { echo "FAIL: $*" >&2; exit 1; }

"$source_dir/tools/loudness.sh" --check || fail "the shipped clips are off their levels"

# A refused drop 10 dB up: off its level, and louder than a one-line clear.
cp "$source_dir"/resources/sound/* "$out/"
sox -D "$source_dir/resources/sound/placed_failed.wav" "$out/placed_failed.wav" gain 10
if "$source_dir/tools/loudness.sh" --check "$out" 2> "$out/report.txt"; then
    fail "the check passed a refusal 10 dB too loud"
fi
grep -q "placed_failed.wav measures" "$out/report.txt" || fail "the level of the loud clip is not named: $(cat "$out/report.txt")"
grep -q "failure placed_failed .* louder than the clear break_1" "$out/report.txt" ||
    fail "the broken balance is not named: $(cat "$out/report.txt")"
echo "sound loudness: levels and balance hold; a loud refusal is caught"
