# Helpers of the headless battle scripts (sourced after headless_common.sh).

# Prints the run's battle line and fails unless there is exactly one, against OPPONENT (bot or
# player), with a result, both scores and the points taken.
check_battle() {
  local lines
  lines=$(grep -Eo 'battle: (won|lost|draw) [0-9]+-[0-9]+ vs [a-z]+ points [0-9]+' "$1")
  [ -n "$lines" ] || fail "the run reported no battle: $(grep 'battle' "$1")"
  [ "$(echo "$lines" | wc -l)" -eq 1 ] || fail "the run reported more than one battle: $lines"
  echo "$lines" | grep -q " vs $2 " || fail "the battle was not against a $2: $lines"
  echo "$lines"
}
