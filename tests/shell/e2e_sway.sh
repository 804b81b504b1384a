#!/usr/bin/env bash
# End to end on a real layer-shell compositor: the built program on headless sway, its picture
# read back from the output with grim. sway refuses to run as root, so under root the compositor,
# the program and grim run as an unprivileged account.
# Usage: e2e_sway.sh BIN_DIR OUT_DIR
set -euo pipefail
BIN=$1
OUT=$2
WORK=$(mktemp -d)
. "$(dirname "$0")/../../scripts/wait-for.sh"
# A command prefix, not a function, so that a program started in the background keeps the PID
# that $! gives (setpriv executes it in its own place).
if [[ $(id -u) == 0 ]]; then
  AS_USER=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
  AS_USER=()
fi
# A system whose root folder only root may enter (a build chroot) cannot run the compositor.
if ! UID_RUN=$("${AS_USER[@]}" id -u 2>/dev/null); then
  echo "SKIP: the unprivileged account cannot run programs here"
  rm -rf "$WORK"
  exit 77
fi
# The processes of this test's session: the account's processes with this runtime folder.
session_pids() { # [NAME]
  local p
  for p in $(pgrep -u "$UID_RUN" ${1:+-x "$1"}); do
    { tr '\0' '\n' <"/proc/$p/environ"; } 2>/dev/null | grep -qx "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" && printf '%s ' "$p"
  done
  return 0
}
cleanup() {
  local p
  [[ -z ${WATCH:-} ]] || kill "$WATCH" 2>/dev/null || true
  for p in $(session_pids); do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [[ -n ${KEEP_WORK:-} ]] || rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  for f in "$WORK"/log*; do [[ -f $f ]] && { echo "--- $f" >&2; cat "$f" >&2; }; done
  exit 1
}

export HOME=$WORK/home XDG_RUNTIME_DIR=$WORK/run XDG_CONFIG_HOME=$WORK/home/.config
export WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman
export QT_QPA_PLATFORM=wayland XDG_CURRENT_DESKTOP=sway QT_LOGGING_RULES="wendelo.notice.debug=true"
unset DISPLAY WAYLAND_DISPLAY SWAYSOCK DBUS_SESSION_BUS_ADDRESS DESKTOP_SESSION
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$WORK/pics"
chmod 700 "$XDG_RUNTIME_DIR"
ACCOUNT=$("${AS_USER[@]}" id -un)
PROG=$WORK/prog
mkdir -p "$PROG/$ACCOUNT"
cp "$BIN/wendelo" "$PROG/"
cp -r "$BIN/languages" "$PROG/"
DATA=$PROG/$ACCOUNT
convert -size 1600x900 gradient:red-yellow "$WORK/pics/a.png"
convert -size 1600x900 gradient:blue-green "$WORK/pics/b.png"
printf '<fd>%s</fd><sub>0</sub><use>1</use>\r\n' "$WORK/pics" >"$DATA/folderlist.cfg"
printf 'object TSettings\r\n  BGChanger = chgOnStart\r\n  FirstTimeRunning = False\r\n  SkipSize = 0\r\n  AutoRun = False\r\nend\r\n' >"$DATA/settings.cfg"
# sway's own background, as distribution configurations set one; ours replaces it.
printf 'output * bg #203040 solid_color\n' >"$WORK/sway.config"
chmod -R a+rX "$WORK"
chmod 700 "$XDG_RUNTIME_DIR"
chown -R "$UID_RUN:$("${AS_USER[@]}" id -g)" "$HOME" "$XDG_RUNTIME_DIR" "$DATA"

