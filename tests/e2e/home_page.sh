#!/usr/bin/env bash
# The console runs the client against the demo catalogue service (started on
# its own, since no server is configured): the home page comes up with its
# buttons, a channel button opens the channel list with the home
# button, back returns to the home page, and quit ends with exit code 0.
set -uo pipefail
kelvaro=${1:?usage: home_page.sh PATH-TO-KELVARO}
source "$(dirname "$0")/home.bash"
new_home home

printf 'dump\ntap 电影\nback\nquit\n' >"$home/script"
"$kelvaro" --home "$home" --script "$home/script" >"$home/out" 2>"$home/err" </dev/null
rc=$?
[ "$rc" -eq 0 ] || fail "exit code $rc"
grep -q 'demo catalogue service is on http://127.0.0.1:' "$home/out" "$home/err" || fail "the demo service did not start"

# The screens, one dump per command, split at the blank lines between them.
awk -v dir="$home" 'BEGIN { n = 0 } /^$/ { n++; next } { print > (dir "/screen" n) }' "$home/out"
first="$home/screen0"
grep -q '^Window (0,0,320,480)$' "$first" || fail "no window in the first dump"
grep -q 'NavigationBar (0,0,320,44)' "$first" || fail "no navigation bar"
grep -q 'Label .* "澜悦"$' "$first" || fail "no title 澜悦"
grep -q 'SearchBar (0,0,270,44) placeholder="搜索影片、演员"' "$first" || fail "no search bar"
for button in '"精选" .* tag=100' '"电影" .* tag=101' '"五星体育" .* tag=106' '"下载管理" .* tag=108' '"设置" .* tag=111'; do
  grep -q "Button .*$button" "$first" || fail "no button $button"
done
[ "$(grep -c '^      Button (' "$first")" -eq 12 ] || fail "not eleven buttons and the search button"

channel=$(grep -l '^tapped Button "电影"' "$home"/screen*) || fail "the movie button was not tapped"
grep -q 'Label .* "电影"$' "$channel" || fail "the channel screen is not titled 电影"
grep -q "CustomSegmentedControl (8,9,302,30) tag=9000" "$channel" || fail "no order segments"
grep -q 'Button (5,6.5,46,31) image=common_home.png' "$channel" || fail "no home button"

back=$(grep -l '^tapped the back button' "$home"/screen*) || fail "back was not tapped"
grep -q 'Label .* "澜悦"$' "$back" || fail "back did not return to the home page"
grep -q '"电影" .* tag=101' "$back" || fail "the home page's buttons are not back"
echo ok
