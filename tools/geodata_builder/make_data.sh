#!/usr/bin/env bash
# Makes the real geodata of the program folder's "Data" folder (and the extract
# templates that ship with it), once per machine:
# the sources are fetched into a cache folder outside the clone, the builder writes
# the geodata there, and the program folder links to it. A later run reuses the
# cache as long as the builder is unchanged.
#
#   make_data.sh [BUILD_DIR]      (default build; cache: $ORMELIND_GEODATA_CACHE
#                                  or /var/cache/ormelind-geodata)
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR=${1:-${BUILD_DIR:-build}}
CACHE=${ORMELIND_GEODATA_CACHE:-/var/cache/ormelind-geodata}
if ! mkdir -p "$CACHE" 2>/dev/null || [ ! -w "$CACHE" ]; then
  CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/ormelind-geodata
  mkdir -p "$CACHE"
fi
BUILDER="$BUILD_DIR/tools/geodata_builder/geodata_builder"
[ -x "$BUILDER" ] || { echo "make_data: $BUILDER is missing; build first (scripts/build.sh)" >&2; exit 1; }

bash tools/geodata_builder/fetch_sources.sh "$CACHE"

# The geodata depends only on the sources (fixed once fetched) and the builder, so each
# builder gets its own folder: clones with different builders never write into the
# folder another one reads, and one lock keeps two runs of the same builder apart.
stamp=$(sha256sum < "$BUILDER" | cut -c1-16)
built="$CACHE/Data-$stamp"
exec 9> "$CACHE/.lock"
flock 9
if [ ! -f "$built/.stamp" ]; then
  echo "make_data: building the geodata into $built"
  start=$(date +%s)
  rm -rf "$built"
  mkdir -p "$built"
  "$BUILDER" --sources "$CACHE/sources" "$built" --templates "$built/.templates"
  echo "$stamp" > "$built/.stamp"
  echo "make_data: geodata built in $(( $(date +%s) - start )) s"
  # Other build folders may still link to older builds: drop only those no run has
  # used for a week (every run touches the build it links to).
  find "$CACHE" -maxdepth 1 -name 'Data-*' -type d -mtime +7 -exec rm -rf {} +
else
  echo "make_data: geodata up to date in $built"
fi
touch "$built"
flock -u 9

data="$BUILD_DIR/bin/Data"
mkdir -p "$data"
for sub in $(cd "$built" && ls -d */); do
  sub=${sub%/}
  if [ -e "$data/$sub" ] && [ ! -L "$data/$sub" ]; then rm -rf "${data:?}/$sub"; fi
  ln -sfn "$(cd "$built/$sub" && pwd)" "$data/$sub"
done

# The extract templates the builder wrote are the program's own files (copied, not
# linked): the English set goes into the program folder, the German one beside it
# ("Vorlagen" in a program folder makes the interface German, like "Hilfe").
mkdir -p "$BUILD_DIR/bin/Templates/Map Extract" "$BUILD_DIR/Vorlagen/Kartenausschnitt"
cp -R "$built/.templates/Templates/Map Extract/." "$BUILD_DIR/bin/Templates/Map Extract/"
cp -R "$built/.templates/Vorlagen/Kartenausschnitt/." "$BUILD_DIR/Vorlagen/Kartenausschnitt/"
