#!/usr/bin/env bash
# Installs a built tree into a temporary prefix and builds a small C program against the
# installed copy twice: through pkg-config and through CMake's find_package(vxm).
#   scripts/install-test.sh BUILD_DIR [SANITIZED]
# SANITIZED (1) builds the program with the sanitizers the library was built with.
set -euo pipefail
build="$1"
sanitized="${2:-0}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

cmake --install "$build" --prefix "$prefix" >/dev/null

flags=()
if [ "$sanitized" = 1 ]; then
  flags=(-fsanitize=address,undefined)
fi

lib="$(find "$prefix" -name 'libvxm.so.*.*.*' | head -n 1)"
[ -n "$lib" ] || { echo "libvxm.so with a version was not installed" >&2; exit 1; }
soname="$(readelf -d "$lib" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')"
[[ "$soname" =~ ^libvxm\.so\.[0-9]+$ ]] || { echo "libvxm.so has no SONAME ('$soname')" >&2; exit 1; }
libdir="$(dirname "$lib")"
[ -e "$libdir/$soname" ] && [ -e "$libdir/libvxm.so" ] || { echo "links to $lib missing" >&2; exit 1; }

# The program links the library (the linker must keep it) and includes every public header.
mkdir -p "$work/src"
{
  for header in "$prefix"/include/*.h; do
    [ -e "$header" ] && echo "#include <$(basename "$header")>"
  done
  echo 'int main(void) { return 0; }'
} > "$work/src/hello.c"
cat > "$work/src/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(hello C)
find_package(vxm 6 REQUIRED CONFIG)
add_executable(hello hello.c)
target_link_libraries(hello PRIVATE vxm::vxm)
target_link_options(hello PRIVATE -Wl,--no-as-needed)
CMAKE

check() {
  local program="$1"
  readelf -d "$program" | grep -q "NEEDED.*\[$soname\]" ||
    { echo "$program does not depend on $soname" >&2; exit 1; }
  LD_LIBRARY_PATH="$libdir" "$program"
}

# pkg-config.
export PKG_CONFIG_PATH="$libdir/pkgconfig"
cc "${flags[@]}" -Wl,--no-as-needed -o "$work/hello-pc" "$work/src/hello.c" \
  $(pkg-config --cflags --libs vxm)
check "$work/hello-pc"

# find_package.
cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_C_FLAGS="${flags[*]}" -DCMAKE_EXE_LINKER_FLAGS="${flags[*]}" >/dev/null
cmake --build "$work/build" >/dev/null
check "$work/build/hello"
echo "install test passed: $soname, pkg-config $(pkg-config --modversion vxm), find_package vxm::vxm"
