#!/usr/bin/env bash
# Times PROJ's "proj" over the benchmark's points (the 71 x 35 grid, repeated to
# about a million points), forward and inverse, for the PROJ projections nearest to
# ours, and prints nanoseconds per point. proj reads and prints text, so its figure
# includes parsing and formatting; the start-up of one run is measured and taken off.
set -euo pipefail
command -v proj >/dev/null || { echo "proj_timing: PROJ's proj is not installed (package proj-bin)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
R=+R=57.29577951308232
repeat=${REPEAT:-400}

awk -v n="$repeat" 'BEGIN { for (r = 0; r < n; r++) for (lat = -85; lat <= 85; lat += 5) for (lon = -175; lon <= 175; lon += 5) print lon, lat }' > "$work/geo.txt"
points=$(wc -l < "$work/geo.txt")
echo "0 0" > "$work/one.txt"

now() { date +%s%N; }
run_ns() { # args...: nanoseconds of one run over $in
    local t0 t1
    t0=$(now); proj "$@" > "$work/out.txt"; t1=$(now)
    echo $((t1 - t0))
}

printf "%-34s %12s %12s\n" "PROJ definition" "forward ns" "inverse ns"
while IFS='|' read -r name def; do
    # shellcheck disable=SC2086
    base=$(run_ns -f %.12f $def "$work/one.txt")
    # shellcheck disable=SC2086
    fwd=$(run_ns -f %.12f $def "$work/geo.txt")
    cp "$work/out.txt" "$work/xy.txt"
    # shellcheck disable=SC2086
    inv=$(run_ns -I -f %.12f $def "$work/xy.txt")
    awk -v n="$name" -v f="$fwd" -v i="$inv" -v b="$base" -v p="$points" \
        'BEGIN { printf "%-34s %12.1f %12.1f\n", n, (f - b) / p, (i - b) / p }'
done <<DEFS
eqc (plate carree)|+proj=eqc $R +over
wintri lat_1=0 (Winkel tripel)|+proj=wintri +lat_1=0 $R +over
times (The Times)|+proj=times $R +over
eqdc 30N (equidistant conic)|+proj=eqdc +lat_1=20 +lat_2=40 $R +over
laea 30N (azimuthal equal-area)|+proj=laea +lat_0=30 $R +over
ortho 30N (orthographic)|+proj=ortho +lat_0=30 $R +over
DEFS
echo "($points points)"
