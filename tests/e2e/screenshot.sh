#!/usr/bin/env bash
# Screenshots from the console: `screenshot` on the home page writes a PNG of
# the screen's size times its scale that the client's own codec reads back,
# with the navigation bar's image at the top; `--shots` writes one picture per
# command; a missing folder or an unwritable file is one line and the console
# goes on; a self-drawn text is nothing to tap when absent, and `tap X,Y` taps
# the point.
set -uo pipefail
kelvaro=${1:?usage: screenshot.sh PATH-TO-KELVARO PATH-TO-PNG-PROBE}
probe=${2:?usage: screenshot.sh PATH-TO-KELVARO PATH-TO-PNG-PROBE}
source "$(dirname "$0")/home.bash"
new_home home

mkdir "$home/shots"
cat >"$home/script" <<SCRIPT
screenshot $home/home.png
screenshot $home/no/such/folder/x.png
screenshot $home/readonly/x.png
tap 120,140
dump
quit
SCRIPT
mkdir "$home/readonly" && chmod 555 "$home/readonly"
"$kelvaro" --home "$home" --script "$home/script" --shots "$home/shots" >"$home/out" 2>"$home/err" </dev/null
rc=$?
[ "$rc" -eq 0 ] || fail "exit code $rc"
grep -q "^wrote $home/home.png\$" "$home/out" || fail "the screenshot was not reported"
grep -q "^screenshot: no folder $home/no/such/folder\$" "$home/out" || fail "no one-line error for the missing folder"
if [ "$(id -u)" -ne 0 ]; then
  grep -q "^screenshot: cannot write $home/readonly/x.png\$" "$home/out" || fail "no one-line error for the unwritable file"
fi
grep -q '^tapped (120,140)$' "$home/out" || fail "tap X,Y did not tap the point"
grep -q 'Label .* "电影"$' "$home/out" || fail "tapping the movie button's point did not open the channel screen"

# The home page at 320 x 480 points and scale 2, read back by the codec; the
# top 20 points are the status bar, then the navigation bar's picture.
size=$("$probe" "$home/home.png" | head -1) || fail "the screenshot does not decode"
[ "$size" = "640x960" ] || fail "the screenshot is $size, not 640x960"
shot=$("$probe" "$home/home.png" 40 44 40 80 600 120 | tail -3)
bar=$("$probe" "$(dirname "$kelvaro")/resources/images/navbarbg.png" 20 2 20 20 300 40 | tail -3)
paste -d' ' <(echo "$shot") <(echo "$bar") | while read -r a b; do
  IFS=, read -r r1 g1 b1 _ <<<"$a"
  IFS=, read -r r2 g2 b2 _ <<<"$b"
  for d in $((r1 - r2)) $((g1 - g2)) $((b1 - b2)); do
    [ "${d#-}" -le 12 ] || { echo "navigation bar pixel $a is not the picture's $b"; exit 1; }
  done
done || fail "the navigation bar's picture is not at the top"

# --shots: one picture per command (the six above, quit excepted), each decoding.
for n in 001 002 003 004 005; do
  grep -q "^wrote $home/shots/$n.png\$" "$home/out" || fail "no shot $n"
  [ "$("$probe" "$home/shots/$n.png" | head -1)" = "640x960" ] || fail "shot $n does not decode"
done

# A missing shots folder: one line, and the console goes on.
printf 'dump\nquit\n' >"$home/script2"
"$kelvaro" --home "$home" --script "$home/script2" --shots "$home/none" >"$home/out" 2>"$home/err" </dev/null
[ $? -eq 0 ] || fail "a missing shots folder stopped the console"
[ "$(grep -c 'no folder' "$home/out")" -eq 1 ] || fail "not one line for the missing shots folder"
grep -q '^Window (0,0,320,480)$' "$home/out" || fail "the console did not go on"
echo ok
