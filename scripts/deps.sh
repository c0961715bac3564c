#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, skipping what is there.
# Sourced by scripts/play and scripts/test.
TESSEL_PACKAGES=(
    cmake g++ make pkg-config clang-format
    libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
    nlohmann-json3-dev libsqlite3-dev libfmt-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fontconfig fonts-quicksand
    xvfb xauth sox ffmpeg jq chromium bsdutils
    librsvg2-bin desktop-file-utils appstream
)

# Only scripts/web needs these: the wasm compiler, the tools that unpack and configure Debian's
# source packages (SQLite's amalgamation needs tclsh), the font packed into the page, the icons'
# rasteriser and the brotli compressor of the site's files, and the browser its test drives.
TESSEL_WEB_PACKAGES=(
    emscripten dpkg-dev tcl fonts-quicksand nlohmann-json3-dev librsvg2-bin brotli
    libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libfreetype-dev
    libsqlite3-dev libfmt-dev chromium python3
)

tessel_install_deps() {
    local missing=()
    for pkg in "${TESSEL_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
