#!/usr/bin/env bash
# The console plays a movie against the demo catalogue service: the rank
# entrance, the movie list, its first row, "观看". Six seconds later the
# player shows a decoded picture with its playback time near 5 s and its
# controls have hidden themselves; a tap on the picture brings them back and
# the screenshot shows the picture (not black) under the scrubber's white
# thumb. Dragging the thumb seeks ahead (the drag-buffer beacon reaches the
# service with the times of the seek), "完成" returns to the detail page and
# the play history holds the position.
set -uo pipefail
kelvaro=${1:?usage: player.sh PATH-TO-KELVARO PATH-TO-PNG-PROBE}
probe=${2:?usage: player.sh PATH-TO-KELVARO PATH-TO-PNG-PROBE}
source "$(dirname "$0")/home.bash"
new_home home

# The scrubber spans (114,5)-(418,35) on the screen, 48 s of movie over its
# 284-point track: its thumb is within a finger's reach of x=152 between
# 1.5 s and 8 s, and 142 points on are 24 s further.
printf '%s\n' 'tap 澜悦榜' 'wait 1' 'tap 电影榜' 'wait 1.5' 'tap 1.' 'wait 3' 'tap 观看' 'wait 6' 'tap 240,150' \
  "screenshot $home/play.png" 'drag 152,20 142 0' 'wait 3' 'served /ecom_mobile/dbuffer' 'tap 完成' 'wait 1' 'quit' \
  >"$home/script"
"$kelvaro" --home "$home" --script "$home/script" >"$home/out" 2>"$home/err" </dev/null
rc=$?
[ "$rc" -eq 0 ] || fail "exit code $rc"

awk -v dir="$home" 'BEGIN { n = 0 } /^$/ { n++; next } { print > (dir "/screen" n) }' "$home/out"
playing=$(grep -l '^waited 6 s' "$home"/screen* | head -1) || fail "no dump of the player"
line=$(grep -m1 'MoviePlayerView (0,-15,480,335)' "$playing") || fail "the player is not shown"
echo "$line" | grep -q 'load=playing picture=320x180' || fail "no decoded picture: $line"
time=$(echo "$line" | sed -E 's/.* time=([0-9.]+).*/\1/')
awk -v t="$time" 'BEGIN { exit !(t >= 3.5 && t <= 6.5) }' || fail "playback time $time is not near 5 s"
grep -q 'Button (5,20,50,30) "完成"' "$playing" && fail "the controls did not hide"
tapped=$(grep -l '^tapped (240,150)' "$home"/screen* | head -1) || fail "no dump after the tap"
grep -q 'Slider (114,20,304,30) value=' "$tapped" || fail "the tap did not show the controls"

# The picture fills the player's width below the top bar; points in it (at
# scale 2) are the test picture's field, nowhere near black. The thumb is
# white in the top bar.
"$probe" "$home/play.png" 200 300 500 200 300 500 | tail -3 | while IFS=, read -r r g b _; do
  [ $((r + g + b)) -gt 150 ] || { echo "pixel $r,$g,$b is black"; exit 1; }
done || fail "the screenshot shows no decoded picture"
"$probe" "$home/play.png" 290 40 298 40 306 40 314 40 322 40 330 40 | tail -6 | grep -qE '^2[3-5][0-9],2[3-5][0-9],2[3-5][0-9]' ||
  fail "the screenshot shows no scrubber thumb"

dragged=$(grep -l '^dragged Slider from (152,20)' "$home"/screen* | head -1) || fail "the thumb was not dragged"
seeked=$(grep -m1 'MoviePlayerView (0,-15,480,335)' "$dragged" | sed -E 's/.* time=([0-9.]+).*/\1/')
awk -v t="$seeked" 'BEGIN { exit !(t >= 26 && t <= 34) }' || fail "playback time $seeked after the seek is not near 30 s"
beacon=$(grep -m1 '^served GET /ecom_mobile/dbuffer' "$home/out") || fail "no drag-buffer beacon"
bpos=$(echo "$beacon" | sed -E 's/.*bpos=([0-9.]+).*/\1/')
spos=$(echo "$beacon" | sed -E 's/.*spos=([0-9.]+).*/\1/')
awk -v b="$bpos" -v s="$spos" 'BEGIN { exit !(b >= 26000 && b <= 31000 && s >= 3500 && s <= 7000) }' ||
  fail "the beacon's times (spos $spos, bpos $bpos) are not those of the seek"

back=$(ls "$home"/screen* | sort -V | tail -1)
grep -q 'MoviePlayerView' "$back" && fail "the player did not close"
grep -q 'Button .* "观看"' "$back" || fail "not back on the detail page"

if command -v python3 >/dev/null 2>&1; then
  position=$(python3 -c 'import sqlite3,sys; print(sqlite3.connect(sys.argv[1]).execute("select playPositionTime from PlayHistory").fetchone()[0])' \
             "$home/Documents/history.db.sqlite") || fail "no play history row"
  awk -v p="$position" 'BEGIN { exit !(p >= 26 && p <= 37) }' || fail "stored position $position is not near 30 s"
fi
echo ok
