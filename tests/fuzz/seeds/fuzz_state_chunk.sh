#!/usr/bin/env bash
# Seeds of fuzz_state_chunk: state chunks zuhost saves from the plug-in file of a default
# build, over a spread of settings, each also as its plain document.
# Usage: fuzz_state_chunk.sh OUT_DIR BUILD_DIR (the build that holds tools/zuhost and Brisca.so)
set -euo pipefail
out=$1
build=$2
zuhost=$build/tools/zuhost/zuhost
plugin=$build/dynamics/Brisca.so
[ -x "$zuhost" ] && [ -f "$plugin" ] || { echo "fuzz_state_chunk.sh: no zuhost or Brisca.so in $build" >&2; exit 1; }
mkdir -p "$out"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
settings=(
  ""
  "--set 0=0.8 --set 7=0.1 --set 8=0.9"
  "--set 13=0.5 --set 14=1 --set 15=0.3 --set 16=0.6 --set 18=1"
  "--set 19=1 --set 20=0.7 --set 29=1 --set 30=0.6 --set 31=0.9"
  "--set 4=1 --set 9=1 --set 11=0.4 --set 12=0.8 --set 34=0.2 --set 35=0.7 --set 39=0.1"
  "--set 5=1 --set 6=0 --set 3=0.5 --set 26=1 --set 28=0.2"
)
i=0
for s in "${settings[@]}"; do
  # shellcheck disable=SC2086
  HOME=$home XDG_CONFIG_HOME=$home/config "$zuhost" "$plugin" $s --quiet --save-state "$out/state$i.bin" >/dev/null
  i=$((i + 1))
done
# The plain documents, which a mutation keeps readable far more often than a zlib stream.
/usr/bin/python3 - "$out" <<'PY'
import pathlib, sys, zlib
for f in sorted(pathlib.Path(sys.argv[1]).glob("state*.bin")):
    f.with_suffix(".xml").write_bytes(zlib.decompress(f.read_bytes()))
PY
