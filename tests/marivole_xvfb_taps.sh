#!/usr/bin/env bash
# Taps as a new player makes them, in a real SDL window on a virtual display: a quick click
# (press and release with nothing between, as a touchpad tap) on "New game" starts a game, and a
# quick Escape in play saves it and goes back to the menu.
#
#   marivole_xvfb_taps.sh GAME [KEEP]     GAME: the built marivole, its data/ beside it;
#                                         KEEP: a folder that keeps the captures
# Needs Xvfb, xdotool and ImageMagick (import, identify, compare).
source "$(dirname "$0")/xvfb_game.sh"

# The "Continue" button's region (display pixels), which the menu shows and play does not.
button=320x80+352+344
# The version line in the bottom left corner, on the water.
version=92x22+0+746

"$game" >"$work/output.txt" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
game_window >/dev/null || fail "no Marivole window"

for _ in $(seq 100); do
  sleep 0.2
  capture menu
  (( $(brightness menu) >= 15 )) && break
done
(( $(brightness menu) >= 15 )) || fail "the menu did not come"
sleep 0.5
capture menu

# The pointer starts at the centre (400, 300); 100 pixels up it is over "New game".
for _ in 1 2 3 4 5; do
  xdotool mousemove_relative -- 0 -20
  sleep 0.05
done
sleep 0.3
xdotool click 1

for _ in $(seq 50); do
  sleep 0.2
  capture play
  (( $(differing $button menu play) > 12800 )) && break
done
(( $(differing $button menu play) > 12800 )) || fail "a quick click on New game did not start play"

# Another quick click serves the ball, unless the serve ran out by itself on a slow machine;
# then Escape leaves the level and saves.
xdotool click 1
sleep 0.5
xdotool key Escape
# Back at the menu when the version line, which only the menu shows, is there again. The button
# region will not do for this: the clouds behind its translucent buttons keep the last level's
# tint, which can differ from the first menu as much as play does.
at_menu() {
  local from_menu from_play
  from_menu=$(differing $version menu back)
  from_play=$(differing $version play back)
  (( 2 * from_menu < from_play ))
}
for _ in $(seq 50); do
  sleep 0.2
  capture back
  [[ -e data/mv.sav ]] && at_menu && break
done
[[ -e data/mv.sav ]] || fail "a quick Escape in play did not save the game"
at_menu || fail "a quick Escape in play did not go back to the menu" \
  "(the version line: $(differing $version menu back) pixels differ from the menu," \
  "$(differing $version play back) from play)"
echo "a quick click started a game and a quick Escape saved it and went back to the menu"
