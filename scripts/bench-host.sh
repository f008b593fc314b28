#!/usr/bin/env bash
# The speed of the library's main road as a host sees it: installs what is missing
# (scripts/deps.sh bench), builds the Release library and bench/VXMhostRoadBench.cpp (in
# build/bench) and runs it. Through the exported C functions only, the generated corpora (1,000
# mixed messages, 100 large ORU messages, written by bench/gen_corpus.py: the same bytes on
# every run) are parsed with examples/hl7v2-sample.vmd into one kept result table with parser
# versions 2 (also with the definition's global scripts emptied, the library's own share), 1
# and 0, every cell read back, and parsed into an untyped tree whose every node is walked,
# beside a plain split of the same bytes. The closing summary has a line per road with
# messages/s, MB/s and the share of the split, the messages the definition refused, and the
# heap each road holds and needs per message; then the time to create and release an engine.
#   scripts/bench-host.sh [--threads=1,2,4] [--hostile] [Google Benchmark options]
#     --threads=1,2,4   the version-2 road also with one engine per thread on 2 and 4 threads,
#                       with CPU time per message and blocking waits against one thread
#     --hostile         only the heap of hostile shapes (a field of 1 MB of repeat separators,
#                       100,000 OBX segments parsed and translated to XML)
#     --benchmark_filter='mixed/(split|v2)'   a few roads only
# Not part of the test suite: timings depend on the machine and its load.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

scripts/deps.sh bench
build="${VXM_BENCH_BUILD_DIR:-$root/build/bench}"
jobs="${VXM_JOBS:-3}"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
mkdir -p "$build"
log="$build/bench-build.log"
if ! { cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
         -DVXM_BUILD_TESTS=OFF -DVXM_BUILD_EXAMPLES=OFF -DVXM_BUILD_BENCH=ON &&
       cmake --build "$build" -j "$jobs" --target bench_VXMhostRoadBench; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "bench-host: the build failed; the whole log is $log" >&2
  exit 1
fi
"$build/bench/bench_VXMhostRoadBench" "$@"
