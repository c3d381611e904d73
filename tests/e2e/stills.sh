#!/usr/bin/env bash
# The stills of a detail page against the demo catalogue service: the strip's
# three thumbnails (the third still's picture is missing, so its placeholder
# stays), a tap on the strip opening the wall of two columns, a still opening
# the photo viewer at it over the whole screen, pinch, double tap and turn on
# the photo, a swipe to the next photo, the bars back after a tap, "保存"
# writing the photo to the album with its confirmation, and the viewer turning
# with the device to landscape (paging by the landscape width, on to the
# missing still, whose failure keeps the bars) and back;
# screenshots of the wall and the viewer in both orientations. Views are
# named by point or tag.
set -uo pipefail
kelvaro=${1:?usage: stills.sh PATH-TO-KELVARO PATH-TO-PNG-PROBE}
probe=${2:?usage: stills.sh PATH-TO-KELVARO PATH-TO-PNG-PROBE}
source "$(dirname "$0")/home.bash"
new_home home

cat >"$home/script" <<SCRIPT
tap 澜悦榜
wait 1
tap 电影榜
wait 1.5
tap 1.
wait 3
wait 1.25
tap 120,290
wait 2.25
screenshot $home/wall.png
tap #100
wait 2
pinch 160,240 2.5
doubletap 160,240
wait 0.75
turn 160,240 0.3 0.6
wait 1
swipe #257 -200 0
wait 2
tap 160,240
wait 0.6
tap 保存
wait 0.5
screenshot $home/viewer.png
wait 2
rotate left
wait 0.35
screenshot $home/landscape.png
swipe 240,160 -300 0
wait 1.75
rotate portrait
wait 0.4
screenshot $home/portrait.png
back
quit
SCRIPT
"$kelvaro" --home "$home" --script "$home/script" >"$home/out" 2>"$home/err" </dev/null
rc=$?
[ "$rc" -eq 0 ] || fail "exit code $rc"
awk -v dir="$home" 'BEGIN { n = 0 } /^$/ { n++; next } { print > (dir "/screen" n) }' "$home/out"
screen() { grep -l "$1" "$home"/screen* | sort -V | head -1; }

# The strip: three slots 107 points apart, two thumbnails at twice their size
# and the placeholder where the picture is missing.
page=$(screen '^waited 1.25 s') || fail "no dump of the detail page"
grep -q '^ *SliderImageView (10,34,280,59.5)' "$page" || fail "no stills strip"
[ "$(grep -c 'CustomImageView (\(0\|107\),0,106,59.5) .*thumbnail=212x119' "$page")" -eq 2 ] || fail "not two thumbnails in the strip"
grep -q 'CustomImageView (214,0,106,59.5) image=stills_media_entrance_default url=".*/missing_still.png"' "$page" ||
  fail "the missing still does not keep its placeholder"

# The wall: two columns of 148.75 x 102 buttons, the thumbnails at twice that.
wall=$(screen '^tapped (120,290)') || fail "the strip was not tapped"
grep -q 'Button (7.5,7.5,148.75,102) tag=100' "$wall" || fail "no left still on the wall"
grep -q 'Button (163.75,7.5,148.75,102) tag=101' "$wall" || fail "no right still on the wall"
[ "$(grep -c 'CustomImageView (1,1,146.75,100) .*thumbnail=298x204' "$(screen '^waited 2.25 s')")" -ge 6 ] ||
  fail "no thumbnails on the wall"
grep -q 'CustomImageView (1,1,146.75,100) image=photoDefault url=".*/missing_still.png"' "$wall" ||
  fail "the missing still on the wall does not keep its placeholder"

