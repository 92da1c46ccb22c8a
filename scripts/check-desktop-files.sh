#!/usr/bin/env bash
# Checks one of the files that tell the desktop about Kelvane:
#   check-desktop-files.sh entry FILE.desktop      desktop-file-validate, not a word said
#   check-desktop-files.sh metainfo FILE DOCS      appstreamcli validate; its pictures exist in DOCS
#   check-desktop-files.sh mime FILE.xml           update-mime-database takes it; .swf is a movie
#   check-desktop-files.sh thumbnailer FILE ENTRY  the thumbnailer entry's keys match the desktop entry
#   check-desktop-files.sh icons DIR               each PNG has its folder's size; the SVG is XML
# Exits 77 (skipped) when the validating program is missing.
set -euo pipefail
kind=$1
file=$2
need() { command -v "$1" >/dev/null || { echo "$1 is missing"; exit 77; }; }
fail() { echo "FAILED: $*"; exit 1; }
key() { sed -n "s/^$1=//p" "$2"; }

case "$kind" in
  entry)
    need desktop-file-validate
    out=$(desktop-file-validate "$file" 2>&1) || { echo "$out"; fail "desktop-file-validate"; }
    [ -z "$out" ] || { echo "$out"; fail "desktop-file-validate had something to say"; }
    echo "desktop-file-validate: no errors, no warnings"
    ;;
  metainfo)
    need appstreamcli
    appstreamcli validate --no-net "$file"
    # Each screenshot is a picture of docs/ with the size the file gives it.
    grep -o '<image [^>]*>[^<]*</image>' "$file" | while read -r line; do
      width=$(sed -n 's/.*width="\([0-9]*\)".*/\1/p' <<<"$line")
      height=$(sed -n 's/.*height="\([0-9]*\)".*/\1/p' <<<"$line")
      picture=$(sed -n 's|.*/\([^/<>]*\.png\)</image>|\1|p' <<<"$line")
      [ -f "$3/$picture" ] || fail "the screenshot $picture is not in $3"
      [[ $(file -b "$3/$picture") == "PNG image data, $width x $height,"* ]] || fail "$picture is not $width x $height"
      echo "screenshot $picture: $width x $height"
    done
    ;;
  mime)
    need update-mime-database
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    mkdir -p "$work/packages"
    cp "$file" "$work/packages/"
    update-mime-database "$work" || fail "update-mime-database"
    grep -qx 'application/vnd.adobe.flash.movie:\*\.swf' "$work/globs" || fail "*.swf is not a Flash movie"
    grep -q '^application/x-shockwave-flash application/vnd.adobe.flash.movie$' "$work/aliases" \
      || fail "application/x-shockwave-flash is not an alias"
    for signature in FWS CWS ZWS; do
      grep -aq "$signature" "$work/magic" || fail "no magic for $signature"
    done
    ;;
  thumbnailer)
    entry=$3
    grep -qx '\[Thumbnailer Entry\]' "$file" || fail "no [Thumbnailer Entry] group"
    [ "$(key TryExec "$file")" = kelvane-thumbnailer ] || fail "TryExec"
    [ "$(key Exec "$file")" = "kelvane-thumbnailer -s %s %i %o" ] || fail "Exec"
    [ "$(key MimeType "$file")" = "$(key MimeType "$entry")" ] || fail "MimeType differs from the desktop entry's"
    ;;
  icons)
    for size in 16 32 48 64 128 256; do
      picture=$(file -b "$file/${size}x${size}/apps/kelvane.png")
      [[ $picture == "PNG image data, $size x $size, 8-bit/color RGBA"* ]] || fail "${size}x${size}: $picture"
    done
    python3 -c 'import sys, xml.etree.ElementTree as t; r = t.parse(sys.argv[1]).getroot(); sys.exit(r.tag != "{http://www.w3.org/2000/svg}svg")' \
      "$file/scalable/apps/kelvane.svg" || fail "the scalable icon is no SVG"
    ;;
  *)
    echo "usage: check-desktop-files.sh entry|metainfo|mime|thumbnailer|icons FILE [MORE]" >&2
    exit 2
    ;;
esac
