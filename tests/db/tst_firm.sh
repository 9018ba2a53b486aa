#!/usr/bin/env bash
# A firm's database made by db/firm-database on the server the test command
# started: its administrator logs in and is one, there is no demo data, the
# start-up login reads the accounts and nothing else; run again it upgrades;
# a wrong password and a login that may not create databases are refused.  A
# login that may create databases and roles but is no superuser makes one too;
# a run that fails half-way leaves nothing behind, and a rerun makes it whole.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
db=vz_firm_$$ boss=vz_boss_$$ weak=vz_weak_$$ startup=erp_startup_vz_firm_$$
maker=vz_maker_$$ dbonly=vz_dbonly_$$ db2=vz_firm2_$$ boss2=vz_boss2_$$ startup2=erp_startup_vz_firm2_$$
cleanup() {
    for d in "$db" "$db2"; do dropdb --if-exists "$d" >/dev/null 2>&1 || true; done
    psql -X -q -d postgres -c "drop owned by $maker" >/dev/null 2>&1 || true
    psql -X -q -d postgres -c "drop role if exists $boss, $startup, $weak, $boss2, $startup2, $maker, $dbonly" \
        >/dev/null 2>&1 || true
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
firm() { "$top/db/firm-database" --server "$PGHOST" --port "$PGPORT" --admin "${ADMIN:-$PGUSER}" --database "$db" --firm-admin "$boss"; }
as() { PGPASSWORD=$2 psql -X -q -At -h "$PGHOST" -p "$PGPORT" -U "$1" -d "$db" -c "$3"; }

said=$(FIRM_ADMIN_PASSWORD=secret-boss firm) || fail "creation: $said"
startup_password=$(sed -n "s/.*вход при запуске ${startup}, пароль \(.*\)$/\1/p" <<<"$said")
[ -n "$startup_password" ] && [ "$startup_password" != erp_startup ] || fail "no start-up password in: $said"

[ "$(as "$boss" secret-boss "select pg_has_role('erp_admin', 'member')")" = t ] || fail "the firm's administrator is not one"
[ "$(as "$boss" secret-boss "select count(*) from mnf_app.app_doc")" = 0 ] || fail "demo data in a firm's database"
[ "$(as "$boss" secret-boss "select s_name from adm_user.users")" = "$boss" ] || fail "the administrator's account"
[ "$(as "$startup" "$startup_password" "select count(*) from adm_user.users")" = 1 ] || fail "start-up login"
if as "$startup" "$startup_password" "select count(*) from mnf_app.app_doc" 2>/dev/null; then
    fail "the start-up login reads the orders"
fi

said=$(firm) || fail "second run: $said"
grep -q "обновлена" <<<"$said" || fail "second run: $said"

said=$(PGPASSWORD=wrong firm 2>&1) && fail "a wrong password was taken"
grep -q "не принял вход" <<<"$said" || fail "wrong password said: $said"
psql -X -q -d postgres -c "create role $weak login password 'weak'"
said=$(ADMIN=$weak PGPASSWORD=weak firm 2>&1) && fail "a login without rights made a database"
grep -q "не может создавать базы данных и роли" <<<"$said" || fail "weak login said: $said"
psql -X -q -d postgres -c "create role $dbonly login password 'dbonly' createdb"
said=$(ADMIN=$dbonly PGPASSWORD=dbonly firm 2>&1) && fail "a login that may not create roles made a database"
grep -q "не может создавать базы данных и роли" <<<"$said" || fail "CREATEDB-only login said: $said"

# A server administrator that is no superuser: CREATEDB and CREATEROLE.
psql -X -q -d postgres -c "create role $maker login password 'maker-pw' createdb createrole" \
    -c "grant connect on database postgres, template1 to $maker"
firm2() {
    "$top/db/firm-database" --server "$PGHOST" --port "$PGPORT" --admin "$maker" --database "$db2" \
        --firm-admin "$boss2"
}
# Half-way through, the start-up login cannot be given its password (a
# superuser's role of that name, which the maker may not change): nothing of
# the run stays.
psql -X -q -d postgres -c "create role $startup2 superuser nologin"
said=$(PGPASSWORD=maker-pw FIRM_ADMIN_PASSWORD=secret-boss2 firm2 2>&1) && fail "a failed run said it succeeded: $said"
grep -q "Ничего не изменено" <<<"$said" || fail "a failed run said: $said"
[ -z "$(psql -X -At -d postgres -c "select 1 from pg_database where datname = '$db2'")" ] || fail "a failed run left its database"
[ -z "$(psql -X -At -d postgres -c "select 1 from pg_roles where rolname = '$boss2'")" ] || fail "a failed run left its administrator"
psql -X -q -d postgres -c "drop role $startup2"
said=$(PGPASSWORD=maker-pw FIRM_ADMIN_PASSWORD=secret-boss2 firm2 2>&1) || fail "the maker's run: $said"
grep -q "создана" <<<"$said" || fail "the maker's run said: $said"
[ "$(PGPASSWORD=secret-boss2 psql -X -q -At -h "$PGHOST" -p "$PGPORT" -U "$boss2" -d "$db2" \
     -c "select pg_has_role('erp_admin', 'member') and (select count(*) = 1 from adm_user.users)")" = t ] ||
    fail "the maker's firm has no administrator"
said=$(PGPASSWORD=maker-pw firm2 2>&1) || fail "the maker's rerun: $said"
grep -q "обновлена до этого выпуска (версия схемы [0-9]*)" <<<"$said" || fail "the maker's rerun said: $said"
echo "1 passed, 0 failed"
