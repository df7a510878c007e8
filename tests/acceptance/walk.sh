#!/usr/bin/env bash
# The program walked as a new user walks it, under a real X server and with real X input only: a copy of the
# built program with its language files in a temporary folder (so its configuration lands there), a temporary
# home holding a folder of generated photos, and a stub xdg-open that records what it is asked to open.
#   walk.sh PROGRAM PROBE SHOTS     SHOTS: the folder the screenshots of each step go to
# Exits 77 (skipped) without Xvfb or xdotool.
set -euo pipefail
program=$1
probe=$2
shots=$3
command -v Xvfb >/dev/null 2>&1 || exit 77
command -v xdotool >/dev/null 2>&1 || exit 77

if [ -z "${OVREL_WALK_INNER:-}" ]; then
  export OVREL_WALK_INNER=1
  exec bash "$(dirname "$0")/../scripts/with-xvfb.sh" --screen 1280x800x24 "$0" "$@"
fi

work=$(mktemp -d /tmp/ovrel-walk-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/app" "$work/home/photos" "$work/bin" "$shots"
rm -f "$shots"/*.png
cp "$program" "$work/app/exif-ovrel"
cp -r "$(dirname "$program")/Language" "$work/app/Language"
cp -r "$(dirname "$program")/Help" "$work/app/Help"
"$probe" fixtures "$work/home/photos"
cat >"$work/bin/xdg-open" <<EOF
#!/bin/sh
echo "\$1" >>"$work/opened.txt"
EOF
chmod +x "$work/bin/xdg-open"
photos="$work/home/photos"
config="$work/app/exif-ovrel.cfg"

fail() {
  echo "walk: $*" >&2
  # What the program said (a sanitizer's report, an assertion) is the first thing to read.
  [ -s "$work/app.log" ] && tail -n 60 "$work/app.log" >&2
  exit 1
}
step=0
# A screenshot of the screen once it has settled: grabbed again until two grabs in a row agree, so that a repaint
# or a menu's animation under way is not what it shows.
shot() {
  step=$((step + 1))
  last="$shots/$(printf '%02d' $step)-$1.png"
  local blank
  rm -f "$work/previous.png"
  for _ in $(seq 25); do
    blank=0
    "$probe" grab "$last" 2>/dev/null || blank=1
    cmp -s "$last" "$work/previous.png" && break
    cp "$last" "$work/previous.png"
  done
  [ "$blank" = 0 ] || fail "screenshot $1 is blank"
}
. "$(dirname "$0")/wait.sh"
# The program's windows on the screen: the main window, and each dialog, message box or pop-up over it.
windows_are() { [ "$(xdotool search --onlyvisible --class exif-ovrel 2>/dev/null | wc -l)" = "$1" ]; }
# A window of the program other than the main one holds the keyboard focus: a dialog that has just shown takes
# it a moment later, and a key sent before goes to the main window, which the dialog blocks.
dialog_focused() {
  local focus
  focus=$(xdotool getwindowfocus 2>/dev/null) || return 1
  [ "$focus" != "$window" ] && xdotool search --onlyvisible --class exif-ovrel 2>/dev/null | grep -qx "$focus"
}
tag_is() { [ "$("$probe" tag "$1" "$2")" = "$3" ]; }
click() { xdotool mousemove "$1" "$2" sleep 0.15 click 1; }
# The preview on the screen now: empty (white), or showing an image (neither white nor a window not drawn yet).
preview_colour() { "$probe" screen "${preview[@]}" 2>/dev/null; }
preview_empty() { [ "$(preview_colour)" = FFFFFF ]; }
preview_shows_image() {
  local colour
  colour=$(preview_colour)
  [ -n "$colour" ] && [ "$colour" != FFFFFF ] && [ "$colour" != 000000 ]
}
opened_has() { grep -q "$1" "$work/opened.txt" 2>/dev/null; }

main_window_shown() {
  window=$(xdotool search --onlyvisible --class exif-ovrel 2>/dev/null | head -1 || true)
  [ -n "$window" ]
}
main_window_focused() {
  xdotool windowfocus "$window" 2>/dev/null || return 1
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]
}
start() {
  (cd "$work" && HOME="$work/home" PATH="$work/bin:$PATH" QT_QPA_PLATFORM=xcb ./app/exif-ovrel >>"$work/app.log" 2>&1) &
  pid=$!
  wait_for "no window" main_window_shown
  # Plain Xvfb has no window manager: the main window takes the keyboard focus from us.
  wait_for "the main window did not take the keyboard focus" main_window_focused
}
# The program runs while its job does: a process id looked up with kill may already be another process's, as ids
# wrap within seconds while the suite runs.
running() { jobs -rp | grep -qx "$pid"; }
stop() {
  for _ in $(seq 50); do
    running || break
    sleep 0.2
  done
  if running; then
    kill "$pid"
    fail "the program did not end on File > Exit"
  fi
  wait "$pid" || fail "the program ended with an error"
}

# Screen points of the window at (0, 0), 736 x 619 at 96 dpi.
file_menu=(21 10)
view_menu=(54 10)
exif_menu=(100 10)
import_item=(159 33)
export_item=(146 53)
clear_item=(134 82)
first_item_y=32
language_item=(86 101)
german_item=(181 121)
# The German menu bar's "Hilfe", its "Hilfe" and "Info..." items, and the about box's help link.
hilfe_menu=(241 10)
hilfe_item=(262 33)
info_item=(262 62)
support_link=(496 376)
# The name header, and a second point of it more than a double click's reach away: two clicks in a hurry at one
# point are a double click, which sorts once.
name_header=(240 33)
name_header_again=(270 33)
row1=(240 49)
row2=(240 65)
row4=(240 97)
# Right of the names in the first column, where a chosen row shows the selection colour.
chosen_column=290
preview=(636 120)
edit_button=(636 579)
artist_field=(711 325)
date_button=(786 425)
# In the date dialog over the edit dialog.
add_radio=(205 282)
add_days=(250 303)
add_hour=(326 303)
# A column of the folder tree below its header, where a chosen folder's row shows the selection colour.
tree_column=(150 42 592)
selection_colour=308CC6
# Left of the dialog's labels while it shows; the list's empty part once it has closed.
edit_dialog_face=(450 300)

# 1. A fresh start reads nothing; the folder chosen in the tree (typed, as the tree searches by name) fills the
# list, the grid and the preview.
start
wait_for "the preview shows something before a folder was chosen" preview_empty
shot start
xdotool type photos
wait_for "the preview of the first image is missing" preview_shows_image
shot folder-chosen

# 1b. An open menu casts its shadow: the pixels just right of and below the File menu are darker than with the
# menu closed, and once it closes they are what they were. A first open and close lets the activation settle, so
# that what lies under the menu is the same with it closed and open.
popup_geometry() {  # the shown window other than the main one and the shadow bands: "X Y W H"
  local w
  for w in $(xdotool search --onlyvisible --class exif-ovrel 2>/dev/null); do
    [ "$w" = "$window" ] && continue
    eval "$(xdotool getwindowgeometry --shell "$w")"
    [ "$WIDTH" -gt 10 ] && [ "$HEIGHT" -gt 10 ] && echo "$X $Y $WIDTH $HEIGHT" && return 0
  done
  return 1
}
menu_shown() { popup_geometry >/dev/null; }
# popups_are N: N menus shown (the windows of their shadows left out).
popups_are() {
  local w count=0
  for w in $(xdotool search --onlyvisible --class exif-ovrel 2>/dev/null); do
    [ "$w" = "$window" ] && continue
    eval "$(xdotool getwindowgeometry --shell "$w")"
    [ "$WIDTH" -gt 10 ] && [ "$HEIGHT" -gt 10 ] && count=$((count + 1))
  done
  [ "$count" = "$1" ]
}
menu_gone() { ! popup_geometry >/dev/null; }
# The colours just right of and below the menu, on the screen now.
shadow_points() { "$probe" screen "$right_x" "$mid_y" "$mid_x" "$below_y" 2>/dev/null | tr '\n' ' '; }
# darker A B: colour A is darker than B on every channel, by more than a rounding step in all.
darker() {
  local a=$1 b=$2 i sum=0
  for i in 0 2 4; do
    [ $((16#${a:i:2})) -le $((16#${b:i:2})) ] || return 1
    sum=$((sum + 16#${b:i:2} - 16#${a:i:2}))
  done
  [ $sum -gt 24 ]
}
shaded() {
  local now
  read -r -a now <<<"$(shadow_points)"
  [ ${#now[@]} = 2 ] && darker "${now[0]}" "${before[0]}" && darker "${now[1]}" "${before[1]}"
}
unshaded() { [ "$(shadow_points)" = "${before[*]} " ]; }
click "${file_menu[@]}"
wait_for "File opened no menu" menu_shown
read -r px py pw ph <<<"$(popup_geometry)"
right_x=$((px + pw)) mid_y=$((py + ph / 2)) mid_x=$((px + pw / 2)) below_y=$((py + ph))
xdotool key Escape
wait_for "the File menu stayed open" menu_gone
# What lay under the menu has repainted once two reads in a row agree.
settled() {
  local again
  again=$(shadow_points)
  [ "$again" = "${last_points:-}" ] && [ -n "$again" ] && return 0
  last_points=$again
  return 1
}
wait_for "the screen under the closed menu did not settle" settled
read -r -a before <<<"$last_points"
[ ${#before[@]} = 2 ] || fail "the screen could not be read"
click "${file_menu[@]}"
wait_for "File opened no menu" menu_shown
wait_for "the File menu casts no shadow right of and below it" shaded
shot menu-shadow
xdotool key Escape
wait_for "the menu's shadow stayed after it closed (${before[*]})" unshaded

# 2. The name header twice, then Ctrl+click a second row, then a double click on the first. The chosen first
# image moves with the sort: to the last of the four rows with the names descending, back to the top ascending.
chosen_row_at() {
  "$probe" grab "$work/now.png" 2>/dev/null
  "$probe" find "$work/now.png" "$chosen_column" "$1" "$1" "$selection_colour" >/dev/null
}
click "${name_header[@]}"
wait_for "the first click on the name header did not sort the names descending" chosen_row_at "${row4[1]}"
shot sorted-descending
click "${name_header_again[@]}"
wait_for "the second click on the name header did not sort the names ascending" chosen_row_at "${row1[1]}"
shot sorted-ascending
click "${row1[@]}"
xdotool keydown ctrl
click "${row2[@]}"
xdotool keyup ctrl
shot two-selected
xdotool mousemove "${row1[@]}" sleep 0.15 click --repeat 2 --delay 80 1
wait_for "the double click opened nothing" opened_has alpha.jpg

# 2b. Edit... over two selected images (the double click left only the first selected: Ctrl+click the second
# again), a new artist typed into the modal dialog, Enter: the dialog closes, both files carry the artist and the
# others keep theirs.
xdotool keydown ctrl
click "${row2[@]}"
xdotool keyup ctrl
click "${edit_button[@]}"
wait_for "Edit... opened no dialog" windows_are 2
wait_for "the dialog took no keyboard focus" dialog_focused
shot edit-dialog
click "${artist_field[@]}"
xdotool key ctrl+a
xdotool type Quay
xdotool key Return
wait_for "the edit dialog stayed open after OK" windows_are 1
shot edit-done
[ "$("$probe" tag "$photos/alpha.jpg" 315)" = Quay ] || fail "the artist was not written"
[ "$("$probe" tag "$photos/bravo.jpg" 315)" = Quay ] || fail "the artist was not written into the second image"
[ "$("$probe" tag "$photos/charlie.jpg" 315)" = Cara ] || fail "an image outside the selection was changed"

# 2c. Exif Info over the first image: export its metadata beside it, clear it (confirmed with Enter, Yes being
# the default), import it back from the exported file named in the file dialog, which opens at the folder.
click "${row1[@]}"
click "${exif_menu[@]}"
wait_for "Exif Info opened no menu" popups_are 1
click "${export_item[@]}"
wait_for "Export showed no message" windows_are 2
wait_for "the dialog took no keyboard focus" dialog_focused
shot exported
xdotool key Return
wait_for "the message stayed open" windows_are 1
[ -f "$photos/alpha.xml" ] || fail "Export wrote no alpha.xml beside the image"
grep -q Quay "$photos/alpha.xml" || fail "the exported file lacks the artist"
[ ! -e "$photos/bravo.xml" ] || fail "Export wrote an image outside the selection"
click "${exif_menu[@]}"
wait_for "Exif Info opened no menu" popups_are 1
click "${clear_item[@]}"
wait_for "Clear asked nothing" windows_are 2
wait_for "the dialog took no keyboard focus" dialog_focused
shot clear-confirm
xdotool key Return
wait_for "Clear left the artist" tag_is "$photos/alpha.jpg" 315 ""
wait_for "Clear showed no message" windows_are 2
wait_for "the dialog took no keyboard focus" dialog_focused
xdotool key Return
wait_for "the message stayed open" windows_are 1
[ -z "$("$probe" tag "$photos/alpha.jpg" 315)" ] || fail "Clear left the artist"
[ "$("$probe" tag "$photos/bravo.jpg" 315)" = Quay ] || fail "Clear reached an image outside the selection"
click "${exif_menu[@]}"
wait_for "Exif Info opened no menu" popups_are 1
click "${import_item[@]}"
wait_for "Import showed no file dialog" windows_are 2
wait_for "the dialog took no keyboard focus" dialog_focused
shot import-dialog
xdotool type alpha.xml
xdotool key Return
wait_for "Import did not bring the artist back" tag_is "$photos/alpha.jpg" 315 Quay
wait_for "Import showed no message" windows_are 2
wait_for "the dialog took no keyboard focus" dialog_focused
xdotool key Return
wait_for "the message stayed open" windows_are 1
[ "$("$probe" tag "$photos/alpha.jpg" 315)" = Quay ] || fail "Import did not bring the artist back"
wait_for "the preview is gone after the import" preview_shows_image
shot imported

# 2d. A date shifted: Edit..., the Date Time field's date button, "Add to current time" with 2 days and 03 typed
# over the clicked hour, Enter in both dialogs; the first image's date moved by 2 days 3 hours.
[ "$("$probe" tag "$photos/alpha.jpg" 306)" = "5/4/2021 10:00:00 AM" ] || fail "the fixture's date is not as expected"
click "${edit_button[@]}"
wait_for "Edit... opened no dialog" windows_are 2
click "${date_button[@]}"
wait_for "the date button opened no dialog" windows_are 3
shot date-dialog
click "${add_radio[@]}"
click "${add_days[@]}"
xdotool key ctrl+a
xdotool type 2
click "${add_hour[@]}"
xdotool type 03
shot date-typed
xdotool key Return
wait_for "the date dialog stayed open" windows_are 2
xdotool key Return
wait_for "the edit dialog stayed open" windows_are 1
shot date-done
shifted=$("$probe" tag "$photos/alpha.jpg" 306)
[ "$shifted" = "5/6/2021 1:00:00 PM" ] || fail "the date was not shifted by 2 days 3 hours: $shifted"
[ "$("$probe" tag "$photos/bravo.jpg" 306)" = "6/5/2022 11:30:00 AM" ] || fail "a date outside the selection moved"

# 3. View > Language > Deutsch, then File > Exit.
click "${view_menu[@]}"
wait_for "View opened no menu" popups_are 1
shot view-menu
xdotool mousemove "${language_item[@]}"
click "${language_item[@]}"
wait_for "Language opened no menu" popups_are 2
shot language-menu
xdotool mousemove $((german_item[0] - 30)) "${german_item[1]}"
click "${german_item[@]}"
shot german
# 3b. Hilfe > Hilfe opens the German help page through the desktop; Hilfe > Info... shows "Support: Hilfe",
# whose link opens the same page; Escape closes the box.
opened_is() { [ "$(tail -n 1 "$work/opened.txt" 2>/dev/null)" = "file://$work/app/Help/$1" ]; }
click "${hilfe_menu[@]}"
wait_for "Hilfe opened no menu" popups_are 1
click "${hilfe_item[@]}"
wait_for "Hilfe > Hilfe opened no help page" opened_is exif-ovrel-de.html
click "${hilfe_menu[@]}"
wait_for "Hilfe opened no menu" popups_are 1
click "${info_item[@]}"
wait_for "Hilfe > Info... opened no box" windows_are 2
wait_for "the dialog took no keyboard focus" dialog_focused
shot about
: >"$work/opened.txt"
click "${support_link[@]}"
wait_for "the about box's help link opened nothing" opened_is exif-ovrel-de.html
xdotool key Escape
wait_for "the about box stayed open" windows_are 1
click "${file_menu[@]}"
wait_for "Datei opened no menu" popups_are 1
shot file-menu
click "${file_menu[0]}" "$first_item_y"
stop
[ -f "$config" ] || fail "no configuration written"
"$probe" config "$config" >"$work/config.txt"
grep -qx "LangId=1031" "$work/config.txt" || fail "German was not stored: $(cat "$work/config.txt")"
grep -qx "LastFolder=$(readlink -f "$photos")" "$work/config.txt" || fail "wrong folder: $(cat "$work/config.txt")"

# 4. The next start opens on the stored folder with its preview, and the tree shows that folder chosen even
# with many folders listed above it; it exits the same way.
for i in $(seq 100 249); do mkdir "$work/home/a$i"; done
start
wait_for "the stored folder was not read at start" preview_shows_image
# The tree brings the chosen row into sight once it has been laid out.
tree_shows_choice() {
  "$probe" grab "$work/now.png" 2>/dev/null
  "$probe" find "$work/now.png" "${tree_column[@]}" "$selection_colour" >/dev/null
}
wait_for "the stored folder is out of sight in the tree" tree_shows_choice
shot second-start
click "${file_menu[@]}"
wait_for "Datei opened no menu" popups_are 1
click "${file_menu[0]}" "$first_item_y"
stop
"$probe" config "$config" | grep -qx "LangId=1031" || fail "the language was lost on the second run"
echo "walk: all steps passed; screenshots in $shots"
