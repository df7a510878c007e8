#!/usr/bin/env bash
# The program installed as a desktop program and started from there: `cmake --install` into a temporary prefix,
# the files where a Linux desktop looks for them, the desktop entry valid, and the installed program started
# headless with a home of its own by a user who cannot write its folder. Through its --self-check it must find
# its languages and its help in the installed data folder, switch to German captions, and keep its
# configuration in the user's config folder; the help must name the captions the program shows and its links
# must resolve. Then, with the help removed, the program must say that it is missing.
#   check-install.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d /tmp/ovrel-install-XXXXXX)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"
prefix=$work/prefix
home=$work/home
fail() {
  echo "install: $*" >&2
  [ -s "$work/check.txt" ] && tail -n 40 "$work/check.txt" >&2
  exit 1
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "cmake --install failed: $(cat "$work/install.log")"

data=$prefix/share/exif-ovrel
[ -x "$prefix/bin/exif-ovrel" ] || fail "no bin/exif-ovrel"
for f in Language/English.ini Language/German.ini Help/exif-ovrel.html Help/exif-ovrel-de.html; do
  [ -f "$data/$f" ] || fail "no share/exif-ovrel/$f"
done
[ ! -e "$prefix/bin/Language" ] || fail "language files beside the installed program hide the data folder"
entry=$prefix/share/applications/exif-ovrel.desktop
[ -f "$entry" ] || fail "no desktop entry"
grep -qx "Exec=exif-ovrel" "$entry" || fail "the desktop entry does not start bin/exif-ovrel"
grep -qx "Icon=exif-ovrel" "$entry" || fail "the desktop entry names another icon"
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$entry" || fail "desktop-file-validate refuses the entry"
fi
# Each icon is a PNG of its folder's size (the width and height of its IHDR chunk).
for size in 16 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/exif-ovrel.png
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  read -r w h < <(od -An -tu1 -j16 -N8 "$icon" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$w $h" = "$size $size" ] || fail "the ${size}x${size} icon is $w x $h"
done

# The help: every link leads into the shipped help, and nothing is fetched from outside.
for page in "$data"/Help/*.html; do
  if grep -Eqi '(src|href)="(https?:|//|file:)' "$page"; then fail "$(basename "$page") refers outside the help"; fi
  while read -r target; do
    file=${target%%#*}
    anchor=${target#*#}
    [ "$anchor" = "$target" ] && anchor=
    [ -z "$file" ] || [ -f "$data/Help/$file" ] || fail "$(basename "$page") links to a missing $file"
    if [ -n "$anchor" ]; then
      grep -q "id=\"$anchor\"" "${file:+$data/Help/$file}${file:-$page}" || fail "$(basename "$page") links to a missing #$anchor"
    fi
  done < <(grep -o 'href="[^"]*"' "$page" | sed 's/^href="//; s/"$//')
done

# The installed program, started as a user who may not write its folder (root is not bound by permissions, so
# root hands the home to nobody and becomes nobody), from a folder of no meaning to it.
mkdir -p "$home" "$work/elsewhere"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown 65534:65534 "$home"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
  chmod a-w "$prefix/bin"
fi
self_check() {
  (cd "$work/elsewhere" && "${as_user[@]}" env -u XDG_CONFIG_HOME HOME="$home" QT_QPA_PLATFORM=offscreen \
    "$prefix/bin/exif-ovrel" --self-check >"$work/check.txt" 2>"$work/check.err")
}
self_check || fail "the self-check failed: $(cat "$work/check.err")"
has() { grep -qxF "$1" "$work/check.txt" || fail "the self-check did not report \"$1\""; }
has "program $prefix/bin/exif-ovrel"
has "languages $data/Language/"
has "configuration $home/.config/exif-ovrel/exif-ovrel.cfg"
has "language 1033 English"
has "language 1031 Deutsch"
has "help $data/Help/exif-ovrel.html"
has "help $data/Help/exif-ovrel-de.html"
[ -s "$home/.config/exif-ovrel/exif-ovrel.cfg" ] || fail "no configuration in the user's config folder"
[ ! -e "$prefix/bin/exif-ovrel.cfg" ] || fail "a configuration was written beside the installed program"

# German captions after the switch, and each language's help names every caption that language shows.
german=$(sed -n '/^language 1031 /,/^help /p' "$work/check.txt")
grep -qxF "caption Datei" <<<"$german" || fail "File is not \"Datei\" in German"
grep -qxF "caption Beenden" <<<"$german" || fail "Exit is not \"Beenden\" in German"
checked=0
while read -r id; do
  block=$(sed -n "/^language $id /,/^help /p" "$work/check.txt")
  page=$(sed -n 's/^help //p' <<<"$block")
  while read -r caption; do
    grep -qF -- "$caption" "$page" || fail "$(basename "$page") does not name \"$caption\""
    checked=$((checked + 1))
  done < <(sed -n 's/^caption //p' <<<"$block" | sort -u)
done < <(sed -n 's/^language \([0-9]*\) .*/\1/p' "$work/check.txt")
[ "$checked" -ge 40 ] || fail "the self-check reported only $checked captions"

# Without its help the program reports it missing, and fails the check.
rm -rf "$data/Help"
if self_check; then fail "the self-check passed without the help"; fi
grep -q "^help missing: $prefix/bin/exif-ovrel.chm$" "$work/check.txt" || fail "the missing help was not reported"
echo "install: all checks passed ($checked captions found in the help)"
