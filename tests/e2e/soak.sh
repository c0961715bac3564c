#!/usr/bin/env bash
# Many games in one process: no error on the way, and resident memory that stays flat once the
# pools and caches are warm (measured between game 10 and the last game).
# Arguments: TESSEL_BINARY SOURCE_DIR OUTPUT_DIR
# TESSEL_SOAK_GAMES sets the number of games (default 100). Under AddressSanitizer (detected in
# the binary, or TESSEL_SANITIZED=1) the run is cut to 20 games and the memory bound is skipped:
# the sanitizer's quarantine holds freed memory on purpose.
set -euo pipefail
tessel="$1"
out="$3/soak"
rm -rf "$out"; mkdir -p "$out"

fail() { echo "FAIL: $*" >&2; exit 1; }

games="${TESSEL_SOAK_GAMES:-100}"
if ! [[ "$games" =~ ^[1-9][0-9]*$ ]]; then fail "TESSEL_SOAK_GAMES='$games' is not a number of games"; fi
sanitized=0
# Not `nm | grep -q`: under pipefail, grep quitting early makes nm die of SIGPIPE and the test
# reads as false.
if [ "${TESSEL_SANITIZED:-0}" = "1" ] || grep -q __asan_init < <(nm -D "$tessel" 2> /dev/null) \
    || grep -q libasan < <(ldd "$tessel" 2> /dev/null); then
    sanitized=1
    games=$((games < 20 ? games : 20))
fi
max_growth_kb=1024
first_game=10

start=$SECONDS
code=0
"$tessel" --headless --autoplay --games "$games" --seed 11 --data-dir "$out/data" \
    > "$out/run.txt" 2> "$out/run.err" || code=$?
[ $code -eq 0 ] || fail "soak run exited $code: $(tail -5 "$out/run.err")"
if grep -q '^e ' "$out/run.err"; then fail "error lines in the soak run: $(grep '^e ' "$out/run.err" | head -5)"; fi
played="$(grep -cE '^d autoplay: game [0-9]+ over after' "$out/run.err" || true)"
[ "$played" -eq "$games" ] || fail "$played games ended, $games were asked for"
lost="$(grep -cE '^d Game lost with score [0-9]+' "$out/run.err" || true)"
[ "$lost" -eq "$games" ] || fail "$lost 'Game lost' lines for $games games"

rss_at() {
    grep -E "^d autoplay: game $1 over after" "$out/run.err" | sed -E 's/.*rss_kb=([0-9]+)$/\1/'
}
last_rss="$(rss_at "$games")"
[ -n "$last_rss" ] || fail "no rss_kb at game $games"
if [ $sanitized -eq 1 ]; then
    echo "soak: $games games under sanitizers in $((SECONDS - start)) s, no errors; memory bound skipped (rss_kb $last_rss)"
    exit 0
fi
if [ "$games" -le $first_game ]; then
    echo "soak: $games games in $((SECONDS - start)) s, no errors; too few games for the memory bound"
    exit 0
fi
base_rss="$(rss_at $first_game)"
growth=$((last_rss - base_rss))
[ $growth -lt $max_growth_kb ] \
    || fail "resident memory grew by $growth kB from game $first_game ($base_rss kB) to game $games ($last_rss kB)"
echo "soak: $games games in $((SECONDS - start)) s, no errors; rss_kb $base_rss at game $first_game, $last_rss at game $games (+$growth kB)"
