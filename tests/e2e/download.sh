#!/usr/bin/env bash
# The console downloads a movie against the demo catalogue service: the rank
# entrance, the movie list, its first row, "下载" on the detail page; ten
# seconds later the video folder under the home holds the item's folder with
# its playlist and every segment it names, and its row is complete. Launched
# again on the same home, the task is still complete and nothing is fetched
# again (the files stay as they were).
set -uo pipefail
kelvaro=${1:?usage: download.sh PATH-TO-KELVARO}
source "$(dirname "$0")/home.bash"
new_home home

printf 'tap 澜悦榜\nwait 1\ntap 电影榜\nwait 1.5\ntap 1.\nwait 2\ntap 下载\nwait 10\ndump\nquit\n' >"$home/script"
"$kelvaro" --home "$home" --script "$home/script" >"$home/out" 2>"$home/err" </dev/null
rc=$?
[ "$rc" -eq 0 ] || fail "exit code $rc"
grep -q '^tapped Button "下载"' "$home/out" || fail "下载 was not tapped"
grep -q 'Button .* "已下载" .*disabled' "$home/out" || fail "the detail page does not show 已下载"

videos="$home/Caches/kelvaroVideo"
folders=$(find "$videos" -mindepth 1 -maxdepth 1 -type d 2>/dev/null)
[ "$(echo "$folders" | grep -c .)" -eq 1 ] || fail "not one task folder in $videos"
folder=$folders
[ -f "$folder/index.m3u8" ] || fail "no playlist in $folder"
segments=$(grep -v '^#' "$folder/index.m3u8" | grep '\.ts$')
[ -n "$segments" ] || fail "the playlist names no segment"
for s in $segments; do
  [ -s "$folder/$s" ] || fail "segment $s is missing"
done
[ -z "$(find "$folder" -name '*.temp')" ] || fail "partial files are left"
[ "$(find "$folder" -type f | wc -l)" -eq $(( $(echo "$segments" | wc -l) + 1 )) ] || fail "other files in $folder"

row() { sqlite3 "$home/Documents/history.db.sqlite" "select downloadState, downTSCount, tsCountForM3u8 from LocalMedia where hashId = '$(basename "$folder")'"; }
count=$(echo "$segments" | wc -l)
[ "$(row)" = "4|$count|$count" ] || fail "the row is $(row), not 4|$count|$count"

# The next launch on the same home.
before=$(find "$folder" -type f -printf '%P %s %T@\n' | sort)
printf 'wait 3\nquit\n' >"$home/script2"
"$kelvaro" --home "$home" --script "$home/script2" >"$home/out" 2>"$home/err" </dev/null || fail "the second launch failed"
after=$(find "$folder" -type f -printf '%P %s %T@\n' | sort)
[ "$before" = "$after" ] || fail "the files changed at the second launch"
[ "$(row)" = "4|$count|$count" ] || fail "the row is $(row) after the second launch"
echo ok
