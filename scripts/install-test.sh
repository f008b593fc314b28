#!/usr/bin/env bash
# Installs a built tree into a temporary prefix and builds a small C program, the README's
# short host and the example hosts examples/vxm_parse.c and .cpp against the installed copy
# twice: through pkg-config (vxm, and vxmw for the C++ host) and through CMake's
# find_package(vxm) (vxm::vxm, vxm::vxmw). The sample definition and
# messages must be installed in share/vxm, named by the pkg-config variable sampledir and the
# CMake variable VXM_SAMPLE_DIR; the hosts run on those installed files. Every folder the install
# fills must be named in the README's list of them.
#   scripts/install-test.sh BUILD_DIR [SANITIZED]
# SANITIZED (1) builds the programs with the sanitizers the library was built with.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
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

# The sample definition and messages, in the data folder that both package files name.
samples="$prefix/share/vxm"
for file in hl7v2-sample.vmd sample-messages.hl7 sample-errors.hl7; do
  cmp -s "$root/examples/$file" "$samples/$file" || { echo "$samples/$file was not installed" >&2; exit 1; }
done
sample_definition="$samples/hl7v2-sample.vmd"

# Every folder the install fills is one that README.md names in its list of them (lib/ standing
# for the library folder), and the script package qorv is there whole.
libdir_in_prefix="${libdir#"$prefix"/}"
while IFS= read -r folder; do
  named="${folder/#"$libdir_in_prefix"/lib}"
  grep -qF "\`$named/\`" "$root/README.md" ||
    { echo "the install fills $folder/, which README.md does not name (\`$named/\`)" >&2; exit 1; }
