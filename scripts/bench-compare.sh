#!/usr/bin/env bash
# What a change costs on the host roads, before it lands: the Release library of a given commit
# (built in a worktree and build folder of its own under build/compare, which is not part of the
# tree) against the Release library of the working tree. The host benchmarks
# (bench_VXMhostRoadBench, bench_VXMhostXmlRoadBench) are built once, from the working tree,
# without a run path, and run against each library through LD_LIBRARY_PATH: the same program,
# the same inputs, only the library differs. The runs come in pairs on one core (taskset), the
# two runs of a pair one after the other, which of them goes first alternating from pair to pair.
# Per road: the median CPU time per iteration of each build, and over the pairs the median and
# quartiles of new/old; the plain split's own ratio (a road that does not call the library) is
# the yardstick of what the machine did between the two runs of a pair.
#
#   scripts/bench-compare.sh [options] COMMIT
#     --pairs=N          pairs of runs (16)
#     --core=K           the core the runs are pinned to (the last of the cores this script
#                        may run on: under taskset -c 2,3, core 3)
#     --filter=REGEX     the road benchmark's roads to run (all; the generated corpora only:
#                        '^(mixed|oru-large)/', the large messages only: '^large/')
#     --xml-filter=REGEX the XML benchmark's roads ('.' all; 'none' leaves the program out)
#     --keep             keep the runs' JSON files and logs (in build/compare/runs-<time>)
# The benchmarks make their messages with bench/gen_corpus.py of the working tree, so both
# libraries parse the same bytes whatever COMMIT holds. It installs what is missing first
# (scripts/deps.sh bench). VXM_JOBS limits the build's parallel jobs (3). Not part of the test
# suite: timings depend on the machine and its load; on a machine that others share, give many
# pairs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

# The last of the cores this process may run on (of the affinity list "0-3,6,8-9", 9).
last_allowed_core() {
  local allowed
  allowed="$(awk '/^Cpus_allowed_list:/ { print $2 }' /proc/self/status)"
  echo "${allowed##*[,-]}"
}

pairs=16
core="$(last_allowed_core)"
filter='.'
xml_filter='.'
keep=0
commit=''
for arg in "$@"; do
  case "$arg" in
    --pairs=*) pairs="${arg#*=}" ;;
    --core=*) core="${arg#*=}" ;;
    --filter=*) filter="${arg#*=}" ;;
    --xml-filter=*) xml_filter="${arg#*=}" ;;
    --keep) keep=1 ;;
    -*) echo "bench-compare: unknown option $arg" >&2; exit 2 ;;
    *) [ -z "$commit" ] || { echo "bench-compare: one commit only" >&2; exit 2; }
       commit="$arg" ;;
  esac
done
if [ -z "$commit" ]; then
  sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
  exit 2
fi
case "$pairs" in ''|*[!0-9]*|0) echo "bench-compare: --pairs takes a count from 1" >&2; exit 2 ;; esac
case "$core" in ''|*[!0-9]*) echo "bench-compare: --core takes a core's number" >&2; exit 2 ;; esac
sha="$(git rev-parse --verify --quiet "$commit^{commit}")" ||
  { echo "bench-compare: no commit named $commit" >&2; exit 2; }
scripts/deps.sh bench
jobs="${VXM_JOBS:-3}"
compare="$root/build/compare"
mkdir -p "$compare"

# Builds Targets of the source tree Source into Build (Release, no run path), its output to
# Log (outside the worktree of COMMIT, which goes when the script ends).
build_release() {
  local source="$1" build="$2" log="$3"; shift 3
  mkdir -p "$build"
  if ! { CCACHE_BASEDIR="$source" CCACHE_NOHASHDIR=1 \
           cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
             -DVXM_BUILD_TESTS=OFF -DVXM_BUILD_EXAMPLES=OFF -DVXM_BUILD_BENCH=ON \
             -DCMAKE_SKIP_BUILD_RPATH=ON &&
         CCACHE_BASEDIR="$source" CCACHE_NOHASHDIR=1 \
           cmake --build "$build" -j "$jobs" --target "$@"; } >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "bench-compare: the build of $source failed; the whole log is $log" >&2
    exit 1
  fi
}

# The folder of the one libvxm.so a build made.
library_folder() {
  local found
  found="$(find "$1" -name 'libvxm.so' -not -path '*/CMakeFiles/*' | head -n 1)"
  [ -n "$found" ] || { echo "bench-compare: no libvxm.so in $1" >&2; exit 1; }
  dirname "$(readlink -f "$found")"
}

# The old library: built once per commit from a worktree that is removed again; its library
# folder is kept for the next comparison with the same commit.
old_lib="$compare/$sha/lib"
if [ ! -e "$old_lib/libvxm.so" ]; then
  echo "bench-compare: building ${sha:0:12} (Release library)" >&2
  src="$compare/$sha/src"
  rm -rf "$src"
  git worktree prune
  git worktree add --detach --quiet "$src" "$sha"
  trap 'git -C "$root" worktree remove --force "$src" 2>/dev/null || true' EXIT
  # The build folder inside the worktree, where a tree's own Release build is: the compiler
  # cache finds the same relative paths.
  build_release "$src" "$src/build/release" "$compare/$sha/build.log" vxm
  mkdir -p "$old_lib.part"
  cp -a "$(library_folder "$src/build/release")"/libvxm.so* "$old_lib.part/"
  mv "$old_lib.part" "$old_lib"
  git worktree remove --force "$src"
  trap - EXIT
