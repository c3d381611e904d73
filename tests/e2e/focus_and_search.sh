#!/usr/bin/env bash
# The console against the demo catalogue service: "精选" opens the endless
# pager of the five featured pictures; two swipes move the three views on
# (with the dots), a tap on the picture opens that item's detail page. The
# home page's search finds an actor's seven results, one row each, and a
# result opens its detail page; a word nothing holds shows the hot-word
# panel, and a hot word searches again. Screenshots of the pager and of the
# panel are read back.
set -uo pipefail
kelvaro=${1:?usage: focus_and_search.sh PATH-TO-KELVARO PATH-TO-PNG-PROBE}
probe=${2:?usage: focus_and_search.sh PATH-TO-KELVARO PATH-TO-PNG-PROBE}
source "$(dirname "$0")/home.bash"
new_home home
# The dump that follows the line (a command's answer), up to the next blank line.
screen() { awk -v line="$1" '$0 == line { on = 1 } on && /^$/ { exit } on' "$home/out"; }
banners() { screen "$1" | grep -o 'url="[^"]*banner_[0-9]*.png"' | grep -o 'banner_[0-9]*' | tr '\n' ' '; }

# --- the focus pager
cat >"$home/script" <<SCRIPT
wait 1
tap 精选
wait 2
swipe 160,200 -200 0
wait 1.1
swipe 160,200 -200 0
wait 1.2
screenshot $home/pager.png
tap 160,200
wait 2.5
quit
SCRIPT
"$kelvaro" --home "$home" --script "$home/script" >"$home/out" 2>"$home/err" </dev/null
rc=$?
[ "$rc" -eq 0 ] || fail "exit code $rc"

screen "waited 2 s" | grep -q 'Label (140,10,40,24) "精选"' || fail "no pager titled 精选"
[ "$(banners "waited 2 s")" = "banner_4 banner_0 banner_1 " ] || fail "the first picture is not between the last and the second"
screen "waited 2 s" | grep -q 'PageControl .* page=1/' || fail "the first dot is not lit"
[ "$(banners "waited 1.1 s")" = "banner_0 banner_1 banner_2 " ] || fail "the first swipe did not move the views on"
[ "$(banners "waited 1.2 s")" = "banner_1 banner_2 banner_3 " ] || fail "the second swipe did not move the views on"
screen "waited 1.2 s" | grep -q 'PageControl .* page=3/' || fail "the third dot is not lit"
detail=$(screen "waited 2.5 s")
echo "$detail" | grep -q 'Button (5,7,[0-9.]*,30) "精选"' || fail "the tap did not open a detail page with a way back"
echo "$detail" | grep -q 'Label .*快乐大集合是' || fail "the detail page is not the third featured item's"

size=$("$probe" "$home/pager.png" | head -1) || fail "the pager's screenshot does not decode"
[ "$size" = "640x960" ] || fail "the pager's screenshot is $size"
# The picture fills the pager: no pixel of its middle is the black of an empty page.
for px in $("$probe" "$home/pager.png" 320 400 40 300 600 700 | tail -3); do
  [ "${px%,*}" != "0,0,0" ] || fail "the pager shows no picture at a probe ($px)"
done

# --- a search with results
cat >"$home/script" <<SCRIPT
wait 1
tap #109
type 赵文博
search
wait 2
tap 红尘故事
wait 2.5
quit
SCRIPT
"$kelvaro" --home "$home" --script "$home/script" >"$home/out" 2>"$home/err" </dev/null
rc=$?
[ "$rc" -eq 0 ] || fail "exit code $rc"
results=$(screen "waited 2 s")
echo "$results" | grep -q 'Label .* "赵文博"$' || fail "the results are not titled with the keyword"
echo "$results" | grep -q 'TableView (0,0,320,416) content=320x854' || fail "not seven rows of 122 points"
[ "$(echo "$results" | grep -c '^        SearchResultItemCell (0,[0-9]*,320,122)')" -ge 3 ] || fail "no result rows"
echo "$results" | grep -q 'drew ".*赵文博.*" in (90,47,205,60) system 12' || fail "no row names the actor"
echo "$results" | grep -q 'drew "([0-9]*人评价)"' || fail "no ratings drawn"
opened=$(screen "waited 2.5 s")
echo "$opened" | grep -q 'Label .* "红尘故事"$' || fail "the result did not open a page titled with its name"
echo "$opened" | grep -q 'Label .*红尘故事讲述了' || fail "the page opened is not the result's detail page"
echo "$opened" | grep -q 'Button (5,7,[0-9.]*,30) "返回"' || fail "the detail page has no way back"

# --- a search without results: the hot words, and one searched
cat >"$home/script" <<SCRIPT
wait 1
tap #109
type 没有这个词
search
wait 2
screenshot $home/none.png
tap 长风往事
wait 2.5
quit
SCRIPT
"$kelvaro" --home "$home" --script "$home/script" >"$home/out" 2>"$home/err" </dev/null
rc=$?
[ "$rc" -eq 0 ] || fail "exit code $rc"
panel=$(screen "waited 2 s")
echo "$panel" | grep -q 'NoSearchResultView (0,0,320,416)' || fail "no hot-word panel over the screen"
echo "$panel" | grep -q 'Label (48,17,274,16) "没有找到相关结果,试试下面热词吧"' || fail "no no-result text"
[ "$(echo "$panel" | grep -c 'Button (.*) ".*" bg=noResultIconBtn.png')" -eq 10 ] || fail "not ten hot words"
echo "$panel" | grep -q 'Button (18,62,94,35) "长风往事"' || fail "the first hot word is not at its place"
again=$(screen "waited 2.5 s")
echo "$again" | grep -q 'Label .* "长风往事"$' || fail "the hot word did not become the title"
echo "$again" | grep -q 'drew "长风往事" in (90,15,200,12)' || fail "the hot word's search shows no result"
echo "$again" | grep -q 'NoSearchResultView' && fail "the panel stayed"

size=$("$probe" "$home/none.png" | head -1) || fail "the panel's screenshot does not decode"
[ "$size" = "640x960" ] || fail "the panel's screenshot is $size"
# The first hot word's button (18,62 in the panel, under the bars) in the button picture's orange.
IFS=, read -r r g b _ <<<"$("$probe" "$home/none.png" 50 290 | tail -1)"
[ "$r" -gt 180 ] && [ "$g" -gt 100 ] && [ "$g" -lt 170 ] && [ "$b" -lt 100 ] || fail "no orange hot-word button in the screenshot ($r,$g,$b)"
echo ok
