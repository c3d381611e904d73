#!/usr/bin/env bash
# The feedback page as a picture: the bundled page is drawn on its own
# background with its dark labels, its bordered white fields showing their
# grey placeholders and its orange button with a white title; filling the
# fields draws their values (dark text where the placeholders were), and
# submitting it draws the answer in place of the form.
set -uo pipefail
kelvaro=${1:?usage: feedback_page.sh PATH-TO-KELVARO PATH-TO-PNG-PROBE}
probe=${2:?usage: feedback_page.sh PATH-TO-KELVARO PATH-TO-PNG-PROBE}
source "$(dirname "$0")/home.bash"
new_home home

cat >"$home/script" <<SCRIPT
tap 设置
wait 1
tap 问题反馈
wait 1
screenshot $home/empty.png
fill content 画面卡顿
fill contact me@example.com
screenshot $home/filled.png
submit
wait 3
screenshot $home/submitted.png
quit
SCRIPT
"$kelvaro" --home "$home" --script "$home/script" >"$home/out" 2>"$home/err" </dev/null
rc=$?
[ "$rc" -eq 0 ] || fail "exit code $rc"
for shot in empty filled submitted; do
  grep -q "^wrote $home/$shot.png\$" "$home/out" || fail "no $shot screenshot"
done
grep -q '^        drew "画面卡顿" in' "$home/out" || fail "the dump does not show the filled value drawn"

# Pictures are at scale 2: a point of the screen is two pixels. The page
# starts below the status and navigation bars, 64 points down.
pixel() { "$probe" "$1" "$2" "$3" | tail -1; }
# The darkest and the brightest (r+g+b)/3 over a grid of pixels: FILE X0 X1 Y0 Y1.
range() {
  local args=() x y
  for ((y = $4; y <= $5; y += 2)); do
    for ((x = $2; x <= $3; x += 2)); do args+=("$x" "$y"); done
  done
  "$probe" "$1" "${args[@]}" | tail -n +2 | awk -F, '
    { v = int(($1 + $2 + $3) / 3); if (NR == 1 || v < lo) lo = v; if (NR == 1 || v > hi) hi = v }
    END { print lo, hi }'
}
# Whether a pixel is the colour R G B, give or take 12 in each channel.
near() {
  local r g b
  IFS=, read -r r g b _ <<<"$(pixel "$1" "$2" "$3")"
  for d in $((r - $4)) $((g - $5)) $((b - $6)); do [ "${d#-}" -le 12 ] || return 1; done
}

empty=$home/empty.png filled=$home/filled.png
near "$empty" 10 900 244 241 236 || fail "the page's background is not drawn: $(pixel "$empty" 10 900)"
read -r lo _ <<<"$(range "$empty" 24 248 184 218)"
[ "$lo" -lt 120 ] || fail "no dark text in the first label ($lo)"
read -r lo _ <<<"$(range "$empty" 300 600 184 218)"
[ "$lo" -gt 200 ] || fail "something dark beside the first label ($lo)"
near "$empty" 24 400 200 196 190 || fail "no border at the textarea's left edge: $(pixel "$empty" 24 400)"
near "$empty" 300 450 255 255 255 || fail "the textarea is not white inside: $(pixel "$empty" 300 450)"
near "$empty" 24 674 200 196 190 || fail "no border at the contact field's left edge: $(pixel "$empty" 24 674)"
near "$empty" 40 776 243 121 48 || fail "the button is not orange: $(pixel "$empty" 40 776)"
read -r _ hi <<<"$(range "$empty" 280 360 760 792)"
[ "$hi" -gt 235 ] || fail "no white title on the button ($hi)"

# The fields' text: grey placeholders while empty, dark values once filled.
for field in "260 294 textarea" "658 690 contact"; do
  read -r y0 y1 name <<<"$field"
  read -r lo hi <<<"$(range "$empty" 38 240 "$y0" "$y1")"
  [ "$lo" -gt 140 ] && [ "$lo" -lt 230 ] || fail "the empty $name does not show a grey placeholder ($lo)"
  read -r lo _ <<<"$(range "$filled" 38 240 "$y0" "$y1")"
  [ "$lo" -lt 60 ] || fail "the filled $name does not show its value in dark text ($lo)"
done

# After the submission the answer is drawn in place of the form.
near "$home/submitted.png" 24 400 200 196 190 && fail "the form is still drawn after the submission"
echo ok
