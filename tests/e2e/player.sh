#!/usr/bin/env bash
# The console plays a movie against the demo catalogue service: the rank
# entrance, the movie list, its first row, "观看"; five seconds later the
# player shows a decoded picture with its playback time near 5 s, and its
# screenshot shows the test picture (not black); "完成" returns to the detail
# page and the play history holds the position.
set -uo pipefail
kelvaro=${1:?usage: player.sh PATH-TO-KELVARO PATH-TO-PNG-PROBE}
probe=${2:?usage: player.sh PATH-TO-KELVARO PATH-TO-PNG-PROBE}
source "$(dirname "$0")/home.bash"
new_home home

printf 'tap 澜悦榜\nwait 1\ntap 电影榜\nwait 1.5\ntap 1.\nwait 3\ntap 观看\nwait 5\nscreenshot %s\ntap 完成\nwait 1\nquit\n' \
  "$home/play.png" >"$home/script"
"$kelvaro" --home "$home" --script "$home/script" >"$home/out" 2>"$home/err" </dev/null
rc=$?
fail() { echo "$1"; echo "--- output"; cat "$home/out"; echo "--- errors"; cat "$home/err"; exit 1; }
[ "$rc" -eq 0 ] || fail "exit code $rc"

awk -v dir="$home" 'BEGIN { n = 0 } /^$/ { n++; next } { print > (dir "/screen" n) }' "$home/out"
playing=$(grep -l '^waited 5 s' "$home"/screen* | tail -1) || fail "no dump of the player"
line=$(grep -m1 'MoviePlayerView (0,-15,480,335)' "$playing") || fail "the player is not shown"
echo "$line" | grep -q 'load=playing picture=320x180' || fail "no decoded picture: $line"
time=$(echo "$line" | sed -E 's/.* time=([0-9.]+).*/\1/')
awk -v t="$time" 'BEGIN { exit !(t >= 3.0 && t <= 5.5) }' || fail "playback time $time is not near 5 s"

# The picture fills the player's width below the top edge; points in it
# (at scale 2) are the test picture's field, nowhere near black.
"$probe" "$home/play.png" 200 300 500 200 300 500 | tail -3 | while IFS=, read -r r g b _; do
  [ $((r + g + b)) -gt 150 ] || { echo "pixel $r,$g,$b is black"; exit 1; }
done || fail "the screenshot shows no decoded picture"

back=$(grep -l '^waited 1 s' "$home"/screen* | tail -1)
grep -q 'MoviePlayerView' "$back" && fail "the player did not close"
grep -q 'Button .* "观看"' "$back" || fail "not back on the detail page"

if command -v python3 >/dev/null 2>&1; then
  position=$(python3 -c 'import sqlite3,sys; print(sqlite3.connect(sys.argv[1]).execute("select playPositionTime from PlayHistory").fetchone()[0])' \
             "$home/Documents/history.db.sqlite") || fail "no play history row"
  awk -v p="$position" 'BEGIN { exit !(p >= 3.0 && p <= 5.5) }' || fail "stored position $position is not near 5 s"
fi
echo ok
