#!/usr/bin/env bash
# End-to-end check of the gallery: the real program under Xvfb, driven with
# xdotool as a user drives it. Every movie's stage is a colour of its own, so a
# screenshot says which movies are shown where.
#  1. File > Open Folder... (Ctrl+Shift+O): the folder dialog goes from the
#     folder shown to its neighbour "beta"; the list shows beta's movies.
#  2. A movie written into the folder by another program appears by itself.
#  3. A movie rewritten in place (no change the folder reports) shows its new
#     picture only after F5.
#  4. A right click on a thumbnail opens the list's menu over the movie;
#     Escape closes it; chosen from the keyboard, View > Details is applied.
#  5. A double click on a thumbnail plays it full screen; Escape returns.
#  6. F11 with the keyboard in the viewer plays full screen; Escape returns.
#  7. File > 2 (the folder opened before) lists alpha again.
#  8. Ctrl+L and a typed movie path open its folder with the movie selected.
#   gallery_e2e.sh KELVANE GALLERY_E2E OUT_DIR
# Leaves the screenshots of each step in OUT_DIR. Exits 77 (skipped) when
# Xvfb, xdotool or ImageMagick's import is missing.
set -euo pipefail
inside=0
if [ "${1:-}" = --inside ]; then
  inside=1
  shift
fi
kelvane=$1
tool=$2
out=$3

# Stage colours: alpha's movie, beta's three, and c.swf after its rewrite.
A=1E8C5A
B=C8321E
C=1E50C8
D=8C1EB4
C2=D2B41E

fail() {
  echo "FAILED: $*"
  cat "$work/kelvane.log" || true
  exit 1
}

shot() {
  import -window root "$out/$1.png"
}

# Prints "LEFT TOP WIDTH HEIGHT COUNT" of a colour on a screenshot (left of
# MAXX when given), or "none".
where() {
  "$tool" find "$out/$1.png" "$2" ${3:+"$3"} || true
}

shown() {
  [ "$(where "$1" "$2" "${3:-}")" != none ]
}

# Counts the pixels of a colour on a screenshot (0 when there are none).
pixels() {
  local found
  found=$(where "$1" "$2")
  if [ "$found" = none ]; then echo 0; else echo "$found" | cut -d' ' -f5; fi
}

# Takes the screenshot NAME again and again until the shell test CHECK holds,
# for up to about 20 seconds: a busy machine only makes the check slower.
await() {
  local name=$1 check=$2
  for _ in $(seq 1 80); do
    shot "$name"
    if eval "$check"; then
      return 0
    fi
    sleep 0.25
  done
  return 1
}

# The keyboard to the main window (no window manager hands it back by itself).
focus_main() {
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  sleep 0.3
}

