#!/bin/bash
# Everything in which the database engines differ lives in src/data. Above it no file names an
# engine, a driver or a library call, and none asks which engine the book is on: it asks what
# the book can do (Stroj). Lists every line that breaks this, as file:line: text.
#   stroj_jen_v_datech.sh <the source tree's src folder>
set -u
src=${1:?the src folder}
cd "$src" || exit 2
vzor='QSQLITE|QPSQL|sqlite_master|\bsqlite3(_[A-Za-z0-9_]+)?\b|\bPQ[A-Za-z]+[[:space:]]*\(|\bPG(conn|result)\b|libpq|\bnaServeru[[:space:]]*\(|\bjeServer[[:space:]]*\(|\bDruhStroje\b'
nalezy=$(grep -rnE --include='*.cpp' --include='*.h' "$vzor" . | grep -v '^\./data/' | sed 's|^\./|src/|')
if [ -n "$nalezy" ]; then
    echo "Knowledge of the database engine outside src/data (move it behind Stroj, or ask what the book can do):"
    echo "$nalezy"
    exit 1
fi
echo "src/data holds the engines alone."
