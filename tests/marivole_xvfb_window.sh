#!/usr/bin/env bash
# Window and full screen in a real SDL window on a virtual display (1024 x 768): the menu full
# screen, Alt+Enter to an 800 x 600 window, the window made wider (the picture keeps its shape,
# the scenery going on in the bars beside it) and a click on "New game" there starting a game, then Alt+Enter back to
# full screen. Each switch is kept in the settings file. Captures prove the game shows each time.
#
#   marivole_xvfb_window.sh GAME [KEEP]     GAME: the built marivole, its data/ beside it;
#                                           KEEP: a folder that keeps the captures
# Needs Xvfb, xdotool and ImageMagick (import, identify, compare, convert).
source "$(dirname "$0")/xvfb_game.sh"

settings=$XDG_CONFIG_HOME/marivole/settings.ini
# Mean brightness (0..100) of a region (WxH+X+Y) of a capture.
region_brightness() { convert "$shots/$1.png" -crop "$2" +repage -format '%[fx:int(100*mean)]' info:; }
# Position and size of the game's window: "X Y W H".
window_geometry() {
  local out
  out=$(xdotool getwindowgeometry "$window")
  echo "$out" | awk '/Position/ { split($2, p, ","); x = p[1]; y = p[2] }
                     /Geometry/ { split($2, g, "x"); print x, y, g[1], g[2] }'
}
# Whether the game's window is W x H.
window_size_is() { read -r _ _ w h < <(window_geometry); [[ "$w $h" == "$1 $2" ]]; }
# Whether the settings file holds this line, as the game writes it.
settings_say() { grep -qx "$1" "$settings" 2>/dev/null; }
wait_for() {   # wait_for WHAT COMMAND...: up to ten seconds for the command to succeed
  local what=$1
  shift
  for _ in $(seq 50); do
    "$@" && return 0
    sleep 0.2
  done
  fail "$what"
}

"$game" >"$work/output.txt" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
window=$(game_window) || fail "no Marivole window"

menu_lit() { capture full; (( $(brightness full) >= 15 )); }
wait_for "the menu did not come" menu_lit
sleep 0.5
capture full
read -r _ _ w h < <(window_geometry)
[[ "$w $h" == "1024 768" ]] || fail "full screen is ${w}x$h, not the display's 1024x768"
# Full screen: the picture fills the display, its corners too.
corners_lit() {   # corners_lit CAPTURE WHEN
  for corner in 100x100+0+0 100x100+924+668; do
    (( $(region_brightness "$1" $corner) >= 5 )) || fail "$2: the corner $corner is dark"
  done
}
corners_lit full "full screen"

# Alt+Enter: an 800 x 600 window, the game in it, the display around it not the game.
xdotool key alt+Return
wait_for "Alt+Enter did not make an 800x600 window" window_size_is 800 600
wait_for "the window was not kept in the settings" settings_say 'full_screen = no'
sleep 0.5
capture windowed
read -r x y w h < <(window_geometry)
(( $(region_brightness windowed ${w}x$h+$x+$y) >= 15 )) || fail "the window does not show the game"
# The same picture, only smaller: the game's window region matches the full-screen capture
# scaled down to it, far better than the window matches a black picture.
convert "$shots/full.png" -resize 800x600\! "$shots/full_small.png"
convert "$shots/windowed.png" -crop ${w}x$h+$x+$y +repage "$shots/window_only.png"
alike=$(compare -metric AE -fuzz 25% "$shots/full_small.png" "$shots/window_only.png" null: 2>&1 | cut -d' ' -f1) || true
(( alike < 240000 )) || fail "the window's picture is not the full-screen one ($alike pixels differ)"

# A wider window: the picture keeps its 4:3 shape, centred, the sea and sky going on in the bars.
xdotool windowsize "$window" 1000 600
xdotool windowmove "$window" 0 84
is_wide() { read -r x _ w h < <(window_geometry); [[ "$x $w $h" == "0 1000 600" ]]; }
wait_for "the window could not be made wider" is_wide
sleep 0.5
capture wide
read -r x y w h < <(window_geometry)
(( $(region_brightness wide 95x600+$x+$y) >= 5 )) || fail "the bar on the left of the picture is dark"
(( $(region_brightness wide 95x600+$((x + 905))+$y) >= 5 )) || fail "the bar on the right is dark"
(( $(region_brightness wide 800x600+$((x + 100))+$y) >= 15 )) || fail "the picture is not between the bars"

# The pointer is free in the menu: "New game" (at 400, 222 in the game's 800 x 600) clicked
# where it shows in the letterboxed window starts a game.
capture before_click
xdotool mousemove $((x + 100 + 400)) $((y + 222))
sleep 0.3
xdotool click 1
game_started() {
  capture after_click
  (( $(differing 250x60+$((x + 375))+$((y + 270)) before_click after_click) > 7500 ))
}
wait_for "a click on New game in the letterboxed window did not start play" game_started

# Alt+Enter in play: back to full screen, kept, and the game fills the display again.
xdotool key alt+Return
wait_for "Alt+Enter did not go back to full screen" window_size_is 1024 768
wait_for "full screen was not kept in the settings" settings_say 'full_screen = yes'
# The first frames at a new size may take a moment (the larger pictures are decoded as they are
# first drawn): the corners have ten seconds to light up.
corners_lit_again() {
  capture full_again
  for corner in 100x100+0+0 100x100+924+668; do
    (( $(region_brightness full_again $corner) >= 5 )) || return 1
  done
}
wait_for "full screen again: a corner stays dark" corners_lit_again
echo "Alt+Enter switched full screen and window both ways, the window letterboxed and clickable"
