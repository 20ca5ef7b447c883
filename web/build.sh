#!/usr/bin/env bash
# Builds Marivole for the browser into build-web/ (index.html, index.js, index.wasm, index.data,
# favicon.png).
#   web/build.sh            install what is missing, build the C libraries once, build the page
# Serve it with:  web/serve.py   (then open http://127.0.0.1:8000/)
#
# The C libraries are built from Debian's source packages into a cache folder kept between builds
# ($MARIVOLE_WEB_CACHE, else ~/.cache/marivole-web). The game's data (the pack, the levels and the
# demo replay) come from the native build in build/, made first if they are not there.
set -euo pipefail
cd "$(dirname "$0")/.."

CACHE=${MARIVOLE_WEB_CACHE:-$HOME/.cache/marivole-web}
OUT=build-web
PACKAGES=(emscripten cmake dpkg-dev fonts-liberation)
# The faces Marivole's fonts map to ("arialn.ttf" bold, "smalle.fon"); others fall back to them.
FONTS=(LiberationSans-Regular LiberationSans-Bold LiberationSansNarrow-Regular
       LiberationSansNarrow-Bold)
FONT_DIR=/usr/share/fonts/truetype/liberation

sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo

source tools/install_missing.sh

# apt-get source needs a deb-src entry; one is added for the main suite the machine already uses.
ensure_sources() {
    if grep -rqs "deb-src" /etc/apt/sources.list /etc/apt/sources.list.d/; then
        return 0
    fi
    local suite
    suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
    echo "web: adding Debian's $suite sources to apt"
    $sudo tee /etc/apt/sources.list.d/marivole-web-src.sources >/dev/null <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suite
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    $sudo apt-get update
}

install_missing web "${PACKAGES[@]}"
export NODE_PATH=/usr/share/nodejs
if [ ! -f "$CACHE/prefix/lib/libfreetype.a" ] || [ ! -f "$CACHE/prefix/lib/libmd.a" ] ||
   [ ! -f "$CACHE/prefix/lib/libjpeg.a" ] || [ ! -f "$CACHE/prefix/lib/libvorbisfile.a" ] ||
   [ ! -f "$CACHE/prefix/lib/libogg.a" ]; then
    ensure_sources
fi
web/build_deps.sh "$CACHE"

# The data as the native build makes them (the music in a pack of its own).
DATA=build/game/data
if [ ! -f $DATA/MV.VPF ] || [ ! -f build/page/MUSIC.VPF ] || [ ! -f $DATA/levels.mv ] || [ ! -f $DATA/levels.txt ] || [ ! -f $DATA/demo.mvr ] ||
   [ ! -f build/game/icon/icon-32.png ]; then
    echo "web: making the game's data with the native build"
    [ -f build/CMakeCache.txt ] || cmake -S . -B build
    cmake --build build -j2 --target game_data demo_replay
fi
# Only the bundled files go into the page: never a saved game of the native build's folder.
STAGE=$OUT/cmake/stage
mkdir -p "$STAGE/data" "$STAGE/fonts"
cp -p $DATA/MV.VPF $DATA/levels.mv $DATA/levels.txt $DATA/demo.mvr "$STAGE/data/"
# The music as the native build encodes it for the page: lighter, to keep the page small.
cp -p build/page/MUSIC.VPF "$STAGE/data/"
for font in "${FONTS[@]}"; do
    cp -p "$FONT_DIR/$font.ttf" "$STAGE/fonts/"
done

LAUNCHER=()
if command -v ccache >/dev/null; then
    LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
emcmake cmake -S web -B $OUT/cmake -DCMAKE_BUILD_TYPE=Release "${LAUNCHER[@]}" \
    -DWEB_DEPS="$CACHE/prefix" -DWEB_DATA="$PWD/$STAGE/data" -DWEB_FONTS="$PWD/$STAGE/fonts" \
    >/dev/null
cmake --build $OUT/cmake -j"${JOBS:-2}"
cp -p build/game/icon/icon-32.png $OUT/favicon.png
ls -l $OUT/index.html $OUT/index.js $OUT/index.wasm $OUT/index.data
