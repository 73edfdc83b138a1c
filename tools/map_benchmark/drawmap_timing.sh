#!/usr/bin/env bash
# Whole runs, picture file included, timed side by side with hyperfine: drawmap's
# finished 1920 x 1080 world map (terrain by height with shading, sea by depth,
# lakes, rivers and borders) and its terrain alone, beside GMT's grdimage of the same
# ETOPO5 grid at about the same size (shaded relief with the "geo" colours), alone
# and with GMT's own coast, rivers and borders drawn over it.
#   bash tools/map_benchmark/drawmap_timing.sh [BUILD_DIR]   (default build-release)
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR=${1:-build-release}
DRAWMAP="$PWD/$BUILD_DIR/bin/drawmap"
[ -x "$DRAWMAP" ] || { echo "drawmap_timing: $DRAWMAP is missing; build first" >&2; exit 1; }
for tool in hyperfine gmt; do
    command -v "$tool" >/dev/null || { echo "drawmap_timing: $tool is not installed (scripts/setup.sh)" >&2; exit 1; }
done
ETOPO=/usr/share/ferret-vis/data/etopo5.cdf
CACHE=${ORMELIND_GEODATA_CACHE:-/var/cache/ormelind-geodata}
[ -f "$ETOPO" ] || ETOPO="$CACHE/sources/deb/ferret-datasets/usr/share/ferret-vis/data/etopo5.cdf"
[ -f "$ETOPO" ] || { echo "drawmap_timing: no ETOPO5 grid (package ferret-datasets)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export GMT_USERDIR="$work/gmt"
# Without the edit GMT does not take the grid as a whole world and draws it shifted.
gmt grdconvert "$ETOPO?ROSE" -Getopo5.nc
gmt grdedit etopo5.nc -R0/359.916666666667/-90/90 -Getopo5w.nc
W="LakesVisible=1 RiversVisible=1 StateBordersVisible=1"
hyperfine --warmup 2 --runs "${RUNS:-10}" --export-markdown timing.md \
    -n "drawmap finished map (PNG)" "$DRAWMAP LandSource=1 SeaSource=1 $W MapWidth=1920 MapHeight=1080 map.png" \
    -n "drawmap finished map 1920 wide (PNG)" "$DRAWMAP LandSource=1 SeaSource=1 $W MapWidth=1920 map1920.png" \
    -n "drawmap terrain only 1920 wide (PNG)" "$DRAWMAP LandSource=1 SeaSource=1 MapWidth=1920 terrain.png" \
    -n "gmt grdimage (PNG)" "gmt begin world png E254; gmt grdimage etopo5w.nc -JQ0/19.2c -Rd -I+d -Cgeo; gmt end" \
    -n "gmt grdimage + coast, rivers, borders (PNG)" \
    "gmt begin world2 png E254; gmt grdimage etopo5w.nc -JQ0/19.2c -Rd -I+d -Cgeo; gmt coast -Ia/0.25p,navy -N1/0.5p,red -W0.25p; gmt end"
cat timing.md
identify map.png map1920.png world.png 2>/dev/null || true
