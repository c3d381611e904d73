#!/usr/bin/env bash
# The console's `open` command against the demo catalogue service: the
# section-built detail page of a demo movie shows its header, stills strip,
# plot and behind-the-scenes text and the watch and download buttons; the
# partner page shows its one row, and tapping it hands the partner's address
# to the system; both are screenshotted; a missing media id is one usage line.
set -uo pipefail
kelvaro=${1:?usage: detail_sections_and_partner.sh PATH-TO-KELVARO PATH-TO-PNG-PROBE}
probe=${2:?usage: detail_sections_and_partner.sh PATH-TO-KELVARO PATH-TO-PNG-PROBE}
source "$(dirname "$0")/home.bash"
new_home home

cat >"$home/script" <<SCRIPT
open detail-sections
open detail-sections 10001
wait 2
screenshot $home/sections.png
back
open partner
wait 1
screenshot $home/partner.png
tap Zorvan助手
quit
SCRIPT
"$kelvaro" --home "$home" --script "$home/script" >"$home/out" 2>"$home/err" </dev/null
rc=$?
[ "$rc" -eq 0 ] || fail "exit code $rc"
grep -q '^usage: open detail-sections MID$' "$home/out" || fail "no usage line for a missing media id"

awk -v dir="$home" 'BEGIN { n = 0 } /^$/ { n++; next } { print > (dir "/screen" n) }' "$home/out"
detail=$(grep -l '^waited 2 s' "$home"/screen* | head -1) || fail "no dump of the section-built page"
grep -q '^    TableView (0,44,320,416)' "$detail" || fail "the page's table is not the page"
grep -q 'Label (120,10,80,24) "长风往事"' "$detail" || fail "no title"
grep -q 'Label (125,72,26,26) "[0-9]*"' "$detail" || fail "no rating in the header"
grep -q 'ImageView (182,81,70,13) image=D0_star[0-5].png' "$detail" || fail "no star image in the header"
grep -q 'Label (42,10,200,15) "([0-9]*张)"' "$detail" || fail "no stills count"
grep -q 'SliderImageView (10,34,281,59.5)' "$detail" || fail "no stills strip"
grep -q 'Label (10,10,292,90) "\\n长风往事' "$detail" || fail "no plot text"
grep -q 'Label .* "剧情"$' "$detail" || fail "no plot title"
grep -q 'Label .* "花絮"$' "$detail" || fail "no behind-the-scenes title"
grep -q 'Button (0,8,[0-9.]*,30) "下载"' "$detail" || fail "no download button"
grep -q 'Button ([0-9.]*,8,[0-9.]*,30) "观看"' "$detail" || fail "no watch button"

partner=$(grep -l '^opened partner' "$home"/screen*) || fail "the partner page was not opened"
grep -q 'Label (58,10,252,17) "Zorvan助手"' "$partner" || fail "no partner row"
grep -q '^(the system opens http://127.0.0.1:[0-9]*/stat.ashx?act=110&ituneschl=146)$' "$home/out" \
  || fail "tapping the row did not open the partner's address"

for shot in sections partner; do
  size=$("$probe" "$home/$shot.png" | head -1) || fail "the $shot screenshot does not decode"
  [ "$size" = "640x960" ] || fail "the $shot screenshot is $size, not 640x960"
done
echo ok
