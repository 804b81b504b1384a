#!/usr/bin/env bash
# End to end against the real Plasma desktop: plasmashell on an X server with two monitors (Xorg's
# dummy driver), a wide one beside a portrait one, in a private D-Bus session. The script the
# program hands the shell must give each screen's desktop a file of its own holding that screen's
# part of the picture, the desktop that showed a plain colour as well; first with one picture
# across the monitors, then with a picture on each. Plasma's answers are read back through its
# own scripting interface, and what it paints from the root window.
# Usage: e2e_plasma.sh BIN_DIR OUT_DIR
# (BIN is read by tray-session.sh; wait_for evaluates its quoted condition later.)
# shellcheck disable=SC2034,SC2016,SC1091
set -euo pipefail
BIN=$1
OUT=$2
if ! command -v plasmashell >/dev/null || [[ ! -d /usr/share/plasma/shells/org.kde.plasma.desktop ]]; then
  echo "SKIP: needs Plasma's desktop shell (scripts/deps.sh test)"
  exit 77
fi
WORK=$(mktemp -d)
USER=e2e XSERVER=dummy
. "$(dirname "$0")/tray-session.sh"
export QT_LOGGING_RULES="wendelo.notice.debug=true"
DATA=$PROG/e2e

# The bus starts Plasma's helpers (kded5, kactivitymanagerd, ...) itself, outside this shell's
# jobs; they inherit the bus's environment, so a mark in it finds every process of this session.
MARK=WENDELO_PLASMA_SESSION=$WORK
session_pids() {
  local p
  for p in $(pgrep -u 0); do
    { tr '\0' '\n' <"/proc/$p/environ"; } 2>/dev/null | grep -qxF "$MARK" && printf '%s ' "$p"
  done
  return 0
}
end_session() {
  local p
  for p in $(session_pids); do kill "$p" 2>/dev/null || true; done
  if ! wait_for '[[ -z $(session_pids) ]]' 15; then
    for p in $(session_pids); do kill -9 "$p" 2>/dev/null || true; done
  fi
  cleanup
}
trap end_session EXIT
trap 'exit 143' TERM INT
fail() {
  echo "FAIL: $*" >&2
  xwd -root -silent | convert xwd:- -resize 40% "$OUT/plasma-failed.png" 2>/dev/null || true
  cat "$WORK/desktops" >&2 2>/dev/null || true
  echo "--- program" >&2
  cat "$WORK/log" >&2 2>/dev/null || true
  echo "--- plasmashell (last lines)" >&2
  tail -n 30 "$WORK/plasma.log" >&2 2>/dev/null || true
  exit 1
}
setting() { grep -a "^  $1 = " "$DATA/settings.cfg" | sed "s/^  $1 = //" | tr -d "\r'"; }

two_monitors 1920x1080 1080x1920

env "$MARK" dbus-daemon --session --nofork --nopidfile --print-address=4 4>"$WORK/bus" >/dev/null 2>&1 &
PIDS+=($!)
wait_for '[[ -s $WORK/bus ]]' 10 || fail "the session bus did not start"
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$WORK/bus")
export DBUS_SESSION_BUS_ADDRESS
env "$MARK" plasmashell --no-respawn >"$WORK/plasma.log" 2>&1 &
SHELL_PID=$!
PIDS+=("$SHELL_PID")

# What the shell's script prints.
plasma() {
  timeout 20 dbus-send --session --print-reply=literal --dest=org.kde.plasmashell /PlasmaShell \
    org.kde.PlasmaShell.evaluateScript "string:$1"
}
# Plasma's desktops as it sees them, left to right, one line each: wallpaper type, screen
# geometry (x y width height) and the picture the image type names.
read_desktops() {
  plasma 'var all = desktops();
for (var i = 0; i < all.length; i++) {
  var d = all[i], g = screenGeometry(d.screen);
  d.currentConfigGroup = ["Wallpaper", "org.kde.image", "General"];
  print([d.wallpaperPlugin, g.x, g.y, g.width, g.height, d.readConfig("Image")].join(" ") + "\n");
}' >"$WORK/reply" 2>/dev/null || return 1
  sed 's/^ *//' "$WORK/reply" | grep . | sort -n -k2 >"$WORK/desktops"
}
geometries() { cut -d' ' -f2-5 "$WORK/desktops" | paste -sd,; }
wait_for 'read_desktops && [[ $(geometries) == "0 0 1920 1080,1920 0 1080 1920" ]]' 90 ||
  fail "plasmashell did not come up with a desktop on each screen"

