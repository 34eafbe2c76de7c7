#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR with the prefix /usr and checks what a user gets:
# the files in their places, a valid menu entry and metainfo, and the program started from the
# read-only prefix with a fresh home keeping its ledger and settings in the user's data folder.
# A copy of build/bin/ started in a writable folder still keeps them beside itself.
# Run under an X server (xvfb-run): the program counts as started when its main window shows.
set -euo pipefail
build=$(cd "$1" && pwd)
tmp=$(mktemp -d)
pid=
uklid() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  chmod -R u+w "$tmp" 2>/dev/null || true
  rm -rf "$tmp"
}
trap uklid EXIT
chyba() { echo "CHYBA: $*" >&2; exit 1; }

DESTDIR="$tmp/koren" cmake --install "$build" --prefix /usr >/dev/null
p="$tmp/koren/usr"
for f in bin/kasibo lib/kasibo/libTiskmod.so \
         share/kasibo/Ses/PokladniKniha.fr3 share/kasibo/Ses/PrehledMesicni.fr3 \
         share/kasibo/Ses/PrehledRocni.fr3 share/kasibo/Ses/Doklad.fr3 \
         share/kasibo/napoveda/index.html share/kasibo/napoveda/zapis.html \
         share/kasibo/napoveda/obrazky/hlavni-okno.png \
         share/applications/cz.kasibo.Kasibo.desktop share/metainfo/cz.kasibo.Kasibo.metainfo.xml \
         share/icons/hicolor/scalable/apps/cz.kasibo.Kasibo.svg \
         share/icons/hicolor/16x16/apps/cz.kasibo.Kasibo.png share/icons/hicolor/256x256/apps/cz.kasibo.Kasibo.png; do
  [ -e "$p/$f" ] || chyba "chybí $f"
done
[ ! -e "$p/share/kasibo/napoveda/.stamp" ] || chyba "build stamp installed"
desktop-file-validate "$p/share/applications/cz.kasibo.Kasibo.desktop" || chyba "desktop-file-validate"
appstreamcli validate --no-net --explain "$p/share/metainfo/cz.kasibo.Kasibo.metainfo.xml" || chyba "appstreamcli validate"
# The installed program must not reach back into the build tree.
if readelf -d "$p/bin/kasibo" | grep -q "$build"; then chyba "RUNPATH points into the build"; fi

# Installed, read-only prefix, fresh home.
chmod -R a-w "$p"
home="$tmp/domov"
mkdir "$home"
pred=$(cd "$p" && find . | sort | md5sum)
spust() {   # folder of the program, home: starts it, waits for its main window, ends it
  env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$2" QT_QPA_PLATFORM=xcb "$1/kasibo" >/dev/null 2>&1 &
  pid=$!
  # The main window is shown once the program has made its ledger and settings and is ready for
  # the user; a program that ends first, or shows something else, never gets there.
  timeout 60 xdotool search --sync --onlyvisible --pid "$pid" --name '^Pokladní kniha' >/dev/null \
    || chyba "$1/kasibo showed no main window"
  kill -0 "$pid" 2>/dev/null || chyba "$1/kasibo ended by itself"
  kill "$pid"; wait "$pid" 2>/dev/null || true; pid=
}
data="$home/.local/share/Kasibo"
spust "$p/bin" "$home"
[ -f "$data/Kasibo.mdb" ] || chyba "no ledger in $data"
[ -f "$data/Kasibo.ini" ] || chyba "no settings in $data"
[ "$(sqlite3 "$data/Kasibo.mdb" "SELECT name FROM sqlite_master WHERE type='table' AND name='Data'")" = Data ] \
  || chyba "no table Data in the new ledger"
[ "$(cd "$p" && find . | sort | md5sum)" = "$pred" ] || chyba "the installed prefix changed"

# Portable: a copy of the build's program folder keeps everything beside itself.
cp -r "$build/bin" "$tmp/prenosny"
rm -f "$tmp/prenosny/Kasibo.mdb" "$tmp/prenosny/Kasibo.ini"
home2="$tmp/domov2"
mkdir "$home2"
spust "$tmp/prenosny" "$home2"
[ -f "$tmp/prenosny/Kasibo.mdb" ] || chyba "portable: no ledger beside the program"
[ ! -e "$home2/.local/share/Kasibo" ] || chyba "portable: wrote into the user's data folder"
echo "instalace v pořádku"
