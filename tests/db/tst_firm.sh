#!/usr/bin/env bash
# A firm's database made by db/firm-database on the server the test command
# started: its administrator logs in and is one, there is no demo data, the
# start-up login reads the accounts and nothing else; run again it upgrades;
# a wrong password and a login that may not create databases are refused.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
db=vz_firm_$$ boss=vz_boss_$$ weak=vz_weak_$$ startup=erp_startup_vz_firm_$$
cleanup() {
    dropdb --if-exists "$db" >/dev/null 2>&1 || true
    psql -X -q -d postgres -c "drop role if exists $boss, $startup, $weak" >/dev/null 2>&1 || true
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
echo "1 passed, 0 failed"
