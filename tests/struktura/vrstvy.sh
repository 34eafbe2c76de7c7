#!/bin/bash
# No folder of src/ includes a folder of a layer above it. src/vrstvy.txt lists the layers from
# the lowest up, each with the folders it may include; a folder also sees what those may include
# (the build links them publicly). Lists every include that breaks this as file:line: text.
#   vrstvy.sh <the source tree's src folder>
set -u
src=${1:?the src folder}
cd "$src" || exit 2

declare -A smi      # folder -> the folders it may include, with theirs, space-separated
declare -A uvedena  # the folders listed so far (the layers below the current line)
chyby=0
while IFS= read -r radek; do
    radek=${radek%%#*}
    [[ $radek =~ ^([a-z]+):(.*)$ ]] || continue
    slozka=${BASH_REMATCH[1]}
    dovolene=" "
    for nizsi in ${BASH_REMATCH[2]}; do
        if [ -z "${uvedena[$nizsi]:-}" ]; then
            echo "src/vrstvy.txt: $slozka uses $nizsi, which is not listed above it"
            chyby=1
            continue
        fi
        dovolene+="$nizsi ${smi[$nizsi]} "
    done
    smi[$slozka]=$dovolene
    uvedena[$slozka]=1
done < vrstvy.txt

nalezy=""
for cesta in */; do
    slozka=${cesta%/}
    if [ -z "${uvedena[$slozka]:-}" ]; then
        echo "src/$slozka is not a layer in src/vrstvy.txt"
        chyby=1
        continue
    fi
    # The folder an include names is the text up to its first slash; only folders of src/ count
    # (not tiskmod/ nor a system header).
    zde=$(grep -rnE --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][a-z]+/' "$slozka" |
        awk -v slozka="$slozka" -v dovolene="${smi[$slozka]}" -v vrstvy=" ${!uvedena[*]} " '{
            cil = $0
            sub(/^[^:]*:[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*["<]/, "", cil)
            sub(/\/.*/, "", cil)
            if (cil != slozka && index(vrstvy, " " cil " ") && !index(dovolene, " " cil " "))
                print "src/" $0
        }')
    [ -n "$zde" ] && nalezy+="$zde"$'\n'
done

if [ -n "$nalezy" ]; then
    echo "Includes of a folder that the layer may not use (see src/vrstvy.txt):"
    printf '%s' "$nalezy"
    chyby=1
fi
[ "$chyby" = 0 ] && echo "Every folder includes only the layers below it."
exit "$chyby"
