#!/usr/bin/env bash
# Installs what is missing, builds what the programs need (not the tests and
# benchmarks), and starts the map editor.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# The two programs, the files of their program folder, and the geodata builder.
bash scripts/build.sh Ormelind OrmelindStudio ormelind_data ormelind_help geodata_builder
BUILD_DIR=${BUILD_DIR:-build}
# The geodata: built once per machine from open data, reused after.
bash tools/geodata_builder/make_data.sh "$BUILD_DIR"
exec "$BUILD_DIR/bin/Ormelind" "$@"
