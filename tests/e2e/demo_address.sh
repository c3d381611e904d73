#!/usr/bin/env bash
# The demo service keeps one address per home folder: a movie opened and
# played in one run plays again in the next, from the play history and from
# its detail page (both keep the service's addresses); a home whose port is
# taken says so in one line, is served from a free port for that run and
# keeps its own port for the runs after.
set -uo pipefail
kelvaro=${1:?usage: demo_address.sh PATH-TO-KELVARO}
source "$(dirname "$0")/home.bash"
new_home home
new_home holder
port=$(cat "$home/demo-service-port")
address="http://127.0.0.1:$port"
# The dump that follows the line (a command's answer), up to the next blank line.
screen() { awk -v line="$1" '$0 == line { on = 1 } on && /^$/ { exit } on' "$home/out"; }

# The first run opens the top movie of the rank list and plays it.
printf 'tap 澜悦榜\nwait 1\ntap 电影榜\nwait 1.5\ntap 1.\nwait 2\ntap 观看\nwait 3\ntap 完成\nwait 1\nquit\n' >"$home/script"
"$kelvaro" --home "$home" --script "$home/script" >"$home/out" 2>"$home/err" </dev/null || fail "the first run failed"
[ "$(head -1 "$home/err")" = "kelvaro: the demo catalogue service is on $address" ] || fail "the first run is not on $address"
name=$(screen "waited 2 s" | sed -n -E 's/^ *Label \([^)]*\) "([^"]*)"$/\1/p' | tail -1)
[ -n "$name" ] || fail "no detail page title"
screen "waited 3 s" | grep -q 'MoviePlayerView .* load=playing' || fail "the first run did not play $name"

# The next run: the history replays it, and its detail page (from the
# catalogue cache) plays it again.
cat >"$home/script" <<SCRIPT
tap 观看历史
wait 1
tap $name
wait 3
tap 完成
wait 1
back
wait 1
tap 澜悦榜
wait 1
tap 电影榜
wait 1.5
tap 1.
wait 2
tap 观看
wait 3.5
quit
SCRIPT
"$kelvaro" --home "$home" --script "$home/script" >"$home/out" 2>"$home/err" </dev/null || fail "the second run failed"
[ "$(head -1 "$home/err")" = "kelvaro: the demo catalogue service is on $address" ] || fail "the second run is not on $address"
screen "waited 3 s" | grep -q 'MoviePlayerView .* load=playing' || fail "the history did not replay $name"
screen "waited 3.5 s" | grep -q 'MoviePlayerView .* load=playing' || fail "the detail page did not play $name again"
grep -q '视频加载失败\|从调度Server获得播放地址失败' "$home/out" && fail "a play failed"

# While another console holds the port, the home is served from a free one.
echo "$port" >"$holder/demo-service-port"
mkfifo "$holder/in"
"$kelvaro" --home "$holder" <"$holder/in" >/dev/null 2>"$holder/err" &
held=$!
exec 3>"$holder/in"
for _ in $(seq 100); do grep -q 'is on' "$holder/err" && break; sleep 0.1; done
grep -q "is on $address" "$holder/err" || { kill "$held"; fail "the holder did not take $address"; }
printf 'quit\n' | "$kelvaro" --home "$home" >"$home/out" 2>"$home/err"
exec 3>&-
wait "$held"
grep -q "^kelvaro: this home's port $port is taken; the demo catalogue service is on http://127.0.0.1:[0-9]* for this run$" "$home/err" \
  || fail "a taken port was not said in one line"
[ "$(grep -c '^kelvaro:' "$home/err")" -eq 1 ] || fail "more than one line on a taken port"
[ "$(cat "$home/demo-service-port")" = "$port" ] || fail "the home lost its port"
echo ok
