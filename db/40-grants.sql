-- What the program's accounts may do in this database.  The roles belong to the
-- whole server and are made by create-database before this runs:
--   erp_user            everyone who works with the program: reads everything
--                       and calls the routines; writes, truncates and locks
--                       no table
--   erp_admin           may also clear the database (through its routine)
--   erp_no_reference    may not change the reference books
--   erp_journal_view    may read but not write the work records, brigade lists
--                       and time sheet
--   erp_journal_locked  may not write them either
--   erp_books           owns the routines, which alone write; nobody logs in
--   erp_startup         the login every workstation stores: reads the accounts
--                       and the version
-- The routines: every function of the program's schemas that may write (not
-- STABLE or IMMUTABLE) and that erp_user may call runs with the rights of
-- erp_books and fixes its search path; this script makes them so, and stops
-- when one lacks its search path.  They check their caller themselves: the
-- account rules below go by the session's login whatever rights a routine
-- runs with.  PostgreSQL's grants only add rights, so the three restricting
-- groups are held by triggers that refuse their members' writes.  A superuser
-- is never restricted.  Every statement here can run again: update-database
-- runs this script on an existing database to bring its rules up to date.

SET client_min_messages = warning;

-- The schemas of the program's tables and routines.
CREATE OR REPLACE FUNCTION pg_temp.program_schemas() RETURNS SETOF text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, pg_temp AS $$
    VALUES ('public'), ('cmn_contractor'), ('cmn_department'), ('cmn_inventory_items'), ('cmn_msm'),
           ('hrms_staffpos'), ('adm_role'), ('adm_user'), ('mnf_operation'), ('mnf_proc_tech'), ('mnf_app'),
           ('accounts_dep'), ('stk_stocks'), ('stk_purchase')
$$;

-- Gives erp_books the right to create in the schemas of the program's
-- routines, or takes it back.
CREATE OR REPLACE FUNCTION pg_temp.let_books_own(allowed boolean) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    s text;
BEGIN
    FOR s IN SELECT name FROM pg_temp.program_schemas() name UNION SELECT 'adm_history' UNION SELECT 'public'
    LOOP
        EXECUTE format(CASE WHEN allowed THEN 'GRANT CREATE ON SCHEMA %I TO erp_books'
                            ELSE 'REVOKE CREATE ON SCHEMA %I FROM erp_books' END, s);
    END LOOP;
END $$;

DO $$
DECLARE
    s text;
BEGIN
    IF NOT (SELECT rolsuper FROM pg_catalog.pg_roles WHERE rolname = current_user) THEN
        EXECUTE format('GRANT erp_books TO %I', current_user);   -- so that it may own the routines
    END IF;
    FOR s IN SELECT name FROM pg_temp.program_schemas() name
    LOOP
        -- The program's logins read, and call.
        EXECUTE format('GRANT USAGE ON SCHEMA %I TO erp_user', s);
        EXECUTE format('REVOKE ALL ON ALL TABLES IN SCHEMA %I FROM erp_user, erp_admin, erp_startup', s);
        EXECUTE format('GRANT SELECT ON ALL TABLES IN SCHEMA %I TO erp_user', s);
        EXECUTE format('REVOKE ALL ON ALL SEQUENCES IN SCHEMA %I FROM erp_user, erp_admin, erp_startup', s);
        EXECUTE format('GRANT SELECT ON ALL SEQUENCES IN SCHEMA %I TO erp_user', s);
        -- The routines write, and clear what clearing the database empties.
        EXECUTE format('GRANT USAGE ON SCHEMA %I TO erp_books', s);
        EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %I TO erp_books', s);
        EXECUTE format('GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %I TO erp_books', s);
    END LOOP;
END $$;
GRANT TRUNCATE ON ALL TABLES IN SCHEMA mnf_app, stk_stocks, stk_purchase TO erp_books;
GRANT TRUNCATE ON mnf_proc_tech.tp_operation, accounts_dep.smena, accounts_dep.h_tabel, accounts_dep.person_temp
    TO erp_books;

