#!/usr/bin/env bash
# End to end on an X server with two monitors (Xorg's dummy driver): equal monitors, mixed sizes,
# and landscape beside portrait. With one picture across them the root must equal the picture
# composed for the bounding box; after "a picture on each monitor" is picked from the tray menu each
# monitor must show a picture of its own shape composed for that monitor alone. Screens that change
# and a restart keep the pictures each monitor shows. Last, the same on LXQt's, XFCE's and GNOME's desktops.
# Usage: e2e_monitors.sh BIN_DIR OUT_DIR
# (BIN is read by tray-session.sh; wait_for evaluates its quoted condition later.)
# shellcheck disable=SC2034,SC2016,SC1091
set -euo pipefail
BIN=$1
OUT=$2
WORK=$(mktemp -d)
USER=e2e XSERVER=dummy
. "$(dirname "$0")/tray-session.sh"
export QT_LOGGING_RULES="wendelo.notice.debug=true"
DATA=$PROG/e2e
fail() {
  echo "FAIL: $*" >&2
  xwd -root -silent | convert xwd:- -resize 50% "$OUT/monitors-failed.png" 2>/dev/null || true
  # The last picture composed alone to compare with.
  convert "$WORK/alone.bmp" -resize 50% "$OUT/monitors-failed-want.png" 2>/dev/null || true
  xrandr --listmonitors >&2
  for f in "$WORK"/log "$WORK"/*.log; do [[ -f $f ]] && { echo "--- $f" >&2; tail -n 30 "$f" >&2; }; done
  exit 1
}
setting() { grep -a "^  $1 = " "$DATA/settings.cfg" | sed "s/^  $1 = //" | tr -d "\r'"; }

two_monitors 1280x1024 1280x1024

convert -size 1600x1000 gradient:red-yellow "$WORK/pics/a.png"
convert -size 1500x900 gradient:blue-green "$WORK/pics/b.png"
convert -size 900x1600 gradient:white-purple "$WORK/pics/t.png"
printf 'object TSettings\r\n  BGChanger = chgOnStart\r\n  FirstTimeRunning = False\r\n  SkipSize = 0\r\n  AutoRun = False\r\nend\r\n' >"$DATA/settings.cfg"
printf '<fd>%s</fd><sub>0</sub><use>1</use>\r\n' "$WORK/pics" >"$PROG/e2e/folderlist.cfg"

# The root window as a picture, then its part X,Y W x H (without the top rows, where the tray
# panel is) against PICTURE composed alone for a desktop of W x H.
shoot() { xwd -root -silent -out "$WORK/root.xwd"; }
part_is() {
  local pic=$1 w=$2 h=$3 x=$4 y=$5
  "$BIN/wendelo-compose" "$pic" "$WORK/alone.bmp" --desktop "${w}x$h" >/dev/null 2>&1 || return 1
  same_pixels "$WORK/root.xwd" "${w}x$((h - 100))+$x+$((y + 100))" "$WORK/alone.bmp" "${w}x$((h - 100))+0+100"
}
root_size() { xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
spans() { # the root shows PICTURE composed for the whole root
  local size
  size=$(root_size)
  shoot && part_is "$1" "${size%x*}" "${size#*x}" 0 0
}
# Each monitor shows one of the pictures named, composed for that monitor alone; the names of the
# pictures found go to SHOWN, monitor by monitor.
each_shows() { # W1xH1 "PICTURES1" W2xH2 "PICTURES2"
  local w1=${1%x*} h1=${1#*x} w2=${3%x*} h2=${3#*x} p
  SHOWN=()
  shoot || return 1
  for p in $2; do part_is "$WORK/pics/$p" "$w1" "$h1" 0 0 && { SHOWN+=("$p"); break; }; done
  for p in $4; do part_is "$WORK/pics/$p" "$w2" "$h2" "$w1" 0 && { SHOWN+=("$p"); break; }; done
  [[ ${#SHOWN[@]} == 2 && ${SHOWN[0]} != "${SHOWN[1]}" ]]
}
start_program() {
  "$PROG/wendelo" >>"$WORK/log" 2>&1 &
  APP=$!
  PIDS+=("$APP")
}
quit_program() {
  timeout 30 "$PROG/wendelo" --quit || fail "--quit failed"
  wait_for '! kill -0 $APP 2>/dev/null' 60 || fail "--quit did not end the program"
}

# One picture across the monitors, the default: the root is exactly today's composition.
start_program
wait_for 'spans "$WORK/pics/a.png"' 30 || fail "equal monitors: the root is not a.png across 2560x1024"
two_monitors 1920x1080 1280x1024
wait_for '[[ $(root_size) == 3200x1080 ]] && spans "$WORK/pics/a.png"' 60 || fail "mixed monitors: the root is not a.png across 3200x1080"
two_monitors 1920x1080 1080x1920
wait_for '[[ $(root_size) == 3000x1920 ]] && spans "$WORK/pics/a.png"' 60 || fail "landscape and portrait: the root is not a.png across 3000x1920"
convert "$WORK/root.xwd" -resize 40% "$OUT/monitors-span.png"

# "A picture on each monitor" from the tray menu: Monitors is its eleventh item, the mode the
# second of its submenu. Picking it changes the background.
picked=
for w in $(xdotool search --class wendelo); do
  eval "$(xdotool getwindowgeometry --shell "$w")"
  if ((WIDTH <= 64)); then
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
    sleep 1
    xdotool key --delay 100 Up Up Up Up Right Down
    sleep 0.5
    xwd -root -silent | convert xwd:- -crop 700x420+1220+0 +repage "$OUT/monitors-menu.png" 2>/dev/null || true
    xdotool key Return
    picked=1
    break
  fi
done
[[ -n $picked ]] || fail "no tray icon"
wait_for 'each_shows 1920x1080 "a.png b.png" 1080x1920 t.png' 60 || fail "a picture on each monitor: the portrait monitor does not show t.png and the wide one a wide picture"
convert "$WORK/root.xwd" -resize 40% "$OUT/monitors-each.png"
[[ $(setting MonitorMode) == mmEach ]] || sleep 1
wide=${SHOWN[0]}

# The screens change: the same pictures are composed again for the new sizes. Outside every
# monitor (below the smaller one) is the desktop's colour, not picture.
two_monitors 1920x1080 1280x1024
wait_for 'each_shows 1920x1080 "$wide" 1280x1024 t.png' 60 || fail "mixed monitors after the change of screens: not the same pictures"
corner=$(convert "$WORK/root.xwd" -crop 1280x56+1920+1024 +repage -format '%k' info:)
[[ $corner == 1 ]] || fail "the part outside the monitors holds $corner colours, not the desktop's colour"

# A change gives each wide monitor a wide picture of its own.
timeout 30 "$PROG/wendelo" --change || fail "--change failed"
wait_for 'each_shows 1920x1080 "a.png b.png" 1280x1024 "a.png b.png"' 60 || fail "mixed monitors: --change did not give each a wide picture of its own"
shown=("${SHOWN[@]}")

# A restart with no change keeps them: a change of screens after it composes the same pictures.
quit_program
[[ $(setting ChangeCount) == 3 ]] || fail "ChangeCount is $(setting ChangeCount), not 3"
sed -i 's/^  BGChanger = chgOnStart\r$/  BGChanger = chgDisabled\r/' "$DATA/settings.cfg"
xsetroot -solid black
start_program
sleep 2
two_monitors 1920x1080 1920x1080
wait_for 'each_shows 1920x1080 "${shown[0]}" 1920x1080 "${shown[1]}"' 60 || fail "after a restart the monitors do not show the pictures they showed"
quit_program
[[ $(setting ChangeCount) == 3 ]] || fail "ChangeCount is $(setting ChangeCount) after the restart, not 3"

# The desktops that paint the picture themselves. Each shows the spanning bitmap unchanged over
# the monitors, so each monitor has its own picture.
two_monitors 1920x1080 1080x1920
eval "$(dbus-launch --sh-syntax)"
PIDS+=("$DBUS_SESSION_BUS_PID")
desktop_shows_each() { # and the screen below the tray panel is bg.bmp exactly
  each_shows 1920x1080 "a.png b.png" 1080x1920 t.png || return 1
  same_pixels "$WORK/root.xwd" 3000x1820+0+100 "$DATA/bg.bmp" 3000x1820+0+100
}
change_on() { # DESKTOP: a change from a copy started as on that desktop
  XDG_CURRENT_DESKTOP=$1 start_program
  sleep 2
  timeout 30 "$PROG/wendelo" --change || fail "--change failed on $1"
  wait_for desktop_shows_each 60 || fail "$1: the monitors do not show their own pictures, or the screen is not bg.bmp"
}
# The file a desktop was given is one of the bitmap's names, with the bitmap's content.
names_bitmap() {
  [[ $(realpath "$(dirname "$1")") == $(realpath "$DATA") ]] && cmp -s "$1" "$DATA/bg.bmp" ||
    fail "the desktop was given $1, not a copy of the bitmap"
}

# LXQt: pcmanfm-qt's desktop window covers every monitor and stretches the picture over it.
XDG_CURRENT_DESKTOP=LXQt pcmanfm-qt --desktop --profile=lxqt >"$WORK/pcmanfm.log" 2>&1 &
DESK=$!
PIDS+=("$DESK")
wait_for 'xdotool search --class pcmanfm-qt >/dev/null 2>&1' 20 || fail "pcmanfm-qt's desktop did not start"
change_on LXQt
convert "$WORK/root.xwd" -resize 40% "$OUT/monitors-each-lxqt.png"
names_bitmap "$(sed -n 's/^Wallpaper=//p' "$HOME/.config/pcmanfm-qt/lxqt/settings.conf")"
quit_program
kill "$DESK"
wait_for '! kill -0 $DESK 2>/dev/null' 20 || fail "pcmanfm-qt did not end"

# XFCE: xfdesktop with its "spanning screens" style on each monitor; no desktop icons, so that
# the screen can be compared whole.
xfconf-query -c xfce4-desktop -p /desktop-icons/style -n -t int -s 0
xfdesktop --sm-client-disable --disable-wm-check >"$WORK/xfdesktop.log" 2>&1 &
DESK=$!
PIDS+=("$DESK")
wait_for 'xdotool search --class xfdesktop >/dev/null 2>&1' 20 || fail "xfdesktop did not start"
change_on XFCE
convert "$WORK/root.xwd" -resize 40% "$OUT/monitors-each-xfce.png"
for m in DUMMY0 DUMMY1; do
  names_bitmap "$(xfconf-query -c xfce4-desktop -p "/backdrop/screen0/monitor$m/workspace0/last-image")"
done
quit_program
kill "$DESK"
wait_for '! kill -0 $DESK 2>/dev/null' 20 || fail "xfdesktop did not end"

# GNOME: the "spanned" picture option, painted by GNOME Flashback's background (the same
# background code as GNOME's own), with its other parts off.
for key in $(gsettings list-keys org.gnome.gnome-flashback); do
  [[ $(gsettings range org.gnome.gnome-flashback "$key") == "type b" ]] &&
    gsettings set org.gnome.gnome-flashback "$key" false
done
gsettings set org.gnome.gnome-flashback root-background true
xsetroot -solid black
XDG_CURRENT_DESKTOP=GNOME-Flashback:GNOME gnome-flashback >"$WORK/flashback.log" 2>&1 &
DESK=$!
PIDS+=("$DESK")
on_bus() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.ListNames 2>/dev/null | grep -q "\"$1\""
}
wait_for 'on_bus org.gnome.Mutter.DisplayConfig' 30 || fail "gnome-flashback did not start"
# Like GNOME, it lights the monitors in their preferred modes when it starts; the test's layout
# is set again once that is done, and must hold.
sleep 1
two_monitors 1920x1080 1080x1920
sleep 2
[[ $(root_size) == 3000x1920 ]] || fail "gnome-flashback changed the monitors' layout to $(root_size)"
change_on GNOME-Flashback:GNOME
convert "$WORK/root.xwd" -resize 40% "$OUT/monitors-each-gnome.png"
[[ $(gsettings get org.gnome.desktop.background picture-options) == "'spanned'" ]] ||
  fail "GNOME's picture option is $(gsettings get org.gnome.desktop.background picture-options)"
uri=$(gsettings get org.gnome.desktop.background picture-uri | tr -d "'")
names_bitmap "${uri#file://}"
quit_program
echo "ok: one picture across the monitors, and a picture on each"
