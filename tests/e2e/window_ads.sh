#!/usr/bin/env bash
# Ads in a real window (X virtual framebuffer, SDL renderer): the start-up interstitial covers
# the game as a test ad, the banner sits at the bottom under the tray once it is closed, and the
# back key quits through the interstitial it shows and then the thanks screen. Each screenshot is
# checked by region colours and stays in OUTPUT_DIR/window_ads/ for a person to look at.
# Arguments: TESSEL_BINARY SOURCE_DIR OUTPUT_DIR
set -euo pipefail
source "$(dirname "$0")/support/window.sh"
window_test "$1" "$3" window_ads
script="$(realpath "$2/tests/e2e/scripts/window_ads.txt")"
data="$out/data"

"$tessel" --data-dir "$data" prefs set prefs_shown_tutorial 1 --int > /dev/null
run_in_window "$out" --script "$script" --seed 8 --fixed-step \
    --ad-fill all=fail,admob.interstitial=1,admob.banner=0.5 --data-dir "$data"
if grep -q '^e ' "$out/run.err"; then fail "error lines in the windowed run: $(grep '^e ' "$out/run.err")"; fi
grep -q '^d Quit game!!!$' "$out/run.err" || fail "the app did not quit through the thanks screen"
# The launch's "Open_app", logged before either analytics service was ready, reached both.
for file in firebase_analytics.jsonl facebook_app_events.jsonl; do
    grep -q '"name":"Open_app"' "$data/$file" || fail "no Open_app in $file"
done

for shot in ads_interstitial ads_banner ads_thanks; do
    [ -s "$out/$shot.png" ] || fail "no screenshot $shot.png"
done

# The interstitial: the yellow "TEST AD" badge near the top, the light card in the middle, and a
# near-black backdrop around it (nothing of the game shows).
probe ads_interstitial.png 0.45 0.097 0.1 0.015
[ "$red" -ge 200 ] && [ "$green" -ge 150 ] && [ "$blue" -le 100 ] \
    || fail "ads_interstitial.png: no yellow TEST AD badge at the top"
probe ads_interstitial.png 0.25 0.47 0.5 0.02
[ "$bright" -ge 600 ] || fail "ads_interstitial.png: no light ad card in the middle"
probe ads_interstitial.png 0 0.3 0.04 0.4
[ "$bright" -le 90 ] || fail "ads_interstitial.png: the backdrop lets the game show through"

# The game with the banner: the indigo background above, the light strip along the bottom edge,
# and the tray's pieces just above it, not under it.
probe ads_banner.png 0 0.15 1 0.1
[ "$blue" -ge $((red * 3 / 2)) ] || fail "ads_banner.png: the game is not showing"
play_top=$bright
probe ads_banner.png 0.3 0.975 0.4 0.02
[ "$bright" -ge 600 ] || fail "ads_banner.png: no banner strip along the bottom"
probe ads_banner.png 0 0.8 1 0.08
[ "$distinct" -ge 200 ] || fail "ads_banner.png: no tray above the banner ($distinct colours)"

# The thanks screen covers the game with the night colour and shows its art in the middle.
probe ads_thanks.png 0 0.15 1 0.1
[ $((bright * 100)) -le $((play_top * 80)) ] || fail "ads_thanks.png: the game is not covered"
probe ads_thanks.png 0.2 0.4 0.6 0.2
[ "$distinct" -ge 100 ] || fail "ads_thanks.png: no thanks art in the middle"
echo "window ads: start-up interstitial, banner under the tray, thanks screen after the back key"
