#!/usr/bin/env bash
# End-to-end check of the movie viewer: the real program under Xvfb opens a
# folder, the first row is selected from the keyboard, and the picture on the
# screen must be the engine's own render of the movie at the player's size.
# Then the info button hides the panel and the check is made again.
#   viewer_e2e.sh KELVANE VIEWER_E2E OUT_DIR
# Leaves shot-with-info.png and shot-without-info.png (the program's window)
# in OUT_DIR. Exits 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail
inside=0
if [ "${1:-}" = --inside ]; then
  inside=1
  shift
fi
kelvane=$1
tool=$2
out=$3

session() {
  set -euo pipefail
  "$kelvane" "$work/movies" >"$work/kelvane.log" 2>&1 &
  kelvane_pid=$!
  trap 'kill "$kelvane_pid" 2>/dev/null || true' EXIT
  local wid=""
  for _ in $(seq 1 100); do
    wid=$(xdotool search --onlyvisible --name '^Kelvane' 2>/dev/null | head -n 1 || true)
    [ -n "$wid" ] && break
    sleep 0.1
  done
  if [ -z "$wid" ]; then
    echo "the program's window did not appear"
    cat "$work/kelvane.log"
    return 1
  fi
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  # The list shows the movie live in its thumbnail; a click on it selects
  # the row, which opens the movie in the viewer (docked at the left).
  import -window root "$work/list.png"
  local thumb
  thumb=$("$tool" compare "$work/list.png" "$work/movies/scene.swf" 2>/dev/null || true)
  read -r tleft ttop twidth theight <<<"$thumb"
  if [ -z "${theight:-}" ]; then
    echo "the list shows no thumbnail"
    return 1
  fi
  xdotool mousemove $((tleft + twidth / 2)) $((ttop + theight / 2)) click 1
  sleep 2
  import -window root "$work/with.png"
  local rect
  rect=$("$tool" compare "$work/with.png" "$work/movies/scene.swf" "$out/player-with-info.png" $((tleft - 8)))
  echo "player with the info panel: $rect"
  read -r left top _ _ <<<"$rect"
  # The info button stands at the left of the tools bar, above the info panel
  # (134 pixels wide) that lies left of the player.
  xdotool mousemove $((left - 134 + 12)) $((top - 27 + 12)) click 1
  # Away from the viewer, so that nothing is hovered in the screenshot.
  xdotool mousemove $((X + WIDTH - 20)) $((Y + HEIGHT - 20))
  sleep 2
  import -window root "$work/without.png"
  local wider
  wider=$("$tool" compare "$work/without.png" "$work/movies/scene.swf" "$out/player-without-info.png" $((tleft - 8)))
  echo "player without the info panel: $wider"
  read -r left2 _ _ _ <<<"$wider"
  if [ "$left2" -ge "$left" ]; then
    echo "the player did not widen to the left"
    return 1
  fi
  "$tool" crop "$work/with.png" "$X" "$Y" "$WIDTH" "$HEIGHT" "$out/shot-with-info.png"
  "$tool" crop "$work/without.png" "$X" "$Y" "$WIDTH" "$HEIGHT" "$out/shot-without-info.png"
}

if [ "$inside" = 1 ]; then
  work=$4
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
mkdir -p "$work/home" "$work/config" "$work/system" "$work/tmp" "$work/movies" "$out"
export HOME=$work/home KELVANE_CONFIG_DIR=$work/config KELVANE_SYSTEM_DIR=$work/system TMPDIR=$work/tmp
export XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
unset QT_QPA_PLATFORM
"$tool" movie "$work/movies/scene.swf"
# The first-run questions were answered before: nothing covers the viewer.
printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\DRAVIK\\Kelvane]\r\n"ShowDemo"=dword:00000000\r\n"ShowSwfDownload"=dword:00000000\r\n' >"$work/config/machine.reg"

xvfb-run -a -s "-screen 0 1200x720x24" bash "$0" --inside "$kelvane" "$tool" "$out" "$work"
