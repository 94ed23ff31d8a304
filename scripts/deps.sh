#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the editor need, when any is missing.
set -euo pipefail

packages=(build-essential cmake ninja-build qt6-base-dev libqt6opengl6-dev libgl-dev libjpeg62-turbo-dev libpng-dev libgtest-dev
          libbenchmark-dev xvfb xauth xfonts-base fonts-dejavu-core clang libclang-rt-14-dev
          python3-pil python3-collada assimp-utils opencollada-tools libxml2-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