-- The change history (37-history.sql): everyone reads it; only its trigger,
-- running as erp_books, adds to it; nobody changes or deletes it.
GRANT USAGE ON SCHEMA adm_history TO erp_user, erp_books;
GRANT SELECT ON ALL TABLES IN SCHEMA adm_history TO erp_user;
REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON ALL TABLES IN SCHEMA adm_history FROM erp_user, erp_admin;
GRANT SELECT, INSERT ON adm_history.changes TO erp_books;
GRANT SELECT ON adm_history.tables, adm_history.fields TO erp_books;
GRANT USAGE ON SEQUENCE adm_history.changes_id_seq TO erp_books;
-- The relay of what changed (39-changes.sql) reads the history and its counter
-- and keeps its place, as erp_books.
GRANT SELECT ON SEQUENCE adm_history.changes_id_seq TO erp_books;
GRANT SELECT, INSERT, UPDATE ON adm_history.relay TO erp_books;
-- An administrator's backup reads everything, the history's counter included.
GRANT SELECT ON SEQUENCE adm_history.changes_id_seq TO erp_admin;
REVOKE ALL ON FUNCTION adm_history.record_change() FROM PUBLIC;
-- A new owner needs the right to create in its routines' schemas: a login that
-- may create databases and roles but is no superuser gives it to erp_books for
-- the changes of owner below only (taken back after them).
SELECT pg_temp.let_books_own(true);
ALTER FUNCTION adm_history.record_change() OWNER TO erp_books;
GRANT EXECUTE ON FUNCTION adm_history.shown(text, jsonb) TO erp_user;

-- Only the logins of this database connect to it (its own group, never a
-- group of the whole server), and none of them makes temporary tables.  A
-- copy of the database (a test's, a restore) takes the same rules by calling
-- this, as the database's owner.
CREATE OR REPLACE FUNCTION public.erp_database_rules() RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    EXECUTE format('REVOKE ALL ON DATABASE %I FROM PUBLIC', current_database());
    EXECUTE format('REVOKE CONNECT ON DATABASE %I FROM erp_user, erp_startup', current_database());
    EXECUTE format('GRANT CONNECT ON DATABASE %I TO %I', current_database(), public.erp_connect_group());
END $$;
REVOKE ALL ON FUNCTION public.erp_database_rules() FROM PUBLIC;
SELECT public.erp_database_rules();


CREATE OR REPLACE FUNCTION public.erp_restricted(p_groups text) RETURNS boolean
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
    SELECT NOT (SELECT r.rolsuper FROM pg_catalog.pg_roles r WHERE r.rolname = session_user)
       -- Nor is the database's owner, who made it (a server administrator
       -- that is no superuser, by membership of the logins' maker, counts as
       -- a member of every group).
       AND (SELECT d.datdba FROM pg_catalog.pg_database d WHERE d.datname = current_database())
           IS DISTINCT FROM (SELECT r.oid FROM pg_catalog.pg_roles r WHERE r.rolname = session_user)
       AND EXISTS (SELECT 1 FROM pg_catalog.pg_roles g
                    WHERE g.rolname = ANY (string_to_array(p_groups, ','))
                      AND pg_has_role(session_user, g.oid, 'MEMBER'));
$$;

-- Refuses a write of a member of the groups named in the first argument, with
-- the message in the second.  A third argument names the one column that a
-- screen allowed to them may still change (the cost price a receipt sets, the
-- mark a finished-goods receipt puts on work records).
CREATE OR REPLACE FUNCTION public.erp_refuse_write() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF public.erp_restricted(TG_ARGV[0]) THEN
        IF TG_OP = 'UPDATE' AND TG_NARGS > 2
           AND (to_jsonb(NEW) - TG_ARGV[2]) = (to_jsonb(OLD) - TG_ARGV[2]) THEN
            RETURN NEW;
        END IF;
        RAISE EXCEPTION '%', TG_ARGV[1] USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN CASE TG_OP WHEN 'DELETE' THEN OLD ELSE NEW END;
END $$;

