#!/usr/bin/env bash
# The screen framework's "Home" scene in a real window (X virtual framebuffer), played with the
# keyboard only through the real input path: the menu, a popup queued from the menu, a second
# popup queued behind it and shown when the first closes, a popup forced over that one (which
# stays showing underneath) and both closed again with Escape. Each screenshot is judged by
# region colours against the run's own menu screenshot: a popup's shadow darkens the menu, which
# stays drawn underneath; a popup over a popup darkens it twice.
# Arguments: TESSEL_BINARY SOURCE_DIR OUTPUT_DIR
# The screenshots stay in OUTPUT_DIR/home_framework/ for a person to look at.
set -euo pipefail
tessel="$(realpath "$1")"
script="$(realpath "$2/tests/e2e/scripts/home_framework.txt")"
out="$3/home_framework"
rm -rf "$out"; mkdir -p "$out"
out="$(realpath "$out")"
png_probe="$(dirname "$tessel")/png_probe"

fail() { echo "FAIL: $*" >&2; exit 1; }

command -v xvfb-run > /dev/null \
    || fail "xvfb-run is missing: install the xvfb package (scripts/test does) to run the window test"
[ -x "$png_probe" ] || fail "$png_probe is missing: build the png_probe target"

# LeakSanitizer and the display stack: see window_flow.sh. The raster cache lives in the output
# folder, not the user's cache.
code=0
(cd "$out" && ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER=dummy \
    XDG_CACHE_HOME="$out/cache" \
    xvfb-run -a -s "-screen 0 1080x1920x24" "$tessel" --scene Home --script "$script" --fixed-step \
    --data-dir "$out/data" > "$out/run.txt" 2> "$out/run.err") || code=$?
[ $code -eq 0 ] || fail "windowed run exited $code: $(tail -5 "$out/run.err")"
grep -q '^d Tessel starting: backend sdl' "$out/run.err" || fail "the run did not use the SDL window backend"
if grep -q '^[ew] ' "$out/run.err"; then
    fail "warnings or errors in the run: $(grep '^[ew] ' "$out/run.err")"
fi

# probe FILE X Y W H (fractions of the image): sets red, green, blue (rounded), bright (their
# sum) and distinct for the region.
probe() {
    local line file="$out/$1.png"
    shift
    line="$("$png_probe" "$file" "$@")" || fail "png_probe cannot read $file"
    [[ "$line" =~ ^size=([0-9]+)x([0-9]+)\ region=[0-9,]+\ mean=([0-9.]+),([0-9.]+),([0-9.]+)\ distinct=([0-9]+)$ ]] \
        || fail "png_probe printed '$line'"
    red="$(printf '%.0f' "${BASH_REMATCH[3]}")"; green="$(printf '%.0f' "${BASH_REMATCH[4]}")"
    blue="$(printf '%.0f' "${BASH_REMATCH[5]}")"; distinct="${BASH_REMATCH[6]}"
    bright=$((red + green + blue))
    echo "  $(basename "$file") region $*: mean $red,$green,$blue, $distinct colours"
}

shots=(menu alpha beta gamma_over_beta beta_again menu_again)
for shot in "${shots[@]}"; do
    [ -s "$out/$shot.png" ] || fail "no screenshot $shot.png"
    probe "$shot" 0 0 1 1
    [ "$distinct" -ge 500 ] || fail "$shot.png has $distinct colours: blank or flat"
done

# Regions: the empty band at the top, the menu's title, and the band of the menu's green
# popup-queue buttons, which a popup's panel covers.
top=(0 0 1 0.08); title=(0.15 0.14 0.7 0.05); row=(0.1 0.555 0.8 0.045)

probe menu "${top[@]}"
[ "$blue" -ge $((red * 3 / 2)) ] && [ "$blue" -ge 40 ] || fail "menu.png: no navy background at the top"
menu_top=$bright
probe menu "${title[@]}"
menu_title=$bright
probe menu "${row[@]}"
[ "$green" -ge $((blue + 30)) ] || fail "menu.png: no green popup-queue buttons"

# A popup over the menu: shaded surroundings, the menu's title still drawn beneath the shadow,
# the popup's panel over the green buttons.
for shot in alpha beta beta_again; do
    probe "$shot" "${top[@]}"
    [ $((bright * 100)) -le $((menu_top * 70)) ] || fail "$shot.png: the menu is not shaded (brightness $bright, menu $menu_top)"
    eval "${shot}_top=$bright"
    probe "$shot" "${title[@]}"
    [ "$distinct" -ge 50 ] && [ $((bright * 100)) -ge $((menu_title * 30)) ] \
        || fail "$shot.png: the menu is not drawn under the popup"
    probe "$shot" "${row[@]}"
    [ "$blue" -ge $((green + 40)) ] || fail "$shot.png: no popup panel over the menu's buttons"
done

# Forced over Beta, Gamma's shadow darkens Beta's once more: Beta stays showing beneath it.
probe gamma_over_beta "${top[@]}"
# shellcheck disable=SC2154
[ $((bright * 100)) -le $((beta_top * 70)) ] && [ "$bright" -gt 0 ] \
    || fail "gamma_over_beta.png: not two popups' shadows (brightness $bright, one popup $beta_top)"
probe gamma_over_beta "${row[@]}"
[ "$blue" -ge $((green + 40)) ] || fail "gamma_over_beta.png: no popup panel"

# Gamma closed gives Beta back as it was; Beta closed gives the menu back.
# shellcheck disable=SC2154
[ "$beta_again_top" -eq "$beta_top" ] || fail "beta_again.png: not one popup's shadow ($beta_again_top, Beta alone $beta_top)"
probe menu_again "${top[@]}"
[ "$bright" -eq "$menu_top" ] || fail "menu_again.png: still shaded (brightness $bright, menu $menu_top)"
probe menu_again "${row[@]}"
[ "$green" -ge $((blue + 30)) ] || fail "menu_again.png: the menu's buttons are not back"
echo "home framework: menu, queued popup, popup queued behind it, forced popup over it, both closed by keys"
