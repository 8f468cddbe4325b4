#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own, a core file includes
# a machine header, or a core file includes a system header only Linux (or POSIX) provides.
set -euo pipefail
cd "$(dirname "$0")/.."

# The core layers, lowest first; a file may include headers of its own layer and those below.
core=(console state toolkit drill screens)
# The progress report stands on the console and the state; the machine on the console
# alone; the browser edition (web/) on the core, the progress report (its Progress button)
# and the machine's POSIX files; main (app/) may include anything.
declare -A allowed=([machine]="console machine" [report]="console state report"
                    [web]="${core[*]} report machine web")
for ((i = 0; i < ${#core[@]}; i++)); do allowed[${core[i]}]="${core[*]:0:i+1}"; done
# Front ends are no part of the core: they may include system headers.
front_ends=" machine web "
# The progress report, part of the core, stands on the program state beside the toolkit.
allowed[report]="console state report"
# System headers the core must do without: its machine services come through interfaces.
system='unistd\.h|fcntl\.h|dirent\.h|dlfcn\.h|termios\.h|poll\.h|pwd\.h|pthread\.h|term\.h|n?cursesw?/|n?curses\.h|alsa/|cups/|sys/|linux/|arpa/|netinet/'

status=0
for layer in "${!allowed[@]}"; do
  while IFS= read -r hit; do
    file=${hit%%:*}
    header=$(sed -E 's/.*#include "([^"]*)".*/\1/' <<<"${hit#*:}")
    folder=${header%%/*}
    [[ $header == */* && -d $folder ]] || continue  # a header of the same folder's tests or a system one
    if [[ " ${allowed[$layer]} " != *" $folder "* ]]; then
      echo "layer violation: $file ($layer) includes $header ($folder)"
      status=1
    fi
  done < <(grep -rHE '^\s*#\s*include\s*"' --include='*.h' --include='*.cpp' "$layer" || true)
  if [[ $front_ends != *" $layer "* ]]; then
    while IFS= read -r hit; do
      echo "machine header in the core: $hit"
      status=1
    done < <(grep -rHnE "^\s*#\s*include\s*<($system)" --include='*.h' --include='*.cpp' "$layer" || true)
  fi
done
if ((status == 0)); then echo "layers: every include points down"; fi
exit $status
