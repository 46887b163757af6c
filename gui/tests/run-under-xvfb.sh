#!/bin/sh
# Runs a command on a virtual X display of its own (Xvfb picks a free
# display number) with Qt's X11 platform, and takes the display down after.
# With KESTROVA_TEST_WINDOW_MANAGER=openbox a window manager frames the
# windows, as on a desktop; its settings and logs stay in a temporary folder.
# KESTROVA_TEST_SCREEN gives the screen (default 1280x1024x24) and
# KESTROVA_TEST_DPI the dots per inch the desktop asks text to be drawn at
# (Xft.dpi, which Qt takes for its scale), as a person's display settings do.
# The server is kept from resetting when its last client goes (-noreset):
# a reset clears the root window's resources, and the Xft.dpi set below by a
# tool that then ends would be gone before the program starts.
set -u
dir=$(mktemp -d)
wm=
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "${KESTROVA_TEST_SCREEN:-1280x1024x24}" ${KESTROVA_TEST_DPI:+-dpi "$KESTROVA_TEST_DPI"} 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
tries=0
while [ ! -s "$dir/display" ]; do
  tries=$((tries + 1))
  if [ "$tries" -gt 100 ] || ! kill -0 "$xvfb" 2>/dev/null; then
    echo "Xvfb did not start:" >&2
    cat "$dir/xvfb.log" >&2
    exit 1
  fi
  sleep 0.1
done
DISPLAY=":$(head -n1 "$dir/display")"
export DISPLAY
if [ -n "${KESTROVA_TEST_DPI:-}" ]; then
  xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$KESTROVA_TEST_DPI
" || exit 1
fi
if [ -n "${KESTROVA_TEST_WINDOW_MANAGER:-}" ]; then
  XDG_CONFIG_HOME="$dir" XDG_CACHE_HOME="$dir" XDG_DATA_HOME="$dir" \
    "$KESTROVA_TEST_WINDOW_MANAGER" --startup "touch $dir/wm-ready" >"$dir/wm.log" 2>&1 &
  wm=$!
  tries=0
  while [ ! -e "$dir/wm-ready" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$wm" 2>/dev/null; then
      echo "$KESTROVA_TEST_WINDOW_MANAGER did not start:" >&2
      cat "$dir/wm.log" >&2
      exit 1
    fi
    sleep 0.1
  done
fi
# The tests' programs meet no bus of a desktop session running beside them
# (a developer's own, with its accessibility bus and notification daemon):
# a runtime folder of their own, and no session or accessibility bus address
# handed down.
mkdir -m 700 "$dir/run"
XDG_RUNTIME_DIR="$dir/run"
export XDG_RUNTIME_DIR
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
QT_QPA_PLATFORM=xcb "$@"
