#!/usr/bin/env bash
# Remote configuration and reminders across launches of the real binary on one data folder: the
# first launch fetches a server document that changes the notification times and the ad priority
# settings and still runs on the built-in ones; the second schedules from the fetched times
# (shown by `tessel notifications`) and asks the ad networks in the fetched order (its ad log
# lines); a third, opened from one of the reminders, reports it. A bad
# server document, a missing server file and an unknown notification are named.
# Arguments: TESSEL_BINARY SOURCE_DIR OUTPUT_DIR
set -euo pipefail
tessel="$1"
out="$3/remote_config_launches"
rm -rf "$out"; mkdir -p "$out"

fail() { echo "FAIL: $*" >&2; exit 1; }
data="$out/data"
mkdir -p "$data"
"$tessel" --data-dir "$data" prefs set prefs_shown_tutorial 1 --int > /dev/null

# launch NAME NOW [OPTIONS...]: 25 s of headless play, which takes start-up past the schedule.
launch() {
    local name="$1" now="$2"; shift 2
    local code=0
    "$tessel" --headless --frames 1500 --seed 3 --data-dir "$data" --now "$now" "$@" \
        > "$out/$name.txt" 2> "$out/$name.err" || code=$?
    [ $code -eq 0 ] || fail "$name: exited $code: $(tail -5 "$out/$name.err")"
    if grep -q '^e ' "$out/$name.err"; then fail "$name: error lines: $(grep '^e ' "$out/$name.err")"; fi
}
listing() { "$tessel" --data-dir "$data" --now "$1" notifications; }

cat > "$data/remote_config.json" << 'JSON'
{
  "values": {
    "notification_times": {"times": [{"day": 2, "time": "09:15:00"}, {"day": 4, "time": "20:45:00"}]},
    "ad_priority_settings": {"banner": ["unity", "admob"], "interstitial": ["unity", "admob"],
                             "rewardedVideo": ["unity", "admob"]}
  }
}
JSON

launch first "2026-05-05 10:00:00"
grep -q '^d Remote data loaded and ready (last fetch time 2026-05-05 10:00:0' "$out/first.err" ||
    fail "first: no successful fetch in the log"
[ "$("$tessel" --data-dir "$data" prefs get prefs_notifcation_times)" = \
  '{"times":[{"day":2,"time":"09:15:00"},{"day":4,"time":"20:45:00"}]}' ] ||
    fail "first: the fetched times were not stored"
[ "$("$tessel" --data-dir "$data" prefs get prefs_ad_priority_settings)" = \
  '{"banner":["unity","admob"],"interstitial":["unity","admob"],"rewardedVideo":["unity","admob"]}' ] ||
    fail "first: the fetched ad priorities were not stored"
# first_request NAME KIND: the provider the ad manager asked first for KIND.
first_request() { sed -n "s/^d \([a-z]*\) requesting $2! \$/\1/p" "$out/$1.err" | head -1; }
[ "$(first_request first interstitial)" = admob ] && [ "$(first_request first banner)" = admob ] ||
    fail "first: the ads must follow the built-in priorities at the launch that fetched"
[ "$("$tessel" --data-dir "$data" prefs get prefs_notifcation_contents)" = "" ] ||
    fail "first: a key the server lacks must be stored empty"
listing "2026-05-05 10:00:00" > "$out/first_listing.txt"
grep -q '^channel tessel_notification_channel: name "Tessel Channel"' "$out/first_listing.txt" ||
    fail "first: no channel listed"
grep -q 'Wed 2026-05-06 11:00:00 scheduled' "$out/first_listing.txt" ||
    fail "first: the built-in times were not used at the launch that fetched ($(cat "$out/first_listing.txt"))"
if grep -q '09:15:00' "$out/first_listing.txt"; then fail "first: fetched times used at once"; fi

# A day later, with the server now broken: the stored values stay, and the schedule uses them.
echo '{"values": {"notification_times": "x"}, "fetch": "sometimes"}' > "$data/remote_config.json"
launch second "2026-05-06 08:00:00"
grep -q '^w remote config server .*"fetch" is sometimes' "$out/second.err" ||
    fail "second: the bad server document was not named"
grep -q '^d Fetch failed for unknown reason' "$out/second.err" || fail "second: fetch not failed"
[ "$(first_request second interstitial)" = unity ] && [ "$(first_request second banner)" = unity ] ||
    fail "second: the ads do not follow the fetched priorities ($(grep requesting "$out/second.err"))"
listing "2026-05-06 08:00:00" > "$out/second_listing.txt"
[ "$(grep -c '^notification ' "$out/second_listing.txt")" = 2 ] ||
    fail "second: want exactly the two fetched times ($(cat "$out/second_listing.txt"))"
grep -q '^notification [0-9]*: Fri 2026-05-08 09:15:00 scheduled' "$out/second_listing.txt" ||
    fail "second: no reminder on 8 May at 09:15"
grep -q '^notification [0-9]*: Sun 2026-05-10 20:45:00 scheduled' "$out/second_listing.txt" ||
    fail "second: no reminder on 10 May at 20:45"
[ "$("$tessel" --data-dir "$data" prefs get prefs_notifcation_contents)" != "" ] ||
    fail "second: the emptied contents were not seeded again from the built-in text"

# Opened by tapping the first of them.
id="$(sed -n 's/^notification \([0-9]*\): Fri 2026-05-08 09:15:00.*/\1/p' "$out/second_listing.txt")"
rm "$data/remote_config.json"
launch third "2026-05-08 09:16:00" --from-notification "$id"
grep -q '^d Open app from notification!!!' "$out/third.err" || fail "third: opening not reported"
grep -q '"name":"open_app_from_notification"' "$data/firebase_analytics.jsonl" ||
    fail "third: no open_app_from_notification event"

# Bad options are named before anything starts.
code=0
"$tessel" --headless --frames 1 --data-dir "$data" --from-notification 999 2> "$out/bad_id.err" || code=$?
[ $code -eq 2 ] && grep -q -- '--from-notification 999' "$out/bad_id.err" ||
    fail "an unknown notification id: exit $code, $(cat "$out/bad_id.err")"
code=0
"$tessel" --headless --frames 1 --data-dir "$data" --remote-config "$out/none.json" 2> "$out/bad_server.err" || code=$?
[ $code -eq 2 ] && grep -q 'cannot read the remote configuration' "$out/bad_server.err" ||
    fail "a missing server file: exit $code, $(cat "$out/bad_server.err")"
echo "remote configuration and reminders across launches: ok"
