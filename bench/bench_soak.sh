#!/usr/bin/env bash
# A long game that really plays: the robot of bench_soak goes through 100 000 frames (about 28
# minutes of play) of games, name entries, the table and menu visits on the plain build,
# headless and as fast as the machine goes, and prints the resident memory every five seconds.
# It must stay flat after the first seconds: the last line compares.
#   bench/bench_soak.sh [BUILD_FOLDER] [FRAMES]     (defaults: build, 100000)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
frames=${2:-100000}
cmake --build "$build" --target bench_soak -j2 > /dev/null
cd "$build/game"
"$build/bench_soak" --frames "$frames"