session() {
  set -euo pipefail
  "$kelvane" "$work/movies/alpha" >"$work/kelvane.log" 2>&1 &
  kelvane_pid=$!
  trap 'kill "$kelvane_pid" 2>/dev/null || true' EXIT
  wid=""
  for _ in $(seq 1 200); do
    wid=$(xdotool search --onlyvisible --name '^Kelvane' 2>/dev/null | head -n 1 || true)
    [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] || fail "the program's window did not appear"
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  # Keys go to the window under the pointer when no window manager runs.
  xdotool mousemove $((X + WIDTH / 2)) $((Y + 10))
  await 0-start 'shown 0-start "$A"' || fail "alpha's movie is not shown at the start"

  # 1. Open Folder: the dialog opens on the folder shown; typing a name goes
  #    to that folder of the tree, Enter opens it.
  focus_main
  xdotool key ctrl+shift+o
  local dialog=""
  for _ in $(seq 1 80); do
    dialog=$(xdotool search --onlyvisible --name '^Browse for Folder' 2>/dev/null | head -n 1 || true)
    [ -n "$dialog" ] && break
    sleep 0.25
  done
  [ -n "$dialog" ] || fail "File > Open Folder... opened no folder dialog"
  sleep 0.8
  xdotool type --delay 60 beta
  sleep 0.6
  xdotool key Return
  await 1-opened 'shown 1-opened "$B" && shown 1-opened "$C" && ! shown 1-opened "$A"' \
    || fail "Open Folder did not list beta instead of alpha"
  echo "open folder: beta listed"

  # 2. Another program adds a movie: it is listed without asking.
  "$tool" movie "$work/movies/beta/d.swf" "$D"
  await 2-added 'shown 2-added "$D"' || fail "the movie added outside was not listed"
  echo "changes outside: d.swf appeared"

  # 3. c.swf rewritten in place: the folder reports nothing, F5 reads it again.
  "$tool" movie "$work/c-new.swf" "$C2" 60
  cat "$work/c-new.swf" >"$work/movies/beta/c.swf"
  sleep 1.5
  shot 3-before-f5
  shown 3-before-f5 "$C" || fail "c.swf's old picture went before F5"
  shown 3-before-f5 "$C2" && fail "c.swf's new picture came before F5"
  focus_main
  xdotool key F5
  await 3-after-f5 'shown 3-after-f5 "$C2" && ! shown 3-after-f5 "$C"' \
    || fail "F5 did not show c.swf's new picture"
  echo "F5: c.swf shown anew"

  # 4. The right button on b.swf's thumbnail opens the list's menu over it.
  local box
  box=$(where 3-after-f5 "$B")
  read -r bl bt bw bh _ <<<"$box"
  local cx=$((bl + bw / 2)) cy=$((bt + bh / 2))
  xdotool mousemove "$cx" "$cy"
  sleep 0.3
  xdotool click 3
  await 4-menu '[ "$("$tool" pixel "$out/4-menu.png" $((cx + 40)) $((cy + 12)))" != "$B" ]' \
    || fail "no menu opened over the thumbnail"
  xdotool key Escape
  await 4-menu-closed '[ "$("$tool" pixel "$out/4-menu-closed.png" $((cx + 40)) $((cy + 12)))" = "$B" ]' \
    || fail "the menu did not close"
  # Again, and from the keyboard: Show in File Manager, Open With..., View >
  # Large Icons, Small Icons, List, Details.
  sleep 0.8
  xdotool click 3
  await 4-menu-again '[ "$("$tool" pixel "$out/4-menu-again.png" $((cx + 40)) $((cy + 12)))" != "$B" ]' \
    || fail "no menu opened over the thumbnail the second time"
  xdotool key Down Down Down Right
  sleep 0.5
  xdotool key Down Down Down Return
  small() {
    local found
    found=$(where 4-details "$B")
    [ "$found" != none ] && [ "$(echo "$found" | cut -d' ' -f3)" -le 90 ]
  }
  await 4-details small || fail "View > Details from the thumbnail's menu was not applied"
  box=$(where 4-details "$B")
  read -r bl bt bw bh _ <<<"$box"
  echo "menu on a thumbnail: Details applied, thumbnail ${bw}x${bh}"

  # 5. A double click on the thumbnail: full screen, then Escape.
  local screen=$((WIDTH_SCREEN * HEIGHT_SCREEN))
  xdotool mousemove $((bl + bw / 2)) $((bt + bh / 2))
  sleep 0.3
  xdotool click --repeat 2 --delay 120 1
  await 5-full-screen '[ "$(pixels 5-full-screen "$B")" -ge $((screen / 2)) ]' \
    || fail "the double-clicked movie is not full screen ($(where 5-full-screen "$B"))"
  echo "double click: full screen ($(where 5-full-screen "$B"))"
  xdotool key Escape
  await 5-back '[ "$(pixels 5-back "$B")" -lt $((screen / 4)) ] && shown 5-back "$B" $((bl - 8))' \
    || fail "Escape did not leave full screen ($(where 5-back "$B"))"

  # 6. The keyboard in the viewer (docked left of the list, showing b.swf
  #    since the double click selected it), then F11.
  local viewer
  viewer=$(where 5-back "$B" $((bl - 8)))
  read -r vl vt vw vh _ <<<"$viewer"
  xdotool mousemove $((vl + vw / 2)) $((vt + vh / 2)) click 1
  sleep 0.5
  xdotool key F11
  await 6-f11 '[ "$(pixels 6-f11 "$B")" -ge $((screen / 2)) ]' \
    || fail "F11 in the viewer did not play full screen ($(where 6-f11 "$B"); viewer $viewer)"
  xdotool key Escape
  await 6-back '[ "$(pixels 6-back "$B")" -lt $((screen / 4)) ]' \
    || fail "Escape did not leave full screen after F11 ($(where 6-back "$B"))"
  echo "F11 in the viewer: full screen and back"

  # 7. The recent folders under File: beta is the newest, alpha the one before.
  focus_main
  xdotool key alt+f
  sleep 0.8
  xdotool key 2
  await 7-recent 'shown 7-recent "$A" && ! shown 7-recent "$C2"' || fail "File > 2 did not list alpha again"
  echo "recent folders: alpha listed again"

  # 8. The path field: Ctrl+L, a movie's path, Enter. The viewer showed b.swf
  #    until now: c.swf there means the typed movie was selected.
  focus_main
  xdotool key ctrl+l
  sleep 0.4
  xdotool type --delay 20 "$work/movies/beta/c.swf"
  xdotool key Return
  await 8-typed 'shown 8-typed "$B" && ! shown 8-typed "$A" && shown 8-typed "$C2" $((bl - 8))' \
    || fail "the typed movie's folder was not listed with the movie in the viewer"
  echo "path field: beta listed, c.swf in the viewer"
}

if [ "$inside" = 1 ]; then
  work=$4
  WIDTH_SCREEN=1200
  HEIGHT_SCREEN=720
  session
  exit
fi

for needed in xvfb-run xdotool import; do
  if ! command -v "$needed" >/dev/null; then
    echo "skipped: $needed is not installed"
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/config" "$work/system" "$work/tmp" "$work/movies/alpha" "$work/movies/beta" "$out"
export HOME=$work/home KELVANE_CONFIG_DIR=$work/config KELVANE_SYSTEM_DIR=$work/system TMPDIR=$work/tmp
export XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
unset QT_QPA_PLATFORM
"$tool" movie "$work/movies/alpha/a.swf" "$A"
"$tool" movie "$work/movies/beta/b.swf" "$B"
"$tool" movie "$work/movies/beta/c.swf" "$C"
# The first-run questions were answered before: nothing covers the window.
printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\DRAVIK\\Kelvane]\r\n"ShowDemo"=dword:00000000\r\n"ShowSwfDownload"=dword:00000000\r\n' >"$work/config/machine.reg"

xvfb-run -a -s "-screen 0 1200x720x24" bash "$0" --inside "$kelvane" "$tool" "$out" "$work"
