#!/usr/bin/env python3
"""Writes small seed files for the fuzz targets: one of each BMP and DDS form the readers take,
enciphered files with every header form, gzip streams, and WAV files of every format tag the
sound loader takes, and GIF files of every block the GIF decoder reads.

usage: make_seeds.py FOLDER   (writes FOLDER/bmp/*.bmp, FOLDER/dds/*.dds, FOLDER/transform/*,
                               FOLDER/gunzip/*.gz, FOLDER/wav/*.wav,
                               FOLDER/gif/*.gif)
"""
import gzip
import os
import struct
import sys


def bmp(header_size, width, height, bpp, compression=0, palette=(), masks=(), pixels=b"",
        colors_used=0):
    if header_size == 12:
        info = struct.pack("<IHHHH", 12, width, height, 1, bpp)
        pal = b"".join(struct.pack("<BBB", c & 255, c >> 8 & 255, c >> 16 & 255) for c in palette)
    else:
        info = struct.pack("<IiiHHIIiiII", header_size, width, height, 1, bpp, compression,
                           len(pixels), 2835, 2835, colors_used, 0)
        if header_size > 40:
            info += struct.pack("<4I", *(list(masks) + [0] * 4)[:4])
        info = info.ljust(header_size, b"\0")
        if header_size == 40:
            info += b"".join(struct.pack("<I", m) for m in masks)
        pal = b"".join(struct.pack("<I", c) for c in palette)
    offset = 14 + len(info) + len(pal)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + pal + pixels


def dds(width, height, pf_flags, bit_count, masks, data, four_cc=b"\0\0\0\0", flags=0x100F,
        pitch=None):
    if pitch is None:
        pitch = width * bit_count // 8
    head = struct.pack("<4sIIIIIII", b"DDS ", 124, flags, height, width, pitch, 0, 1)
    head += b"\0" * 44
    head += struct.pack("<II4sI4I", 32, pf_flags, four_cc, bit_count, *masks)
    head += struct.pack("<IIIII", 0x1000, 0, 0, 0, 0)
    return head + data


def riff(*chunks):
    body = b"".join(cid + struct.pack("<I", len(data)) + data + b"\0" * (len(data) & 1)
                    for cid, data in chunks)
    return b"RIFF" + struct.pack("<I", 4 + len(body)) + b"WAVE" + body


def wav_format(tag, channels, rate, align, bits, extra=None):
    head = struct.pack("<HHIIHH", tag, channels, rate, rate * align, align, bits)
    return head if extra is None else head + struct.pack("<H", len(extra)) + extra


def wav_seeds(noise):
    ms_coefficients = struct.pack("<HH14h", 116, 7, 256, 0, 512, -256, 0, 0, 192, 64, 240, 0,
                                  460, -208, 392, -232)
    ms_block = struct.pack("<BhhH", 0, 16, 0, 0) + noise[:57]   # 64-byte block, mono
    extensible_pcm = struct.pack("<HI", 16, 3) + bytes.fromhex("0100000000001000800000aa00389b71")
    return {
        "pcm8_mono": riff((b"fmt ", wav_format(1, 1, 8000, 1, 8)), (b"data", noise[:200])),
        "pcm8_stereo_list": riff((b"LIST", b"INFOabc"), (b"fmt ", wav_format(1, 2, 11025, 2, 8)),
                                 (b"data", noise[:301])),
        "pcm16_truncated": riff((b"fmt ", wav_format(1, 2, 44100, 4, 16)),
                                (b"data", noise[:400]))[:300],
        "ima_adpcm": riff((b"fmt ", wav_format(0x11, 1, 22050, 256, 4, struct.pack("<H", 505))),
                          (b"fact", struct.pack("<I", 1010)), (b"data", noise[:512])),
        "ms_adpcm": riff((b"fmt ", wav_format(2, 1, 11025, 64, 4, ms_coefficients)),
                         (b"data", ms_block * 3)),
        "mulaw": riff((b"fmt ", wav_format(7, 1, 8000, 1, 8, b"")), (b"data", noise[:300])),
        "alaw_stereo": riff((b"fmt ", wav_format(6, 2, 16000, 2, 8, b"")), (b"data", noise[:300])),
        "gsm610": riff((b"fmt ", wav_format(0x31, 1, 8000, 65, 0, struct.pack("<H", 320))),
                       (b"data", noise[:195])),
        "float32": riff((b"fmt ", wav_format(3, 1, 48000, 4, 32, b"")),
                        (b"data", struct.pack("<8f", 0, 0.5, 1, -1, 0.25, -0.5, 2, -2))),
        "extensible_pcm24": riff((b"fmt ", wav_format(0xFFFE, 2, 32000, 6, 24, extensible_pcm)),
                                 (b"data", noise[:360])),
    }


