#!/usr/bin/env bash
# In the photo viewer every page's photo has tag 257; `pinch #257` zooms the
# photo on the screen (the page at the pager's offset), not a neighbour page
# off the screen (only that one is zoomed), and `turn #257` reaches a page's
# two-finger turn.
set -uo pipefail
kelvaro=${1:?usage: photo_viewer_targets.sh PATH-TO-KELVARO}
source "$(dirname "$0")/home.bash"
new_home home
# The dump that follows the line (a command's answer), up to the next blank line.
screen() { awk -v line="$1" '$0 == line { on = 1 } on && /^$/ { exit } on' "$home/out"; }

printf 'tap 澜悦榜\nwait 1\ntap 电影榜\nwait 1.5\ntap 1.\nwait 3\ntap 120,290\nwait 2.25\ntap #101\nwait 2\npinch #257 2\nturn #257 0.3\nquit\n' >"$home/script"
"$kelvaro" --home "$home" --script "$home/script" >"$home/out" 2>"$home/err" </dev/null || fail "exit code $?"

pinched=$(screen "pinched ScrollView to 2, zoom 2")
[ -n "$pinched" ] || fail "the pinch did not zoom"
offset=$(echo "$pinched" | sed -n -E 's/^ *ScrollView .* offset=\(([0-9.]+),0\) paging$/\1/p' | head -1)
[ -n "$offset" ] && [ "$offset" != 0 ] || fail "the viewer does not show a middle page"
page=$(echo "$pinched" | grep -B1 ' zoom=2$' | head -1)
echo "$page" | grep -q "^ *View ($offset,0,320,480) gesture=rotation$" || fail "the zoomed photo is not on the page at $offset: $page"
[ "$(echo "$pinched" | grep -c ' zoom=')" -eq 1 ] || fail "more than one photo zoomed"
grep -q '^turned View through 1 steps to 0.3$' "$home/out" || fail "the photo did not turn"
echo ok
