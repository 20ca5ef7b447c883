#!/usr/bin/env bash
# The game speed under the real pacer: the robot player records one short game at 100 % and the
# same game at 50 %, and the game's replay viewer shows each at its recorded speed (SDL's dummy
# video and audio drivers: a real frame loop and the real clock, no vsync). Prints both wall times,
# the frame rates the engine counted (VANTREX_FPS_LOG), and the ratios (expected: about 2.0; the
# wall times include the same start-up, so their ratio is a little lower). On a machine busy with
# other work the frame rates fall under 60 and 30 alike.
#   bench/bench_game_speed.sh [BUILD_FOLDER] [FRAMES]     (default: build, 600 frames)
# A benchmark, never a test.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
frames=${2:-600}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/home"
cd "$build/game"

"$build/replaybot" "$work/full.mvr" --frames "$frames" --seed 7 > /dev/null
"$build/replaybot" "$work/half.mvr" --frames "$frames" --seed 7 --speed 50 > /dev/null
for name in full half; do
    "$build/vxtool" replay info "$work/$name.mvr" | grep -E '^(frames|speed):' | sed "s/^/$name.mvr /"
done
# The game's frames: the robot's, and the frame its Escape is read in.
frames=$("$build/vxtool" replay info "$work/full.mvr" | awk '/^frames:/ { print $2 }')

# Shows one replay; its wall time in seconds, and the frames a second counted in its whole
# seconds (the first and the last are cut short by the start and the end).
show() {
    local name=$1
    rm -f "$work/fps.txt"
    local start end
    start=$(date +%s.%N)
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" \
        MARIVOLE_HOME="$work/home" VANTREX_FPS_LOG="$work/fps.txt" \
        ./marivole --window --replay "$work/$name.mvr" > "$work/$name.out" 2>&1
    end=$(date +%s.%N)
    local rate
    rate=$(sed '1d;$d' "$work/fps.txt" | awk '{ s += $1; n++ } END { if (n) printf "%.1f", s / n; else print 0 }')
    awk -v a="$start" -v b="$end" -v r="$rate" 'BEGIN { printf "%.2f %s\n", b - a, r }'
}

read -r full_wall full_rate < <(show full)
read -r half_wall half_rate < <(show half)
awk -v f="$frames" -v fw="$full_wall" -v fr="$full_rate" -v hw="$half_wall" -v hr="$half_rate" 'BEGIN {
    printf "100 %%: %d frames in %.2f s of wall time, %.1f frames a second\n", f, fw, fr;
    printf " 50 %%: %d frames in %.2f s of wall time, %.1f frames a second\n", f, hw, hr;
    printf "wall time 50 %% / 100 %%: %.2f; frame rate 100 %% / 50 %%: %.2f (expected: about 2.0)\n",
           hw / fw, (hr > 0 ? fr / hr : 0);
}'