# The portrait screen's desktop shows a plain colour: the program has to switch it to a picture.
plasma 'var all = desktops();
for (var i = 0; i < all.length; i++)
  if (screenGeometry(all[i].screen).x === 1920)
    all[i].wallpaperPlugin = "org.kde.color";' >/dev/null || fail "Plasma did not run a script"
read_desktops
[[ $(cut -d' ' -f1 "$WORK/desktops" | paste -sd,) == org.kde.image,org.kde.color ]] ||
  fail "the portrait screen's desktop did not take the plain colour"

same() { # PICTURE[CROP] PICTURE[CROP]: equal pixel for pixel
  [[ $(compare -metric AE "$1" "$2" null: 2>&1 || true) == 0 ]]
}
url_path() { # file URL -> path
  local p=${1#file://}
  printf '%b' "${p//%/\\x}"
}
# Each desktop shows the image type with a picture file of its own, and each file is its screen's
# part of bg.bmp. FILES gets the files, left to right.
shows_parts() {
  local plugin x y w h uri file
  FILES=()
  read_desktops || return 1
  [[ $(wc -l <"$WORK/desktops") == 2 ]] || return 1
  while read -r plugin x y w h uri; do
    [[ $plugin == org.kde.image && $uri == file://* ]] || return 1
    file=$(url_path "$uri")
    [[ -f $file ]] || return 1
    same "$file" "$DATA/bg.bmp[${w}x$h+$x+$y]" || return 1
    FILES+=("$file")
  done <"$WORK/desktops"
  [[ ${FILES[0]} != "${FILES[1]}" ]]
}
# Plasma painted each screen's file where that screen is (without the rows at the top and bottom,
# where the tray host and panels may be).
painted() {
  local plugin x y w h uri i=0
  xwd -root -silent | convert xwd:- "$WORK/root.ppm" 2>/dev/null || return 1
  while read -r plugin x y w h uri; do
    same "$WORK/root.ppm[${w}x$((h - 200))+$x+$((y + 100))]" "${FILES[i]}[${w}x$((h - 200))+0+100]" ||
      return 1
    i=$((i + 1))
  done <"$WORK/desktops"
}
start_program() {
  env "$MARK" XDG_CURRENT_DESKTOP=KDE "$PROG/wendelo" >>"$WORK/log" 2>&1 &
  APP=$!
  PIDS+=("$APP")
}
remote() { timeout 30 env XDG_CURRENT_DESKTOP=KDE "$PROG/wendelo" "$@" >>"$WORK/log" 2>&1; }
quit_program() {
  remote --quit || fail "--quit failed"
  wait_for '! kill -0 $APP 2>/dev/null' 20 || fail "--quit did not end the program"
}

convert -size 1600x1000 gradient:red-yellow "$WORK/pics/a.png"
convert -size 1500x900 gradient:blue-green "$WORK/pics/b.png"
convert -size 900x1600 gradient:white-purple "$WORK/pics/t.png"
printf 'object TSettings\r\n  BGChanger = chgOnStart\r\n  FirstTimeRunning = False\r\n  SkipSize = 0\r\n  AutoRun = False\r\nend\r\n' >"$DATA/settings.cfg"
printf '<fd>%s</fd><sub>0</sub><use>1</use>\r\n' "$WORK/pics" >"$DATA/folderlist.cfg"

# One picture across the monitors: the start-up change cuts it per screen.
start_program
wait_for shows_parts 30 ||
  fail "one picture across the monitors: the desktops do not show their own parts of bg.bmp"
wait_for painted 20 || fail "one picture across the monitors: Plasma did not paint the parts"
convert "$WORK/root.ppm" -resize 40% "$OUT/plasma-two-screens.png"

# The portrait screen goes: Plasma keeps its desktop without a screen, and the one screen left shows
# the whole picture. It comes back: Plasma gives the desktop its screen again, and the program,
# composing for the new size, each screen its own part again.
xrandr --output DUMMY1 --off
one_screen() {
  read_desktops && [[ $(cut -d' ' -f6 "$WORK/desktops" | sort -u | wc -l) == 1 ]] &&
    [[ $(head -n1 "$WORK/desktops") == "org.kde.image 0 0 1920 1080 file://"* ]] &&
    same "$(url_path "$(head -n1 "$WORK/desktops" | cut -d' ' -f6)")" "$DATA/bg.bmp"
}
wait_for one_screen 30 ||
  fail "with the portrait screen gone the desktops do not show the whole picture"
two_monitors 1920x1080 1080x1920
wait_for shows_parts 30 ||
  fail "the portrait screen came back: the desktops do not show their own parts of bg.bmp"
wait_for painted 20 || fail "the portrait screen came back: Plasma did not paint the parts"
span=("${FILES[@]}")
quit_program
[[ $(setting ChangeCount) == 1 ]] ||
  fail "ChangeCount is $(setting ChangeCount) after the start-up change and two of screens, not 1"

# A picture on each monitor: the portrait screen shows the portrait picture and the wide one a
# wide picture, each composed for its screen alone, under names Plasma has not shown yet (it
# skips a picture it already names).
for p in a b; do
  "$BIN/wendelo-compose" "$WORK/pics/$p.png" "$WORK/$p-wide.bmp" --desktop 1920x1080 >/dev/null
done
"$BIN/wendelo-compose" "$WORK/pics/t.png" "$WORK/t-tall.bmp" --desktop 1080x1920 >/dev/null
sed -i 's/^end\r$/  MonitorMode = mmEach\r\nend\r/' "$DATA/settings.cfg"
each_shows() { # WIDE_PICTURES: the wide screen shows one of them; WIDE gets it
  local p
  shows_parts && [[ ${FILES[0]} != "${before[0]}" && ${FILES[1]} != "${before[1]}" ]] &&
    same "${FILES[1]}" "$WORK/t-tall.bmp" || return 1
  for p in $1; do
    same "${FILES[0]}" "$WORK/$p-wide.bmp" && { WIDE=$p; return 0; }
  done
  return 1
}
before=("${span[@]}")
start_program
wait_for 'each_shows "a b"' 30 ||
  fail "a picture on each monitor: the screens do not show t.png and a wide picture"
wait_for painted 20 || fail "a picture on each monitor: Plasma did not paint the pictures"
convert "$WORK/root.ppm" -resize 40% "$OUT/plasma-each.png"
before=("${FILES[@]}")
other=$([[ $WIDE == a ]] && echo b || echo a)
remote --change || fail "--change failed"
wait_for 'each_shows $other' 30 ||
  fail "after --change the wide screen does not show $other.png, or under a name Plasma showed before"
wait_for painted 20 || fail "after --change Plasma did not paint the pictures"

# Clearing empties each desktop's picture, which Plasma takes for its own default wallpaper.
cleared() { # both desktops show the image type with no picture named
  read_desktops &&
    [[ $(awk '{print $1 "/" NF}' "$WORK/desktops" | paste -sd,) == org.kde.image/5,org.kde.image/5 ]]
}
remote --clear || fail "--clear failed"
wait_for cleared 30 || fail "--clear did not empty the desktops' pictures"

# With the shell gone a change fails, says so, and is not counted.
kill "$SHELL_PID"
wait_for '! kill -0 $SHELL_PID 2>/dev/null' 20 || fail "plasmashell did not end"
remote --change || fail "--change failed"
wait_for 'grep -q "notice 50" "$WORK/log"' 30 || fail "no notice 50 without plasmashell"
quit_program
[[ $(setting ChangeCount) == 3 ]] ||
  fail "ChangeCount is $(setting ChangeCount) after two more changes, a clear and a failed one, not 3"
echo "ok: real plasmashell shows each screen its own part, and a picture on each"
