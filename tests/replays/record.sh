#!/usr/bin/env bash
# Records the tests' replays again with the robot player, and the states they end in, from a
# build's game folder. Run it in the commit that changes the game's rules (or its data), and say
# in that commit why the games now end differently.
#   tests/replays/record.sh [BUILD_FOLDER]     (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
cd "$build/game"
# The checks write the player's files; keep them out of the developer's own folder.
export MARIVOLE_HOME
MARIVOLE_HOME=$(mktemp -d)
trap 'rm -rf "$MARIVOLE_HOME"' EXIT
record() {
    local name=$1
    shift
    "$build/replaybot" "$here/$name" "$@" > /dev/null
    local state
    state=$(./marivole --replay "$here/$name" --verify | sed -n 's/^replayed: .* state \([0-9a-f]*\)$/\1/p')
    echo "    {\"$name\", \"$state\"},"
}
{
    echo "// Made by tests/replays/record.sh: each replay and the state its game ends in."
    record level1.mvr --frames 1500 --seed 11
    record level7_clumsy.mvr --level 7 --frames 2400 --seed 12 --clumsy
    record level20.mvr --level 20 --frames 1200 --seed 13
} > "$here/digests.inc.new"
mv "$here/digests.inc.new" "$here/digests.inc"
cat "$here/digests.inc"
