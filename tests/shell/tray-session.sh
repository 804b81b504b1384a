# Sourced by the end-to-end test and the start-up benchmark: a private Xvfb display with a real
# tray host (trayer; with NO_TRAY=1 none until start_tray), a private home, and a copy of the
# program with its languages in $PROG, whose data folder is $PROG/$USER (reached through a link named after the account).
# Needs WORK, BIN, USER and SCREEN set (or XSERVER=dummy: Xorg's dummy driver, whose 16 RandR
# outputs give several monitors, which Xvfb cannot; without root or the driver the test is
# skipped, and two_monitors sets the layout); sets PIDS, DISPLAY, PROG and the cleanup trap, and
# defines wait_for CONDITION SECONDS.
PIDS=()
cleanup() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wait-for.sh"

# The server picks a free display number itself, so sessions started side by side never share one.
if [[ ${XSERVER:-} == dummy ]] && { [[ $(id -u) != 0 ]] || ! command -v Xorg >/dev/null ||
  [[ ! -e /usr/lib/xorg/modules/drivers/dummy_drv.so ]]; }; then
  # Xorg runs from a user account only on a console; CI and the fresh-machine check run as root.
  echo "SKIP: needs root and Xorg's dummy driver (scripts/deps.sh test)"
  exit 77
fi
exec 3>"$WORK/display"
if [[ ${XSERVER:-} == dummy ]]; then
  mkdir -p "$WORK/xorg.conf.d"
  cat >"$WORK/xorg.conf" <<'CONF'
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 4096 4096
  EndSubSection
EndSection
CONF
  Xorg -displayfd 3 -config "$WORK/xorg.conf" -configdir "$WORK/xorg.conf.d" -logfile "$WORK/xorg.log" \
    -nolisten tcp -noreset -novtswitch -sharevts >/dev/null 2>&1 &
else
  Xvfb -displayfd 3 -screen 0 "$SCREEN" -nolisten tcp -noreset >/dev/null 2>&1 &
fi
PIDS+=($!)
exec 3>&-
for _ in $(seq 100); do [[ -s $WORK/display ]] && break; sleep 0.1; done
[[ -s $WORK/display ]] || { echo "the X server did not start" >&2; cat "$WORK/xorg.log" >&2 2>/dev/null; exit 1; }
export DISPLAY=":$(head -n1 "$WORK/display")" HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_RUNTIME_DIR=$WORK/run
export USER QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
if [[ ${XSERVER:-} == dummy ]]; then
  # DUMMY1 starts unplugged, with no modes; a portrait mode is made for it.
  xrandr --newmode 1080x1920 60 1080 1100 1120 1140 1920 1921 1922 1923
  for m in 1080x1920 1280x1024 1920x1080; do xrandr --addmode DUMMY1 "$m"; done
fi
. "$(dirname "${BASH_SOURCE[0]}")/same-pixels.sh"
# two_monitors W1xH1 W2xH2: DUMMY0 (primary) at the left, DUMMY1 beside it, tops aligned.
two_monitors() {
  xrandr --output DUMMY0 --mode "$1" --pos 0x0 --primary --output DUMMY1 --mode "$2" --pos "${1%x*}x0"
  # The dummy driver reports an output as plugged in only once a client probes the outputs after
  # it was lit; Qt does not probe, and misses the moves of an output it thinks unplugged.
  xrandr >/dev/null
}
# start_tray: the tray host, at once unless NO_TRAY=1 asks for a session without one.
start_tray() {
  trayer --edge top --align right --widthtype request --height 24 --transparent false >/dev/null 2>&1 &
  PIDS+=($!)
}
[[ ${NO_TRAY:-} == 1 ]] || start_tray

PROG=$WORK/prog
mkdir -p "$PROG/$USER" "$WORK/pics"
# The program names its data folder after the account it runs under, not $USER.
ACCOUNT=$(id -un)
[[ $ACCOUNT == "$USER" ]] || ln -s "$USER" "$PROG/$ACCOUNT"
cp "$BIN/wendelo" "$PROG/"
cp -r "$BIN/languages" "$PROG/"
