#!/usr/bin/env bash
# Installs the Debian packages the game builds on (only those missing).
set -euo pipefail
PACKAGES=(build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev
  libbullet-dev libglm-dev nlohmann-json3-dev libenet-dev libopus-dev libsodium-dev
  libsqlite3-dev libcpp-httplib-dev libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libepoxy-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libgles-dev libopenal-dev libpng-dev
  libfreetype-dev fonts-dejavu-core xvfb xauth)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
