#!/usr/bin/env bash
# The in-app file server against nginx (sendfile on, as many workers as the
# server has threads, no access log) serving the same folder in the same run,
# both on loopback, loaded by wrk: segment GETs (4 KiB and 256 KiB files,
# rotating) over one kept-alive connection and over 8, then one 128 MiB file
# over one connection. Prints requests/s or MB/s of each (best of a few runs
# taken in turns) and the ratio server/nginx (the goal is at least 0.95 on
# each). Installs nginx and wrk when missing.
#
#   tools/bench/file_server.sh [SECONDS=5]   (each run; KELVARO_BENCH_ROUNDS=3 runs each)
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-5}
build=${KELVARO_BUILD_DIR:-build}
for p in nginx wrk; do
  if ! command -v "$p" >/dev/null && ! [ -x "/usr/sbin/$p" ]; then
    sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "$p" >/tmp/bench-deps.log 2>&1
  fi
done
nginx=$(command -v nginx || echo /usr/sbin/nginx)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${KELVARO_JOBS:-$(nproc)}" --target bench_file_server >/dev/null

work=$(mktemp -d)
chmod 755 "$work"  # nginx workers run as another user
cleanup() {
  [ -n "${server_pid:-}" ] && kill "$server_pid" 2>/dev/null || true
  [ -f "$work/nginx.pid" ] && kill "$(cat "$work/nginx.pid")" 2>/dev/null || true
  sleep 0.2
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/root/seg4k" "$work/root/seg256k" "$work/nginx"
for i in $(seq 0 63); do
  head -c $((4 * 1024)) /dev/urandom >"$work/root/seg4k/$i.ts"
  head -c $((256 * 1024)) /dev/urandom >"$work/root/seg256k/$i.ts"
done
head -c $((128 * 1024 * 1024)) /dev/urandom >"$work/root/large.ts"

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
ours=$(free_port)
theirs=$(free_port)
mkfifo "$work/hold"
"$build/bench_file_server" "$work/root" "$ours" <"$work/hold" >"$work/server.log" 2>&1 &
server_pid=$!
exec 3>"$work/hold"
cat >"$work/nginx.conf" <<CONF
worker_processes 4;
pid $work/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 1024; }
http {
  access_log off;
  sendfile on;
  tcp_nopush on;
  keepalive_requests 100000000;
  keepalive_timeout 60;
  types { video/mp2t ts; }
  client_body_temp_path $work/nginx; proxy_temp_path $work/nginx; fastcgi_temp_path $work/nginx;
  uwsgi_temp_path $work/nginx; scgi_temp_path $work/nginx;
  server { listen 127.0.0.1:$theirs; root $work/root; }
}
CONF
"$nginx" -c "$work/nginx.conf" -p "$work/nginx" 2>/dev/null
sleep 0.5

for size in 4k 256k; do
  cat >"$work/segments$size.lua" <<LUA
local n = 0
request = function()
  n = n + 1
  return wrk.format("GET", "/seg$size/" .. (n % 64) .. ".ts")
end
LUA
done
# wrk's "Requests/sec:" and "Transfer/sec:" (in MB/s) of one run.
measure() {
  local port=$1 threads=$2 conns=$3 what=$4 out
  out=$(wrk -t"$threads" -c"$conns" -d"${seconds}s" "${@:5}" "http://127.0.0.1:$port$what")
  if echo "$out" | grep -q 'Non-2xx\|Socket errors'; then echo "bench: errors from $port: $out" >&2; fi
  local rps tps
  rps=$(echo "$out" | awk '/^Requests\/sec:/ {print $2}')
  tps=$(echo "$out" | awk '/^Transfer\/sec:/ {v=$2; u=substr(v, length(v)-1); v=v+0;
        if (u=="GB") v*=1024; else if (u=="KB") v/=1024; printf "%.1f", v}')
  echo "$rps $tps"
}
# The best of `rounds` runs of each, taken in turns, so that other load on the
# machine weighs on both alike.
rounds=${KELVARO_BENCH_ROUNDS:-3}
best() { tr ' ' '\n' | sort -g | tail -n 1; }
row() {
  local name=$1 unit=$2 col=$3; shift 3
  local a="" b="" i
  for i in $(seq "$rounds"); do
    a="$a $(measure "$ours" "$@" | cut -d' ' -f"$col")"
    b="$b $(measure "$theirs" "$@" | cut -d' ' -f"$col")"
  done
  a=$(echo $a | best)
  b=$(echo $b | best)
  printf '%-34s %12s %12s %7.2f\n' "$name ($unit)" "$a" "$b" "$(echo "$a $b" | awk '{print $1 / $2}')"
}
# A first pass warms both (page cache, connections).
measure "$ours" 1 1 /large.ts >/dev/null
measure "$theirs" 1 1 /large.ts >/dev/null
printf '%-34s %12s %12s %7s\n' "" "file server" nginx ratio
for size in 4k 256k; do
  row "$size segments, 1 connection" "req/s" 1 1 1 / -s "$work/segments$size.lua"
  row "$size segments, 8 connections" "req/s" 1 4 8 / -s "$work/segments$size.lua"
done
row "128 MiB file, 1 connection" "MB/s" 2 1 1 /large.ts