# The viewer at the first still, its gestures, the swipe and the save.
viewer=$(screen '^tapped Button "#100"') || fail "no still was tapped"
grep -q '"第1张（共12张）"' "$viewer" || fail "the viewer did not open at the first still"
grep -q '^ *ScrollView (0,0,320,480) content=3841x480' "$viewer" || fail "the viewer's paging view is not full screen"
grep -q '^pinched ScrollView to 2.5, zoom 2.5$' "$home/out" || fail "the pinch did not zoom"
grep -q '^double-tapped (160,240)$' "$home/out" || fail "no double tap"
grep -q 'zoom=' "$(screen '^waited 0.75 s')" && fail "the double tap did not zoom back out"
grep -q '^turned View through 2 steps to 0.6$' "$home/out" || fail "the photo did not turn"
grep -q '"第2张（共12张）"' "$(screen '^waited 0.6 s')" || fail "the swipe did not move to the second still (or the tap did not bring the bars back)"
grep -q '^tapped Button "保存"' "$home/out" || fail "保存 was not tapped"
grep -q 'image=savedimagetooalbum' "$(screen '^waited 0.5 s')" || fail "no confirmation of the save"
[ "$(find "$home/PhotoAlbum" -type f | wc -l)" -eq 1 ] || fail "the album does not hold one photo"

# Turned with the device: the window, the paging view and the current page in
# landscape; a swipe pages by 480; turned back upright on the photo shown.
grep -q '^the device is turned left$' "$home/out" || fail "the device did not turn"
turned=$(screen '^waited 0.35 s') || fail "no dump after the turn"
grep -q '^Window (0,0,480,320)' "$turned" || fail "the window did not turn"
grep -q '^ *ScrollView (0,0,480,320) content=5761x320 offset=(480,0)' "$turned" ||
  fail "the paging view did not take the landscape size on the second photo"
grep -q '"第2张（共12张）"' "$turned" || fail "the turn lost the current photo"
grep -q '^ *ScrollView (0,0,480,320) content=5761x320 offset=(960,0)' "$(screen '^waited 1.75 s')" ||
  fail "a swipe in landscape did not page by 480"
upright=$(screen '^waited 0.4 s') || fail "no dump after the turn back"
grep -q '^Window (0,0,320,480)' "$upright" || fail "the window did not turn back"
grep -q '^ *ScrollView (0,0,320,480) content=3841x480 offset=(640,0)' "$upright" ||
  fail "the paging view did not turn back on the third photo"
back=$(screen '^tapped the back button') || fail "back was not tapped"
grep -q 'Button (7.5,7.5,148.75,102) tag=100' "$back" || fail "back did not return to the wall"

# The screenshots: the wall's first thumbnail is a picture, not the sand of
# its button; the missing still's place shows the placeholder's sand.
[ "$("$probe" "$home/wall.png" | head -1)" = "640x960" ] || fail "the wall's screenshot does not decode"
read -r first missing < <("$probe" "$home/wall.png" 160 230 40 400 | tail -2 | paste -sd' ')
[ "$missing" = "222,217,209,255" ] || fail "the missing still shows $missing, not the placeholder"
[ "$first" != "222,217,209,255" ] || fail "the first still shows no picture"
[ "$("$probe" "$home/viewer.png" | head -1)" = "640x960" ] || fail "the viewer's screenshot does not decode"
read -r photo black < <("$probe" "$home/viewer.png" 40 588 40 200 | tail -2 | paste -sd' ')
[ "$black" = "0,0,0,255" ] || fail "the viewer is not black around the photo ($black)"
[ "$photo" != "0,0,0,255" ] || fail "the viewer shows no photo"
# A still as wide as the turned screen fills it under the bars; black above and below it upright.
[ "$("$probe" "$home/landscape.png" | head -1)" = "960x640" ] || fail "the landscape screenshot is not 960x640"
read -r bar centre corner < <("$probe" "$home/landscape.png" 480 10 480 320 20 630 | tail -3 | paste -sd' ')
[ "$bar" = "0,0,0,255" ] || fail "no status bar across the turned screen ($bar)"
[ "$centre" != "0,0,0,255" ] && [ "$corner" != "0,0,0,255" ] || fail "the photo does not fill the turned screen"
[ "$("$probe" "$home/portrait.png" | head -1)" = "640x960" ] || fail "the upright screenshot is not 640x960"
read -r photo black < <("$probe" "$home/portrait.png" 320 480 20 200 | tail -2 | paste -sd' ')
[ "$black" = "0,0,0,255" ] || fail "the upright viewer is not black around the photo ($black)"
[ "$photo" != "0,0,0,255" ] || fail "the upright viewer shows no photo"
echo ok
