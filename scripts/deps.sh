#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need. Only missing
# packages are installed; the package lists are refreshed only then. Safe to run twice.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  libexpat1-dev libpcre3-dev libbz2-dev
  libpython3-dev python3
  mariadb-server mariadb-client libmariadb3 unixodbc odbc-mariadb libsqliteodbc
  postgresql odbc-postgresql
  clang-14 libclang-rt-14-dev
  libxml2-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "deps.sh: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
