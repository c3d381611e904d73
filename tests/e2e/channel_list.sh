#!/usr/bin/env bash
# The channel lists against the demo catalogue service: "电影" opens a list
# with its order segments and the first 20 tiles in 10 rows, a drag past the
# footer shows the next page, a segment reloads the list in its order (the
# tiles draw their names and scores themselves; the unit tests read them); the
# sport channel's newest clips are none, which shows the no-result image.
set -uo pipefail
kelvaro=${1:?usage: channel_list.sh PATH-TO-KELVARO}
source "$(dirname "$0")/home.bash"
new_home home

cat >"$home/script" <<'SCRIPT'
tap 电影
wait 3
drag #9000 0 -1200
wait 3
drag #9000 0 3000
tap 最新
dump
wait 3
back
tap 五星体育
wait 3
tap 最新
wait 3
quit
SCRIPT
"$kelvaro" --home "$home" --script "$home/script" >"$home/out" 2>"$home/err" </dev/null
rc=$?
[ "$rc" -eq 0 ] || fail "exit code $rc"

awk -v dir="$home" 'BEGIN { n = 0 } /^$/ { n++; next } { print > sprintf("%s/screen%03d", dir, n) }' "$home/out"
# Each command's screen, found by its first line.
screen() { grep -l "^$1" "$home"/screen* | head -1; }

first=$(screen "waited 3 s") || fail "no screen after the first wait"
grep -q 'Label .* "电影"$' "$first" || fail "the list is not titled 电影"
for caption in '"最新" bg=' '"最热" bg= selected' '"好评" bg='; do
  grep -q "Button (.*) $caption" "$first" || fail "no segment $caption"
done
grep -q 'TableView (0,0,320,416) content=320x1460' "$first" || fail "the first page is not 10 rows of 142 under the segments"
grep -q 'ChannelItemCell (0,40,320,142)' "$first" || fail "no first row of tiles"
grep -q 'Button (0,8,46,30) "筛选"' "$first" || fail "no filter button"

dragged=$(grep -l '^dragged TableView by (0,-1200)' "$home"/screen* | head -1) || fail "the list was not dragged"
grep -q '"加载中..."' "$dragged" || fail "the footer does not load after the drag"
more=$(grep -l 'content=320x2880' "$home"/screen* | head -1) || fail "the next page was not shown (20 rows)"

reordered=$(screen 'tapped Button "最新"') || fail "the segment was not tapped"
grep -q '"最新" bg= selected' "$reordered" || fail "the tapped segment is not selected"
grep -l 'content=320x1460' "$home"/screen* | grep -q . || fail "the new order's first page was not shown"

sport=$(grep -l 'image=noresult.png' "$home"/screen* | head -1) || fail "no no-result image for an empty order"
grep -q 'Label .* "五星体育"$' "$sport" || fail "the no-result image is not on the sport list"
grep -q 'CustomSegmentedControl (45,9,302,30) tag=9000' "$sport" || fail "the sport segments are not at x 45"
grep -q 'ImageView (84.5,127.5,151,161) image=noresult.png' "$sport" || fail "the no-result image is not centred"
grep -q 'ORVRefreshTableHeaderView' "$sport" && fail "the footer shows with no result"
echo ok
