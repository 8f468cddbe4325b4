# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes an ES module the build makes for the page from the program's own sources."""


def write_page_module(out, source, script, purpose, body):
    """The module: its licence tag, a line on where and how it was made, then the body."""
    with open(out, "w", encoding="utf-8") as f:
        f.write("// SPDX-License-Identifier: GPL-3.0-or-later\n"
                f"// Made at build time from {source} by web/tools/{script}:\n"
                f"// {purpose}\n"
                f"{body}")
