#!/usr/bin/env bash
# The argument handling of the scripts that are not run by the tests: bench-compare.sh pins its
# runs by default to the last of the cores its caller may run on (taskset -c 3 gives core 3),
# and soak-memory.sh tells its numbers (SECONDS, REPORT_EVERY) from the library files it is
# given, wherever they stand.
#   scriptArguments.sh path/to/scripts
set -euo pipefail
scripts="$1"
source <(sed -n '/^last_allowed_core() {/,/^}/p' "$scripts/bench-compare.sh")
source <(sed -n '/^parse_arguments() {/,/^}/p' "$scripts/soak-memory.sh")
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The cores this process may run on, as the kernel's scheduler gives them.
mapfile -t cores < <(python3 -c 'import os; print("\n".join(map(str, sorted(os.sched_getaffinity(0)))))')
first="${cores[0]}"
last="${cores[${#cores[@]} - 1]}"
core_under() { taskset -c "$1" bash -c "$(declare -f last_allowed_core); last_allowed_core"; }
[ "$(last_allowed_core)" = "$last" ] || fail "the default core is $(last_allowed_core), not $last"
[ "$(core_under "$last")" = "$last" ] || fail "under taskset -c $last the core is $(core_under "$last")"
[ "$(core_under "$first")" = "$first" ] || fail "under taskset -c $first the core is $(core_under "$first")"
[ "$(core_under "$first,$last")" = "$last" ] ||
  fail "under taskset -c $first,$last the core is $(core_under "$first,$last")"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir other
touch other.so other/libvxm.so
# Arguments, then the seconds, the report interval and the libraries that are expected.
expect() {
  local arguments="$1" want="$2" got
  if ! parse_arguments $arguments 2>"$work/error"; then
    fail "soak-memory.sh BUILD $arguments refused: $(cat "$work/error")"
    return
  fi
  got="$seconds $every ${libraries[*]}"
  [ "$got" = "$want" ] || fail "soak-memory.sh BUILD $arguments: '$got', expected '$want'"
}
expect "" "300 30 "
expect "other.so" "300 30 $work/other.so"
expect "60" "60 30 "
expect "60 5" "60 5 "
expect "60 other.so 5" "60 5 $work/other.so"
expect "other.so 60 other/libvxm.so" "60 30 $work/other.so $work/other/libvxm.so"
# Refused, with a line that says why.
refused() {
  local arguments="$1" why="$2"
  if parse_arguments $arguments 2>"$work/error"; then
    fail "soak-memory.sh BUILD $arguments was taken"
  elif ! grep -q "$why" "$work/error"; then
    fail "soak-memory.sh BUILD $arguments: '$(cat "$work/error")' does not say '$why'"
  fi
}
refused "missing.so" "missing.so is neither a whole number nor a library file"
refused "60 5 7" "more than two numbers"
refused "0" "counts from 1"
refused "60 0" "counts from 1"

[ "$failures" -eq 0 ] || exit 1
echo "script arguments as expected (cores ${cores[*]})"
