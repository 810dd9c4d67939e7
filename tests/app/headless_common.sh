# Helpers of the headless end-to-end scripts (sourced).

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# "WxH" of a PNG from its header chunk (32-bit big-endian width and height at offset 16).
png_size() {
  local hex
  hex=$(od -An -tx1 -j16 -N8 "$1" | tr -d ' \n')
  [ ${#hex} -eq 16 ] || return 1
  echo "$((16#${hex:0:8}))x$((16#${hex:8:8}))"
}

# Fails unless DATA/screenshots/NAME.png exists, is a PNG and is WANT (WxH) in size.
check_shot() {
  local shot="$1/screenshots/$2.png" want="$3" size
  [ -f "$shot" ] || fail "no $2 screenshot"
  [ "$(head -c 4 "$shot" | od -An -tx1 | tr -d ' \n')" = "89504e47" ] || fail "the $2 screenshot is not a PNG"
  size=$(png_size "$shot") || fail "the $2 screenshot is cut short"
  [ "$size" = "$want" ] || fail "the $2 screenshot is $size, not $want"
}

# Fails unless the run's output holds a result line with points, stars and perfect presses.
check_result() {
  local line
  line=$(grep -Eo 'result: score [0-9]+, [0-9]+ stars, perfect [0-9]+/[0-9]+' "$1") || fail "the run reported no result"
  echo "$line" | grep -Eq 'score 0,|, 0 stars|perfect 0/' && fail "the demo's song earned nothing: $line"
  echo "$line"
}
