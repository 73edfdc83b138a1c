#!/usr/bin/env bash
# Installs every package the build, the programs and the tests need.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-charts-dev libqt6opengl6-dev libxkbcommon-dev libgl-dev
  zlib1g-dev libjpeg62-turbo-dev libpng-dev libopenjp2-7-dev libtiff-dev libgif-dev
  libcurl4-openssl-dev libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  libfreexl-dev libemf2svg-dev
  libnetcdf-dev libshp-dev
  fonts-liberation
  libtiff-tools libopenjp2-tools imagemagick netpbm giflib-tools pngcheck jpeginfo
  proj-bin
  hyperfine gmt gmt-gshhg-low ghostscript
  qt6-translations-l10n xvfb xauth xdotool x11-utils
  openssl python3-yaswfp nodejs chromium ffmpeg
  clang libclang-rt-14-dev lld
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "setup: all packages present"
fi

# The independent SWF parsers and the player (Ruffle, run in chromium) that the
# movie writer's tests check against (npm packages pinned by
# tools/swfcheck/package-lock.json).
SWFCHECK="$(cd "$(dirname "$0")/.." && pwd)/tools/swfcheck"
if ! cmp -s "$SWFCHECK/package-lock.json" "$SWFCHECK/node_modules/.ormelind-lock" 2>/dev/null; then
  echo "setup: installing the SWF checking tools into tools/swfcheck"
  (cd "$SWFCHECK" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$SWFCHECK/package-lock.json" "$SWFCHECK/node_modules/.ormelind-lock"
else
  echo "setup: SWF checking tools present"
fi
