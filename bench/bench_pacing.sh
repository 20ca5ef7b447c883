# The cost of waiting: the real game in its menu (SDL's dummy video and audio drivers, so no
# vsync) for ten seconds, and how much of one core it takes while holding its frame rate, once
# full screen (the dummy desktop is 1024 x 768, so every frame is scaled) and once in an 800 x 600
# window. The frame rate comes from the engine's VANTREX_FPS_LOG, the processor time from /proc.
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
mkdir "$work/game" "$work/config" "$work/config/marivole"
cp -r "$(dirname "$game")/data" "$work/game/"
cd "$work/game"

# Processor time of the process so far, in clock ticks (user + system).
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
lines() { [[ -f $work/fps.txt ]] && wc -l <"$work/fps.txt" || echo 0; }

# One run of the game in the menu: MODE is "full screen" or "window".
measure() {
  local mode=$1
  [[ $mode == window ]] && full=no || full=yes
  echo "full_screen = $full" >"$work/config/marivole/settings.ini"
  rm -f "$work/fps.txt"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" \
    MARIVOLE_HOME="$work/home" VANTREX_FPS_LOG="$work/fps.txt" "$game" >"$work/output.txt" 2>&1 &
  pid=$!

  # The assets load and the intro plays for a few seconds; the menu follows by itself.
  sleep 5
  kill -0 $pid 2>/dev/null || { cat "$work/output.txt"; echo "the game did not start" >&2; exit 1; }
  local start_ticks start_lines start_time end_ticks end_time end_lines
  start_ticks=$(ticks)
  start_lines=$(lines)
  start_time=$(date +%s.%N)
  sleep "$seconds"
  end_ticks=$(ticks)
  end_time=$(date +%s.%N)
  end_lines=$(lines)
  kill -9 $pid; wait $pid 2>/dev/null || true
  pid=

  local hz
  hz=$(getconf CLK_TCK)
  awk -v t0="$start_ticks" -v t1="$end_ticks" -v hz="$hz" -v s0="$start_time" -v s1="$end_time" -v mode="$mode" \
      'BEGIN { printf "%s: processor %.1f%% of one core over %.1f s\n", mode, 100 * (t1 - t0) / hz / (s1 - s0), s1 - s0 }'
  # Whole seconds counted inside the window (the first one may have begun before it).
  tail -n +"$((start_lines + 2))" "$work/fps.txt" | head -n "$((end_lines - start_lines - 1))" |
    awk -v mode="$mode" '{ sum += $1; n++; if (min == "" || $1 < min) min = $1 }
         END { if (n) printf "%s: frame rate %.1f frames a second on average, %d at the lowest (%d seconds)\n", mode, sum / n, min, n;
               else printf "%s: frame rate: no whole second was counted\n", mode }'
}

measure "full screen"
measure window