def gif_seeds():
    """GIF files of the forms the decoder takes. The image data is written 'uncompressed': every
    pixel a literal code, with a clear code before the table would widen the codes."""

    def image_data(indices, min_size):
        clear = 1 << min_size
        codes, run = [clear], 0
        for i in indices:
            codes.append(i)
            run += 1
            if run == clear - 2:
                codes.append(clear)
                run = 0
        codes.append(clear + 1)
        bits = count = 0
        packed = bytearray()
        for code in codes:
            bits |= code << count
            count += min_size + 1
            while count >= 8:
                packed.append(bits & 255)
                bits >>= 8
                count -= 8
        if count:
            packed.append(bits)
        out = bytearray([min_size])
        for at in range(0, len(packed), 255):
            block = packed[at:at + 255]
            out += bytes([len(block)]) + block
        return bytes(out + b"\0")

    def table(n):
        return b"".join(struct.pack("<BBB", i * 37 & 255, i * 91 & 255, i * 53 & 255)
                        for i in range(n))

    def control(disposal=0, transparent=None, delay=10):
        flags = disposal << 2 | (1 if transparent is not None else 0)
        return b"!\xf9\x04" + struct.pack("<BHB", flags, delay, transparent or 0) + b"\0"

    def image(left, top, width, height, indices, min_size=2, local=0, interlaced=False):
        flags = (0x40 if interlaced else 0) | ((0x80 | (local.bit_length() - 2)) if local else 0)
        head = b"," + struct.pack("<HHHHB", left, top, width, height, flags)
        return head + (table(local) if local else b"") + image_data(indices, min_size)

    def gif(width, height, blocks, global_size=4, background=0, version=b"89a"):
        flags = (0x80 | (global_size.bit_length() - 2)) if global_size else 0
        head = b"GIF" + version + struct.pack("<HHBBB", width, height, flags, background, 0)
        return head + (table(global_size) if global_size else b"") + b"".join(blocks) + b";"

    square = [i % 4 for i in range(64)]
    return {
        "one": gif(8, 8, [image(0, 0, 8, 8, square)]),
        "gif87a": gif(8, 8, [image(0, 0, 8, 8, square)], version=b"87a"),
        "placed": gif(16, 12, [image(3, 2, 8, 8, square)], background=2),
        "interlaced": gif(8, 8, [image(0, 0, 8, 8, square, interlaced=True)]),
        "local_table": gif(8, 8, [image(0, 0, 8, 8, [i % 16 for i in range(64)], 4, local=16)],
                           global_size=0),
        "no_table": gif(8, 8, [image(0, 0, 8, 8, [i % 32 for i in range(64)], 5)], global_size=0),
        "disposals": gif(8, 8, [control(1), image(0, 0, 8, 8, square),
                                control(2, transparent=3), image(2, 2, 4, 4, square[:16]),
                                control(3, transparent=0), image(4, 4, 4, 4, square[:16]),
                                control(0), image(0, 0, 2, 2, square[:4])]),
        "extensions": gif(4, 4, [b"!\xff\x0bNETSCAPE2.0\x03\x01\0\0\0", b"!\xfe\x05hello\0",
                                 b"!\x01\x0c" + bytes(12) + b"\x02hi\0", image(0, 0, 4, 4,
                                 square[:16])]),
        "wide_codes": gif(4, 4, [image(0, 0, 4, 4, [i * 17 % 256 for i in range(16)], 8)],
                          global_size=256),
    }


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "corpus"
    gradient = bytes(range(256))
    bmps = {
        "1bpp": bmp(40, 10, 2, 1, palette=(0x102030, 0xA0B0C0), pixels=b"\x80\x40\0\0\x55\0\0\0"),
        "4bpp": bmp(40, 3, 2, 4, palette=(0xFF0000, 0xFF00, 0xFF), colors_used=3,
                    pixels=b"\x21\x90\0\0\x12\x00\0\0"),
        "8bpp_topdown": bmp(40, 4, -2, 8, palette=list(range(0, 256 * 65793, 65793)),
                            pixels=gradient[:8]),
        "core": bmp(12, 2, 1, 1, palette=(0xFFFFFF, 0x336699), pixels=b"\x40\0\0\0"),
        "rle8": bmp(40, 5, 3, 8, 1, palette=(0, 0xFF0000, 0xFF00, 0xFF),
                    pixels=bytes([3, 1, 2, 2, 0, 0, 0, 3, 3, 2, 1, 0, 0, 2, 1, 1, 2, 3, 0, 1])),
        "rle4": bmp(40, 6, 2, 4, 2, palette=(0, 0xFF0000, 0xFF00, 0xFF),
                    pixels=bytes([5, 0x12, 0, 3, 0x31, 0x20, 0, 0, 9, 0x33, 0, 1])),
        "16bpp_555": bmp(40, 3, 1, 16, pixels=b"\x00\x7c\xe0\x03\x0f\x00\0\0"),
        "16bpp_565": bmp(40, 2, 1, 16, 3, masks=(0xF800, 0x7E0, 0x1F), pixels=b"\xe0\x07\x1f\xf8"),
        "24bpp": bmp(40, 1, 2, 24, pixels=b"\1\2\3\0\x0a\x0b\x0c\0"),
        "32bpp_rgb": bmp(40, 2, 1, 32, pixels=b"\x10\x20\x30\0\x40\x50\x60\x7f"),
        "32bpp_v4": bmp(108, 2, 2, 32, 3, masks=(0xFF0000, 0xFF00, 0xFF, 0xFF000000),
                        pixels=gradient[:16]),
        "32bpp_v5_abgr": bmp(124, 2, 1, 32, 3, masks=(0xFF, 0xFF00, 0xFF0000, 0xFF000000),
                             pixels=gradient[:8]),
        "32bpp_alphabitfields": bmp(40, 2, 1, 32, 6, masks=(0xFF, 0xFF00, 0xFF0000, 0xFF000000),
                                    pixels=gradient[:8]),
    }
    argb = (0xFF0000, 0xFF00, 0xFF, 0xFF000000)
    dds_files = {
        "a8r8g8b8": dds(2, 2, 0x41, 32, argb, gradient[:16]),
        "x8b8g8r8": dds(2, 1, 0x40, 32, (0xFF, 0xFF00, 0xFF0000, 0), gradient[:8]),
        "r8g8b8_pitch": dds(3, 2, 0x40, 24, (0xFF0000, 0xFF00, 0xFF, 0), gradient[:24],
                            flags=0x100F, pitch=12),
        "r5g6b5": dds(2, 1, 0x40, 16, (0xF800, 0x7E0, 0x1F, 0), b"\x00\xf8\x1f\x00"),
        "a1r5g5b5": dds(2, 1, 0x41, 16, (0x7C00, 0x3E0, 0x1F, 0x8000), b"\xe0\x83\x1f\x00"),
        "a8l8": dds(2, 1, 0x20001, 16, (0xFF, 0, 0, 0xFF00), b"\x30\x80\xff\xff"),
        "l8": dds(4, 1, 0x20000, 8, (0xFF, 0, 0, 0), b"\0\x40\x80\xff"),
        "mips": dds(2, 2, 0x41, 32, argb, gradient[:20]),
        "dxt1": dds(4, 4, 0x4, 0, (0, 0, 0, 0), gradient[:8], four_cc=b"DXT1", flags=0x81007),
    }
    # The decipherer takes any bytes after its header: one seed per header form, with bodies
    # that end inside a word and cross the rekey and chunk sizes.
    noise = bytes((i * 167 + 13) & 255 for i in range(40000))
    transform_files = {
        "h00_360": b"\x00" + noise[:16] + noise[16:376],
        "h40_long": b"\x40" + noise[:16] + noise[:33000],
        "h80_rekey1024": b"\x80" + noise[:16] + noise[:2051],
        "h8f_passes": b"\x8f" + noise[:16] + noise[:1030],
        "h03_16385": b"\x03" + noise[:16] + noise[:16385],
        "short": noise[:16],
    }
    text = b"Marivole, a seaside brick-breaking game. " * 40
    gzip_files = {
        "empty": gzip.compress(b"", 9, mtime=0),
        "text": gzip.compress(text, 9, mtime=0),
        "stored": gzip.compress(noise[:3000], 0, mtime=0),
        "two_members": gzip.compress(b"sea", 9, mtime=0) + gzip.compress(b"gull", 1, mtime=0),
    }
    for kind, files in (("bmp", bmps), ("dds", dds_files), ("transform", transform_files),
                        ("gunzip", gzip_files), ("wav", wav_seeds(noise)), ("gif", gif_seeds())):
        folder = os.path.join(root, kind)
        os.makedirs(folder, exist_ok=True)
        extension = {"transform": ".bin", "gunzip": ".gz"}.get(kind, "." + kind)
        for name, data in files.items():
            with open(os.path.join(folder, name + extension), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
