#!/usr/bin/env bash
# Builds the Debian package from a build folder, unpacks it into a scratch root
# and runs the installed programs there once, headless:
#   check-package.sh BUILD_DIR MOVIE
# MOVIE is a movie the project makes (the build's preview movie). With CI=true
# as root, apt also resolves the package's dependencies (a simulated install).
set -euo pipefail
build=$(cd "$1" && pwd)
movie=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/out/kelvane_*_amd64.deb)
deb=${debs[0]}
[ -f "$deb" ] || fail "no kelvane_<version>_amd64.deb was made"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libc6; do
  grep -q "$lib" <<<"$depends" || fail "the dependencies do not name $lib"
done
if [ "${CI:-}" = true ] && [ "$(id -u)" -eq 0 ]; then
  apt-get install -s -qq "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt cannot install the package"; }
  echo "apt: the package's dependencies resolve"
fi

root=$work/root
dpkg -x "$deb" "$root"
for f in usr/bin/kelvane usr/bin/kelvane-player usr/bin/kelvane-sfx usr/bin/kelvane-thumbnailer \
  usr/share/kelvane/Blank.swf usr/share/kelvane/help/index.html \
  usr/share/applications/example.kelvane.Kelvane.desktop usr/share/metainfo/example.kelvane.Kelvane.metainfo.xml \
  usr/share/mime/packages/kelvane.xml usr/share/thumbnailers/kelvane.thumbnailer \
  usr/share/icons/hicolor/scalable/apps/kelvane.svg usr/share/icons/hicolor/48x48/apps/kelvane.png; do
  [ -e "$root/$f" ] || fail "the package lacks /$f"
done
bin=$root/usr/bin
export QT_QPA_PLATFORM=offscreen KELVANE_CONFIG_DIR=$work/config KELVANE_SYSTEM_DIR=$work/system \
  XDG_CONFIG_HOME=$work/xdg-config XDG_DATA_HOME=$work/xdg-data XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$work/runtime" && chmod 700 "$work/runtime"

version=$("$bin/kelvane" --version)
echo "kelvane --version: $version"
[[ $version == "Kelvane "* ]] || fail "kelvane --version"

# The file managers' call, as the installed thumbnailer entry words it.
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/thumbnailers/kelvane.thumbnailer")
exec_line=${exec_line//%s/128}
exec_line=${exec_line//%i/$movie}
exec_line=${exec_line//%o/$work/thumbnail.png}
read -r -a call <<<"$exec_line"
PATH=$bin:$PATH "${call[@]}" || fail "the thumbnailer entry's command: $exec_line"
picture=$(file -b "$work/thumbnail.png")
echo "thumbnail: $picture"
[[ $picture == "PNG image data, 128 x"* ]] || fail "the thumbnail is no 128-pixel PNG"

# A stand-alone player made from the installed one tells its movie's facts.
python3 - "$bin/kelvane-player" "$movie" "$work/player" <<'PY'
import struct, sys
program, movie, out = sys.argv[1:]
body = open(movie, "rb").read()
with open(out, "wb") as f:
    f.write(open(program, "rb").read() + body + bytes([0x56, 0x34, 0x12, 0xFA]) + struct.pack("<I", len(body)))
PY
chmod +x "$work/player"
"$work/player" --facts | grep -q '^Signature: [FCZ]WS$' || fail "the stand-alone player made from kelvane-player"

# The installed program starts on a folder and keeps running until stopped.
mkdir -p "$work/movies" && cp "$movie" "$work/movies/"
set +e
timeout 4 "$bin/kelvane" "$work/movies/$(basename "$movie")" >"$work/kelvane.log" 2>&1
code=$?
set -e
[ "$code" -eq 124 ] || { cat "$work/kelvane.log"; fail "the installed kelvane ended with status $code"; }
echo "installed programs ran"
