#!/usr/bin/env bash
# Deleting a download from the console: a movie downloaded from its detail
# page, the home page's 下载管理, "编辑" giving the row its round minus, the
# minus bringing up the row's "删除" button (both seen in a screenshot), and
# "删除" deleting the task: the list shows its empty prompt, the task folder
# and the stored row are gone.
set -uo pipefail
kelvaro=${1:?usage: download_delete.sh PATH-TO-KELVARO PATH-TO-PNG-PROBE}
probe=${2:?usage: download_delete.sh PATH-TO-KELVARO PATH-TO-PNG-PROBE}
source "$(dirname "$0")/home.bash"
new_home home

cat >"$home/script" <<SCRIPT
tap 澜悦榜
wait 1
tap 电影榜
wait 1.5
tap 1.
wait 2
tap 下载
wait 10
back
wait 1
back
wait 1
back
wait 1
tap 下载管理
wait 1
tap 编辑
wait 1
tap -
wait 0.5
screenshot $home/edit.png
tap 删除
wait 1
quit
SCRIPT
"$kelvaro" --home "$home" --script "$home/script" >"$home/out" 2>"$home/err" </dev/null
rc=$?
[ "$rc" -eq 0 ] || fail "exit code $rc"
videos="$home/Caches/kelvaroVideo"

awk -v dir="$home" 'BEGIN { n = 0 } /^$/ { n++; next } { print > (dir "/screen" n) }' "$home/out"
editing=$(grep -l '^tapped Button "编辑"' "$home"/screen* | head -1) || fail "编辑 was not tapped"
grep -q 'EditControl (0,0,32,75) "-"' "$editing" || fail "the row shows no minus while editing"
grep -q 'Button .* "删除"' "$editing" && fail "the delete button shows before the minus is tapped"
confirming=$(grep -l '^tapped EditControl "-"' "$home"/screen* | head -1) || fail "the minus was not tapped"
grep -q 'EditControl (0,0,32,75) "-" confirming' "$confirming" || fail "the minus did not turn"
grep -q 'Button (250,22.5,60,30) "删除"' "$confirming" || fail "no delete button on the row"
deleted=$(grep -l '^tapped Button "删除"' "$home"/screen* | head -1) || fail "删除 was not tapped"
grep -q 'Label .* "还没有下载影片"' "$deleted" || fail "the list does not show its empty prompt"
grep -q 'TableViewCell\|EditControl' "$deleted" && fail "a row is left"

# The minus and the delete button are drawn red (the picture is at scale 2).
"$probe" "$home/edit.png" 20 200 510 180 | tail -2 | while IFS=, read -r r g b _; do
  [ "$r" -gt 180 ] && [ "$g" -lt 90 ] && [ "$b" -lt 90 ] || { echo "pixel $r,$g,$b is not red"; exit 1; }
done || fail "the screenshot shows no red minus or delete button"

[ -z "$(find "$videos" -mindepth 1 -maxdepth 1 -type d 2>/dev/null)" ] || fail "the task folder is left in $videos"
if command -v sqlite3 >/dev/null 2>&1; then
  [ "$(sqlite3 "$home/Documents/history.db.sqlite" 'select count(*) from LocalMedia')" = "0" ] || fail "the task row is left"
fi
echo ok
