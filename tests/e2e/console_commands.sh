#!/usr/bin/env bash
# The console starts on the home page, prints it on "dump", answers an unknown
# command in one line, and exits 0 on "quit" and at the end of input;
# --help lists the options and the commands; a screenshot name without .png
# is refused in one line.
set -euo pipefail
kelvaro=${1:?usage: console_commands.sh PATH-TO-KELVARO}
source "$(dirname "$0")/home.bash"
new_home home

out=$(printf 'dump\nquit\n' | "$kelvaro" --home "$home")
grep -q '^Window (0,0,320,480)$' <<<"$out" || { echo "no window line:"; echo "$out"; exit 1; }
grep -q 'NavigationBar (0,0,320,44)' <<<"$out" || { echo "no navigation bar:"; echo "$out"; exit 1; }
grep -q 'Label .* "澜悦"' <<<"$out" || { echo "no title 澜悦:"; echo "$out"; exit 1; }
grep -q 'Button .* "电影" .* tag=101' <<<"$out" || { echo "no home page:"; echo "$out"; exit 1; }

out=$(printf 'frobnicate\ntap 不存在\n' | "$kelvaro" --home "$home")
grep -q '^unknown command "frobnicate"' <<<"$out" || { echo "unknown command not reported:"; echo "$out"; exit 1; }
grep -q '^"不存在" is not on the screen$' <<<"$out" || { echo "missing target not reported:"; echo "$out"; exit 1; }

printf 'home\nreturn\nnetwork none\nwait 0.1\nrotate left\nrotate left\nrotate upside\n' >"$home/script"
"$kelvaro" --home "$home" --script "$home/script" >"$home/out" </dev/null
grep -q '^the app is in the background$' "$home/out"
grep -q '^the app is active$' "$home/out"
grep -q '^network is none$' "$home/out"
grep -q '^the device is turned left$' "$home/out"
grep -q '^the device is already turned left$' "$home/out"
grep -q '^rotate takes portrait, left or right$' "$home/out"
help=$("$kelvaro" --help) || { echo "--help failed"; exit 1; }
for line in '^  --home DIR ' '^tap TEXT|#TAG|X,Y - ' '^clear - ' '^search - ' '^dump - ' '^served \[PATH\] - ' '^quit - '; do
  grep -q "$line" <<<"$help" || { echo "--help lacks $line:"; echo "$help"; exit 1; }
done

out=$(printf 'screenshot %s\n' "$home/x.txt" | "$kelvaro" --home "$home")
grep -q "^screenshot: \"$home/x.txt\" is not a .png name; nothing written$" <<<"$out" || { echo "x.txt not refused:"; echo "$out"; exit 1; }
[ ! -e "$home/x.txt" ] || { echo "x.txt was written"; exit 1; }
echo ok
