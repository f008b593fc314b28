#!/usr/bin/env bash
# The demo writes nothing outside the tree but the packages it installs: the compiler cache its
# build uses, as ccache itself resolves it with the demo's settings and no CCACHE_DIR of the
# caller's, lies inside the tree.
#   demoCompilerCache.sh path/to/scripts/demo.sh
set -euo pipefail
demo="$1"
root="$(cd "$(dirname "$demo")/.." && pwd)"
if ! command -v ccache >/dev/null; then
  echo "no ccache: the demo's build uses no compiler cache"
  exit 0
fi
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
settings="$(grep -E '^export CCACHE_' "$demo")"
store="$(env -u CCACHE_DIR -u CCACHE_CONFIGPATH -u XDG_CACHE_HOME HOME="$home" \
           bash -c "root='$root'; $settings; ccache -k cache_dir")"
case "$store" in
  "$root"/*) echo "the demo's compiler cache is ${store#"$root"/}" ;;
  *) echo "the demo's compiler cache is $store, outside the tree $root" >&2; exit 1 ;;
esac
