#!/usr/bin/env bash
# Runs the soak driver of a host's mixed work (tests/VXMI/vxmiSoakDriver.c) against a MariaDB
# server of scripts/test-services.sh, printing memory figures as it goes. Not part of the tests.
#   scripts/soak-memory.sh BUILD_DIR [SECONDS [REPORT_EVERY]] [OTHER_LIBVXM...]
# SECONDS (300) and REPORT_EVERY (30) are the whole numbers among the arguments, in that order;
# every other argument names a library file. With other libraries named (another build's
# src/libvxm.so), the same driver runs against each of them at the same time, beside BUILD_DIR's
# library, on the same server; each run's report goes to soak-<n>.log in SOAK_OUT (default: a
# new temporary folder, printed), BUILD_DIR's first. BUILD_DIR is a build with the tests
# (the driver is its target test_VXMI_soakDriver).
# VXM_JAVA_THREAD_LOCK=true runs it with per-thread engines; SOAK_ENGINE_EVERY, SOAK_SAVE_EVERY,
# SOAK_RESTART_EVERY and SOAK_TRIM_AT_END are read by the driver.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -eq 0 ]; then
  sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
  exit 2
fi
build="$(cd "$1" && pwd)" || { echo "soak-memory: no build folder $1" >&2; exit 2; }
shift
# Sorts the arguments after BUILD_DIR into Seconds, Every and Libraries (their full paths).
parse_arguments() {
  local arg numbers=()
  libraries=()
  for arg in "$@"; do
    case "$arg" in
      *[!0-9]*|'')
        if [ ! -f "$arg" ]; then
          echo "soak-memory: $arg is neither a whole number nor a library file" >&2
          return 2
        fi
        # The driver opens the library by its path: a name without a folder would be looked
        # up in the system's library folders instead.
        libraries+=("$(cd "$(dirname "$arg")" && pwd)/$(basename "$arg")") ;;
      *)
        if [ "$((10#$arg))" -eq 0 ]; then
          echo "soak-memory: SECONDS and REPORT_EVERY are counts from 1" >&2
          return 2
        fi
        numbers+=("$((10#$arg))") ;;
    esac
  done
  if [ ${#numbers[@]} -gt 2 ]; then
    echo "soak-memory: more than two numbers (SECONDS and REPORT_EVERY): ${numbers[*]}" >&2
    return 2
  fi
  seconds="${numbers[0]:-300}"
  every="${numbers[1]:-30}"
}
parse_arguments "$@" || exit 2
driver="$build/tests/VXMI/test_VXMI_soakDriver"
for file in "$driver" "$build/src/libvxm.so"; do
  [ -e "$file" ] || { echo "soak-memory: no $file; build BUILD_DIR's target test_VXMI_soakDriver first" >&2; exit 2; }
done
source "$root/scripts/test-services.sh"
trap vxm_services_stop EXIT
vxm_services_start
export TZ=UTC LANG=C.UTF-8 LC_ALL=C.UTF-8
# In a sanitizer build (the test command's), the interpreter's objects that live as long as the
# process are not reported as leaks at its end, as in the tests.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}"
if [ ${#libraries[@]} -eq 0 ]; then
  "$driver" "$build/src/libvxm.so" "$seconds" "$every"
  exit
fi
out="${SOAK_OUT:-$(mktemp -d)}"
mkdir -p "$out"
echo "soak-memory: reports in $out"
pids=()
n=0
for lib in "$build/src/libvxm.so" "${libraries[@]}"; do
  echo "soak-$n: $lib" >"$out/soak-$n.log"
  "$driver" "$lib" "$seconds" "$every" >>"$out/soak-$n.log" 2>&1 &
  pids+=($!)
  n=$((n + 1))
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit $status
