#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
# Safe to run twice: it only calls apt-get when something is missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build git python3 pkg-config
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev libxkbcommon-dev libgl-dev
  libsqlcipher-dev libcurl4-openssl-dev nlohmann-json3-dev zlib1g-dev libssl-dev
  libxlsxwriter-dev libgtest-dev libgmock-dev libbenchmark-dev ccache
  fonts-noto-cjk unzip qt6-translations-l10n
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -q
  $sudo_cmd apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
