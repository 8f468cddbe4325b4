#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the page's key table, an ES module, from the program's own key codes in console/keys.h,
so that the page and its tests read the same numbers as the core: kEnter becomes KEY.Enter.
Usage: make_key_codes.py OUT KEYS_H"""
import re
import sys

from page_module import write_page_module

DECLARATION = re.compile(r"^inline constexpr int k(\w+) = (-?\d+);$")


def key_codes(path):
    """Each "inline constexpr int kName = number;" line as (Name, number); any other constant
    stops the build rather than leaving the page without it."""
    codes = []
    for line in open(path, encoding="utf-8"):
        line = line.strip()
        if not line.startswith("inline constexpr"):
            continue
        match = DECLARATION.match(line)
        if not match:
            sys.exit(f"{path}: not a key code this script reads: {line}")
        codes.append((match[1], int(match[2])))
    if not codes:
        sys.exit(f"{path}: no key codes")
    return codes


def main():
    out, keys_h = sys.argv[1:3]
    entries = "".join(f"  {name}: {code},\n" for name, code in key_codes(keys_h))
    write_page_module(out, "console/keys.h", "make_key_codes.py", "the program's code for each key.",
                      f"export const KEY = Object.freeze({{\n{entries}}});\n")


if __name__ == "__main__":
    main()
