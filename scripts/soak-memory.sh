#!/usr/bin/env bash
# Runs the soak driver of a host's mixed work (tests/VXMI/vxmiSoakDriver.c) against a MariaDB
# server of scripts/test-services.sh, printing memory figures as it goes. Not part of the tests.
#   scripts/soak-memory.sh BUILD_DIR [SECONDS] [REPORT_EVERY]
# VXM_JAVA_THREAD_LOCK=true runs it with per-thread engines; SOAK_ENGINE_EVERY, SOAK_SAVE_EVERY,
# SOAK_RESTART_EVERY and SOAK_TRIM_AT_END are read by the driver.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:?build folder}" && pwd)"
source "$root/scripts/test-services.sh"
trap vxm_services_stop EXIT
vxm_services_start
export TZ=UTC LANG=C.UTF-8 LC_ALL=C.UTF-8
"$build/tests/VXMI/test_VXMI_soakDriver" "$build/src/libvxm.so" "${2:-300}" "${3:-30}"
