#!/usr/bin/env bash
# The balance lab from the command line: a compared run whose report.html opens in headless
# Chromium with every chart rendered and a screenshot that shows them, and a run stopped by
# Ctrl-C that still writes the games it played.
# Arguments: TESSEL_BINARY SOURCE_DIR OUTPUT_DIR
# The page and its screenshot stay in OUTPUT_DIR/lab_report/ for a person to look at.
set -euo pipefail
tessel="$1"
source_dir="$2"
out="$3/lab_report"
rm -rf "$out"; mkdir -p "$out"
png_probe="$(dirname "$tessel")/png_probe"

fail() { echo "FAIL: $*" >&2; exit 1; }

chromium="$(command -v chromium || true)"
[ -n "$chromium" ] || fail "chromium is missing: install the chromium package (scripts/test does)"
[ -x "$png_probe" ] || fail "$png_probe is missing: build the png_probe target"

# A second data folder: the 3 x 3 square limited to no deals at all.
mkdir -p "$out/changed"
sed -E '/"id": "Block_9"/,/limitCountOnARow/ s/"limitCountOnARow": [0-9-]+/"limitCountOnARow": 0/' \
    "$source_dir/resources/data/shapes.json" > "$out/changed/shapes.json"
grep -q '"limitCountOnARow": 0' "$out/changed/shapes.json" || fail "could not change the copy"

code=0
"$tessel" lab --games 300 --seed 9 --jobs 4 --compare "$out/changed" --out "$out/report" \
    > "$out/run.txt" 2> "$out/run.err" || code=$?
[ $code -eq 0 ] || fail "lab run exited $code: $(tail -5 "$out/run.err")"
grep -Eq '^lab: 600 games in [0-9.]+ s' "$out/run.txt" || fail "no summary line: $(cat "$out/run.txt")"
page="$out/report/report.html"
for file in report.json games.csv report.html; do
    [ -s "$out/report/$file" ] || fail "$file not written"
done
grep -qi '<script' "$page" && fail "the page carries a script"
grep -Eqi '(src|href)="https?:' "$page" && fail "the page fetches from the network"
charts="$(grep -o '<svg class="chart"' "$page" | wc -l)"
[ "$charts" -ge 20 ] || fail "only $charts charts on the page"

# Chromium's own sandbox needs user namespaces that a root shell in a container lacks.
sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)
browse() {
    "$chromium" --headless --disable-gpu --disable-quic --no-first-run \
        --disable-background-networking --disable-component-update --disable-sync \
        "${sandbox[@]}" --user-data-dir="$(mktemp -d "$out/profile-XXXXXX")" "$@" \
        "file://$(realpath "$page")" 2>> "$out/chromium.err"
}
browse --dump-dom > "$out/dom.html" || fail "chromium could not load the page: $(tail -3 "$out/chromium.err")"
rendered="$(grep -o '<svg class="chart"' "$out/dom.html" | wc -l)"
[ "$rendered" -eq "$charts" ] || fail "chromium parsed $rendered of $charts charts"
for element in polyline rect text; do
    grep -q "<$element" "$out/dom.html" || fail "no <$element> in the rendered charts"
done
shot="$out/report.png"
browse --window-size=1240,3600 --hide-scrollbars --screenshot="$shot" > /dev/null \
    || fail "chromium could not take a screenshot: $(tail -3 "$out/chromium.err")"
[ -s "$shot" ] || fail "no screenshot written"
# The charts' bands (histograms near the top, deal rates below) hold many colours, not a blank.
for band in "0 0.1 1 0.2" "0 0.35 1 0.2" "0 0.6 1 0.2"; do
    line="$("$png_probe" "$shot" $band)" || fail "png_probe cannot read $shot"
    distinct="$(echo "$line" | sed -E 's/.*distinct=([0-9]+)$/\1/')"
    [ "$distinct" -ge 40 ] || fail "the band $band of the screenshot is nearly blank: $line"
done

# Ctrl-C: the run stops between games and writes what it played. The run gets a terminal
# (`script`), so it draws its progress bar and takes Ctrl-C from the keyboard as a designer's
# run does; the key goes once the bar counts a game played, however long this machine takes to
# get there.
mkfifo "$out/keys"
script -qfec "$(printf '%q ' "$tessel" lab --games 1000000 --jobs 2 --out "$out/stopped")" /dev/null \
    < "$out/keys" > "$out/stopped.txt" 2>&1 &
pid=$!
exec 3> "$out/keys"
for _ in $(seq 1200); do
    grep -Eq '\] [1-9][0-9]*/1000000 games' "$out/stopped.txt" && break
    sleep 0.1
done
grep -Eq '\] [1-9][0-9]*/1000000 games' "$out/stopped.txt" \
    || { kill $pid; fail "the run played no game in 120 s: $(tail -c 300 "$out/stopped.txt")"; }
printf '\003' >&3
code=0
wait $pid || code=$?
exec 3>&-
[ $code -eq 130 ] || fail "a stopped run exited $code: $(tail -c 300 "$out/stopped.txt")"
grep -q 'stopped early' "$out/stopped.txt" || fail "no stop in the summary: $(cat "$out/stopped.txt")"
played="$(grep -Eo '"played": [0-9]+' "$out/stopped/report.json" | grep -Eo '[0-9]+')"
[ "$played" -gt 0 ] && [ "$played" -lt 1000000 ] || fail "a stopped run reports $played games"
rows="$(($(wc -l < "$out/stopped/games.csv") - 1))"
[ "$rows" -eq "$played" ] || fail "games.csv has $rows rows for $played games"
echo "lab report: $charts charts rendered by chromium; a stopped run kept $played games"
