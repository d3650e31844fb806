#!/usr/bin/env bash
# Installs the Debian packages morlune needs to build and test, and only the
# ones that are missing. Safe to run any number of times.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev clang-format
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # script VM (compiled from Debian's amalgamated source)
  duktape-dev
  # I/O, compression, images, fonts, data
  libcurl4-openssl-dev liblzma-dev libssl-dev libwebp-dev libpng-dev libjpeg62-turbo-dev
  libfreetype-dev nlohmann-json3-dev
  # the default font of texts: Chinese, and the Latin letters it lacks
  fonts-droid-fallback fonts-dejavu-core
  # rendering: OpenGL ES through EGL on Mesa (llvmpipe when there is no GPU), SDL2 windows (and the voice
  # chat's audio devices), a virtual X display for the window test
  libegl-mesa0 libgl1-mesa-dri libegl-dev libgles-dev libsdl2-dev xvfb xauth
  # voice chat: Opus recordings and room audio
  libopus-dev
  # end-to-end test servers
  nginx-light openssl curl python3
  # the script API reference: parameter names from the sources (ctags), its declarations checked with
  # the TypeScript compiler
  universal-ctags node-typescript
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#PACKAGES[@]} packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
