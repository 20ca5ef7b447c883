# Sourced by the tests that drive the real game in an SDL window on a virtual display.
#
# Called as `script GAME [KEEP]`, the script runs itself again on a virtual display with a scratch
# folder holding a copy of the game's data (the player's files and settings kept there too, out
# of the tester's home: the copy is also the player folder), then keeps the captures in KEEP when
# given. Inside, `work`, `shots` and `game` are set, the working folder is the copy, and the
# helpers below find the window, capture and compare.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/virtual_display.sh"

game=$(realpath "$1")

if [[ ${2:-} != --inside ]]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir "$work/game" "$work/shots" "$work/config"
  cp -r "$(dirname "$game")/data" "$work/game/"
  rm -f "$work/game/data/mv.sav"
  status=0
  MARIVOLE_HOME="$work/game" XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy \
    on_virtual_display timeout 180 "$0" "$game" --inside "$work" || status=$?
  if [[ -n ${2:-} ]]; then
    mkdir -p "$2"
    cp "$work"/shots/*.png "$2"/ 2>/dev/null || true
  fi
  exit $status
fi

# From here on inside the virtual display.
work=$3
shots=$work/shots
cd "$work/game"

fail() {
  echo "FAIL: $*" >&2
  [[ -s "$work/output.txt" ]] && { echo "the game said:" >&2; cat "$work/output.txt" >&2; }
  exit 1
}

# The game's window id, waited for up to twenty seconds. A window that goes away while xdotool
# walks the tree (SDL makes and drops helper windows at start) is an X error that ends that
# search, so it is tried again rather than taken as no window.
game_window() {
  local found _
  for _ in $(seq 100); do
    found=$(xdotool search --name '^Marivole' 2>/dev/null | head -n 1) || true
    [[ -n $found ]] && { echo "$found"; return 0; }
    sleep 0.2
  done
  return 1
}

capture() { import -window root "$shots/$1.png"; }
colours() { identify -format '%k' "$shots/$1.png"; }
brightness() { identify -format '%[fx:int(100*mean)]' "$shots/$1.png"; }
# Pixels of a region (WxH+X+Y, in display pixels) that differ between two captures.
differing() {
  local region=$1 a=$2 b=$3 count
  count=$(compare -metric AE -fuzz 10% "$shots/$a.png[$region]" "$shots/$b.png[$region]" null: 2>&1) || true
  echo "${count%% *}"
}
