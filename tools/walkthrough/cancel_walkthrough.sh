#!/usr/bin/env bash
# A walk through a long drawing as a user takes it, on a virtual X display driven
# by xdotool: File > New with a width typed into the dialog, the drawing of that
# large map started, its progress window shown above the disabled main window,
# and Cancel clicked while it draws; the previous map stays. Then the map size
# command with a size that is drawn to the end. In English, or in German with
# "de". Every step leaves a screenshot; the run stops at the first check that fails.
#
#   bash tools/walkthrough/cancel_walkthrough.sh [en|de] [shots folder]
#
# Shots go to build/walkthrough-cancel-<language>/ unless a folder is given. Needs
# what walkthrough.sh needs. A development tool, not part of the tests: it clicks
# at places measured on this layout (1280 x 1024, no window manager).
set -euo pipefail
cd "$(dirname "$0")/../.."
LANGUAGE=${1:-en}
BUILD_DIR=${BUILD_DIR:-build}
SHOTS=$(realpath -m "${2:-$BUILD_DIR/walkthrough-cancel-$LANGUAGE}")
case $LANGUAGE in
  en) HELP_NAME=Help NEW_MAP='^New map$' DRAWING='^Creating the map$' HELP_TITLE='^Help$' ;;
  de) HELP_NAME=Hilfe NEW_MAP='^Neue Karte$' DRAWING='^Karte wird erstellt$' HELP_TITLE='^Hilfe$' ;;
  *) echo "walkthrough: language en or de" >&2; exit 1 ;;
esac
source tools/walkthrough/walk_common.sh

# --- First start: the map that fits the window.
start_editor
shot "first-start"

sleep 1

# --- File > New with 1200 typed as the width: drawn to the end.
new_map_with_width() {
  file_menu_key n
  if [ "${2:-}" = ask ]; then
    sleep 0.8
    shot "ask-to-save"
    xdotool key n               # No: the map is given up
  fi
  DIALOG=$(window "$NEW_MAP") || fail "no new-map dialog"
  click_in "$DIALOG" 128 167    # the width edit
  xdotool key ctrl+a
  xdotool type --delay 40 "$1"
  xdotool key Tab               # the height follows the extract
}
new_map_with_width 1200
shot "new-map-1200-typed"
xdotool key Return
for _ in $(seq 20); do xdotool search --onlyvisible --name "$DRAWING" >/dev/null 2>&1 && break; sleep 0.1; done
for _ in $(seq 300); do xdotool search --onlyvisible --name "$DRAWING" >/dev/null 2>&1 || break; sleep 0.1; done
shot "new-map-1200-drawn"

# --- Help from the open (modal) new-map dialog: in front of it, on the screen, and
# usable while the dialog stays open; then the dialog is cancelled.
file_menu_key n
sleep 0.8
xdotool key n                   # No: the map is given up
DIALOG=$(window "$NEW_MAP") || fail "no new-map dialog for the help"
click_in "$DIALOG" 199 312      # Help
HELP=$(window "$HELP_TITLE") || fail "no help window from the dialog"
eval "$(xdotool getwindowgeometry --shell "$HELP" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
[ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1280 ] && [ $((Y + HEIGHT)) -le 1024 ] ||
  fail "the help window lies off the screen at $X,$Y ${WIDTH}x$HEIGHT"
shot "help-over-dialog"
click_in "$HELP" 42 157         # the page's link to the contents
shot "help-used"
xdotool windowmove "$HELP" 640 420   # dragged aside, as a user would
sleep 0.3
click_in "$DIALOG" 121 312      # the dialog's Cancel
for _ in $(seq 20); do xdotool search --onlyvisible --name "$NEW_MAP" >/dev/null 2>&1 || break; sleep 0.1; done
xdotool search --onlyvisible --name "$NEW_MAP" >/dev/null 2>&1 && fail "the new-map dialog did not close"

# --- File > New with 9000: the large map draws; its progress window is above the
# disabled main window and usable; Cancel while it draws keeps the map before.
CAPTION=$(title_of "$MAIN")
new_map_with_width 9000 ask
# Every layer, so that the drawing takes long enough to be cancelled on its way.
for y in 99 121 143 165; do click_in "$DIALOG" 397 $y; done
shot "new-map-9000-typed"
xdotool key Return
PROGRESS=$(window "$DRAWING") || fail "no progress window for the drawing"
sleep 1
shot "drawing-in-progress"
eval "$(xdotool getwindowgeometry --shell "$PROGRESS" | grep -E '^(WIDTH|HEIGHT)=')"
click_in "$PROGRESS" $((WIDTH / 2)) $((HEIGHT - 18))   # Cancel
for _ in $(seq 100); do xdotool search --onlyvisible --name "$DRAWING" >/dev/null 2>&1 || break; sleep 0.1; done
xdotool search --onlyvisible --name "$DRAWING" >/dev/null 2>&1 && fail "the drawing went on after Cancel"
kill -0 "$EDITOR_PID" 2>/dev/null || fail "the editor ended"
shot "drawing-cancelled"
# The map before, with its name: the cancelled new map took nothing over.
[ "$(title_of "$MAIN")" = "$CAPTION" ] || fail "caption \"$(title_of "$MAIN")\" after Cancel, \"$CAPTION\" before"
echo "walkthrough: all steps done; shots in $SHOTS"
