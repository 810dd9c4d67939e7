#!/usr/bin/env bash
# The game headless in its demo battle mode with no rooms address (the in-process hub): the
# lone player waits out the lobby countdown, plays the battle song against the bot and reaches
# the battle result. Checks the battle line and the lobby, battle and result screenshots.
#   headless_battle_bot.sh GAME ASSETS DATA
set -u
GAME=$1 ASSETS=$2 DATA=$3
. "$(dirname "$0")/headless_common.sh"
. "$(dirname "$0")/headless_battle_common.sh"

rm -rf "$DATA"
mkdir -p "$DATA"
env VELOURIN_ASSETS_DIR="$ASSETS" VELOURIN_DEMO_BATTLE=1 \
  "$GAME" --headless --data-dir "$DATA/game" >"$DATA/out.txt" 2>"$DATA/err.txt"
code=$?
[ $code -eq 0 ] || fail "the headless run exited with $code: $(tail -n 30 "$DATA/err.txt")"
check_result "$DATA/out.txt"
line=$(check_battle "$DATA/out.txt" bot) || exit 1
# Against the bot the player's score is real and both sides end with points.
echo "$line" | grep -Eq ' 0-[0-9]+ | points 0$' && fail "the bot battle earned nothing: $line"
for stage in home lobby battle battle_result; do
  check_shot "$DATA/game" "$stage" 540x960
done
echo "$line"
