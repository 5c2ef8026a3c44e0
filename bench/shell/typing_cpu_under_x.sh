#!/usr/bin/env bash
# What typing costs the real program under X, as an author types: CPU time
# of the process (all threads) for KEYS keys, one every 100 ms, at the end of
# a chapter of CHARS characters, next to the same program left idle for
# 5 s. Needs Xvfb and xdotool (scripts/install-deps); uses openbox when it
# is there. Figures on a virtual machine vary by a third from run to run:
# run it several times. FLOOR=1 runs bench_key_floor instead: the least any
# Qt Widgets program spends on the same keys, next to which the program's own
# share shows.
#
#   bench/shell/typing_cpu_under_x.sh build [CHARS=1000000] [KEYS=100]
#   FLOOR=1 bench/shell/typing_cpu_under_x.sh build
set -euo pipefail
build=${1:?build folder}
chars=${2:-1000000}
keys=${3:-100}
work=$(mktemp -d)
display=:$((90 + RANDOM % 9))
cleanup() {
  [ -n "${app:-}" ] && { kill "$app" 2>/dev/null; wait "$app" 2>/dev/null; } || true
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

chapter="$work/砚舟/书籍/长书/第一卷/第1章.ewd"
mkdir -p "$(dirname "$chapter")"
QT_QPA_PLATFORM=offscreen "$build/bench/shell/bench_typing_cpu" --write-chapter "$chapter" "$chars" 2>/dev/null

Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
export DISPLAY=$display
sleep 1
if command -v openbox >/dev/null; then openbox >/dev/null 2>&1 & wm=$!; sleep 1; fi

if [ -n "${FLOOR:-}" ]; then
  "$build/bench/shell/bench_key_floor" >"$work/app.log" 2>&1 & app=$!
else
  "$build/yanzhou" --data "$work" "$chapter" >"$work/app.log" 2>&1 & app=$!
fi
window=
for _ in $(seq 60); do
  window=$(xdotool search --onlyvisible --pid "$app" --name 砚舟 2>/dev/null | head -1) || true
  [ -n "$window" ] && break
  sleep 0.5
done
[ -n "$window" ] || { echo "the window did not show" >&2; exit 1; }
sleep 6
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
sleep 0.5
xdotool key ctrl+End
sleep 12 # the pages laid out, the first refresh done

cpu() { awk '{s += $1} END {printf "%d", s / 1000000}' /proc/"$app"/task/*/schedstat; }
# CPU by thread name (ns): the main thread, and Qt's thread reading X events.
threads() { for t in /proc/"$app"/task/*; do echo "$(tr ' ' _ <"$t/comm") $(cut -d' ' -f1 "$t/schedstat")"; done | sort; }
a=$(cpu); sleep 5; b=$(cpu)
c=$(cpu); threads >"$work/before"
xdotool type --delay 100 "$(printf 'a%.0s' $(seq "$keys"))"
d=$(cpu); threads >"$work/after"
split=$(join "$work/before" "$work/after" | awk '$3 > $2 + 1000000 {printf " %s %d ms;", $1, ($3 - $2) / 1000000}')
what="$chars characters"
[ -n "${FLOOR:-}" ] && what="bench_key_floor"
echo "$what: idle 5 s $((b - a)) ms; $keys keys, one every 100 ms: $((d - c)) ms of CPU (by thread:$split)"
