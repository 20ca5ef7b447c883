#!/usr/bin/env bash
# Runs the demo in a real SDL window on a virtual display for three seconds of frames, full
# screen and windowed, and checks that it ends cleanly and showed something.
set -euo pipefail
source "$(dirname "$0")/virtual_display.sh"
demo=$1
for mode in "" "--windowed"; do
  on_virtual_display timeout 60 "$demo" $mode --frames 180
done
echo "demo ran and exited 0, full screen and windowed"
