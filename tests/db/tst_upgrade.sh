#!/usr/bin/env bash
# Databases made by earlier releases — the first, before schema versions, and
# the previous one — are brought up to date by db/update-database: their rows
# stay as they were, a second run changes nothing, their schema (tables,
# routines, triggers and grants) is then the one a new database gets, and the
# routines of the books work on them.  Runs on the server the test command
# started (PGHOST, PGPORT, PGUSER, PGPASSWORD).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
db=vz_upgrade_$$ fresh=vz_upgrade_fresh_$$
trap 'dropdb --if-exists "$db" >/dev/null 2>&1 || true; dropdb --if-exists "$fresh" >/dev/null 2>&1 || true' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
sql() { psql -X -q -At -v ON_ERROR_STOP=1 -d "$db" -c "$1"; }

# Every row of every table of the books, as one fingerprint per table, over the
# columns the fixture had (kept in vz_fixture_columns): the upgrade may add
# tables and columns, and must not change what was there.  The program's own
# description of itself (its versions, the history's captions) grows.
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

# A database's schema as pg_dump writes it, routines and grants included, its
# lines sorted (the order of a grant's entries is no difference).
schema() {
    pg_dump --schema-only --no-comments -d "$1" -T public.vz_fixture_columns | grep -Ev '^(--|\\|$)' | sort
}

"$top/db/create-database" "$fresh" >/dev/null
versions=$(psql -X -q -At -d "$fresh" -c 'select string_agg(version::text, $$,$$ order by version) from public.schema_version')

passed=0
for fixture in release-1-demo release-1.5-demo; do
    dropdb --if-exists "$db" >/dev/null 2>&1
    createdb -T template0 -E UTF8 "$db"
    psql -X -q -v ON_ERROR_STOP=1 -d "$db" -f "$top/tests/db/fixtures/$fixture.sql" >/dev/null
    sql "CREATE TABLE public.vz_fixture_columns AS SELECT c.table_schema::text, c.table_name::text, c.column_name::text
           FROM information_schema.columns c JOIN pg_tables t ON (t.schemaname, t.tablename) = (c.table_schema, c.table_name)
          WHERE c.table_schema NOT IN ('pg_catalog', 'information_schema')
            AND format('%s.%s', c.table_schema, c.table_name) NOT IN
                ('public.schema_version', 'adm_history.tables', 'adm_history.fields')"
    before=$(rows)

    "$top/db/update-database" "$db" >/dev/null 2>&1
    [ "$(rows)" = "$before" ] || { diff <(echo "$before") <(rows) >&2; fail "$fixture: the upgrade changed rows"; }
    [ "$(sql 'select string_agg(version::text, $$,$$ order by version) from public.schema_version')" = "$versions" ] ||
        fail "$fixture: schema versions $(sql 'select string_agg(version::text, $$,$$) from public.schema_version')"

    "$top/db/update-database" "$db" >/dev/null 2>&1
    [ "$(rows)" = "$before" ] || fail "$fixture: a second run changed rows"
    diff <(schema "$fresh") <(schema "$db") >&2 || fail "$fixture: the upgraded schema is not a new database's"

    # The books' routines on the upgraded data: post 50 into work, on one warehouse.
    sql "select mnf_app.take_into_work(3)" >/dev/null
    [ "$(sql 'select string_agg(id || $$:$$ || reserve, $$ $$ order by id) from stk_stocks.stock where id in (2, 5)')" = "2:100 5:6" ] ||
        fail "$fixture: take into work on the upgraded database"
    # A number no firm has is refused now.
    if sql "update stk_stocks.stock set price = 'NaN' where id = 2" 2>/dev/null; then fail "$fixture: NaN accepted"; fi
    passed=$((passed + 1))
done
echo "$passed passed, 0 failed"
