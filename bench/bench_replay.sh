#!/usr/bin/env bash
# How much faster than it was played a replay is verified: the robot player records a
# ten-minute game (36000 frames), then `marivole --replay --verify` plays it headless on one
# core. Prints the CPU time and the ratio (goal: at least 30).
#   bench/bench_replay.sh [BUILD_FOLDER]     (default: build)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$build/game"
frames=36000
"$build/replaybot" "$work/long.mvr" --frames $frames --seed 5 --level 3
size=$(stat -c %s "$work/long.mvr")
start=$(date +%s.%N)
cpu_before=$(awk '{print $14+$15+$16+$17}' /proc/$$/stat)
taskset -c 0 ./marivole --replay "$work/long.mvr" --verify > "$work/out.txt"
cpu_after=$(awk '{print $14+$15+$16+$17}' /proc/$$/stat)
end=$(date +%s.%N)
ticks=$(getconf CLK_TCK)
awk -v f=$frames -v t0="$start" -v t1="$end" -v c0="$cpu_before" -v c1="$cpu_after" -v hz="$ticks" -v size="$size" 'BEGIN {
  played = f / 60; wall = t1 - t0; cpu = (c1 - c0) / hz;
  printf "replay: %d frames (%.0f s of play), %d bytes (%.1f KB a minute)\n", f, played, size, size / 1024 / (played / 60);
  printf "verify: %.2f s wall, %.2f s CPU on one core\n", wall, cpu;
  printf "verify runs %.0f times faster than the game was played (goal: 30)\n", played / (cpu > wall ? cpu : wall);
}'
tail -1 "$work/out.txt"
