#!/usr/bin/env bash
# Runs the soak driver of a host's mixed work (tests/VXMI/vxmiSoakDriver.c) against a MariaDB
# server of scripts/test-services.sh, printing memory figures as it goes. Not part of the tests.
#   scripts/soak-memory.sh BUILD_DIR [SECONDS] [REPORT_EVERY] [OTHER_LIBVXM...]
# With other libraries named (another build's src/libvxm.so), the same driver runs against each
# of them at the same time, beside BUILD_DIR's library, on the same server; each run's report
# goes to soak-<n>.log in SOAK_OUT (default: a new temporary folder, printed), BUILD_DIR's first.
# VXM_JAVA_THREAD_LOCK=true runs it with per-thread engines; SOAK_ENGINE_EVERY, SOAK_SAVE_EVERY,
# SOAK_RESTART_EVERY and SOAK_TRIM_AT_END are read by the driver.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:?build folder}" && pwd)"
seconds="${2:-300}"
every="${3:-30}"
shift $(( $# < 3 ? $# : 3 ))
source "$root/scripts/test-services.sh"
trap vxm_services_stop EXIT
vxm_services_start
export TZ=UTC LANG=C.UTF-8 LC_ALL=C.UTF-8
driver="$build/tests/VXMI/test_VXMI_soakDriver"
if [ $# -eq 0 ]; then
  "$driver" "$build/src/libvxm.so" "$seconds" "$every"
  exit
fi
out="${SOAK_OUT:-$(mktemp -d)}"
mkdir -p "$out"
echo "soak-memory: reports in $out"
pids=()
n=0
for lib in "$build/src/libvxm.so" "$@"; do
  echo "soak-$n: $lib" >"$out/soak-$n.log"
  "$driver" "$lib" "$seconds" "$every" >>"$out/soak-$n.log" 2>&1 &
  pids+=($!)
  n=$((n + 1))
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit $status
