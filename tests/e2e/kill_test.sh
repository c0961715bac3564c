#!/usr/bin/env bash
# The real binary killed with SIGKILL during play, during the lose sequence and during the replay
# after game over (headless, paced to real time, the random bot playing: it loses a game every
# few seconds), twelve times on one data folder, the game going on from what each restart finds.
# Each kill waits for a moment of this run's settled log (the --settled-log test mode writes each
# settled moment just before it is committed): a scored drop, the lost game's commit, or the
# replay's, then a short spread of delays. After each kill the store opens, both saved documents
# read without a warning, and the restart finds the last moment settled before the kill (or the
# one before it, when the kill fell between writing the log and the commit), never an older one
# and never a mix of two. Some restarts must find a scored game on a non-empty board, or the test
# proved nothing about saving play.
# Arguments: TESSEL_BINARY SOURCE_DIR OUTPUT_DIR
set -euo pipefail
tessel="$1"
out="$3/kill_test"
rm -rf "$out"; mkdir -p "$out"
data="$out/data"
log="$out/settled.log"
touch "$log"

fail() { echo "FAIL: $*" >&2; exit 1; }

# Settled lines of the run that started after line $1 of the log.
run_lines() { tail -n +"$(($1 + 1))" "$log" | grep '^settled ' || true; }
# What a settled line is: a lost or replayed game's commit (nothing to restore), a drop that
# scored on a board with cells, or another moment (a fresh deal, the tutorial, start-up).
kind_of() {
    case "$1" in
        *'"board":"","highScore":'*',"lastScore":0,"tray":""}') echo newgame ;;
        *'"board":"{\"grid\"'*) [[ "$1" =~ \"lastScore\":[1-9] ]] && echo scored || echo other ;;
        *) echo other ;;
    esac
}
# Waits (polling, for at most 6000 polls: two minutes or more on a loaded machine) until the run's settled lines hold `want`: "scored N" (N
# scored drops), "lost" (a new-game commit right after a scored drop) or "replayed" (two
# new-game commits in a row: the lost game's, then the replay's).
wait_for() {
    local start="$1" want="$2" count="${3:-1}" tries=0
    until tail -n +"$((start + 1))" "$log" | awk -v want="$want" -v count="$count" '
        /^settled / {
            kind = "other"
            if ($0 ~ /"board":"","highScore":[0-9]+,"lastScore":0,"tray":""}$/) kind = "newgame"
            else if ($0 ~ /"board":"\{\\"grid\\"/ && $0 ~ /"lastScore":[1-9]/) kind = "scored"
            if (want == "scored" && kind == "scored" && ++scored >= count) found = 1
            if (want == "lost" && kind == "newgame" && previous == "scored") found = 1
            if (want == "replayed" && kind == "newgame" && previous == "newgame") found = 1
            previous = kind
        }
        END { exit !found }'; do
        kill -0 "$pid" 2> /dev/null || fail "run $run ended while waiting for '$want'"
        tries=$((tries + 1))
        [ $tries -lt 6000 ] || fail "run $run: no '$want' in its settled log after $tries polls"
        sleep 0.02
    done
}

