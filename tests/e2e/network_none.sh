#!/usr/bin/env bash
# With the simulated network off the client is in airplane mode: a search
# sends nothing and finds nothing (the page stays empty, the offline notice
# shows); with the network back the same search reaches the demo service and
# lists its results.
set -uo pipefail
kelvaro=${1:?usage: network_none.sh PATH-TO-KELVARO}
source "$(dirname "$0")/home.bash"
new_home home
# The lines from the first one equal to $1 up to the end of the dump after the first $2.
after() { awk -v a="$1" -v b="$2" '$0 == a { on = 1 } on && $0 == b { go = 1 } go && /^$/ { exit } on' "$home/out"; }

cat >"$home/script" <<'SCRIPT'
wait 1
network none
tap #109
type 长风
search
wait 2
served /search/
back
wait 1
network wifi
clear
type 长风
search
wait 2
served /search/
quit
SCRIPT
"$kelvaro" --home "$home" --script "$home/script" >"$home/out" 2>"$home/err" </dev/null || fail "exit code $?"

offline=$(after "network is none" "network is wifi")
echo "$offline" | grep -q '"网络似乎掉线了!"' || fail "no offline notice"
echo "$offline" | grep -q '^served GET /search/?' && fail "a search went out with no network"
echo "$offline" | grep -q 'TableView (0,0,320,416) content=320x0 ' || fail "the results page is not empty"
online=$(after "network is wifi" "waited 2 s")
echo "$online" | grep -q 'TableView (0,0,320,416) content=320x732 ' || fail "no results with the network back"
grep -q '^served GET /search/?.*key=长风&page=1' "$home/out" || fail "the search did not reach the service with the network back"
echo ok
