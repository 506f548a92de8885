#!/usr/bin/env bash
# Libraries at flags 0, 3 and 7 from the independent Python builder: small text and binary
# entries, a sub-folder, an empty entry. Called with OUT BUILD.
set -euo pipefail
out=$1
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/sub"
printf 'licence text %s\n' $(seq 1 200) > "$work/licence.txt"
head -c 3000 /dev/urandom > "$work/a.bin"
: > "$work/empty.bin"
printf 'abcabcabc%.0s' $(seq 1 300) > "$work/sub/b.txt"
cat > "$work/def.xml" <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<install name="Seed"><licence source="licence.txt"/>
<files name="Main" destination="{programfiles}/S"><file name="a.bin" op="create" source="a.bin"/>
<file name="" op="create" source="empty.bin"/><dir name="sub" op="create"><file name="b.txt" op="create" source="sub/b.txt"/></dir></files>
<onsuccess/><onabort/><onerror/></install>
XML
for flags in 0 3 7; do
  /usr/bin/python3 "$here/tools/make_lrl.py" build --flags $flags "$work/def.xml" "$out/seed$flags.lrl"
done
