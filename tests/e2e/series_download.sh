#!/usr/bin/env bash
# The console downloads two episodes of a series against the demo catalogue
# service: the tv channel's newest list, the 40-episode series, "下载", the
# picker's grid, episodes 2 and 3 tapped, the banner's "查看"; the download
# list shows one row downloading and one waiting, then both complete (and a
# screenshot of it is taken); a tap on a complete row plays it from the
# in-app server on 127.0.0.1:12345 (the player's dump shows its playback time).
set -uo pipefail
kelvaro=${1:?usage: series_download.sh PATH-TO-KELVARO PATH-TO-PNG-PROBE}
probe=${2:?usage: series_download.sh PATH-TO-KELVARO PATH-TO-PNG-PROBE}
source "$(dirname "$0")/home.bash"
new_home home

printf '%s\n' 'tap 电视剧' 'wait 2' 'tap 最新' 'wait 2' 'tap 锦绣人家' 'wait 2' 'tap 下载' 'wait 2' \
  'tap 2' 'wait 0.5' 'tap 3' 'wait 0.5' 'tap 查看' 'wait 1' 'wait 20' "screenshot $home/list.png" 'served /hls/' \
  'tap 锦绣人家-第2集' 'wait 4' 'served /hls/' 'tap 完成' 'wait 1' 'quit' >"$home/script"
"$kelvaro" --home "$home" --script "$home/script" >"$home/out" 2>"$home/err" </dev/null
rc=$?
[ "$rc" -eq 0 ] || fail "exit code $rc"
awk -v dir="$home" 'BEGIN { n = 0 } /^$/ { n++; next } { print > (dir "/screen" n) }' "$home/out"
screen() { grep -l "^$1" "$home"/screen* | head -1; }

picker=$(screen 'tapped Button "3"') || fail "episode 3 was not tapped"
[ "$(grep -c 'Button (.*) "[0-9]*" bg=D01_' "$picker")" -eq 40 ] || fail "the grid does not hold 40 episodes"
grep -q 'Button (54,60,53,53) "2" .* disabled' "$picker" || fail "episode 2 is not marked as downloading"
grep -q '"第1个下载任务添加成功!"' "$picker" || fail "no banner after the first add"

list=$(screen 'waited 1 s') || fail "no dump of the download list"
grep -q 'Label .* "下载管理"' "$list" || fail "the download list did not open"
grep -q '"锦绣人家-第2集"' "$list" && grep -q '"锦绣人家-第3集"' "$list" || fail "the list lacks a row"
grep -q 'M - 下载中..."' "$list" || fail "no row is downloading"
grep -q 'M - 正在等待..."' "$list" || fail "no row is waiting"

done_list=$(screen 'waited 20 s') || fail "no later dump of the list"
[ "$(grep -c 'M - 完成"' "$done_list")" -eq 2 ] || fail "the rows did not both complete"
[ -s "$home/list.png" ] || fail "no screenshot of the list"
"$probe" "$home/list.png" 40 150 >/dev/null || fail "the screenshot does not read"

playing=$(screen 'waited 4 s') || fail "no dump of the player"
line=$(grep -m1 'MoviePlayerView (0,-15,480,335)' "$playing") || fail "the player is not shown"
echo "$line" | grep -q 'load=playing picture=320x180' || fail "the downloaded episode does not play: $line"
time=$(echo "$line" | sed -E 's/.* time=([0-9.]+).*/\1/')
awk -v t="$time" 'BEGIN { exit !(t >= 2.0 && t <= 4.5) }' || fail "playback time $time is not near 4 s"
# The episode came from the in-app server: the demo service was asked for
# nothing more while it played.
[ "$(grep -c '^served GET /hls/' "$home/out")" -gt 0 ] || fail "the demo service served no segment"
before=$(awk '/^served GET \/hls\//' "$home/out" | sort | uniq -c | awk '$1 == 2' | wc -l)
total=$(grep '^served GET /hls/' "$home/out" | sort -u | wc -l)
[ "$before" -eq "$total" ] || fail "the play fetched from the demo service"
echo ok
