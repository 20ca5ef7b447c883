#!/usr/bin/env bash
# The cost of waiting: the real game in its menu (SDL's dummy video and audio drivers, so no
# vsync) for ten seconds, and how much of one core it takes while holding its frame rate. The
# frame rate comes from the engine's VANTREX_FPS_LOG, the processor time from /proc.
#
#   bench_pacing.sh [GAME] [SECONDS]     GAME: the built marivole, its data/ beside it
#                                        (default build/game/marivole); SECONDS: default 10
# The goal: at most 10% of one core at 60 frames a second. A benchmark, never a test.
set -euo pipefail

game=$(realpath "${1:-build/game/marivole}")
seconds=${2:-10}
work=$(mktemp -d)
pid=
trap '[[ -n $pid ]] && { kill -9 $pid; wait $pid; } 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$work/game" "$work/config"
cp -r "$(dirname "$game")/data" "$work/game/"
cd "$work/game"

SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" \
  VANTREX_FPS_LOG="$work/fps.txt" "$game" >"$work/output.txt" 2>&1 &
pid=$!

# Processor time of the process so far, in clock ticks (user + system).
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
lines() { [[ -f $work/fps.txt ]] && wc -l <"$work/fps.txt" || echo 0; }

# The assets load and the intro plays for a few seconds; the menu follows by itself.
sleep 5
kill -0 $pid 2>/dev/null || { cat "$work/output.txt"; echo "the game did not start" >&2; exit 1; }
start_ticks=$(ticks)
start_lines=$(lines)
start_time=$(date +%s.%N)
sleep "$seconds"
end_ticks=$(ticks)
end_time=$(date +%s.%N)
end_lines=$(lines)

hz=$(getconf CLK_TCK)
awk -v t0="$start_ticks" -v t1="$end_ticks" -v hz="$hz" -v s0="$start_time" -v s1="$end_time" \
    'BEGIN { printf "processor: %.1f%% of one core over %.1f s\n", 100 * (t1 - t0) / hz / (s1 - s0), s1 - s0 }'
# Whole seconds counted inside the window (the first one may have begun before it).
tail -n +"$((start_lines + 2))" "$work/fps.txt" | head -n "$((end_lines - start_lines - 1))" |
  awk '{ sum += $1; n++; if (min == "" || $1 < min) min = $1 }
       END { if (n) printf "frame rate: %.1f frames a second on average, %d at the lowest (%d seconds)\n", sum / n, min, n;
             else print "frame rate: no whole second was counted" }'
