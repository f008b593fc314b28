#!/usr/bin/env bash
# Fuzzing campaigns: builds the libFuzzer targets of fuzz/ with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs one target (or every target in turn) for SECONDS each.
#   scripts/fuzz.sh [TARGET|all] [SECONDS]
# New inputs go to build/fuzz/corpus/<target> (the seeds in fuzz/corpus/<target> are read, never
# written); a crash, leak or time-out leaves its input in build/fuzz/artifacts/<target>/. Keep a
# fixed finding's input as fuzz/corpus/<target>/repro-<what>: the regression run of
# scripts/test.sh replays it.
# VXM_FUZZ_FORK=N runs each campaign in libFuzzer's fork mode with N workers that go on past a
# crash (each finding is still saved); leak checks are off there, as fork mode cannot report them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

target="${1:-all}"
seconds="${2:-600}"
build="${VXM_FUZZ_BUILD_DIR:-$root/build/fuzz}"
jobs="${VXM_JOBS:-3}"

# VXM_FUZZ_NO_BUILD=1 runs the programs already built (two campaigns at once must not both
# configure one build folder).
if [ -z "${VXM_FUZZ_NO_BUILD:-}" ]; then
  scripts/deps.sh
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  cmake -S . -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_C_FLAGS_DEBUG="-O1 -g" \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DVXM_FUZZ=ON -DVXM_BUILD_TESTS=OFF
fi

targets=()
for source in fuzz/FUZZ*.cpp; do
  name="$(basename "$source" .cpp)"
  name="${name#FUZZ}"
  case "$name" in regressionMain|makeDefinitionSeeds) continue ;; esac
  [ -d "fuzz/corpus/$name" ] && targets+=("$name")
done
if [ "$target" != all ]; then
  [ -d "fuzz/corpus/$target" ] || { echo "fuzz.sh: no target '$target' (${targets[*]})" >&2; exit 2; }
  targets=("$target")
fi
if [ -z "${VXM_FUZZ_NO_BUILD:-}" ]; then
  cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"
fi

export TZ=UTC LANG=C.UTF-8 LC_ALL=C.UTF-8 PYTHONMALLOC=malloc
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1"
fork=()
if [ -n "${VXM_FUZZ_FORK:-}" ]; then
  fork=(-fork="$VXM_FUZZ_FORK" -ignore_crashes=1 -detect_leaks=0)
  ASAN_OPTIONS="detect_leaks=0:strict_string_checks=1"
fi
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
status=0
for name in "${targets[@]}"; do
  # Text inputs are mutated up to 8 KiB (the long seeds still run whole); definition files
  # keep the size of their seeds, and each of them builds a whole engine (with the embedded
  # interpreter's set-up), which a loaded machine can slow past the time-out of the texts.
  # The definition-file targets parse and acknowledge with what they load: more than a few
  # hundred MB above what a loaded definition takes (about 500 MB under the sanitizers), or one
  # block of 256 MB, is a finding (a definition that makes a message tree grow without bound).
  dict=(fuzz/dict/hl7.dict)
  max_len=(-max_len=8192)
  timeout=10
  memory=(-rss_limit_mb=2560)
  case "$name" in
    vmd_*) dict=(fuzz/dict/xml.dict) max_len=() timeout=30
           memory=(-rss_limit_mb=1024 -malloc_limit_mb=256) ;;
    xml_*) dict=(fuzz/dict/xml.dict) ;;
    # An input is a sequence of edits: the sample's definition copied, edited, saved, loaded
    # again and parsed; the bytes past the last step are unread.
    definition_edits) dict=() max_len=(-max_len=512) timeout=60 ;;
    # An input is a sequence of host calls on the sample definition, whose texts and objects
    # the target holds and checks after every call.
    host_holds) dict=() max_len=(-max_len=512) timeout=60 ;;
    # An input is a sequence of host steps and of the scripts they set, written from the
    # objects and module functions the engine hands a script.
    script_bridge) dict=() max_len=(-max_len=1024) timeout=60 ;;
  esac
  mkdir -p "$build/corpus/$name" "$build/artifacts/$name"
  echo "fuzz.sh: $name for ${seconds}s"
  HOME="$(mktemp -d)" "$build/fuzz/fuzz_$name" "$build/corpus/$name" "fuzz/corpus/$name" \
    "${dict[@]/#/-dict=}" "${max_len[@]}" "${fork[@]}" -max_total_time="$seconds" -timeout="$timeout" "${memory[@]}" \
    -artifact_prefix="$build/artifacts/$name/" -print_final_stats=1 || status=1
done
exit $status
