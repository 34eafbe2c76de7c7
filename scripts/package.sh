#!/usr/bin/env bash
# Builds the program and its Debian package build/kasibo_<version>_<arch>.deb
# (install it with: sudo apt-get install ./build/kasibo_*.deb).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh "$@"
cd build
cpack -G DEB
ls -1 "$PWD"/kasibo_*.deb
