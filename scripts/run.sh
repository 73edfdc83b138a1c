#!/usr/bin/env bash
# Installs what is missing, builds, and starts the map editor.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
# The geodata: built once per machine from open data, reused after.
bash tools/geodata_builder/make_data.sh "$BUILD_DIR"
exec "$BUILD_DIR/bin/Ormelind" "$@"
