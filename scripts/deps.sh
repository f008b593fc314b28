#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need. Only missing
# packages are installed; the package lists are refreshed only then. Safe to run twice.
#   scripts/deps.sh         everything: build, tests, test database servers, fuzzing
#   scripts/deps.sh build   only what the library and the example programs need
#   scripts/deps.sh bench   what the library and the benchmarks need (bench-host.sh,
#                           bench-compare.sh)
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache lld
  libgtest-dev libgmock-dev libbenchmark-dev
  libexpat1-dev libpcre3-dev libbz2-dev
  libpython3-dev python3
  locales
  mariadb-server mariadb-client libmariadb3 unixodbc odbc-mariadb libsqliteodbc
  postgresql odbc-postgresql
  libxml2-utils libxml2-dev python3-lxml
  clang-14 libclang-rt-14-dev
)
build_packages=(cmake ninja-build g++ pkg-config ccache libexpat1-dev libpcre3-dev libbz2-dev
                libpython3-dev python3)
case "${1:-}" in
  '') ;;
  build) packages=("${build_packages[@]}") ;;
  bench) packages=("${build_packages[@]}" libbenchmark-dev) ;;
  *) echo "deps.sh: no set of packages named $1 (build, bench, or none for everything)" >&2
     exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "deps.sh: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # Root installs directly; another user through sudo.
  sudo=()
  [ "$(id -u)" = 0 ] || sudo=(sudo -E)
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
