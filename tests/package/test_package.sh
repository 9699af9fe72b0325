#!/usr/bin/env bash
# The Debian package of a built tree: made by CPack from the build's program folder into a
# temporary folder (nothing is built), its control fields and files checked against what the
# executables link and what the program folder holds, then unpacked into a temporary root whose
# program folder is made read-only, as an installation leaves it for its users. There the
# installed batch tool runs through a link (as /usr/bin/aeris-batch), with its user's data folder
# in the temporary folder: what it writes of its own goes there and the program folder stays
# byte for byte as it was. The superuser writes into any folder, so under it the tools run as
# the unprivileged user "nobody".
#
#   test_package.sh <build folder> <cpack> <version>
set -euo pipefail
build=$1
cpack=$2
version=$3

tmp=$(mktemp -d "${TMPDIR:-/tmp}/aeris-package.XXXXXX")
cleanup() {
    chmod -R u+w "$tmp" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The package.
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1 || {
    cat "$tmp/cpack.log"
    fail "cpack did not make the package"
}
arch=$(dpkg --print-architecture)
deb=$tmp/out/aeris_${version}_${arch}.deb
[ -f "$deb" ] || fail "no $deb: $(ls "$tmp/out")"

# The control fields; every library the executables link comes from a package the package depends on.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = aeris ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
depends=$(field Depends)
# A package named in Depends, alone or among alternatives, with or without a version.
depends_on() { tr ',|' '\n\n' <<<"$depends" | sed -e 's/(.*)//' -e 's/ //g' | grep -qxF "$1"; }
for p in libqt6core6 libqt6gui6 libqt6widgets6 libfbclient2 firebird3.0-server-core; do
    depends_on "$p" || fail "Depends lacks $p: $depends"
done
engine=$(dpkg -S 'libEngine12.so' 2>/dev/null | cut -d: -f1 | sort -u)
[ -z "$engine" ] || depends_on "$engine" || fail "the embedded engine's package $engine is not in Depends: $depends"
for exe in aeris aeris-batch utils/dispex; do
    for lib in $(objdump -p "$build/aeris/$exe" | awk '/NEEDED/ {print $2}'); do
        path=$(ldd "$build/aeris/$exe" | awk -v l="$lib" '$1 == l {print $3}')
        [ -n "$path" ] || fail "$exe: $lib not found"
        # Merged /usr: the package database may know the library under /lib or under /usr/lib.
        owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(readlink -f "$path")" 2>/dev/null ||
            dpkg -S "${path#/usr}" 2>/dev/null || true)
        owner=${owner%%:*}
        [ -n "$owner" ] || fail "$exe: no package owns $path"
        depends_on "$owner" || fail "$exe links $lib of $owner, which is not in Depends: $depends"
    done
done

# The files: what the program folder of the build holds, and only that, plus the launcher, the
# icon and the link on the path; everyone may read them.
dpkg-deb -c "$deb" >"$tmp/contents"
# The path of each entry: what follows the permissions, owner, size, date and time (names may hold spaces).
sed -E 's/^([^ ]+ +){5}//; s/ -> .*//' "$tmp/contents" >"$tmp/paths"
listed() { grep -qxF "./$1" "$tmp/paths"; }
for f in opt/aeris/aeris opt/aeris/aeris-batch opt/aeris/utils/dispex opt/aeris/Data/OBJ.FDB opt/aeris/Data/INFO.FDB \
    usr/share/applications/aeris.desktop usr/share/icons/hicolor/scalable/apps/aeris.svg usr/bin/aeris-batch; do
    listed "$f" || fail "the package lacks /$f"
done
grep -qE ' \./usr/bin/aeris-batch -> /opt/aeris/aeris-batch$' "$tmp/contents" || fail "/usr/bin/aeris-batch is not a link to /opt/aeris/aeris-batch"
(cd "$build/aeris" && find Data Template utils Sample aeris.pdf \( -name '*.FDB' -o -name '*.rtf' -o -name '*.dbf' -o -path 'Sample/*' -o -name aeris.pdf \) \
    -type f -not -path 'utils/FILES/*' 2>/dev/null || true) >"$tmp/built"
