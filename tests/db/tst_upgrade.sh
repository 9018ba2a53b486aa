#!/usr/bin/env bash
# A database made by the release before schema versions is brought up to date
# by db/update-database: its rows stay as they were, the routines of the books
# work on it, its numbers are bounded, and a second run changes nothing.  Runs
# on the server the test command started (PGHOST, PGPORT, PGUSER, PGPASSWORD).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
db=vz_upgrade_$$
trap 'dropdb --if-exists "$db" >/dev/null 2>&1 || true' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
sql() { psql -X -q -At -v ON_ERROR_STOP=1 -d "$db" -c "$1"; }

# Every row of every table of the books, as one fingerprint per table, over the
# columns the fixture had (kept in vz_fixture_columns): the upgrade may add
# tables and columns, and must not change what was there.
rows() {
    sql "SELECT string_agg(format('%s %s', t, h), E'\n' ORDER BY t) FROM (
           SELECT format('%I.%I', c.table_schema, c.table_name) AS t,
                  (xpath('/row/h/text()', query_to_xml(format(
                      'select md5(coalesce(string_agg(x::text, %L order by x::text), %L)) as h from (select %s from %I.%I) x',
                      ',', '', string_agg(format('%I', c.column_name), ', ' ORDER BY c.column_name),
                      c.table_schema, c.table_name), false, true, '')))[1]::text AS h
             FROM public.vz_fixture_columns c
            GROUP BY c.table_schema, c.table_name) f"
}

createdb -T template0 -E UTF8 "$db"
psql -X -q -v ON_ERROR_STOP=1 -d "$db" -f "$top/tests/db/fixtures/release-1-demo.sql" >/dev/null
sql "CREATE TABLE public.vz_fixture_columns AS SELECT c.table_schema::text, c.table_name::text, c.column_name::text
       FROM information_schema.columns c JOIN pg_tables t ON (t.schemaname, t.tablename) = (c.table_schema, c.table_name)
      WHERE c.table_schema NOT IN ('pg_catalog', 'information_schema')"
before=$(rows)
[ "$(sql "select to_regclass('public.schema_version') is null")" = t ] || fail "the fixture already has versions"

"$top/db/update-database" "$db" >/dev/null
[ "$(rows)" = "$before" ] || { diff <(echo "$before") <(rows) >&2; fail "the upgrade changed rows"; }
[ "$(sql 'select string_agg(version::text, $$,$$ order by version) from public.schema_version')" = "1,2,3,4,5,6,7,8" ] ||
    fail "schema versions: $(sql 'select string_agg(version::text, $$,$$) from public.schema_version')"

"$top/db/update-database" "$db" >/dev/null
[ "$(rows)" = "$before" ] || fail "a second run changed rows"
[ "$(sql 'select count(*) from public.schema_version')" = 8 ] || fail "a second run added versions"

# The books' routines on the upgraded data: post 50 into work, on one warehouse.
sql "select mnf_app.take_into_work(3)" >/dev/null
[ "$(sql 'select string_agg(id || $$:$$ || reserve, $$ $$ order by id) from stk_stocks.stock where id in (2, 5)')" = "2:100 5:6" ] ||
    fail "take into work on the upgraded database"
# A number no firm has is refused now.
if sql "update stk_stocks.stock set price = 'NaN' where id = 2" 2>/dev/null; then fail "NaN accepted"; fi
echo "1 passed, 0 failed"
