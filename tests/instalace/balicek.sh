#!/usr/bin/env bash
# Builds the Debian package from the build (as scripts/package.sh does) into a temporary folder
# and checks its contents and its dependencies.
set -euo pipefail
build=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
chyba() { echo "CHYBA: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$tmp" >/dev/null)
deb=$(ls "$tmp"/kasibo_*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' > "$tmp/obsah"
for f in ./usr/bin/kasibo ./usr/lib/kasibo/libTiskmod.so ./usr/share/kasibo/Ses/Doklad.fr3 \
         ./usr/share/kasibo/napoveda/index.html ./usr/share/kasibo/napoveda/obrazky/editace.png \
         ./usr/share/applications/cz.kasibo.Kasibo.desktop ./usr/share/metainfo/cz.kasibo.Kasibo.metainfo.xml \
         ./usr/share/icons/hicolor/scalable/apps/cz.kasibo.Kasibo.svg \
         ./usr/share/icons/hicolor/48x48/apps/cz.kasibo.Kasibo.png; do
  grep -qx -- "$f" "$tmp/obsah" || chyba "the package lacks $f"
done
zavislosti=$(dpkg-deb -f "$deb" Depends)
for z in libqt6core6 libqt6gui6 libqt6widgets6 libqt6sql6 libqt6sql6-sqlite libqt6sql6-psql libqt6printsupport6 qt6-qpa-plugins libsqlite3-0 zlib1g; do
  echo "$zavislosti" | grep -q "\b$z\b" || chyba "Depends lacks $z: $zavislosti"
done
echo "balíček v pořádku: $(basename "$deb")"
