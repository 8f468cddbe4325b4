#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Builds the page's glyph file from a console font (PSF1, PSF2 or a Unifont .hex file): the 256 code-page-437 glyphs, 8x16
pixels each, one byte per pixel row (high bit = left pixel), 4096 bytes in code order.
The Unicode code point of each code comes from the program's own table in console/cp437.cpp.
Usage: make_font.py CP437_CPP FONT OUT"""
import gzip
import re
import sys


def cp437_table(path):
    text = open(path, encoding="utf-8").read()
    body = text[text.index("kGlyphs"):]
    body = body[body.index("{") + 1:body.index("};")]
    codes = [int(h, 16) for h in re.findall(r"0x([0-9A-Fa-f]+)", body)]
    if len(codes) != 256:
        sys.exit(f"{path}: expected 256 code points, found {len(codes)}")
    return codes


def read_hex(path):
    """Unifont's text form: one "CODEPOINT:BITMAP" line per glyph, 32 hex digits for 8x16."""
    glyphs, by_code_point = [], {}
    for line in open(path, encoding="ascii"):
        code, _, bitmap = line.strip().partition(":")
        if len(bitmap) == 32:
            by_code_point[int(code, 16)] = len(glyphs)
            glyphs.append(bytes.fromhex(bitmap))
    return glyphs, by_code_point


def read_font(path):
    return read_hex(path) if path.endswith(".hex") else read_psf(path)


def read_psf(path):
    """The glyph bitmaps and the first glyph of each Unicode code point, from PSF1 or PSF2."""
    data = open(path, "rb").read()
    if data[:2] == b"\x1f\x8b":
        data = gzip.decompress(data)
    if data[:2] == b"\x36\x04":
        mode, height = data[2], data[3]
        width, size, count, per_glyph = 8, 4, 512 if mode & 1 else 256, height
        entries = unicode_entries_psf1(data[size + count * per_glyph:], count) if mode & 6 else []
    elif data[:4] == b"\x72\xb5\x4a\x86":
        _, size, flags, count, per_glyph, height, width = (
            int.from_bytes(data[i:i + 4], "little") for i in range(4, 32, 4))
        table = data[size + count * per_glyph:].decode("utf-8", "surrogatepass")
        entries = [e.split("\ufffe")[0] for e in table.split("\uffff")[:count]] if flags & 1 else []
        entries = [[ord(c) for c in e] for e in entries]
    else:
        sys.exit(f"{path}: not a PSF font")
    if (width, height) != (8, 16):
        sys.exit(f"{path}: glyphs are {width}x{height}, not 8x16")
    glyphs = [data[size + i * per_glyph:size + (i + 1) * per_glyph] for i in range(count)]
    by_code_point = {}
    for index, code_points in enumerate(entries):
        for cp in code_points:
            by_code_point.setdefault(cp, index)
    return glyphs, by_code_point


def unicode_entries_psf1(table, count):
    """PSF1's table: per glyph, 16-bit code points up to 0xFFFF; 0xFFFE starts sequences."""
    entries, current, in_sequence = [], [], False
    for i in range(0, len(table) - 1, 2):
        value = int.from_bytes(table[i:i + 2], "little")
        if value == 0xFFFF:
            entries.append(current)
            current, in_sequence = [], False
            if len(entries) == count:
                break
        elif value == 0xFFFE:
            in_sequence = True
        elif not in_sequence:
            current.append(value)
    return entries


def main():
    cpp, font, out = sys.argv[1:4]
    codes = cp437_table(cpp)
    glyphs, by_code_point = read_font(font)
    missing = [f"{i}:U+{cp:04X}" for i, cp in enumerate(codes) if cp not in by_code_point]
    if missing:
        sys.exit(f"{font}: no glyph for " + " ".join(missing))
    with open(out, "wb") as f:
        for cp in codes:
            f.write(glyphs[by_code_point[cp]])


if __name__ == "__main__":
    main()
