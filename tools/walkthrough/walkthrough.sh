#!/usr/bin/env bash
# A walk through the map editor as a user takes it, on a virtual X display driven
# by xdotool: a fresh program folder (no INI file, no maps folder), a new map with
# lakes and towns, a text and a symbol placed, the map saved as PNG, exit; a second
# start opens the map from the recent-files list and picks the text again. Every
# step leaves a screenshot; the run stops at the first check that fails.
#
#   bash tools/walkthrough/walkthrough.sh [shots folder]
#
# Shots go to build/walkthrough/ unless a folder is given. Needs the built editor
# with its geodata (bash scripts/run.sh builds both) and Xvfb, xdotool and
# ImageMagick's import (scripts/setup.sh installs them). A development tool, not
# part of the tests: it clicks at places measured on this layout (1280 x 1024, the
# window at its first-start place, no window manager).
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR=${BUILD_DIR:-build}
SHOTS=$(realpath -m "${1:-$BUILD_DIR/walkthrough}")

# The program folder with its Data and Help, the display, and the helpers.
HELP_NAME=Help
source tools/walkthrough/walk_common.sh

# Exit from the File menu; the program must end within 10 s.
exit_editor() {
  local started
  started=$(date +%s%N)
  file_menu_key x
  for _ in $(seq 100); do kill -0 "$EDITOR_PID" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$EDITOR_PID" 2>/dev/null && fail "the editor did not end within 10 s of Exit"
  EDITOR_PID=
  echo "walkthrough: the editor ended $(( ($(date +%s%N) - started) / 1000000 )) ms after Exit"
}

# --- First start, on a fresh program folder.
start_editor
shot "first-start"
[ "$(title_of "$MAIN")" = "Ormelind 2.0" ] || fail "caption \"$(title_of "$MAIN")\" at first start"

# --- A new map: the dialog with lakes and towns ticked, then OK.
file_menu_key n
DIALOG=$(window '^New map') || fail "no new-map dialog"
click_in "$DIALOG" 397 99     # Lakes
click_in "$DIALOG" 397 143    # Towns
shot "new-map-dialog"
xdotool key Return
for _ in $(seq 100); do [ "$(title_of "$MAIN")" = "Ormelind 2.0 - New map 1" ] && break; sleep 0.2; done
[ "$(title_of "$MAIN")" = "Ormelind 2.0 - New map 1" ] || fail "caption \"$(title_of "$MAIN")\" after New"
shot "new-map-drawn"

# --- A text in the southern ocean.
click_in "$MAIN" 19 255       # text tool
click_in "$MAIN" 160 390
TEXT=$(window '^New text') || fail "no text dialog"
xdotool type --delay 30 "Southern Ocean"
shot "text-dialog"
click_in "$TEXT" 77 99        # OK
shot "text-placed"

# --- A symbol in the Atlantic.
click_in "$MAIN" 19 290       # symbol tool
click_in "$MAIN" 314 232
shot "symbol-placed"

# --- Save as PNG: the dialog starts in the maps folder with the map's name.
file_menu_key a               # "Save map as..."
SAVE=$(window '^Save map') || fail "no save dialog"
shot "save-dialog"
xdotool type --delay 20 "First"
click_in "$SAVE" 309 390      # file type
xdotool key Down Down Down Down Down Return
shot "save-dialog-png"
click_in "$SAVE" 573 360      # Save
for _ in $(seq 100); do [ -f "$PROG/Maps/First.OLR" ] && break; sleep 0.1; done
[ -f "$PROG/Maps/First.png" ] && [ -f "$PROG/Maps/First.OLR" ] || fail "no First.png and First.OLR in the maps folder"
[ "$(title_of "$MAIN")" = "Ormelind 2.0 - First" ] || fail "caption \"$(title_of "$MAIN")\" after saving"
shot "saved"
cp "$PROG/Maps/First.png" "$SHOTS/saved-map.png"

# --- Exit from the File menu; the INI file holds the recent map.
exit_editor
grep -q "^H0=$PROG/Maps/First.OLR" "$PROG/Ormelind.INI" || fail "the INI file does not list the map"

# --- Second start: the map from the recent list, with its objects.
start_editor
shot "second-start"
file_menu_key 1
for _ in $(seq 100); do [ "$(title_of "$MAIN")" = "Ormelind 2.0 - First" ] && break; sleep 0.2; done
[ "$(title_of "$MAIN")" = "Ormelind 2.0 - First" ] || fail "caption \"$(title_of "$MAIN")\" after the recent entry"
shot "reopened"
click_in "$MAIN" 19 110       # object tool
click_in "$MAIN" 160 390      # on the text
window '^Object properties' >/dev/null || fail "clicking the text showed no properties"
shot "text-picked"
exit_editor
echo "walkthrough: all steps done; shots in $SHOTS"
