#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source file includes, quoted or angled, a header of a folder it must not use (a
# layer above its own, the machine from the core, the tests' helpers from the program), climbs
# out of its folder with "..", lies in a folder this check does not know, or, in the core,
# includes a system header only Linux (or POSIX) provides. Run by CTest as the test "layers".
set -euo pipefail
cd "$(dirname "$0")/.."

# The core layers, lowest first; a file may include headers of its own layer and those below.
core=(console state toolkit drill screens)
declare -A allowed
for ((i = 0; i < ${#core[@]}; i++)); do allowed[${core[i]}]="${core[*]:0:i+1}"; done
# The progress report, part of the core, stands on the program state beside the toolkit; the
# machine on the console alone.
allowed[report]="console state report"
allowed[machine]="console machine"
# The front ends wire the machine to the core: main (app/) with the report, the browser
# edition (web/) with the progress report and the machine's POSIX files.
allowed[app]="${core[*]} report machine app"
allowed[web]="${core[*]} report machine web"
# The benchmarks run the terminal code and the program on a pseudo-terminal; the fuzzers feed
# the readers of the settings file and the game record.
allowed[bench]="${core[*]} machine pty support"
allowed[fuzz]="console state report"
# A layer's tests use that layer and those below it, with the test support (tests/support); the
# machine's tests and the end-to-end ones (through the pty harness) wire it up as main does.
for layer in "${core[@]}" report; do allowed[tests/$layer]="${allowed[$layer]} support"; done
allowed[tests/machine]="${core[*]} report machine support"
allowed[tests/e2e]="${core[*]} report machine support pty"
allowed[tests/support]="${core[*]} machine support"
allowed[tests/pty]="console support pty"
allowed[tests/web]="support pty"
# The folders a project header's path starts with; any other first folder is a system one.
project_folders=" ${core[*]} report machine web app support pty "
# The core, which builds without Linux-only headers: its machine services come through interfaces.
core_folders=" ${core[*]} report "
system='unistd\.h|fcntl\.h|dirent\.h|dlfcn\.h|termios\.h|poll\.h|pwd\.h|pthread\.h|term\.h|n?cursesw?/|n?curses\.h|alsa/|cups/|sys/|linux/|arpa/|netinet/'

status=0
violation() {
  echo "$1"
  status=1
}

# The folder of the table above that a file lies in, or nothing.
scope_of() {
  local folder=${1%/*}
  while [[ -z ${allowed[$folder]+known} && $folder == */* ]]; do folder=${folder%/*}; done
  [[ -n ${allowed[$folder]+known} ]] && echo "$folder" || true
}

mapfile -t files < <(find . -path ./.git -prune -o -path './build*' -prune -o -name node_modules -prune -o \
  -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.cc' -o -name '*.hpp' -o -name '*.c' \) -print |
  sed 's|^\./||' | sort)
declare -A scope
for file in "${files[@]}"; do
  scope[$file]=$(scope_of "$file")
  [[ -n ${scope[$file]} ]] || violation "unknown folder: $file (add it to scripts/check-layers.sh)"
done

while read -r file line header; do
  where=${scope[$file]}
  [[ -n $where ]] || continue
  folder=${header%%/*}
  if [[ /$header/ == */../* ]]; then
    violation "layer violation: $file:$line ($where) climbs out of its folder: $header"
  elif [[ $header == */* && $project_folders == *" $folder "* && " ${allowed[$where]} " != *" $folder "* ]]; then
    violation "layer violation: $file:$line ($where) includes $header ($folder)"
  elif [[ $core_folders == *" $where "* ]] && grep -qE "^($system)" <<<"$header"; then
    violation "machine header in the core: $file:$line includes $header"
  fi
done < <(grep -HnE '^\s*#\s*include\s*["<]' "${files[@]}" |
         sed -E 's/^([^:]*):([0-9]+):\s*#\s*include\s*["<]([^">]*)[">].*/\1 \2 \3/')

if ((status == 0)); then echo "layers: every include points down (${#files[@]} files)"; fi
exit $status
