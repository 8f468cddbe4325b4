#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails, naming them, when source files (C++, JavaScript, CMake, shell, Python) lack the licence
# line "SPDX-License-Identifier: GPL-3.0-or-later" in their first three lines. Build folders,
# npm packages and hidden folders are not the project's sources.
set -euo pipefail
cd "$(dirname "$0")/.."

missing=$(find . \( -path './build*' -o -name node_modules -o -path './.*' \) -prune -o -type f \
    \( -name '*.cpp' -o -name '*.h' -o -name '*.js' -o -name '*.mjs' -o -name '*.py' -o -name '*.sh' \
       -o -name '*.cmake' -o -name CMakeLists.txt -o -path './web/compat/*' \) -print |
  while IFS= read -r file; do
    head -n 3 "$file" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later' || echo "$file"
  done | sort)
if [ -n "$missing" ]; then
  echo "source files without the line SPDX-License-Identifier: GPL-3.0-or-later:"
  echo "$missing"
  exit 1
fi
