#!/usr/bin/env bash
# A walk through the editor's windows as a new user opens them, on a virtual X
# display driven by xdotool: every map-settings dialog from the menu (templates,
# border, projection, map size, map type), help from an open dialog with F1, F1
# in the main window, the print window, a text placed and its property window with
# the style dialog behind its Advanced button, and a symbol's. In English, or in
# German with "de". Each window leaves a screenshot to look at for raw "ste" keys,
# clipped texts, windows off the screen or behind another; the run stops when a
# window does not come up or does not close.
#
#   bash tools/walkthrough/dialogs_walkthrough.sh [en|de] [shots folder]
#
# Shots go to build/walkthrough-dialogs-<language>/ unless a folder is given. Needs
# what walkthrough.sh needs. A development tool, not part of the tests: it clicks
# at places measured on this layout (1280 x 1024, no window manager).
set -euo pipefail
cd "$(dirname "$0")/../.."
LANGUAGE=${1:-en}
BUILD_DIR=${BUILD_DIR:-build}
SHOTS=$(realpath -m "${2:-$BUILD_DIR/walkthrough-dialogs-$LANGUAGE}")
case $LANGUAGE in
  en) HELP_NAME=Help ;;
  de) HELP_NAME=Hilfe ;;
  *) echo "walkthrough: language en or de" >&2; exit 1 ;;
esac
source tools/walkthrough/walk_common.sh

visible_windows() { xdotool search --onlyvisible --name '.' 2>/dev/null | sort; }
# The window that came up since the list given (waited for up to 10 s).
new_window() {
  local before=$1 now id
  for _ in $(seq 100); do
    now=$(visible_windows)
    id=$(comm -13 <(echo "$before") <(echo "$now") | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
gone() {
  for _ in $(seq 50); do xdotool search --onlyvisible --name '.' 2>/dev/null | grep -qx "$1" || return 0; sleep 0.1; done
  return 1
}
# Keys in the menu bar: the File menu opened, then the keys given.
menu_keys() {
  click_in "$MAIN" 20 8
  sleep 0.3
  for k in "$@"; do xdotool key "$k"; sleep 0.2; done
}
# A dialog from the menu: shown, looked at, closed with Escape.
menu_dialog() {
  local name=$1 before id
  shift
  before=$(visible_windows)
  menu_keys "$@"
  id=$(new_window "$before") || fail "no window for $name"
  sleep 1.5                     # its preview drawn
  shot "$name"
  if [ "${HELP_TOO:-}" = 1 ]; then
    local beforeHelp
    beforeHelp=$(visible_windows)
    xdotool key F1
    sleep 1
    shot "$name-help"
    HELP_TOO=
  fi
  xdotool mousemove 5 1015      # the pointer off the dialog
  xdotool windowfocus "$id" 2>/dev/null || true
  xdotool key Escape
  gone "$id" || fail "the $name window did not close"
}

start_editor
sleep 1
shot "main-window"
# The program starts with an empty view: a new map first, as a user does.
before=$(visible_windows)
menu_keys n
NEW=$(new_window "$before") || fail "no new-map dialog"
sleep 1
xdotool key Return
gone "$NEW" || fail "the new-map dialog did not close"
sleep 3
shot "new-map-drawn"

menu_dialog "extract-templates" Right Right Return
menu_dialog "extract-border" Right Right Down Return
HELP_TOO=1 menu_dialog "projection" Right Right Down Down Return
menu_dialog "map-size" Right Down Right Return
menu_dialog "map-type" Right Down Down Return

# F1 in the main window: the help contents.
click_in "$MAIN" 650 10
xdotool key F1
sleep 1
shot "f1-contents"

# The print window (Ctrl+P, the same in both languages).
before=$(visible_windows)
click_in "$MAIN" 650 10
xdotool key ctrl+p
PRINT=$(new_window "$before") || fail "no print window"
sleep 1
shot "print"
xdotool key Escape
gone "$PRINT" || fail "the print window did not close"

# A text placed: its dialog, then the object's property window.
click_in "$MAIN" 19 255         # text tool
before=$(visible_windows)
click_in "$MAIN" 160 390
TEXT=$(new_window "$before") || fail "no text dialog"
xdotool type --delay 30 "Southern Ocean"
shot "text-dialog"
click_in "$TEXT" 77 99          # OK (Return makes a new line)
gone "$TEXT" || fail "the text dialog did not close"
sleep 1
click_in "$MAIN" 19 109         # object tool
xdotool mousemove $(( $(xdotool getwindowgeometry --shell "$MAIN" | sed -n 's/^X=//p') + 160 )) \
  $(( $(xdotool getwindowgeometry --shell "$MAIN" | sed -n 's/^Y=//p') + 390 )) click --repeat 2 1
sleep 1
shot "text-properties"
# The style dialog behind the property window's Advanced button.
PROPS=$(comm -13 <(echo "$before") <(visible_windows) | grep -vx "$TEXT" | head -1 || true)
[ -n "$PROPS" ] || fail "no property window"
eval "$(xdotool getwindowgeometry --shell "$PROPS" | grep -E '^(WIDTH|HEIGHT)=')"
echo "walkthrough: property window ${WIDTH}x$HEIGHT"
style_dialog() {
  local before id
  before=$(visible_windows)
  click_in "$PROPS" 72 $((HEIGHT - 22))   # Advanced...
  id=$(new_window "$before") || fail "no style dialog for the $1"
  sleep 1
  shot "$1-style"
  xdotool key Escape
  gone "$id" || fail "the $1 style dialog did not close"
}
style_dialog text

# A symbol placed and selected: its style dialog the same way.
click_in "$MAIN" 19 290         # symbol tool
click_in "$MAIN" 314 232
click_in "$MAIN" 19 109         # object tool
click_in "$MAIN" 314 232
sleep 1
shot "symbol-properties"
eval "$(xdotool getwindowgeometry --shell "$PROPS" | grep -E '^(WIDTH|HEIGHT)=')"
style_dialog symbol
echo "walkthrough: all steps done; shots in $SHOTS"