done < <(cd "$prefix" && find . -type f -printf '%h\n' | sed 's|^\./||' | sort -u)
for module in "$root"/python/qorv/*.py; do
  cmp -s "$module" "$libdir/vxm/python/qorv/$(basename "$module")" ||
    { echo "$libdir/vxm/python/qorv/$(basename "$module") was not installed" >&2; exit 1; }
done

# The program links the library (the linker must keep it) and includes every public header.
mkdir -p "$work/src"
{
  for header in "$prefix"/include/*.h; do
    [ -e "$header" ] && echo "#include <$(basename "$header")>"
  done
  echo 'int main(void) { return 0; }'
} > "$work/src/hello.c"
# The example host, copied as a user would copy it.
cp "$root/examples/vxm_parse.c" "$work/src/"
# Its C++ twin over the wrapper classes (libvxmw.a and vxmw.h).
cp "$root/examples/vxm_parse.cpp" "$work/src/"
# The README's short host, as a user copies it.
python3 "$root/tests/examples/readme_code.py" "$root/README.md" "$work/src/app.c" \
  "A short host that parses one message"
# The README's CMake lines for it, the test it adds run below; the package's sample folder is
# written down to be compared with pkg-config's.
cat > "$work/src/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(hello C CXX)
find_package(vxm 6 REQUIRED CONFIG)
add_executable(app app.c)
target_link_libraries(app PRIVATE vxm::vxm)
enable_testing()
add_test(NAME app COMMAND app ${VXM_SAMPLE_DIR}/hl7v2-sample.vmd)   # the installed sample
file(WRITE ${CMAKE_BINARY_DIR}/sample-dir.txt "${VXM_SAMPLE_DIR}")
add_executable(hello hello.c)
target_link_libraries(hello PRIVATE vxm::vxm)
target_link_options(hello PRIVATE -Wl,--no-as-needed)
add_executable(vxm_parse vxm_parse.c)
target_link_libraries(vxm_parse PRIVATE vxm::vxm)
add_executable(vxm_parse_cpp vxm_parse.cpp)
target_link_libraries(vxm_parse_cpp PRIVATE vxm::vxmw)
CMAKE

check() {
  local program="$1"
  readelf -d "$program" | grep -q "NEEDED.*\[$soname\]" ||
    { echo "$program does not depend on $soname" >&2; exit 1; }
  LD_LIBRARY_PATH="$libdir" "$program"
}

# The example host on the samples: the good file parses, the error file fails with located
# errors. The engine starts the Python interpreter: plain malloc shows its blocks to the
# sanitizers.
check_example() {
  local program="$1" out
  readelf -d "$program" | grep -q "NEEDED.*\[$soname\]" ||
    { echo "$program does not depend on $soname" >&2; exit 1; }
  out="$(PYTHONMALLOC=malloc LD_LIBRARY_PATH="$libdir" "$program" \
         "$sample_definition" "$samples/sample-messages.hl7" 2>&1)" ||
    { echo "$program failed on the good samples:" >&2; echo "$out" >&2; exit 1; }
  grep -q "all 7 messages parsed" <<<"$out" ||
    { echo "$program: unexpected output on the good samples:" >&2; echo "$out" >&2; exit 1; }
  if out="$(PYTHONMALLOC=malloc LD_LIBRARY_PATH="$libdir" "$program" \
            "$sample_definition" "$samples/sample-errors.hl7" 2>&1)"; then
    echo "$program succeeded on the error samples" >&2; exit 1
  fi
  grep -q "4 of 5 messages failed" <<<"$out" && grep -q "FieldName: SetId" <<<"$out" ||
    { echo "$program: unexpected output on the error samples:" >&2; echo "$out" >&2; exit 1; }
}

# The README's short host on the installed sample: it parses its message.
check_readme_host() {
  local out
  out="$(PYTHONMALLOC=malloc LD_LIBRARY_PATH="$libdir" "$@" 2>&1)" ||
    { echo "the README's host failed: $*" >&2; echo "$out" >&2; exit 1; }
  grep -q "^ADT_A04" <<<"$out" ||
    { echo "the README's host: unexpected output: $*" >&2; echo "$out" >&2; exit 1; }
}

# pkg-config.
export PKG_CONFIG_PATH="$libdir/pkgconfig"
pc_samples="$(pkg-config --variable=sampledir vxm)"
[ "$(realpath "$pc_samples")" = "$(realpath "$samples")" ] ||
  { echo "pkg-config's sampledir is '$pc_samples', not $samples" >&2; exit 1; }
cc "${flags[@]}" -o "$work/app" "$work/src/app.c" $(pkg-config --cflags --libs vxm)
check_readme_host "$work/app" "$(pkg-config --variable=sampledir vxm)/hl7v2-sample.vmd"
cc "${flags[@]}" -Wl,--no-as-needed -o "$work/hello-pc" "$work/src/hello.c" \
  $(pkg-config --cflags --libs vxm)
check "$work/hello-pc"
cc "${flags[@]}" -o "$work/vxm_parse-pc" "$work/src/vxm_parse.c" $(pkg-config --cflags --libs vxm)
check_example "$work/vxm_parse-pc"
[ "$(pkg-config --modversion vxmw)" = "$(pkg-config --modversion vxm)" ] ||
  { echo "vxmw.pc and vxm.pc give different versions" >&2; exit 1; }
c++ -std=c++17 "${flags[@]}" -o "$work/vxm_parse_cpp-pc" "$work/src/vxm_parse.cpp" \
  $(pkg-config --cflags --libs vxmw)
check_example "$work/vxm_parse_cpp-pc"

# find_package.
cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_C_FLAGS="${flags[*]}" -DCMAKE_CXX_FLAGS="${flags[*]}" -DCMAKE_EXE_LINKER_FLAGS="${flags[*]}" >/dev/null
cmake --build "$work/build" >/dev/null
cmake_samples="$(cat "$work/build/sample-dir.txt")"
[ "$(realpath "$cmake_samples")" = "$(realpath "$samples")" ] ||
  { echo "the CMake package's VXM_SAMPLE_DIR is '$cmake_samples', not $samples" >&2; exit 1; }
check "$work/build/hello"
LD_LIBRARY_PATH="$libdir" PYTHONMALLOC=malloc ctest --test-dir "$work/build" -R '^app$' \
  --output-on-failure >/dev/null ||
  { echo "the README's host built with CMake failed on \${VXM_SAMPLE_DIR}" >&2; exit 1; }
check_example "$work/build/vxm_parse"
check_example "$work/build/vxm_parse_cpp"

# The install works wherever it is put. It is moved to another folder, and the library there is
# made blind to the folders the build named (the configured prefix's lib/vxm/python and the
# source tree's python/): in that copy their names lead to folders that do not exist. A host
# built against the moved install through pkg-config and through find_package runs an inbound
# script that imports qorv and a field equation, which the library runs through qorv: both find
# the package beside the library, in the moved install.
moved="$work/moved/vxm"
mkdir -p "$work/moved"
mv "$prefix" "$moved"
moved_libdir="$moved/$libdir_in_prefix"
configured_prefix="$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")"
configured_libdir="$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")"
[[ "$configured_libdir" = /* ]] || configured_libdir="$configured_prefix/$configured_libdir"
# Only the part above the last folder names changes: the linker may keep the library's own
# relative name (vxm/python) as the tail of the configured one.
python3 - "$moved_libdir/$(basename "$lib")" "$root" /python "$configured_libdir" /vxm/python <<'PY'
import os, sys
path, *pairs = sys.argv[1:]
data = open(path, "rb").read()
for above, tail in zip(pairs[0::2], pairs[1::2]):
    name = (above + tail).encode() + b"\0"
    if data.count(name) == 0:
        sys.exit(f"{path} does not name {above + tail}: the test cannot hide it")
    blind = ("/vxm-install-test-hidden" + "-" * len(above))[: len(above)]
    assert not os.path.exists(blind + tail)
    data = data.replace(name, (blind + tail).encode() + b"\0")
open(path, "wb").write(data)
PY
cp "$root/tests/examples/installedScriptHost.c" "$work/src/"
export PKG_CONFIG_PATH="$moved_libdir/pkgconfig"
[ "$(realpath "$(pkg-config --variable=libdir vxm)")" = "$(realpath "$moved_libdir")" ] ||
  { echo "the moved vxm.pc names $(pkg-config --variable=libdir vxm), not $moved_libdir" >&2; exit 1; }
cc "${flags[@]}" -o "$work/script-host-pc" "$work/src/installedScriptHost.c" $(pkg-config --cflags --libs vxm)
mkdir -p "$work/src/moved"
cat > "$work/src/moved/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(moved C)
find_package(vxm 6 REQUIRED CONFIG)
add_executable(script_host ../installedScriptHost.c)
target_link_libraries(script_host PRIVATE vxm::vxm)
file(WRITE ${CMAKE_BINARY_DIR}/sample-dir.txt "${VXM_SAMPLE_DIR}")
CMAKE
cmake -S "$work/src/moved" -B "$work/build-moved" -G Ninja -DCMAKE_PREFIX_PATH="$moved" \
  -DCMAKE_C_FLAGS="${flags[*]}" -DCMAKE_EXE_LINKER_FLAGS="${flags[*]}" >/dev/null
cmake --build "$work/build-moved" >/dev/null
[ "$(realpath "$(cat "$work/build-moved/sample-dir.txt")")" = "$(realpath "$moved/share/vxm")" ] ||
  { echo "the moved CMake package's VXM_SAMPLE_DIR is not in the moved install" >&2; exit 1; }
for program in "$work/script-host-pc" "$work/build-moved/script_host"; do
  out="$(cd "$work" && PYTHONMALLOC=malloc LD_LIBRARY_PATH="$moved_libdir" "$program" \
         "$(pkg-config --variable=sampledir vxm)/hl7v2-sample.vmd" 2>&1)" ||
    { echo "$program failed with the moved install:" >&2; echo "$out" >&2; exit 1; }
  grep -qxF "log: qorv: $moved_libdir/vxm/python/qorv/__init__.py" <<<"$out" &&
    grep -qF "FamilyName = 'HADDAD'" <<<"$out" ||
    { echo "$program: the moved install's scripts did not run on its own qorv:" >&2
      echo "$out" >&2; exit 1; }
done

echo "install test passed: $soname, pkg-config vxm and vxmw $(pkg-config --modversion vxm), find_package vxm::vxm and vxm::vxmw; the README's host and the example hosts (C and C++) built both ways parsed the installed samples in ${samples#"$prefix"/}; moved elsewhere, blind to the build's folders, the install's scripts ran on its own qorv"
