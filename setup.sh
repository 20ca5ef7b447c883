#!/usr/bin/env bash
# Installs what is missing, builds, and then plays the game or runs the tests.
#   ./setup.sh play   install, build, start Marivole
#   ./setup.sh test   install, build, run the tests (plain, the web build in a browser, and
#                     under ASan + UBSan)
# Both are safe to repeat and quick when nothing changed.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  build-essential cmake pkg-config   # compiler and build
  libsdl2-dev                        # window, input, audio out
  zlib1g-dev libmd-dev               # gzip streams, MD5 for the data-file transform
  libpng-dev libjpeg-dev             # PNG and JPEG pictures
  libcairo2-dev                      # the asset generator's drawing
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev  # AVI animations
  libsndfile1-dev libvorbis-dev libmpg123-dev  # compressed WAV, Ogg Vorbis and MP3 sounds
  libmp3lame-dev                     # MP3 files for the sound tests
  libfreetype-dev libfontconfig-dev  # text
  fonts-liberation fonts-dejavu-core # the faces the game's font names map to
  libgtest-dev libbenchmark-dev      # tests and benchmarks
  xvfb xauth                         # the real window under a virtual display, for tests
  xdotool imagemagick python3-xlib   # driving and capturing that window, closing it
  dpkg-dev desktop-file-utils appstream man-db  # the .deb (cpack, shlibdeps) and its checks
)
# Only for the tests: the browser that plays the web build (which installs its own compiler).
TEST_PACKAGES=(chromium chromium-driver python3-selenium)

source tools/install_missing.sh

# build FOLDER [cmake options...]
build() {
  local folder=$1
  shift
  [ -f "$folder/CMakeCache.txt" ] || cmake -S . -B "$folder" "$@"
  cmake --build "$folder" -j2
}

# minutes SECONDS: "3m07s"
minutes() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

# phase NAME COMMAND...: runs the command and says how long it took.
phase() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "setup: $name took $(minutes $((SECONDS - start)))"
}

case "${1:-}" in
  play)
    install_missing setup "${PACKAGES[@]}"
    build build
    cd build/game
    exec ./marivole
    ;;
  test)
    phase "installing" install_missing setup "${PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    phase "the plain build" build build
    phase "the plain tests" ctest --test-dir build --output-on-failure -j2
    phase "the web build" web/build.sh
    phase "the web page's test" /usr/bin/python3 web/test_web.py build-web
    # -O1 keeps the checks and assertions of a debug build and runs the suite three times faster.
    phase "the sanitized build" build build-sanitize -DVANTREX_SANITIZE=ON -DVANTREX_BENCH=OFF \
      -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" "-DCMAKE_C_FLAGS_DEBUG=-g -O1"
    phase "the sanitized tests" ctest --test-dir build-sanitize --output-on-failure -j2
    echo "setup: every test passed in $(minutes $SECONDS)"
    ;;
  *)
    echo "usage: $0 play|test" >&2
    exit 2
    ;;
esac