# Starts headless sway with OUTPUTS outputs and sets WAYLAND_DISPLAY.
start_sway() {
  rm -f "$XDG_RUNTIME_DIR"/wayland-*
  WLR_HEADLESS_OUTPUTS=$1 "${AS_USER[@]}" sway -c "$WORK/sway.config" >"$WORK/log-sway" 2>&1 &
  SWAY=$!
  wait_for 'ls "$XDG_RUNTIME_DIR"/wayland-? >/dev/null 2>&1' 20 || fail "sway did not start"
  export WAYLAND_DISPLAY=$(basename "$(ls "$XDG_RUNTIME_DIR"/wayland-? | head -n1)")
  wait_for '[[ $(swaybgs | wc -w) == 1 ]]' 10 || fail "sway's own background did not start"
}
stop_sway() {
  local p
  for p in $(swaybgs); do kill "$p" 2>/dev/null || true; done
  kill "$SWAY"; wait "$SWAY" 2>/dev/null || true
  wait_for '[[ -z $(session_pids) ]]' 10 || fail "the session's processes did not end: $(session_pids)"
}
# This compositor's swaybg processes (other sessions of the same account may run beside it).
swaybgs() { session_pids swaybg; }
# The whole output layout read back from the compositor, pixel by pixel against bg.bmp.
shows_bg() {
  "${AS_USER[@]}" grim - >"$WORK/shot.png" 2>/dev/null || return 1
  convert "$DATA/bg.bmp" "$WORK/bg.png" 2>/dev/null || return 1
  [[ $(compare -metric AE "$WORK/shot.png" "$WORK/bg.png" null: 2>&1 || true) == 0 ]]
}
start_program() { # LOG_NAME [VARIABLE=VALUE...]
  "${AS_USER[@]}" env "${@:2}" "$PROG/wendelo" >"$WORK/log-$1" 2>&1 &
  APP=$!
}
remote() { "${AS_USER[@]}" timeout 20 "$PROG/wendelo" "$@" >>"$WORK/log-remote" 2>&1; }
setting() { grep -a "^  $1 = " "$DATA/settings.cfg" | sed "s/^  $1 = //" | tr -d "\r'"; }

# One output: the start-up change shows the composed picture in place of sway's background.
start_sway 1
start_program 1
wait_for '[[ -f $DATA/bg.bmp ]] && shows_bg' 30 || fail "the start-up change is not on the output"
[[ $(swaybgs | wc -w) == 1 ]] || fail "swaybg processes after the first change: $(swaybgs)"
"${AS_USER[@]}" grim - >"$OUT/sway-output.png" || true
first=$(swaybgs)
cp "$DATA/bg.bmp" "$WORK/first.bmp"

# A second change replaces it; at no moment is no swaybg running.
( while :; do [[ -n $(swaybgs) ]] || echo gap >>"$WORK/gaps"; sleep 0.005; done ) &
WATCH=$!
remote --change || fail "--change failed"
wait_for '! cmp -s $DATA/bg.bmp $WORK/first.bmp && shows_bg' 20 || fail "the second change is not on the output"
wait_for '[[ $(swaybgs | wc -w) == 1 ]]' 10 || fail "the old swaybg was not ended: $(swaybgs)"
kill "$WATCH"; wait "$WATCH" 2>/dev/null || true
WATCH=
[[ ! -f $WORK/gaps ]] || fail "no swaybg ran for a moment during the change ($(wc -l <"$WORK/gaps") polls)"
[[ $(swaybgs) != "$first" ]] || fail "the change did not start a new swaybg"

# The output takes another size: the picture is composed again for it, and that is no change.
"${AS_USER[@]}" swaymsg -s "$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock)" output HEADLESS-1 mode 1024x768 >/dev/null ||
  fail "swaymsg could not set the output's mode"
wait_for '[[ $(identify -format "%wx%h" "$DATA/bg.bmp") == 1024x768 ]] && shows_bg' 20 ||
  fail "after the output's mode changed the picture was not composed again for 1024x768"

# Clear ends it.
remote --clear || fail "--clear failed"
wait_for '[[ -z $(swaybgs) ]]' 10 || fail "clear left swaybg running: $(swaybgs)"

