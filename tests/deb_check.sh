#!/bin/bash
# The Debian package: built with cpack from the build, installed as root (dpkg -i, then apt-get
# for anything missing), /usr/games/marivole run as a player would (one headless game with HOME
# in a scratch folder), nothing written under /usr by the game, then removed without a trace.
# Usage: deb_check.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
source "$(dirname "$0")/installed_game.sh"
if [[ $(id -u) != 0 ]]; then
  echo "SKIP: installing the .deb needs root (CI runs as root)"
  exit 77
fi
for tool in dpkg dpkg-shlibdeps apt-get cpack; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done
if dpkg-query -W -f='${Status}' marivole 2>/dev/null | grep -q "install ok installed"; then
  echo "SKIP: a marivole package is installed already; this test would replace it"
  exit 77
fi
scratch=$(mktemp -d)
cleanup() {
  dpkg -r marivole >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# dpkg allows one user at a time: another install on the machine just makes us wait.
dpkg_locked() {
  local i out
  for i in $(seq 60); do
    out=$("$@" 2>&1) && return 0
    [[ $out == *lock* ]] || { echo "$out"; return 1; }
    sleep 2
  done
  echo "$out"
  return 1
}

(cd "$scratch" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >cpack.txt 2>&1) ||
  fail "cpack: $(cat "$scratch/cpack.txt")"
deb=$(ls "$scratch"/out/marivole_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libsdl2* && $depends == *libc6* ]] || fail "dependencies not from shlibdeps: $depends"
# FFmpeg is opened on first use, never linked: its packages are recommended instead.
[[ $depends != *libavformat* && $(dpkg-deb -f "$deb" Recommends) == *libavformat* ]] ||
  fail "FFmpeg is not among the recommended packages: $(dpkg-deb -f "$deb" Recommends)"
[[ $(dpkg-deb -c "$deb" | awk '{print $6}' | grep -c '^\./usr/games/marivole$') == 1 ]] ||
  fail "no /usr/games/marivole in the package"

dpkg_locked dpkg -i "$deb" >"$scratch/dpkg.txt" 2>&1 ||
  dpkg_locked apt-get -f install -y >>"$scratch/dpkg.txt" 2>&1 || fail "install: $(cat "$scratch/dpkg.txt")"
dpkg-query -W -f='${Status}' marivole | grep -q "install ok installed" || fail "not installed"

touch "$scratch/stamp"
sleep 1
play_installed /usr/games/marivole "$scratch"
changed=$(find /usr -newer "$scratch/stamp" -not -type d 2>/dev/null || true)
[[ -z $changed ]] || fail "written under /usr: $changed"

files=$(dpkg -L marivole | while read -r f; do [[ -f $f ]] && echo "$f"; done)
dpkg_locked dpkg -r marivole >"$scratch/remove.txt" 2>&1 || fail "remove: $(cat "$scratch/remove.txt")"
for f in $files; do
  [[ ! -e $f ]] || fail "left after removal: $f"
done
echo "the .deb ($depends) installed, played with its files under \$HOME/.local/share/marivole,"
echo "wrote nothing under /usr and was removed"
