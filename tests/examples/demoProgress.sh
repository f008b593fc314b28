#!/usr/bin/env bash
# The demo's build progress (the progress filter of scripts/demo.sh) shows about one line of
# Ninja's "[done/total]" lines per 5 % of the build, and always the last one.
#   demoProgress.sh path/to/scripts/demo.sh
set -euo pipefail
source <(sed -n '/^progress() {/,/^}/p' "$1")

check() {
  local total=$1 expected=$2 shown
  shown="$(for ((i = 1; i <= total; ++i)); do echo "[$i/$total] Building x$i.o"; done | progress |
           sed 's/^demo:   \[\([0-9]*\)\/.*/\1/' | tr '\n' ' ')"
  if [ "$shown" != "$expected" ]; then
    echo "a build of $total steps shows \"$shown\", expected \"$expected\"" >&2
    exit 1
  fi
}

check 542 "27 54 81 108 135 162 189 216 243 270 297 324 351 378 405 432 459 486 513 540 542 "
check 40 "2 4 6 8 10 12 14 16 18 20 22 24 26 28 30 32 34 36 38 40 "
check 3 "1 2 3 "
echo "demo progress lines as expected"
