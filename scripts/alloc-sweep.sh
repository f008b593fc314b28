#!/usr/bin/env bash
# The full allocation-failure sweep: every operation of tests/VXMI/vxmiAllocationFailureHost.cpp
# with each of its allocations made to fail in turn (the test command tries a spread of them).
# Runs in the sanitizer build of the test command and in a release build, where the host's malloc
# stands in for the C library's.
#   scripts/alloc-sweep.sh [asan|release|both] [OPERATION]
# OPERATION is one name the host prints ("save", "parse version 2", ...); all when omitted.
# VXM_SWEEP_COUNT=N tries at most N allocations per operation instead of every one.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

which="${1:-both}"
operation="${2:-}"
count="${VXM_SWEEP_COUNT:-full}"
jobs="${VXM_JOBS:-3}"

export TZ=UTC LANG=C.UTF-8 LC_ALL=C.UTF-8 PYTHONMALLOC=malloc
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=0:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

sweep() {
  local build="$1"
  shift
  cmake -S . -B "$build" -G Ninja "$@" -DVXM_BUILD_TESTS=ON >/dev/null
  cmake --build "$build" -j "$jobs" --target vxm test_VXMI_allocationFailure
  local library
  library="$(find "$build/src" -name 'libvxm.so' | head -n 1)"
  if [ -n "$operation" ]; then
    "$build/tests/VXMI/test_VXMI_allocationFailure" "$library" "$count" "$operation"
  else
    "$build/tests/VXMI/test_VXMI_allocationFailure" "$library" "$count"
  fi
}

status=0
if [ "$which" = asan ] || [ "$which" = both ]; then
  sweep build/test -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" \
    -DCMAKE_C_FLAGS_DEBUG="-O0 -g1" -DVXM_SANITIZE=ON || status=1
fi
if [ "$which" = release ] || [ "$which" = both ]; then
  sweep build/sweep-release -DCMAKE_BUILD_TYPE=Release -DVXM_SANITIZE=OFF || status=1
fi
exit "$status"
