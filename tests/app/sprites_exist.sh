#!/usr/bin/env bash
# Every sprite path the game's code names ("Sprites/...") must be a file of assets/: a missing
# one draws as a plain square. Paths that end in "_" are prefixes completed at run time
# (digits and the like); each of those must have at least one file.
set -euo pipefail
root=$1
cd "$root"
missing=0
while read -r path; do
  if [[ $path == *_ ]]; then
    compgen -G "assets/${path}*.png" >/dev/null || { echo "no sprite starts with $path"; missing=1; }
  elif [ ! -f "assets/$path.png" ]; then
    echo "missing sprite: $path (named in $(grep -rl --include='*.cpp' --include='*.h' "\"$path\"" app battle \
backend framework gameplay home monetization profile platform | tr '\n' ' '))"
    missing=1
  fi
done < <(grep -rhoE --include='*.cpp' --include='*.h' '"Sprites/[A-Za-z0-9_/]+"' app battle backend framework \
           gameplay home monetization profile platform | tr -d '"' | sort -u)
[ "$missing" -eq 0 ] && echo "every named sprite exists"
exit "$missing"
