#!/usr/bin/env bash
# The home page's search field as on a phone: a searched word stays in the
# field after returning home, with the field's clear button; `clear` taps it
# (the placeholder is back and the field has the keyboard), so the next word
# is typed alone, and `search` presses the keyboard's search key for a word
# that has no tips (电影): its results open, one page of 20 rows.
set -uo pipefail
kelvaro=${1:?usage: search_field.sh PATH-TO-KELVARO PATH-TO-PNG-PROBE}
probe=${2:?usage: search_field.sh PATH-TO-KELVARO PATH-TO-PNG-PROBE}
source "$(dirname "$0")/home.bash"
new_home home
# The dump that follows the line (a command's answer), up to the next blank line.
screen() { awk -v line="$1" '$0 == line { on = 1 } on && /^$/ { exit } on' "$home/out"; }

printf 'tap #109\ntype 锦绣\nwait 1\nsearch\nwait 2\nback\nwait 1\nscreenshot %s\nclear\ntype 电影\nsearch\nwait 2\nquit\n' "$home/kept.png" >"$home/script"
"$kelvaro" --home "$home" --script "$home/script" >"$home/out" 2>"$home/err" </dev/null || fail "exit code $?"

back=$(awk '/^tapped the back button/ { on = 1 } on && /^waited 1 s$/ { go = 1 } go && /^$/ { exit } go' "$home/out")
echo "$back" | grep -q 'SearchBar (0,0,270,44) "锦绣"$' || fail "the searched word is not kept in the field"
echo "$back" | grep -q '^          Button (230,2,26,26) "×"$' || fail "no clear button while the field holds text"
# The × is drawn in the field (around (249,86), at scale 2).
"$probe" "$home/kept.png" 496 170 498 172 500 174 494 168 502 176 | tail -5 | awk -F, '$1 < 200 { dark = 1 } END { exit !dark }' \
  || fail "the clear button is not drawn"
cleared=$(screen "$(grep -m1 '^tapped the clear button at' "$home/out")")
[ -n "$cleared" ] || fail "the clear button was not tapped"
echo "$cleared" | grep -q 'SearchBar (0,0,270,44) placeholder="搜索影片、演员" editing' || fail "clearing did not empty the field"
echo "$cleared" | grep -q '"×"' && fail "the clear button shows on an empty field"
grep -q '^typed "电影"$' "$home/out" || fail "电影 was not typed"
grep -q 'SearchBar (0,0,270,44) "电影" editing' "$home/out" || fail "the field does not hold 电影 alone"
grep -q '^searched for "电影"$' "$home/out" || fail "the search key was not pressed"
results=$(awk '/^searched for "电影"$/ { on = 1 } on && /^waited 2 s$/ { go = 1 } go && /^$/ { exit } go' "$home/out")
echo "$results" | grep -q 'Label (140,10,40,24) "电影"$' || fail "the results are not titled 电影"
echo "$results" | grep -q 'TableView (0,0,320,416) content=320x2440' || fail "not a page of 20 results"
echo ok