DO $$
DECLARE
    t record;
BEGIN
    FOR t IN SELECT * FROM (VALUES
            ('cmn_department.department', 'erp_no_reference', NULL),
            ('hrms_staffpos.staffpos', 'erp_no_reference', NULL),
            ('adm_role.roles', 'erp_no_reference', NULL),
            ('cmn_contractor.person', 'erp_no_reference', NULL),
            ('cmn_contractor.jur_person', 'erp_no_reference', NULL),
            ('cmn_inventory_items.nomenclature', 'erp_no_reference', NULL),
            ('cmn_inventory_items.inventory_items', 'erp_no_reference', 'cost_price'),
            ('mnf_operation.operation_type', 'erp_no_reference', NULL),
            ('mnf_operation.operation', 'erp_no_reference', NULL),
            ('mnf_proc_tech.proc_tech', 'erp_no_reference', NULL),
            ('accounts_dep.smena', 'erp_journal_view,erp_journal_locked', 'ok'),
            ('accounts_dep.person_temp', 'erp_journal_view,erp_journal_locked', NULL),
            ('accounts_dep.h_tabel', 'erp_journal_view,erp_journal_locked', NULL),
            ('stk_stocks.transfer', 'erp_journal_view,erp_journal_locked', NULL),
            ('stk_stocks.transfer_line', 'erp_journal_view,erp_journal_locked', NULL),
            ('stk_stocks.stock_count', 'erp_journal_view,erp_journal_locked', NULL),
            ('stk_stocks.stock_count_line', 'erp_journal_view,erp_journal_locked', NULL)) AS v(tab, groups, free_column)
    LOOP
        EXECUTE format('DROP TRIGGER IF EXISTS erp_account_rules ON %s', t.tab);
        EXECUTE format('CREATE TRIGGER erp_account_rules BEFORE INSERT OR UPDATE OR DELETE ON %s '
                       'FOR EACH ROW EXECUTE FUNCTION public.erp_refuse_write(%L, %L%s)',
                       t.tab, t.groups,
                       CASE WHEN t.groups = 'erp_no_reference'
                            THEN 'Ваша учетная запись не может изменять справочники'
                            WHEN t.tab LIKE 'stk_stocks.%'
                            THEN 'Ваша учетная запись не может вести перемещения и инвентаризации'
                            ELSE 'Ваша учетная запись не может изменять табель' END,
                       CASE WHEN t.free_column IS NULL THEN '' ELSE format(', %L', t.free_column) END);
    END LOOP;
END $$;

-- A backup an administrator has just written with pg_dump: the file and its
-- size, by the session's login.  Only administrators note backups.
CREATE OR REPLACE FUNCTION public.erp_note_backup(p_file text, p_bytes bigint) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF NOT public.erp_is_admin() THEN
        PERFORM public.erp_refuse('Резервные копии делает только администратор');
    END IF;
    INSERT INTO public.erp_backups (file, bytes) VALUES (p_file, p_bytes);
END $$;

-- Whether the session's login is an administrator of the program.
CREATE OR REPLACE FUNCTION public.erp_is_admin() RETURNS boolean
LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp AS $$
    SELECT pg_has_role(session_user, 'erp_admin', 'MEMBER')
        OR (SELECT r.rolsuper FROM pg_catalog.pg_roles r WHERE r.rolname = session_user);
$$;