[ -s "$tmp/built" ] || fail "the build's program folder $build/aeris is empty"
while IFS= read -r f; do listed "opt/aeris/$f" || fail "the package lacks /opt/aeris/$f of the program folder"; done <"$tmp/built"
for f in aer_obj.ini log.txt utils/dispex.ini utils/FILES/; do
    ! listed "opt/aeris/$f" || fail "the package holds /opt/aeris/$f, which the program writes"
done
! grep -E '^-' "$tmp/contents" | grep -vE '^-rw.r..r..|^-rwxr.xr.x' || fail "files not readable by every user"

# Unpacked: the launcher and the icon.
root=$tmp/root
dpkg -x "$deb" "$root"
desktop=$root/usr/share/applications/aeris.desktop
for line in 'Type=Application' 'Name=АЕРІС' 'Exec=/opt/aeris/aeris' 'Icon=aeris'; do
    grep -qxF "$line" "$desktop" || fail "aeris.desktop lacks $line"
done
grep -q '^Comment=.*повітря' "$desktop" || fail "aeris.desktop has no Ukrainian comment"
grep -q '<svg' "$root/usr/share/icons/hicolor/scalable/apps/aeris.svg" || fail "the icon is not an SVG picture"

# The read-only program folder and a user of its own.
prog=$root/opt/aeris
home=$tmp/home
mkdir -p "$home/data" "$home/tmp" "$tmp/bin"
ln -s "$prog/aeris-batch" "$tmp/bin/aeris-batch"
if [ -d "$prog/Sample" ]; then cp -r "$prog/Sample" "$home/Sample"; fi
chmod -R a-w "$prog"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    command -v setpriv >/dev/null || fail "setpriv (util-linux) is needed to run the tools as another user"
    chown -R nobody "$home"
    chmod 755 "$tmp"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
(cd "$prog" && find . -printf '%p %m %s\n' | sort && find . -type f -exec md5sum {} + | sort) >"$tmp/before"
batch() {
    "${as_user[@]}" env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$home" XDG_DATA_HOME="$home/data" TMPDIR="$home/tmp" \
        "$tmp/bin/aeris-batch" "$@" >"$tmp/stdout" 2>"$tmp/stderr" || {
        local rc=$?
        cat "$tmp/stdout" "$tmp/stderr"
        fail "aeris-batch $* ended with $rc"
    }
}
batch help
grep -q 'aeris-batch' "$tmp/stdout" || fail "help printed no usage"
batch reference search 301 # the reference copied from the program folder found through the link
grep -q 'Азоту діоксид' "$tmp/stdout" || fail "the reference was not searched: $(cat "$tmp/stdout" "$tmp/stderr")"
batch new "$home/Проба" "Проба"
# The history is written in code page 1251: its project is found by the folder's ASCII part.
grep -qF "[$home/" "$home/data/aeris/aer_obj.ini" || fail "the history is not in the user's data folder"
batch state "$home/Проба" 0
batch calc-settings Mouth=1
grep -q '^Mouth=1' "$home/data/aeris/utils/dispex.ini" || fail "the engine's settings are not in the user's data folder"
if [ -d "$home/Sample" ]; then
    for p in "$home"/Sample/*/; do
        [ -d "$p/aer.dat" ] || continue
        batch info "${p%/}"
        grep -q '^Назва: ' "$tmp/stdout" || fail "info told nothing of the example $p"
    done
fi
(cd "$prog" && find . -printf '%p %m %s\n' | sort && find . -type f -exec md5sum {} + | sort) >"$tmp/after"
cmp -s "$tmp/before" "$tmp/after" || fail "the program folder changed: $(diff "$tmp/before" "$tmp/after" | head -5)"
echo "the package $(basename "$deb") ($(du -k "$deb" | cut -f1) KB) installs, and its tools run on a read-only program folder"
