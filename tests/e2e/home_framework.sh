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
source "$(dirname "$0")/support/window.sh"
window_test "$1" "$3" home_framework
script="$(realpath "$2/tests/e2e/scripts/home_framework.txt")"

run_in_window "$out" --scene Home --script "$script" --fixed-step --data-dir "$out/data"
if grep -q '^[ew] ' "$out/run.err"; then
    fail "warnings or errors in the run: $(grep '^[ew] ' "$out/run.err")"
fi

shots=(menu alpha beta gamma_over_beta beta_again menu_again)
for shot in "${shots[@]}"; do
    [ -s "$out/$shot.png" ] || fail "no screenshot $shot.png"
    probe "$shot.png" 0 0 1 1
    [ "$distinct" -ge 500 ] || fail "$shot.png has $distinct colours: blank or flat"
done

# Regions: the empty band at the top, the menu's title, and the band of the menu's green
# popup-queue buttons, which a popup's panel covers.
top=(0 0 1 0.08); title=(0.15 0.14 0.7 0.05); row=(0.1 0.555 0.8 0.045)

probe menu.png "${top[@]}"
[ "$blue" -ge $((red * 3 / 2)) ] && [ "$blue" -ge 40 ] || fail "menu.png: no navy background at the top"
menu_top=$bright
probe menu.png "${title[@]}"
menu_title=$bright
probe menu.png "${row[@]}"
[ "$green" -ge $((blue + 30)) ] || fail "menu.png: no green popup-queue buttons"

# A popup over the menu: shaded surroundings, the menu's title still drawn beneath the shadow,
# the popup's panel over the green buttons.
for shot in alpha beta beta_again; do
    probe "$shot.png" "${top[@]}"
    [ $((bright * 100)) -le $((menu_top * 70)) ] || fail "$shot.png: the menu is not shaded (brightness $bright, menu $menu_top)"
    eval "${shot}_top=$bright"
    probe "$shot.png" "${title[@]}"
    [ "$distinct" -ge 50 ] && [ $((bright * 100)) -ge $((menu_title * 30)) ] \
        || fail "$shot.png: the menu is not drawn under the popup"
    probe "$shot.png" "${row[@]}"
    [ "$blue" -ge $((green + 40)) ] || fail "$shot.png: no popup panel over the menu's buttons"
done

# Forced over Beta, Gamma's shadow darkens Beta's once more: Beta stays showing beneath it.
probe gamma_over_beta.png "${top[@]}"
# shellcheck disable=SC2154
[ $((bright * 100)) -le $((beta_top * 70)) ] && [ "$bright" -gt 0 ] \
    || fail "gamma_over_beta.png: not two popups' shadows (brightness $bright, one popup $beta_top)"
probe gamma_over_beta.png "${row[@]}"
[ "$blue" -ge $((green + 40)) ] || fail "gamma_over_beta.png: no popup panel"

# Gamma closed gives Beta back as it was; Beta closed gives the menu back.
# shellcheck disable=SC2154
[ "$beta_again_top" -eq "$beta_top" ] || fail "beta_again.png: not one popup's shadow ($beta_again_top, Beta alone $beta_top)"
probe menu_again.png "${top[@]}"
[ "$bright" -eq "$menu_top" ] || fail "menu_again.png: still shaded (brightness $bright, menu $menu_top)"
probe menu_again.png "${row[@]}"
[ "$green" -ge $((blue + 30)) ] || fail "menu_again.png: the menu's buttons are not back"
echo "home framework: menu, queued popup, popup queued behind it, forced popup over it, both closed by keys"
