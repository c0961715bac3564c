#!/usr/bin/env bash
# The binary as support staff and CI use it: a headless run, the prefs command, bad options.
# Arguments: TESSEL_BINARY SOURCE_DIR OUTPUT_DIR
set -euo pipefail
tessel="$1"
out="$3/headless_shell"
rm -rf "$out"; mkdir -p "$out"
data="$out/data"

fail() { echo "FAIL: $*" >&2; exit 1; }

"$tessel" --headless --frames 600 --seed 3 --data-dir "$data" --stats > "$out/run.txt" 2> "$out/run.err" \
    || fail "headless run exited $?"
phase='_us_mean=[0-9.]+ \w+_us_p50=[0-9.]+ \w+_us_p99=[0-9.]+ \w+_us_max=[0-9.]+'
grep -Eq "^stats frames=600 skipped=0 game_s=10\\.000 wall_s=[0-9.]+ work$phase present$phase frame$phase drawn$phase late_frame_us_max=[0-9.]+ frames_over_16ms=[0-9]+ slow_frames=[^ ]+ first_present_ms=[0-9.]+ peak_rss_kb=[0-9]+\$" "$out/run.txt" \
    || fail "stats line malformed: $(cat "$out/run.txt")"
# The maximum is the longest frame, never below the percentiles.
[[ "$(cat "$out/run.txt")" =~ frame_us_p99=([0-9]+).*frame_us_max=([0-9]+) ]] \
    && [ "${BASH_REMATCH[2]}" -ge "${BASH_REMATCH[1]}" ] || fail "frame maximum below its p99: $(cat "$out/run.txt")"
if grep -q '^e ' "$out/run.err"; then fail "error lines in a clean run: $(grep '^e ' "$out/run.err")"; fi

# A script's `stats reset` starts the figures again: they cover the 2 s after the game became
# ready for a drag, not the start-up before it.
printf 'wait ready\nstats reset\nwait 2\nquit\n' > "$out/measure.txt"
"$tessel" --headless --frames 3000 --seed 3 --data-dir "$data" --ad-fill all=fail --stats \
    --script "$out/measure.txt" > "$out/measure_run.txt" 2> "$out/measure.err" || fail "measured run exited $?"
[[ "$(cat "$out/measure_run.txt")" =~ ^stats\ frames=([0-9]+).*game_s=([0-9]+) ]] \
    || fail "no stats line: $(cat "$out/measure_run.txt")"
[ "${BASH_REMATCH[1]}" -ge 120 ] && [ "${BASH_REMATCH[1]}" -le 122 ] && [ "${BASH_REMATCH[2]}" -ge 4 ] \
    || fail "the figures after 'stats reset' cover ${BASH_REMATCH[1]} frames of a ${BASH_REMATCH[2]} s run, not 2 s of it"

"$tessel" --data-dir "$data" prefs set test_int 42 --int 2>/dev/null
"$tessel" --data-dir "$data" prefs set test_float 0.25 --float 2>/dev/null
"$tessel" --data-dir "$data" prefs set test_string "two words" 2>/dev/null
[ "$("$tessel" --data-dir "$data" prefs get test_int)" = "42" ] || fail "int round trip"
[ "$("$tessel" --data-dir "$data" prefs get test_float)" = "0.25" ] || fail "float round trip"
[ "$("$tessel" --data-dir "$data" prefs get test_string)" = "two words" ] || fail "string round trip"
"$tessel" --data-dir "$data" prefs list | grep -q $'^test_int\tint\t42$' || fail "list line"
"$tessel" --data-dir "$data" prefs delete test_int 2>/dev/null
if "$tessel" --data-dir "$data" prefs get test_int >/dev/null 2>&1; then fail "deleted key still there"; fi

for bad in "--frames" "--frames x" "--size 1x" "--nonsense" "--games 3"; do
    set +e
    # shellcheck disable=SC2086
    "$tessel" --headless $bad > /dev/null 2> "$out/bad.err"
    code=$?
    set -e
    [ $code -eq 2 ] || fail "'$bad' exited $code, not 2"
    [ -s "$out/bad.err" ] || fail "'$bad' printed no message"
done
echo "headless shell checks passed"
