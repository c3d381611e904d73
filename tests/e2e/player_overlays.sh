#!/usr/bin/env bash
# The player's overlays in landscape, against the demo catalogue service's
# broken movie (烟花少年, whose second segment answers 404), found through the
# search: while the play link is asked for, the covering overlay covers the
# landscape picture (its wheel at the picture's centre, not at the portrait
# centre); the failure alert is centred on the landscape picture, as the
# screenshot shows; and since the play broke off after it had loaded, "确定"
# closes the player only and leaves the viewer on the detail page.
set -uo pipefail
kelvaro=${1:?usage: player_overlays.sh PATH-TO-KELVARO PATH-TO-PNG-PROBE}
probe=${2:?usage: player_overlays.sh PATH-TO-KELVARO PATH-TO-PNG-PROBE}
source "$(dirname "$0")/home.bash"
new_home home

cat >"$home/script" <<SCRIPT
tap 搜索影片、演员
type 烟花少年
search
wait 2
tap 160,120
wait 3
tap 观看
wait 15
screenshot $home/fail.png
tap 确定
wait 1
quit
SCRIPT
"$kelvaro" --home "$home" --script "$home/script" >"$home/out" 2>"$home/err" </dev/null
rc=$?
[ "$rc" -eq 0 ] || fail "exit code $rc"

awk -v dir="$home" 'BEGIN { n = 0 } /^$/ { n++; next } { print > (dir "/screen" n) }' "$home/out"
asking=$(grep -l '^tapped Button "观看"' "$home"/screen* | head -1) || fail "观看 was not tapped"
grep -q 'MoviePlayerView' "$asking" || fail "the player is not shown"
grep -q '^    ProgressHUD (0,0,480,320)$' "$asking" || fail "the covering overlay does not cover the landscape picture"
failed=$(grep -l '^waited 15 s' "$home"/screen* | head -1) || fail "no dump after the play"
alert=$(grep -m1 '^AlertView' "$failed") || fail "no failure alert"
echo "$alert" | grep -q '"视频加载失败，看看其他的吧..."' || fail "not the failure alert: $alert"
# Centred on the 480 x 320 picture: x = (480 - 284) / 2.
echo "$alert" | grep -q '^AlertView (98,' || fail "the alert is not centred on the landscape picture: $alert"

# The picture is landscape; its centre shows the alert, the bottom left
# (where a portrait-centred alert would sit) shows the black player.
"$probe" "$home/fail.png" | head -1 | grep -qx '960x640' || fail "the screenshot is not landscape"
centre=$("$probe" "$home/fail.png" 480 400 | tail -1)
IFS=, read -r r g b _ <<<"$centre"
[ $((r + g + b)) -gt 60 ] || fail "the picture's centre shows no alert ($centre)"
corner=$("$probe" "$home/fail.png" 100 500 | tail -1)
IFS=, read -r r g b _ <<<"$corner"
[ $((r + g + b)) -lt 60 ] || fail "something is drawn at the bottom left ($corner)"

back=$(grep -l '^tapped alert button 0 "确定"' "$home"/screen* | tail -1) || fail "确定 was not tapped"
after=$(grep -l '^waited 1 s' "$home"/screen* | tail -1)
grep -q 'MoviePlayerView' "$after" && fail "the player did not close"
grep -q 'Button .* "观看"' "$after" || fail "the viewer is not back on the detail page"
echo ok
