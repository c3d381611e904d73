#!/usr/bin/env bash
# A command right after a screen change reaches the screen that change
# leads to, as on a phone whose UI test runner waits for the app to be idle:
# "下载" tapped at once after closing the player starts the download, and a
# row tapped at once after going back opens that row's page.
set -uo pipefail
kelvaro=${1:?usage: taps_after_transitions.sh PATH-TO-KELVARO}
source "$(dirname "$0")/home.bash"
new_home home

printf 'tap 澜悦榜\nwait 1\ntap 电影榜\nwait 1.5\ntap 1.\nwait 2\ntap 观看\nwait 2\ntap 完成\ntap 下载\nwait 1\nserved /durl/\nback\ntap 2.\nwait 2\nquit\n' >"$home/script"
"$kelvaro" --home "$home" --script "$home/script" >"$home/out" 2>"$home/err" </dev/null || fail "exit code $?"

grep -q '^tapped Button "完成"' "$home/out" || fail "the player was not closed"
grep -q '^tapped Button "下载"' "$home/out" || fail "下载 was not tapped"
grep -q '^served GET /durl/?hashid=' "$home/out" || fail "the download did not start"
grep -q '^tapped Label "2\."' "$home/out" || fail "the second row was not tapped"
titles=$(grep -A200 '^waited 2 s$' "$home/out" | awk '/NavigationBar/ { on = 1 } on && /Label/ { print; on = 0 }')
[ "$(echo "$titles" | sort -u | grep -c .)" -ge 2 ] || fail "the second row did not open a page of its own: $titles"
echo ok
