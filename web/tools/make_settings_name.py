#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the page's settings-file name, an ES module, from kSettingsFileName in
state/settings_file.h, so that the page and its tests name the file the core writes.
Usage: make_settings_name.py SETTINGS_FILE_H OUT"""
import re
import sys

from page_module import write_page_module

DECLARATION = re.compile(r'^inline constexpr std::string_view kSettingsFileName = "([^"\\]+)";$')


def settings_file_name(path):
    """The quoted name of the one kSettingsFileName line; without it the build stops."""
    for line in open(path, encoding="utf-8"):
        match = DECLARATION.match(line.strip())
        if match:
            return match[1]
    sys.exit(f"{path}: no kSettingsFileName")


def main():
    header, out = sys.argv[1:3]
    write_page_module(out, "state/settings_file.h", "make_settings_name.py",
                      "the name of the settings file in the program's working directory.",
                      f'export const SETTINGS_FILE_NAME = "{settings_file_name(header)}";\n')


if __name__ == "__main__":
    main()
