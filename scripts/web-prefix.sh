#!/usr/bin/env bash
# Builds the game's C libraries for WebAssembly from Debian's own source packages, into a prefix
# cached in the user's cache folder and keyed by every package version and the recipe below.
# Sourced by scripts/web; defines tessel_web_prefix, which prints the prefix path.
#
# Why from source: emscripten's "ports" (-sUSE_SDL=2 and friends) download from the network at
# build time, and Debian ships no wasm builds of these libraries. apt-get source needs a deb-src
# line; we add one for the mirror the machine already uses.

# Bump when the build recipe below changes, so old prefixes are not reused.
TESSEL_WEB_RECIPE=1
# Built in this order (SDL2_ttf needs freetype). Source package -> the binary package whose installed version names the source to fetch.
TESSEL_WEB_SOURCES=(
    "libsdl2:libsdl2-dev"
    "freetype:libfreetype-dev"
    "libsdl2-image:libsdl2-image-dev"
    "libsdl2-ttf:libsdl2-ttf-dev"
    "libsdl2-mixer:libsdl2-mixer-dev"
    "sqlite3:libsqlite3-dev"
    "fmtlib:libfmt-dev"
)

tessel_web_sudo() {
    if [ "$(id -u)" -ne 0 ]; then sudo "$@"; else "$@"; fi
}

# Adds deb-src for every deb source of the machine's Debian sources file, once.
tessel_web_enable_deb_src() {
    local list=/etc/apt/sources.list.d/tessel-deb-src.sources
    if apt-get source --print-uris -qq libsdl2 >/dev/null 2>&1; then
        return 0
    fi
    local main=/etc/apt/sources.list.d/debian.sources
    if [ ! -f "$main" ]; then
        echo "scripts/web: no $main to copy a deb-src line from; add deb-src lines to APT by hand" >&2
        return 1
    fi
    sed 's/^Types: deb$/Types: deb-src/' "$main" | tessel_web_sudo tee "$list" >/dev/null
    tessel_web_sudo apt-get update -qq
}

tessel_web_version() {
    dpkg-query -W -f='${Version}' "$1"
}

tessel_web_key() {
    local line
    {
        echo "recipe $TESSEL_WEB_RECIPE"
        emcc --version | head -1
        for line in "${TESSEL_WEB_SOURCES[@]}"; do
            echo "${line%%:*} $(tessel_web_version "${line#*:}")"
        done
    } | sha256sum | cut -c1-16
}

# Fetches and unpacks one source package into $1/src; prints the unpacked folder.
tessel_web_fetch() {
    local work="$1" source="$2" binary="$3"
    local version
    version="$(tessel_web_version "$binary")"
    mkdir -p "$work/src"
    (cd "$work/src" && apt-get source -qq "$source=$version" >/dev/null 2>&1) || {
        echo "scripts/web: apt-get source $source=$version failed" >&2
        return 1
    }
    find "$work/src" -maxdepth 1 -mindepth 1 -type d -name "${source}-*" | head -1
}

tessel_web_cmake() {
    local src="$1" build="$2" prefix="$3"
    shift 3
    emcmake cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
        -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$build.log" 2>&1 &&
        cmake --build "$build" -j"${TESSEL_WEB_JOBS:-$(nproc)}" >>"$build.log" 2>&1 &&
        cmake --install "$build" >>"$build.log" 2>&1 || {
        echo "scripts/web: building $(basename "$src") failed; see $build.log" >&2
        return 1
    }
}

# SQLite's Debian source is the full tree; its amalgamation is made with the host compiler and
# tclsh, then compiled with emcc. No threads, no extensions, and no write-ahead log (it needs
# shared memory, which the browser's file system lacks): the game opens one file.
tessel_web_sqlite() {
    local src="$1" build="$2" prefix="$3"
    mkdir -p "$build"
    (cd "$build" && "$src/configure" --disable-tcl >"$build.log" 2>&1 &&
        make sqlite3.c >>"$build.log" 2>&1) || {
        echo "scripts/web: making SQLite's amalgamation failed; see $build.log" >&2
        return 1
    }
    mkdir -p "$prefix/include" "$prefix/lib"
    emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_WAL -c "$build/sqlite3.c" \
        -o "$build/sqlite3.o" >>"$build.log" 2>&1 &&
        emar rcs "$prefix/lib/libsqlite3.a" "$build/sqlite3.o" &&
        cp "$build/sqlite3.h" "$prefix/include/"
}

tessel_web_build_prefix() {
    local work="$1" prefix="$2"
    mkdir -p "$work"
    local line source dir
    for line in "${TESSEL_WEB_SOURCES[@]}"; do
        source="${line%%:*}"
        # A package finished by an interrupted run is not built again.
        if [ -f "$work/$source.done" ]; then continue; fi
        rm -rf "$work/src" "$work/build-$source"
        dir="$(tessel_web_fetch "$work" "$source" "${line#*:}")" || return 1
        echo "  building $(basename "$dir")"
        case "$source" in
        libsdl2)
            tessel_web_cmake "$dir" "$work/build-$source" "$prefix" -DSDL_SHARED=OFF \
                -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF ;;
        freetype)
            tessel_web_cmake "$dir" "$work/build-$source" "$prefix" -DFT_DISABLE_ZLIB=ON \
                -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
                -DFT_DISABLE_BROTLI=ON ;;
        libsdl2-image)
            tessel_web_cmake "$dir" "$work/build-$source" "$prefix" -DSDL2IMAGE_SAMPLES=OFF \
                -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON \
                -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
                -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_SVG=ON ;;
        libsdl2-ttf)
            tessel_web_cmake "$dir" "$work/build-$source" "$prefix" -DSDL2TTF_SAMPLES=OFF \
                -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF ;;
        libsdl2-mixer)
            tessel_web_cmake "$dir" "$work/build-$source" "$prefix" -DSDL2MIXER_SAMPLES=OFF \
                -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF \
                -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
                -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVPACK=OFF ;;
        sqlite3)
            tessel_web_sqlite "$dir" "$work/build-$source" "$prefix" ;;
        fmtlib)
            tessel_web_cmake "$dir" "$work/build-$source" "$prefix" -DFMT_TEST=OFF \
                -DFMT_DOC=OFF ;;
        esac || return 1
        touch "$work/$source.done"
    done
    # Header-only: Debian's own copy, so that the wasm build never sees the desktop's /usr/include.
    mkdir -p "$prefix/include"
    cp -r /usr/include/nlohmann "$prefix/include/"
}

# True when a complete prefix for the installed versions is cached (nothing is built).
tessel_web_prefix_cached() {
    command -v emcc >/dev/null 2>&1 || return 1
    local cache="${XDG_CACHE_HOME:-$HOME/.cache}/tessel/web"
    [ -f "$cache/prefix-$(tessel_web_key)/.complete" ]
}

# Prints the prefix, building it first when no cached one matches the installed versions.
tessel_web_prefix() {
    local cache="${XDG_CACHE_HOME:-$HOME/.cache}/tessel/web"
    local key
    key="$(tessel_web_key)"
    local prefix="$cache/prefix-$key"
    if [ -f "$prefix/.complete" ]; then
        echo "$prefix"
        return 0
    fi
    tessel_web_enable_deb_src >&2 || return 1
    echo "Building the web libraries from Debian's sources (once per package version)..." >&2
    tessel_web_build_prefix "$cache/work-$key" "$prefix" >&2 || return 1
    touch "$prefix/.complete"
    rm -rf "$cache/work-$key"
    echo "$prefix"
}
