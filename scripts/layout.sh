#!/usr/bin/env bash
# Lays out the program folder from the build: program, template, layouts and help are
# refreshed; the registry and the unit databases are created only when missing.
set -euo pipefail
stage="$1"; dest="$2"
mkdir -p "$dest"
cp -f "$stage/r-48" "$dest/"
cp -f "$stage/fr.mdb" "$dest/"
for f in "$stage"/s?.slf; do [ -e "$f" ] && cp -f "$f" "$dest/"; done
[ -d "$stage/help" ] && cp -rf "$stage/help" "$dest/"
for f in Evap.bmp EvapQ.bmp; do [ -e "$stage/$f" ] && cp -f "$stage/$f" "$dest/"; done
if [ ! -e "$dest/r-48.mdb" ]; then
  cp "$stage/r-48.seed.mdb" "$dest/r-48.mdb"
  [ -e "$dest/t-1.mdb" ] || cp "$stage/fr.mdb" "$dest/t-1.mdb"
  for i in 0 1 2 3 4 5 6 7 8 9; do
    [ -e "$stage/s$i.slf" ] && [ ! -e "$dest/s$i-1.slf" ] && cp "$stage/s$i.slf" "$dest/s$i-1.slf"
  done
fi
true
