#!/usr/bin/env bash
# Two games headless at once in their demo battle mode, each with its own data folder, over a
# private Redis server on a unix socket: they meet in the mode's room, play the battle song
# against each other and reach the battle result. Checks that both report a battle against a
# player, that each one's opponent score is the other's own score (the final score is written
# exactly; only the running one is throttled), and the screenshots of both. Then, on the result
# screen, the room's master says a line and asks for a re-duel; the other's card shows the
# line and it accepts; both start the re-duel on the same song.
#   headless_battle_redis.sh GAME ASSETS DATA
set -u
GAME=$1 ASSETS=$2 DATA=$3
. "$(dirname "$0")/headless_common.sh"
. "$(dirname "$0")/headless_battle_common.sh"

rm -rf "$DATA"
mkdir -p "$DATA"
# A short private folder: a unix socket path is limited to about 100 bytes.
SOCKDIR=$(mktemp -d /tmp/velourin-battle.XXXXXX)
SOCKET="$SOCKDIR/redis.sock"
PIDS=()
cleanup() {
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  [ -n "${REDIS_PID:-}" ] && kill "$REDIS_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$SOCKDIR"
}
trap cleanup EXIT

setpriv --pdeathsig KILL redis-server --port 0 --unixsocket "$SOCKET" --save '' --appendonly no \
  --dir "$SOCKDIR" >"$DATA/redis.log" 2>&1 &
REDIS_PID=$!
for _ in $(seq 100); do
  [ -S "$SOCKET" ] && break
  kill -0 "$REDIS_PID" 2>/dev/null || fail "redis-server did not start: $(cat "$DATA/redis.log")"
  sleep 0.05
done
[ -S "$SOCKET" ] || fail "redis-server made no socket: $(cat "$DATA/redis.log")"

cat >"$DATA/settings.json" <<JSON
{"Rooms": {"Address": "unix:$SOCKET"}}
JSON

for side in a b; do
  env VELOURIN_ASSETS_DIR="$ASSETS" VELOURIN_DEMO_BATTLE=1 \
    "$GAME" --headless --data-dir "$DATA/$side" --config "$DATA/settings.json" \
    >"$DATA/$side.out.txt" 2>"$DATA/$side.err.txt" &
  PIDS+=($!)
done
codes=()
for pid in "${PIDS[@]}"; do
  wait "$pid"
  codes+=($?)
done
PIDS=()
i=0
for side in a b; do
  [ "${codes[$i]}" -eq 0 ] || fail "game $side exited with ${codes[$i]}: $(tail -n 30 "$DATA/$side.err.txt")"
  i=$((i + 1))
done

declare -A own other
for side in a b; do
  check_result "$DATA/$side.out.txt" >/dev/null
  line=$(check_battle "$DATA/$side.out.txt" player) || exit 1
  scores=$(echo "$line" | grep -Eo '[0-9]+-[0-9]+')
  own[$side]=${scores%-*}
  other[$side]=${scores#*-}
  [ "${own[$side]}" -gt 0 ] || fail "game $side scored nothing: $line"
  for stage in lobby battle battle_result; do
    check_shot "$DATA/$side" "$stage" 540x960
  done
  echo "game $side: $line"
done
[ "${other[a]}" = "${own[b]}" ] || fail "game a saw its opponent score ${other[a]}, game b scored ${own[b]}"
[ "${other[b]}" = "${own[a]}" ] || fail "game b saw its opponent score ${other[b]}, game a scored ${own[a]}"

# Chat and re-duel: exactly one side heard the line, and both started the re-duel on one song.
said=$(cat "$DATA/a.out.txt" "$DATA/b.out.txt" | grep -c 'battle: the opponent said "[^"]\+"')
[ "$said" -eq 1 ] || fail "the chat line was heard $said times (one side says it, the other hears it)"
for side in a b; do
  grep -q 'battle: the opponent said' "$DATA/$side.out.txt" && check_shot "$DATA/$side" battle_chat 540x960 &&
    check_shot "$DATA/$side" battle_reduel 540x960
done
songs=()
for side in a b; do
  song=$(grep -Eo 'battle: re-duel on song [0-9]+' "$DATA/$side.out.txt" | grep -Eo '[0-9]+$') ||
    fail "game $side did not start the re-duel: $(grep 'battle' "$DATA/$side.out.txt")"
  songs+=("$song")
done
[ "${songs[0]}" = "${songs[1]}" ] || fail "the re-duel songs differ: ${songs[0]} and ${songs[1]}"
[ "${songs[0]}" -gt 0 ] || fail "the re-duel named no song"
echo "chat heard once; re-duel on song ${songs[0]}"
