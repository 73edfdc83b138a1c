#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
# The real geodata for its checks (once per machine; the fixture is made by the build).
# CI must have it; elsewhere its tests skip when it cannot be made.
if ! bash tools/geodata_builder/make_data.sh "$BUILD_DIR"; then
  if [ "${CI:-}" = true ]; then exit 1; fi
  echo "test: the real geodata could not be made; its checks will be skipped" >&2
fi
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "${JOBS:-$(nproc)}" --timeout 600
