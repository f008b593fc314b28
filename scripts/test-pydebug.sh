#!/usr/bin/env bash
# The script bridge against Debian's debug build of CPython (python3.11-dbg: reference-count
# checks, assertions of the C API and of the interpreter, the debug allocator's hooks), which
# the test command does not run: it builds the library once more, against libpython3.11d, in
# build/pydebug, and runs the tests that run scripts there (LAG, LAN, the C hosts that run
# scripts, the examples of the README and of docs/scripts.md, the allocation failures) and the
# bridge fuzz target over its corpus and 400 seeded inputs. It ends with the figures: tests
# run, passed, and what the interpreter's checks wrote in their output, each by its name: failed
# assertions, fatal errors, bad memory blocks, DeprecationWarnings (expected: 0 each).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

if ! dpkg -s python3.11-dbg libpython3.11-dbg >/dev/null 2>&1; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get install -y python3.11-dbg libpython3.11-dbg
fi
if ! /usr/bin/pkg-config --exists python-3.11d-embed; then
  echo "pkg-config knows no python-3.11d-embed: libpython3.11-dbg is not installed" >&2
  exit 2
fi

build="${VXM_PYDEBUG_BUILD_DIR:-$root/build/pydebug}"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
jobs="${VXM_JOBS:-$(nproc)}"

# No sanitizer: the debug interpreter's own checks are the point, and its allocator's hooks
# check every block the interpreter hands out and that the interpreter lock is held.
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" -DCMAKE_C_FLAGS_DEBUG="-O0 -g1" \
  -DVXM_BUILD_TESTS=ON -DVXM_PYTHON_PKG=python-3.11d-embed \
  -DVXM_TEST_PYTHONMALLOC=malloc_debug
cmake --build "$build" -j "$jobs"

test_home="$(mktemp -d)"
log="$build/pydebug-tests.log"
source scripts/test-services.sh
trap 'vxm_services_stop; rm -rf "$test_home"' EXIT
export TZ=UTC LANG=C.UTF-8 LC_ALL=C.UTF-8 HOME="$test_home"

# The tests that run scripts. VXMI_pythonHost is left out: it loads the library into Debian's
# release python3, and so both interpreters' libraries into one process.
tests='^(LAG|LAN|VXMI_(pythonStart|embeddedPython|threads|threadSharing|hostStreams|heldObjects|'
tests+='refusedCalls|scriptThreads|callbackCalls|scriptReach|bridgeHolds|engineCycles|'
tests+='hostEnvironment_.*|scriptSlips|allocationFailure|threadCycles|plugin)|'
tests+='examples_.*|fuzz_script_bridge)$'
# The hosts that measure the heap cycle after cycle run with plain malloc, as their bounds
# assume: the debug allocator's hooks add to every block and its caches fill over more cycles
# than their warm-up.
heap_hosts="scriptCycles longWorkload"

vxm_services_start
status=0
# Every test's output is kept (-V), so that an assertion in a test that passes is seen too.
ctest --test-dir "$build" -V -j "$jobs" -R "$tests" >"$log" 2>&1 || status=$?
run=$(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: ' "$log" || true)
passed=$(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed' "$log" || true)
grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: ' "$log" | grep -v ' Passed' || true
for host in $heap_hosts; do
  run=$((run + 1))
  echo "--- VXMI_$host (PYTHONMALLOC=malloc)" >>"$log"
  if (cd "$build/tests/VXMI" &&
      PYTHONMALLOC=malloc "./test_VXMI_$host" "$build/src/libvxm.so") >>"$log" 2>&1; then
    passed=$((passed + 1))
  else
    echo "VXMI_$host failed"
    status=1
  fi
done
# And 400 inputs of the bridge's fuzz target beyond its corpus, the same on every run.
run=$((run + 1))
echo "--- fuzzseeded_script_bridge 400 1 256" >>"$log"
if (cd "$build/fuzz" && PYTHONMALLOC=malloc_debug ./fuzzseeded_script_bridge 400 1 256) \
    >>"$log" 2>&1; then
  passed=$((passed + 1))
else
  echo "fuzzseeded_script_bridge failed"
  status=1
fi
vxm_services_stop

# What the debug interpreter writes when one of its checks fails (a failed assertion, of C or of
# the C API, then also ends in a fatal error; a bad block of its allocator is reported before
# the fatal error it ends in), and the warnings it gives where a release build stays silent,
# each counted by its own name.
count() { grep -cE "$1" "$log" || true; }
assertions=$(count 'Assertion .* failed')
fatal_errors=$(count 'Fatal Python error')
bad_blocks=$(count 'Debug memory block at address')
deprecations=$(count 'DeprecationWarning')
echo "debug CPython: $run tests run, $passed passed; in their output $assertions failed" \
  "assertions, $fatal_errors fatal errors, $bad_blocks reports of a bad memory block and" \
  "$deprecations lines naming DeprecationWarning (log: $log)"
[ "$status" -eq 0 ] && [ "$run" -eq "$passed" ] &&
  [ "$((assertions + fatal_errors + bad_blocks + deprecations))" -eq 0 ]
