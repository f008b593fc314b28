#!/usr/bin/env bash
# The first command to run on a fresh machine: installs the packages that are missing, builds
# the release library, the C++ classes and the example hosts (in build/release: everything that
# `cmake --install build/release` installs), and parses the sample messages with the sample
# definition:
#   examples/sample-messages.hl7  a batch file of good messages: each prints the message that
#                                 identified it and its result table, the first one also as XML
#   examples/sample-errors.hl7    messages with faults: each prints its located error, and the
#                                 example host exits with status 1, as it should
# Last it runs the install test on that build: the build installs into a temporary prefix, and
# hosts built against the installed copy parse the samples.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

started=$SECONDS
step() { printf 'demo: [%s] %s\n' "$(date +%T)" "$*"; }

step "checking the packages the build needs (scripts/deps.sh build installs what is missing)"
scripts/deps.sh build

build="${VXM_DEMO_BUILD_DIR:-$root/build/release}"
jobs="${VXM_JOBS:-$(nproc)}"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
# The compiler cache's store stays in the tree too (unless CCACHE_DIR names another), so that
# the demo writes nothing outside it but the packages it installs.
export CCACHE_DIR="${CCACHE_DIR:-$root/build/ccache}"
mkdir -p "$build"
log="$build/demo-build.log"
: >"$log"

# Ninja's "[done/total] ..." lines, thinned to about one per 5 % of the build (and the last),
# so that a first build, which compiles the whole library, shows how far it has come. The
# brackets are cut off and the counts made numbers, so that the last line compares equal.
progress() {
  awk '/^\[[0-9]+\/[0-9]+\]/ {
         split(substr($1, 2, length($1) - 2), n, "/"); n[1] += 0; n[2] += 0
         step = int(n[2] / 20); if (step < 1) step = 1
         if (n[1] > 0 && (n[1] % step == 0 || n[1] == n[2])) { print "demo:   " $0; fflush() }
       }'
}

fail() {
  tail -n 40 "$log" >&2
  echo "demo: the build failed; the whole log is $log" >&2
  exit 1
}

step "configuring the release build in ${build#"$root"/} (log: ${log#"$root"/})"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVXM_BUILD_TESTS=OFF -DVXM_BUILD_EXAMPLES=ON >>"$log" 2>&1 || fail
# The whole build, not only the library and vxm_parse: the install step needs every target that
# it installs (libvxmw.a as well).
step "building the library, the C++ classes and the example hosts with $jobs jobs" \
  "(a first build compiles all of it, minutes: README.md says how long; an up-to-date one: seconds)"
cmake --build "$build" -j "$jobs" 2>&1 | tee -a "$log" | progress || fail
step "built in $((SECONDS - started)) s"

parse="${build#"$root"/}/examples/vxm_parse"
definition=examples/hl7v2-sample.vmd
banner() { printf '\n==== %s\n\n' "$*"; }

banner "$parse $definition examples/sample-messages.hl7"
"$parse" "$definition" examples/sample-messages.hl7

banner "$parse -x $definition examples/sample-messages.hl7   (the first message's XML)"
xml="$(mktemp)"
trap 'rm -f "$xml"' EXIT
"$parse" -x "$definition" examples/sample-messages.hl7 >"$xml" 2>/dev/null
sed -n '1,/^message 2 /p' "$xml" | sed '$d'

banner "$parse $definition examples/sample-errors.hl7"
status=0
"$parse" "$definition" examples/sample-errors.hl7 || status=$?
if [ "$status" -ne 1 ]; then
  echo "demo: the example host exited with $status on the error samples; 1 was expected" >&2
  exit 1
fi
banner "The example host exited with status 1 on examples/sample-errors.hl7, as expected:" \
  "those messages fail, each with its located error."
banner "scripts/install-test.sh ${build#"$root"/}   (cmake --install into a temporary prefix)"
scripts/install-test.sh "$build"

echo
step "done in $((SECONDS - started)) s"
echo "The library is ${build#"$root"/}/src/libvxm.so; the example host's source is examples/vxm_parse.c."
echo "Install it with: cmake --install ${build#"$root"/} --prefix /usr/local && ldconfig"
echo "The full test suite: scripts/test.sh"
