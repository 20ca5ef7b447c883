#!/usr/bin/env python3
# Level design helper: checks the level texts and draws a contact sheet of them.
#
#   tools/levels/levels_check.py check LEVELDIR
#   tools/levels/levels_check.py sheet BRICK.PNG LEVELDIR OUT.png [FIRST [COUNT [COLUMNS]]]
#
# check: every level 001..100 has 30 rows of 17 known characters, holds at least one brick that
# counts for clearing, keeps rows 22..29 free for play, differs from every other level, and
# leaves every countable brick within the ball's reach (see Reach below), and keeps every brick
# out from under the heads-up display (HUD_AREA below). `vxtool levels check` (game/editor/
# level_checks.cpp) applies the same rules, and its test requires both to print the same lines.
# sheet: draws each level from the real brick strip (build/assets/brick.png, 8 x 4 frames of
# 48 x 16) scaled down by four, so a level's thumbnail is 204 x 120 pixels.
# Only the Python standard library is used.
import os
import struct
import sys
import zlib

ROWS, COLUMNS = 30, 17
FRAMES = {'.': None, 'p': 24, 'o': 25, 'w': 26, 'x': 29, 'S': 27, 'T': 28, '3': 31, '2': 30}
for i in range(12):
    FRAMES[chr(ord('a') + i)] = i
    FRAMES[chr(ord('A') + i)] = 12 + i
STRONG = set('ST')
# The boxes the HUD draws in during play (left, top, right, bottom; pixels, right and bottom
# exclusive): the same numbers as HudArea in game/hud_area.h, whose test proves them.
HUD_AREA = ((0, 0, 176, 32), (340, 0, 460, 46), (680, 16, 800, 46))


def cell_box(r, c):
    x = 800 * c // COLUMNS
    return x, 480 * r // ROWS, x + 47, 480 * r // ROWS + 16


def under_hud(r, c):
    x0, y0, x1, y1 = cell_box(r, c)
    return any(x0 < right and left < x1 and y0 < bottom and top < y1
               for left, top, right, bottom in HUD_AREA)


def read_level(path):
    rows = []
    with open(path) as f:
        for line in f:
            line = line.rstrip('\r\n')
            if line and not line.startswith('#'):
                rows.append(line)
    return rows


def reach(rows):
    # Cells the ball can get to from below, breaking whatever counts on the way. Steel is a
    # wall. A column is 47 pixels wide and the ball 16, so going up and down is always
    # possible; a row is 16 pixels high, so going sideways needs the row above or below to be
    # open too.
    def open_cell(r, c):
        return r >= ROWS or (r >= 0 and rows[r][c] not in STRONG)
    seen = {(ROWS - 1, c) for c in range(COLUMNS) if open_cell(ROWS - 1, c)}
    todo = list(seen)
    while todo:
        r, c = todo.pop()
        for rr, cc in ((r + 1, c), (r - 1, c), (r, c + 1), (r, c - 1)):
            if not (0 <= rr < ROWS and 0 <= cc < COLUMNS) or (rr, cc) in seen:
                continue
            if not open_cell(rr, cc):
                continue
            if rr == r and not any(open_cell(r + d, c) and open_cell(r + d, cc) for d in (-1, 1)):
                continue
            seen.add((rr, cc))
            todo.append((rr, cc))
    return seen