-- Empties every table of one of the schemas the database clear empties, in
-- one statement, so that foreign keys between the schema's own tables do not
-- stand in the way; administrators only, and only within a quarter of an hour
-- of a backup of theirs.  The history notes each table emptied.
CREATE OR REPLACE FUNCTION public.truncate_tables(schema_name text) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    tables text;
BEGIN
    IF NOT public.erp_is_admin() THEN
        RAISE EXCEPTION 'Очистить базу может только администратор' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM public.erp_backups b
                    WHERE b.login = session_user AND b.taken_at > now() - interval '15 minutes') THEN
        PERFORM public.erp_refuse('База очищается только после свежей резервной копии: сделайте ее сначала');
    END IF;
    IF schema_name IS NULL OR schema_name NOT IN ('mnf_app', 'stk_stocks', 'stk_purchase') THEN
        PERFORM public.erp_refuse(format('Схема "%s" не очищается: очищаются mnf_app, stk_stocks и stk_purchase',
                                         coalesce(schema_name, '')));
    END IF;
    SELECT string_agg(format('%I.%I', schemaname, tablename), ', ')
      INTO tables
      FROM pg_catalog.pg_tables
     WHERE schemaname = schema_name;
    IF tables IS NULL THEN
        PERFORM public.erp_refuse(format('В схеме "%s" нет таблиц', schema_name));
    END IF;
    EXECUTE 'TRUNCATE TABLE ' || tables;
    INSERT INTO adm_history.changes (table_name, action)
    SELECT format('%I.%I', schemaname, tablename), 'T' FROM pg_catalog.pg_tables
     WHERE schemaname = schema_name
       AND format('%I.%I', schemaname, tablename) NOT IN (SELECT table_name FROM adm_history.tables);
END $$;

-- "Очистить базу": the day-to-day records — orders and their rows, the
-- progress counters, work records, brigade lists and the time sheet, stock,
-- receipts, issues and purchase requests — emptied in one transaction, after a
-- fresh backup of the administrator's.  The reference books stay.
CREATE OR REPLACE FUNCTION public.clear_database() RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    PERFORM public.truncate_tables('mnf_app');
    TRUNCATE TABLE mnf_proc_tech.tp_operation, accounts_dep.smena, accounts_dep.person_temp, accounts_dep.h_tabel;
    PERFORM public.truncate_tables('stk_stocks');
    PERFORM public.truncate_tables('stk_purchase');
END $$;

-- The separator written into numbers is "," or ".", nothing else (made anew
-- each time, so that every database states it alike).
ALTER TABLE ver DROP CONSTRAINT IF EXISTS ver_delim;
ALTER TABLE ver ADD CONSTRAINT ver_delim CHECK (delim IN (',', '.'));

-- Moves the version stamp forward to the build stamp of a program that works
-- with the database: only an administrator's program moves it (another login
-- of a newer build just runs), never back, and never beyond the server's clock,
-- so that the start-up login's password alone cannot make other workstations
-- quit.  Returns whether the stamp moved.  Runs with the owner's rights: nobody
-- else may write the version table.
CREATE OR REPLACE FUNCTION public.ver_stamp(p_d integer, p_t integer) RETURNS boolean
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    moved integer;
    today integer := to_char(localtimestamp, 'YYYYMMDD')::integer;
    seconds integer := extract(epoch FROM localtime)::integer;
BEGIN
    IF NOT (pg_has_role(session_user, 'erp_admin', 'MEMBER')
            OR (SELECT r.rolsuper FROM pg_catalog.pg_roles r WHERE r.rolname = session_user)) THEN
        RETURN false;
    END IF;
    IF p_d IS NULL OR p_t IS NULL OR p_t < 0 OR p_t >= 86400 OR p_d > today OR (p_d = today AND p_t > seconds) THEN
        RAISE EXCEPTION 'Отметка версии % % из будущего не принимается', p_d, p_t
            USING ERRCODE = 'invalid_parameter_value';
    END IF;
    UPDATE public.ver SET d = p_d, t = p_t WHERE d < p_d OR (d = p_d AND t < p_t);
    GET DIAGNOSTICS moved = ROW_COUNT;
    RETURN moved > 0;
END $$;

-- The start-up connection only checks the program version and looks up the
-- account of the person logging in.
REVOKE ALL ON ver FROM erp_user, erp_startup;
GRANT SELECT ON ver TO erp_user, erp_startup;
GRANT USAGE ON SCHEMA adm_user TO erp_startup;
GRANT SELECT ON adm_user.users TO erp_startup;

