#!/usr/bin/env bash
# Files that are not what they claim, given to the real binary: a FIFO, a link to /dev/zero or an
# oversized file where the data folder's remote configuration or ad settings belong, a FIFO, a
# binary file, a huge line or a huge file as the script. None may hang the game or grow its
# memory: each is refused with a message that names it, and a script is refused before the game
# with exit 2 and a message that quotes at most a short printable start of the bad line. The
# engine's own warnings (an image that cannot be read) reach tessel.log with their level.
# Arguments: TESSEL_BINARY SOURCE_DIR OUTPUT_DIR
set -euo pipefail
tessel="$1"
source_dir="$2"
out="$3/hostile_files"
rm -rf "$out"; mkdir -p "$out"

fail() { echo "FAIL: $*" >&2; exit 1; }

# game NAME DATA [OPTIONS...]: a headless game past the remote fetch; it must end by itself
# within 60 s (a reader that blocks would hang it) and exit 0.
game() {
    local name="$1" data="$2"; shift 2
    local code=0
    timeout 60 "$tessel" --headless --frames 1500 --seed 3 --data-dir "$data" "$@" \
        > "$out/$name.txt" 2> "$out/$name.err" || code=$?
    [ $code -eq 0 ] || fail "$name: exited $code (124: it hung): $(tail -3 "$out/$name.err")"
}
new_data() { mkdir -p "$out/$1"; "$tessel" --data-dir "$out/$1" prefs set prefs_shown_tutorial 1 --int > /dev/null; }

# The data folder's remote configuration document.
new_data fifo; mkfifo "$out/fifo/remote_config.json"
game fifo "$out/fifo"
grep -q "^w remote config server '.*remote_config.json' is a FIFO, not a regular file" "$out/fifo/tessel.log" ||
    fail "fifo: the FIFO was not named in tessel.log"
grep -q '^d Fetch failed for unknown reason' "$out/fifo/tessel.log" || fail "fifo: the fetch did not fail"

new_data zero; ln -s /dev/zero "$out/zero/remote_config.json"
game zero "$out/zero"
grep -q "^w remote config server '.*' is a character device, not a regular file" "$out/zero/tessel.log" ||
    fail "zero: the link to /dev/zero was not named"

new_data huge; head -c 2097152 /dev/zero | tr '\0' ' ' > "$out/huge/remote_config.json"
game huge "$out/huge"
grep -q "^w remote config server '.*' is 2097152 bytes, more than the 1048576 it may be" "$out/huge/tessel.log" ||
    fail "huge: the oversized document was not named"

# The data folder's ad service settings.
new_data ads; mkfifo "$out/ads/ads.json"
game ads "$out/ads"
grep -q '^w Ad service settings: .*ads.json is a FIFO, not a regular file; ignored' "$out/ads/tessel.log" ||
    fail "ads: the FIFO ads.json was not named"

# Scripts: refused before the game, with exit 2.
# script NAME FILE: runs it; must exit 2 within 10 s; the message goes to NAME.err.
script() {
    local code=0
    timeout 10 "$tessel" --headless --data-dir "$out/fifo" --script "$2" \
        > /dev/null 2> "$out/$1.err" || code=$?
    [ $code -eq 2 ] || fail "script $1: exited $code, not 2 (124: it hung)"
    [ "$(wc -l < "$out/$1.err")" -eq 1 ] || fail "script $1: want one message line: $(head -c 300 "$out/$1.err")"
    [ "$(wc -c < "$out/$1.err")" -lt 300 ] || fail "script $1: the message is $(wc -c < "$out/$1.err") bytes"
    if LC_ALL=C grep -q '[^[:print:]]' "$out/$1.err"; then fail "script $1: the message echoes raw bytes"; fi
}
mkfifo "$out/script_fifo"
script fifo_script "$out/script_fifo"
grep -q "cannot read the script '.*script_fifo' (is a FIFO, not a regular file)" "$out/fifo_script.err" ||
    fail "fifo script: $(cat "$out/fifo_script.err")"

{ echo "wait 1"; head -c 1048576 /dev/zero | tr '\0' 'x'; echo; } > "$out/long_line.txt"
script long_line "$out/long_line.txt"
grep -qF "long_line.txt:2: the line is 1048576 bytes, more than the 4096 a script line may be: '$(printf 'x%.0s' {1..60})...'" \
    "$out/long_line.err" || fail "long line: $(cat "$out/long_line.err")"

printf 'wait 1\n\x00\x01\x1b[2Jboom\xff\n' > "$out/binary.txt"
script binary "$out/binary.txt"
grep -qF "binary.txt:2: unknown command '???[2Jboom?'" "$out/binary.err" || fail "binary: $(cat "$out/binary.err")"

head -c 5000000 /dev/zero | tr '\0' '\n' > "$out/huge_script.txt"
script huge_script "$out/huge_script.txt"
grep -q "is 5000000 bytes, more than the 4194304 it may be" "$out/huge_script.err" ||
    fail "huge script: $(cat "$out/huge_script.err")"

# An image the engine cannot read is a warning in tessel.log, not only on stderr.
cp -r "$source_dir/resources" "$out/resources"
rm "$out/resources/art/background.svg"
new_data missing_image
TESSEL_RESOURCES="$out/resources" game missing_image "$out/missing_image" --frames 30
grep -q '^w cannot read image .*background.svg' "$out/missing_image/tessel.log" ||
    fail "missing image: no warning in tessel.log ($(grep -c . "$out/missing_image/tessel.log") lines)"
echo "hostile files: ok"
