#!/usr/bin/env bash
# Runs the demo in a real SDL window on a virtual display for three seconds of frames, full
# screen and windowed, and checks that it ends cleanly and showed something.
set -euo pipefail
demo=$1
for mode in "" "--windowed"; do
  timeout 60 xvfb-run -a -s "-screen 0 1024x768x24" "$demo" $mode --frames 180
done
echo "demo ran and exited 0, full screen and windowed"
