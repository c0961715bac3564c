#!/usr/bin/env bash
# The layer check the build runs: a small tree with one upward include per rule must fail with
# the rule named and a fix; a tree that follows the rules passes.
# Arguments: TESSEL_BINARY SOURCE_DIR OUTPUT_DIR
set -euo pipefail
check="$2/cmake/CheckLayers.cmake"
out="$3/layer_check"
rm -rf "$out"; mkdir -p "$out"

fail() { echo "FAIL: $*" >&2; exit 1; }

# tree NAME FILE:INCLUDE...: a tree of one-line files, each including what follows its colon.
tree() {
    local root="$out/$1"; shift
    for entry in "$@"; do
        mkdir -p "$root/$(dirname "${entry%%:*}")"
        echo "#include ${entry#*:}" > "$root/${entry%%:*}"
    done
    echo "$root"
}

# fails ROOT WORDS: the check on ROOT fails and its message holds WORDS and a fix.
fails() {
    local code=0
    cmake -DROOT="$1" -P "$check" > "$out/last.txt" 2>&1 || code=$?
    [ $code -ne 0 ] || fail "$1 passed the layer check"
    grep -qF "$2" "$out/last.txt" || fail "$1: no '$2' in: $(cat "$out/last.txt")"
    grep -q "Fix: " "$out/last.txt" || fail "$1: the message says no fix"
}

fails "$(tree engine_up 'engine/core/A.cpp:"game/GameManager.h"')" \
    'engine/core/A.cpp: includes "game/GameManager.h" (game layer): engine/ (but its backends)'
fails "$(tree engine_to_sdl 'engine/render/A.cpp:"engine/backend/sdl/SdlBackend.h"')" \
    'engine/ (but its backends) may include only'
fails "$(tree sdk_up 'sdk/playgames/A.cpp:"foundation/Logger.h"')" 'sdk/ may include engine/'
fails "$(tree foundation_up 'foundation/A.h:"board/Board.h"')" 'foundation/ may include engine/'
fails "$(tree game_to_app 'screens/framework/A.cpp:"app/Scenes.h"')" 'never app/ or the SDL backend'
fails "$(tree game_sdl 'ads/A.cpp:<SDL2/SDL.h>')" 'only engine/backend/sdl/ includes SDL'
fails "$(tree game_sqlite 'services/A.cpp:<sqlite3.h>')" 'SQLite belongs to sdk/'
fails "$(tree game_tests 'game/A.cpp:"tests/support/GameSession.h"')" 'never includes tests/'

# Every allowed arrow, and the real tree.
passes="$(tree passes 'engine/core/A.h:<vector>' 'engine/backend/sdl/B.cpp:<SDL2/SDL.h>' \
    'engine/backend/headless/C.cpp:"engine/core/A.h"' 'sdk/D.cpp:<sqlite3.h>' \
    'foundation/E.cpp:"sdk/D.h"' 'board/F.cpp:"services/G.h"' 'ads/H.cpp:"foundation/E.h"' \
    'app/I.cpp:"engine/backend/sdl/B.h"' 'tests/J.cpp:"app/I.h"')"
cmake -DROOT="$passes" -P "$check" || fail "a tree that follows the rules failed"
cmake -DROOT="$2" -P "$check" || fail "the source tree breaks the layer rule"
echo "layer check: ok"
