#!/usr/bin/env bash
# The install tree: `cmake --install` into a temporary prefix (and once more through DESTDIR)
# lays out the program, its own files, manual page, icons, desktop entry and metadata, which the
# desktop's own validators accept (the desktop entry without a hint); the installed program,
# started from its desktop entry under Xvfb with a tray host, changes the background on the root
# window, takes the entry's actions (each names the program as the entry's Exec does), keeps its
# data in ~/.config/Wendelo/ and leaves a log-on entry that starts the installed program.
# With --installed PREFIX the same checks run on an installation already there (the Debian
# package in /usr), and nothing is installed.
# Usage: install_tree.sh BUILD_DIR | --installed PREFIX
set -euo pipefail
WORK=$(mktemp -d)
chmod 755 "$WORK"
PIDS=()
cleanup() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  chmod -R u+w "$WORK" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  cat "$WORK/log" >&2 2>/dev/null || true
  exit 1
}
. "$(dirname "$0")/../../scripts/wait-for.sh"
. "$(dirname "$0")/../shell/same-pixels.sh"

if [[ $1 == --installed ]]; then
  P=$2
else
  BUILD=$1
  P=$WORK/prefix
  cmake --install "$BUILD" --prefix "$P" >"$WORK/install.log" || fail "cmake --install failed"
fi
SHARE=$P/share/wendelo
ID=org.example.wendelo

# The program on the search path, its own files under share/, the rest where desktops look.
for f in "$SHARE/languages/English.lan" "$SHARE/manual/index.htm" "$SHARE/wendelo-installed" \
  "$P/share/applications/wendelo.desktop" "$P/share/metainfo/$ID.metainfo.xml" \
  "$P/share/icons/hicolor/scalable/apps/wendelo.svg"; do
  [[ -s $f ]] || fail "missing $f"
done
[[ -x $P/bin/wendelo && ! -L $P/bin/wendelo ]] || fail "no program in $P/bin"
compgen -G "$SHARE/calendars/*.cal" >/dev/null || fail "no calendar styles in $SHARE/calendars"
compgen -G "$P/share/man/man1/wendelo.1*" >/dev/null || fail "no manual page in $P/share/man/man1"
out=$(man --warnings -l "$(compgen -G "$P/share/man/man1/wendelo.1*")" 2>&1 >/dev/null) ||
  fail "the manual page does not render"
[[ -z $out ]] || fail "the manual page renders with warnings: $out"
"$P/bin/wendelo" --version | grep -q '^Wendelo ' || fail "wendelo --version printed no version"

# Every icon size, of its own pixel size.
for s in 16 22 24 32 48 64 128 256; do
  png=$P/share/icons/hicolor/${s}x$s/apps/wendelo.png
  [[ -f $png ]] || fail "missing icon $png"
  [[ $(identify -format '%m %wx%h' "$png") == "PNG ${s}x$s" ]] || fail "$png is $(identify -format '%m %wx%h' "$png")"
done

# The validators, and the names that tie the files together.
ENTRY=$P/share/applications/wendelo.desktop
out=$(desktop-file-validate "$ENTRY" 2>&1) || fail "desktop entry does not validate: $out"
[[ -z $out ]] || fail "desktop-file-validate: $out"
appstreamcli validate --no-net "$P/share/metainfo/$ID.metainfo.xml" || fail "metainfo does not validate"
grep -q '<launchable type="desktop-id">wendelo.desktop</launchable>' "$P/share/metainfo/$ID.metainfo.xml" ||
  fail "metainfo does not launch wendelo.desktop"
grep -qx 'Icon=wendelo' "$ENTRY" || fail "desktop entry names another icon"

# A staged install (packagers' DESTDIR) lays out the same tree inside the stage.
if [[ -n ${BUILD:-} ]]; then
  DESTDIR=$WORK/stage cmake --install "$BUILD" --prefix /usr >/dev/null || fail "DESTDIR install failed"
  for f in usr/bin/wendelo usr/share/wendelo/wendelo-installed usr/share/wendelo/languages/English.lan; do
    [[ -e $WORK/stage/$f ]] || fail "the staged install has no /$f"
  done
fi

# The installation's marker alone sends the data to ~/.config/Wendelo/, whoever may write beside
# the program (root in CI); for other users the tree is made read-only as well.
[[ $(id -u) -eq 0 || -z ${BUILD:-} ]] || chmod -R a-w "$P/bin" "$SHARE"
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_RUNTIME_DIR=$WORK/run QT_QPA_PLATFORM=xcb
export QT_LOGGING_RULES="wendelo.notice.debug=true"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
DATA=$XDG_CONFIG_HOME/Wendelo
mkdir -p "$DATA" "$XDG_RUNTIME_DIR" "$WORK/pics"
chmod 700 "$XDG_RUNTIME_DIR"
convert -size 640x480 gradient:red-yellow "$WORK/pics/a.png"
convert -size 640x480 gradient:blue-green "$WORK/pics/b.png"
printf 'object TSettings\r\n  BGChanger = chgOnStart\r\n  FirstTimeRunning = False\r\n  SkipSize = 0\r\n  CalStyle = %s\r\nend\r\n' "'Light Leaf'" >"$DATA/settings.cfg"
printf '<fd>%s</fd><sub>0</sub><use>1</use>\r\n' "$WORK/pics" >"$DATA/folderlist.cfg"

