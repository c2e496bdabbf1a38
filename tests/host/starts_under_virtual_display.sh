#!/usr/bin/env bash
# Starts vrex on a virtual X display of its own, waits for its main window, and takes a picture of it.
# Each wait is for an event (the server saying it is ready, the window being mapped) within one
# deadline, never a count of sleeps: a loaded machine makes the test slower, not red.
set -euo pipefail
program="$1"
out="$2"
deadline=$((SECONDS + ${VREX_START_DEADLINE:-90}))
work="$(mktemp -d)"
pids=()
cleanup() {
  exec 4<&- 2>/dev/null || true
  [ ${#pids[@]} -eq 0 ] || kill "${pids[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

remaining() {
  local left=$((deadline - SECONDS))
  [ "$left" -gt 0 ] && echo "$left" || echo 0
}
fail() {
  echo "$1"
  for log in "$work"/*.log; do [ -s "$log" ] && { echo "--- $(basename "$log")"; cat "$log"; }; done
  exit 1
}

# Xvfb picks a free display itself, so two servers starting at once never share one, and writes
# its number once it accepts connections. It never resets: a server resets when its last client
# leaves, and xprop below may be the first client to come and go while xev is still starting on a
# busy machine; xev, or the program, would then find the display closed.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
read -r -t "$(remaining)" display <"$work/display" || fail "the virtual display did not start"
export DISPLAY=":$display"

# The root window's events, as they happen: children created and mapped, and property changes,
# which tell when xev is listening.
mkfifo "$work/events"
xev -root -event substructure -event property >"$work/events" 2>"$work/xev.log" &
pids+=($!)
exec 4<"$work/events"
listening=""
while [ -z "$listening" ]; do
  [ "$(remaining)" -gt 0 ] || fail "xev did not start listening"
  xprop -root -f VREX_TEST_READY 8s -set VREX_TEST_READY yes
  while read -r -t 1 line <&4; do
    case "$line" in PropertyNotify*) listening=yes; break ;; esac
  done
  kill -0 "${pids[1]}" 2>/dev/null || fail "xev ended"
done

# A clean user: no saved frame, no other running copy.
HOME="$work" XDG_CONFIG_HOME="$work/config" TMPDIR="$work" XDG_RUNTIME_DIR="$work" \
  "$program" >"$work/vrex.log" 2>&1 &
vrex_pid=$!
pids+=($vrex_pid)

# Each window mapped on the root is looked at until one is the program's main window.
next_event() {  # the next line xev prints; fails at the deadline, when vrex ends or xev does
  local status
  while :; do
    [ "$(remaining)" -gt 0 ] || fail "no Vrex window appeared"
    kill -0 "$vrex_pid" 2>/dev/null || fail "vrex ended early"
    status=0
    read -r -t 1 line <&4 || status=$?
    [ "$status" -eq 0 ] && return 0
    [ "$status" -gt 128 ] || fail "xev ended"
  done
}
geometry=""
while [ -z "$geometry" ]; do
  next_event
  case "$line" in MapNotify*) ;; *) continue ;; esac
  next_event
  window="$(echo "$line" | grep -o 'window 0x[0-9a-f]*' | tail -n1 | cut -d' ' -f2)"
  [ -n "$window" ] || continue
  info="$(xwininfo -id "$window" 2>/dev/null || true)"
  echo "$info" | grep -q '"Vrex"' || continue
  width="$(echo "$info" | sed -n 's/^ *Width: //p')"
  height="$(echo "$info" | sed -n 's/^ *Height: //p')"
  geometry="${width}x${height}"
done
echo "window: $geometry"
[ "$geometry" = "1240x800" ] || fail "expected a first-run window of 1240x800"

# The first frame is painted shortly after the window is mapped, and no event tells when: take
# pictures until one shows it, within the same deadline.
colours=0
while :; do
  import -window root "$out/vrex-start.png"
  colours="$(convert "$out/vrex-start.png" -format '%k' info:)"
  [ "$colours" -gt 2 ] && break
  [ "$(remaining)" -gt 0 ] || fail "the screenshot is blank"
  kill -0 "$vrex_pid" 2>/dev/null || fail "vrex ended early"
done
echo "screenshot: $out/vrex-start.png ($colours colours)"
if grep -q "could not start" "$work/vrex.log"; then fail "the app library could not start"; fi
exit 0
