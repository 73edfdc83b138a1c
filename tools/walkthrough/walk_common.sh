# The helpers of the walkthroughs, sourced after BUILD_DIR, SHOTS and HELP_NAME
# are set (HELP_NAME "Hilfe" starts the program in German): the checks of what a
# walk needs, a fresh program folder, a virtual X display, screenshots, waiting
# for windows and clicking in them.
EDITOR=$(realpath "$BUILD_DIR/bin/Ormelind")
[ -x "$EDITOR" ] || { echo "walkthrough: no editor at $EDITOR" >&2; exit 1; }
[ -f "$BUILD_DIR/bin/Data/Topo/TopoArr.bin" ] || { echo "walkthrough: no geodata in $BUILD_DIR/bin/Data" >&2; exit 1; }
for tool in Xvfb xdotool import; do
  command -v $tool >/dev/null || { echo "walkthrough: $tool is missing (bash scripts/setup.sh)" >&2; exit 1; }
done
mkdir -p "$SHOTS"
rm -f "$SHOTS"/[0-9][0-9]-*.png

# The program folder: the program file (a hard link, so that its folder is this
# one), its Data and its help folder; nothing else.
WORK=$(mktemp -d "${TMPDIR:-/tmp}/ormelind-walk.XXXXXX")
PROG=$WORK/program
mkdir -p "$PROG" "$WORK/runtime"
chmod 700 "$WORK/runtime"
ln "$EDITOR" "$PROG/Ormelind" 2>/dev/null || cp "$EDITOR" "$PROG/Ormelind"
ln -s "$(realpath "$BUILD_DIR/bin/Data")" "$PROG/Data"
if [ "$HELP_NAME" = Hilfe ]; then
  ln -s "$(realpath help/Hilfe)" "$PROG/Hilfe"
else
  ln -s "$(realpath "$BUILD_DIR/bin/Help")" "$PROG/Help"
fi

XVFB_PID=
EDITOR_PID=
cleanup() {
  [ -n "$EDITOR_PID" ] && kill "$EDITOR_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# A free display number (from WALK_DISPLAY on).
DISPLAY_NO=${WALK_DISPLAY:-90}
while [ -e "/tmp/.X11-unix/X$DISPLAY_NO" ] || [ -e "/tmp/.X$DISPLAY_NO-lock" ]; do DISPLAY_NO=$((DISPLAY_NO + 1)); done
Xvfb ":$DISPLAY_NO" -screen 0 1280x1024x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
export DISPLAY=":$DISPLAY_NO" XDG_RUNTIME_DIR="$WORK/runtime"
unset QT_QPA_PLATFORM
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

STEP=0
shot() {
  STEP=$((STEP + 1))
  local file
  file=$(printf '%s/%02d-%s.png' "$SHOTS" "$STEP" "$1")
  sleep 0.4
  import -window root "$file"
  echo "walkthrough: $(basename "$file")"
}
fail() {
  shot "failed"
  echo "walkthrough: FAILED: $*" >&2
  exit 1
}
# The id of the visible window whose title matches, waited for up to 20 s.
window() {
  local id
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
title_of() { xdotool getwindowname "$1"; }
# Clicks at a place given relative to a window's top-left corner.
click_in() {
  local id=$1 x=$2 y=$3 X Y
  eval "$(xdotool getwindowgeometry --shell "$id" | grep -E '^(X|Y)=')"
  xdotool mousemove $((X + x)) $((Y + y)) click 1
  sleep 0.3
}
start_editor() {
  (cd "$PROG" && exec ./Ormelind "$@") >>"$WORK/editor.log" 2>&1 &
  EDITOR_PID=$!
  MAIN=$(window '^Ormelind 2\.0') || fail "the main window did not appear"
}
# The File menu, then a key of its items.
file_menu_key() {
  click_in "$MAIN" 20 8
  sleep 0.3
  xdotool key "$1"
}