# The server picks a free display number itself, so sessions side by side never share one.
exec 3>"$WORK/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
PIDS+=($!)
exec 3>&-
wait_for '[[ -s $WORK/display ]]' 10 || fail "Xvfb did not start"
DISPLAY=":$(head -n1 "$WORK/display")"
export DISPLAY
wait_for 'xdpyinfo >/dev/null 2>&1' 10 || fail "Xvfb did not start"
trayer --edge top --align right --widthtype request --height 24 --transparent false >/dev/null 2>&1 &
PIDS+=($!)

# Started as the desktop starts it: the Exec line of the installed entry, on the search path.
ini_value() { # ini_value GROUP KEY: the value of KEY in [GROUP] of the installed entry
  awk -v g="[$1]" -v k="$2=" '/^\[/ { here = $0 == g; next } here && index($0, k) == 1 { print substr($0, length(k) + 1); exit }' "$ENTRY"
}
EXEC=$(ini_value "Desktop Entry" Exec)
[[ $EXEC == wendelo ]] || fail "unexpected Exec=$EXEC"
PATH=$P/bin:$PATH "$(PATH=$P/bin:$PATH command -v "$EXEC")" >"$WORK/log" 2>&1 &
APP=$!
PIDS+=("$APP")
wait_for '[[ -s $DATA/bg.bmp ]]' 30 || fail "installed program made no wallpaper in $DATA"
# With no desktop of its own the picture goes on the root window: below the tray host's strip the
# root shows bg.bmp, pixel for pixel.
root_shows_bg() {
  xwd -root -silent -out "$WORK/root.xwd" &&
    same_pixels "$WORK/root.xwd" 1024x700+0+68 "$DATA/bg.bmp" 1024x700+0+68
}
wait_for root_shows_bg 20 || fail "the root window does not show the installed program's wallpaper"
# The actions run the program found on the search path, as the entry's Exec does; the change one,
# run so, reaches the installed copy.
IFS=';' read -ra ACTIONS <<<"$(ini_value "Desktop Entry" Actions)"
((${#ACTIONS[@]} > 0)) || fail "the desktop entry has no actions"
for a in "${ACTIONS[@]}"; do
  read -ra words <<<"$(ini_value "Desktop Action $a" Exec)"
  [[ ${words[0]:-} == "$EXEC" ]] || fail "desktop action $a runs '${words[0]:-}', not $EXEC"
done
read -ra words <<<"$(ini_value "Desktop Action ChangeBackground" Exec)"
cp "$DATA/bg.bmp" "$WORK/before-action.bmp"
PATH=$P/bin:$PATH timeout 30 "${words[@]}" >>"$WORK/log" 2>&1 || fail "desktop action ChangeBackground failed"
wait_for '! cmp -s $DATA/bg.bmp $WORK/before-action.bmp' 20 || fail "desktop action ChangeBackground changed nothing"
kill -TERM "$APP"
wait_for '! kill -0 $APP 2>/dev/null' 20 || fail "SIGTERM did not end the program"
grep -aq '^  ChangeCount = 2' "$DATA/settings.cfg" || fail "settings in $DATA do not hold the two changes"
# A clean start shows no balloon: a language file or calendar not found beside the program
# would say so here.
! grep -a 'balloon:' "$WORK/log" || fail "the installed program showed a balloon"
# Nothing is written beside the program or among its files.
if [[ -n ${BUILD:-} ]]; then
  leftovers=$(find "$P/bin" "$SHARE" -mindepth 1 -maxdepth 1 ! -path "$P/bin/wendelo" ! -name wendelo-installed \
    ! -name languages ! -name calendars ! -name manual)
else
  leftovers=$(find "$P/bin" "$SHARE" -mindepth 1 -maxdepth 1 -name "$(id -un)")
fi
[[ -z $leftovers ]] || fail "the program wrote beside itself: $leftovers"

# The log-on entry starts the installed program, not anything in the build folder.
AUTO=$XDG_CONFIG_HOME/autostart/Wendelo.desktop
[[ -f $AUTO ]] || fail "no log-on entry"
desktop-file-validate "$AUTO" || fail "log-on entry does not validate"
exe=$(sed -n 's/^Exec="\(.*\)".*/\1/p' "$AUTO")
[[ $(readlink -f "$exe") == "$(readlink -f "$P/bin/wendelo")" ]] || fail "log-on entry starts '$exe'"
echo "install tree: passed"
