#!/usr/bin/env bash
# The Debian package scripts/package makes, built from the tree the tests run
# on: the program on PATH, its menu entry and icon, the database scripts and
# the administration commands with their manual pages, the packages it needs
# declared, no demonstration logins, and nothing lintian finds wrong.
#   tst_package.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: tst_package.sh BUILD_DIR}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$out" >/dev/null) || fail "cpack"
deb=$(ls "$out"/vizodi-erp_*.deb) || fail "no vizodi-erp_*.deb"
contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/vizodi_erp ./usr/share/applications/vizodi-erp.desktop \
            ./usr/share/icons/hicolor/scalable/apps/vizodi-erp.svg ./usr/share/vizodi-erp/db/10-schema.sql \
            ./usr/share/vizodi-erp/db/create-database ./usr/share/vizodi-erp/db/firm-database \
            "./usr/bin/vizodi-erp-firm-database -> ../share/vizodi-erp/db/firm-database"; do
    grep -qF -- "$path" <<<"$contents" || fail "the package lacks $path"
done
grep -q "/db/bench" <<<"$contents" && fail "the benchmark's generator is in the package"
grep -q "/db/demo" <<<"$contents" && fail "the demonstration data and logins are in the package"
for page in vizodi_erp vizodi-erp-firm-database vizodi-erp-update-database vizodi-erp-archive-history; do
    grep -qF "./usr/share/man/man1/$page.1.gz" <<<"$contents" || fail "no manual page of $page"
done
grep -qE 'rwx.* ./usr/share/vizodi-erp/db/firm-database$' <<<"$contents" || fail "firm-database is not executable"

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libpq5 unixodbc odbc-postgresql qt6-translations-l10n postgresql-client libxlsxwriter; do
    grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
dpkg-deb --ctrl-tarfile "$deb" >/dev/null
desktop=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/applications/vizodi-erp.desktop)
grep -q '^Exec=vizodi_erp$' <<<"$desktop" && grep -q '^Name\[ru\]=' <<<"$desktop" || fail "menu entry: $desktop"
linted=0
said=$(lintian --fail-on error,warning "$deb" 2>&1) || linted=$?
said=$(grep -v "running with root privileges" <<<"$said" || true)
[ "$linted" -eq 0 ] && [ -z "$said" ] || fail "lintian: $said"
echo "1 passed, 0 failed"
