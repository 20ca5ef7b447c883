#!/usr/bin/env python3
"""Writes seed files for the pack and LZRW3-A fuzz targets: streams of the kinds packs hold, and
packs of both versions with entries stored, LZRW3-A-compressed and gzipped, in nested folders.

usage: make_pack_seeds.py FOLDER   (writes FOLDER/lzrw3/*.bin and FOLDER/pack/*.vpf)

The LZRW3-A compressor here is written from the format's description, apart from the engine's;
its output is the engine's byte for byte, which is also a check on both.
"""
import gzip
import math
import os
import struct
import sys

INITIAL = b"123456789012345678"


def lzrw3_compress(src):
    """LZRW3-A compression as the engine makes it (stored form when the input does not shrink)."""
    n = len(src)
    stored = b"\1\0\0\0" + src
    if n == 0:
        return stored
    table = [None] * 4096
    state = {"k": 0}

    def partition(p):
        x = (src[p] << 8) ^ (src[p + 1] << 4) ^ src[p + 2]
        return (((x * 40543) >> 4) & 511) * 8

    def put(slot, p):
        table[slot + state["k"]] = p
        state["k"] = (state["k"] + 1) & 7

    out = bytearray(b"\0\0\0\0\0\0")
    control_at, control, items, pending, p, unchecked = 4, 0, 0, 0, 0, False
    while p < n:
        if items == 0:
            unchecked = n - p >= 288
        if (items == 0 or not unchecked) and len(out) > n:
            return stored
        best, slot = 0, 0
        if n - p >= 18:
            first = partition(p)
            for j in range(8):
                at = table[first + j]
                candidate = INITIAL if at is None else src[at:at + 18]
                length = 0
                while length < 18 and candidate[length] == src[p + length]:
                    length += 1
                if length > best:
                    best, slot = length, first + j
                    if best == 18:
                        break
        if best >= 3:
            out += bytes([(slot >> 8) << 4 | (best - 3), slot & 255])
            control |= 1 << items
            if pending:
                put(partition(p - pending), p - pending)
                if pending == 2:
                    put(partition(p - 1), p - 1)
                pending = 0
            put(slot & ~7, p)
            p += best
        else:
            out.append(src[p])
            pending += 1
            if pending == 3:
                put(partition(p - 2), p - 2)
                pending = 2
            p += 1
        items += 1
        if items == 16:
            out[control_at:control_at + 2] = struct.pack("<H", control)
            control_at, control, items = len(out), 0, 0
            out += b"\0\0"
    if items == 0:
        del out[-2:]
    else:
        out[control_at:control_at + 2] = struct.pack("<H", (control | 0xFFFF << items) & 0xFFFF)
    return bytes(out)


def pack103(entries):
    """entries: (name, data, method, unpacked size) in flat-index order."""
    out = bytearray(b"VXPF1.03" + struct.pack("<i", len(entries)))
    table_at = len(out)
    out += b"\0" * (4 * len(entries))
    for i, (name, data, method, unpacked) in enumerate(entries):
        struct.pack_into("<I", out, table_at + 4 * i, len(out))
        out += name.encode().ljust(48, b"\0")
        out += struct.pack("<III", len(data), unpacked, method) + data
    return bytes(out)


def pack210(root):
    """root: (files, subfolders): files are (name, data, method, unpacked size), subfolders
    (name, folder). Folder blocks depth first, then the data blocks in flat-index order."""
    blocks, files = [], []

    def walk(folder):
        blocks.append(folder)
        files.extend(folder[0])
        for _, sub in folder[1]:
            walk(sub)

    walk(root)
    at = 20 + sum(12 + 264 * (len(f[0]) + len(f[1])) for f in blocks)
    offsets = []
    for _, data, _, _ in files:
        offsets.append(at)
        at += 9 + len(data)
    out = bytearray(b"VXPF2.10" + struct.pack("<III", 0, 0, len(files)))
    index = 0
    for folder in blocks:
        out += struct.pack("<III", 0, len(folder[1]), len(folder[0]))
        for name, _ in folder[1]:
            out += name.encode().ljust(260, b"\0") + b"\0\0\0\0"
        for name, _, _, _ in folder[0]:
            out += name.encode().ljust(260, b"\0") + struct.pack("<I", offsets[index])
            index += 1
    for _, data, method, unpacked in files:
        out += struct.pack("<IIB", unpacked, len(data), method) + data
    return bytes(out)


def entry(name, data, method):
    stored = {0: data, 1: lzrw3_compress(data), 2: gzip.compress(data, 9, mtime=0)}[method]
    return (name, stored, method, len(data))


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "corpus"
    text = b"The gull breaks a brick over the evening sea; the paddle rides the wave.\n" * 12
    level = bytes(0 if i % 17 < 4 else 1 + i // 68 % 5 for i in range(1200))
    pcm = b"".join(struct.pack("<h", int(9000 * math.sin(i * 0.05))) for i in range(700))
    noise = bytes((i * 167 + 13) * (i >> 3) & 255 for i in range(600))
    streams = {
        "text": text, "level": level, "pcm": pcm, "noise": noise, "zeros": bytes(1000),
        "abc": b"abc" * 24, "short": b"sea",
    }
    # An LZRW3-A seed: the room (2 bytes, little-endian) the decoder gets, then the stream.
    lzrw3 = {name: struct.pack("<H", len(data)) + lzrw3_compress(data)
             for name, data in streams.items()}
    lzrw3["initial_string"] = struct.pack("<H", 21) + b"\0\0\0\0\xf1\xff\x5f\xff\x61\x62\x63"

    small = b"Courier, 20"
    packs = {
        "v103_methods": pack103([entry("backdrop.txt", text, 0), entry("Sound\\wave.pcm", pcm, 1),
                                 entry("level.bin", level, 1), entry("font.txt", small, 0)]),
        "v103_empty": pack103([]),
        "v210_methods": pack210(([entry("notes.txt", text, 2), entry("level.bin", level, 1)],
                                 [("Sound", ([entry("wave.pcm", pcm, 1),
                                              entry("noise.bin", noise, 0)], [])),
                                  ("Gfx", ([entry("font.txt", small, 2)],
                                           [("Deep", ([entry("x.bin", b"x" * 40, 1)], []))]))])),
        "v210_empty": pack210(([], [])),
        "v210_folders_only": pack210(([], [("a", ([], [("b", ([], []))]))])),
    }
    for kind, files, extension in (("lzrw3", lzrw3, ".bin"), ("pack", packs, ".vpf")):
        folder = os.path.join(root, kind)
        os.makedirs(folder, exist_ok=True)
        for name, data in files.items():
            with open(os.path.join(folder, name + extension), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
