#!/bin/bash
# `cmake --install` into a scratch prefix (and again with DESTDIR): every file in its place, the
# desktop entry and the AppStream data valid, the icons at their sizes; the installed game, run
# from elsewhere, finds its data and writes only into the player's folder.
# Usage: install_check.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
source "$(dirname "$0")/installed_game.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
id=io.github.marivole.Marivole
prefix=$scratch/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
for file in games/marivole bin/vxtool \
            share/games/marivole/data/MV.VPF share/games/marivole/data/MUSIC.VPF \
            share/games/marivole/data/MV@2x.VPF share/games/marivole/data/MV@3x.VPF \
            share/games/marivole/data/levels.mv \
            share/games/marivole/data/levels.txt \
            share/games/marivole/data/demo.mvr \
            share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
            share/man/man6/marivole.6 share/man/man1/vxtool.1; do
  [[ -s $prefix/$file ]] || fail "missing $file"
done
desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$scratch/as.txt" 2>&1 ||
  fail "AppStream data: $(cat "$scratch/as.txt")"
for size in 16 22 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  [[ $(identify -format '%wx%h %[channels]' "$icon" 2>/dev/null) == "${size}x${size} srgba" ]] ||
    fail "icon $icon is not ${size}x${size} with alpha"
done
for page in man6/marivole.6 man1/vxtool.1; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/$page" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "$page: $warnings"
done
"$prefix/bin/vxtool" pack list "$prefix/share/games/marivole/data/MV.VPF" >/dev/null || fail "vxtool"

# DESTDIR puts the same tree under it.
DESTDIR=$scratch/dest cmake --install "$build" --prefix /opt/marivole >/dev/null
[[ -x $scratch/dest/opt/marivole/games/marivole ]] || fail "DESTDIR was not honoured"

touch "$scratch/stamp"
sleep 1
play_installed "$prefix/games/marivole" "$scratch"
changed=$(find "$prefix" -newer "$scratch/stamp")
[[ -z $changed ]] || fail "the game wrote into its prefix: $changed"

# Without its level file the game plays the one-brick layout from memory and still writes
# nothing where it is installed (a game folder of the player's own gets the file instead).
rm "$prefix/share/games/marivole/data/levels.mv"
play_installed "$prefix/games/marivole" "$scratch/again"
[[ ! -e $prefix/share/games/marivole/data/levels.mv ]] || fail "the level file was made in the prefix"
echo "installed into a scratch prefix: files, desktop entry, AppStream, icons and man pages valid;"
echo "the installed game played from elsewhere and kept its files in the player's folder"
