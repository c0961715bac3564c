#!/usr/bin/env bash
# The data folder as the binary treats it: the read-only support commands make nothing in it, a
# game that ends with changes it could not save says so and exits 1, options that would silently
# do nothing headless are refused before any run, one game at a time plays on a folder, and a
# folder deleted under a game is made again with the game's moment.
# Arguments: TESSEL_BINARY SOURCE_DIR OUTPUT_DIR
set -euo pipefail
tessel="$1"
out="$3/data_folder"
rm -rf "$out"; mkdir -p "$out"

fail() { echo "FAIL: $*" >&2; exit 1; }
code_of() { set +e; "$@" > "$out/cmd.out" 2> "$out/cmd.err"; echo $?; set -e; }

# Reading a folder that was never played makes neither the folder nor a store in it.
missing="$out/never-played"
[ "$(code_of "$tessel" --data-dir "$missing" prefs get prefs_high_score)" -eq 1 ] \
    || fail "prefs get on a missing folder did not exit 1"
grep -q "'prefs_high_score' is not set" "$out/cmd.err" || fail "prefs get: $(cat "$out/cmd.err")"
[ "$(code_of "$tessel" --data-dir "$missing" prefs list)" -eq 0 ] || fail "prefs list on a missing folder"
[ "$(code_of "$tessel" --data-dir "$missing" notifications)" -eq 0 ] \
    || fail "notifications on a missing folder: $(cat "$out/cmd.err")"
grep -q "no channel registered" "$out/cmd.out" || fail "notifications listing: $(cat "$out/cmd.out")"
[ ! -e "$missing" ] || fail "a read-only command made the data folder: $(ls -la "$missing")"
mkdir "$missing"
code_of "$tessel" --data-dir "$missing" prefs get prefs_high_score > /dev/null
code_of "$tessel" --data-dir "$missing" prefs delete prefs_high_score > /dev/null
code_of "$tessel" --data-dir "$missing" notifications > /dev/null
[ -z "$(ls -A "$missing")" ] || fail "a read-only command made a file: $(ls -A "$missing")"

# Headless runs draw nothing: a picture asked of them is refused, as is a safe area off screen.
for bad in "--screenshot $out/shot.png" "--draw-list $out/draws.txt" "--safe-area 0,0,720,1600"; do
    # shellcheck disable=SC2086
    code="$(code_of "$tessel" --headless --frames 5 --data-dir "$out/refused" $bad)"
    [ "$code" -eq 2 ] || fail "'--headless $bad' exited $code, not 2"
    [ -s "$out/cmd.err" ] || fail "'--headless $bad' printed no message"
done
[ ! -e "$out/refused" ] || fail "a refused run touched its data folder"

# A full disk for the whole run (no file may grow past 40 KB: the store's write-ahead log fills
# after a few drops): the game plays on, and its exit says that changes were lost.
data="$out/data"
"$tessel" --headless --frames 60 --data-dir "$data" > /dev/null 2>&1 || fail "the first game failed"
code="$(code_of bash -c "trap '' XFSZ; ulimit -f 40; exec \"\$0\" --headless --autoplay \
    --frames 1200 --seed 2 --data-dir \"\$1\"" "$tessel" "$data")"
[ "$code" -eq 1 ] || fail "a game that could not save exited $code, not 1"
grep -q "ended with changes it could not save" "$out/cmd.err" \
    || fail "no message about the lost changes: $(grep -v '^d ' "$out/cmd.err" | tail -5)"
grep -q "^e PrefsStore: closing .* could not be saved" "$data/tessel.log" \
    || fail "tessel.log does not say what was lost"
# With room again the same game ends clean.
[ "$(code_of "$tessel" --headless --frames 60 --data-dir "$data")" -eq 0 ] \
    || fail "a game with room to save exited non-zero: $(grep -v '^d ' "$out/cmd.err" | tail -3)"
# One game per data folder: a second is refused while the first runs, the support commands work
# beside it, and a killed game leaves nothing locked.
busy="$out/busy"
"$tessel" --headless --realtime --autoplay --games 1000 --seed 4 --data-dir "$busy" \
    > /dev/null 2> "$out/first.err" &
pid=$!
for _ in $(seq 200); do
    grep -qx "$pid" "$busy/tessel.lock" 2> /dev/null && break
    sleep 0.05
done
grep -qx "$pid" "$busy/tessel.lock" || { kill -KILL $pid; fail "the first game holds no lock"; }
code="$(code_of "$tessel" --headless --frames 5 --data-dir "$busy")"
[ "$code" -eq 1 ] || { kill -KILL $pid; fail "a second game on a folder in use exited $code"; }
grep -q "in use by another game (process $pid)" "$out/cmd.err" \
    || { kill -KILL $pid; fail "the second game did not say why: $(cat "$out/cmd.err")"; }
for command in "prefs set support_note hello" "prefs get support_note" "prefs list" "notifications"; do
    # shellcheck disable=SC2086
    code="$(code_of "$tessel" --data-dir "$busy" $command)"
    [ "$code" -eq 0 ] || { kill -KILL $pid; fail "'$command' beside a running game exited $code: $(cat "$out/cmd.err")"; }
done
kill -0 $pid 2> /dev/null || fail "the first game ended early: $(grep -v '^d ' "$out/first.err" | tail -3)"
kill -KILL $pid; wait $pid 2> /dev/null || true
[ "$(code_of "$tessel" --headless --frames 5 --data-dir "$busy")" -eq 0 ] \
    || fail "a game after a killed one was refused: $(cat "$out/cmd.err")"
# The data folder deleted while a game plays: the game makes it again, its log goes on there and
# says so, and the moment the game ends on is saved into the new folder.
gone="$out/gone"
"$tessel" --headless --realtime --time-scale 4 --autoplay --games 1000 --seed 6 --frames 480 \
    --data-dir "$gone" > /dev/null 2> "$out/gone.err" &
pid=$!
for _ in $(seq 200); do
    [ -s "$gone/prefs.sqlite3" ] && break
    sleep 0.05
done
sleep 1
rm -rf "$gone"
wait $pid || fail "the game whose folder was deleted exited $?: $(grep -v '^d ' "$out/gone.err" | tail -3)"
grep -q "^w PrefsStore: .* was deleted while the game ran" "$gone/tessel.log" \
    || fail "the new tessel.log does not say the folder was deleted: $(cat "$gone/tessel.log" 2> /dev/null | tail -3)"
[ "$("$tessel" --data-dir "$gone" prefs get prefs_high_score)" -gt 0 ] \
    || fail "the moment was not saved into the new folder"
echo "data folder checks passed"
