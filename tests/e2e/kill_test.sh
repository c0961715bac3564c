#!/usr/bin/env bash
# The real binary killed with SIGKILL at random moments of play (headless, paced to real time,
# the bot playing), ten times on one data folder, the game going on from what each restart
# finds. After each kill the store opens, both saved documents read without a warning, and what
# the restart finds is a moment the game settled before the kill (the --settled-log test mode
# writes each one before it is committed), never a mix of two.
# Arguments: TESSEL_BINARY SOURCE_DIR OUTPUT_DIR
set -euo pipefail
tessel="$1"
out="$3/kill_test"
rm -rf "$out"; mkdir -p "$out"
data="$out/data"
log="$out/settled.log"

fail() { echo "FAIL: $*" >&2; exit 1; }

RANDOM=7  # the same kill moments on every run
for run in $(seq 1 10); do
    delay="$(printf '%d.%03d' $((RANDOM % 3)) $((RANDOM % 1000)))"
    "$tessel" --headless --realtime --time-scale 4 --autoplay --games 1000 --seed "$run" \
        --data-dir "$data" --settled-log "$log" > /dev/null 2> "$out/run$run.err" &
    pid=$!
    sleep "0.4"; sleep "$delay"
    kill -KILL "$pid" 2> /dev/null || fail "run $run ended before its kill at 0.4+$delay s"
    wait "$pid" 2> /dev/null || true

    known="$out/known$run.txt"
    sed -E 's/^(stored|settled) //' "$log" | sort -u > "$known"
    # The restart reads the store and both documents, then settles what it restored.
    "$tessel" --headless --frames 30 --data-dir "$data" --settled-log "$log" > /dev/null \
        2> "$out/restart$run.err" || fail "the restart after kill $run exited $?"
    if grep -E '^(w|e) (PrefsStore|Saved board|Saved tray)' "$out/restart$run.err"; then
        fail "after kill $run the store or a saved document did not read cleanly"
    fi
    found="$(grep '^stored ' "$log" | tail -1 | sed -E 's/^stored //')"
    grep -qxF -- "$found" "$known" \
        || fail "after kill $run (at 0.4+$delay s) the store holds a moment the game never settled: $found"
    echo "  kill $run at 0.4+$delay s: the restart found a settled moment ($(grep -c '^settled ' "$log") settled so far)"
done
echo "kill test: ten kills, each restart found a settled moment"