def check(leveldir):
    problems = 0
    seen = {}
    for n in range(1, 101):
        path = os.path.join(leveldir, '%03d.txt' % n)
        if not os.path.exists(path):
            print('%s: missing' % path)
            problems += 1
            continue
        rows = read_level(path)
        if len(rows) != ROWS or any(len(r) != COLUMNS or set(r) - set(FRAMES) for r in rows):
            print('%s: not 30 rows of 17 known characters (vxtool levels build says where)' % path)
            problems += 1
            continue
        countable = [(r, c) for r in range(ROWS) for c in range(COLUMNS)
                     if rows[r][c] not in STRONG and rows[r][c] != '.']
        if not countable:
            print('%s: no brick that counts for clearing' % path)
            problems += 1
        if any(ch != '.' for row in rows[22:] for ch in row):
            print('%s: bricks in rows 22..29, where the paddle needs room' % path)
            problems += 1
        hidden = [(r, c) for r in range(ROWS) for c in range(COLUMNS)
                  if rows[r][c] != '.' and under_hud(r, c)]
        if hidden:
            print('%s: under the HUD: %s' % (path, ', '.join(
                'row %d column %d' % (r, c) for r, c in hidden[:6])))
            problems += 1
        inside = reach(rows)
        walled = [(r, c) for r, c in countable if (r, c) not in inside and not any(
            n in inside for n in ((r + 1, c), (r - 1, c), (r, c + 1), (r, c - 1)))]
        if walled:
            print('%s: walled in by steel: %s' % (path, ', '.join(
                'row %d column %d' % (r, c) for r, c in walled[:6])))
            problems += 1
        key = tuple(rows)
        if key in seen:
            print('%s: the same as level %03d' % (path, seen[key]))
            problems += 1
        seen[key] = n
    print('%d problem(s)' % problems)
    return 1 if problems else 0


def read_png(path):
    data = open(path, 'rb').read()
    pos, idat = 8, b''
    while pos < len(data):
        size, = struct.unpack('>I', data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + size]
        if kind == b'IHDR':
            width, height, depth, colour = struct.unpack('>IIBB', body[:10])
            if depth != 8 or colour not in (2, 6) or body[12]:
                sys.exit('%s: only 8-bit RGB or RGBA PNGs without interlace' % path)
        elif kind == b'IDAT':
            idat += body
        pos += 12 + size
    bpp = 3 if colour == 2 else 4
    raw, stride = zlib.decompress(idat), width * bpp
    rows, prev, p = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[p], bytearray(raw[p + 1:p + 1 + stride])
        p += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, bpp, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return (struct.pack('>I', len(body)) + kind + body +
                struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff))
    raw = b''.join(b'\0' + bytes(r) for r in rows)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' +
                chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)) +
                chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def sheet(brick_png, leveldir, out, first=1, count=100, per_row=10):
    width, bpp, pixels = read_png(brick_png)
    strip = width // 48

    def small(frame):  # the frame averaged over 4 x 4 blocks: 12 x 4 pixels
        fx, fy = frame % strip * 48, frame // strip * 16
        return [[tuple(sum(pixels[fy + y * 4 + dy][(fx + x * 4 + dx) * bpp + k]
                           for dy in range(4) for dx in range(4)) // 16 for k in range(3))
                 for x in range(12)] for y in range(4)]
    looks = {f: small(f) for f in range(32)}
    tw, th, gap = COLUMNS * 12, ROWS * 4, 8
    sw = per_row * (tw + gap) + gap
    sh = (count + per_row - 1) // per_row * (th + gap) + gap
    img = [bytearray(b'\x10\x10\x18' * sw) for _ in range(sh)]
    for i in range(count):
        path = os.path.join(leveldir, '%03d.txt' % (first + i))
        if not os.path.exists(path):
            continue
        rows = read_level(path)
        ox, oy = gap + i % per_row * (tw + gap), gap + i // per_row * (th + gap)
        for y in range(th):    # the brick area, then the play area below it
            img[oy + y][ox * 3:(ox + tw) * 3] = bytes((40, 70, 110) if y < 96 else (20, 50, 90)) * tw
        for r, row in enumerate(rows[:ROWS]):
            for c, ch in enumerate(row[:COLUMNS]):
                if FRAMES.get(ch) is None:
                    continue
                for y in range(4):
                    line = img[oy + r * 4 + y]
                    for x in range(12):
                        at = (ox + c * 12 + x) * 3
                        line[at:at + 3] = bytes(looks[FRAMES[ch]][y][x])
    write_png(out, sw, sh, img)
    return 0


if __name__ == '__main__':
    a = sys.argv[1:]
    if len(a) == 2 and a[0] == 'check':
        sys.exit(check(a[1]))
    if 4 <= len(a) <= 7 and a[0] == 'sheet':
        sys.exit(sheet(a[1], a[2], a[3], *[int(v) for v in a[4:]]))
    sys.exit(__doc__ or 'usage: levels_check.py check LEVELDIR | sheet BRICK.PNG LEVELDIR OUT.png '
             '[FIRST [COUNT [COLUMNS]]]')