# A change, then the program ends: the background stays; the next start replaces it.
remote --change || fail "--change failed"
wait_for '[[ $(swaybgs | wc -w) == 1 ]] && shows_bg' 20 || fail "the change after clear is not on the output"
remote --quit || fail "--quit failed"
wait_for '! kill -0 $APP 2>/dev/null' 20 || fail "--quit did not end the program"
[[ $(setting ChangeCount) == 3 ]] || fail "ChangeCount is $(setting ChangeCount), not 3: the new size counted as a change"
left=$(swaybgs)
[[ $(echo "$left" | wc -w) == 1 ]] && shows_bg || fail "the background did not stay after the program ended"
cp "$DATA/bg.bmp" "$WORK/first.bmp"
start_program 2
wait_for '! cmp -s $DATA/bg.bmp $WORK/first.bmp && shows_bg' 30 || fail "the next start's change is not on the output"
wait_for '[[ $(swaybgs | wc -w) == 1 && $(swaybgs) != "$left" ]]' 10 || fail "the next start did not replace the swaybg left before: $(swaybgs)"
remote --quit
wait_for '! kill -0 $APP 2>/dev/null' 20 || fail "--quit did not end the program"
stop_sway

# Two outputs side by side: each shows its own part of the picture that spans them. Nothing in the
# environment names the compositor here: it is known by the layer shell it offers.
start_sway 2
start_program 3 XDG_CURRENT_DESKTOP=
wait_for '[[ -f $DATA/bg.bmp ]] && shows_bg' 30 || fail "the change across two outputs is not on the outputs"
size=$(identify -format '%wx%h' "$WORK/shot.png")
[[ $size == 2560x720 ]] || fail "the two outputs read back as $size"
"${AS_USER[@]}" grim - >"$OUT/sway-two-outputs.png" || true
remote --quit
wait_for '! kill -0 $APP 2>/dev/null' 20 || fail "--quit did not end the program"

# A picture on each output: the second output turned portrait gets the portrait picture and the
# wide one the next wide picture, each composed for its own output's size.
convert -size 900x1600 gradient:white-purple "$WORK/pics/t.png"
chmod a+r "$WORK/pics/t.png"
sed -i 's/^end\r$/  MonitorMode = mmEach\r\nend\r/' "$DATA/settings.cfg"
"${AS_USER[@]}" swaymsg -s "$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock)" output HEADLESS-2 mode 720x1280 >/dev/null ||
  fail "swaymsg could not turn the second output"
rm -f "$DATA/bg.bmp"
start_program 5 XDG_CURRENT_DESKTOP=
wait_for '[[ -f $DATA/bg.bmp ]] && [[ $(swaybgs | wc -w) == 1 ]]' 30 || fail "no change with a picture on each output"
fresh_part() { # PICTURE W H X Y: the shot's part at X,Y against PICTURE composed alone for W x H
  "$BIN/wendelo-compose" "$1" "$WORK/alone.bmp" --desktop "$2x$3" >/dev/null 2>&1 || return 1
  convert "$WORK/shot.png" -alpha off -crop "$2x$3+$4+$5" +repage "$WORK/part.png"
  [[ $(compare -metric AE "$WORK/part.png" "$WORK/alone.bmp" null: 2>&1 || true) == 0 ]]
}
each_shown() {
  "${AS_USER[@]}" grim - >"$WORK/shot.png" 2>/dev/null &&
    { fresh_part "$WORK/pics/a.png" 1280 720 0 0 || fresh_part "$WORK/pics/b.png" 1280 720 0 0; } &&
    fresh_part "$WORK/pics/t.png" 720 1280 1280 0
}
wait_for each_shown 20 || fail "the outputs do not each show their own picture"
"${AS_USER[@]}" grim - >"$OUT/sway-each-output.png" || true
remote --quit
wait_for '! kill -0 $APP 2>/dev/null' 20 || fail "--quit did not end the program"
grep -aq "t.png" "$DATA/settings.cfg" || fail "the portrait output's picture was not remembered"

# Without swaybg the change fails with a notice that names the package to install.
mkdir -p "$WORK/nobin"
start_program 6 PATH="$WORK/nobin"
wait_for 'grep -q "notice 50" "$WORK/log-6"' 30 || fail "no notice 50 without swaybg"
grep -q 'package "swaybg"' "$WORK/log-6" || fail "the notice does not name the swaybg package"
stop_sway
echo "ok: swaybg shows the picture on sway"
