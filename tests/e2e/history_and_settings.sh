#!/usr/bin/env bash
# The console against the demo service: the play history lists a play made a
# minute and a half ago and replays it; "清空" asks, then empties the list; the
# settings page's Wi-Fi-only switch is stored; the rating row opens the
# store's page and ends the reminder; the feedback form is filled and
# submitted and reaches the demo service as a POST with the client's query;
# About shows the version and the check answers "已经是最新版本".
set -uo pipefail
kelvaro=${1:?usage: history_and_settings.sh PATH-TO-KELVARO}
here=$(cd "$(dirname "$0")/../.." && pwd)
source "$(dirname "$0")/home.bash"
new_home home

# One row of play history, as the player leaves it.
mkdir -p "$home/Documents"
cp "$here/resources/history.db.sqlite" "$home/Documents/"
python3 - "$home/Documents/history.db.sqlite" <<'PY' || { echo "cannot seed the history"; exit 1; }
import sqlite3, sys, time
db = sqlite3.connect(sys.argv[1])
started = time.strftime("%Y-%m-%d %H:%M:%S", time.localtime(time.time() - 90))
db.execute("insert into PlayHistory (hashId, mediaName, mid, plk, purl, startPlayTime, playPositionTime)"
           " values ('h1', '长风', 'm1', '', 'http://127.0.0.1:12345/h1/index.m3u8', ?, '310.5')", (started,))
db.commit()
PY

cat >"$home/script" <<'SCRIPT'
tap 观看历史
wait 1
tap 长风
wait 2
alert 0
wait 1
tap 清空
alert 1
tap 清空
alert 0
back
wait 1
tap 设置
wait 1
tap #200
tap 给澜悦打分
tap 问题反馈
wait 1
fill content 画面卡顿
fill contact me@example.com
submit
wait 3
served /api/tirn_feedback
back
wait 1
tap 关于
wait 1
tap 检查更新
wait 3
quit
SCRIPT
"$kelvaro" --home "$home" --script "$home/script" >"$home/out" 2>"$home/err" </dev/null
rc=$?
[ "$rc" -eq 0 ] || fail "exit code $rc"

awk -v dir="$home" 'BEGIN { n = 0 } /^$/ { n++; next } { print > (dir "/screen" n) }' "$home/out"
screen() { grep -l "$1" "$home"/screen* | head -1; }

history=$(screen '^tapped Button "观看历史"') || fail "the history button was not tapped"
grep -q 'Label .* "长风"$' "$history" || fail "the play is not listed"
grep -q 'Label .* "1分钟前"$' "$history" || fail "the play's time is not shown"
grep -q '"清空"' "$history" || fail "no clear button"
replay=$(screen '^tapped Label "长风"') || fail "the row was not tapped"
grep -q 'MoviePlayerView .* time=310.5' "$replay" || fail "the replay does not start at the stored position"
sheet=$(screen '^tapped Button "清空"') || fail "clear was not tapped"
grep -q '^ActionSheet' "$sheet" && grep -q '\[0\] "清除所有记录" destructive' "$sheet" || fail "no confirmation"
kept=$(grep -l '^pressed alert button 1 "取消"' "$home"/screen* | head -1) || fail "cancel was not pressed"
grep -q 'Label .* "长风"' "$kept" || fail "cancelling cleared the history"
cleared=$(grep -l '^pressed alert button 0 "清除所有记录"' "$home"/screen* | head -1) || fail "clear was not confirmed"
grep -q '"还没有观看记录"' "$cleared" || fail "no empty prompt after clearing"
grep -q '"长风"' "$cleared" && fail "the row is still listed"

grep -q 'Switch .* off tag=200' "$(screen '^tapped Switch "#200"')" || fail "the switch did not turn off"
[ -f "$home/Documents/userSetting.plist" ] || fail "the switch was not stored"
grep -q '^(the system opens itms-apps://.*/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=' "$home/out" \
  || fail "the rating row did not open the store page"
[ -f "$home/Documents/reminder.plist" ] || fail "the rating row did not end the reminder"
feedback=$(screen '^submitted the form') || fail "the form was not submitted"
grep -q 'served POST /api/tirn_feedback?.*cli=iphone.*body=content=%E7%94%BB%E9%9D%A2%E5%8D%A1%E9%A1%BF&contact=me%40example.com' "$home/out" \
  || fail "the demo service did not receive the post"
grep -q '"提交成功"' "$home/out" || fail "no result overlay"
about=$(screen '^tapped Label "关于"') || fail "About was not opened"
grep -q '"澜悦客户端iPhone版V1.1.3.2"' "$about" || fail "no version on About"
grep -q 'AlertView .* "已经是最新版本"' "$home/out" || fail "no up-to-date alert"
echo ok
