#!/usr/bin/env bash
# The game headless with the ad stand-ins filling every unit, full-screen ads closing by
# themselves, and a remote configuration that puts a banner at the bottom; the demo misses
# one tile of a replayed song so that the continue popup opens. Checks the result and the
# screenshots of a full-screen ad, a banner and the continue popup besides the usual ones.
#   headless_ads.sh GAME ASSETS DATA
set -u
GAME=$1 ASSETS=$2 DATA=$3
. "$(dirname "$0")/headless_common.sh"

rm -rf "$DATA"
mkdir -p "$DATA"
cat >"$DATA/remote.json" <<'JSON'
{"BannerPosition": 1}
JSON
cat >"$DATA/settings.json" <<JSON
{"Ads": {"Profile": "test", "AutoCloseSeconds": 2, "LoadDelay": 0.2},
 "Analytics": {"RemoteValues": "$DATA/remote.json"}}
JSON

env VELOURIN_ASSETS_DIR="$ASSETS" VELOURIN_DEMO_MISS_ONCE=1 \
  "$GAME" --headless --data-dir "$DATA/game" --config "$DATA/settings.json" >"$DATA/out.txt" 2>"$DATA/err.txt"
code=$?
[ $code -eq 0 ] || fail "the headless run exited with $code: $(tail -n 30 "$DATA/err.txt")"
check_result "$DATA/out.txt"
for stage in loading play result home leaderboard_global leaderboard_local ad_overlay banner continue; do
  check_shot "$DATA/game" "$stage" 540x960
done
echo "ads run: $(ls "$DATA/game/screenshots" | tr '\n' ' ')"