# Where each kill aims, in turn; the delays after the awaited moment spread each kind over its
# stretch: a drop's flight and clearing, the grey-out wave, cup and game-over popup, the replay's
# shade. Game time runs four times as fast as real time.
targets=(scored lost scored replayed scored lost scored replayed scored lost scored replayed)
RANDOM=7  # the same waits and delays on every run
found_scored=0
declare -A interrupted=([play]=0 [lose]=0 [replay]=0)
for run in $(seq 1 ${#targets[@]}); do
    target="${targets[$((run - 1))]}"
    start="$(wc -l < "$log")"
    "$tessel" --headless --realtime --time-scale 4 --autoplay --bot random --games 1000 \
        --seed "$run" --ad-fill all=fail --data-dir "$data" --settled-log "$log" \
        > /dev/null 2> "$out/run$run.err" &
    pid=$!
    case "$target" in
        scored) wait_for "$start" scored $((1 + RANDOM % 4)); delay="0.$((RANDOM % 4))" ;;
        lost) wait_for "$start" lost; delay="0.$((RANDOM % 6))" ;;
        replayed) wait_for "$start" replayed; delay="0.0$((RANDOM % 2))" ;;
    esac
    sleep "$delay"
    kill -KILL "$pid" 2> /dev/null || fail "run $run ended before its kill"
    wait "$pid" 2> /dev/null || true

    # What the kill interrupted, by the last two moments the run settled.
    mapfile -t last < <(run_lines "$start" | tail -2)
    [ ${#last[@]} -ge 1 ] || fail "run $run settled nothing before its kill"
    newest="${last[${#last[@]} - 1]}"
    case "$(kind_of "$newest")" in
        newgame)
            if [ ${#last[@]} -eq 2 ] && [ "$(kind_of "${last[0]}")" = newgame ]; then
                phase=replay
            else
                phase=lose
            fi ;;
        *) phase=play ;;
    esac
    interrupted[$phase]=$((${interrupted[$phase]} + 1))

    # The restart reads the store and both documents, then settles what it restored.
    restart_start="$(wc -l < "$log")"
    "$tessel" --headless --frames 30 --data-dir "$data" --settled-log "$log" > /dev/null \
        2> "$out/restart$run.err" || fail "the restart after kill $run exited $?"
    if grep -E '^(w|e) (PrefsStore|Saved board|Saved tray)' "$out/restart$run.err"; then
        fail "after kill $run the store or a saved document did not read cleanly"
    fi
    found="$(tail -n +"$((restart_start + 1))" "$log" | grep '^stored ' | head -1 | sed -E 's/^stored //')"
    [ -n "$found" ] || fail "the restart after kill $run logged no stored moment"
    matched=false
    for moment in "${last[@]}"; do
        [ "${moment#settled }" = "$found" ] && matched=true
    done
    $matched || fail "after kill $run ($target, in $phase) the store holds neither of the last two" \
        "moments settled before the kill: $found"
    if [ "$(kind_of "settled $found")" = scored ]; then
        found_scored=$((found_scored + 1))
        what="a scored game on a non-empty board"
    else
        what="a moment with nothing scored to restore"
    fi
    echo "  kill $run (after '$target' + $delay s, in $phase): the restart found $what"
done

[ $found_scored -ge 3 ] || fail "only $found_scored restarts found a scored game: the kills missed play"
[ $((${interrupted[lose]} + ${interrupted[replay]})) -ge 2 ] \
    || fail "only $((${interrupted[lose]} + ${interrupted[replay]})) kills fell after a lost game"
echo "kill test: ${#targets[@]} kills (${interrupted[play]} in play, ${interrupted[lose]} in the" \
    "lose sequence, ${interrupted[replay]} in the replay), each restart found the last settled" \
    "moment; $found_scored found a scored game"

# Kills while the game talks to its services, 15 to 19 s into a game: during the remote fetch
# (answered 3.5 s of real time after it is asked, 15 to 16 s of game time, when its values are
# committed into the store) and during the reminder scheduling (the channel, the cancels and the
# posts into the device's store, 17 to 18.5 s). Some kills fall at fixed times; the others wait
# for a landmark of this run (its fetched value in the store, its first reminder in the device's
# store) and kill a set delay after it. Each run has a local date of its own, so its reminders are told
# from earlier runs'. The runs go on from one data folder. After each kill both stores read
# cleanly: the settings are the ones before the fetch (or the built-in ones a first launch seeds)
# or this run's fetched ones, never a mix;
# the device's store lists; the restart finds one of the last two settled moments. A last game
# run past the scheduling posts the reminders again.
data="$out/services"
log="$out/services.log"
touch "$log"
remote="$out/remote.json"
# What the first launch seeds the times from, before any fetch.
builtin_times="$(cat "$2/resources/text/notification_times.json")"
fetched_times() {
    printf '{"times":[{"day":1,"time":"09:%02d:00"},{"day":2,"time":"18:00:00"}]}' "$1"
}
services_targets=(at:2.5 at:3.9 fetch+0.0 fetch+0.05 posted+0.0 posted+0.02 posted+0.1 at:4.6)
found_before=0
found_fetched=0
found_posted=0
found_between=0
for run in $(seq 1 ${#services_targets[@]}); do
    target="${services_targets[$((run - 1))]}"
    # A month apart: no reminder of an earlier run (a week ahead at most) falls on this run's days.
    today="$(printf '2026-%02d-10' "$run")"
    tomorrow="$(printf '2026-%02d-11' "$run")"
    before="$("$tessel" --data-dir "$data" prefs get prefs_notifcation_times 2> /dev/null || true)"
    printf '{"values": {"notification_times": %s, "ad_priority_settings": {"banner": ["admob"], "interstitial": ["admob"], "rewardedVideo": ["admob"]}}}\n' \
        "$(fetched_times "$run")" > "$remote"
    start="$(wc -l < "$log")"
    "$tessel" --headless --realtime --time-scale 4 --autoplay --bot random --games 1000 \
        --seed "$((100 + run))" --ad-fill all=0.5 --remote-latency 3.5 --remote-config "$remote" \
        --now "$today 10:00:00" --data-dir "$data" --settled-log "$log" \
        > /dev/null 2> "$out/services$run.err" &
    pid=$!
    case "$target" in
        at:*) sleep "${target#at:}" ;;
        fetch+*)
            tries=0
            until [ "$("$tessel" --data-dir "$data" prefs get prefs_notifcation_times 2> /dev/null)" = \
                    "$(fetched_times "$run")" ]; do
                kill -0 "$pid" 2> /dev/null || fail "services run $run ended before its fetch"
                tries=$((tries + 1)); [ $tries -lt 600 ] || fail "services run $run: no fetch in 60 s"
                sleep 0.02
            done
            sleep "${target#fetch+}" ;;
        posted+*)
            tries=0
            until "$tessel" --data-dir "$data" --now "$today 10:00:00" notifications 2> /dev/null \
                    | grep -q "^notification .* $tomorrow "; do
                kill -0 "$pid" 2> /dev/null || fail "services run $run ended before its reminders"
                tries=$((tries + 1)); [ $tries -lt 600 ] || fail "services run $run: no reminder in 60 s"
                sleep 0.02
            done
            sleep "${target#posted+}" ;;
    esac
    kill -KILL "$pid" 2> /dev/null || fail "services run $run ended before its kill"
    wait "$pid" 2> /dev/null || true

    times="$("$tessel" --data-dir "$data" prefs get prefs_notifcation_times 2> "$out/services$run.prefs")" \
        || fail "after services kill $run the preferences do not read: $(cat "$out/services$run.prefs")"
    if [ "$times" = "$(fetched_times "$run")" ]; then
        fetched=true; found_fetched=$((found_fetched + 1)); what="after this run's fetch was stored"
    elif [ "$times" = "$before" ] || { [ -z "$before" ] && [ "$times" = "$builtin_times" ]; }; then
        fetched=false; found_before=$((found_before + 1)); what="before this run's fetch was stored"
    else
        fail "after services kill $run the stored times are neither the old nor the fetched: $times"
    fi
    "$tessel" --data-dir "$data" --now "$today 10:00:00" notifications > "$out/services$run.list" 2>&1 \
        || fail "after services kill $run the device's store does not read: $(cat "$out/services$run.list")"
    posted="$(grep -c "^notification .* $tomorrow " "$out/services$run.list" || true)"
    if [ "$posted" -gt 0 ]; then
        found_posted=$((found_posted + 1)); what="$what, $posted of this run's reminders posted"
    elif $fetched; then
        found_between=$((found_between + 1)); what="$what, none of this run's reminders posted"
    fi
    mapfile -t last < <(run_lines "$start" | tail -2)
    [ ${#last[@]} -ge 1 ] || fail "services run $run settled nothing before its kill"
    restart_start="$(wc -l < "$log")"
    "$tessel" --headless --frames 30 --data-dir "$data" --settled-log "$log" > /dev/null \
        2> "$out/services_restart$run.err" || fail "the restart after services kill $run exited $?"
    if grep -E '^(w|e) (PrefsStore|Saved board|Saved tray|notification stand-in)' \
        "$out/services_restart$run.err"; then
        fail "after services kill $run a store or a saved document did not read cleanly"
    fi
    found="$(tail -n +"$((restart_start + 1))" "$log" | grep '^stored ' | head -1 | sed -E 's/^stored //')"
    matched=false
    for moment in "${last[@]}"; do
        [ "${moment#settled }" = "$found" ] && matched=true
    done
    $matched || fail "after services kill $run the store holds neither of the last two settled moments"
    echo "  services kill $run (at '$target'): $what; the restart found a settled moment"
done
[ $found_before -ge 1 ] && [ $found_between -ge 1 ] && [ $found_posted -ge 3 ] \
    || fail "the kills missed the services: $found_before before a fetch, $found_between between" \
        "the fetch and the posts, $found_posted after posts began"

"$tessel" --headless --realtime --time-scale 4 --autoplay --bot random --frames 360 \
    --ad-fill all=0.5 --now "2026-11-10 10:00:00" --data-dir "$data" > /dev/null \
    2> "$out/services_last.err" || fail "the game after the services kills exited $?"
if grep -E '^(w|e) (PrefsStore|notification stand-in|Notification)' "$out/services_last.err"; then
    fail "the game after the services kills found a store fault"
fi
"$tessel" --data-dir "$data" --now "2026-11-10 10:00:00" notifications \
    | grep -q '^notification .* 2026-11-11 ' || fail "the game after the services kills scheduled no reminder"
echo "kill test: ${#services_targets[@]} kills during the remote fetch and the reminder scheduling" \
    "($found_before before the fetch was stored, $found_between between it and the posts," \
    "$found_posted after posts began); the reminders were scheduled again"
