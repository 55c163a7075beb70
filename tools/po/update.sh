#!/bin/sh
# The translators' files in assets/po/: refreshes the template pebblepark.pot from the
# texts in the code (marked with tr() or translatable()), the web page (tr()) and the
# desktop entry, then merges it into every LANGUAGE.po (a new text comes in
# untranslated, a changed one marked fuzzy) and lists the languages in LINGUAS.
#   tools/po/update.sh            update the files
#   tools/po/update.sh --check    change nothing; fail when the template is out of date
set -eu

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
PO="$ROOT/assets/po"
cd "$ROOT"

template() {
    out=$1
    find app bridge engine host main screens toolkit games web -name '*.cpp' | LC_ALL=C sort >"$out.cpp-files"
    xgettext --from-code=UTF-8 --language=C++ --keyword= --keyword=tr --keyword=translatable \
        --add-comments=TRANSLATORS: --add-location=file --package-name=pebblepark \
        --files-from="$out.cpp-files" -o "$out.cpp"
    xgettext --from-code=UTF-8 --language=JavaScript --keyword= --keyword=tr \
        --add-comments=TRANSLATORS: --add-location=file --force-po -o "$out.js" web/site/pebblepark-page.js web/site/pebblepark-offline.js
    xgettext --from-code=UTF-8 --language=Desktop --keyword= --keyword=Name \
        --keyword=GenericName --keyword=Comment --add-location=file -o "$out.desktop" \
        packaging/org.pebblepark.playtime.desktop
    xgettext --from-code=UTF-8 --its=tools/po/metainfo.its --add-location=file \
        -o "$out.metainfo" packaging/org.pebblepark.playtime.metainfo.xml
    for part in cpp js desktop metainfo; do
        sed -i 's/charset=CHARSET/charset=UTF-8/' "$out.$part"
    done
    msgcat --use-first --add-location=file -o "$out" "$out.cpp" "$out.js" "$out.desktop" \
        "$out.metainfo"
    rm -f "$out.cpp-files" "$out.cpp" "$out.js" "$out.desktop" "$out.metainfo"
}

# The template without the line that changes at every run.
stable() { grep -v '^"POT-Creation-Date:' "$1"; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
template "$tmp/pebblepark.pot"

if [ "${1:-}" = --check ]; then
    stable "$PO/pebblepark.pot" >"$tmp/committed" 2>/dev/null || true
    stable "$tmp/pebblepark.pot" >"$tmp/fresh"
    if ! diff -u "$tmp/committed" "$tmp/fresh"; then
        echo "assets/po/pebblepark.pot is out of date: run tools/po/update.sh" >&2
        exit 1
    fi
    echo "assets/po/pebblepark.pot is up to date"
    exit 0
fi

cp "$tmp/pebblepark.pot" "$PO/pebblepark.pot"
[ -n "$(ls "$PO"/*.po 2>/dev/null)" ] || exit 0
for po in "$PO"/*.po; do
    msgmerge --quiet --update --backup=none --add-location=file "$po" "$PO/pebblepark.pot"
done
(cd "$PO" && ls *.po | sed 's/\.po$//' | LC_ALL=C sort) >"$PO/LINGUAS"
echo "updated $PO/pebblepark.pot, $(wc -l <"$PO/LINGUAS") languages in LINGUAS"
