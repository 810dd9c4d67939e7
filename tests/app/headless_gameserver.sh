#!/usr/bin/env bash
# The game headless against the fake game server on a free loopback port, seeded with players:
# the run signs the device in, fetches the account, and the leaderboard stage shows pages from
# the server. Checks the result, both leaderboard screenshots, the server's request log and
# that no session token reached the preferences.
#   headless_gameserver.sh GAME FAKEGAMESERVER ASSETS DATA
set -u
GAME=$1 SERVER=$2 ASSETS=$3 DATA=$4
. "$(dirname "$0")/headless_common.sh"

rm -rf "$DATA"
mkdir -p "$DATA"
LOG="$DATA/server.log"
"$SERVER" --port 0 --seed 40 --key showcasekey >"$LOG" 2>&1 &
SERVER_PID=$!
trap 'kill "$SERVER_PID" 2>/dev/null; wait "$SERVER_PID" 2>/dev/null' EXIT

url=""
for _ in $(seq 100); do
  url=$(grep -Eo 'http://127\.0\.0\.1:[0-9]+' "$LOG" | head -n1)
  [ -n "$url" ] && break
  kill -0 "$SERVER_PID" 2>/dev/null || fail "the fake game server did not start: $(cat "$LOG")"
  sleep 0.05
done
[ -n "$url" ] || fail "the fake game server printed no address: $(cat "$LOG")"

cat >"$DATA/settings.json" <<JSON
{"GameServer": {"serverUri": "$url", "serverKey": "showcasekey"}}
JSON

# A French system language: the account's country is FR, which a third of the seeded players share.
env VELOURIN_ASSETS_DIR="$ASSETS" LANG=fr_FR.UTF-8 \
  "$GAME" --headless --data-dir "$DATA/game" --config "$DATA/settings.json" >"$DATA/out.txt" 2>"$DATA/err.txt"
code=$?
[ $code -eq 0 ] || fail "the headless run exited with $code: $(tail -n 30 "$DATA/err.txt")"
check_result "$DATA/out.txt"
for stage in leaderboard_global leaderboard_local; do
  check_shot "$DATA/game" "$stage" 540x960
done

# The server lists what it was asked once it has seen a request (every 0.1 s).
sleep 0.3
for call in "POST /v2/account/authenticate/device" "GET /v2/account" \
            "POST /v2/rpc/leaderboard_utils.get_leaderboard_ranking"; do
  grep -qx "$call" "$LOG" || fail "the server was never asked \"$call\"; it saw: $(cat "$LOG")"
done

PREFS="$DATA/game/prefs.json"
[ -f "$PREFS" ] || fail "no prefs.json in the data folder"
# Tokens are JWTs: their header, base64 of '{"', starts with "eyJ".
if grep -q 'eyJ' "$PREFS" || grep -Eiq '"[^"]*token[^"]*" *:' "$PREFS"; then
  fail "prefs.json holds a session token"
fi
echo "game server run: $(grep -c . "$LOG") lines of server log"
