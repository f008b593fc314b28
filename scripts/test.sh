#!/usr/bin/env bash
# The test command: installs what is missing, builds the library and its tests with
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test through CTest.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

scripts/deps.sh
# Database servers for the database layer's tests (started below, stopped on exit).
source scripts/test-services.sh

build="${VXM_TEST_BUILD_DIR:-$root/build/test}"

# Let ccache share results between clones of the tree (CI builds a fresh clone).
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
# VXM_JOBS limits the parallel jobs on a shared machine.
jobs="${VXM_JOBS:-$(nproc)}"

# -O0: the sanitizers catch the same faults, and the tests compile about three times faster.
# -g1: line tables are all the sanitizers' reports need, at a fraction of the disk and link time.
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" -DCMAKE_C_FLAGS_DEBUG="-O0 -g1" \
  -DVXM_SANITIZE=ON -DVXM_BUILD_TESTS=ON
cmake --build "$build" -j "$jobs"

# Results must not depend on the machine: fixed zone, locale and home.
test_home="$(mktemp -d)"
trap 'vxm_services_stop; rm -rf "$test_home"' EXIT
export TZ=UTC LANG=C.UTF-8 LC_ALL=C.UTF-8 HOME="$test_home"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

vxm_services_start
ctest --test-dir "$build" --output-on-failure -j "$jobs"
vxm_services_stop

# The concurrency tests once more under ThreadSanitizer: a second build and the thread tests only
# (test_COL_threads the object pool's blocks given back while other threads read and free objects;
# test_MT carries the core library's thread tests there; test_IP and test_TCP the socket
# dispatcher and its name resolver; test_TRE the store's lock order; VXMI_threads per-thread
# engines behind one handle through the C interface; VXMI_perThreadEnds per-thread engines after
# their handle's last release and their thread's end, with tables held past it;
# VXMI_hostThreadEnds per-thread engines of a host whose runtime lets its threads go first: the
# callbacks of ended threads' engines inside the host's calls, references of ended threads;
# VXMI_threadSharing results handed between
# threads, one engine behind the host's mutex, loads during per-thread parses and results of
# ended threads; VXMI_scriptThreads scripts that start threads, sleep, wait in the host's callback
# or raise while another engine's script runs; VXMI_threadCycles threads made by the wave and a
# pipeline whose second thread frees what the first made; VXMI_callbackCalls host callbacks that
# call the library back while a script's thread runs, callbacks that wait for another thread's
# script, an engine's last release and restart whose log callback calls the handle, and threads
# of the host's in per-thread mode; VXMI_ownEngineThreads every export family on engines of their
# own from several threads at once, each result a lone engine's, while another thread changes
# the environment through the library, also while the interpreter and each engine's
# sub-interpreter start (vtt_write_definition_files makes its ARC and TREBIN files); VXMI_zone
# the zone set through the library reaching other threads, and scripts reading the zone while
# other engines' interpreters start; test_LAG_threads and test_VXJ_threads, the thread tests of
# those folders alone: engines running scripts and parsing at once, and a hundred engines in a
# row; VXMI_linkedExit a host that calls exit() while its threads are inside calls, whose objects
# must stay; test_VXMW_threads, the thread tests of the wrapper: objects destroyed on other
# threads while per-thread engines log, one log hooked from four threads, two threads sending
# through one LLP wrapper, a transport reporting errors to a log that another thread replaces,
# and copies of one string made and dropped on two threads). The distribution's interpreter is
# not built for the sanitizer; its allocations go through malloc (PYTHONMALLOC) so that the
# sanitizer sees memory change hands, and no report is suppressed.
tsan_build="${VXM_TSAN_BUILD_DIR:-$root/build/tsan}"
cmake -S . -B "$tsan_build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" \
  -DVXM_TSAN=ON -DVXM_BUILD_TESTS=ON
cmake --build "$tsan_build" -j "$jobs" \
  --target test_COL_threads test_MT test_EVN test_IP test_TCP test_TRE test_LAN test_LAG_threads \
  test_VXJ_threads test_VXMI_threads test_VXMI_perThreadEnds test_VXMI_hostThreadEnds \
  test_VXMI_threadSharing test_VXMI_scriptThreads test_VXMI_threadCycles test_VXMI_callbackCalls \
  test_VXMI_linkedExit test_VXMI_ownEngineThreads test_VXMI_zone vtt_write_definition_files \
  test_VXMW_threads vxm
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
ctest --test-dir "$tsan_build" --output-on-failure -j "$jobs" -R '^(MT|EVN|IP|TCP|TRE|LAN|VXMI_threads|VXMI_perThreadEnds|VXMI_hostThreadEnds|VXMI_threadSharing|VXMI_scriptThreads|VXMI_threadCycles|VXMI_callbackCalls|VXMI_linkedExit|VXMI_linkedExit_loaded|VXMI_linkedExit_scripts|VXMI_ownEngineThreads|VXMI_zone)$'
"$tsan_build/tests/COL/test_COL_threads" --gtest_filter='COLobjectPool.*:COLliveObjects.*'
PYTHONMALLOC=malloc "$tsan_build/tests/LAG/test_LAG_threads" --gtest_filter='LAGthreadTest.*'
PYTHONMALLOC=malloc "$tsan_build/tests/VXJ/test_VXJ_threads" --gtest_filter='VXJparseThreadsTest.*'
PYTHONMALLOC=malloc "$tsan_build/tests/VXMW/test_VXMW_threads" --gtest_filter='VXMengineThreads.*:VXMstringThreads.*'
