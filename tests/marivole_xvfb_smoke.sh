#!/usr/bin/env bash
# Marivole in a real SDL window on a virtual display, from a copy of its game folder holding a
# saved game: the intro and then the menu are shown, a click on "Continue" (where the pointer
# starts) resumes the saved game, and one close of the window during play saves the game as
# Escape does and ends the program with exit code 0. Screen captures of the display prove that
# something was drawn and that the screens changed.
#
#   marivole_xvfb_smoke.sh GAME [KEEP]     GAME: the built marivole, its data/ beside it;
#                                          KEEP: a folder that keeps the captures
# Needs Xvfb, xdotool, ImageMagick (import, identify, compare) and python3-xlib.
source "$(dirname "$0")/xvfb_game.sh"

# A game saved on the fifth level with 2 lives, 5003 points and the next life at 30000.
/usr/bin/python3 -c 'import struct; open("data/mv.sav", "wb").write(struct.pack("<4I", 4, 2, 5003, 30000))'

"$game" >"$work/output.txt" 2>&1 &
pid=$!
window=$(game_window) || fail "no Marivole window"

# The intro: the engine logo on black, caught once it is drawn (the window is black while the
# assets load); the logo beats and fades for about two seconds.
for _ in $(seq 50); do
  capture intro
  (( $(colours intro) > 1 )) && break
  sleep 0.1
done
(( $(colours intro) > 1 )) || fail "the intro showed nothing"
(( $(brightness intro) < 15 )) || fail "the first picture was not the intro on black"

# The menu: the whole display lit by the evening backdrop.
for _ in $(seq 50); do
  sleep 0.2
  capture menu
  (( $(brightness menu) >= 15 )) && break
done
(( $(brightness menu) >= 15 )) || fail "the menu did not come after the intro"
(( $(colours menu) > 1 )) || fail "the menu showed nothing"
(( $(differing 1024x768+0+0 intro menu) > 100000 )) || fail "the menu looks like the intro"

# The pointer starts at the centre (400, 300), over "Continue". Press and release must be
# frames apart to be seen as a click.
sleep 0.3
capture pointer
xdotool mousedown 1
sleep 0.2
xdotool mouseup 1

# Play: the serve shows the bricks and the boat, and the menu's buttons are gone. The region is
# the "Continue" button, 320 x 80 display pixels, which the menu's birds can only brush.
# A slow machine (or a sanitized build) takes a moment to get there.
for _ in $(seq 50); do
  sleep 0.2
  capture play
  (( $(differing 320x80+352+344 pointer play) > 12800 )) && break
done
(( $(colours play) > 1 )) || fail "play showed nothing"
(( $(differing 320x80+352+344 pointer play) > 12800 )) || fail "the click on Continue did not start play"

# One close, as the window manager's close button sends it, ends the program.
/usr/bin/python3 - "$window" <<'PY' || fail "the window was still open 20 seconds after one close"
import sys, time
from Xlib import X, display, protocol

d = display.Display()
window = d.create_resource_object("window", int(sys.argv[1]))
protocols = d.intern_atom("WM_PROTOCOLS")
delete = d.intern_atom("WM_DELETE_WINDOW")
close = protocol.event.ClientMessage(window=window, client_type=protocols,
                                     data=(32, [delete, X.CurrentTime, 0, 0, 0]))
window.send_event(close)
d.flush()
deadline = time.time() + 20
while window.id in [w.id for w in d.screen().root.query_tree().children]:
    if time.time() > deadline:
        sys.exit(1)
    time.sleep(0.05)
PY

status=0
wait $pid || status=$?
(( status == 0 )) || fail "the game ended with exit code $status"
# The close saved the game as Escape does: the same level and lives, 1000 points less; being
# saved, the game entered no highscore, and the table was written on the way out.
[[ $(stat -c %s highscores.MV) == 377 ]] || fail "highscores.MV is not 377 bytes"
# The game runs in real time here: on a slow machine the ball may score (or sink) before the
# close arrives, so the save holds the level and next life as they were and whatever score the
# game had, less 1000 and rounded down to 5.
save=$(od -An -tu4 -v data/mv.sav | xargs)
read -r level lives score next <<< "$save"
(( level == 4 && next == 30000 && lives >= 1 && lives <= 2 && score >= 4000 && score < 29000 &&
   score % 5 == 0 )) || fail "data/mv.sav holds $save, not the game saved on close"
echo "marivole showed the intro, the menu and play under Xvfb; one close saved the game and it exited 0"
