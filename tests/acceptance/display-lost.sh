#!/usr/bin/env bash
# The program's X server goes away while it runs: Qt then ends the process through exit(), and the program must
# end by that exit, within a bound, never by a signal (a crash or an abort on the way out). Once with the main
# window idle, once with the File menu open (a menu loop of its own running).
#   display-lost.sh PROGRAM
# Exits 77 (skipped) without Xvfb or xdotool.
set -euo pipefail
command -v Xvfb >/dev/null 2>&1 || exit 77
command -v xdotool >/dev/null 2>&1 || exit 77

if [ -z "${OVREL_XVFB_PID:-}" ]; then
  for case in idle menu; do
    bash "$(dirname "$0")/../scripts/with-xvfb.sh" --screen 1024x768x24 bash "$0" "$@" "$case"
  done
  echo "display-lost: the program ended by exit each time"
  exit 0
fi

program=$1
case=$2
work=$(mktemp -d /tmp/ovrel-display-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/app" "$work/home"
cp "$program" "$work/app/exif-ovrel"
cp -r "$(dirname "$program")/Language" "$work/app/Language"

fail() {
  echo "display-lost ($case): $*" >&2
  [ -s "$work/app.log" ] && tail -n 40 "$work/app.log" >&2
  exit 1
}
. "$(dirname "$0")/wait.sh"
shown() { [ "$(xdotool search --onlyvisible --class exif-ovrel 2>/dev/null | wc -l)" -ge "$1" ]; }
ended() { ! jobs -rp | grep -qx "$pid"; }  # by its job: its process id may be another process's by now

(cd "$work" && HOME="$work/home" QT_QPA_PLATFORM=xcb exec ./app/exif-ovrel >"$work/app.log" 2>&1) &
pid=$!
wait_for "no window" shown 1
if [ "$case" = menu ]; then
  xdotool mousemove 21 10 click 1  # the File menu of the main window at (0, 0)
  wait_for "File opened no menu" shown 2
fi
kill "$OVREL_XVFB_PID"
wait_for "the program did not end once its display was gone" ended
status=0
wait "$pid" || status=$?
[ "$status" -le 128 ] || fail "the program ended by signal $((status - 128))"
grep -q "X11 connection broke" "$work/app.log" || fail "the program ended with $status before its display was gone"
