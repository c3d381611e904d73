#!/usr/bin/env bash
# The console opens a detail page against the demo catalogue service: the
# rank entrance, the movie list, its first row, then the page's header texts,
# the stills count and, scrolled down, the two-comment preview with the
# comment total; back returns to the list.
set -uo pipefail
kelvaro=${1:?usage: media_detail.sh PATH-TO-KELVARO}
source "$(dirname "$0")/home.bash"
new_home home

printf 'tap 澜悦榜\nwait 1\ntap 电影榜\nwait 1.5\ntap 1.\nwait 2\ndrag 剧情 0 -300\nwait 1\nback\nquit\n' >"$home/script"
"$kelvaro" --home "$home" --script "$home/script" >"$home/out" 2>"$home/err" </dev/null
rc=$?
[ "$rc" -eq 0 ] || fail "exit code $rc"

awk -v dir="$home" 'BEGIN { n = 0 } /^$/ { n++; next } { print > (dir "/screen" n) }' "$home/out"
detail=$(grep -l '^waited 2 s' "$home"/screen* | tail -1) || fail "no dump of the detail page"
grep -q '^    TableView (0,44,320,416)' "$detail" || fail "the detail page's table is not the page"
grep -q 'Button (5,7,[0-9.]*,30) "返回"' "$detail" || fail "no back button"
grep -q 'ImageView (182,81,70,13) image=D0_star[0-5].png' "$detail" || fail "no star image"
grep -q 'Label (125,72,26,26) "[0-9]*"' "$detail" || fail "no rating"
grep -q 'Label (42,10,200,15) "([0-9]*张)"' "$detail" || fail "no stills count"
grep -q 'Label .* "剧情"$' "$detail" || fail "no plot row"
grep -q 'Label .* "花絮"$' "$detail" || fail "no behind-the-scenes row"

scrolled=$(grep -l '^waited 1 s' "$home"/screen* | tail -1)
grep -q 'Label (42,11,280,15) "([0-9]*条)"' "$scrolled" || fail "no comment total"
[ "$(grep -c 'Label (51,10,100,13) "' "$scrolled")" -eq 2 ] || fail "not two preview comments"
grep -q 'image=D0_bottom2.png' "$scrolled" || fail "no bottom edge under the comments"

back=$(grep -l '^tapped the back button' "$home"/screen*) || fail "back was not tapped"
grep -q '"每日" .*selected' "$back" || fail "back did not return to the rank list"
echo ok
