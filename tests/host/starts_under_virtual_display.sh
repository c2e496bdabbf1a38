#!/usr/bin/env bash
# Starts vrex on a fresh virtual X display, waits for its main window, and takes a picture of it.
set -euo pipefail
program="$1"
out="$2"
work="$(mktemp -d)"
trap 'kill $vrex_pid $xvfb_pid 2>/dev/null || true; rm -rf "$work"' EXIT

# A free display number: the first one without a lock file.
display=90
while [ -e "/tmp/.X${display}-lock" ]; do display=$((display + 1)); done

Xvfb ":$display" -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  DISPLAY=":$display" xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done

# A clean user: no saved frame, no other running copy.
DISPLAY=":$display" HOME="$work" XDG_CONFIG_HOME="$work/config" TMPDIR="$work" XDG_RUNTIME_DIR="$work" \
  "$program" >"$work/vrex.log" 2>&1 &
vrex_pid=$!

geometry=""
for _ in $(seq 150); do
  geometry="$(DISPLAY=":$display" xwininfo -root -tree 2>/dev/null | grep '"Vrex": ("vrex"' | grep -o '[0-9]*x[0-9]*+[0-9-]*+[0-9-]*' | head -n1 || true)"
  [ -n "$geometry" ] && break
  if ! kill -0 $vrex_pid 2>/dev/null; then cat "$work/vrex.log"; echo "vrex ended early"; exit 1; fi
  sleep 0.1
done
if [ -z "$geometry" ]; then cat "$work/vrex.log"; echo "no Vrex window appeared"; exit 1; fi
echo "window: $geometry"
case "$geometry" in
  1240x800+*) ;;
  *) echo "expected a first-run window of 1240x800"; exit 1 ;;
esac

# The first frame paints shortly after the window maps: take pictures until one shows it.
colours=0
for _ in $(seq 50); do
  DISPLAY=":$display" import -window root "$out/vrex-start.png"
  colours="$(convert "$out/vrex-start.png" -format '%k' info:)"
  [ "$colours" -gt 2 ] && break
  sleep 0.1
done
echo "screenshot: $out/vrex-start.png ($colours colours)"
[ "$colours" -gt 2 ] || { echo "the screenshot is blank"; exit 1; }
grep -q "could not start" "$work/vrex.log" && { cat "$work/vrex.log"; exit 1; }
exit 0
