#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the names of the files the program keeps in its working directory, an ES module,
from the k...FileName constants of the headers given, so that the page and its tests name the
files the core writes: kSettingsFileName becomes SETTINGS_FILE_NAME.
Usage: make_file_names.py OUT HEADER..."""
import re
import sys
from pathlib import PurePath

from page_module import write_page_module

DECLARATION = re.compile(r'^inline constexpr std::string_view k(\w+)FileName = "([^"\\]+)";$')


def file_names(path):
    """(name, file) for each k...FileName line of the header; without one the build stops."""
    found = []
    for line in open(path, encoding="utf-8"):
        match = DECLARATION.match(line.strip())
        if match:
            found.append((re.sub(r"(?<!^)(?=[A-Z])", "_", match[1]).upper() + "_FILE_NAME", match[2]))
    if not found:
        sys.exit(f"{path}: no k...FileName constant")
    return found


def main():
    out, headers = sys.argv[1], sys.argv[2:]
    body = "".join(f'export const {name} = "{file}";\n' for header in headers for name, file in file_names(header))
    sources = ", ".join("/".join(PurePath(header).parts[-2:]) for header in headers)
    write_page_module(out, sources, "make_file_names.py",
                      "the names of the files in the program's working directory.", body)


if __name__ == "__main__":
    main()
