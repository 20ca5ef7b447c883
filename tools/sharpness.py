#!/usr/bin/env python3
"""Sharpness of a region of a screen capture: the variance of its Laplacian.

    tools/sharpness.py CAPTURE.png X Y W H [X Y W H ...]

A region is given in the game's 800 x 600 pixels; it is mapped to the capture's pixels the way
the game fits its frame to the screen (the largest scale that fits, the frame centred), so the
same call measures the same buttons and text at every screen size. Two captures of one size, a
stretched frame and a frame drawn at the screen's resolution, compare directly: a soft edge has
a small second derivative, so the larger the variance, the sharper the picture.

Reads pixels through ImageMagick's convert (gray, 8 bits). Prints one line per region and the
mean of the regions.
"""
import subprocess
import sys


def capture_size(path):
    out = subprocess.run(["identify", "-format", "%w %h", path], check=True,
                         capture_output=True, text=True).stdout.split()
    return int(out[0]), int(out[1])


def gray_region(path, x, y, w, h):
    data = subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                           "-colorspace", "Gray", "-depth", "8", "gray:-"],
                          check=True, capture_output=True).stdout
    if len(data) != w * h:
        raise SystemExit(f"sharpness: the region {w}x{h}+{x}+{y} is outside {path}")
    return data


def laplacian_variance(data, w, h):
    values = []
    for row in range(1, h - 1):
        above, here, below = (row - 1) * w, row * w, (row + 1) * w
        for col in range(1, w - 1):
            values.append(data[above + col] + data[below + col] + data[here + col - 1] +
                          data[here + col + 1] - 4 * data[here + col])
    if not values:
        return 0.0
    mean = sum(values) / len(values)
    return sum((v - mean) ** 2 for v in values) / len(values)


def main(argv):
    if len(argv) < 6 or (len(argv) - 2) % 4 != 0:
        raise SystemExit(__doc__.strip().splitlines()[2].strip())
    path = argv[1]
    width, height = capture_size(path)
    scale = min(width / 800, height / 600)
    left, top = (width - 800 * scale) / 2, (height - 600 * scale) / 2
    results = []
    for i in range(2, len(argv), 4):
        x, y, w, h = (float(v) for v in argv[i:i + 4])
        ox, oy = int(round(x * scale + left)), int(round(y * scale + top))
        ow, oh = int(round(w * scale)), int(round(h * scale))
        v = laplacian_variance(gray_region(path, ox, oy, ow, oh), ow, oh)
        results.append(v)
        print(f"{path} {x:g},{y:g} {w:g}x{h:g} (capture {ow}x{oh}+{ox}+{oy}): {v:.1f}")
    print(f"{path} mean: {sum(results) / len(results):.1f}")


if __name__ == "__main__":
    main(sys.argv)
