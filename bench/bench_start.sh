#!/usr/bin/env bash
# How long the game takes from exec to its first frame: the real marivole and, as the floor, vxdemo
# (the engine alone) are each started headless 20 times, turn about, with a script that lets the
# first frame be drawn and then closes the window, so each run is exec, start, first frame, exit.
# Prints per program the median and spread (quartiles, least and most) of the wall time, of the
# processor time (which the machine's other load changes far less) and of the peak memory, then the
# median of each part of the game's start from the engine's timing log (VANTREX_START_LOG).
# Goal: the game's first frame within 150 ms of exec (100 ms as the stretch).
#   bench/bench_start.sh [BUILD_FOLDER] [RUNS]     (defaults: build, 20)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/config"
# Frame 1 is the message pump inside SetGraphicMode, frame 2 the program's first frame step: the
# first frame is drawn and shown before the close of frame 3 is handled.
printf '3 close\n' > "$work/first_frame.txt"

python3 - "$build" "$runs" "$work" <<'EOF'
import os, statistics, subprocess, sys, time

build, runs, work = sys.argv[1], int(sys.argv[2]), sys.argv[3]
programs = {
    "marivole": (os.path.join(build, "game", "marivole"), os.path.join(build, "game")),
    "vxdemo": (os.path.join(build, "vxdemo"), build),
}

def environment(log):
    env = dict(os.environ, VANTREX_HEADLESS=os.path.join(work, "first_frame.txt"),
               MARIVOLE_HOME=os.path.join(work, "home"), XDG_CONFIG_HOME=os.path.join(work, "config"),
               VANTREX_START_LOG=log)
    return env

def run(name, log):
    path, folder = programs[name]
    began = time.perf_counter()
    child = subprocess.Popen([path], cwd=folder, env=environment(log),
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(child.pid, 0)
    wall = (time.perf_counter() - began) * 1000
    error = child.stderr.read().decode(errors="replace")
    child.stderr.close()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{name} failed ({os.waitstatus_to_exitcode(status)}): {error}")
    return wall, (usage.ru_utime + usage.ru_stime) * 1000, usage.ru_maxrss / 1024

# One run each first, not counted: the player's folder is made, the files come into the cache.
for name in programs:
    run(name, os.devnull)
results = {name: [] for name in programs}
logs = {name: os.path.join(work, name + ".log") for name in programs}
for _ in range(runs):
    for name in programs:
        results[name].append(run(name, logs[name]))

def spread(values):
    q = statistics.quantiles(values, n=4)
    return f"{statistics.median(values):7.1f}  ({q[0]:.1f} .. {q[2]:.1f}, {min(values):.1f} .. {max(values):.1f})"

print(f"exec to first frame and exit, headless, {runs} runs each: median (quartiles, least .. most)")
for name in programs:
    walls, cpus, peaks = zip(*results[name])
    print(f"{name}")
    print(f"  wall ms      {spread(walls)}")
    print(f"  processor ms {spread(cpus)}")
    print(f"  peak MiB     {spread(peaks)}")
game = statistics.median(r[0] for r in results["marivole"])
floor = statistics.median(r[0] for r in results["vxdemo"])
print(f"marivole takes {game - floor:.1f} ms of wall time more than vxdemo (goal: a first frame within 150 ms, 100 as the stretch)")

# The log has one block per run: a title line, then "  part  processor (wall)" lines. A build
# older than the log writes none.
parts = {}
if os.path.exists(logs["marivole"]):
    with open(logs["marivole"]) as log:
        for line in log:
            if not line.startswith("  "):
                continue
            label, numbers = line[2:24].strip(), line[24:].split()
            parts.setdefault(label, []).append(float(numbers[0]))
if parts:
    print("marivole's start by part, median ms of processor time:")
for label, values in parts.items():
    print(f"  {label:22} {statistics.median(values):7.1f}")
EOF
