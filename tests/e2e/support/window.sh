# Shared by the windowed end-to-end tests: source it, then
#
#   window_test TESSEL_BINARY OUTPUT_DIR NAME
#       sets tessel (absolute), png_probe, and out: OUTPUT_DIR/NAME, emptied, absolute; checks that
#       xvfb-run and png_probe are there
#   run_in_window DIR ARGS...
#       runs the game with ARGS in a virtual 1080x1920 screen from DIR, writing DIR/run.txt and
#       DIR/run.err; fails unless it exits 0 on the SDL window backend
#   probe FILE X Y W H
#       sets shot_width, shot_height (the image's), red, green, blue (rounded), bright (their
#       sum) and distinct for a region given in fractions of the image; FILE relative to $out
#       unless absolute
#   fail MESSAGE
#
# Every run keeps its raster cache in $out/cache, not the user's, and plays without sound.

fail() { echo "FAIL: $*" >&2; exit 1; }

window_test() {
    tessel="$(realpath "$1")"
    out="$2/$3"
    rm -rf "$out"; mkdir -p "$out"
    out="$(realpath "$out")"
    png_probe="$(dirname "$tessel")/png_probe"
    command -v xvfb-run > /dev/null \
        || fail "xvfb-run is missing: install the xvfb package (scripts/test does) to run the window test"
    [ -x "$png_probe" ] || fail "$png_probe is missing: build the png_probe target"
}

run_in_window() {
    local dir="$1" code=0 where
    shift
    where="${dir#"$out"}"; where="${where#/}"
    mkdir -p "$dir"
    # Under LeakSanitizer the display stack (libdbus, the X and GL libraries SDL loads and
    # unloads) reports its own allocations at exit; the game's leaks are checked by the headless
    # runs.
    (cd "$dir" && ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        SDL_AUDIODRIVER=dummy XDG_CACHE_HOME="$out/cache" \
        xvfb-run -a -s "-screen 0 1080x1920x24" "$tessel" "$@" \
        > "$dir/run.txt" 2> "$dir/run.err") || code=$?
    [ $code -eq 0 ] || fail "windowed run${where:+ in $where} exited $code: $(tail -5 "$dir/run.err")"
    grep -q '^d Tessel starting: backend sdl' "$dir/run.err" \
        || fail "the run${where:+ in $where} did not use the SDL window backend"
}

probe() {
    local line file="$1"
    shift
    [[ "$file" = /* ]] || file="$out/$file"
    line="$("$png_probe" "$file" "$@")" || fail "png_probe cannot read $file"
    [[ "$line" =~ ^size=([0-9]+)x([0-9]+)\ region=[0-9,]+\ mean=([0-9.]+),([0-9.]+),([0-9.]+)\ distinct=([0-9]+)$ ]] \
        || fail "png_probe printed '$line'"
    shot_width="${BASH_REMATCH[1]}"; shot_height="${BASH_REMATCH[2]}"
    red="$(printf '%.0f' "${BASH_REMATCH[3]}")"; green="$(printf '%.0f' "${BASH_REMATCH[4]}")"
    blue="$(printf '%.0f' "${BASH_REMATCH[5]}")"; distinct="${BASH_REMATCH[6]}"
    bright=$((red + green + blue))
    echo "  ${file#"$out"/} region $*: mean $red,$green,$blue, $distinct colours"
}
