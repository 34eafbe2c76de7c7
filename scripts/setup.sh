#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev-tools libqt6sql6-sqlite qt6-translations-l10n
  qt6-charts-dev libqt6opengl6-dev
  libqt6sql6-psql libpq-dev postgresql
  qt6-qpa-plugins libgl-dev
  sqlite3 libsqlite3-dev zlib1g-dev
  libbenchmark-dev
  python3 python3-xlrd libxml2-utils poppler-utils
  xvfb xauth xdotool fonts-dejavu-core
  fonts-wine
  desktop-file-utils appstream dpkg-dev file
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "Instaluji chybějící balíčky: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