fi

echo "bench-compare: building the working tree (Release library and host benchmarks)" >&2
new_build="$compare/new"
build_release "$root" "$new_build" "$new_build/compare-build.log" \
  vxm bench_VXMhostRoadBench bench_VXMhostXmlRoadBench
new_lib="$(library_folder "$new_build")"
programs=("$new_build/bench/bench_VXMhostRoadBench")
[ "$xml_filter" = none ] || programs+=("$new_build/bench/bench_VXMhostXmlRoadBench")

# Each program must take libvxm.so from LD_LIBRARY_PATH, not from a run path of its own.
for program in "${programs[@]}"; do
  for lib in "$old_lib" "$new_lib"; do
    loaded="$(LD_LIBRARY_PATH="$lib" ldd "$program" | awk '$1 ~ /^libvxm\.so/ { print $3 }')"
    if [ "$(readlink -f "$loaded")" != "$(readlink -f "$lib/$(basename "$loaded")")" ]; then
      echo "bench-compare: $(basename "$program") loads ${loaded:-no libvxm.so} with LD_LIBRARY_PATH=$lib" >&2
      exit 1
    fi
  done
done
if cmp -s "$old_lib/libvxm.so" "$new_lib/libvxm.so"; then
  echo "bench-compare: note: the two libraries are the same file's bytes" >&2
fi

runs="$compare/runs-$(date +%Y%m%d-%H%M%S)"
mkdir -p "$runs"
[ "$keep" = 1 ] || trap 'rm -rf "$runs"' EXIT
# The XML benchmark takes the same messages in every run.
export VXM_XML_BENCH_MESSAGES="$runs/xml-messages.txt"

# One run of Program against the library in Folder, its JSON to Out.
run_one() {
  local program="$1" folder="$2" out="$3" road_filter="$4"
  if ! LD_LIBRARY_PATH="$folder" taskset -c "$core" "$program" \
         --benchmark_filter="$road_filter" --benchmark_out="$out" \
         --benchmark_out_format=json >"$out.log" 2>&1; then
    tail -n 20 "$out.log" >&2
    # The runs' folder stays, with the output the message names.
    trap - EXIT
    echo "bench-compare: $(basename "$program") failed against $folder; its output: $out.log" >&2
    exit 1
  fi
}

echo "bench-compare: ${sha:0:12} against the working tree, $pairs pairs on core $core" >&2
for ((pair = 1; pair <= pairs; ++pair)); do
  for program in "${programs[@]}"; do
    name="$(basename "$program")"
    road_filter="$filter"
    [ "$name" = bench_VXMhostRoadBench ] || road_filter="$xml_filter"
    if ((pair % 2)); then order=(old new); else order=(new old); fi
    for side in "${order[@]}"; do
      if [ "$side" = old ]; then folder="$old_lib"; else folder="$new_lib"; fi
      run_one "$program" "$folder" "$runs/$name.$pair.$side.json" "$road_filter"
    done
  done
  echo "bench-compare: pair $pair of $pairs done" >&2
done

python3 - "$runs" "$pairs" "${sha:0:12}" <<'EOF'
import json, os, statistics, sys

runs, pairs, old_name = sys.argv[1], int(sys.argv[2]), sys.argv[3]

def quartiles(values):
    values = sorted(values)
    if len(values) == 1:
        return values[0], values[0], values[0]
    q = statistics.quantiles(values, n=4, method="inclusive")
    return q[0], statistics.median(values), q[2]

def times(path):
    with open(path) as f:
        data = json.load(f)
    found = {}
    for bench in data.get("benchmarks", []):
        if bench.get("run_type", "iteration") != "iteration" or bench.get("error_occurred"):
            continue
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[bench.get("time_unit", "ns")]
        # The road's own name: without the suffixes of the timing mode and of one thread.
        name = "/".join(part for part in bench["name"].split("/")
                        if part not in ("real_time", "manual_time", "threads:1"))
        found[name] = bench["cpu_time"] * scale
    return found

for program in sorted({f.split(".")[0] for f in os.listdir(runs) if f.endswith(".json")}):
    roads = {}
    for pair in range(1, pairs + 1):
        old = times(os.path.join(runs, f"{program}.{pair}.old.json"))
        new = times(os.path.join(runs, f"{program}.{pair}.new.json"))
        for name in old:
            if name in new and old[name] > 0:
                roads.setdefault(name, []).append((old[name], new[name]))
    print(f"\n{program}: new (working tree) / old ({old_name}), CPU time per iteration, "
          f"{pairs} pairs on one core")
    splits = [n for n in roads if "split" in n.split("/")]
    for name in splits:
        q1, med, q3 = quartiles([n / o for o, n in roads[name]])
        print(f"  yardstick {name}: {med:.3f} ({q1:.3f}-{q3:.3f})")
    print(f"  {'road':<44} {'old ms':>10} {'new ms':>10} {'new/old':>8} {'quartiles':>13}")
    for name, pairs_of in roads.items():
        q1, med, q3 = quartiles([n / o for o, n in pairs_of])
        old_ms = statistics.median(o for o, _ in pairs_of)
        new_ms = statistics.median(n for _, n in pairs_of)
        mark = "  above 1.05" if med > 1.05 else ""
        print(f"  {name:<44} {old_ms:10.3f} {new_ms:10.3f} {med:8.3f} {q1:6.3f}-{q3:.3f}{mark}")
EOF