-- The version stamp is checked against the server's clock in the server's own
-- time zone, whatever zone a session sets.
DO $$
BEGIN
    EXECUTE format('ALTER FUNCTION public.ver_stamp(integer, integer) SET TimeZone = %L',
                   (SELECT coalesce((SELECT s.setting FROM pg_catalog.pg_settings s
                                      WHERE s.name = 'TimeZone' AND s.source = 'configuration file'),
                                    current_setting('TimeZone'))));
END $$;

-- No login of the program makes large objects: nobody's would stand in the
-- way of an administrator's backup.  The catalog's functions are the
-- superuser's: a database made by a login that is none keeps them as the
-- server has them, and says so.
DO $$
BEGIN
    IF (SELECT rolsuper FROM pg_catalog.pg_roles WHERE rolname = current_user) THEN
        REVOKE EXECUTE ON FUNCTION pg_catalog.lo_creat(integer), pg_catalog.lo_create(oid),
            pg_catalog.lo_from_bytea(oid, bytea), pg_catalog.lo_import(text), pg_catalog.lo_import(text, oid)
            FROM PUBLIC;
    ELSIF has_function_privilege('public', 'pg_catalog.lo_create(oid)', 'EXECUTE') THEN
        RAISE WARNING 'Создание больших объектов не закрыто для входов программы: это может сделать только '
                      'суперпользователь сервера (vizodi-erp-update-database или db/update-database от его имени).';
    END IF;
END $$;

-- Who calls what, once every function is made: the program's logins call the
-- functions of its schemas, PUBLIC none of them; the helpers of the routines
-- and the set-up's own functions are not called from a session.
-- (Those of an extension the server's superuser owns stay as the extension
-- made them, when a login that is none runs this.)
DO $$
DECLARE
    f regprocedure;
BEGIN
    FOR f IN SELECT p.oid::regprocedure
               FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace
              WHERE n.nspname IN (SELECT pg_temp.program_schemas())
                AND pg_has_role(current_user, p.proowner, 'USAGE')
    LOOP
        EXECUTE format('REVOKE EXECUTE ON FUNCTION %s FROM PUBLIC', f);
        EXECUTE format('GRANT EXECUTE ON FUNCTION %s TO erp_user, erp_books', f);
    END LOOP;
END $$;
-- A login calling one of these would only hold locks.
REVOKE EXECUTE ON FUNCTION stk_stocks.hold_receipt(bigint, boolean), stk_stocks.hold_open_receipt(bigint, boolean)
    FROM erp_user;
-- The set-up's: the database's owner and its administrators.
REVOKE EXECUTE ON FUNCTION public.erp_database_rules(), public.erp_connect_group(), public.erp_let_in(text)
    FROM erp_user, erp_books;

-- The routines, by one convention: every function of the program's schemas
-- that may write (VOLATILE), is no trigger function and no part of an
-- extension, and that erp_user may call, runs as erp_books.  One without a
-- fixed search path would run another schema's objects with those rights:
-- the script stops on it.
DO $$
DECLARE
    f record;
BEGIN
    FOR f IN SELECT p.oid::regprocedure AS routine, p.proconfig
               FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace
              WHERE n.nspname IN (SELECT pg_temp.program_schemas())
                AND p.prokind = 'f' AND p.provolatile = 'v'
                AND p.prorettype <> 'pg_catalog.trigger'::regtype
                AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_depend d
                                 WHERE d.classid = 'pg_catalog.pg_proc'::regclass AND d.objid = p.oid AND d.deptype = 'e')
                AND has_function_privilege('erp_user', p.oid, 'EXECUTE')
                AND p.proowner <> 'erp_logins'::regrole   -- those make logins, with that role's right
    LOOP
        IF NOT EXISTS (SELECT 1 FROM unnest(f.proconfig) c WHERE c LIKE 'search_path=%') THEN
            RAISE EXCEPTION 'Процедура % не задает search_path', f.routine;
        END IF;
        EXECUTE format('ALTER FUNCTION %s OWNER TO erp_books', f.routine);
        EXECUTE format('ALTER FUNCTION %s SECURITY DEFINER', f.routine);
    END LOOP;
END $$;
SELECT pg_temp.let_books_own(false);
