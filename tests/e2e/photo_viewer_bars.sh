#!/usr/bin/env bash
# The photo viewer with its bars hidden: a swipe to the next photo hides the
# status bar and the navigation bar, and the viewer's black view then covers
# the status bar's strip too (the screenshot's top rows are black, not the
# window's white); a tap brings the bars back below the status bar.
set -uo pipefail
kelvaro=${1:?usage: photo_viewer_bars.sh PATH-TO-KELVARO PATH-TO-PNG-PROBE}
probe=${2:?usage: photo_viewer_bars.sh PATH-TO-KELVARO PATH-TO-PNG-PROBE}
source "$(dirname "$0")/home.bash"
new_home home

cat >"$home/script" <<SCRIPT
tap 澜悦榜
wait 1
tap 电影榜
wait 1.5
tap 1.
wait 4.25
tap 120,290
wait 2.25
tap #100
wait 2
swipe #257 -200 0
wait 2
screenshot $home/hidden.png
tap 160,240
wait 0.6
screenshot $home/shown.png
quit
SCRIPT
"$kelvaro" --home "$home" --script "$home/script" >"$home/out" 2>"$home/err" </dev/null
rc=$?
[ "$rc" -eq 0 ] || fail "exit code $rc"

awk -v dir="$home" 'BEGIN { n = 0 } /^$/ { n++; next } { print > (dir "/screen" n) }' "$home/out"
hidden=$(grep -l '^swiped' "$home"/screen* | head -1) || fail "the photo was not swiped"
grep -q 'NavigationBar' "$hidden" && fail "the bars did not hide"
shown=$(grep -l '^waited 0.6 s' "$home"/screen* | tail -1)
grep -q 'Button .* "保存"' "$shown" || fail "the bars did not come back"

# The status bar's strip (the top 20 points, 40 pixels at scale 2) is black
# in both pictures: the viewer's black view with the bars hidden, the status
# bar with them shown.
for picture in hidden shown; do
  "$probe" "$home/$picture.png" 20 5 320 20 620 35 | tail -3 | while IFS=, read -r r g b _; do
    [ $((r + g + b)) -lt 30 ] || { echo "pixel $r,$g,$b"; exit 1; }
  done || fail "the status bar's strip is not black in the $picture picture"
done
echo ok
