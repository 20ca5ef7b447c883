# Sourced by the tests of the installed game. play_installed GAME SCRATCH runs one headless game
# (tests/scripts/short_game.txt) of the installed GAME from an empty working folder, as a player
# whose HOME is SCRATCH/home and who has set none of the player-folder variables, and checks that
# the player's files landed in ~/.local/share/marivole and nothing beside the game or in the
# working folder.
play_installed() {
  local game=$1 scratch=$2 script
  script=$(realpath "$(dirname "${BASH_SOURCE[0]}")/scripts/short_game.txt")
  mkdir -p "$scratch/home" "$scratch/elsewhere"
  local version
  version=$("$game" --version) || fail "$game --version failed"
  [[ $version == "Marivole 1.7"$'\n'"Vantrex engine 1.7" ]] || fail "--version said: $version"
  (cd "$scratch/elsewhere" &&
     env -u MARIVOLE_HOME -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$scratch/home" \
       VANTREX_HEADLESS="$script" timeout 120 "$game" >"$scratch/output.txt" 2>&1) ||
    fail "the installed game failed: $(cat "$scratch/output.txt")"
  local player=$scratch/home/.local/share/marivole
  [[ $(stat -c %s "$player/highscores.MV" 2>/dev/null) == 377 ]] || fail "no highscores.MV in $player"
  [[ $(stat -c %s "$player/data/mv.sav" 2>/dev/null) == 16 ]] || fail "no data/mv.sav in $player"
  [[ -s $player/MVSHOT0000.JPG ]] || fail "no screenshot in $player"
  [[ $(stat -c %a "$player") == 700 ]] || fail "$player is not private"
  [[ -z $(ls -A "$scratch/elsewhere") ]] || fail "written in the working folder: $(ls -A "$scratch/elsewhere")"
  grep -q "are not kept" "$scratch/output.txt" && fail "the game said: $(cat "$scratch/output.txt")"
  return 0
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
